#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vemora {

// A colour as stored in options and items: red in the lowest byte. A system colour
// reference has 0xFF in the highest byte and the system colour index in the lowest.
using TColor = std::uint32_t;

// Two values stand for keywords rather than colours; they never collide with a colour,
// whose highest byte is 0, nor with a system reference.
constexpr TColor kTransparentColor = 0x1FFFFFFF;
constexpr TColor kInheritColor = 0x20000000;

enum class TColorKind : std::uint8_t
{
    ckNone = 0,
    ckKeyword = 1,
    ckHex = 2,
    ckDecimal = 3,
    ckPercent = 4,
    // Any other colour syntax of today's style sheets: "#rgba", rgba(), the space-separated
    // rgb(), hsl(), hwb(), lab(), lch(), oklab(), oklch() and color(). The editor reads
    // these for swatches and marks only; it never writes them.
    ckFunction = 5
};

struct TColorName
{
    std::string_view Name;
    TColor Color;
};

// The 17 CSS keyword colours, capitalised as they are written back ("Red").
extern const std::array<TColorName, 17> CSSKeywordColors;
// The 28 system colour keywords, each a system reference.
extern const std::array<TColorName, 28> CSSSystemColors;
// The extended colour names as the colour page lists them, one spelling each. Their values
// are written like a hexadecimal text (red in the highest byte): pass them through
// SwapRedBlue to get a TColor.
extern const std::array<TColorName, 141> NamedColors;
// The keywords the editor writes itself and the system colours, sorted without case for a
// binary search.
extern const std::array<TColorName, 47> ColorKeywordIndex;
// Every named colour a browser knows today, both grey spellings among them; lower case,
// sorted.
extern const std::array<TColorName, 148> CSSNamedColors;

constexpr TColor ColorFromRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return TColor(red) | TColor(green) << 8 | TColor(blue) << 16;
}
constexpr std::uint8_t RedOf(TColor color) { return static_cast<std::uint8_t>(color); }
constexpr std::uint8_t GreenOf(TColor color) { return static_cast<std::uint8_t>(color >> 8); }
constexpr std::uint8_t BlueOf(TColor color) { return static_cast<std::uint8_t>(color >> 16); }
constexpr bool IsSystemColor(TColor color) { return color >> 24 == 0xFF; }
constexpr TColor SystemColorReference(std::uint8_t index) { return 0xFF000000u | index; }
constexpr TColor SwapRedBlue(TColor color)
{
    return (color & 0xFF00FF00u) | (color & 0xFF) << 16 | (color >> 16 & 0xFF);
}

// Where the current RGB of a system colour comes from. The GUI sets one from the desktop
// palette at start-up; the core itself never asks the platform. The index is the one kept
// in a system reference (0..24 for the keywords). A source must return a plain colour.
using TSystemColorSource = std::function<TColor(int index)>;

// An empty source brings back the built-in palette.
void SetSystemColorSource(TSystemColorSource source);

// A fixed light desktop palette, used while no source is set; unknown indexes give black.
TColor DefaultSystemColor(int index);

// A colour read from a value text. Color is the sRGB colour of a swatch: colours of wider
// spaces are converted and their channels clipped to sRGB (Clipped tells). Alpha is the
// opacity, 255 for an opaque colour.
struct TCSSColorValue
{
    TColor Color = 0;
    TColorKind Kind = TColorKind::ckNone;
    std::uint8_t Alpha = 255;
    bool Clipped = false;
};

// Reads the first "#" or colour function anywhere in the text, else the whole text as a
// keyword or colour name. What stands inside url(), var(), env(), attr(), color-mix() and
// light-dark() never decides: its colour is not the value's. On no colour, Kind is ckNone
// and Color 0.
TCSSColorValue ReadCSSColor(std::string_view text, bool resolveSystem);

// ReadCSSColor without the opacity: the colour and the notation it was written in.
TColor ParseCSSColor(std::string_view text, TColorKind &kind, bool resolveSystem);

// One rgb() component: an integer clamped to 0..255 or a percentage of 255.
bool ParseColorComponent(std::string_view text, std::uint8_t &component);

// The keywords of ColorKeywordIndex only: those the colour page writes as they stand.
bool FindColorKeyword(std::string_view name, bool resolveSystem, TColor &color);
// Any name of CSSNamedColors, in any case.
bool FindNamedColor(std::string_view name, TColor &color);

// The current RGB of a system reference; any other value unchanged.
TColor ResolveSystemColor(TColor color);

std::string ColorToHex(TColor color);        // "#0A0B0C"
std::string ColorToDecimalRGB(TColor color); // "rgb(255,0,0)"
std::string ColorToPercentRGB(TColor color); // "rgb(100%,0%,50%)"
// "#0A0B0C" for an opaque colour, "#0A0B0C80" for a translucent one: the key of a swatch.
std::string ColorToHexAlpha(TColor color, std::uint8_t alpha);

// Nearest integer, halves to even, whatever the floating-point rounding mode is.
long RoundHalfEven(double value);

// A CSS keyword when one has exactly this colour, otherwise the notation of kind.
std::string ColorToCSS(TColor color, TColorKind kind);

} // namespace vemora
