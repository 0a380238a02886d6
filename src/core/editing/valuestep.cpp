/*
 * Steps the numbers and colours inside a piece of value text and leaves the text around them
 * alone. SpinValue tries StepColor first and falls back on StepLastNumber; StepNumberAt stands
 * apart and picks its number by the caret. Both number steppers hold a number as a whole count of
 * its last decimal unit, add to that count and let FormatScaled write it, so repeated steps of 0.1
 * gather no rounding error.
 */
#include "core/editing/valuestep.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "core/base/textutils.h"
#include "core/values/csscolors.h"

namespace vemora {

namespace {

// More digits than this do not fit a 64-bit count once scaled.
constexpr std::size_t kMaxDigits = 17;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The largest power a signed 64-bit integer holds is 10^18, so callers limit the digits of a
// number before they ask.
std::int64_t Power10(std::size_t n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Takes digits only. An empty view gives 0, which serves ".5" for its whole part and "10" for its
// fraction.
std::int64_t Digits(std::string_view text)
{
    std::int64_t value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    return value;
}

// A count of 10^-decimals units as text, with exactly that many decimals.
std::string FormatScaled(std::int64_t scaled, std::size_t decimals)
{
    const bool negative = scaled < 0;
    // Adding one before the negation keeps the lowest 64-bit value in range, as its plain negation
    // would overflow: -5 goes through 4 to 5.
    const std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-(scaled + 1)) + 1 : static_cast<std::uint64_t>(scaled);
    const auto p = static_cast<std::uint64_t>(Power10(decimals));
    std::string out = negative ? "-" : "";
    out += std::to_string(magnitude / p);
    if (decimals > 0) {
        std::string fraction = std::to_string(magnitude % p);
        out += '.';
        // The remainder has lost its leading zeros and gets them back here: 105 with two decimals
        // gives "1", then "5" padded to "05", so "1.05".
        out.append(decimals - fraction.size(), '0');
        out += fraction;
    }
    return out;
}

// Where the colour of a value is written, found as the colour reader finds it: the first
// "#" with its hexadecimal digits, the first "rgb(" to its ")", else the whole value.
void ColorSpan(std::string_view text, std::size_t &from, std::size_t &to)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '#') {
            from = i;
            to = i + 1;
            while (to < text.size() && std::isxdigit(static_cast<unsigned char>(text[to])))
                ++to;
            return;
        }
        // The three letters must touch the parenthesis: in "rgba(" they are "gba", which does not
        // match, and the search goes on.
        if (text[i] == '(' && i >= 3 && EqualsNoCase(text.substr(i - 3, 3), "rgb")) {
            from = i - 3;
            const std::size_t close = text.find(')', i);
            to = close == std::string_view::npos ? text.size() : close + 1;
            return;
        }
    }
    const std::string_view trimmed = Trim(text);
    // The offset comes from subtracting pointers, so Trim has to return a view into text itself,
    // not into a copy.
    from = trimmed.empty() ? 0 : static_cast<std::size_t>(trimmed.data() - text.data());
    to = from + trimmed.size();
}

std::uint8_t StepChannel(std::uint8_t channel, int step)
{
    // A channel of 100 stepped up once is 102.55 and becomes 103; a channel of 1 stepped down is
    // -1.55 and is held at 0. Rounding and clamping mean that a step back need not restore the old
    // channel.
    const long value = std::lround(channel + step * 2.55);
    return static_cast<std::uint8_t>(std::clamp(value, 0L, 255L));
}

} // namespace

std::string StepLastNumber(std::string_view value, int step)
{
    std::size_t end = value.size();
    while (end > 0 && !IsDigit(value[end - 1]))
        --end;
    if (end == 0)
        return std::string(value);
    std::size_t run = end;
    while (run > 0 && IsDigit(value[run - 1]))
        --run;
    std::string_view whole = value.substr(run, end - run);
    std::string_view fraction;
    std::size_t start = run;
    // With a dot before them the digits just found are the fraction, and the whole part is sought
    // to the left of the dot.
    if (run > 0 && value[run - 1] == '.') {
        fraction = whole;
        start = run - 1;
        while (start > 0 && IsDigit(value[start - 1]))
            --start;
        whole = value.substr(start, run - 1 - start);
    }
    // Tested before any arithmetic: 17 digits stay below 10^17, which leaves ample room for the
    // step in 64 bits.
    if (whole.size() + fraction.size() > kMaxDigits)
        return std::string(value);
    const bool negative = start > 0 && value[start - 1] == '-';
    // The old minus is cut from the text that is kept, because FormatScaled writes the sign of the
    // result.
    if (negative)
        --start;
    // For "1.99" p is 100 and the count 199; one step up makes it 200, written with the same two
    // decimals as "2.00".
    const std::int64_t p = Power10(fraction.size());
    std::int64_t scaled = Digits(whole) * p + Digits(fraction);
    if (negative)
        scaled = -scaled;
    scaled += step;
    std::string out(value.substr(0, start));
    out += FormatScaled(scaled, fraction.size());
    out += value.substr(end);
    return out;
}

bool StepColor(std::string_view value, int step, std::string &out)
{
    std::size_t from = 0;
    std::size_t to = 0;
    ColorSpan(value, from, to);
    const std::string_view span = value.substr(from, to - from);
    TColorKind kind = TColorKind::ckNone;
    TColor color = ParseCSSColor(span, kind, true);
    // These have no channels of their own to step. out is not touched, and SpinValue goes on to
    // StepLastNumber.
    if (kind == TColorKind::ckNone || color == kTransparentColor || color == kInheritColor)
        return false;
    color = ResolveSystemColor(color);
    // "#ff0000" stepped up once becomes 255, 3, 3: red is already at its limit, the others round
    // 2.55 up.
    color = ColorFromRGB(StepChannel(RedOf(color), step), StepChannel(GreenOf(color), step),
                         StepChannel(BlueOf(color), step));
    std::string text;
    switch (kind) {
    case TColorKind::ckDecimal: text = ColorToDecimalRGB(color); break;
    case TColorKind::ckPercent: text = ColorToPercentRGB(color); break;
    case TColorKind::ckKeyword: text = ColorToCSS(color, TColorKind::ckHex); break;
    default: {
        text = ColorToHex(color);
        // Hexadecimal keeps the letter case it was typed in.
        const bool lower = std::any_of(span.begin(), span.end(), [](char c) { return c >= 'a' && c <= 'f'; })
                        && std::none_of(span.begin(), span.end(), [](char c) { return c >= 'A' && c <= 'F'; });
        // Without letters, or with both cases mixed, the text stays as ColorToHex wrote it.
        if (lower)
            text = ToLowerAscii(text);
        break;
    }
    }
    out = std::string(value.substr(0, from)) + text + std::string(value.substr(to));
    return true;
}

std::string SpinValue(std::string_view value, int step)
{
    if (Trim(value).empty())
        return "0";
    std::string stepped;
    // Colours go first: StepLastNumber would change only the blue channel of "rgb(1, 2, 3)".
    if (StepColor(value, step, stepped))
        return stepped;
    return StepLastNumber(value, step);
}

TNumberStep StepNumberAt(std::string_view text, std::size_t caret, int tenths)
{
    TNumberStep result;
    // The result starts as the unchanged text with the caret held inside it, so the early returns
    // below need only hand it back.
    result.Text = std::string(text);
    result.Caret = std::min(caret, text.size());
    caret = result.Caret;

    // The numbers of the text as [start, numberEnd) with their unit up to tokenEnd.
    struct TToken
    {
        std::size_t Start, NumberEnd, End;
    };
    const TToken *chosen = nullptr;
    TToken inside{}, before{}, after{};
    bool hasInside = false, hasBefore = false, hasAfter = false;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = i;
        if (text[j] == '-' || text[j] == '+')
            ++j;
        const bool number = j < text.size()
            && (IsDigit(text[j]) || (text[j] == '.' && j + 1 < text.size() && IsDigit(text[j + 1])));
        // Digits that continue a name, a hexadecimal colour, a number or an escape do not start a
        // token.
        const bool wordStart = i == 0 || !(IsIdentChar(text[i - 1]) || text[i - 1] == '#' || text[i - 1] == '.' || text[i - 1] == '\\');
        if (!number || !wordStart) {
            ++i;
            continue;
        }
        while (j < text.size() && IsDigit(text[j]))
            ++j;
        if (j + 1 < text.size() && text[j] == '.' && IsDigit(text[j + 1])) {
            ++j;
            while (j < text.size() && IsDigit(text[j]))
                ++j;
        }
        const std::size_t numberEnd = j;
        while (j < text.size() && (IsLetter(text[j]) || text[j] == '%'))
            ++j;
        const TToken token{i, numberEnd, j};
        // A caret strictly within a token, unit included, is inside it; one on an edge only
        // touches it. Where it touches two tokens, the one ending there is chosen below.
        if (token.Start < caret && caret < token.End) {
            inside = token;
            hasInside = true;
        } else if (token.End == caret) {
            before = token;
            hasBefore = true;
        } else if (token.Start == caret && !hasAfter) {
            after = token;
            hasAfter = true;
        }
        i = j;
    }
    chosen = hasInside ? &inside : hasBefore ? &before : hasAfter ? &after : nullptr;
    if (!chosen)
        return result;

    std::string_view number = text.substr(chosen->Start, chosen->NumberEnd - chosen->Start);
    bool negative = false;
    if (number.front() == '-' || number.front() == '+') {
        negative = number.front() == '-';
        number.remove_prefix(1);
    }
    const std::size_t dot = number.find('.');
    const std::string_view whole = dot == std::string_view::npos ? number : number.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : number.substr(dot + 1);
    // One digit is held in reserve, since a tenth step may add a decimal to a whole number.
    if (whole.size() + fraction.size() + 1 > kMaxDigits)
        return result;
    const bool tenthStep = tenths % 10 != 0;
    const std::size_t decimals = tenthStep ? std::max<std::size_t>(fraction.size(), 1) : fraction.size();
    // The count is brought to the decimals of the result before the step is added. "1" with tenths
    // 1 becomes 10, then 11, written "1.1"; "1.25" with tenths 10 becomes 125, then 225, written
    // "2.25".
    std::int64_t scaled = (Digits(whole) * Power10(fraction.size()) + Digits(fraction)) * Power10(decimals - fraction.size());
    if (negative)
        scaled = -scaled;
    scaled += decimals == 0 ? tenths / 10 : tenths * Power10(decimals - 1);
    std::string written = FormatScaled(scaled, decimals);
    // Only a tenth step drops trailing zeros: "1.9" plus 0.1 is written "2", while "1.50" plus 1
    // stays "2.50".
    if (tenthStep && written.find('.') != std::string::npos) {
        while (written.back() == '0')
            written.pop_back();
        if (written.back() == '.')
            written.pop_back();
        if (written == "-0")
            written = "0";
    }

    const std::size_t oldLength = chosen->NumberEnd - chosen->Start;
    result.Text = std::string(text.substr(0, chosen->Start)) + written + std::string(text.substr(chosen->NumberEnd));
    // Behind the number, in its unit, the caret moves by the change in length. Within the number
    // it keeps its distance from the end: with "99" becoming "100", a caret at 1 goes to 2. If the
    // number has become too short for that distance, the caret stops at its start.
    if (caret >= chosen->NumberEnd) {
        result.Caret = caret + written.size() - oldLength;
    } else {
        const std::size_t fromEnd = chosen->NumberEnd - caret;
        result.Caret = chosen->Start + (written.size() > fromEnd ? written.size() - fromEnd : 0);
    }
    result.Changed = result.Text != text;
    return result;
}

} // namespace vemora
