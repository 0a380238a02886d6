#include <gtest/gtest.h>

#include "core/values/colorcomponents.h"

using namespace vemora;

namespace {

// The value with the picked colour put in, and a "|" where the caret lands; "(none)" when
// the value holds no colour.
std::string Placed(std::string_view value, std::optional<std::size_t> caret, std::string_view color)
{
    const std::optional<TPlacedColor> placed = PlaceColor(value, caret, color);
    if (!placed)
        return "(none)";
    std::string shown = placed->Value;
    shown.insert(placed->Caret, "|");
    return shown;
}

constexpr std::size_t kEnd = std::string_view::npos;

} // namespace

TEST(PlaceColor, ReplacesOnlyTheColourMeant)
{
    struct Row
    {
        const char *value;
        std::optional<std::size_t> caret; // kEnd: at the end of the value
        const char *placed;
    };
    const Row rows[] = {
        // One colour among other components: that colour, wherever the caret is.
        {"1px solid red", std::nullopt, "1px solid blue|"},
        {"1px solid red", 0, "1px solid blue|"},
        {"red 1px solid", kEnd, "blue| 1px solid"},
        {"  #f00  ", std::nullopt, "  blue|  "},
        {"inset 0 1px 2px rgba(0, 0, 0, .5)", 3, "inset 0 1px 2px blue|"},
        {"red", kEnd, "blue|"},
        {"1px solid currentColor", std::nullopt, "1px solid blue|"},
        // Several: the one under the caret, touching counts; else the last.
        {"red green", 0, "blue| green"},
        {"red green", 3, "blue| green"},
        {"red green", 5, "red blue|"},
        {"red 1px green", 5, "red 1px blue|"},
        {"red green", std::nullopt, "red blue|"},
        {"linear-gradient(to right, #fff 10%, rgb(0 0 0 / 50%))", 29, "linear-gradient(to right, blue| 10%, rgb(0 0 0 / 50%))"},
        {"linear-gradient(to right, #fff 10%, rgb(0 0 0 / 50%))", std::nullopt,
         "linear-gradient(to right, #fff 10%, blue|)"},
        {"url(a.png) no-repeat Navy", 2, "url(a.png) no-repeat blue|"},
        {"0 0 2px hsl(0 100% 50%), 0 0 4px black", 10, "0 0 2px blue|, 0 0 4px black"},
        // Names that only look like colours are none.
        {"url(\"red.png\") repeat-x", std::nullopt, "(none)"},
        {"var(--red, red)", std::nullopt, "(none)"},
        {"\"red\" 12px", std::nullopt, "(none)"},
        {"1px solid", std::nullopt, "(none)"},
        {"12px Arial", kEnd, "(none)"},
        {"redish #12", std::nullopt, "(none)"},
        {"", std::nullopt, "(none)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.value);
        const std::string_view value = row.value;
        const std::optional<std::size_t> caret = row.caret == kEnd ? std::optional(value.size()) : row.caret;
        EXPECT_EQ(Placed(value, caret, "blue"), row.placed);
    }
}

TEST(IsSingleComponent, PartsAtBlanksCommasAndSlashesOutsideFunctions)
{
    for (const char *single : {"", "12px", " red ", "rgb(1, 2, 3)", "url(\"a b.png\")", "\"a, b\""})
        EXPECT_TRUE(IsSingleComponent(single)) << single;
    for (const char *several : {"1px solid", "a, b", "1/2", "red blue"})
        EXPECT_FALSE(IsSingleComponent(several)) << several;
}
