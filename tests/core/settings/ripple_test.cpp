#include <gtest/gtest.h>

#include "core/settings/ripple.h"

namespace vemora {
namespace {

// A 4 x 4 picture over a 5 x 5 grid. A drop of radius 1 at (2, 2) touches one cell only:
// the cosine factors are 0 at the square's edge and 2 at its middle, so h[2][2] = -4.
TEST(Ripple, TwoStepsOfAHandComputedDent)
{
    TRipple water(4, 4);
    water.Drop(2, 2, -1.0, 1);
    for (int x = 0; x <= 4; ++x)
        for (int y = 0; y <= 4; ++y)
            EXPECT_DOUBLE_EQ(water.HeightAt(x, y), x == 2 && y == 2 ? -4.0 : 0.0) << x << "," << y;

    // Speeds: the middle (0 + 8 + 0) / 2 twice = 8, its four neighbours -4 / 2 = -2.
    // Heights: (h + v) * 0.995.
    water.Step();
    EXPECT_DOUBLE_EQ(water.SpeedAt(2, 2), 8.0);
    EXPECT_DOUBLE_EQ(water.HeightAt(2, 2), 4.0 * 0.995);
    EXPECT_DOUBLE_EQ(water.SpeedAt(1, 2), -2.0);
    EXPECT_DOUBLE_EQ(water.HeightAt(1, 2), -2.0 * 0.995);
    EXPECT_DOUBLE_EQ(water.HeightAt(2, 3), -2.0 * 0.995);
    EXPECT_DOUBLE_EQ(water.HeightAt(1, 1), 0.0);
    EXPECT_DOUBLE_EQ(water.HeightAt(2, 0), 0.0) << "borders are copied before the step";

    // Second step: the borders take rows 1 and 3 and columns 1 and 3 first, so h[2][0]
    // becomes h[2][1] = -1.99 with its speed -2, and the corner h[0][0] stays 0.
    // Middle: 8 + ((-1.99 - 3.98) - (3.98 + 1.99)) / 2 * 2 = 8 - 11.94 = -3.94;
    // h = (3.98 - 3.94) * 0.995.
    // (1, 1): neighbours -1.99 twice, 0 twice: v = 0 + (-1.99 + -1.99) / 2 = -1.99.
    // (1, 2): h -1.99, left border -1.99 (copied), right 3.98, up and down 0:
    // v = -2 + ((3.98 + 1.99) - (-1.99 + 1.99)) / 2 + ((0 + 1.99) - (-1.99 - 0)) / 2
    //   = -2 + 2.985 + 1.99 = 2.975; h = (-1.99 + 2.975) * 0.995.
    water.Step();
    EXPECT_DOUBLE_EQ(water.HeightAt(2, 0), -1.99);
    EXPECT_DOUBLE_EQ(water.SpeedAt(2, 0), -2.0);
    EXPECT_DOUBLE_EQ(water.HeightAt(0, 0), 0.0);
    EXPECT_NEAR(water.SpeedAt(2, 2), -3.94, 1e-12);
    EXPECT_NEAR(water.HeightAt(2, 2), 0.04 * 0.995, 1e-12);
    EXPECT_NEAR(water.SpeedAt(1, 1), -1.99, 1e-12);
    EXPECT_NEAR(water.HeightAt(1, 1), -1.99 * 0.995, 1e-12);
    EXPECT_NEAR(water.SpeedAt(1, 2), 2.975, 1e-12);
    EXPECT_NEAR(water.HeightAt(1, 2), 0.985 * 0.995, 1e-12);
}

TEST(Ripple, RefractionAndLightOfOnePixel)
{
    // A 4 x 4 background whose pixel (x, y) is (blue 10x, green 10y, red 200).
    TPixels24 background(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            background.Pixel(x, y)[0] = static_cast<std::uint8_t>(10 * x);
            background.Pixel(x, y)[1] = static_cast<std::uint8_t>(10 * y);
            background.Pixel(x, y)[2] = 200;
        }
    TRipple water(4, 4);
    TPixels24 output;
    water.Render(background, output);
    EXPECT_EQ(output.Bytes, background.Bytes) << "a flat surface shows the picture as it is";

    // At (1, 1): h = 0, dx = h[2][1] - h[1][1] = 0.025, dy = h[1][2] - 0 = -0.01.
    // Source: x + rnd(40 * 0.025) = 1 + 1 = 2, y + rnd(40 * -0.01) = 1 + rnd(-0.4) = 1.
    // Light: rnd(2.5 - 1) = rnd(1.5) = 2 (half to even).
    water.SetHeight(2, 1, 0.025);
    water.SetHeight(1, 2, -0.01);
    water.Render(background, output);
    EXPECT_EQ(output.Pixel(1, 1)[0], 20 + 2);
    EXPECT_EQ(output.Pixel(1, 1)[1], 10 + 2);
    EXPECT_EQ(output.Pixel(1, 1)[2], 200 + 2);
    // Channels are clamped to 0..255.
    water.SetHeight(3, 3, -3.0);
    water.Render(background, output);
    // (2, 3): dx = -3 - 0 = -3, dy = 0 (row 4 is 0): light rnd(-300) clamps to 0; source
    // x = 2 + rnd(40 * -3) = -118, wrapped: 4 - (118 mod 4) - 1 = 1.
    EXPECT_EQ(output.Pixel(2, 3)[0], 0);
    EXPECT_EQ(output.Pixel(2, 3)[2], 0);
    // (3, 3): h = -3, dx = h[4][3] + 3 = 3, dy = 3: light 600 clamps to 255.
    EXPECT_EQ(output.Pixel(3, 3)[0], 255);
}

TEST(Ripple, RoundingAndWrapping)
{
    struct Row
    {
        double value;
        long rounded;
    };
    for (const Row row : {Row{0.5, 0}, Row{1.5, 2}, Row{2.5, 2}, Row{-0.5, 0}, Row{-1.5, -2}, Row{-2.5, -2},
                          Row{0.49, 0}, Row{-0.51, -1}, Row{3.2, 3}})
        EXPECT_EQ(TRipple::RoundHalfEven(row.value), row.rounded) << row.value;
    EXPECT_EQ(TRipple::Wrap(0, 278), 0);
    EXPECT_EQ(TRipple::Wrap(280, 278), 2);
    EXPECT_EQ(TRipple::Wrap(-1, 278), 276);
    EXPECT_EQ(TRipple::Wrap(-278, 278), 277);
    EXPECT_EQ(TRipple::Wrap(-279, 278), 276);
}

TEST(Ripple, DropAtTheEdgeStaysOnTheGrid)
{
    TRipple water(278, 198);
    water.Drop(0, 0);
    water.Drop(278, 198);
    water.Drop(-100, 500); // off the grid altogether
    EXPECT_DOUBLE_EQ(water.HeightAt(0, 0), -4.0);
    EXPECT_DOUBLE_EQ(water.HeightAt(278, 198), -4.0);
    // A dent of radius 15: the cell 7 to the side is (cos(-pi/2 + ...) + 1) * 2 deep.
    EXPECT_LT(water.HeightAt(7, 0), 0.0);
    EXPECT_DOUBLE_EQ(water.HeightAt(15, 0), 0.0);
    for (int i = 0; i < 50; ++i)
        water.Step();
    TPixels24 output;
    water.Render(TPixels24(), output);
    EXPECT_EQ(output.Width, 278);
    EXPECT_EQ(output.Height, 198);
}

} // namespace
} // namespace vemora
