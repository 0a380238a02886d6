#pragma once

#include <cstdint>
#include <vector>

namespace vemora {

// A picture of 24-bit pixels, blue, green and red per pixel, rows top to bottom with no
// padding between them.
struct TPixels24
{
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Bytes;

    TPixels24() = default;
    TPixels24(int width, int height)
        : Width(width), Height(height), Bytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0)
    {
    }
    bool Empty() const { return Width <= 0 || Height <= 0; }
    std::uint8_t *Pixel(int x, int y) { return Bytes.data() + (static_cast<std::size_t>(y) * Width + x) * 3; }
    const std::uint8_t *Pixel(int x, int y) const
    {
        return Bytes.data() + (static_cast<std::size_t>(y) * Width + x) * 3;
    }
};

// The water of the about box: a grid of (W + 1) x (H + 1) cells, each with a height and a
// vertical speed, over a W x H picture. A step spreads the waves, damps them a little and
// draws the picture refracted and lit through the surface.
class TRipple
{
public:
    static constexpr double kWaveDivisor = 2.0;
    static constexpr double kDamping = 0.005;
    static constexpr double kRefraction = 40.0;
    static constexpr double kLight = 100.0;
    static constexpr int kDropRadius = 15;
    static constexpr double kDropStrength = -1.0;

    TRipple(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    double HeightAt(int x, int y) const { return m_heights[Index(x, y)]; }
    double SpeedAt(int x, int y) const { return m_speeds[Index(x, y)]; }
    void SetHeight(int x, int y, double height) { m_heights[Index(x, y)] = height; }

    // Presses a smooth dent (negative strength) or bump into the square of 2r cells
    // around (x, y); cells off the grid are left out.
    void Drop(int x, int y, double strength = kDropStrength, int radius = kDropRadius);
    // Borders copy the cells inside them, speeds follow the curvature of the heights of
    // this step, heights move by their speeds and lose a little.
    void Step();
    // Draws background through the surface into output (both W x H; an empty background
    // gives the light alone on black).
    void Render(const TPixels24 &background, TPixels24 &output) const;

    // Rounds to the nearest integer, halves to even.
    static long RoundHalfEven(double value);
    // A pixel coordinate taken into 0..size-1: n mod size from n >= 0; a negative one becomes
    // size - (-n mod size) - 1.
    static int Wrap(long n, int size);

private:
    std::size_t Index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width + 1) + static_cast<std::size_t>(x);
    }

    int m_width;
    int m_height;
    std::vector<double> m_heights;
    std::vector<double> m_speeds;
};

} // namespace vemora
