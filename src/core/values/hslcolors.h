#pragma once

#include <cstdint>

#include "core/values/csscolors.h"

namespace vemora {

// Hue, saturation and lightness share one scale, as the colour pages show them.
constexpr int HSLMAX = 240;
// The hue shown whenever the computed hue is 0 (greys, and pure reds too).
constexpr int HSLUNDEFINED = 160;

struct THSL
{
    double H = 0;
    double S = 0;
    double L = 0;
};

struct THSL240
{
    std::uint8_t H = 0;
    std::uint8_t S = 0;
    std::uint8_t L = 0;
};

// A system reference is resolved first, so its current colour is what is measured.
THSL RGBToHSL(TColor color);
THSL240 RGBToHSL240(TColor color);

} // namespace vemora
