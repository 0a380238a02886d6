/*
 * Works out how well a picked colour can be read against its counterpart in the same CSS rule, and
 * words the result for display. The rule is searched for the other colour, with black text or a
 * white page standing in when it sets none. Translucent colours are then blended from the page
 * upwards, because luminance is defined for opaque colours only. The ratio of the two luminances
 * is judged unrounded, and only its text is rounded.
 */
#include "core/pickers/contrast.h"

#include <cmath>
#include <cstdio>

#include "core/base/textutils.h"

namespace vemora {

namespace {

double Linear(std::uint8_t channel)
{
    // The sRGB curve undone, giving linear light. Channels up to 10 (10 / 255 = 0.039) take the
    // straight part, from 11 (0.043) the power curve applies.
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// A translucent colour as it shows over what lies below it.
TColor Over(TColor color, std::uint8_t alpha, TColor below)
{
    const auto mix = [alpha](std::uint8_t top, std::uint8_t bottom) {
        // Alpha 255 gives the top colour, 0 the bottom one. Black at 128 over white is 255 * 127 /
        // 255 = 127. The weights add up to 255, so the result always fits the byte.
        return static_cast<std::uint8_t>(RoundHalfEven((top * alpha + bottom * (255 - alpha)) / 255.0));
    };
    return ColorFromRGB(mix(RedOf(color), RedOf(below)), mix(GreenOf(color), GreenOf(below)),
                        mix(BlueOf(color), BlueOf(below)));
}

// The colour a declaration sets, looking at each word of a shorthand such as
// "background: url(a.png) no-repeat #eee" when the whole value is not one.
bool DeclaredColor(std::string_view value, TCSSColorValue &out)
{
    out = ReadCSSColor(value, true);
    if (out.Kind != TColorKind::ckNone)
        return true;
    int depth = 0;
    std::size_t start = 0;
    // The loop runs one step past the end and reads a blank there, so that the last word is tested
    // as well. Blanks and commas inside brackets do not split, which keeps "url(a, b)" in one
    // piece.
    for (std::size_t i = 0; i <= value.size(); ++i) {
        const char c = i < value.size() ? value[i] : ' ';
        if (c == '(')
            ++depth;
        else if (c == ')' && depth > 0)
            --depth;
        if (depth == 0 && (IsBlank(c) || c == ',')) {
            if (i > start) {
                out = ReadCSSColor(value.substr(start, i - start), true);
                // Only keywords count among the words. "transparent" and "inherit" name no colour
                // to measure, so the search goes on behind them.
                if (out.Kind == TColorKind::ckKeyword && out.Color != kTransparentColor && out.Color != kInheritColor)
                    return true;
            }
            start = i + 1;
        }
    }
    out = {};
    return false;
}

// The last visible declaration of the rule that sets one of the names to a colour.
bool RuleColor(const TCSSNode *rule, std::initializer_list<std::string_view> names, TCSSColorValue &out)
{
    bool found = false;
    if (!rule)
        return false;
    // There is no early return: a later declaration replaces an earlier one, whichever of the
    // names it uses. "background: red" followed by "background-color: blue" gives blue.
    for (const TCSSNode *child : rule->Children()) {
        if (child->Data.Kind != nkProperty || !child->Visible())
            continue;
        for (std::string_view name : names) {
            TCSSColorValue read;
            if (EqualsNoCase(Trim(child->Data.Name.View()), name) && DeclaredColor(child->Data.Value.View(), read)
                && read.Color != kTransparentColor && read.Color != kInheritColor) {
                out = read;
                found = true;
            }
        }
    }
    return found;
}

} // namespace

double RelativeLuminance(TColor color)
{
    // A system reference holds an index in its low byte, which RedOf would otherwise read as red.
    color = ResolveSystemColor(color);
    return 0.2126 * Linear(RedOf(color)) + 0.7152 * Linear(GreenOf(color)) + 0.0722 * Linear(BlueOf(color));
}

double ContrastRatio(TColor a, TColor b)
{
    double lighter = RelativeLuminance(a);
    double darker = RelativeLuminance(b);
    if (lighter < darker)
        std::swap(lighter, darker);
    // White on black is 1.05 / 0.05 = 21. The added 0.05 also keeps the divisor above zero for
    // black.
    return (lighter + 0.05) / (darker + 0.05);
}

TContrastVerdict JudgeContrast(double ratio)
{
    // The values follow the field order AA, AALarge, AAA, AAALarge. A ratio of 5 passes all but
    // AAA.
    return {ratio >= 4.5, ratio >= 3, ratio >= 7, ratio >= 4.5};
}

std::string ContrastRatioText(double ratio)
{
    double shown = std::round(ratio * 100) / 100;
    // 2.996 would round to 3.00 though it fails, so it is cut to 2.99.
    for (const double threshold : {3.0, 4.5, 7.0})
        if (ratio < threshold && shown >= threshold)
            shown = std::floor(ratio * 100) / 100;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f:1", shown);
    return text;
}

std::string ContrastVerdictText(const TContrastVerdict &verdict)
{
    // The strongest verdict is tested first, as a ratio that passes AAA passes the others too.
    // AAALarge needs no test because it shares the 4.5 of AA.
    if (verdict.AAA)
        return "passes AAA";
    if (verdict.AA)
        return "passes AA, AAA for large text";
    if (verdict.AALarge)
        return "fails AA for normal text, passes AA for large text";
    return "fails AA";
}

TContrastReport ContrastInRule(TColor color, std::uint8_t alpha, std::string_view property, const TCSSNode *rule)
{
    constexpr TColor kPage = ColorFromRGB(255, 255, 255);
    constexpr TColor kText = ColorFromRGB(0, 0, 0);
    TContrastReport report;
    const bool background = ToLowerAscii(Trim(property)).find("background") != std::string::npos;
    color = ResolveSystemColor(color);
    TCSSColorValue other;
    TColor front;
    TColor back;
    // The background has to be blended first in both branches, since the text lies over it. Red
    // picked as background in a rule without "color" meets black text: 0.2626 / 0.05 gives 5.25:1.
    if (background) {
        report.Against = "color";
        report.Assumed = !RuleColor(rule, {"color"}, other);
        back = Over(color, alpha, kPage);
        front = report.Assumed ? kText : Over(other.Color, other.Alpha, back);
        report.Other = front;
    } else {
        report.Against = "background-color";
        report.Assumed = !RuleColor(rule, {"background", "background-color"}, other);
        back = report.Assumed ? kPage : Over(other.Color, other.Alpha, kPage);
        front = Over(color, alpha, back);
        report.Other = back;
    }
    report.Ratio = ContrastRatio(front, back);
    report.Verdict = JudgeContrast(report.Ratio);
    report.Text = "Contrast " + ContrastRatioText(report.Ratio) + " against " + report.Against + " "
        + ColorToHex(report.Other) + (report.Assumed ? " (not set, the browser's default)" : "") + ": "
        + ContrastVerdictText(report.Verdict);
    return report;
}

} // namespace vemora
