/*
 * Turns CSS colour texts into TColor values and back, with the name tables both directions rely
 * on. ReadCSSColor lowers and trims a text, scans it for the first "#" or colour function, and
 * otherwise looks the whole text up as a keyword and then as a named colour. The ColorTo functions
 * write a value out again, first replacing a system colour reference with the real colour through
 * ResolveSystemColor. That step asks one process-wide source, set by SetSystemColorSource, or the
 * built-in palette when none is set. The binary searches depend on table order, which is checked
 * at compile time.
 */
#include "core/values/csscolors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "core/base/textutils.h"
#include "core/values/colorfunctions.h"

namespace vemora {

namespace {

// Lets the tables be written as 0xRRGGBB, the way a style sheet shows a colour, while the stored
// value has red and blue swapped into TColor's own order.
constexpr TColor Rgb(std::uint32_t hex) { return SwapRedBlue(hex); }
// Stores a reference to a system colour, not a colour: the number is an index that
// ResolveSystemColor later hands to the colour source, so a change of source needs no change of
// table.
constexpr TColor Sys(std::uint8_t index) { return SystemColorReference(index); }

// ASCII case folding at compile time, so the keyword index can prove its own order.
constexpr bool LessNoCase(std::string_view a, std::string_view b)
{
    // Adding 32 maps "A" (65) to "a" (97). The cast makes bytes above 127 compare as large values
    // whether or not char is signed.
    const auto lower = [](char c) {
        return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    };
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return lower(a[i]) < lower(b[i]);
    // When one text is the start of the other, the shorter comes first, so "Menu" precedes
    // "MenuText" and "gray" precedes "GrayText".
    return a.size() < b.size();
}

// Compares each entry with the one before it. The test is strict, so two names that differ in case
// alone fail it just as a wrong order does.
template<std::size_t N>
constexpr bool SortedNoCase(const std::array<TColorName, N> &table)
{
    for (std::size_t i = 1; i < N; ++i)
        if (!LessNoCase(table[i - 1].Name, table[i].Name))
            return false;
    return true;
}

} // namespace

// The colours ColorToCSS writes by name, in the spelling given here. It scans the table from the
// front and compares colours, so the values must stay distinct for each name to be reachable; the
// order of the entries does not matter to that scan.
constexpr std::array<TColorName, 17> CSSKeywordColors = {{
    {"Aqua", Rgb(0x00FFFF)}, {"Black", Rgb(0x000000)}, {"Blue", Rgb(0x0000FF)},
    {"Fuchsia", Rgb(0xFF00FF)}, {"Gray", Rgb(0x808080)}, {"Green", Rgb(0x008000)},
    {"Lime", Rgb(0x00FF00)}, {"Maroon", Rgb(0x800000)}, {"Navy", Rgb(0x000080)},
    {"Olive", Rgb(0x808000)}, {"Orange", Rgb(0xFFA500)}, {"Purple", Rgb(0x800080)},
    {"Red", Rgb(0xFF0000)}, {"Silver", Rgb(0xC0C0C0)}, {"Teal", Rgb(0x008080)},
    {"White", Rgb(0xFFFFFF)}, {"Yellow", Rgb(0xFFFF00)},
}};

// Several names may share one index, as ButtonFace and ThreeDFace share 15, so a reference cannot
// be turned back into one certain name. The indices are positions in kDefaultSystemPalette and
// must stay within its 25 entries.
constexpr std::array<TColorName, 28> CSSSystemColors = {{
    {"ActiveBorder", Sys(10)}, {"ActiveCaption", Sys(2)}, {"AppWorkspace", Sys(12)},
    {"Background", Sys(1)}, {"ButtonFace", Sys(15)}, {"ButtonHighlight", Sys(20)},
    {"ButtonShadow", Sys(16)}, {"ButtonText", Sys(18)}, {"CaptionText", Sys(9)},
    {"GrayText", Sys(17)}, {"Highlight", Sys(13)}, {"HighlightText", Sys(14)},
    {"InactiveBorder", Sys(11)}, {"InactiveCaption", Sys(3)}, {"InactiveCaptionText", Sys(19)},
    {"InfoBackground", Sys(24)}, {"InfoText", Sys(23)}, {"Menu", Sys(4)}, {"MenuText", Sys(7)},
    {"Scrollbar", Sys(0)}, {"ThreeDDarkShadow", Sys(21)}, {"ThreeDFace", Sys(15)},
    {"ThreeDHighlight", Sys(22)}, {"ThreeDLightShadow", Sys(16)}, {"ThreeDShadow", Sys(16)},
    {"Window", Sys(5)}, {"WindowFrame", Sys(6)}, {"WindowText", Sys(8)},
}};

// Values as hexadecimal texts read them, red first.
constexpr std::array<TColorName, 141> NamedColors = {{
    {"Aliceblue", 0xF0F8FF}, {"Antiquewhite", 0xFAEBD7}, {"Aqua", 0x00FFFF},
    {"Aquamarine", 0x7FFFD4}, {"Azure", 0xF0FFFF}, {"Beige", 0xF5F5DC}, {"Bisque", 0xFFE4C4},
    {"Black", 0x000000}, {"Blanchedalmond", 0xFFEBCD}, {"Blue", 0x0000FF}, {"Blueviolet", 0x8A2BE2},
    {"Brown", 0xA52A2A}, {"Burlywood", 0xDEB887}, {"Cadetblue", 0x5F9EA0}, {"Chartreuse", 0x7FFF00},
    {"Chocolate", 0xD2691E}, {"Coral", 0xFF7F50}, {"Cornflowerblue", 0x6495ED},
    {"Cornsilk", 0xFFF8DC}, {"Crimson", 0xDC143C}, {"Cyan", 0x00FFFF}, {"Darkblue", 0x00008B},
    {"Darkcyan", 0x008B8B}, {"Darkgoldenrod", 0xB8860B}, {"Darkgray", 0xA9A9A9},
    {"Darkgreen", 0x006400}, {"Darkkhaki", 0xBDB76B}, {"Darkmagenta", 0x8B008B},
    {"Darkolivegreen", 0x556B2F}, {"Darkorange", 0xFF8C00}, {"Darkorchid", 0x9932CC},
    {"Darkred", 0x8B0000}, {"Darksalmon", 0xE9967A}, {"Darkseagreen", 0x8FBC8F},
    {"Darkslateblue", 0x483D8B}, {"Darkslategray", 0x2F4F4F}, {"Darkturquoise", 0x00CED1},
    {"Darkviolet", 0x9400D3}, {"Deeppink", 0xFF1493}, {"Deepskyblue", 0x00BFFF},
    {"Dimgray", 0x696969}, {"Dodgerblue", 0x1E90FF}, {"Firebrick", 0xB22222},
    {"Floralwhite", 0xFFFAF0}, {"Forestgreen", 0x228B22}, {"Fuchsia", 0xFF00FF},
    {"Gainsboro", 0xDCDCDC}, {"Ghostwhite", 0xF8F8FF}, {"Gold", 0xFFD700}, {"Goldenrod", 0xDAA520},
    {"Gray", 0x808080}, {"Green", 0x008000}, {"Greenyellow", 0xADFF2F}, {"Honeydew", 0xF0FFF0},
    {"Hotpink", 0xFF69B4}, {"Indianred", 0xCD5C5C}, {"Indigo", 0x4B0082}, {"Ivory", 0xFFFFF0},
    {"Khaki", 0xF0E68C}, {"Lavender", 0xE6E6FA}, {"Lavenderblush", 0xFFF0F5},
    {"Lawngreen", 0x7CFC00}, {"Lemonchiffon", 0xFFFACD}, {"Lightblue", 0xADD8E6},
    {"Lightcoral", 0xF08080}, {"Lightcyan", 0xE0FFFF}, {"Lightgoldenrodyellow", 0xFAFAD2},
    {"Lightgreen", 0x90EE90}, {"Lightgrey", 0xD3D3D3}, {"Lightpink", 0xFFB6C1},
    {"Lightsalmon", 0xFFA07A}, {"Lightseagreen", 0x20B2AA}, {"Lightskyblue", 0x87CEFA},
    {"Lightslategray", 0x778899}, {"Lightsteelblue", 0xB0C4DE}, {"Lightyellow", 0xFFFFE0},
    {"Lime", 0x00FF00}, {"Limegreen", 0x32CD32}, {"Linen", 0xFAF0E6}, {"Magenta", 0xFF00FF},
    {"Maroon", 0x800000}, {"Mediumaquamarine", 0x66CDAA}, {"Mediumblue", 0x0000CD},
    {"Mediumorchid", 0xBA55D3}, {"Mediumpurple", 0x9370DB}, {"Mediumseagreen", 0x3CB371},
    {"Mediumslateblue", 0x7B68EE}, {"Mediumspringgreen", 0x00FA9A}, {"Mediumturquoise", 0x48D1CC},
    {"Mediumvioletred", 0xC71585}, {"Midnightblue", 0x191970}, {"Mintcream", 0xF5FFFA},
    {"Mistyrose", 0xFFE4E1}, {"Moccasin", 0xFFE4B5}, {"Navajowhite", 0xFFDEAD}, {"Navy", 0x000080},
    {"Oldlace", 0xFDF5E6}, {"Olive", 0x808000}, {"Olivedrab", 0x6B8E23}, {"Orange", 0xFFA500},
    {"Orangered", 0xFF4500}, {"Orchid", 0xDA70D6}, {"Palegoldenrod", 0xEEE8AA},
    {"Palegreen", 0x98FB98}, {"Paleturquoise", 0xAFEEEE}, {"Palevioletred", 0xDB7093},
    {"Papayawhip", 0xFFEFD5}, {"Peachpuff", 0xFFDAB9}, {"Peru", 0xCD853F}, {"Pink", 0xFFC0CB},
    {"Plum", 0xDDA0DD}, {"Powderblue", 0xB0E0E6}, {"Purple", 0x800080},
    {"Rebeccapurple", 0x663399}, {"Red", 0xFF0000},
    {"Rosybrown", 0xBC8F8F}, {"Royalblue", 0x4169E1}, {"Saddlebrown", 0x8B4513},
    {"Salmon", 0xFA8072}, {"Sandybrown", 0xF4A460}, {"Seagreen", 0x2E8B57}, {"Seashell", 0xFFF5EE},
    {"Sienna", 0xA0522D}, {"Silver", 0xC0C0C0}, {"Skyblue", 0x87CEEB}, {"Slateblue", 0x6A5ACD},
    {"Slategray", 0x708090}, {"Snow", 0xFFFAFA}, {"Springgreen", 0x00FF7F}, {"Steelblue", 0x4682B4},
    {"Tan", 0xD2B48C}, {"Teal", 0x008080}, {"Thistle", 0xD8BFD8}, {"Tomato", 0xFF6347},
    {"Turquoise", 0x40E0D0}, {"Violet", 0xEE82EE}, {"Wheat", 0xF5DEB3}, {"White", 0xFFFFFF},
    {"Whitesmoke", 0xF5F5F5}, {"Yellow", 0xFFFF00}, {"Yellowgreen", 0x9ACD32}
}};

// The 17 keyword colours and the 28 system colours merged into one table, plus "inherit" and
// "transparent", which makes 47. A colour added to or changed in either of those tables must be
// changed here too, and at its sorted place, because FindColorKeyword searches this table alone.
constexpr std::array<TColorName, 47> ColorKeywordIndex = {{
    {"ActiveBorder", Sys(10)}, {"ActiveCaption", Sys(2)}, {"AppWorkspace", Sys(12)},
    {"aqua", Rgb(0x00FFFF)}, {"Background", Sys(1)}, {"black", Rgb(0x000000)},
    {"blue", Rgb(0x0000FF)}, {"ButtonFace", Sys(15)}, {"ButtonHighlight", Sys(20)},
    {"ButtonShadow", Sys(16)}, {"ButtonText", Sys(18)}, {"CaptionText", Sys(9)},
    {"fuchsia", Rgb(0xFF00FF)}, {"gray", Rgb(0x808080)}, {"GrayText", Sys(17)},
    {"green", Rgb(0x008000)}, {"Highlight", Sys(13)}, {"HighlightText", Sys(14)},
    {"InactiveBorder", Sys(11)}, {"InactiveCaption", Sys(3)}, {"InactiveCaptionText", Sys(19)},
    {"InfoBackground", Sys(24)}, {"InfoText", Sys(23)}, {"inherit", kInheritColor},
    {"lime", Rgb(0x00FF00)}, {"maroon", Rgb(0x800000)}, {"Menu", Sys(4)}, {"MenuText", Sys(7)},
    {"navy", Rgb(0x000080)}, {"olive", Rgb(0x808000)}, {"orange", Rgb(0xFFA500)},
    {"purple", Rgb(0x800080)}, {"red", Rgb(0xFF0000)}, {"Scrollbar", Sys(0)},
    {"silver", Rgb(0xC0C0C0)}, {"teal", Rgb(0x008080)}, {"ThreeDDarkShadow", Sys(21)},
    {"ThreeDFace", Sys(15)}, {"ThreeDHighlight", Sys(22)}, {"ThreeDLightShadow", Sys(16)},
    {"ThreeDShadow", Sys(16)}, {"transparent", kTransparentColor}, {"white", Rgb(0xFFFFFF)},
    {"Window", Sys(5)}, {"WindowFrame", Sys(6)}, {"WindowText", Sys(8)},
    {"yellow", Rgb(0xFFFF00)},
}};

// Holds both spellings of the greys, such as "darkgray" and "darkgrey", with equal values. The 17
// keyword colours appear here again; ReadCSSColor asks ColorKeywordIndex first, so the values in
// the two tables must agree.
constexpr std::array<TColorName, 148> CSSNamedColors = {{
    {"aliceblue", Rgb(0xF0F8FF)}, {"antiquewhite", Rgb(0xFAEBD7)}, {"aqua", Rgb(0x00FFFF)},
    {"aquamarine", Rgb(0x7FFFD4)}, {"azure", Rgb(0xF0FFFF)}, {"beige", Rgb(0xF5F5DC)},
    {"bisque", Rgb(0xFFE4C4)}, {"black", Rgb(0x000000)}, {"blanchedalmond", Rgb(0xFFEBCD)},
    {"blue", Rgb(0x0000FF)}, {"blueviolet", Rgb(0x8A2BE2)}, {"brown", Rgb(0xA52A2A)},
    {"burlywood", Rgb(0xDEB887)}, {"cadetblue", Rgb(0x5F9EA0)}, {"chartreuse", Rgb(0x7FFF00)},
    {"chocolate", Rgb(0xD2691E)}, {"coral", Rgb(0xFF7F50)}, {"cornflowerblue", Rgb(0x6495ED)},
    {"cornsilk", Rgb(0xFFF8DC)}, {"crimson", Rgb(0xDC143C)}, {"cyan", Rgb(0x00FFFF)},
    {"darkblue", Rgb(0x00008B)}, {"darkcyan", Rgb(0x008B8B)}, {"darkgoldenrod", Rgb(0xB8860B)},
    {"darkgray", Rgb(0xA9A9A9)}, {"darkgreen", Rgb(0x006400)}, {"darkgrey", Rgb(0xA9A9A9)},
    {"darkkhaki", Rgb(0xBDB76B)}, {"darkmagenta", Rgb(0x8B008B)}, {"darkolivegreen", Rgb(0x556B2F)},
    {"darkorange", Rgb(0xFF8C00)}, {"darkorchid", Rgb(0x9932CC)}, {"darkred", Rgb(0x8B0000)},
    {"darksalmon", Rgb(0xE9967A)}, {"darkseagreen", Rgb(0x8FBC8F)},
    {"darkslateblue", Rgb(0x483D8B)}, {"darkslategray", Rgb(0x2F4F4F)},
    {"darkslategrey", Rgb(0x2F4F4F)}, {"darkturquoise", Rgb(0x00CED1)},
    {"darkviolet", Rgb(0x9400D3)}, {"deeppink", Rgb(0xFF1493)}, {"deepskyblue", Rgb(0x00BFFF)},
    {"dimgray", Rgb(0x696969)}, {"dimgrey", Rgb(0x696969)}, {"dodgerblue", Rgb(0x1E90FF)},
    {"firebrick", Rgb(0xB22222)}, {"floralwhite", Rgb(0xFFFAF0)}, {"forestgreen", Rgb(0x228B22)},
    {"fuchsia", Rgb(0xFF00FF)}, {"gainsboro", Rgb(0xDCDCDC)}, {"ghostwhite", Rgb(0xF8F8FF)},
    {"gold", Rgb(0xFFD700)}, {"goldenrod", Rgb(0xDAA520)}, {"gray", Rgb(0x808080)},
    {"green", Rgb(0x008000)}, {"greenyellow", Rgb(0xADFF2F)}, {"grey", Rgb(0x808080)},
    {"honeydew", Rgb(0xF0FFF0)}, {"hotpink", Rgb(0xFF69B4)}, {"indianred", Rgb(0xCD5C5C)},
    {"indigo", Rgb(0x4B0082)}, {"ivory", Rgb(0xFFFFF0)}, {"khaki", Rgb(0xF0E68C)},
    {"lavender", Rgb(0xE6E6FA)}, {"lavenderblush", Rgb(0xFFF0F5)}, {"lawngreen", Rgb(0x7CFC00)},
    {"lemonchiffon", Rgb(0xFFFACD)}, {"lightblue", Rgb(0xADD8E6)}, {"lightcoral", Rgb(0xF08080)},
    {"lightcyan", Rgb(0xE0FFFF)}, {"lightgoldenrodyellow", Rgb(0xFAFAD2)},
    {"lightgray", Rgb(0xD3D3D3)}, {"lightgreen", Rgb(0x90EE90)}, {"lightgrey", Rgb(0xD3D3D3)},
    {"lightpink", Rgb(0xFFB6C1)}, {"lightsalmon", Rgb(0xFFA07A)}, {"lightseagreen", Rgb(0x20B2AA)},
    {"lightskyblue", Rgb(0x87CEFA)}, {"lightslategray", Rgb(0x778899)},
    {"lightslategrey", Rgb(0x778899)}, {"lightsteelblue", Rgb(0xB0C4DE)},
    {"lightyellow", Rgb(0xFFFFE0)}, {"lime", Rgb(0x00FF00)}, {"limegreen", Rgb(0x32CD32)},
    {"linen", Rgb(0xFAF0E6)}, {"magenta", Rgb(0xFF00FF)}, {"maroon", Rgb(0x800000)},
    {"mediumaquamarine", Rgb(0x66CDAA)}, {"mediumblue", Rgb(0x0000CD)},
    {"mediumorchid", Rgb(0xBA55D3)}, {"mediumpurple", Rgb(0x9370DB)},
    {"mediumseagreen", Rgb(0x3CB371)}, {"mediumslateblue", Rgb(0x7B68EE)},
    {"mediumspringgreen", Rgb(0x00FA9A)}, {"mediumturquoise", Rgb(0x48D1CC)},
    {"mediumvioletred", Rgb(0xC71585)}, {"midnightblue", Rgb(0x191970)},
    {"mintcream", Rgb(0xF5FFFA)}, {"mistyrose", Rgb(0xFFE4E1)}, {"moccasin", Rgb(0xFFE4B5)},
    {"navajowhite", Rgb(0xFFDEAD)}, {"navy", Rgb(0x000080)}, {"oldlace", Rgb(0xFDF5E6)},
    {"olive", Rgb(0x808000)}, {"olivedrab", Rgb(0x6B8E23)}, {"orange", Rgb(0xFFA500)},
    {"orangered", Rgb(0xFF4500)}, {"orchid", Rgb(0xDA70D6)}, {"palegoldenrod", Rgb(0xEEE8AA)},
    {"palegreen", Rgb(0x98FB98)}, {"paleturquoise", Rgb(0xAFEEEE)},
    {"palevioletred", Rgb(0xDB7093)}, {"papayawhip", Rgb(0xFFEFD5)}, {"peachpuff", Rgb(0xFFDAB9)},
    {"peru", Rgb(0xCD853F)}, {"pink", Rgb(0xFFC0CB)}, {"plum", Rgb(0xDDA0DD)},
    {"powderblue", Rgb(0xB0E0E6)}, {"purple", Rgb(0x800080)}, {"rebeccapurple", Rgb(0x663399)},
    {"red", Rgb(0xFF0000)}, {"rosybrown", Rgb(0xBC8F8F)}, {"royalblue", Rgb(0x4169E1)},
    {"saddlebrown", Rgb(0x8B4513)}, {"salmon", Rgb(0xFA8072)}, {"sandybrown", Rgb(0xF4A460)},
    {"seagreen", Rgb(0x2E8B57)}, {"seashell", Rgb(0xFFF5EE)}, {"sienna", Rgb(0xA0522D)},
    {"silver", Rgb(0xC0C0C0)}, {"skyblue", Rgb(0x87CEEB)}, {"slateblue", Rgb(0x6A5ACD)},
    {"slategray", Rgb(0x708090)}, {"slategrey", Rgb(0x708090)}, {"snow", Rgb(0xFFFAFA)},
    {"springgreen", Rgb(0x00FF7F)}, {"steelblue", Rgb(0x4682B4)}, {"tan", Rgb(0xD2B48C)},
    {"teal", Rgb(0x008080)}, {"thistle", Rgb(0xD8BFD8)}, {"tomato", Rgb(0xFF6347)},
    {"turquoise", Rgb(0x40E0D0)}, {"violet", Rgb(0xEE82EE)}, {"wheat", Rgb(0xF5DEB3)},
    {"white", Rgb(0xFFFFFF)}, {"whitesmoke", Rgb(0xF5F5F5)}, {"yellow", Rgb(0xFFFF00)},
    {"yellowgreen", Rgb(0x9ACD32)},
}};

// An entry put in the wrong place stops the build here; without the check the binary search would
// silently miss names.
static_assert(SortedNoCase(ColorKeywordIndex), "the keyword search is a binary search");
// Holds this table to the same strict order, which also rules out a name entered twice.
static_assert(SortedNoCase(NamedColors));
static_assert(SortedNoCase(CSSNamedColors), "the name search is a binary search");

namespace {

// A light desktop in the spirit of today's default themes: grey-white chrome, dark text,
// a blue selection.
constexpr std::array<TColor, 25> kDefaultSystemPalette = {
    Rgb(0xC8CCD0), // 0 scroll bar track
    Rgb(0x3B6EA5), // 1 desktop
    Rgb(0x3DAEE9), // 2 active title bar
    Rgb(0xEFF0F1), // 3 inactive title bar
    Rgb(0xFCFCFC), // 4 menu
    Rgb(0xFFFFFF), // 5 window
    Rgb(0xBDC3C7), // 6 window frame
    Rgb(0x232629), // 7 menu text
    Rgb(0x232629), // 8 window text
    Rgb(0xFFFFFF), // 9 active title text
    Rgb(0xEFF0F1), // 10 active border
    Rgb(0xEFF0F1), // 11 inactive border
    Rgb(0xD6D9DC), // 12 application workspace
    Rgb(0x3DAEE9), // 13 selection
    Rgb(0xFFFFFF), // 14 selected text
    Rgb(0xEFF0F1), // 15 button face
    Rgb(0xA0A4A8), // 16 button shadow
    Rgb(0x7F8C8D), // 17 disabled text
    Rgb(0x232629), // 18 button text
    Rgb(0x7F8C8D), // 19 inactive title text
    Rgb(0xFFFFFF), // 20 button highlight
    Rgb(0x31363B), // 21 dark shadow
    Rgb(0xF7F7F7), // 22 light edge
    Rgb(0x232629), // 23 tooltip text
    Rgb(0xFFFFE1), // 24 tooltip background
};

// The one source shared by the whole process, built on first use, so it is ready even when another
// static object's constructor asks for a colour. Construction is guarded by the language but a
// later assignment is not, so a source must not be replaced while another thread resolves colours.
TSystemColorSource &SystemColorSource()
{
    static TSystemColorSource source;
    return source;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A colour text drops every control byte at its ends, not just CSS white space: a colour
// typed or pasted into a field carries no meaning in them.
std::string_view TrimControls(std::string_view text)
{
    // Without the cast, bytes above 127 would be negative where char is signed, and the ends of
    // UTF-8 text would be trimmed away.
    const auto control = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && control(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && control(text.back()))
        text.remove_suffix(1);
    // Still a view into the caller's text, empty when the text held nothing but control bytes and
    // blanks.
    return text;
}

// Knows lower case letters only, which is enough because ReadCSSColor lowers the text first. The
// result -1 marks the end of a run of digits.
int HexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Text after "#", already lower case: 3, 4, 6 or 8 hexadecimal digits, anything after.
// The fourth and the eighth digits are the opacity.
bool ParseHexDigits(std::string_view text, TCSSColorValue &out)
{
    // The whole run of digits is counted before its length is judged, so "f00bar" has five digits
    // (f, 0, 0, b, a) and is refused, not read as "f00" with a rest.
    std::size_t count = 0;
    while (count < text.size() && HexValue(text[count]) >= 0)
        ++count;
    // The fourth byte is the opacity; it stays at 255, fully opaque, when the text has only three
    // or six digits.
    std::uint8_t c[4] = {0, 0, 0, 255};
    if (count == 3 || count == 4) {
        // A short digit stands for itself doubled, and 17 times the digit gives just that: "f" is
        // 15 * 17 = 255 and "8" is 8 * 17 = 136, the same as "88".
        for (std::size_t i = 0; i < count; ++i)
            c[i] = static_cast<std::uint8_t>(HexValue(text[i]) * 17);
    } else if (count == 6 || count == 8) {
        for (std::size_t i = 0; i < count / 2; ++i)
            c[i] = static_cast<std::uint8_t>(HexValue(text[2 * i]) * 16 + HexValue(text[2 * i + 1]));
    } else {
        // Nothing has been written to out yet, so a refused text leaves it as it was.
        return false;
    }
    out.Color = ColorFromRGB(c[0], c[1], c[2]);
    out.Alpha = c[3];
    out.Kind = TColorKind::ckHex;
    return true;
}

// Text after "rgb(" in the form the editor writes: three components up to ",", "," and
// ")". Only blanks, signs, dots, digits and "%" may stand in a component; any other form
// is left to the colour functions.
bool ParseRgbComponents(std::string_view text, std::string_view whole, TCSSColorValue &out)
{
    // The components are gathered here and copied to out only when all three are good. The caller
    // relies on this: after a failure it passes the same out on to the colour functions.
    std::uint8_t c[3];
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const char delimiter = i < 2 ? ',' : ')';
        const std::size_t start = at;
        while (at < text.size() && text[at] != delimiter) {
            const char ch = text[at];
            // A form without commas ends here: in "255 0 0)" the first component looks for a ","
            // and meets the ")". A letter, a "/" or a nested "(" ends it likewise.
            if (ch != ' ' && ch != '%' && ch != '-' && ch != '.' && !IsDigit(ch))
                return false;
            ++at;
        }
        // Reaching the end of the text means the delimiter is missing. An empty component, or a
        // plain number with a dot such as "10.5", is refused by ParseColorComponent.
        if (at == text.size() || !ParseColorComponent(text.substr(start, at - start), c[i]))
            return false;
        ++at;
    }
    // One "%" is enough for ckPercent, even when other components are plain numbers. The opacity
    // is left untouched, since this form has none.
    out.Kind = whole.find('%') != std::string_view::npos ? TColorKind::ckPercent
                                                          : TColorKind::ckDecimal;
    out.Color = ColorFromRGB(c[0], c[1], c[2]);
    return true;
}

bool IsNameChar(char c) { return (c >= 'a' && c <= 'z') || IsDigit(c) || c == '-' || c == '_'; }

// The function name that ends just before the "(" at position open.
std::string_view FunctionNameBefore(std::string_view text, std::size_t open)
{
    std::size_t start = open;
    while (start > 0 && IsNameChar(text[start - 1]))
        --start;
    return text.substr(start, open - start);
}

// Functions whose colour is not known from the text: what stands inside them never decides.
bool HidesColor(std::string_view name)
{
    for (std::string_view hiding : {"url", "var", "env", "attr", "color-mix", "light-dark"})
        if (name == hiding)
            return true;
    return false;
}

// The position of the ")" that closes the "(" at open, or the end of the text.
std::size_t ClosingParenthesis(std::string_view text, std::size_t open)
{
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        // Parentheses within a string do not count, so the scan jumps to the matching quote; a
        // string that never closes hides the rest of the text.
        if (c == '"' || c == '\'') {
            const std::size_t close = text.find(c, i + 1);
            if (close == std::string_view::npos)
                return text.size();
            i = close;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return i;
        }
    }
    return text.size();
}

std::uint8_t ClampToByte(double value)
{
    // Written as a negated test so that a value that is not a number gives 0 as well, instead of
    // reaching the conversion to an integer.
    if (!(value > 0))
        return 0;
    if (value >= 255)
        return 255;
    // The value is now between 0 and 255, so rounding gives at most 255 and the cast loses
    // nothing.
    return static_cast<std::uint8_t>(RoundHalfEven(value));
}

void AppendHexByte(std::string &out, std::uint8_t value)
{
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    // The high half comes first: 171 is 10 * 16 + 11 and gives "AB".
    out += kDigits[value >> 4];
    out += kDigits[value & 15];
}

} // namespace

// Replaces the source for the whole process. An empty source brings back the built-in palette,
// since ResolveSystemColor tests it before each call.
void SetSystemColorSource(TSystemColorSource source) { SystemColorSource() = std::move(source); }

// An index outside the palette gives 0, which is black, so any number may be passed. The negative
// test must come before the cast, which would turn -1 into a huge position.
TColor DefaultSystemColor(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= kDefaultSystemPalette.size())
        return 0;
    return kDefaultSystemPalette[static_cast<std::size_t>(index)];
}

// Returns an ordinary colour unchanged, so callers may resolve without asking first, and resolving
// twice does no harm: ColorToCSS resolves and then calls ColorToHex, which resolves again.
TColor ResolveSystemColor(TColor color)
{
    if (!IsSystemColor(color))
        return color;
    // A reference carries its index in the byte where an ordinary colour has its red part.
    const int index = RedOf(color);
    const TSystemColorSource &source = SystemColorSource();
    // Only the colour bytes are kept, so a faulty source cannot hand back another reference.
    return (source ? source(index) : DefaultSystemColor(index)) & 0x00FFFFFF;
}

// A tie goes to the even neighbour: 126.5 gives 126 and 127.5 gives 128. Because floor rounds
// downwards, the rest is never negative and the rule holds below zero too: -1.5 gives -2. The
// value must be finite and fit a long; ClampToByte sees to that before it calls.
long RoundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double rest = value - floor;
    auto result = static_cast<long>(floor);
    if (rest > 0.5 || (rest == 0.5 && result % 2 != 0))
        ++result;
    return result;
}

// Reads one component, a whole number or a percentage, and clamps it to a byte: "300" gives 255,
// "-5" gives 0 and "50%" gives 128. On failure component keeps its old value.
bool ParseColorComponent(std::string_view text, std::uint8_t &component)
{
    text = TrimControls(text);
    if (text.empty())
        return false;
    const bool negative = text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    // A lone "-" leaves no digits, so it is not an integer; it then fails the "%" test below.
    bool integer = !digits.empty();
    for (char c : digits)
        integer = integer && IsDigit(c);
    if (integer) {
        // Saturate early: a component of a thousand digits is still just "above 255".
        unsigned value = 0;
        // Once above 255 the value stays at 256 whatever digits follow, so the multiplication
        // cannot overflow: "1000" runs through 1, 10, 100 and 256.
        for (char c : digits)
            value = std::min(value * 10 + static_cast<unsigned>(c - '0'), 256u);
        component = negative ? 0 : static_cast<std::uint8_t>(std::min(value, 255u));
        return true;
    }
    // A number with a fraction is accepted only as a percentage, so "1.5" ends here while "1.5%"
    // goes on.
    if (text.back() != '%')
        return false;
    // The dot is the decimal separator whatever the user's locale says.
    const std::string_view number = TrimControls(text.substr(0, text.size() - 1));
    double percent = 0;
    const char *last = number.data() + number.size();
    const auto [end, error] = std::from_chars(number.data(), last, percent);
    // Requiring the parse to end at the last character refuses leftovers such as "5x%". A bare "%"
    // has no number and is refused too.
    if (number.empty() || error != std::errc() || end != last || std::isnan(percent))
        return false;
    // Multiplying first keeps whole percentages exact, so 50% is exactly 127.5.
    component = ClampToByte(percent * 255 / 100);
    return true;
}

// A binary search over the half-open range from low to high, at most six probes for 47 names.
// CompareTextSign must order names as LessNoCase does, or the compile-time check proves the wrong
// order. The name has to match whole and untrimmed, and color is written only when it is found.
// With resolveSystem false a system colour comes back as its reference.
bool FindColorKeyword(std::string_view name, bool resolveSystem, TColor &color)
{
    std::size_t low = 0;
    std::size_t high = ColorKeywordIndex.size();
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        const int order = CompareTextSign(ColorKeywordIndex[middle].Name, name);
        if (order == 0) {
            color = ColorKeywordIndex[middle].Color;
            if (resolveSystem)
                color = ResolveSystemColor(color);
            return true;
        }
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return false;
}

bool FindNamedColor(std::string_view name, TColor &color)
{
    const auto at = std::lower_bound(CSSNamedColors.begin(), CSSNamedColors.end(), name,
        [](const TColorName &entry, std::string_view key) { return CompareTextSign(entry.Name, key) < 0; });
    // lower_bound gives the first name that is not less than the one sought, which need not be
    // equal: "grex" lands on "grey". The end test must come first, as there is no entry to compare
    // there.
    if (at == CSSNamedColors.end() || CompareTextSign(at->Name, name) != 0)
        return false;
    color = at->Color;
    return true;
}

// Gives a default TCSSColorValue when no colour is found, including for an empty text. Names count
// only when they are the entire text: "red" is found, "1px solid red" is not. With resolveSystem
// false, system colour names give references that follow a later change of source.
TCSSColorValue ReadCSSColor(std::string_view text, bool resolveSystem)
{
    TCSSColorValue out;
    // The lowered copy must outlive the scan, because view and each name cut from it point into
    // this string.
    const std::string lower = ToLowerAscii(TrimControls(text));
    const std::string_view view = lower;
    // The first "#" or colour function decides, wherever it stands: "1px solid #f00" is red.
    for (std::size_t i = 0; i < view.size(); ++i) {
        const char c = view[i];
        if (c == '#') {
            // A malformed "#" ends the reading: no later colour and no keyword is tried.
            if (!ParseHexDigits(view.substr(i + 1), out))
                out = {};
            return out;
        }
        if (c == '"' || c == '\'') {
            // A string is never a colour, whatever it holds.
            const std::size_t close = view.find(c, i + 1);
            // With the closing quote missing, the scan stops; the lookup below then finds nothing,
            // since no name in the tables holds a quote.
            if (close == std::string_view::npos)
                break;
            i = close;
            continue;
        }
        if (c != '(')
            continue;
        const std::string_view name = FunctionNameBefore(view, i);
        // The plain comma form is tried first, as it keeps apart decimal and percentage notation
        // in Kind. If it fails, the same text goes to the general colour functions below.
        if (name == "rgb" && ParseRgbComponents(view.substr(i + 1), view, out))
            return out;
        if (IsColorFunctionName(name)) {
            const std::size_t close = ClosingParenthesis(view, i);
            // Without its ")" a function is not read at all. The reset discards whatever a failed
            // read may have left in out.
            if (close == view.size() || !ReadColorFunction(name, view.substr(i + 1, close - i - 1), out))
                out = {};
            return out;
        }
        // The scan goes on after the ")", so in "url(#a) #f00" the second "#" decides. Other
        // functions are not skipped: the first colour inside "linear-gradient(#f00, #00f)" is the
        // result. If the ")" is missing, i becomes the length of the text and the loop ends.
        if (HidesColor(name))
            i = ClosingParenthesis(view, i);
    }
    TColor color = 0;
    // The keyword index goes first because it alone knows the system colours, "inherit" and
    // "transparent".
    if (!FindColorKeyword(view, resolveSystem, color) && !FindNamedColor(view, color))
        return out;
    out.Color = color;
    out.Kind = TColorKind::ckKeyword;
    return out;
}

// The same reading for callers that need no opacity, which is dropped here. kind is overwritten
// even when the text holds no colour.
TColor ParseCSSColor(std::string_view text, TColorKind &kind, bool resolveSystem)
{
    const TCSSColorValue value = ReadCSSColor(text, resolveSystem);
    kind = value.Kind;
    return value.Color;
}

// Writes "#" and six capital digits. The reserved values for "transparent" and "inherit" have no
// form of their own here, so a caller that may hold them should use ColorToCSS.
std::string ColorToHex(TColor color)
{
    color = ResolveSystemColor(color);
    std::string out = "#";
    AppendHexByte(out, RedOf(color));
    AppendHexByte(out, GreenOf(color));
    AppendHexByte(out, BlueOf(color));
    return out;
}

std::string ColorToHexAlpha(TColor color, std::uint8_t alpha)
{
    std::string out = ColorToHex(color);
    // Full opacity is left out, so an opaque colour keeps the six-digit form; red with an alpha of
    // 128 becomes "#FF000080", which ParseHexDigits reads back unchanged.
    if (alpha != 255)
        AppendHexByte(out, alpha);
    return out;
}

std::string ColorToDecimalRGB(TColor color)
{
    color = ResolveSystemColor(color);
    // Commas without blanks, as in "rgb(255,165,0)"; ParseRgbComponents reads this form back
    // exactly.
    return "rgb(" + std::to_string(RedOf(color)) + ',' + std::to_string(GreenOf(color)) + ','
        + std::to_string(BlueOf(color)) + ')';
}

std::string ColorToPercentRGB(TColor color)
{
    color = ResolveSystemColor(color);
    // Whole percentages are coarser than bytes, so a value may shift on the way back: 127 is
    // 49.8%, is written as "50%" and reads as 128.
    const auto percent = [](std::uint8_t c) {
        return std::to_string(RoundHalfEven(c * 100.0 / 255));
    };
    return "rgb(" + percent(RedOf(color)) + "%," + percent(GreenOf(color)) + "%,"
        + percent(BlueOf(color)) + "%)";
}

// Chooses the text for a colour: a reserved word, then one of the 17 keyword names, then the
// notation asked for by kind. A name wins over kind, so pure red gives "Red" even for ckDecimal.
std::string ColorToCSS(TColor color, TColorKind kind)
{
    // The reserved values are keywords themselves; as hexadecimal they would read as white
    // and black.
    if (color == kTransparentColor)
        return "transparent";
    if (color == kInheritColor)
        return "inherit";
    // Resolving before the table scan lets a system colour match a name by its present value:
    // Window gives "White" with the built-in palette.
    color = ResolveSystemColor(color);
    for (const TColorName &entry : CSSKeywordColors)
        if (entry.Color == color)
            return std::string(entry.Name);
    switch (kind) {
    case TColorKind::ckDecimal:
        return ColorToDecimalRGB(color);
    case TColorKind::ckPercent:
        return ColorToPercentRGB(color);
    // ckHex and ckKeyword both end here; a colour that was written as a name outside the short
    // table, such as "tomato", comes out as "#FF6347".
    default:
        return ColorToHex(color);
    }
}

} // namespace vemora
