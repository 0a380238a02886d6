/*
 * Sorts one value word into a coarse class by running tests in a fixed order and taking the first
 * that holds, and gives each class a fixed text that can stand for it. The tests build on each
 * other: digits serve the number test, that serves the decimal test, and lengths and percentages
 * cut off their ending and hand it the rest. Separate checks tell from a declaration's name or
 * value whether it holds a colour, a font or an image.
 */
#include "core/values/valuekinds.h"

#include "core/base/textutils.h"
#include "core/values/csscolors.h"

namespace vemora {

namespace {

// An empty text passes: "-" alone and "+" alone count as numbers.
bool OnlyDigits(std::string_view text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Whatever follows the first sign, wherever it stands, must be digits.
bool IsNumber(std::string_view text)
{
    const std::size_t sign = text.find_first_of("+-");
    return OnlyDigits(sign == std::string_view::npos ? text : text.substr(sign + 1));
}

bool IsReal(std::string_view text)
{
    if (IsNumber(text))
        return true;
    // "-1.5" splits into "-1" and "5", and ".5" has an empty front, which passes; "1." fails for
    // want of a digit after the dot.
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view after = text.substr(dot + 1);
    return IsNumber(text.substr(0, dot)) && !after.empty() && OnlyDigits(after);
}

bool IsLength(std::string_view text)
{
    if (text.size() < 2)
        return false;
    const std::string_view unit = text.substr(text.size() - 2);
    // Units are compared with case, and only the last two characters count: "2rem" leaves "2r",
    // which is no number.
    return (unit == "px" || unit == "pt" || unit == "em" || unit == "ex" || unit == "mm"
               || unit == "cm")
        && IsReal(text.substr(0, text.size() - 2));
}

bool IsPercent(std::string_view text)
{
    return !text.empty() && text.back() == '%' && IsReal(text.substr(0, text.size() - 1));
}

bool IsColor(std::string_view text)
{
    TColorKind kind = TColorKind::ckNone;
    ParseCSSColor(text, kind, false);
    return kind != TColorKind::ckNone;
}

} // namespace

TValueKind ValueKind(std::string_view value)
{
    const std::string_view text = Trim(value);
    // Whole numbers must come before the decimal test, because IsReal accepts them too.
    if (IsNumber(text))
        return TValueKind::vkNumber;
    if (IsLength(text))
        return TValueKind::vkLength;
    if (IsPercent(text))
        return TValueKind::vkPercent;
    if (IsReal(text))
        return TValueKind::vkReal;
    if (StartsWithNoCase(text, "url"))
        return TValueKind::vkUrl;
    if (IsColor(text))
        return TValueKind::vkColor;
    return TValueKind::vkNone;
}

std::string_view ValueKindPlaceholder(TValueKind kind)
{
    switch (kind) {
    case TValueKind::vkNumber:
        return "0";
    case TValueKind::vkLength:
        return "0px";
    case TValueKind::vkPercent:
        return "0%";
    case TValueKind::vkReal:
        return "0.0";
    case TValueKind::vkUrl:
        return "url(\"\")";
    case TValueKind::vkColor:
        return "black";
    case TValueKind::vkNone:
        break;
    }
    return "*";
}

bool IsColorProperty(std::string_view name)
{
    const std::string_view t = Trim(name);
    return EndsWithNoCase(t, "color");
}

bool IsFontProperty(std::string_view name)
{
    const std::string_view t = Trim(name);
    return EqualsNoCase(t, "font") || EqualsNoCase(t, "font-family");
}

bool IsImageValue(std::string_view name, std::string_view value)
{
    // Either side is enough: "background-image: none" counts by its name, "list-style: url(a.png)"
    // by its value.
    return EqualsNoCase(Trim(name), "background-image") || StartsWithNoCase(Trim(value), "url");
}

} // namespace vemora
