/*
 * Lets the options be listed, shown and edited as rows of one table, whatever their type. A row's
 * position in OptionProperties is the key: FindOptionProperty finds it by name, GetOptionValue and
 * SetOptionValue move the value as 32 bits, and OptionFont serves the fonts, which do not fit that
 * form. OptionText and SetOptionText put words on top, using the colour functions at the end, and
 * SetOptionText writes through SetOptionValue. The rest converts font sizes and keeps the list of
 * problem rule settings.
 */
#include "core/settings/options.h"

#include "core/base/textutils.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace vemora {

constexpr std::array<std::string_view, 3> FontPitchNames = { "fpDefault", "fpVariable", "fpFixed" };
constexpr std::array<std::string_view, 4> FontStyleNames = { "fsBold", "fsItalic", "fsUnderline",
    "fsStrikeOut" };
// In this table and the next two a position is the ordinal of the enumeration, since the setters
// cast the index straight to the type. Reordering names changes what a stored identifier selects.
constexpr std::array<std::string_view, 2> ButtonStyleNames = { "bsRectangle", "bsTriangle" };
constexpr std::array<std::string_view, 9> CheckImageKindNames = { "ckLightCheck", "ckDarkCheck",
    "ckLightTick", "ckDarkTick", "ckFlat", "ckXP", "ckCustom", "ckSystem", "ckSystemFlat" };
constexpr std::array<std::string_view, 3> LineStyleNames = { "lsCustomStyle", "lsDotted",
    "lsSolid" };
// The dialog's words for the same values; the options file keeps the identifiers above.
constexpr std::array<std::string_view, 2> ButtonStyleCaptions = { "Rectangle", "Triangle" };
// Same order as the identifiers, because one ordinal indexes both tables: 3 is "ckDarkTick" in the
// file and "Dark tick" in the dialog.
constexpr std::array<std::string_view, 9> CheckImageKindCaptions = { "Light check", "Dark check",
    "Light tick", "Dark tick", "Flat", "XP", "Custom", "System", "System flat" };
constexpr std::array<std::string_view, 3> LineStyleCaptions = { "Custom", "Dotted", "Solid" };

// The rows must stand in the order of TPropertyIndex below. A new row needs an enumerator at the
// same place and a case in both GetOptionValue and SetOptionValue, or, for a font, a branch in
// OptionFont.
constexpr std::array<TOptionProperty, 16> OptionProperties = { {
    { "Colors", "TextColor", TOptionKind::okColor, {}, {} },
    { "Colors", "BackgroundColor", TOptionKind::okColor, {}, {} },
    { "Colors", "SelectorColor", TOptionKind::okColor, {}, {} },
    { "Colors", "PropertyColor", TOptionKind::okColor, {}, {} },
    { "Colors", "CommentColor", TOptionKind::okColor, {}, {} },
    { "Colors", "HintColor", TOptionKind::okColor, {}, {} },
    { "Colors", "FocusedSelectionColor", TOptionKind::okColor, {}, {} },
    { "Colors", "UnfocusedBorderColor", TOptionKind::okColor, {}, {} },
    { "Fonts", "DefaultFont", TOptionKind::okFont, {}, {} },
    { "Fonts", "CodeFont", TOptionKind::okFont, {}, {} },
    { "Trees", "ButtonStyle", TOptionKind::okEnumeration, ButtonStyleNames, ButtonStyleCaptions },
    { "Trees", "CheckImageKind", TOptionKind::okEnumeration, CheckImageKindNames, CheckImageKindCaptions },
    { "Trees", "NodeHeight", TOptionKind::okInteger, {}, {} },
    { "Trees", "Indent", TOptionKind::okInteger, {}, {} },
    { "Trees", "LineStyle", TOptionKind::okEnumeration, LineStyleNames, LineStyleCaptions },
    { "Trees", "LineShow", TOptionKind::okBoolean, {}, {} },
} };

// The size must equal that of the two source tables together, since the loops fill by position.
// Keyword colours come first, and ColorEditText takes the first match, so a colour with both kinds
// of name is shown by its keyword.
const std::array<TColorName, 45> ColorEditChoices = [] {
    std::array<TColorName, 45> choices {};
    std::size_t at = 0;
    for (const TColorName &entry : CSSKeywordColors)
        choices[at++] = entry;
    for (const TColorName &entry : CSSSystemColors)
        choices[at++] = entry;
    return choices;
}();

namespace {

// Positions in OptionProperties.
enum TPropertyIndex : std::size_t
{
    piTextColor,
    piBackgroundColor,
    piSelectorColor,
    piPropertyColor,
    piCommentColor,
    piHintColor,
    piFocusedSelectionColor,
    piUnfocusedBorderColor,
    piDefaultFont,
    piCodeFont,
    piButtonStyle,
    piCheckImageKind,
    piNodeHeight,
    piIndent,
    piLineStyle,
    piLineShow,
};

// Windows' MulDiv: the product over the divisor, halves rounded away from zero.
std::int32_t MulDiv(std::int64_t number, std::int64_t numerator, std::int64_t denominator)
{
    // The 64-bit product is doubled along with the divisor so that half a unit is a whole number:
    // 5 * 1 over 2 gives (10 + 2) / 4 = 3, and -5 gives -3. The divisor must be positive, and a
    // result outside 32 bits is clamped.
    const std::int64_t product = number * numerator;
    const std::int64_t magnitude = (std::abs(product) * 2 + denominator) / (denominator * 2);
    const std::int64_t result = product < 0 ? -magnitude : magnitude;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(result,
        std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::string Quoted(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

std::string_view TrimText(std::string_view text)
{
    // The cast keeps UTF-8 text whole: as a signed char, a byte from 0x80 up would be negative and
    // be trimmed as if it were a blank. Control characters do go.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

// The position doubles as the enumeration's ordinal; -1 means no name matched, ignoring case.
int FindOptionIdentifier(std::span<const std::string_view> names, std::string_view name)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (EqualsNoCase(names[i], name))
            return static_cast<int>(i);
    return -1;
}

std::int32_t FontHeightFromSize(int points)
{
    // The minus follows the Windows convention, where a negative height measures the characters
    // and a positive one the whole cell. At 96 pixels per inch, 10 points would give 960 / 72 =
    // 13.33, so -13.
    return -MulDiv(points, kFontPixelsPerInch, 72);
}

int FontSizeFromHeight(std::int32_t height)
{
    // Widened before the sign is turned, since the lowest 32-bit value has no positive
    // counterpart. Both signs give the same size, and at 96 pixels per inch -13 comes back as
    // 9.75, rounded to 10.
    const std::int64_t magnitude = height < 0 ? -static_cast<std::int64_t>(height) : height;
    return MulDiv(magnitude, 72, kFontPixelsPerInch);
}

TOptions DefaultOptions(std::string_view menuFontName)
{
    TOptions options;
    options.Fonts.DefaultFont.Name = std::string(menuFontName);
    // Copied whole, so that the code font differs from the default font in name and height only.
    options.Fonts.CodeFont = options.Fonts.DefaultFont;
    options.Fonts.CodeFont.Name = std::string(kCodeFontName);
    options.Fonts.CodeFont.Height = FontHeightFromSize(10);
    return options;
}

// Enumerations come back as ordinals and booleans as 0 or 1. A font or an unknown position gives
// 0, which is also a valid value, so callers must look at the kind first.
std::uint32_t GetOptionValue(const TOptions &options, std::size_t property)
{
    const TVemoraColors &colors = options.Colors;
    const TVemoraTrees &trees = options.Trees;
    switch (property) {
    case piTextColor:
        return colors.TextColor;
    case piBackgroundColor:
        return colors.BackgroundColor;
    case piSelectorColor:
        return colors.SelectorColor;
    case piPropertyColor:
        return colors.PropertyColor;
    case piCommentColor:
        return colors.CommentColor;
    case piHintColor:
        return colors.HintColor;
    case piFocusedSelectionColor:
        return colors.FocusedSelectionColor;
    case piUnfocusedBorderColor:
        return colors.UnfocusedBorderColor;
    case piButtonStyle:
        return static_cast<std::uint32_t>(trees.ButtonStyle);
    case piCheckImageKind:
        return static_cast<std::uint32_t>(trees.CheckImageKind);
    case piNodeHeight:
        return trees.NodeHeight;
    case piIndent:
        return trees.Indent;
    case piLineStyle:
        return static_cast<std::uint32_t>(trees.LineStyle);
    case piLineShow:
        return trees.LineShow ? 1 : 0;
    default:
        return 0;
    }
}

bool SetOptionValue(TOptions &options, std::size_t property, std::uint32_t value)
{
    // All checks come before the first write, so a false result leaves the options as they were.
    if (property >= OptionProperties.size())
        return false;
    const TOptionProperty &info = OptionProperties[property];
    // The bound on enumerations is what makes the casts below yield a named value: LineStyle takes
    // 0 to 2 and refuses 3. Colours and integers accept all 32 bits.
    if (info.Kind == TOptionKind::okFont
        || (info.Kind == TOptionKind::okEnumeration && value >= info.Identifiers.size())
        || (info.Kind == TOptionKind::okBoolean && value > 1))
        return false;
    TVemoraColors &colors = options.Colors;
    TVemoraTrees &trees = options.Trees;
    switch (property) {
    case piTextColor:
        colors.TextColor = value;
        break;
    case piBackgroundColor:
        colors.BackgroundColor = value;
        break;
    case piSelectorColor:
        colors.SelectorColor = value;
        break;
    case piPropertyColor:
        colors.PropertyColor = value;
        break;
    case piCommentColor:
        colors.CommentColor = value;
        break;
    case piHintColor:
        colors.HintColor = value;
        break;
    case piFocusedSelectionColor:
        colors.FocusedSelectionColor = value;
        break;
    case piUnfocusedBorderColor:
        colors.UnfocusedBorderColor = value;
        break;
    case piButtonStyle:
        trees.ButtonStyle = static_cast<TButtonStyle>(value);
        break;
    case piCheckImageKind:
        trees.CheckImageKind = static_cast<TCheckImageKind>(value);
        break;
    case piNodeHeight:
        trees.NodeHeight = value;
        break;
    case piIndent:
        trees.Indent = value;
        break;
    case piLineStyle:
        trees.LineStyle = static_cast<TLineStyle>(value);
        break;
    case piLineShow:
        trees.LineShow = value == 1;
        break;
    // Reached by a table row that has no case here, which is then refused instead of silently
    // ignored.
    default:
        return false;
    }
    return true;
}

// The pointer leads into options, so writing through it changes them directly. Properties of other
// kinds give null.
TFontOption *OptionFont(TOptions &options, std::size_t property)
{
    if (property == piDefaultFont)
        return &options.Fonts.DefaultFont;
    if (property == piCodeFont)
        return &options.Fonts.CodeFont;
    return nullptr;
}

const TFontOption *OptionFont(const TOptions &options, std::size_t property)
{
    // The cast only serves to share the lookup: the other overload takes an address and writes
    // nothing, and the result is const again.
    return OptionFont(const_cast<TOptions &>(options), property);
}

// Without a match the result is OptionProperties.size(), which the functions taking a position
// treat as unknown. The category is not compared, so names must be unique across the whole table.
std::size_t FindOptionProperty(std::string_view name)
{
    std::size_t index = 0;
    while (index < OptionProperties.size() && !EqualsNoCase(OptionProperties[index].Name, name))
        ++index;
    return index;
}

bool operator==(const TProblemRuleSetting &a, const TProblemRuleSetting &b)
{
    return a.Rule == b.Rule && a.Enabled == b.Enabled && a.Severity == b.Severity;
}

// Null means the rule has no entry, which SetProblemSetting uses for a rule that is on with its
// own severity. The pointer leads into settings and may not survive a later change to them.
const TProblemRuleSetting *FindProblemSetting(const TProblemSettings &settings, std::string_view rule)
{
    const auto found = std::ranges::find(settings, rule, &TProblemRuleSetting::Rule);
    return found == settings.end() ? nullptr : &*found;
}

void SetProblemSetting(TProblemSettings &settings, const TProblemRuleSetting &setting, TSeverity ruleSeverity)
{
    const auto found = std::ranges::find(settings, setting.Rule, &TProblemRuleSetting::Rule);
    // Only departures from the rule's own state are kept. Switching a rule off adds an entry;
    // switching it on again with ruleSeverity removes it, so such a rule follows its own severity
    // if that changes later.
    if (setting.Enabled && setting.Severity == ruleSeverity) {
        if (found != settings.end())
            settings.erase(found);
    } else if (found != settings.end()) {
        *found = setting;
    } else {
        settings.push_back(setting);
    }
}

std::string SpacedPropertyName(std::string_view name)
{
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // A blank goes in only where a small letter meets a capital: "FocusedSelectionColor" gives
        // "Focused Selection Color", while a run of capitals stays together.
        if (i > 0 && name[i] >= 'A' && name[i] <= 'Z' && name[i - 1] >= 'a' && name[i - 1] <= 'z')
            out += ' ';
        out += name[i];
    }
    return out;
}

std::string OptionText(const TOptions &options, std::size_t property)
{
    if (property >= OptionProperties.size())
        return {};
    const TOptionProperty &info = OptionProperties[property];
    const std::uint32_t value = GetOptionValue(options, property);
    switch (info.Kind) {
    case TOptionKind::okColor:
        return ColorEditText(value);
    case TOptionKind::okFont: {
        // Not null as long as OptionFont knows each row of kind okFont.
        const TFontOption &font = *OptionFont(options, property);
        return "[" + font.Name + ", " + std::to_string(FontSizeFromHeight(font.Height)) + "]";
    }
    case TOptionKind::okEnumeration:
        // An ordinal beyond the captions is shown as a number instead of reading past the table.
        return value < info.Captions.size() ? std::string(info.Captions[value]) : std::to_string(value);
    case TOptionKind::okInteger:
        return std::to_string(value);
    case TOptionKind::okBoolean:
        return value ? "True" : "False";
    }
    return {};
}

// An empty result means the value was set; otherwise it is the message to show, and the options
// are unchanged. Messages quote the text as typed, not trimmed.
std::string SetOptionText(TOptions &options, std::size_t property, std::string_view text)
{
    if (property >= OptionProperties.size())
        return "no such property";
    const TOptionProperty &info = OptionProperties[property];
    const std::string_view trimmed = TrimText(text);
    switch (info.Kind) {
    case TOptionKind::okColor:
        // This kind has no error: text that is no colour sets 0, as ColorFromEditText returns it.
        SetOptionValue(options, property, ColorFromEditText(text));
        return {};
    case TOptionKind::okFont:
        return "a font is chosen in the font dialog";
    case TOptionKind::okEnumeration: {
        // The caption as shown, or the identifier as stored.
        int ordinal = FindOptionIdentifier(info.Captions, trimmed);
        if (ordinal < 0)
            ordinal = FindOptionIdentifier(info.Identifiers, trimmed);
        if (ordinal < 0)
            return Quoted(text) + " is not a valid value";
        SetOptionValue(options, property, static_cast<std::uint32_t>(ordinal));
        return {};
    }
    case TOptionKind::okInteger: {
        std::uint64_t value = 0;
        // Empty text is no number. Signs are not digits either, so "-1" and "+5" are refused as
        // invalid rather than out of range.
        bool digits = !trimmed.empty();
        for (char c : trimmed) {
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            // Saturates, so a thousand digits stay "too big" instead of wrapping around.
            value = std::min<std::uint64_t>(
                value * 10 + static_cast<unsigned>(c - '0'), std::uint64_t(1) << 33);
        }
        if (!digits)
            return Quoted(text) + " is not a valid integer value";
        // The cap of 8589934592 lies above this limit, so 4294967295 is still read exactly and
        // 4294967296 is the first number refused.
        if (value > std::numeric_limits<std::uint32_t>::max())
            return Quoted(text) + " is out of range (0 to 4294967295)";
        SetOptionValue(options, property, static_cast<std::uint32_t>(value));
        return {};
    }
    case TOptionKind::okBoolean:
        if (EqualsNoCase(trimmed, "True"))
            SetOptionValue(options, property, 1);
        else if (EqualsNoCase(trimmed, "False"))
            SetOptionValue(options, property, 0);
        else
            return Quoted(text) + " is not a valid boolean value";
        return {};
    }
    return {};
}

// What is returned here can be typed back: ColorFromEditText accepts the readable names, and other
// colours are written in CSS form.
std::string ColorEditText(TColor color)
{
    for (const TColorName &choice : ColorEditChoices)
        if (choice.Color == color)
            return ReadableColorName(choice.Name);
    return ColorToCSS(color, TColorKind::ckDecimal);
}

std::string ReadableColorName(std::string_view name)
{
    std::string out;
    if (name.starts_with("ThreeD")) {
        // Set before the loop so that the next capital finds text in front of it and gets its
        // blank: "ThreeDDarkShadow" gives "3D dark shadow".
        out = "3D";
        name.remove_prefix(6);
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        const bool upper = name[i] >= 'A' && name[i] <= 'Z';
        // The first letter keeps its case; each later capital becomes a blank and a small letter,
        // so "ButtonFace" gives "Button face".
        if (upper && !out.empty()) {
            out += ' ';
            out += static_cast<char>(name[i] - 'A' + 'a');
        } else {
            out += name[i];
        }
    }
    return out;
}

TColor ColorFromEditText(std::string_view text)
{
    const std::string_view trimmed = TrimText(text);
    for (const TColorName &choice : ColorEditChoices)
        if (EqualsNoCase(choice.Name, trimmed) || EqualsNoCase(ReadableColorName(choice.Name), trimmed))
            return choice.Color;
    TColorKind kind = TColorKind::ckNone;
    const TColor color = ParseCSSColor(text, kind, false);
    // The kind, not the colour, tells whether the parser understood the text.
    return kind == TColorKind::ckNone ? 0 : color;
}

// Picks an outline that stands out from the background. A light colour on a light background gets
// black and a dark one on a dark background white; when the two differ in lightness, the colour
// itself is contrast enough and the outline blends into the swatch.
TColor SwatchOutlineColor(TColor color, TColor background)
{
    const bool lightColor = IsLightColor(color);
    const bool lightBackground = IsLightColor(background);
    if (lightColor && lightBackground)
        return ColorFromRGB(0, 0, 0);
    if (lightColor || lightBackground)
        return color;
    return ColorFromRGB(255, 255, 255);
}

} // namespace vemora
