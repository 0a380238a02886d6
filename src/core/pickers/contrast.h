#pragma once

#include <string>
#include <string_view>

#include "core/model/cssdata.h"
#include "core/values/csscolors.h"

namespace vemora {

// The luminance contrast between two colours as accessibility guidelines measure it, from
// 1:1 to 21:1.
double RelativeLuminance(TColor color);
double ContrastRatio(TColor a, TColor b);

// The thresholds: normal text needs 4.5:1 for AA and 7:1 for AAA, large text 3:1 and 4.5:1.
struct TContrastVerdict
{
    bool AA = false;
    bool AALarge = false;
    bool AAA = false;
    bool AAALarge = false;
};
TContrastVerdict JudgeContrast(double ratio);

// "4.48:1": rounded to two decimals, except that a ratio just below a threshold is cut,
// so that one shown as 4.50 always passes 4.5.
std::string ContrastRatioText(double ratio);
// "passes AAA", "passes AA, AAA for large text", "fails AA for normal text, passes AA for
// large text" or "fails AA".
std::string ContrastVerdictText(const TContrastVerdict &verdict);

// The contrast of a colour picked for a property against its counterpart in the rule: a
// background colour against the rule's "color", any other colour against its
// "background-color" (or the colour of its "background"). When the rule sets none, the
// browser's defaults stand in: black text, a white page. Translucent colours are laid over
// what lies below them first.
struct TContrastReport
{
    double Ratio = 1;
    TContrastVerdict Verdict;
    std::string Against;  // the property compared with: "background-color" or "color"
    TColor Other = 0;     // its colour, laid over the page
    bool Assumed = false; // the rule sets no such colour
    std::string Text;     // the line the colour page shows
};
TContrastReport ContrastInRule(TColor color, std::uint8_t alpha, std::string_view property, const TCSSNode *rule);

} // namespace vemora
