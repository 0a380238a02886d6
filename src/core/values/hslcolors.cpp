/*
 * Turns a colour into hue, saturation and lightness, first as fractions of 1 and then rounded onto
 * the byte scale from 0 to HSLMAX.
 */
#include "core/values/hslcolors.h"

#include <algorithm>

namespace vemora {

THSL RGBToHSL(TColor color)
{
    color = ResolveSystemColor(color);
    const double red = RedOf(color) / 255.0;
    const double green = GreenOf(color) / 255.0;
    const double blue = BlueOf(color) / 255.0;
    const double max = std::max({red, green, blue});
    const double min = std::min({red, green, blue});
    THSL hsl;
    hsl.L = (max + min) / 2;
    // Greys keep H and S at 0; leaving here also keeps d, a divisor below, from being 0.
    if (max == min)
        return hsl;
    const double d = max - min;
    hsl.S = hsl.L < 0.5 ? d / (max + min) : d / (2 - max - min);
    // Red is tested first, so yellow (red and green both at max) gets hue 1/6.
    if (red == max)
        hsl.H = (green - blue) / d;
    else if (green == max)
        hsl.H = (blue - red) / d + 2;
    else
        hsl.H = (red - green) / d + 4;
    hsl.H /= 6;
    // Red at max with blue above green gives a negative hue: magenta (255, 0, 255) moves from -1/6
    // to 5/6, which scales to 200.
    if (hsl.H < 0)
        hsl.H += 1;
    return hsl;
}

THSL240 RGBToHSL240(TColor color)
{
    const THSL hsl = RGBToHSL(color);
    const auto scale = [](double value) {
        const long scaled = RoundHalfEven(HSLMAX * value);
        return static_cast<std::uint8_t>(std::clamp(scaled, 0L, static_cast<long>(HSLMAX)));
    };
    THSL240 out{scale(hsl.H), scale(hsl.S), scale(hsl.L)};
    if (out.H == 0)
        out.H = HSLUNDEFINED;
    return out;
}

} // namespace vemora
