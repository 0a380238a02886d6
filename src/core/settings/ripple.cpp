/*
 * Simulates waves on a grid of water and draws a picture seen through it. The heights and speeds
 * are the only state: Drop adds to the heights, Step turns their differences into speeds and then
 * moves the heights, and Render reads the slopes between neighbouring heights. Render changes
 * neither array, so the picture moves only when Step or Drop runs between two calls.
 */
#include "core/settings/ripple.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vemora {

// Sizes below 1 become 1. The extra column and row let Render read the cells at x + 1 and y + 1
// for the last pixel.
TRipple::TRipple(int width, int height)
    : m_width(std::max(width, 1)), m_height(std::max(height, 1)),
      m_heights(static_cast<std::size_t>(m_width + 1) * static_cast<std::size_t>(m_height + 1), 0.0),
      m_speeds(m_heights.size(), 0.0)
{
}

void TRipple::Drop(int x, int y, double strength, int radius)
{
    if (radius <= 0)
        return;
    const double span = 2.0 * radius;
    for (int i = x - radius; i < x + radius; ++i) {
        if (i < 0 || i > m_width)
            continue;
        // The angle runs from -pi at the left edge to 0 at x, so the factor rises from 0 to 2.
        // With strength -1 the centre cell changes by 2 * 2 * -1 = -4.
        const double a = (i + radius - x) / span * 2.0 * std::numbers::pi - std::numbers::pi;
        for (int j = y - radius; j < y + radius; ++j) {
            if (j < 0 || j > m_height)
                continue;
            const double b = (j + radius - y) / span * 2.0 * std::numbers::pi - std::numbers::pi;
            m_heights[Index(i, j)] += (std::cos(a) + 1.0) * (std::cos(b) + 1.0) * strength;
        }
    }
}

void TRipple::Step()
{
    const int w = m_width;
    const int h = m_height;
    auto copyCell = [this](int toX, int toY, int fromX, int fromY) {
        m_heights[Index(toX, toY)] = m_heights[Index(fromX, fromY)];
        m_speeds[Index(toX, toY)] = m_speeds[Index(fromX, fromY)];
    };
    if (h >= 2)
        for (int x = 1; x <= w - 1; ++x) {
            copyCell(x, 0, x, 1);
            copyCell(x, h, x, h - 1);
        }
    // Runs after the rows and includes y = 0 and y = h, so the corners take values the rows have
    // just copied.
    if (w >= 2)
        for (int y = 0; y <= h; ++y) {
            copyCell(0, y, 1, y);
            copyCell(w, y, w - 1, y);
        }
    // Speeds first, all from the heights as they are; heights after.
    for (int x = 1; x <= w - 1; ++x)
        for (int y = 1; y <= h - 1; ++y) {
            const double here = m_heights[Index(x, y)];
            // A cell at -4 among neighbours at 0 gains 4 / 1 per axis, 8 in all; its height then
            // becomes (-4 + 8) * 0.995 = 3.98.
            m_speeds[Index(x, y)] += ((m_heights[Index(x + 1, y)] - here) - (here - m_heights[Index(x - 1, y)])) / kWaveDivisor
                + ((m_heights[Index(x, y + 1)] - here) - (here - m_heights[Index(x, y - 1)])) / kWaveDivisor;
        }
    for (int x = 1; x <= w - 1; ++x)
        for (int y = 1; y <= h - 1; ++y) {
            double &height = m_heights[Index(x, y)];
            height = (height + m_speeds[Index(x, y)]) * (1.0 - kDamping);
        }
}

long TRipple::RoundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double rest = value - floor;
    long n = static_cast<long>(floor);
    // 2.5 stays 2 and 3.5 becomes 4; -2.5 has floor -3, which is odd, so it becomes -2.
    if (rest > 0.5 || (rest == 0.5 && (n % 2 != 0)))
        ++n;
    return n;
}

int TRipple::Wrap(long n, int size)
{
    if (size <= 0)
        return 0;
    if (n >= 0)
        return static_cast<int>(n % size);
    return static_cast<int>(size - (-n % size) - 1);
}

void TRipple::Render(const TPixels24 &background, TPixels24 &output) const
{
    if (output.Width != m_width || output.Height != m_height)
        output = TPixels24(m_width, m_height);
    const bool hasBackground = !background.Empty()
        && background.Bytes.size() >= static_cast<std::size_t>(background.Width) * background.Height * 3;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const double here = m_heights[Index(x, y)];
            const double dx = m_heights[Index(x + 1, y)] - here;
            const double dy = m_heights[Index(x, y + 1)] - here;
            const long light = RoundHalfEven(kLight * dx + kLight * dy);
            std::uint8_t *out = output.Pixel(x, y);
            const std::uint8_t *source = nullptr;
            if (hasBackground) {
                // With here 0 and dx 0.5 the source lies 20 pixels to the right, and the light
                // adds 50 to each channel.
                const int sx = Wrap(x + RoundHalfEven((kRefraction + here) * dx), background.Width);
                const int sy = Wrap(y + RoundHalfEven((kRefraction + here) * dy), background.Height);
                source = background.Pixel(sx, sy);
            }
            for (int channel = 0; channel < 3; ++channel)
                out[channel] = static_cast<std::uint8_t>(std::clamp<long>((source ? source[channel] : 0) + light, 0, 255));
        }
}

} // namespace vemora
