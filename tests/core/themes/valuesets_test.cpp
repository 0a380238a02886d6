/*
 * Exercises the tree of value sets against a fake host: which items show a check for the current
 * declaration, what ticking an item does, and which icon it gets. The first two tests build a tree
 * from the same text, hand it with a project and a host to TValueSets, then compare the Outline
 * text or the host's records. The icon test needs only the tree and an icon cache.
 */
#include <gtest/gtest.h>

#include "core/themes/iconcache.h"
#include "core/themes/spacecommon.h"
#include "core/themes/valuesets.h"
#include "spacetesting.h"

namespace vemora {
namespace {

using namespace testing;

// Indentation gives the nesting, which the paths used below follow, as in "length/0/1px". The word
// auto stands in both top groups and in two spellings, so matching by case or by group would show.
constexpr std::string_view kSets = "G length\n"
                                   "  V auto\n"
                                   "  V 0\n"
                                   "    V 1px\n"
                                   "    V Auto\n"
                                   "  E width\n"
                                   "G colors\n"
                                   "  G Named\n"
                                   "    V navy\n"
                                   "    V auto\n"
                                   "    V aliceblue\n";

TEST(ValueSets, ChecksFollowTheValueField)
{
    struct Row { const char *name; bool property; const char *value; const char *outline; };
    const Row rows[] = {
        {"every value of the text in every set; groups holding one are mixed", true, "AUTO",
         "G length [~]\n  V auto [x]\n  V Auto [x]\n    V 1px [ ]\n    V Auto [x]\n  E width [ ]\n"
         "G colors [ ]\n  G Named [~]\n    V navy [ ]\n    V auto [x]\n    V aliceblue [ ]\n"},
        {"no current declaration: nothing checked", false, "auto",
         "G length [ ]\n  V auto [ ]\n  V 0 [ ]\n    V 1px [ ]\n    V Auto [ ]\n  E width [ ]\n"
         "G colors [ ]\n  G Named [ ]\n    V navy [ ]\n    V auto [ ]\n    V aliceblue [ ]\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TProjectTree project;
        TThemeTree themes;
        BuildThemes(themes, kSets);
        TFakeSpaceHost host(project);
        TValueSets sets(themes, project, host);
        sets.RefreshValueSets(row.property, row.value);
        // The text has two top groups, so the first and last child of the root cover the whole
        // tree; a third would go uncompared.
        EXPECT_EQ(Outline(themes.Root()->FirstChild()) + Outline(themes.Root()->LastChild()), row.outline);
    }
}

TEST(ValueSets, OnlyValuesTakeATickWhichGoesToTheValueField)
{
    TProjectTree project;
    TThemeTree themes;
    BuildThemes(themes, kSets);
    TFakeSpaceHost host(project);
    TValueSets sets(themes, project, host);
    EXPECT_FALSE(sets.Check(ThemeItem(themes, "length")));
    EXPECT_FALSE(sets.Check(ThemeItem(themes, "length/width")));
    EXPECT_TRUE(host.ValueEdits.empty());
    EXPECT_EQ(host.StylesMade, 0);

    // A rule is made first, in a new sheet when there is none.
    EXPECT_TRUE(sets.Check(ThemeItem(themes, "length/0/1px")));
    // One entry means the tick reached the value field once.
    EXPECT_EQ(host.ValueEdits, std::vector<std::string>{"1px"});
    EXPECT_EQ(host.StylesMade, 1);
    ASSERT_NE(host.Context().Selector, nullptr);
    // No refresh is called here, so the tick itself must have brought the checks up to date.
    EXPECT_EQ(Outline(ThemeItem(themes, "length/0")), "V 0 [ ]\n  V 1px [x]\n  V Auto [ ]\n");
}

TEST(ValueSets, ColourSetsShowSwatches)
{
    TThemeTree themes;
    BuildThemes(themes, kSets);
    TIconCache icons;
    icons.Add("auto", 1);
    icons.Finish();
    int made = 0;
    // Numbers start at 10 to stand apart from icon 1, and 10 proves that navy got the first swatch
    // made.
    icons.SetSwatchMaker([&made](std::string_view) { return 10 + made++; });
    EXPECT_EQ(ThemeItemIcon(TThemeSpace::tsValues, ThemeItem(themes, "colors/Named/navy"), icons), 10);
    // Under colors the cached icon 1 for "auto" must not appear, while the same word under length
    // shows it.
    EXPECT_EQ(ThemeItemIcon(TThemeSpace::tsValues, ThemeItem(themes, "colors/Named/auto"), icons), -1);
    EXPECT_EQ(ThemeItemIcon(TThemeSpace::tsValues, ThemeItem(themes, "length/auto"), icons), 1);
}

} // namespace
} // namespace vemora
