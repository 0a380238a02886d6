/*
 * Selectors in a theme tree are ticked, unticked, harvested and dropped, and the rules of a small
 * style sheet are compared with them as text. Focus sets the fake host's focused item and
 * refreshes the space, which derives from it the current style and rule. Check then adds, shows or
 * hides rules in that style and moves the focus, while a refresh updates the marks and records the
 * style's own selectors in a theme named after it. With nothing focused, a tick first makes the
 * host create a sheet.
 */
#include <gtest/gtest.h>

#include "core/themes/iconcache.h"
#include "core/themes/selectorspace.h"
#include "spacetesting.h"

namespace vemora {
namespace {

using namespace testing;

constexpr std::string_view kTheme = "G Common\n"
                                    "  G Links\n"
                                    "    E a\n"
                                    "    E a:hover\n"
                                    "  E p\n"
                                    "  P note\n";

struct TSpaceFixture
{
    TProjectTree project;
    TThemeTree themes;
    TFakeSpaceHost host{project};
    TSelectorSpace space{themes, project, host};
    TCSSNode *sheet = nullptr;

    explicit TSpaceFixture(std::string_view css)
    {
        BuildThemes(themes, kTheme);
        sheet = LoadedSheet(project, css);
    }
    TThemeNode *Item(std::string_view path) { return ThemeItem(themes, path); }
    TCSSNode *Rule(std::string_view name, int nth = 0) { return ChildNamed(sheet, name, nth); }
    void Focus(TCSSNode *item)
    {
        host.Focused = item;
        space.RefreshSelectorSpace();
    }
};

TEST(SelectorSpace, CheckMarksFollowTheCurrentStyle)
{
    struct Row { const char *name; const char *css; const char *common; };
    const Row rows[] = {
        {"one of two checked: mixed; a plain item reports unchecked", "A{} p{}",
         "G Common [~]\n  G Links [~]\n    E a [x]\n    E a:hover [ ]\n  E p [x]\n  P note\n"},
        {"hidden rules do not count", "-{} a{} a:hover{}",
         "G Common [~]\n  G Links [x]\n    E a [x]\n    E a:hover [x]\n  E p [ ]\n  P note\n"},
        {"nothing there: unchecked", "b{}",
         "G Common [ ]\n  G Links [ ]\n    E a [ ]\n    E a:hover [ ]\n  E p [ ]\n  P note\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TSpaceFixture f(row.css);
        // Only the row starting with "-" gets its first rule hidden; the others keep theirs
        // visible.
        f.sheet->FirstChild()->SetMark(nmVisible, row.css[0] != '-');
        f.Focus(f.sheet);
        EXPECT_EQ(Outline(f.Item("Common")), row.common);
    }
}

TEST(SelectorSpace, TickInsertsARuleAfterTheCurrentOne)
{
    TSpaceFixture f("b{x:y} c{} d{}");
    // The focus is on a declaration, yet the new rule goes after b: the rule around the focused
    // item counts as the current one.
    f.Focus(f.Rule("b")->FirstChild());
    f.space.Check(f.Item("Common/p"), TCheckState::csChecked);
    EXPECT_EQ(Shown(f.sheet), "b\n  x: y\np\nc\nd\n");
    EXPECT_EQ(f.host.Focused, f.Rule("p"));
    EXPECT_EQ(f.sheet->Data.Status, fsModified);
    EXPECT_EQ(f.Item("Common/p")->CheckState(), TCheckState::csChecked);

    // Without a current rule the new one goes after the last rule.
    f.Focus(f.sheet);
    f.space.Check(f.Item("Common/Links/a"), TCheckState::csChecked);
    EXPECT_EQ(Shown(f.sheet), "b\n  x: y\np\nc\nd\na\n");
}

TEST(SelectorSpace, TickLandsWhereTheUserWorks)
{
    struct Row
    {
        const char *name;
        const char *css;
        const char *focus; // a rule's name; empty: the sheet
        const char *shown;
    };
    const Row rows[] = {
        {"a licence comment stays on top", "/* (c) licence */\nb{} c{}", "", "/* (c) licence */\nb\nc\np\n"},
        {"after the current rule", "/* (c) licence */\nb{} c{}", "b", "/* (c) licence */\nb\np\nc\n"},
        {"after the last rule, before what follows it", "b{} /* end */", "", "b\np\n/* end */\n"},
        {"a sheet of comments only: at the end", "/* (c) licence */", "", "/* (c) licence */\np\n"},
        {"a hidden last rule still counts", "b{} -{}", "", "b\n--\np\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TSpaceFixture f(row.css);
        // Only the last row has a rule called "-". Shown prints it as "--", the sign of a hidden
        // item and then its name.
        if (TCSSNode *hidden = f.Rule("-"))
            hidden->SetMark(nmVisible, false);
        f.Focus(*row.focus ? f.Rule(row.focus) : f.sheet);
        f.space.Check(f.Item("Common/p"), TCheckState::csChecked);
        EXPECT_EQ(Shown(f.sheet), row.shown);
        EXPECT_EQ(f.host.Focused, f.Rule("p"));
    }
}

TEST(SelectorSpace, UntickHidesEveryRuleOfTheNameAndTickShowsThemAgain)
{
    TSpaceFixture f("a{} b{} A{} c{}");
    f.Focus(f.Rule("b"));
    f.space.Check(f.Item("Common/Links/a"), TCheckState::csUnchecked);
    EXPECT_EQ(Shown(f.sheet), "-a\nb\n-A\nc\n");
    // The focus went to the rule after the last one hidden.
    EXPECT_EQ(f.host.Focused, f.Rule("c"));

    // Unlike a property entry, whose tick shows only the first declaration, a selector's tick
    // shows all its rules again. The focus lands on the last of them, A.
    f.space.Check(f.Item("Common/Links/a"), TCheckState::csChecked);
    EXPECT_EQ(Shown(f.sheet), "a\nb\nA\nc\n");
    EXPECT_EQ(f.host.Focused, f.Rule("A"));
}

TEST(SelectorSpace, UntickFocusesARuleBesideOrTheStyle)
{
    struct Row { const char *name; const char *css; const char *focus; };
    // In the second row a comment follows p, but it is no rule, so the search turns back to b.
    // With no rule on either side the sheet takes the focus.
    const Row rows[] = {{"the next rule", "p{} b{}", "b"},
                        {"the previous rule when no rule follows", "b{} p{} /* c */", "b"},
                        {"the style when no rule is beside", "p{}", nullptr}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TSpaceFixture f(row.css);
        f.Focus(f.Rule("p"));
        f.space.Check(f.Item("Common/p"), TCheckState::csUnchecked);
        EXPECT_EQ(f.host.Focused, row.focus ? f.Rule(row.focus) : f.sheet);
    }
}

TEST(SelectorSpace, GroupTickAddsItsSelectorsInOrder)
{
    TSpaceFixture f("b{}");
    f.Focus(f.Rule("b"));
    // Adding a rule also focuses it, so the next one goes after it and the outline's order is
    // kept. Inserting each directly after b would give p, a:hover, a. The plain item note makes no
    // rule.
    f.space.Check(f.Item("Common"), TCheckState::csChecked);
    EXPECT_EQ(Shown(f.sheet), "b\na\na:hover\np\n");
    // The plain item took the state too, and keeps it: everything below is checked.
    EXPECT_EQ(f.Item("Common")->CheckState(), TCheckState::csChecked);
}

TEST(SelectorSpace, TickOfTheStateItHasFocusesTheRules)
{
    TSpaceFixture f("p{} b{} p{}");
    f.Focus(f.Rule("b"));
    f.space.Check(f.Item("Common/p"), TCheckState::csChecked);
    EXPECT_EQ(Shown(f.sheet), "p\nb\np\n");
    EXPECT_EQ(f.host.Focused, f.Rule("p", 1));
}

TEST(SelectorSpace, TickWithoutStyleMakesASheet)
{
    TSpaceFixture f("b{}");
    f.Focus(nullptr);
    f.space.Check(f.Item("Common/p"), TCheckState::csChecked);
    EXPECT_EQ(f.host.StylesMade, 1);
    EXPECT_EQ(Shown(f.host.Context().Style), "p\n");
}

TEST(SelectorSpace, HarvestOfAStyleSheet)
{
    TIconCache icons;
    icons.Add("div", 4);
    icons.Finish();
    // The union is recorded whole under Unions and also split: div.note goes below div, a:hover
    // below a, and .note and :hover into Classes. The rule ul > li gives ul and li, 123 gives
    // nothing, and em is left out, being inside the @media block and not directly in the sheet.
    TSpaceFixture f("div.note, a:hover{} #menu{} ul > li{} 123{} @media print{em{}}");
    // This second space on the same tree is the one with icons. The focus is set without calling
    // Focus, whose refresh would let the fixture's own space harvest first, without icons.
    TSelectorSpace space(f.themes, f.project, f.host, &icons);
    f.host.Focused = f.sheet;
    space.RefreshSelectorSpace();
    space.RefreshSelectorSpace();
    // Marks go by whole rule names: the union and #menu are rules of the sheet, while div, ul and
    // .note are only parts of one and stay unchecked. The second refresh added nothing twice.
    EXPECT_EQ(Outline(f.themes.Root()->LastChild()),
              "G site.css [~]\n"
              "  G Classes [ ]\n    E .note [ ]\n    E :hover [ ]\n"
              "  G Unions [x]\n    E div.note, a:hover [x]\n"
              "  E div [ ]\n    E div.note [ ]\n"
              "  E a [ ]\n    E a:hover [ ]\n"
              "  E #menu [x]\n  E ul [ ]\n  E li [ ]\n");
    EXPECT_EQ(ThemeItem(f.themes, "site.css/div")->Data.ImageIndex, 4);
    // The cache knows only div, and div.note takes the icon of its element.
    EXPECT_EQ(ThemeItem(f.themes, "site.css/div/div.note")->Data.ImageIndex, 4);
}

TEST(SelectorSpace, HarvestedSelectorsStayWhenRulesGo)
{
    TSpaceFixture f("p.x{}");
    f.Focus(f.sheet);
    // The entry outlives the rule it was harvested from and merely loses its check.
    f.project.Delete(f.Rule("p.x"));
    f.space.RefreshSelectorSpace();
    EXPECT_NE(ThemeItem(f.themes, "site.css/p/p.x"), nullptr);
    EXPECT_EQ(ThemeItem(f.themes, "site.css/p/p.x")->CheckState(), TCheckState::csUnchecked);
}

TEST(SelectorSpace, UnreadStyleGetsAThemeButNoHarvest)
{
    TSpaceFixture f("p{}");
    // The rule p is still in the tree, but without nmContentLoaded its selector is not harvested.
    f.sheet->SetMark(nmContentLoaded, false);
    f.Focus(f.sheet);
    EXPECT_EQ(Outline(f.themes.Root()->LastChild()), "G site.css [ ]\n");
}

TEST(SelectorSpace, DroppedRuleIsRecordedUnchecked)
{
    TSpaceFixture f("p{} b{}");
    f.Focus(f.Rule("b"));
    f.space.RecordSelector(f.Rule("p"), f.Item("Common/Links/a"), TDropPosition::dpBelow);
    // Recorded unchecked; the refresh that follows finds the rule in the style.
    EXPECT_EQ(Outline(f.Item("Common/Links")), "G Links [~]\n  E a [ ]\n  E p [x]\n  E a:hover [ ]\n");
    EXPECT_EQ(f.host.Focused, f.Rule("b"));
    // Dropped on a group, the selector is appended at the end, and the p recorded there before
    // does not prevent a second one.
    f.space.RecordSelector(f.Rule("p"), f.Item("Common/Links"), TDropPosition::dpOn);
    EXPECT_EQ(f.Item("Common/Links")->LastChild()->Data.Name, "p");
}

} // namespace
} // namespace vemora

namespace vemora {
namespace {

TEST(SelectorSpace, AMediaBlockThemeIsNamedByItsText)
{
    TSpaceFixture f("@media (min-width: 1200px){p{}}");
    // The focus is on p inside the block, which makes the block the current style, so the theme
    // takes its name and not the file's.
    f.Focus(f.sheet->FirstChild()->FirstChild());
    EXPECT_EQ(f.themes.Root()->LastChild()->Data.Name, "@media (min-width: 1200px)");
}

} // namespace
} // namespace vemora
