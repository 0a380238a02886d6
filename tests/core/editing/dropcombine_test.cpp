/*
 * Checks dragging in the project tree: which drops are accepted, what they do to the tree, and how
 * the text of the dragged item joins that of the target. A menu caption carries its pattern in
 * brackets. CombinationPattern takes the pattern out, Combine puts the target's text for A and the
 * dragged text for B, and ApplyCombination and DropProperty use the result on nodes. Accepting is
 * a question of its own, asked before DropInProject moves or copies. Expected trees are compared
 * as the text Shown gives.
 */
#include <gtest/gtest.h>

#include "../themes/spacetesting.h"
#include "core/editing/dropcombine.h"

namespace vemora {
namespace {

using namespace testing;

TEST(Combine, EveryEntryOfBothMenus)
{
    struct Row { std::string_view a, b, result; };
    // The selector menu in order, with A = 'a, b' (the target) and B = 'c' (the dragged one).
    const Row selectors[] = {{"a, b", "c", "a, b, c"}, {"a, b", "c", "c, a, b"}, {"a, b", "c", "a, bc"},
                             {"a, b", "c", "ca, b"},   {"a, b", "c", "a, b c"},  {"a, b", "c", "c a, b"},
                             {"a, b", "c", "a, b > c"}, {"a, b", "c", "c > a, b"}, {"a, b", "c", "a, b + c"},
                             {"a, b", "c", "c + a, b"}, {"a, b", "c", "c"},       {"a, b", "c", "a, b"}};
    // Counts only the entries with a caption, so the rows above have to stand in the order of the
    // menu.
    std::size_t row = 0;
    for (const TMenuEntry &entry : SelectorCombinations()) {
        if (entry.Caption.empty())
            continue;
        SCOPED_TRACE(entry.Caption);
        // Stops the test before a menu that has grown reads past the end of the rows.
        ASSERT_LT(row, std::size(selectors));
        EXPECT_EQ(entry.Hint, "A is a target item; B is a drag item;");
        // The target's text is taken as one piece, even when it is a list: "a, b" and "c" with the
        // pattern AB give "a, bc", not "ac, bc".
        EXPECT_EQ(Combine(selectors[row].a, selectors[row].b, CombinationPattern(entry.Caption)), selectors[row].result);
        ++row;
    }
    // Catches a menu that has lost an entry, which the loop alone would not notice.
    EXPECT_EQ(row, std::size(selectors));
    // The 12 entries with captions and 4 separators make 16.
    EXPECT_EQ(SelectorCombinations().size(), 16u); // with the separators between the pairs

    // Here too the rows follow the order of the menu, starting with the entry that replaces the
    // value.
    const Row values[] = {{"1px solid", "red", "red"},
                          {"1px solid", "red", "1px solid red"},
                          {"1px solid", "red", "red 1px solid"},
                          {"1px solid", "red", "1px solid, red"},
                          {"1px solid", "red", "red, 1px solid"}};
    row = 0;
    for (const TMenuEntry &entry : ValueCombinations()) {
        if (entry.Caption.empty())
            continue;
        SCOPED_TRACE(entry.Caption);
        EXPECT_FALSE(entry.Hint.empty());
        EXPECT_EQ(Combine(values[row].a, values[row].b, CombinationPattern(entry.Caption)), values[row].result);
        ++row;
    }
    EXPECT_EQ(row, std::size(values));
}

TEST(Combine, PatternsAndEmptyTexts)
{
    struct Row { const char *a, *b, *pattern, *result; };
    // When one text is empty the other is the result, whatever the pattern: "" and "c" with "A, B"
    // give "c" without a stray comma, and "a" with an empty B gives "a" even for the pattern "B".
    // Only the capital letters are places to fill, so "ab: A" keeps its "ab".
    const Row rows[] = {{"p", ".note", "AB", "p.note"},     {"p", ".note", "A > B", "p > .note"},
                        {"", "c", "A, B", "c"},             {"a", "", "B", "a"},
                        {"", "", "A B", ""},                {"x", "y", "ab: A", "ab: x"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.pattern);
        EXPECT_EQ(Combine(row.a, row.b, row.pattern), row.result);
    }
    // The letters in front of the brackets belong to the wording and aren't read as part of the
    // pattern.
    EXPECT_EQ(CombinationPattern("B is immediately preceded by A  (A + B)"), "A + B");
    EXPECT_EQ(CombinationPattern("(B:)"), "B:");
    EXPECT_EQ(CombinationPattern("no pattern"), "");
    // A bracket that is never closed counts as no pattern, the same as a caption without brackets.
    EXPECT_EQ(CombinationPattern("open (A"), "");
}

// A project of one folder holding a sheet, for the acceptance table.
struct TProject
{
    // Owns the nodes, so the pointers below hold only as long as the project does.
    TProjectTree tree;
    TCSSNode *folder = nullptr;
    TCSSNode *sheet = nullptr;
    TCSSNode *other = nullptr;

    TProject()
    {
        TCSSData data;
        data.Kind = nkDirectory;
        data.Name = "/site/";
        folder = tree.AddChild(nullptr, data);
        // The order of this text fixes the child numbers that Item uses: the rule is 0, the block
        // 1, the comment 2 and the statement 3. A new item belongs at the end, or those numbers
        // have to follow.
        sheet = LoadedSheet(tree, "a{color:red;/* c */} @media print{b{x:y}} /* top */ @charset \"x\";");
        // The sheet is loaded on its own first and then moved to its place in the folder, ahead of
        // the other sheet.
        tree.Move(sheet, folder, 0);
        other = LoadedSheet(tree, "p{margin:0}", "other.css");
        tree.Move(other, folder, 1);
    }
    // Items by a short name: folder, sheet, other, rule, property, comment, media, mrule,
    // top (a comment in the sheet), at.
    TCSSNode *Item(std::string_view name)
    {
        if (name == "folder")
            return folder;
        if (name == "sheet")
            return sheet;
        if (name == "other")
            return other;
        if (name == "rule")
            return sheet->Child(0);
        if (name == "property")
            return sheet->Child(0)->Child(0);
        if (name == "comment")
            return sheet->Child(0)->Child(1);
        if (name == "media")
            return sheet->Child(1);
        if (name == "mrule")
            return sheet->Child(1)->Child(0);
        if (name == "top")
            return sheet->Child(2);
        if (name == "at")
            return sheet->Child(3);
        // A misspelt name gives null, which the drop check refuses. A row that expects a refusal
        // would then pass for the wrong reason.
        return nullptr;
    }
};

TEST(ProjectDrop, AcceptanceByKindAndPosition)
{
    using enum TDropPosition;
    // The names are those that Item knows.
    struct Row { const char *dragged, *target; TDropPosition position; bool accepted; };
    // On a target the dragged item would go inside it, while above or below it would become a
    // neighbour, so there the target's parent decides. A declaration is taken on the rule in the
    // block, but not above it, where it would land straight in the block. A rule is taken above
    // that same rule, since a block holds rules.
    const Row rows[] = {
        {"property", "comment", dpAbove, true},     // a comment in a rule
        {"property", "top", dpBelow, false},        // a comment in a sheet
        {"property", "mrule", dpOn, true},
        {"property", "media", dpOn, false},
        {"property", "mrule", dpAbove, false},
        {"rule", "mrule", dpAbove, true},
        {"rule", "top", dpBelow, true},             // a comment whose parent is a sheet
        {"rule", "comment", dpBelow, false},        // a comment whose parent is a rule
        {"rule", "media", dpOn, true},
        {"rule", "other", dpOn, true},
        {"rule", "folder", dpOn, false},
        {"rule", "property", dpOn, false},
        {"other", "sheet", dpAbove, true},
        {"other", "rule", dpOn, true},
        {"other", "rule", dpBelow, false},
        {"other", "folder", dpOn, true},
        {"folder", "folder", dpAbove, false},        // itself
        {"folder", "other", dpOn, false},            // a directory never goes on an item
        {"comment", "at", dpBelow, true},
        {"comment", "property", dpOn, false},
        {"comment", "mrule", dpOn, true},
        {"media", "property", dpOn, true},
        {"at", "comment", dpOn, true},
        {"media", "mrule", dpOn, false},             // inside itself
        {"rule", "mrule", dpNowhere, false},
    };
    TProject p;
    for (const Row &row : rows) {
        // The position goes into the trace as a number, as several rows differ in nothing else.
        SCOPED_TRACE(std::string(row.dragged) + " to " + row.target + " at " + std::to_string(int(row.position)));
        EXPECT_EQ(AcceptsProjectDrop(p.Item(row.dragged), p.Item(row.target), row.position), row.accepted);
    }
    // A missing item on either side is refused, not treated as a drop on empty ground.
    EXPECT_FALSE(AcceptsProjectDrop(nullptr, p.Item("rule"), dpOn));
    EXPECT_FALSE(AcceptsProjectDrop(p.Item("rule"), nullptr, dpOn));
}

TEST(ProjectDrop, AcceptanceFromFilesAndSpaces)
{
    using enum TDropPosition;
    TProject p;
    // Files from outside may be dropped where there is no item at all, unlike items of the
    // project. The items inside a sheet don't take them.
    EXPECT_TRUE(AcceptsFileDrop(nullptr));
    EXPECT_TRUE(AcceptsFileDrop(p.folder));
    EXPECT_TRUE(AcceptsFileDrop(p.sheet));
    EXPECT_FALSE(AcceptsFileDrop(p.Item("rule")));

    struct Row { TDragSource source; TThemeItemKind kind; const char *target; TDropPosition position; bool accepted; };
    // The source and the kind of item both have to fit the target. A selector entry goes on a
    // rule, a property entry on a rule or a declaration, and a value on a declaration alone. The
    // same pairs beside the target, or with a group or a plain line, are refused.
    const Row rows[] = {{TDragSource::dsSelectors, tkEntry, "rule", dpOn, true},
                        {TDragSource::dsSelectors, tkEntry, "rule", dpBelow, false},
                        {TDragSource::dsSelectors, tkGroup, "rule", dpOn, false},
                        {TDragSource::dsSelectors, tkEntry, "property", dpOn, false},
                        {TDragSource::dsProperties, tkEntry, "property", dpOn, true},
                        {TDragSource::dsValues, tkValue, "property", dpOn, true},
                        {TDragSource::dsProperties, tkPlain, "property", dpOn, false},
                        {TDragSource::dsValues, tkValue, "rule", dpOn, false},
                        {TDragSource::dsProperties, tkEntry, "rule", dpOn, true},
                        {TDragSource::dsProperties, tkEntry, "rule", dpAbove, false},
                        {TDragSource::dsProperties, tkValue, "rule", dpOn, false},
                        {TDragSource::dsOther, tkEntry, "property", dpOn, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.target);
        EXPECT_EQ(AcceptsSpaceDrop(row.source, row.kind, p.Item(row.target), row.position), row.accepted);
    }
}

TEST(ProjectDrop, MovesAndCopies)
{
    using enum TDropPosition;
    // The items are given as numbers because each row builds its own sheet, and the nodes don't
    // exist until then.
    struct Row { const char *name; const char *css; int dragged; int target; TDropPosition position; const char *shown; };
    // dragged and target: rule n of the sheet (1 on), its first or second declaration (-1,
    // -2), or the rule in the @media block (0).
    const Row rows[] = {
        {"a declaration below another of its rule moves", "a{b:1;c:2}", -1, -2, dpBelow, "a\n  c: 2\n  b: 1\n"},
        {"a declaration on another rule is copied", "a{b:1} d{}", -1, 2, dpOn, "a\n  b: 1\nd\n  b: 1\n"},
        {"a rule on a rule copies its visible content", "a{b:1;x:y;/* c */} d{e:f}", 1, 2, dpOn,
         "a\n  b: 1\n  -x: y\n  /* c */\nd\n  e: f\n  b: 1\n  /* c */\n"},
        {"a rule beside a rule of another parent is copied", "a{b:1} @media print{d{}}", 1, 0, dpAbove,
         "a\n  b: 1\n@media print\n  a\n    b: 1\n  d\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TProjectTree tree;
        TCSSNode *sheet = LoadedSheet(tree, row.css);
        // Hides the declaration x where a row has one. Shown marks a hidden item with "-", so the
        // row shows that it stays in the source and isn't copied.
        if (TCSSNode *x = ChildNamed(sheet->Child(0), "x"))
            x->SetMark(nmVisible, false);
        // Turns the numbers into nodes: 2 is the sheet's Child(1), -2 is Child(1) of the first
        // rule, and 0 is the rule inside the block, which has to be the sheet's second item.
        auto item = [&](int n) -> TCSSNode * {
            if (n == 0)
                return sheet->Child(1)->Child(0);
            return n > 0 ? sheet->Child(static_cast<std::uint32_t>(n - 1))
                         : sheet->Child(0)->Child(static_cast<std::uint32_t>(-n - 1));
        };
        // The drop returns the node that was moved or copied; null would mean that nothing was
        // done.
        EXPECT_NE(DropInProject(tree, item(row.dragged), item(row.target), row.position), nullptr);
        EXPECT_EQ(Shown(sheet), row.shown);
        EXPECT_EQ(sheet->Data.Status, fsModified);
    }
}

TEST(ProjectDrop, CopiesKeepImportantAndFilesTheirContent)
{
    TProject p;
    // Set on the node itself, since the sheet's text has no priority. Shown leaves the priority
    // out, so the copy is asked for it directly.
    p.Item("property")->Data.Important = true;
    TCSSNode *copy = DropInProject(p.tree, p.Item("property"), p.other->Child(0), TDropPosition::dpOn);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->Data.Important);
    EXPECT_EQ(p.other->Data.Status, fsModified);
    // The source was only copied from, so its sheet must not be offered for saving.
    EXPECT_EQ(p.sheet->Data.Status, fsLoaded);

    // A sheet copied into the folder is new on disk, and brings its items as its content.
    TCSSNode *sheetCopy = DropInProject(p.tree, p.other, p.folder, TDropPosition::dpOn);
    ASSERT_NE(sheetCopy, nullptr);
    EXPECT_EQ(sheetCopy->Data.Status, fsModified);
    EXPECT_TRUE(sheetCopy->ContentLoaded());
    // Holds the colour dropped on this sheet a few lines above: the copy is made from the items in
    // the tree, not from the file. The two steps have to stay in this order.
    EXPECT_EQ(Shown(sheetCopy), "p\n  margin: 0\n  color: red\n");
}

TEST(ProjectDrop, Combination)
{
    TProjectTree tree;
    // The first rule has no selector, which is the special case tried below. Its property name is
    // misspelt so that there is something to rename.
    TCSSNode *sheet = LoadedSheet(tree, "{colr:red} a, b{} c{font-family:Arial}");
    TCSSNode *anonymous = sheet->Child(0);
    ASSERT_EQ(anonymous->Data.Name, "");
    TCSSNode *misspelt = anonymous->Child(0);

    // Renaming changes the name alone, and the value "red" stays.
    EXPECT_TRUE(ApplyCombination(tree, misspelt, "color", kRenameCombination));
    EXPECT_EQ(Shown(anonymous), "color: red\n");
    EXPECT_EQ(sheet->Data.Status, fsModified);

    // An anonymous rule takes the dragged selector whatever the pattern.
    EXPECT_TRUE(ApplyCombination(tree, anonymous, ".card", "Union (A, B)"));
    EXPECT_EQ(anonymous->Data.Name, ".card");
    EXPECT_TRUE(ApplyCombination(tree, sheet->Child(1), "c", "Concatenation (AB)"));
    // On a rule the pattern works on the selector, read as one text, so the "c" joins only the
    // last part.
    EXPECT_EQ(sheet->Child(1)->Data.Name, "a, bc");
    // On a declaration the pattern works on the value, and the property name stays.
    EXPECT_TRUE(ApplyCombination(tree, sheet->Child(2)->Child(0), "serif", "Add value (A, B)"));
    EXPECT_EQ(Shown(sheet->Child(2)), "font-family: Arial, serif\n");
    // A dismissed menu leaves the text as it was.
    EXPECT_TRUE(ApplyCombination(tree, sheet->Child(2)->Child(0), "x", kNothingCombination));
    // The call still returned true: a dismissed menu is an answer, not a failure.
    EXPECT_EQ(Shown(sheet->Child(2)), "font-family: Arial, serif\n");
    // A sheet has neither a selector nor a value to combine, so the call is refused.
    EXPECT_FALSE(ApplyCombination(tree, sheet, "x", "Replace (B)"));
}

TEST(ProjectDrop, PropertyOnARuleAddsItOnADeclarationAsks)
{
    TThemeTree themes;
    // The entries to drag. A new declaration gets the first V line of its entry, so border-radius
    // gives 4px and not 50%. The entry outline has none, which leads to the row with an empty
    // value.
    BuildThemes(themes, "G Box\n"
                        "  E border-radius\n"
                        "    P note\n"
                        "    V 4px\n"
                        "    V 50%\n"
                        "  E outline\n");
    TThemeNode *radius = ThemeItem(themes, "Box/border-radius");
    TThemeNode *outline = ThemeItem(themes, "Box/outline");
    struct Row
    {
        const char *name;
        const char *css;
        TThemeNode *entry;
        int target; // n > 0: the nth rule; n < 0: the declaration -n of the first rule
        // Left empty for a drop on a rule, where there is no menu to choose from.
        std::string_view combination;
        const char *shown;
        const char *focused; // "" when nothing is to be focused
        bool modified;
    };
    // On a rule the entry is added unless the rule has that property already, compared without
    // regard to case: "Border-Radius: 0" is kept and only takes the focus. On a declaration the
    // combination decides. Renaming keeps the old value, 1px solid red, and doesn't take 4px,
    // while adding beside puts the new declaration straight after the target, before "color".
    const Row rows[] = {
        {"on a rule: added with the value a tick gives", "a{border:1px solid red}", radius, 1, {},
         "a\n  border: 1px solid red\n  border-radius: 4px\n", "border-radius", true},
        {"an entry without values: an empty value", "a{}", outline, 1, {}, "a\n  outline: \n", "outline", true},
        {"a rule that shows it already keeps it", "a{Border-Radius:0}", radius, 1, {}, "a\n  Border-Radius: 0\n",
         "Border-Radius", false},
        {"rename, when asked", "a{border:1px solid red}", radius, -1, kRenameCombination,
         "a\n  border-radius: 1px solid red\n", "border-radius", true},
        {"add beside", "a{border:1px solid red;color:red}", radius, -1, "Add property beside (A; B:)",
         "a\n  border: 1px solid red\n  border-radius: 4px\n  color: red\n", "border-radius", true},
        {"a dismissed menu changes nothing", "a{border:1px solid red}", radius, -1, kNothingCombination,
         "a\n  border: 1px solid red\n", "", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TProjectTree tree;
        TCSSNode *sheet = LoadedSheet(tree, row.css);
        // Counts from one so that the sign can tell rules from declarations: 1 is the first rule,
        // and -1 its first declaration.
        TCSSNode *target = row.target > 0 ? sheet->Child(static_cast<std::uint32_t>(row.target - 1))
                                          : sheet->Child(0)->Child(static_cast<std::uint32_t>(-row.target - 1));
        TCSSNode *focus = DropProperty(tree, target, row.entry, row.combination);
        EXPECT_EQ(Shown(sheet), row.shown);
        // Null stands for no focus and is compared as an empty name, which the dismissed menu
        // expects.
        EXPECT_EQ(focus ? focus->Data.Name.Str() : std::string(), row.focused);
        // Checked in both directions: a drop that changes nothing must leave the sheet unmarked,
        // or it would be offered for saving without a reason.
        EXPECT_EQ(sheet->Data.Status == fsModified, row.modified);
    }
    // The captions carry the combinations they stand for.
    EXPECT_EQ(CombinationPattern(PropertyCombinations()[0].Caption), CombinationPattern(kRenameCombination));
    // Only the patterns are compared, so the wording of a caption may differ from the constant,
    // but the places may not: renaming comes first in the menu and adding beside second.
    EXPECT_EQ(CombinationPattern(PropertyCombinations()[1].Caption), CombinationPattern(kBesideCombination));
}

} // namespace
} // namespace vemora
