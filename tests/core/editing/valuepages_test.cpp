/*
 * Checks which item FittingItem picks for a value page when a rule or one of its declarations has
 * the focus: the focused declaration if the page can edit it, else a sibling that fits, else the
 * rule itself.
 */
#include <gtest/gtest.h>

#include "../themes/spacetesting.h"
#include "core/editing/valuepages.h"

namespace vemora {
namespace {

using namespace testing;

TEST(FittingItem, APageBringsADeclarationItEditsIntoFocus)
{
    struct Row
    {
        const char *css;
        TValuePage page;
        const char *focused; // a declaration of the first rule; empty: the rule
        const char *fitting;
    };
    // A border fits the colour page while its value holds a colour, so "1px solid" passes the
    // focus on to color. From the rule itself color wins, although the border with navy stands
    // first.
    const Row rows[] = {
        {"a{width:1px;color:red}", TValuePage::vpColors, "width", "color"},
        {"a{color:red;border:1px solid navy}", TValuePage::vpColors, "border", "border"},
        {"a{border:1px solid;color:red}", TValuePage::vpColors, "border", "color"},
        {"a{width:1px}", TValuePage::vpColors, "width", "a"},
        {"a{border:1px solid navy;color:red}", TValuePage::vpColors, "", "color"},
        {"a{font-family:serif;color:red}", TValuePage::vpFonts, "color", "font-family"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.css);
        TProjectTree tree;
        TCSSNode *rule = LoadedSheet(tree, row.css)->FirstChild();
        TCSSNode *focused = *row.focused ? ChildNamed(rule, row.focused) : rule;
        TCSSNode *fitting = FittingItem(focused, row.page);
        ASSERT_NE(fitting, nullptr);
        EXPECT_EQ(fitting->Data.Name, row.fitting);
    }
}

} // namespace
} // namespace vemora
