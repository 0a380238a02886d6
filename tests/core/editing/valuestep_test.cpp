/*
 * Checks two ways of stepping a number inside the text of a CSS value. SpinValue gets a direction
 * and picks the last number or the colour itself, while StepNumberAt gets a caret and a step size
 * and also returns where the caret goes. Both hand back the text as it was when there is nothing
 * to step.
 */
#include <gtest/gtest.h>

#include "core/editing/valuestep.h"

namespace vemora {
namespace {

TEST(SpinValue, StepsTheLastNumberOrTheColour)
{
    struct Row
    {
        const char *Value;
        const char *Up;
        const char *Down;
    };
    // A number moves by one in its last written decimal: 10px to 11px, but 0.25 to 0.26. Colour
    // channels move by 3 and stop at 0 and 255, so red gives #FF0303 up and #FC0000 down; percent
    // channels move by 1. An empty or blank value becomes 0 both ways.
    const Row rows[] = {
        {"1px 2px", "1px 3px", "1px 1px"},
        {"-0.5em", "-0.4em", "-0.6em"},
        {"#808080", "#838383", "#7D7D7D"},
        {"red", "#FF0303", "#FC0000"},
        {"", "0", "0"},
        {"  ", "0", "0"},
        {"10px", "11px", "9px"},
        {"1.5em", "1.6em", "1.4em"},
        {".5em", "0.6em", "0.4em"},
        {"0 0 10px", "0 0 11px", "0 0 9px"},
        {"-1px", "0px", "-2px"},
        {"0.25", "0.26", "0.24"},
        {"-0.1", "0.0", "-0.2"},
        {"auto", "auto", "auto"},
        {"url(a.png)", "url(a.png)", "url(a.png)"},
        {"translate(10px, 20px)", "translate(10px, 21px)", "translate(10px, 19px)"},
        // The colour is stepped where it stands; the rest of the value stays.
        {"1px solid #ff0000", "1px solid #ff0303", "1px solid #fc0000"},
        {"rgb(0,128,255)", "rgb(3,131,255)", "rgb(0,125,252)"},
        {"rgb(0%,50%,100%)", "rgb(1%,51%,100%)", "rgb(0%,49%,99%)"},
        {"#fff", "#ffffff", "#fcfcfc"},
        {"transparent", "transparent", "transparent"},
        {"99999999999999999999px", "99999999999999999999px", "99999999999999999999px"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Value);
        EXPECT_EQ(SpinValue(row.Value, +1), row.Up);
        EXPECT_EQ(SpinValue(row.Value, -1), row.Down);
    }
}

TEST(StepNumberAt, StepsTheNumberUnderTheCaret)
{
    struct Row
    {
        const char *Text;
        std::size_t Caret;
        // In tenths of a unit: 10 is a whole step, 1 adds 0.1, and a negative count steps down.
        int Tenths;
        const char *Expected;
        std::size_t CaretAfter;
    };
    // The caret keeps its distance from the end of the text: at 7 in "1px 2px" it moves to 8 once
    // the text is "1px 12px".
    const Row rows[] = {
        {"1px 2px", 1, 10, "2px 2px", 1},
        {"1px 2px", 3, 10, "2px 2px", 3},    // just after the unit
        {"1px 2px", 4, 10, "1px 3px", 4},    // just before the second
        {"1px 2px", 7, 100, "1px 12px", 8},  // Shift: by 10
        {"1px", 3, 1, "1.1px", 5},           // Alt: by 0.1
        {"1.1px", 5, -1, "1px", 3},
        {"0.9", 3, 1, "1", 1},
        {"-0.1", 4, 1, "0", 1},              // no "-0"
        {"1.50em", 6, 10, "2.50em", 6},      // whole steps keep the decimals
        {"-0.5em", 6, 10, "0.5em", 5},
        {"-1", 2, 10, "0", 1},
        {".5", 2, 10, "1.5", 3},
        {"calc(100% - 10px)", 8, 10, "calc(101% - 10px)", 8},
        {"calc(100% - 10px)", 15, -10, "calc(100% - 9px)", 14},
        {"h1 2", 1, 10, "h1 2", 1},          // no number at the start of a word
        {"#ff0033", 5, 10, "#ff0033", 5},
        {"#123456", 4, 10, "#123456", 4},     // a colour's digits are no number
        {"1px #123456", 5, 100, "1px #123456", 5},
        {"auto", 2, 10, "auto", 2},
        {"", 0, 10, "", 0},
        {"10px", 99, 10, "11px", 4},         // a caret past the end is the end
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.Text) + " @" + std::to_string(row.Caret) + " by " + std::to_string(row.Tenths));
        const TNumberStep step = StepNumberAt(row.Text, row.Caret, row.Tenths);
        EXPECT_EQ(step.Text, row.Expected);
        // Derived from the row, so a row that repeats its own text also demands that no change is
        // reported.
        EXPECT_EQ(step.Changed, std::string(row.Text) != row.Expected);
        EXPECT_EQ(step.Caret, row.CaretAfter);
    }
}

} // namespace
} // namespace vemora
