/*
 * Checks how options are shown as text and taken from typed text, and the small rules around that.
 * SetOptionText and OptionText address a property by its index in OptionProperties; the first
 * returns an error text, empty when the value was taken. Further tests cover property captions,
 * font sizes, swatch outlines and the list of problem settings.
 */
#include "core/settings/options.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace vemora {
namespace {

TEST(OptionText, ShowsAndTakesTypedValues)
{
    struct Row
    {
        const char *property;
        const char *typed;
        const char *error; // a part of the message, "" when taken
        const char *shown;
    };
    // A refused value leaves the default in place, so "abc" for NodeHeight still shows 18. Colours
    // are more lenient: "nonsense" is taken without an error and gives black. 4294967295 is the
    // largest 32-bit unsigned value, so 4294967296 is out of range.
    const Row rows[] = {
        { "TextColor", "red", "", "Red" },
        { "TextColor", "ButtonFace", "", "Button face" },
        { "TextColor", "buttonface", "", "Button face" },
        { "TextColor", " button FACE ", "", "Button face" }, // as shown, too
        { "TextColor", "ThreeDFace", "", "Button face" }, // the same reference, listed first
        { "TextColor", "3d dark shadow", "", "3D dark shadow" },
        { "TextColor", "rgb(1,2,3)", "", "rgb(1,2,3)" },
        { "TextColor", "#00f", "", "Blue" },
        { "TextColor", "rgb(100%,0%,0%)", "", "Red" },
        { "TextColor", "nonsense", "", "Black" },
        { "TextColor", "transparent", "", "transparent" },
        { "NodeHeight", " 24 ", "", "24" },
        { "NodeHeight", "4294967295", "", "4294967295" },
        { "NodeHeight", "abc", "not a valid integer value", "18" },
        { "NodeHeight", "-1", "not a valid integer value", "18" },
        { "NodeHeight", "4294967296", "out of range", "18" },
        { "ButtonStyle", "bstriangle", "", "Triangle" }, // as stored
        { "ButtonStyle", "triangle", "", "Triangle" },
        { "ButtonStyle", "bsCircle", "not a valid value", "Rectangle" },
        { "CheckImageKind", "Light tick", "", "Light tick" },
        { "LineStyle", "lsDotted", "", "Dotted" },
        { "LineShow", "false", "", "False" },
        { "LineShow", "maybe", "not a valid boolean value", "True" },
        { "DefaultFont", "Courier", "font dialog", "[Sans Serif, 10]" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.property) + " " + row.typed);
        std::size_t property = 0;
        // The name has to be in OptionProperties, since nothing else ends this search.
        while (OptionProperties[property].Name != row.property)
            ++property;
        TOptions options;
        const std::string error = SetOptionText(options, property, row.typed);
        if (*row.error)
            EXPECT_NE(error.find(row.error), std::string::npos) << error;
        else
            EXPECT_EQ(error, "");
        EXPECT_EQ(OptionText(options, property), row.shown);
    }
    TOptions options;
    SetOptionText(options, 0, "red");
    EXPECT_EQ(options.Colors.TextColor, ColorFromRGB(255, 0, 0));
    SetOptionText(options, 0, "ButtonFace");
    EXPECT_EQ(options.Colors.TextColor, SystemColorReference(15));
}

TEST(OptionText, NamesFontSizesAndSwatchOutlines)
{
    // A blank goes in where a small letter meets a capital, so "ABCName" and "x2Y" stay as they
    // are.
    const std::pair<const char *, const char *> names[] = {
        { "TextColor", "Text Color" },
        { "CheckImageKind", "Check Image Kind" },
        { "LineShow", "Line Show" },
        { "ABCName", "ABCName" },
        { "x2Y", "x2Y" },
    };
    for (const auto &[name, spaced] : names)
        EXPECT_EQ(SpacedPropertyName(name), spaced);

    // Heights are negative and 4/3 of the size, rounded: 10 gives 13.33, so -13. Back again, 13 *
    // 3/4 is 9.75, which has to be rounded to 10 and not cut to 9; the sign is ignored.
    const std::pair<int, int> sizes[] = { { 10, -13 }, { 12, -16 }, { 9, -12 }, { 0, 0 } };
    for (const auto &[points, height] : sizes) {
        SCOPED_TRACE(points);
        EXPECT_EQ(FontHeightFromSize(points), height);
        EXPECT_EQ(FontSizeFromHeight(height), points);
        EXPECT_EQ(FontSizeFromHeight(-height), points);
    }

    // A green of 193 is enough to count as light, while 192 in every channel still counts as dark.
    // The swatch's own colour serves as outline when the two differ in kind, otherwise black or
    // white does.
    const TColor light = ColorFromRGB(10, 193, 10);
    const TColor dark = ColorFromRGB(192, 192, 192);
    EXPECT_EQ(SwatchOutlineColor(light, light), ColorFromRGB(0, 0, 0));
    EXPECT_EQ(SwatchOutlineColor(light, dark), light);
    EXPECT_EQ(SwatchOutlineColor(dark, light), dark);
    EXPECT_EQ(SwatchOutlineColor(dark, dark), ColorFromRGB(255, 255, 255));
}

} // namespace
} // namespace vemora

namespace vemora {
namespace {

// The settings keep only what differs from how a rule checks as made.
TEST(ProblemSettings, KeepOnlyChoicesThatDiffer)
{
    TProblemSettings settings;
    // Switched off is a difference even at the rule's own severity, the last argument.
    SetProblemSetting(settings, {"hack", false, TSeverity::svInfo}, TSeverity::svInfo);
    SetProblemSetting(settings, {"overridden", true, TSeverity::svError}, TSeverity::svWarning);
    ASSERT_EQ(settings.size(), 2u);
    SetProblemSetting(settings, {"overridden", true, TSeverity::svInfo}, TSeverity::svWarning);
    EXPECT_EQ(FindProblemSetting(settings, "overridden")->Severity, TSeverity::svInfo);
    // On, and at its own severity, the rule is as made again, so its entry goes.
    SetProblemSetting(settings, {"hack", true, TSeverity::svInfo}, TSeverity::svInfo);
    EXPECT_EQ(FindProblemSetting(settings, "hack"), nullptr);
    EXPECT_EQ(settings.size(), 1u);
}

} // namespace
} // namespace vemora
