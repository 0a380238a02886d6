/*
 * Decides whether a shorthand's value and a proposed set of longhands say the same thing.
 * ArrangementKeepsMeaning cuts the value at blanks, refuses anything but plain words and then
 * takes one of two routes. The four-sides shorthands are matched by position, while outline and
 * the single border sides are matched as a set of width, style and colour. Both routes look the
 * longhands up by name and run the values through the checks for lengths, border styles and
 * colours.
 */
#include "core/values/longhands.h"

#include <algorithm>
#include <array>

#include "core/base/textutils.h"

namespace vemora {

namespace {

// The order must agree with the columns of kPick: index 0 is top and 3 is left.
constexpr std::array<std::string_view, 4> kSides = {"top", "right", "bottom", "left"};

constexpr std::string_view kLengthUnits[] = {
    "px", "em", "rem", "ex", "rex", "ch", "rch", "cap", "rcap", "ic", "ric", "lh", "rlh", "vw", "vh", "vi", "vb",
    "vmin", "vmax", "svw", "svh", "svi", "svb", "svmin", "svmax", "lvw", "lvh", "lvi", "lvb", "lvmin", "lvmax",
    "dvw", "dvh", "dvi", "dvb", "dvmin", "dvmax", "cqw", "cqh", "cqi", "cqb", "cqmin", "cqmax", "cm", "mm", "q",
    "in", "pt", "pc"};

// The named colours of CSS, the system colours (old and new) and the two colour keywords.
constexpr std::string_view kColorNames =
    "|aliceblue|antiquewhite|aqua|aquamarine|azure|beige|bisque|black|blanchedalmond|blue|blueviolet|brown"
    "|burlywood|cadetblue|chartreuse|chocolate|coral|cornflowerblue|cornsilk|crimson|cyan|darkblue|darkcyan"
    "|darkgoldenrod|darkgray|darkgreen|darkgrey|darkkhaki|darkmagenta|darkolivegreen|darkorange|darkorchid"
    "|darkred|darksalmon|darkseagreen|darkslateblue|darkslategray|darkslategrey|darkturquoise|darkviolet"
    "|deeppink|deepskyblue|dimgray|dimgrey|dodgerblue|firebrick|floralwhite|forestgreen|fuchsia|gainsboro"
    "|ghostwhite|gold|goldenrod|gray|green|greenyellow|grey|honeydew|hotpink|indianred|indigo|ivory|khaki"
    "|lavender|lavenderblush|lawngreen|lemonchiffon|lightblue|lightcoral|lightcyan|lightgoldenrodyellow"
    "|lightgray|lightgreen|lightgrey|lightpink|lightsalmon|lightseagreen|lightskyblue|lightslategray"
    "|lightslategrey|lightsteelblue|lightyellow|lime|limegreen|linen|magenta|maroon|mediumaquamarine"
    "|mediumblue|mediumorchid|mediumpurple|mediumseagreen|mediumslateblue|mediumspringgreen"
    "|mediumturquoise|mediumvioletred|midnightblue|mintcream|mistyrose|moccasin|navajowhite|navy|oldlace"
    "|olive|olivedrab|orange|orangered|orchid|palegoldenrod|palegreen|paleturquoise|palevioletred"
    "|papayawhip|peachpuff|peru|pink|plum|powderblue|purple|rebeccapurple|red|rosybrown|royalblue"
    "|saddlebrown|salmon|sandybrown|seagreen|seashell|sienna|silver|skyblue|slateblue|slategray|slategrey"
    "|snow|springgreen|steelblue|tan|teal|thistle|tomato|turquoise|violet|wheat|white|whitesmoke|yellow"
    "|yellowgreen|transparent|currentcolor"
    "|accentcolor|accentcolortext|activetext|buttonborder|buttonface|buttontext|canvas|canvastext|field"
    "|fieldtext|graytext|highlight|highlighttext|linktext|mark|marktext|selecteditem|selecteditemtext"
    "|visitedtext|activeborder|activecaption|appworkspace|background|buttonhighlight|buttonshadow"
    "|captiontext|inactiveborder|inactivecaption|inactivecaptiontext|infobackground|infotext|menu|menutext"
    "|scrollbar|threeddarkshadow|threedface|threedhighlight|threedlightshadow|threedshadow|window"
    "|windowframe|windowtext|";

constexpr std::string_view kBorderStyles = "|none|hidden|dotted|dashed|solid|double|groove|ridge|inset|outset|";

// Puts bars around the lower-cased word so that only whole entries match: "red" is sought as
// "|red|" and is not found within "|darkred|". A word holding a bar is refused first, since
// "thin|medium" would otherwise match across two entries.
bool InBarList(std::string_view list, std::string_view word)
{
    if (word.empty() || word.find('|') != std::string_view::npos)
        return false;
    const std::string key = "|" + ToLowerAscii(word) + "|";
    return list.find(key) != std::string_view::npos;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A CSS number at the start of text: its length, 0 when there is none.
std::size_t NumberLength(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const std::size_t digitsStart = i;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    bool digits = i > digitsStart;
    // A point belongs to the number only when a digit follows: ".5" has length 2, while "5." has
    // length 1 and leaves the point to be read as a unit.
    if (i + 1 < text.size() && text[i] == '.' && IsDigit(text[i + 1])) {
        ++i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        digits = true;
    }
    if (!digits)
        return 0;
    // An e is an exponent only when digits follow, with or without a sign. So "1e3px" gives 3, and
    // "1em" gives 1 and keeps "em" as its unit.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

// Expects text that NumberLength has measured. Only the digits before an exponent count, so "-0.0"
// and "0e5" are both zero.
bool IsZero(std::string_view number)
{
    for (char c : number) {
        if (c == 'e' || c == 'E')
            break;
        if (IsDigit(c) && c != '0')
            return false;
    }
    return true;
}

bool IsBorderWidth(std::string_view text)
{
    return InBarList("|thin|medium|thick|", text) || IsLengthValue(text, false, false);
}

bool IsOutlineStyle(std::string_view text) { return EqualsNoCase(text, "auto") || IsBorderStyleKeyword(text); }

bool IsOutlineColor(std::string_view text)
{
    return EqualsNoCase(text, "auto") || EqualsNoCase(text, "invert") || IsPlainColorValue(text);
}

// What a longhand of the four-sides shorthands accepts.
bool SideValueValid(std::string_view shorthand, std::string_view text)
{
    if (shorthand == "margin")
        return EqualsNoCase(text, "auto") || IsLengthValue(text, true, true);
    if (shorthand == "padding")
        return IsLengthValue(text, false, true);
    if (shorthand == "border-width")
        return IsBorderWidth(text);
    if (shorthand == "border-style")
        return IsBorderStyleKeyword(text);
    if (shorthand == "border-color")
        return IsPlainColorValue(text);
    return false;
}

// Puts the side before the first dash, or at the end when there is none: "border-width" with "top"
// gives "border-top-width", and "margin" gives "margin-top".
std::string SideName(std::string_view shorthand, std::string_view side)
{
    const std::size_t dash = shorthand.find('-');
    if (dash == std::string_view::npos)
        return std::string(shorthand) + "-" + std::string(side);
    return std::string(shorthand.substr(0, dash)) + "-" + std::string(side) + std::string(shorthand.substr(dash));
}

// The pieces are views into value, which must outlive them. Runs of blanks, also at the ends, give
// no empty pieces.
std::vector<std::string_view> Pieces(std::string_view value)
{
    std::vector<std::string_view> pieces;
    std::size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && IsBlank(value[i]))
            ++i;
        std::size_t j = i;
        while (j < value.size() && !IsBlank(value[j]))
            ++j;
        if (j > i)
            pieces.push_back(value.substr(i, j - i));
        i = j;
    }
    return pieces;
}

// Null means missing or given twice, and the caller refuses both. Otherwise the pointer leads into
// longhands and holds only while that vector is unchanged.
const std::string *FindValue(const std::vector<std::pair<std::string, std::string>> &longhands, std::string_view name)
{
    const std::string *found = nullptr;
    for (const auto &[longhand, value] : longhands)
        if (EqualsNoCase(longhand, name)) {
            if (found)
                return nullptr; // twice is not a split a browser would make
            found = &value;
        }
    return found;
}

} // namespace

bool IsLengthValue(std::string_view text, bool allowNegative, bool allowPercent)
{
    const std::size_t n = NumberLength(text);
    if (n == 0)
        return false;
    // A negative zero passes even where negatives are refused, so "-0px" is accepted for padding.
    // Reading text[0] needs no further test since n is above 0.
    if (!allowNegative && text[0] == '-' && !IsZero(text.substr(0, n)))
        return false;
    const std::string_view unit = text.substr(n);
    // Without a unit only zero is a length: "0" passes, "12" does not.
    if (unit.empty())
        return IsZero(text.substr(0, n));
    if (unit == "%")
        return allowPercent;
    return std::any_of(std::begin(kLengthUnits), std::end(kLengthUnits),
                       [&](std::string_view known) { return EqualsNoCase(unit, known); });
}

bool IsBorderStyleKeyword(std::string_view text) { return InBarList(kBorderStyles, text); }

bool IsPlainColorValue(std::string_view text)
{
    if (!text.empty() && text[0] == '#') {
        const std::string_view digits = text.substr(1);
        if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8)
            return false;
        return std::all_of(digits.begin(), digits.end(), [](char c) {
            return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        });
    }
    return InBarList(kColorNames, text);
}

bool ArrangementKeepsMeaning(std::string_view shorthand, std::string_view value,
                             const std::vector<std::pair<std::string, std::string>> &longhands)
{
    const std::string name = ToLowerAscii(Trim(shorthand));
    // The cut at blanks knows nothing of brackets or quotes: "rgb(1 2 3)" becomes three pieces.
    // The refusal below must therefore come before the pieces are counted or matched.
    const std::vector<std::string_view> pieces = Pieces(value);
    // Only plain words: functions, strings, escapes, commas and slashes are kept whole.
    for (std::string_view piece : pieces)
        if (piece.find_first_of("()\"'\\,/!{}[]") != std::string_view::npos)
            return false;

    if (name == "margin" || name == "padding" || name == "border-width" || name == "border-style"
        || name == "border-color") {
        // The piece count less 2 picks the row of kPick, so a single piece would wrap below zero
        // and five would run past the table.
        if (pieces.size() < 2 || pieces.size() > 4 || longhands.size() != 4)
            return false;
        // top, right, bottom and left take values 1 2 1 2, 1 2 3 2 or 1 2 3 4.
        static constexpr std::size_t kPick[3][4] = {{0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
        // With "1px 2px 3px" row 1 is used: bottom must be "3px", and left takes index 1 again,
        // "2px".
        for (std::size_t side = 0; side < 4; ++side) {
            const std::string *got = FindValue(longhands, SideName(name, kSides[side]));
            const std::string_view expected = pieces[kPick[pieces.size() - 2][side]];
            // The texts must be equal to the letter, so even a difference in case refuses the
            // split. After that, checking expected also checks the longhand's own value.
            if (!got || *got != expected || !SideValueValid(name, expected))
                return false;
        }
        return true;
    }

    const bool outline = name == "outline";
    const bool borderSide = name == "border-top" || name == "border-right" || name == "border-bottom"
                            || name == "border-left";
    if (!outline && !borderSide)
        return false;
    // Width, style and colour must each be written out; "1px solid" is refused since it names no
    // colour.
    if (pieces.size() != 3 || longhands.size() != 3)
        return false;
    const std::string *width = FindValue(longhands, name + "-width");
    const std::string *style = FindValue(longhands, name + "-style");
    const std::string *color = FindValue(longhands, name + "-color");
    if (!width || !style || !color)
        return false;
    // An outline also takes auto as its style and auto or invert as its colour; a border side
    // takes none of these.
    if (!IsBorderWidth(*width) || !(outline ? IsOutlineStyle(*style) : IsBorderStyleKeyword(*style))
        || !(outline ? IsOutlineColor(*color) : IsPlainColorValue(*color)))
        return false;
    // Each value once, none left over.
    std::vector<std::string_view> used = {*width, *style, *color};
    std::vector<std::string_view> given = pieces;
    // The values may come in any order, so both lists are sorted before they are compared: "solid
    // red 1px" and width 1px, style solid, colour red both become 1px, red, solid. Sorting keeps
    // repeats, so "red red 1px" does not match that set.
    std::sort(used.begin(), used.end());
    std::sort(given.begin(), given.end());
    return used == given;
}

} // namespace vemora
