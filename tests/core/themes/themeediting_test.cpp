/*
 * Checks the editing of theme trees: drops, menu states, keys, clipboard lists, the HTML page of a
 * theme, and the searches through a space. Trees are built from a short outline, items are
 * addressed by a path of names, and the result is compared as an outline again or by node pointer.
 * An outline line holds a kind letter (Plain, Group, Entry, Value) and a name, indented two blanks
 * per level. Most tests work in memory alone; the page test also writes into a temporary data
 * folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/base/paths.h"
#include "core/themes/spacesearch.h"
#include "core/themes/themeediting.h"
#include "spacetesting.h"

namespace vemora {
namespace {

using namespace testing;

// Two top items, of which A has a nested child and a leaf and B is empty, so a drop can go into a
// filled subtree, an empty item or between siblings.
constexpr std::string_view kTheme = "G A\n"
                                    "  E a1\n"
                                    "    V x\n"
                                    "  E a2\n"
                                    "G B\n";

// The outline without check marks.
std::string Names(TThemeTree &tree)
{
    std::string out;
    TThemeTree::Walk(tree.Root(), [&](TThemeNode *n) {
        // Top items have level 1 and so get no indentation; x under A/a1 has level 3 and gets four
        // blanks.
        out.append(static_cast<std::size_t>(2 * (n->Level() - 1)), ' ');
        // The kind serves as an index into the letters, so the string must keep the order plain,
        // group, entry, value.
        out += "PGEV"[ItemKind(n)];
        out.append(" ").append(n->Data.Name.View()).append("\n");
        return true;
    });
    return out;
}

// Follows child rows from the root, one digit per level: "1/0" is the first child of the second
// top item. Rows above 9 cannot be written, and an empty string gives the root itself. Rows are
// used because a copy carries the same name as its source, so a path of names could not tell the
// two apart.
TThemeNode *At(TThemeTree &tree, std::string_view rows)
{
    TThemeNode *node = tree.Root();
    for (const char c : rows)
        if (c != '/')
            node = node->Child(static_cast<std::uint32_t>(c - '0'));
    return node;
}

// Each row performs one drop on a fresh tree and compares the whole outline, so a change at an
// unexpected place shows up too.
TEST(ThemeEditing, DropsInsideASpace)
{
    struct Row
    {
        const char *name;
        const char *dragged;
        const char *target; // empty: no target
        TDropPosition position;
        TDropOperation operation;
        const char *names;
        const char *focus; // rows from the top ("1/0"); "-": the focus is left alone; "": none
    };
    // In the second row A is copied into its own child a1. The copy holds a1, x and a2 but not
    // itself, which shows that the source is taken as it was before the drop. In the third, the
    // copies of a1 and a2 go in above the original a2, giving a1, a1, a2, a2, and the focus 0/1 is
    // the first copy. Copying without a target does nothing, while moving without one deletes.
    const Row rows[] = {
        {"copy on an item appends it there", "A/a1", "B", TDropPosition::dpOn, TDropOperation::doCopy,
         "G A\n  E a1\n    V x\n  E a2\nG B\n  E a1\n    V x\n", "1/0"},
        {"copy into its own subtree copies it as it was", "A", "A/a1", TDropPosition::dpOn, TDropOperation::doCopy,
         "G A\n  E a1\n    V x\n    G A\n      E a1\n        V x\n      E a2\n  E a2\nG B\n", "0/0/1"},
        {"copy content before one of its own children copies each once", "A", "A/a2", TDropPosition::dpAbove,
         TDropOperation::doCopyContent, "G A\n  E a1\n    V x\n  E a1\n    V x\n  E a2\n  E a2\nG B\n", "0/1"},
        {"copy content on an item appends the copies", "A", "B", TDropPosition::dpOn, TDropOperation::doCopyContent,
         "G A\n  E a1\n    V x\n  E a2\nG B\n  E a1\n    V x\n  E a2\n", "1/0"},
        {"copy without target: nothing, and no focus", "A/a1", "", TDropPosition::dpNowhere, TDropOperation::doCopy,
         "G A\n  E a1\n    V x\n  E a2\nG B\n", ""},
        {"move below an item", "A/a1", "B", TDropPosition::dpBelow, TDropOperation::doMove,
         "G A\n  E a2\nG B\nE a1\n  V x\n", "-"},
        {"move onto empty space deletes", "A/a1", "", TDropPosition::dpNowhere, TDropOperation::doMove,
         "G A\n  E a2\nG B\n", "-"},
        {"move into itself is refused", "A", "A/a2", TDropPosition::dpOn, TDropOperation::doMove,
         "G A\n  E a1\n    V x\n  E a2\nG B\n", "-"},
        {"move content on an item, which takes the focus", "A", "B", TDropPosition::dpOn,
         TDropOperation::doMoveContent, "G A\nG B\n  E a1\n    V x\n  E a2\n", "1"},
        {"cancel", "A", "B", TDropPosition::dpOn, TDropOperation::doCancel, "G A\n  E a1\n    V x\n  E a2\nG B\n",
         "-"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TThemeTree tree;
        BuildThemes(tree, kTheme);
        // ThemeItem looks up a path of names, so the empty path of a drop on empty space is turned
        // into null here.
        TThemeNode *target = *row.target ? ThemeItem(tree, row.target) : nullptr;
        const TSpaceDropResult result
            = DropInSpace(tree, ThemeItem(tree, row.dragged), target, row.position, row.operation);
        EXPECT_EQ(Names(tree), row.names);
        // Two results must be told apart: "-" means that the focus stays where it is, while an
        // empty string means that it is set, to no item.
        if (std::string_view(row.focus) == "-") {
            EXPECT_FALSE(result.SetFocus);
        } else {
            EXPECT_TRUE(result.SetFocus);
            // The rows are resolved in the tree after the drop, as the focused item may be a new
            // copy.
            EXPECT_EQ(result.Focus, *row.focus ? At(tree, row.focus) : nullptr);
        }
        // The mark set while copying must be gone from the whole tree after every operation,
        // refused and cancelled ones included. One left behind could disturb the next copy.
        TThemeTree::Walk(tree.Root(), [](TThemeNode *n) {
            EXPECT_FALSE(n->HasMark(nmBeingCopied));
            return true;
        });
    }
}

// Moving an item into itself or below itself would cut its subtree off from the tree, so both move
// commands are off for such targets. Copying stays on offer, since it takes the subtree as it was.
TEST(ThemeEditing, MoveIsNotOfferedIntoTheDraggedItem)
{
    TThemeTree tree;
    BuildThemes(tree, kTheme);
    TThemeNode *a = ThemeItem(tree, "A");
    // Tries the dragged item itself and a descendant two levels down, so a check of the direct
    // parent alone would not pass.
    for (TThemeNode *target : {a, ThemeItem(tree, "A/a1/x")}) {
        const TDropMenuState state = SpaceDropMenu(a, target);
        EXPECT_TRUE(state.Copy && state.CopyContent);
        EXPECT_FALSE(state.Move || state.MoveContent);
    }
    const TDropMenuState other = SpaceDropMenu(a, ThemeItem(tree, "B"));
    EXPECT_TRUE(other.Move && other.MoveContent);
}

// The sheet's first child is the rule, and the rule's first child is the declaration color:red.
// The selector space takes the rule but neither the declaration nor the sheet; the property space
// takes the declaration.
TEST(ThemeEditing, ProjectItemsGoToTheirSpaceOnly)
{
    TProjectTree project;
    TCSSNode *sheet = LoadedSheet(project, "a{color:red}");
    TCSSNode *rule = sheet->FirstChild();
    TThemeTree tree;
    BuildThemes(tree, kTheme);
    TThemeNode *item = ThemeItem(tree, "A");
    EXPECT_TRUE(AcceptsProjectItem(TThemeSpace::tsSelectors, rule, item, TDropPosition::dpAbove));
    EXPECT_FALSE(AcceptsProjectItem(TThemeSpace::tsSelectors, rule->FirstChild(), item, TDropPosition::dpOn));
    EXPECT_TRUE(AcceptsProjectItem(TThemeSpace::tsProperties, rule->FirstChild(), item, TDropPosition::dpOn));
    // The same declaration is refused when there is no target item, so a project item cannot be
    // dropped on empty space.
    EXPECT_FALSE(AcceptsProjectItem(TThemeSpace::tsProperties, rule->FirstChild(), nullptr, TDropPosition::dpNowhere));
    EXPECT_FALSE(AcceptsProjectItem(TThemeSpace::tsValues, rule->FirstChild(), item, TDropPosition::dpOn));
    EXPECT_FALSE(AcceptsProjectItem(TThemeSpace::tsSelectors, sheet, item, TDropPosition::dpOn));
}

TEST(ThemeEditing, ClipboardLists)
{
    // The bar separates the values. Blanks, tabs and line ends are removed even inside a value, so
    // "2 em" becomes 2em, and a part of blanks alone stays in the list as an empty string. The
    // control character 0x1f does not count as white space and is kept.
    EXPECT_EQ(ClipboardValues("1px|2 em\r\n\t|  |\x1f"), (std::vector<std::string>{"1px", "2em", "", "\x1f"}));
    // Selectors are also separated by comma, semicolon and line end. Blanks vanish, so "div p"
    // becomes divp, the brackets of [x] are lost, and the non-ASCII letters before .c drop out. CR
    // and LF together leave no empty selector between them.
    EXPECT_EQ(ClipboardSelectors("div p, a:hover;[x]\r\n.b|\xd0\x9f\xd1\x80\xd0\xb8.c"),
              (std::vector<std::string>{"divp", "a:hover", "x", ".b", ".c"}));

    TThemeTree tree;
    BuildThemes(tree, kTheme);
    // The new items go behind the existing children in the order of the list, each with the kind
    // given last.
    AppendThemeItems(tree, ThemeItem(tree, "B"), ClipboardValues("red|blue"), tkValue);
    EXPECT_EQ(Names(tree), "G A\n  E a1\n    V x\n  E a2\nG B\n  V red\n  V blue\n");
}

TEST(ThemeEditing, MenuStatesByFocusedItem)
{
    TThemeTree tree;
    BuildThemes(tree, "G Loaded\n  G group\n    E entry\n      V value\n  P plain\nG Document\n");
    // Makes Loaded count as a theme read from a file. Document stays without the mark, and its
    // menu is that of an ordinary group.
    ThemeItem(tree, "Loaded")->SetMark(nmContentLoaded, true);
    // A linked value set is what switches Clear Values on; no other item here has one.
    ThemeItem(tree, "Loaded/group/entry")->Data.Values = "length";

    // Property space: what differs between the columns.
    struct Row { const char *item; bool addValue, itemType, deleteContent, clearValues, theme; int checked; };
    // DeleteContent follows whether the item has children: Document and value have none. Loaded
    // has the theme commands instead of a choice of item type, so no type is checked, written as
    // -1.
    const Row rows[] = {{"Loaded", false, false, true, false, true, -1},
                        {"Document", false, true, false, false, false, tkGroup},
                        {"Loaded/group", false, true, true, false, false, tkGroup},
                        {"Loaded/group/entry", true, true, true, true, false, tkEntry},
                        {"Loaded/group/entry/value", true, true, false, false, false, tkValue}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.item);
        const TSpaceMenuState s = PropertyMenuState(ThemeItem(tree, row.item));
        EXPECT_FALSE(s.Keep);
        // These commands are on for every row above, whatever the kind of the item.
        EXPECT_TRUE(s.AddGroup && s.AddEntry && s.Delete && s.DeleteItem && s.Change && s.LoadValues && s.SaveValues);
        EXPECT_EQ(s.AddValue, row.addValue);
        EXPECT_EQ(s.ItemType, row.itemType);
        EXPECT_EQ(s.DeleteContent, row.deleteContent);
        EXPECT_EQ(s.ClearValues, row.clearValues);
        EXPECT_EQ(s.ChangeTheme && s.SaveTheme && s.ReloadTheme, row.theme);
        EXPECT_EQ(s.CheckedType, row.checked);
    }
    // Without a focused item only adding is left, as everything else needs an item to act on.
    const TSpaceMenuState none = PropertyMenuState(nullptr);
    EXPECT_TRUE(none.Add && none.AddTheme);
    EXPECT_FALSE(none.AddGroup || none.Delete || none.Change || none.ItemType || none.Values || none.SaveTheme);
    // Keep is reported for a kind the space has no menu state of its own for: a plain item here, a
    // value in the selector space, an entry among the value sets.
    EXPECT_TRUE(PropertyMenuState(ThemeItem(tree, "Loaded/plain")).Keep);

    EXPECT_TRUE(SelectorMenuState(ThemeItem(tree, "Loaded/group/entry/value")).Keep);
    EXPECT_FALSE(SelectorMenuState(ThemeItem(tree, "Loaded")).ItemType);
    EXPECT_EQ(SelectorMenuState(ThemeItem(tree, "Loaded/group/entry")).CheckedType, tkEntry);

    const TSpaceMenuState sets = ValueMenuState(ThemeItem(tree, "Loaded/group/entry/value"), false);
    EXPECT_TRUE(sets.AddValue && sets.Values && sets.DeleteItem && !sets.DeleteContent && !sets.SaveTheme);
    EXPECT_TRUE(ValueMenuState(ThemeItem(tree, "Loaded/group"), true).SaveTheme);
    EXPECT_TRUE(ValueMenuState(ThemeItem(tree, "Loaded/group/entry"), true).Keep);
    const TSpaceMenuState nothing = ValueMenuState(nullptr, true);
    // In the value sets deleting and loading stay on without a focused item, unlike in the
    // property space, where Delete is off then.
    EXPECT_TRUE(nothing.DeleteItem && nothing.DeleteContent && nothing.LoadValues);
    EXPECT_FALSE(nothing.AddValue || nothing.Delete || nothing.Expand);
}

TEST(ThemeEditing, KeysOfTheFocusedSpaceItem)
{
    TThemeTree tree;
    BuildThemes(tree, "G Loaded\n  G group\n    E entry\n      V value\n  P plain\n");
    // Alt+Insert adds the innermost kind the focused item's menu offers.
    struct Row { const char *item; TThemeItemKind property, selector, sets; };
    // The kind is taken from the menu state: a group in the property space offers groups and
    // entries, and the entry wins; an entry there offers values too, so it gives a value. tkPlain
    // stands for nothing to add, which is the answer wherever the menu state is Keep.
    const Row rows[] = {{"Loaded/group", tkEntry, tkEntry, tkValue},
                        {"Loaded/group/entry", tkValue, tkEntry, tkPlain},
                        {"Loaded/group/entry/value", tkValue, tkPlain, tkValue},
                        {"Loaded/plain", tkPlain, tkPlain, tkPlain}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.item);
        TThemeNode *item = ThemeItem(tree, row.item);
        EXPECT_EQ(QuickAddKind(PropertyMenuState(item)), row.property);
        EXPECT_EQ(QuickAddKind(SelectorMenuState(item)), row.selector);
        EXPECT_EQ(QuickAddKind(ValueMenuState(item, true)), row.sets);
    }

    // Alt+Up and Alt+Down swap siblings and stop at either end.
    TThemeNode *group = ThemeItem(tree, "Loaded/group");
    // The last argument is true for up. The group is the first child, so it cannot go further and
    // the call reports false.
    EXPECT_FALSE(MoveThemeItem(tree, group, true));
    EXPECT_TRUE(MoveThemeItem(tree, group, false));
    // The group changes places with plain and takes its whole subtree along. Plain items show no
    // check box in the outline.
    EXPECT_EQ(Outline(ThemeItem(tree, "Loaded")), "G Loaded [ ]\n  P plain\n  G group [ ]\n    E entry [ ]\n      V value [ ]\n");
    EXPECT_FALSE(MoveThemeItem(tree, group, false));
    EXPECT_TRUE(MoveThemeItem(tree, group, true));
    EXPECT_EQ(group->Row(), 0u);
    EXPECT_FALSE(MoveThemeItem(tree, ThemeItem(tree, "Loaded"), false)); // the only top item
}

TEST(ThemeEditing, ThemePage)
{
    TThemeTree tree;
    // Names with angle brackets, an ampersand and quotes show that the page encodes them. margin
    // and "q" are siblings, while 0 is a child of padding.
    BuildThemes(tree, "G Box<1>\n  G Margins & more\n    E margin\n    V \"q\"\n  E padding\n    V 0\n  E width\n");
    // Both entries link a set, but only width has no children. The page writes the values
    // attribute for width and lists the child for padding instead.
    ThemeItem(tree, "Box<1>/padding")->Data.Values = "length";
    ThemeItem(tree, "Box<1>/width")->Data.Values = "length";
    // An item without children opens and closes on one line; one with children closes on a line of
    // its own at its own indentation. The root gets the class theme in place of its kind, and
    // every line ends in CRLF.
    EXPECT_EQ(ThemePageText(ThemeItem(tree, "Box<1>")),
              "<html>\r\n<head>\r\n<link rel=\"stylesheet\" type=\"text/css\" href=\"style1.css\" />\r\n</head>\r\n"
              "<body>\r\n<span class=\"theme\">Box&lt;1&gt;\r\n"
              "\t<span class=\"group\">Margins &amp; more\r\n"
              "\t\t<span class=\"property\">margin</span>\r\n"
              "\t\t<span class=\"value\">&quot;q&quot;</span>\r\n"
              "\t</span>\r\n"
              "\t<span class=\"property\">padding\r\n"
              "\t\t<span class=\"value\">0</span>\r\n"
              "\t</span>\r\n"
              "\t<span class=\"property\" values=\"length\">width</span>\r\n"
              "</span>\r\n</body>\r\n</html>\r\n");

    const std::filesystem::path data = std::filesystem::temp_directory_path() / "vemora-themepage-test";
    // The folder has a fixed name, so whatever an interrupted run left there is removed first.
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data / "Themes" / "Properties");
    // The page is written below the data folder, so this has to come before WriteThemePage.
    SetDataFolder(data.string());
    TThemeNode *root = ThemeItem(tree, "Box<1>");
    // The file name comes from the name of the root, so renaming the root chooses the file.
    root->Data.Name = "Colours";
    EXPECT_EQ(WriteThemePage(root), "");
    // Read in binary, so that the CRLF line ends are compared as written.
    std::ifstream page(data / "Themes" / "Properties" / "Colours.html", std::ios::binary);
    std::stringstream text;
    text << page.rdbuf();
    EXPECT_EQ(text.str(), ThemePageText(root));
    // Joined to the folder of the pages, this name would lead one level up to Themes/escape.html.
    // The call must return an error and leave no file there.
    root->Data.Name = "../escape";
    EXPECT_NE(WriteThemePage(root), "");
    EXPECT_FALSE(std::filesystem::exists(data / "Themes" / "escape.html"));
    std::filesystem::remove_all(data);
}

TEST(ThemeEditing, SafeFileNames)
{
    // A colon, a star and a dot within the name are accepted, as selectors need them. Refused are
    // the empty name, the two dot names, and names with a slash, which would lead into another
    // folder.
    for (const char *name : {"color", "a:hover", "font-weight.bold", "*"})
        EXPECT_TRUE(IsSafeFileName(name)) << name;
    for (const char *name : {"", ".", "..", "../x", "a/b"})
        EXPECT_FALSE(IsSafeFileName(name)) << name;
}

TEST(SpaceSearch, SelectorsPropertiesAndCheckedValues)
{
    TThemeTree tree;
    // The same names occur in different case, at different depths and as different kinds: color is
    // an entry in One and a group in Two.
    BuildThemes(tree, "G One\n  E .a\n  E color\n    V red\n    V 0\n      V Red\nG Two\n  E .A\n  G color\n");
    // Find Next from the first ".a" finds the second.
    TThemeNode *first = FindSelector(tree, nullptr, true, false, ".a");
    // The flags true, false search from the start of the tree; false, true continue behind the
    // given item.
    EXPECT_EQ(first, ThemeItem(tree, "One/.a"));
    EXPECT_EQ(FindSelector(tree, first, false, true, ".a"), ThemeItem(tree, "Two/.A"));
    // Behind the last match the result is null: this search does not begin again at the top.
    EXPECT_EQ(FindSelector(tree, ThemeItem(tree, "Two/.A"), false, true, ".a"), nullptr);

    // A value matches under an entry of the property's name, also below another value.
    EXPECT_EQ(FindProperty(tree, nullptr, true, false, "COLOR", "blue"), ThemeItem(tree, "One/color"));
    EXPECT_EQ(FindProperty(tree, ThemeItem(tree, "One/color"), false, true, "color", "RED"),
              ThemeItem(tree, "One/color/red"));
    // The steps follow tree order: first red directly below color, then the Red nested under the
    // value 0, and then the next item named color, which is a group.
    EXPECT_EQ(FindProperty(tree, ThemeItem(tree, "One/color/red"), false, true, "color", "red"),
              ThemeItem(tree, "One/color/0/Red"));
    EXPECT_EQ(FindProperty(tree, ThemeItem(tree, "One/color/0/Red"), false, true, "color", "red"),
              ThemeItem(tree, "Two/color"));

    // With nothing checked the search gives null, so the matches below come from the two check
    // marks alone.
    EXPECT_EQ(FindChecked(tree, nullptr, true, false), nullptr);
    ThemeItem(tree, "One/color/red")->SetCheckState(TCheckState::csChecked);
    ThemeItem(tree, "Two/.A")->SetCheckState(TCheckState::csChecked);
    TThemeNode *checked = FindChecked(tree, nullptr, true, false);
    EXPECT_EQ(checked, ThemeItem(tree, "One/color/red"));
    EXPECT_EQ(FindChecked(tree, checked, false, true), ThemeItem(tree, "Two/.A"));

    // The search box: parts of names; the property space leaves its values out.
    EXPECT_EQ(FindSpaceName(tree, nullptr, false, "RE", true), ThemeItem(tree, "One/color/red"));
    EXPECT_EQ(FindSpaceName(tree, nullptr, false, "re", false), nullptr);
    EXPECT_EQ(FindSpaceName(tree, ThemeItem(tree, "One/color"), true, "col", false), ThemeItem(tree, "Two/color"));
    // Unlike Find Next, the search box goes round: behind the last match it returns to the first.
    // The flag true moves on from the given item.
    EXPECT_EQ(FindSpaceName(tree, ThemeItem(tree, "Two/color"), true, "col", false), ThemeItem(tree, "One/color"));

    TProjectTree project;
    TCSSNode *sheet = LoadedSheet(project, "p{color:red}");
    // A declaration is searched by the selector of the rule that holds it. A sheet has no selector
    // and gives no text, unless the flag is true; then its name is used.
    EXPECT_EQ(SelectorSearchText(sheet->FirstChild()->FirstChild(), false), "p");
    EXPECT_EQ(SelectorSearchText(sheet, false), std::nullopt);
    EXPECT_EQ(SelectorSearchText(sheet, true), "site.css");
    EXPECT_TRUE(PropertySearchApplies(sheet->FirstChild()->FirstChild(), false));
    EXPECT_FALSE(PropertySearchApplies(sheet, false));
}

} // namespace
} // namespace vemora
