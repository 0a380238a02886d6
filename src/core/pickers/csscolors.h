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
    ckPercent = 4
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
// The extended colour names, shown only. Their values are written like a hexadecimal text
// (red in the highest byte): pass them through SwapRedBlue to get a TColor.
extern const std::array<TColorName, 140> NamedColors;
// Every name a value text may use as a colour, sorted without case for a binary search.
extern const std::array<TColorName, 47> ColorKeywordIndex;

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

// Reads the first "#" or "rgb(" anywhere in the text, else the whole text as a keyword.
// On no colour, kind is ckNone and the result 0.
TColor ParseCSSColor(std::string_view text, TColorKind &kind, bool resolveSystem);

// One rgb() component: an integer clamped to 0..255 or a percentage of 255.
bool ParseColorComponent(std::string_view text, std::uint8_t &component);

bool FindColorKeyword(std::string_view name, bool resolveSystem, TColor &color);

// The current RGB of a system reference; any other value unchanged.
TColor ResolveSystemColor(TColor color);

std::string ColorToHex(TColor color);        // "#0A0B0C"
std::string ColorToDecimalRGB(TColor color); // "rgb(255,0,0)"
std::string ColorToPercentRGB(TColor color); // "rgb(100%,0%,50%)"

// Nearest integer, halves to even, whatever the floating-point rounding mode is.
long RoundHalfEven(double value);

// A CSS keyword when one has exactly this colour, otherwise the notation of kind.
std::string ColorToCSS(TColor color, TColorKind kind);

} // namespace vemora
