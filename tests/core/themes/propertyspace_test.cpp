/*
 * Ticks, double-clicks and drops on a tree of CSS properties are played against a small style
 * sheet, and both sides are compared as text. The fixture builds the theme tree and the sheet,
 * Focus moves the fake host's focus and refreshes the space, and a test then calls Check,
 * DoubleClick or RecordDeclaration. Shown prints the project side and Outline the theme side with
 * its check marks. The focused item decides which rule the space works on, so Focus has to come
 * before the action.
 */
#include <gtest/gtest.h>

#include "core/themes/propertyspace.h"
#include "spacetesting.h"

namespace vemora {
namespace {

using namespace testing;

// The value 0 has 1px and 1em below it, the one case of values nested in a value. Empty shows how
// a group without entries counts in the mark of Box.
constexpr std::string_view kTheme = "G Box\n"
                                    "  G Margins\n"
                                    "    E margin\n"
                                    "    E padding\n"
                                    "  E color\n"
                                    "    V red\n"
                                    "    V blue\n"
                                    "  E display\n"
                                    "  G Empty\n"
                                    "G Sizes\n"
                                    "  E width\n"
                                    "    V auto\n"
                                    "    V 0\n"
                                    "      V 1px\n"
                                    "      V 1em\n";

// The order of the members matters: the host and the space refer to the trees above them, and
// destruction runs backwards, so the host can still unwatch its focus pointer on a living project
// tree.
struct TSpaceFixture
{
    TProjectTree project;
    TThemeTree themes;
    TFakeSpaceHost host{project};
    TPropertySpace space{themes, project, host};
    TCSSNode *sheet = nullptr;

    explicit TSpaceFixture(std::string_view css)
    {
        BuildThemes(themes, kTheme);
        sheet = LoadedSheet(project, css);
    }
    TThemeNode *Item(std::string_view path) { return ThemeItem(themes, path); }
    TCSSNode *Rule(std::string_view name) { return ChildNamed(sheet, name); }
    void Focus(TCSSNode *item)
    {
        host.Focused = item;
        space.RefreshPropertySpace();
    }
};

TEST(PropertySpace, CheckMarksFollowTheCurrentRule)
{
    struct Row { const char *name; const char *css; const char *box; };
    // In the second row MARGIN finds margin and Blue finds blue, so case is ignored in names and
    // values. Margins is checked, as both its entries are, yet Box stays mixed because Empty
    // counts as unchecked.
    const Row rows[] = {
        {"a group with one checked and one unchecked entry is mixed", "a{margin:0}",
         "G Box [~]\n  G Margins [~]\n    E margin [x]\n    E padding [ ]\n  E color [ ]\n    V red [ ]\n"
         "    V blue [ ]\n  E display [ ]\n  G Empty [ ]\n"},
        {"all checked but an empty group, which is unchecked", "a{MARGIN:0;padding:0;color:Blue;display:x}",
         "G Box [~]\n  G Margins [x]\n    E margin [x]\n    E padding [x]\n  E color [x]\n    V red [ ]\n"
         "    V blue [x]\n  E display [x]\n  G Empty [ ]\n"},
        {"hidden declarations and those of other rules do not count", "a{-:-} b{margin:0}",
         "G Box [ ]\n  G Margins [ ]\n    E margin [ ]\n    E padding [ ]\n  E color [ ]\n    V red [ ]\n"
         "    V blue [ ]\n  E display [ ]\n  G Empty [ ]\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TSpaceFixture f(row.css);
        f.Focus(f.Rule("a"));
        EXPECT_EQ(Outline(f.Item("Box")), row.box);
    }
}

TEST(PropertySpace, AValueBelowAValueNamesItsParent)
{
    // The inner 1em matches 1EM, and the outer value, built as 0, takes over that name in the
    // theme's spelling. Later paths must use the new name, so the tick goes to
    // Sizes/width/1em/1px, after which the outer value is called 1px.
    TSpaceFixture f("a{width:1EM}");
    f.Focus(f.Rule("a"));
    EXPECT_EQ(Outline(f.Item("Sizes")), "G Sizes [x]\n  E width [x]\n    V auto [ ]\n    V 1em [x]\n      V 1px [ ]\n"
                                        "      V 1em [x]\n");

    // Choosing the inner value sets it and names the outer one by it.
    f.space.Check(f.Item("Sizes/width/1em/1px"), TCheckState::csChecked);
    EXPECT_EQ(Shown(f.Rule("a")), "width: 1px\n");
    EXPECT_EQ(Outline(f.Item("Sizes/width")), "E width [x]\n  V auto [ ]\n  V 1px [x]\n    V 1px [x]\n    V 1em [ ]\n");
}

TEST(PropertySpace, EntryTicksAddShowAndHideDeclarations)
{
    TSpaceFixture f("a{color:red;margin:0;color:blue}");
    TCSSNode *rule = f.Rule("a");
    f.Focus(rule->FirstChild());

    // Unticking hides every declaration of the name, not only the first.
    f.space.Check(f.Item("Box/color"), TCheckState::csUnchecked);
    EXPECT_EQ(Shown(rule), "-color: red\nmargin: 0\n-color: blue\n");
    // The focused declaration was among those hidden, so the focus moves up to its rule.
    EXPECT_EQ(f.host.Focused, rule);
    EXPECT_EQ(f.sheet->Data.Status, fsModified);
    EXPECT_EQ(f.Item("Box/color")->CheckState(), TCheckState::csUnchecked);

    // Ticking again shows only the first one.
    f.space.Check(f.Item("Box/color"), TCheckState::csChecked);
    // A tick does not undo the untick: the second color stays hidden, which leaves one visible
    // declaration of the name.
    EXPECT_EQ(Shown(rule), "color: red\nmargin: 0\n-color: blue\n");
    EXPECT_EQ(f.host.Focused, rule->FirstChild());

    // A missing declaration is appended with the entry's first value, or empty.
    f.space.Check(f.Item("Box/Margins/padding"), TCheckState::csChecked);
    f.space.Check(f.Item("Sizes/width"), TCheckState::csChecked);
    EXPECT_EQ(Shown(rule), "color: red\nmargin: 0\n-color: blue\npadding: \nwidth: auto\n");
    EXPECT_EQ(f.host.Focused, rule->LastChild());
    // No Focus call comes before this: Check itself brought the marks up to date.
    EXPECT_EQ(Outline(f.Item("Box/Margins")), "G Margins [x]\n  E margin [x]\n  E padding [x]\n");
    EXPECT_GT(f.host.Previews, 0);
}

TEST(PropertySpace, GroupTicksPassTheStateOn)
{
    TSpaceFixture f("a{margin:0}");
    TCSSNode *rule = f.Rule("a");
    f.Focus(rule);
    // The rule's margin keeps its 0. The missing ones are appended in the order of the outline,
    // color with its first value red, and Empty adds nothing.
    f.space.Check(f.Item("Box"), TCheckState::csChecked);
    EXPECT_EQ(Shown(rule), "margin: 0\npadding: \ncolor: red\ndisplay: \n");
    EXPECT_EQ(Outline(f.Item("Box/Margins")), "G Margins [x]\n  E margin [x]\n  E padding [x]\n");

    f.space.Check(f.Item("Box/Margins"), TCheckState::csUnchecked);
    EXPECT_EQ(Shown(rule), "-margin: 0\n-padding: \ncolor: red\ndisplay: \n");
    EXPECT_EQ(f.Item("Box")->CheckState(), TCheckState::csMixed);
}

TEST(PropertySpace, ValueTicksSetTheDeclaration)
{
    TSpaceFixture f("a{margin:0;color:red}");
    TCSSNode *rule = f.Rule("a");
    // With color hidden, the tick has to show it and also replace red by blue, without adding a
    // second color.
    rule->LastChild()->SetMark(nmVisible, false);
    f.Focus(rule->FirstChild());
    // The edit bar holds the same property in capitals, which must not keep its value field from
    // receiving blue.
    f.host.PropertyEdit = "COLOR";

    f.space.Check(f.Item("Box/color/blue"), TCheckState::csChecked);
    EXPECT_EQ(Shown(rule), "margin: 0\ncolor: blue\n");
    EXPECT_EQ(f.host.Focused, rule->LastChild());
    EXPECT_EQ(f.host.ValueEdits, std::vector<std::string>{"blue"});
    EXPECT_EQ(Outline(f.Item("Box/color")), "E color [x]\n  V red [ ]\n  V blue [x]\n");

    // Without the declaration the value makes one.
    f.space.Check(f.Item("Sizes/width/auto"), TCheckState::csChecked);
    EXPECT_EQ(Shown(rule), "margin: 0\ncolor: blue\nwidth: auto\n");
}

TEST(PropertySpace, TickWithoutRuleMakesOne)
{
    struct Row { const char *name; bool sheet; const char *shown; };
    // The blank line in the expected text is the new rule, whose name is empty. In the first row
    // it follows a in the focused sheet; in the second nothing is focused, so the host makes a
    // sheet that holds this rule alone.
    const Row rows[] = {{"in the current style sheet", true, "a\n  margin: 0\n\n  color: red\n"},
                        {"in a new style sheet", false, "\n  color: red\n"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TSpaceFixture f("a{margin:0}");
        f.Focus(row.sheet ? f.sheet : nullptr);
        f.space.Check(f.Item("Box/color"), TCheckState::csChecked);
        TCSSNode *style = f.host.Context().Style;
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(f.host.StylesMade, row.sheet ? 0 : 1);
        EXPECT_EQ(Shown(style), row.shown);
        EXPECT_EQ(f.host.Focused, style->LastChild()->LastChild());
        EXPECT_EQ(f.Item("Box/color")->CheckState(), TCheckState::csChecked);
    }
}

TEST(PropertySpace, DocumentThemeRecordsTheSheetOnce)
{
    // COLOR:Red folds into color with red, the rule inside @media adds blue, and width, having no
    // value, becomes an entry with nothing below it. Rule c is hidden next, so its declarations do
    // not turn up.
    TSpaceFixture f("a{color:red;margin:0} @media print{b{COLOR:Red;color:blue;width:}} c{-:-;x:y}");
    ChildNamed(f.sheet, "c")->SetMark(nmVisible, false);
    f.Focus(f.Rule("a"));
    f.Focus(f.Rule("a")->FirstChild());
    // The entries come from the whole sheet but the marks from rule a alone: blue is recorded from
    // b and stays unchecked.
    EXPECT_EQ(Outline(f.themes.Root()->LastChild()),
              "G site.css [~]\n  E color [x]\n    V red [x]\n    V blue [ ]\n  E margin [x]\n    V 0 [x]\n"
              "  E width [ ]\n");
    EXPECT_EQ(f.themes.Root()->ChildCount(), 3u);

    // What the sheet gains later is recorded at the next refresh.
    TCSSData data;
    data.Kind = nkProperty;
    data.Name = "display";
    data.Value = "none";
    // Adding to the tree directly goes past the space, so the theme learns of display only by the
    // refresh.
    f.project.AddChild(f.Rule("a"), data);
    f.space.RefreshPropertySpace();
    EXPECT_NE(ThemeItem(f.themes, "site.css/display/none"), nullptr);
}

TEST(PropertySpace, DoubleClickFocusesTheLastDeclarationOfTheName)
{
    TSpaceFixture f("a{color:red;margin:0;color:blue;margin:1px;color:x}");
    TCSSNode *rule = f.Rule("a");
    rule->LastChild()->SetMark(nmVisible, false);
    f.Focus(rule);
    // The clicked value is red, but the focus goes to the declaration that says blue: the name
    // decides, not the value.
    f.space.DoubleClick(f.Item("Box/color/red"));
    EXPECT_EQ(f.host.Focused, rule->Child(2)); // not the hidden one after it
    f.space.DoubleClick(f.Item("Box/Margins/margin"));
    EXPECT_EQ(f.host.Focused, rule->Child(3));
}

TEST(PropertySpace, DoubleClickAddsWhatTheRuleLacksAsTheTickDoes)
{
    // DoubleClick returns a theme item when it added a declaration and null when it only moved the
    // focus or had nothing to do; focusInSpace says which of the two a row expects.
    struct Row { const char *name; const char *item; const char *shown; bool focusInSpace; };
    const Row rows[] = {
        {"an entry the rule lacks is added", "Box/display", "margin: 0\ndisplay: \n", true},
        {"a value the rule lacks adds its declaration with it", "Box/color/red", "margin: 0\ncolor: red\n", true},
        {"an entry the rule has is only focused", "Box/Margins/margin", "margin: 0\n", false},
        {"a group adds nothing", "Box/Margins", "margin: 0\n", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TSpaceFixture f("a{margin:0}");
        f.Focus(f.Rule("a"));
        TThemeNode *focus = f.space.DoubleClick(f.Item(row.item));
        EXPECT_EQ(Shown(f.Rule("a")), row.shown);
        EXPECT_EQ(focus != nullptr, row.focusInSpace);
    }
}

TEST(PropertySpace, DroppedDeclarationsAreRecorded)
{
    struct Row { const char *name; const char *target; TDropPosition position; const char *outline; };
    // The declaration says Blue, the theme blue. Dropped on its own entry it matches without case
    // and adds nothing, while beside a value a new Blue is inserted although blue is there. In the
    // second row display stays unchecked despite the checked entry below it, since the rule has no
    // display.
    const Row rows[] = {
        {"on an entry of its name holding its value: only the check moves", "Box/color", TDropPosition::dpOn,
         "G Box [~]\n  G Margins [ ]\n    E margin [ ]\n    E padding [ ]\n  E color [x]\n    V red [ ]\n"
         "    V blue [x]\n  E display [ ]\n  G Empty [ ]\n"},
        {"on another entry: a new entry below it", "Box/display", TDropPosition::dpOn,
         "G Box [~]\n  G Margins [ ]\n    E margin [ ]\n    E padding [ ]\n  E color [x]\n    V red [ ]\n"
         "    V blue [x]\n  E display [ ]\n    E color [x]\n      V Blue [x]\n  G Empty [ ]\n"},
        {"beside a value of its entry: a new value", "Box/color/red", TDropPosition::dpAbove,
         "G Box [~]\n  G Margins [ ]\n    E margin [ ]\n    E padding [ ]\n  E color [x]\n    V Blue [x]\n"
         "    V red [ ]\n    V blue [x]\n  E display [ ]\n  G Empty [ ]\n"},
        {"beside a group: a new entry", "Box/Margins", TDropPosition::dpBelow,
         "G Box [~]\n  G Margins [ ]\n    E margin [ ]\n    E padding [ ]\n  E color [x]\n    V Blue [x]\n"
         "  E color [x]\n    V red [ ]\n    V blue [x]\n  E display [ ]\n  G Empty [ ]\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TSpaceFixture f("a{color:Blue}");
        TCSSNode *declaration = f.Rule("a")->FirstChild();
        f.Focus(declaration);
        TThemeNode *focus = f.space.RecordDeclaration(declaration, f.Item(row.target), row.position);
        EXPECT_EQ(Outline(f.Item("Box")), row.outline);
        ASSERT_NE(focus, nullptr);
        // Whether the value was found or made, the returned item is the value and not its entry.
        EXPECT_TRUE(EqualsNoCase(focus->Data.Name.View(), "blue"));
        EXPECT_EQ(Shown(f.Rule("a")), "color: Blue\n");
    }
}

TEST(PropertySpace, DroppedDeclarationAboveATopLevelItemMakesAnEntry)
{
    TSpaceFixture f("a{color:Blue}");
    TCSSNode *declaration = f.Rule("a")->FirstChild();
    f.Focus(declaration);
    // Above Box there is no group to hold the entry, so it becomes a child of the root, before the
    // groups.
    f.space.RecordDeclaration(declaration, f.Item("Box"), TDropPosition::dpAbove);
    EXPECT_EQ(Outline(f.themes.Root()->FirstChild()), "E color [x]\n  V Blue [x]\n");
}

} // namespace
} // namespace vemora
