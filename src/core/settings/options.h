#pragma once

#include "core/values/csscolors.h"
#include "core/values/problems.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vemora {

// The editor's look: eight colours, two fonts and the settings of the trees. One object
// lives for the whole run; it is read from "Vemora.options", changed live by the options
// dialog and written only when the user saves. This header holds the object, its defaults
// and its properties as the inspector lists them; the file itself (where it is, its bytes)
// is left to core/settings/optionsstream.h.

constexpr TColor kWindowTextColor = SystemColorReference(8);
constexpr TColor kWindowColor = SystemColorReference(5);
constexpr std::uint8_t kDefaultCharset = 1;
// Any readable face will do where the desktop names no menu font.
constexpr std::string_view kFallbackFontName = "Sans Serif";
constexpr std::string_view kCodeFontName = "Courier";

enum class TFontPitch : std::uint8_t
{
    fpDefault,
    fpVariable,
    fpFixed
};
enum class TFontStyle : std::uint8_t
{
    fsBold,
    fsItalic,
    fsUnderline,
    fsStrikeOut
};
// One bit per TFontStyle.
using TFontStyles = std::uint8_t;
constexpr TFontStyles FontStyleBit(TFontStyle style)
{
    return static_cast<TFontStyles>(1u << static_cast<unsigned>(style));
}

extern const std::array<std::string_view, 3> FontPitchNames;
extern const std::array<std::string_view, 4> FontStyleNames;

// Font heights are kept as the file keeps them: negative is the character height in pixels
// of a 96 pixels-per-inch screen, whatever the screen is, so a file reads the same anywhere.
constexpr int kFontPixelsPerInch = 96;
std::int32_t FontHeightFromSize(int points);
// Points rounded half away from zero; a positive (cell) height counts like a negative one.
int FontSizeFromHeight(std::int32_t height);

struct TFontOption
{
    std::uint8_t Charset = kDefaultCharset;
    TColor Color = kWindowTextColor;
    std::int32_t Height = FontHeightFromSize(10);
    std::string Name = std::string(kFallbackFontName);
    TFontPitch Pitch = TFontPitch::fpDefault;
    TFontStyles Style = 0;

    bool operator==(const TFontOption &) const = default;
};

struct TVemoraColors
{
    TColor TextColor = kWindowTextColor;
    TColor BackgroundColor = kWindowColor;
    TColor SelectorColor = ColorFromRGB(0x00, 0x00, 0xFF);
    TColor PropertyColor = ColorFromRGB(0x00, 0x80, 0xC0);
    TColor CommentColor = ColorFromRGB(0x00, 0x80, 0x00);
    TColor HintColor = kWindowColor;
    TColor FocusedSelectionColor = ColorFromRGB(0xE0, 0xE0, 0xE0);
    TColor UnfocusedBorderColor = ColorFromRGB(0x00, 0x00, 0xFF);

    bool operator==(const TVemoraColors &) const = default;
};

struct TVemoraFonts
{
    TFontOption DefaultFont;
    TFontOption CodeFont = { .Name = std::string(kCodeFontName) };

    bool operator==(const TVemoraFonts &) const = default;
};

enum class TButtonStyle : std::uint8_t
{
    bsRectangle,
    bsTriangle
};
enum class TCheckImageKind : std::uint8_t
{
    ckLightCheck,
    ckDarkCheck,
    ckLightTick,
    ckDarkTick,
    ckFlat,
    ckXP,
    ckCustom,
    ckSystem,
    ckSystemFlat
};
enum class TLineStyle : std::uint8_t
{
    lsCustomStyle,
    lsDotted,
    lsSolid
};

extern const std::array<std::string_view, 2> ButtonStyleNames;
extern const std::array<std::string_view, 9> CheckImageKindNames;
extern const std::array<std::string_view, 3> LineStyleNames;

struct TVemoraTrees
{
    TButtonStyle ButtonStyle = TButtonStyle::bsRectangle;
    TCheckImageKind CheckImageKind = TCheckImageKind::ckLightTick;
    std::uint32_t NodeHeight = 18;
    std::uint32_t Indent = 18;
    TLineStyle LineStyle = TLineStyle::lsDotted;
    bool LineShow = true;

    bool operator==(const TVemoraTrees &) const = default;
};

bool operator==(const TProblemRuleSetting &a, const TProblemRuleSetting &b);

// A default-made object holds the defaults, with the fallback face as the default font.
struct TOptions
{
    TVemoraColors Colors;
    TVemoraFonts Fonts;
    TVemoraTrees Trees;
    // Only the rules the user turned off or gave another severity; the rest check as made.
    TProblemSettings Problems;

    bool operator==(const TOptions &) const = default;
};

// The defaults with the desktop's menu face at 10 points as the default font; the code font
// is a copy of it named "Courier".
TOptions DefaultOptions(std::string_view menuFontName = kFallbackFontName);

// The published properties in declaration order, which is the order of the file and of the
// inspector. Every value but a font's fits 32 bits: a colour's bits, an enumeration's
// ordinal, an integer, or 0 and 1.
enum class TOptionKind : std::uint8_t
{
    okColor,
    okFont,
    okEnumeration,
    okInteger,
    okBoolean
};

struct TOptionProperty
{
    std::string_view Part; // "Colors"
    std::string_view Name; // "TextColor"
    TOptionKind Kind;
    std::span<const std::string_view> Identifiers; // an enumeration's values, by ordinal, as stored
    std::span<const std::string_view> Captions;    // the same as the dialog shows them ("Light tick")
};

extern const std::array<TOptionProperty, 16> OptionProperties;

// The position of a property by its name ("NodeHeight"), or OptionProperties.size().
std::size_t FindOptionProperty(std::string_view name);
// The ordinal of an identifier among names, compared without case, or -1.
int FindOptionIdentifier(std::span<const std::string_view> names, std::string_view name);

std::uint32_t GetOptionValue(const TOptions &options, std::size_t property);
// False, and nothing changes, for a font, an ordinal past the enumeration or a boolean
// other than 0 and 1.
bool SetOptionValue(TOptions &options, std::size_t property, std::uint32_t value);
// Null for every property that is not a font.
TFontOption *OptionFont(TOptions &options, std::size_t property);
const TFontOption *OptionFont(const TOptions &options, std::size_t property);

// The user's choice for a rule, or null when the rule checks as made.
const TProblemRuleSetting *FindProblemSetting(const TProblemSettings &settings, std::string_view rule);
// Records a choice; a choice equal to the rule's own (enabled, at its own severity) is
// removed instead, so the file keeps only what differs.
void SetProblemSetting(TProblemSettings &settings, const TProblemRuleSetting &setting, TSeverity ruleSeverity);

// "CheckImageKind" is shown as "Check Image Kind": a space before every capital that
// follows a small letter.
std::string SpacedPropertyName(std::string_view name);

// A property's value as the inspector shows it: a colour by the colour editor's rule, a
// font as "[Courier, 10]", an enumeration by its identifier, a boolean as "True"/"False".
std::string OptionText(const TOptions &options, std::size_t property);
// Takes a typed value. Returns why it cannot be taken (the object is then unchanged), or
// an empty text. A colour text always gives a colour; fonts are chosen, not typed.
std::string SetOptionText(TOptions &options, std::size_t property, std::string_view text);

// The choices of a colour row: the keyword colours, then the system colours with their
// references unresolved.
extern const std::array<TColorName, 45> ColorEditChoices;
// The first choice with exactly this value, else the decimal "rgb(" notation or a keyword.
std::string ColorEditText(TColor color);
// A colour choice's name as the dialog shows it: "ButtonFace" is "Button face", "ThreeDShadow"
// "3D shadow".
std::string ReadableColorName(std::string_view name);
// A choice's name (without case) or any colour text; a text that is no colour is black.
TColor ColorFromEditText(std::string_view text);
constexpr bool IsLightColor(TColor color)
{
    return RedOf(color) > 192 || GreenOf(color) > 192 || BlueOf(color) > 192;
}
// The outline that keeps a swatch visible on its background (both plain colours).
TColor SwatchOutlineColor(TColor color, TColor background);

} // namespace vemora
