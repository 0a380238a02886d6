/*
 * Drives the tree-editing commands on a small sheet and checks what changes in the tree, in the
 * written CSS and in the returned outcome. A fake host stands in for the dialogs: a test queues
 * the answers first, then runs the command, which takes them in order. The fixture reads the
 * sheet, sets its status to loaded and offers it as the current style, so a modified status seen
 * later comes from what the test did. Several tests run commands one after another on the same
 * tree, so later expectations rest on earlier steps.
 */
#include <gtest/gtest.h>

#include <deque>

#include "core/editing/itemcommands.h"
#include "core/text/cssreader.h"
#include "core/text/csswriter.h"
#include "core/values/shorthandsplitter.h"

namespace vemora {
namespace {

// Answers the questions from a queue; an empty answer is Cancel.
class TFakeHost : public ICommandHost
{
public:
    explicit TFakeHost(TProjectTree &tree) : m_tree(tree) {}

    // One queue serves the comment, media and text questions in the order they are asked. An empty
    // queue also reads as Cancel, so a missing answer shows up as an unchanged tree and not as a
    // crash.
    std::deque<std::optional<std::string>> Answers;
    std::deque<std::optional<int>> Choices;
    // A fallback, used when the focused item has no style container around it.
    TCSSNode *Style = nullptr; // what EnsureCurrentStyle gives
    int StyleRequests = 0;

    std::optional<std::string> AskComment(std::string_view, std::string_view) override { return Next(); }
    std::optional<std::string> AskMedia(std::string_view, std::string_view) override { return Next(); }
    std::optional<std::string> AskText(std::string_view, std::string_view, std::string_view) override { return Next(); }
    std::optional<int> AskChoice(TChoiceForm, bool, bool) override
    {
        // Copied before the pop, which destroys the front element.
        const std::optional<int> choice = Choices.empty() ? std::nullopt : Choices.front();
        if (!Choices.empty())
            Choices.pop_front();
        return choice;
    }
    // A style around the focused item wins over Style. A folder has none around it, so a comment
    // added there lands in the fixture's sheet.
    TCSSNode *EnsureCurrentStyle(TCSSNode *focused) override
    {
        ++StyleRequests;
        if (TCSSNode *style = FindOwner(focused, StyleContainerKinds))
            return style;
        return Style;
    }
    // The null parent puts the folder at the top level of the project, where the test of
    // QuicklyAddItem without a focus looks for it.
    TCSSNode *AddFolderItem(std::string_view) override
    {
        TCSSData d;
        d.Kind = nkDirectory;
        d.Name = "/home/user/Documents/";
        return m_tree.AddChild(nullptr, d);
    }
    TCSSNode *AddStyleSheet(TCSSNode *target) override
    {
        TCSSData d;
        d.Kind = nkCSSFile;
        d.Name = "style1.css";
        return m_tree.AddChild(target, d);
    }

private:
    std::optional<std::string> Next()
    {
        const std::optional<std::string> answer = Answers.empty() ? std::nullopt : Answers.front();
        if (!Answers.empty())
            Answers.pop_front();
        return answer;
    }
    TProjectTree &m_tree;
};

struct TFixture
{
    TProjectTree Tree;
    // Declaration order matters: Host keeps a reference to Tree, and Commands is built from both,
    // so the three must be constructed in this order.
    TFakeHost Host{Tree};
    TItemCommands Commands{Tree, Host};
    TCSSNode *Folder = nullptr;
    TCSSNode *Sheet = nullptr;

    // The default sheet has a rule with two declarations at row 0 and a media block at row 1; the
    // tests that use it address its items by these numbers.
    explicit TFixture(std::string_view css = "a{color:red;margin:0} @media print{b{c:d}}")
    {
        TCSSData folder;
        folder.Kind = nkDirectory;
        folder.Name = "/site/";
        Folder = Tree.AddChild(nullptr, folder);
        TCSSData sheet;
        sheet.Kind = nkCSSFile;
        sheet.Name = "a.css";
        Sheet = Tree.AddChild(Folder, sheet);
        TShorthandSplitter shorthands;
        TCSSReader(Tree, &shorthands).ReadFile(Sheet, css);
        Sheet->Data.Status = fsLoaded;
        Host.Style = Sheet;
    }
    std::string Text() const
    {
        TWriterOptions options;
        options.Compact = true;
        return StyleSheetText(Sheet, options);
    }
};

// Rules and declarations stay in the tree as hidden nodes, so the pointers to them can still be
// used after the deletion. The media block is really removed and must not be touched afterwards.
TEST(ItemCommands, DeleteItemHidesRulesAndDeclarationsButRemovesBlocks)
{
    TFixture f;
    TCSSNode *rule = f.Sheet->Child(0);
    TCommandOutcome outcome = f.Commands.DeleteItem(rule->Child(1));
    EXPECT_FALSE(rule->Child(1)->Visible());
    EXPECT_EQ(outcome.Focus, rule->Child(0)) << "the item shown above takes the focus";
    outcome = f.Commands.DeleteItem(rule);
    EXPECT_EQ(f.Sheet->ChildCount(), 2u) << "a hidden rule stays in the tree";
    // The rule is the first row, with no sibling above it, so the focus goes to the parent and not
    // to the block below.
    EXPECT_EQ(outcome.Focus, f.Sheet);
    f.Commands.DeleteItem(f.Sheet->Child(1));
    EXPECT_EQ(f.Sheet->ChildCount(), 1u) << "a media block goes with its content";
    // The hidden rule still counts as a child, but the writer leaves it out, and the block is
    // gone, so nothing is left to write.
    EXPECT_EQ(f.Text(), "");
    EXPECT_EQ(f.Sheet->Data.Status, fsModified);
}

// NormalizeComment trims the typed text and adds whichever comment sign it lacks, at the start,
// the end or both. A lone slash is the edge case: it is not taken for part of a sign but wrapped
// like other text.
TEST(ItemCommands, CommentsGoWhereTheyCanBeWritten)
{
    struct Row { const char *typed; const char *stored; };
    const Row rows[] = {{" x ", "/*x*/"}, {"<!-- x", "<!-- x-->"}, {"x */", "/*x */"}, {"/* x", "/* x*/"}, {"/", "/*/*/"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed);
        EXPECT_EQ(NormalizeComment(row.typed), row.stored);
    }
    TFixture f;
    TCSSNode *rule = f.Sheet->Child(0);
    // Taken in this order by the three AddComment calls below; the last one is a Cancel.
    f.Host.Answers = {"in rule", "in sheet", std::nullopt};
    TCommandOutcome outcome = f.Commands.AddComment(rule);
    EXPECT_EQ(rule->LastChild()->Data.Name.View(), "/*in rule*/");
    EXPECT_EQ(outcome.Focus, rule->LastChild());
    f.Commands.AddComment(f.Folder);
    EXPECT_EQ(f.Sheet->LastChild()->Data.Name.View(), "/*in sheet*/") << "a folder gives the current style";
    const std::size_t count = f.Tree.NodeCount();
    EXPECT_FALSE(f.Commands.AddComment(rule).Changed) << "Cancel";
    EXPECT_EQ(f.Tree.NodeCount(), count);
}

// The check runs on the normalized text and refuses a closing sign that comes before the final
// one. In the second row the comment would end after "a" and leave "b" to be read as CSS. "x" with
// a closing sign passes, because that sign becomes the final one, and the last row passes because
// a comment of that form is not ended by the CSS sign.
TEST(ItemCommands, CommentThatWouldEndEarlyIsRefused)
{
    struct Row { const char *typed; bool refused; };
    const Row rows[] = {{"Card styles */ .x{color:red} /*", true}, {"a */ b", true}, {"/* a */ b */", true},
                        {"x */", false}, {"/* a */", false}, {"/", false}, {"a * / b", false},
                        {"<!-- a */ b", false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed);
        EXPECT_EQ(!CommentRefusal(NormalizeComment(row.typed)).empty(), row.refused);
    }
    TFixture f;
    const std::string before = f.Text();
    TCSSNode *rule = f.Sheet->Child(0);
    f.Host.Answers = {"Card styles */ .x{color:red} /*"};
    TCommandOutcome outcome = f.Commands.AddComment(rule);
    EXPECT_FALSE(outcome.Changed);
    EXPECT_FALSE(outcome.Refusal.empty());
    EXPECT_EQ(f.Text(), before);
    EXPECT_EQ(f.Sheet->Data.Status, fsLoaded);
    // Changing a comment is held to the same.
    f.Host.Answers = {"fine"};
    // Stores a good comment first, so that the refused change below has a text it must leave in
    // place.
    f.Commands.AddComment(f.Sheet);
    TCSSNode *comment = f.Sheet->LastChild();
    f.Host.Answers = {"fine */ p{margin:0}"};
    outcome = f.Commands.Change(comment);
    EXPECT_FALSE(outcome.Refusal.empty());
    EXPECT_EQ(comment->Data.Name.View(), "/*fine*/");
}

// AddMedia trims the typed text. With a declaration focused, the block goes to the end of the
// sheet that holds it, not into the rule.
TEST(ItemCommands, MediaBlocksAndChange)
{
    TFixture f;
    TCSSNode *property = f.Sheet->Child(0)->Child(0);
    f.Host.Answers = {"  @media screen ", "@media tv"};
    f.Commands.AddMedia(property);
    ASSERT_EQ(f.Sheet->LastChild()->Data.Kind, nkMedia);
    EXPECT_EQ(f.Sheet->LastChild()->Data.Name.View(), "@media screen") << "a property gives the current style";
    f.Commands.Change(f.Sheet->LastChild());
    EXPECT_EQ(f.Sheet->LastChild()->Data.Name.View(), "@media tv");

    TCSSData atRule;
    atRule.Kind = nkAtRule;
    atRule.Name = "@charset \"x\"";
    TCSSNode *statement = f.Tree.AddChild(f.Sheet, atRule);
    f.Host.Answers = {std::nullopt};
    EXPECT_FALSE(f.Commands.Change(statement).Changed);
    EXPECT_EQ(statement->Data.Name.View(), "@charset \"x\"") << "Cancel keeps the name";

    // Change answers by kind: a declaration gets the page where its value is edited, here the
    // colors page for "color", while a folder or a sheet is handed over to the caller.
    const TCommandOutcome pages = f.Commands.Change(property);
    EXPECT_EQ(pages.Page, TPage::pgValues);
    EXPECT_EQ(pages.ValuePage, TValuePage::vpColors);
    EXPECT_EQ(f.Commands.Change(f.Folder).HandOver, THandOver::hoReplaceDirectory);
    EXPECT_EQ(f.Commands.Change(f.Sheet).HandOver, THandOver::hoReplaceFile);
}

// The focus decides what is added: a declaration for a rule or a declaration, a rule for a sheet,
// a sheet for a folder, a folder when nothing is focused, and nothing for a comment.
TEST(ItemCommands, QuicklyAddItemByFocusedKind)
{
    TFixture f;
    TCSSNode *rule = f.Sheet->Child(0);
    f.Commands.QuicklyAddItem(rule);
    EXPECT_EQ(rule->LastChild()->Data.Kind, nkProperty);
    f.Commands.QuicklyAddItem(rule->Child(0));
    // Two declarations from the start, one added with the rule focused, and one added with a
    // declaration focused, which goes into the same rule.
    EXPECT_EQ(rule->ChildCount(), 4u);
    f.Commands.QuicklyAddItem(f.Sheet);
    EXPECT_EQ(f.Sheet->LastChild()->Data.Kind, nkSelector);
    f.Commands.QuicklyAddItem(f.Folder);
    EXPECT_EQ(f.Folder->LastChild()->Data.Kind, nkCSSFile);
    TCSSData comment;
    comment.Kind = nkComment;
    comment.Name = "/* c */";
    EXPECT_FALSE(f.Commands.QuicklyAddItem(f.Tree.AddChild(f.Sheet, comment)).Changed);
    f.Commands.QuicklyAddItem(nullptr);
    EXPECT_EQ(f.Tree.Root()->LastChild()->Data.Kind, nkDirectory);
}

TEST(ItemCommands, TogglesAndContextMenu)
{
    TFixture f;
    TCSSData import;
    import.Kind = nkCSSFile;
    import.Name = "sub/b.css";
    TCSSNode *item = f.Tree.AddChild(f.Sheet, import);
    // Each toggle changes what the sheet says: it is to be saved.
    const auto toggled = [&f](TCommandOutcome outcome) {
        EXPECT_TRUE(outcome.Changed);
        EXPECT_EQ(f.Sheet->Data.Status, fsModified) << "the toggle did not mark the sheet modified";
        // Put back after each check; otherwise the mark left by the first toggle would satisfy the
        // later ones.
        f.Sheet->Data.Status = fsLoaded;
    };
    f.Sheet->Data.Status = fsLoaded;
    toggled(f.Commands.ToggleImport(item));
    // The import form is kept in the node's name itself: one toggle wraps the path in the @import
    // text, the next restores the bare path.
    EXPECT_EQ(item->Data.Name.View(), "@import \"sub/b.css\"");
    EXPECT_TRUE(TItemCommands::ContextMenu(item).ImportChecked);
    toggled(f.Commands.ToggleImport(item));
    EXPECT_EQ(item->Data.Name.View(), "sub/b.css");

    TCSSNode *property = f.Sheet->Child(0)->Child(0);
    toggled(f.Commands.ToggleImportant(property));
    EXPECT_TRUE(property->Data.Important);
    toggled(f.Commands.ToggleImportant(property));
    EXPECT_FALSE(property->Data.Important) << "a second toggle takes \"! important\" away";
    // The third toggle leaves the flag on, so that the menu state below has something to show as
    // checked.
    toggled(f.Commands.ToggleImportant(property));
    const TContextMenuState onProperty = TItemCommands::ContextMenu(property);
    EXPECT_TRUE(onProperty.ImportantEnabled && onProperty.ImportantChecked);
    EXPECT_FALSE(onProperty.ImportEnabled || onProperty.FileEntries);
    const TContextMenuState onFolder = TItemCommands::ContextMenu(f.Folder);
    EXPECT_FALSE(onFolder.FileEntries || onFolder.ImportEnabled || onFolder.ImportantEnabled);
}

// A relative url is resolved against the sheet's folder: one step up from "/site/" and into "img"
// gives "/img/a b.png", without the quotes and without "?v=2". A declaration with no url, a web
// address and a rule give an empty path.
TEST(ItemCommands, TheIconStandsForTheLinkedFile)
{
    TFixture f("a{background:url(\"../img/a b.png?v=2\") no-repeat;color:red;cursor:url(http://x/c.cur)}");
    TCSSNode *rule = f.Sheet->Child(0);
    const std::pair<TCSSNode *, const char *> rows[] = {
        {f.Folder, "/site/"},        {f.Sheet, "/site/a.css"}, {rule->Child(0), "/img/a b.png"},
        {rule->Child(1), ""},        {rule->Child(2), ""},     {rule, ""},
    };
    for (const auto &[node, path] : rows) {
        SCOPED_TRACE(node->Data.Name.Str());
        EXPECT_EQ(TItemCommands::IconFilePath(node), path);
    }
}

// Rules come first, then media blocks, imports and other at-rules; inside a rule, declarations
// come before the comment. Within a kind, case is ignored and a leading dash does not count:
// "Bottom" lands between "align" and "color", and "-moz-opacity" after "color" instead of in
// front.
TEST(ItemCommands, SortOrdersByKindThenNameFromItsFirstLetter)
{
    TFixture f("z{} @media x{} -moz-b{} @import \"q.css\"; A{} @charset \"u\";");
    f.Commands.Sort(f.Sheet);
    std::string names;
    for (TCSSNode *child : f.Sheet->Children())
        names += std::string(child->Data.Name.View()) + "|";
    EXPECT_EQ(names, "A|-moz-b|z|@media x|@import \"q.css\"|@charset \"u\"|");

    TFixture g("a{-moz-opacity:1;color:red;Bottom:0;/* c */;align:x}");
    g.Commands.Sort(g.Sheet->Child(0));
    names.clear();
    for (TCSSNode *child : g.Sheet->Child(0)->Children())
        names += std::string(child->Data.Name.View()) + "|";
    EXPECT_EQ(names, "align|Bottom|color|-moz-opacity|/* c */|");
    EXPECT_EQ(g.Sheet->Data.Status, fsModified);
}

TEST(ItemCommands, SortMovesAShorthandAsOneDeclaration)
{
    // Longhands read from one shorthand stay together, by the name it was written with.
    struct Row { const char *css; const char *sorted; };
    // In the last row the group sorts as "padding", ahead of "padding-top". Sorted by their own
    // names, the longhands would let the separate padding-top land among them.
    const Row rows[] = {
        {"a {\n  padding: 3rem 1rem;\n  color: red;\n}\n", "a {\n  color: red;\n  padding: 3rem 1rem;\n}\n"},
        {"a {\n  z-index: 1;\n  margin: 0 auto;\n  padding-left: 2px;\n}\n",
         "a {\n  margin: 0 auto;\n  padding-left: 2px;\n  z-index: 1;\n}\n"},
        {"a {\n  padding-top: 1px;\n  padding: 3rem 1rem;\n}\n", "a {\n  padding: 3rem 1rem;\n  padding-top: 1px;\n}\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.css);
        TFixture f(row.css);
        TCSSNode *rule = f.Sheet->Child(0);
        // The first and last rows write two declarations, so a third child there can come just
        // from splitting the shorthand.
        ASSERT_GT(rule->ChildCount(), 2u) << "the shorthand is read as its longhands";
        f.Commands.Sort(rule);
        EXPECT_EQ(StyleSheetText(f.Sheet, TWriterOptions{}), row.sorted);
    }
}

TEST(ItemCommands, ItemsNeverNamedAreNotWrittenAndGoWhenLeft)
{
    TFixture f("a { color: red }\n");
    // The text before anything is added; writing the same text later shows that the unnamed items
    // leave no trace in it.
    const std::string before = StyleSheetText(f.Sheet, TWriterOptions{});
    TCSSNode *rule = f.Sheet->Child(0);
    // Add Selector and Add Property, each left at once.
    TCommandOutcome added = f.Commands.AddSelector(f.Sheet);
    ASSERT_TRUE(added.Focus && added.Focus->Data.Kind == nkSelector);
    TCSSNode *unnamedRule = added.Focus;
    added = f.Commands.AddProperty(rule);
    ASSERT_TRUE(added.Focus && added.Focus->Data.Kind == nkProperty);
    TCSSNode *unnamedProperty = added.Focus;
    // An unnamed item would look different by layout: "{}" or an empty block over two lines for a
    // rule, ":;" or ": ;" for a declaration. So the four combinations are searched for each form.
    for (bool compact : {false, true}) {
        for (bool format : {false, true}) {
            TWriterOptions options;
            options.Compact = compact;
            options.Format = format;
            const std::string text = StyleSheetText(f.Sheet, options);
            SCOPED_TRACE(text);
            EXPECT_EQ(text.find("{}"), std::string::npos);
            EXPECT_EQ(text.find(":;"), std::string::npos);
            EXPECT_EQ(text.find(": ;"), std::string::npos);
            EXPECT_EQ(text.find(" {\n}"), std::string::npos);
        }
    }
    EXPECT_EQ(StyleSheetText(f.Sheet, TWriterOptions{}), before);
    // A property inside the unnamed rule keeps it; leaving for an item inside it keeps it.
    EXPECT_FALSE(f.Commands.DropUnnamed(rule, unnamedProperty));
    // The first argument is the item being left, the second the one that gets the focus. A true
    // result means the first has gone from the tree, so its pointer is not used again below.
    EXPECT_FALSE(f.Commands.DropUnnamed(unnamedProperty, unnamedProperty));
    EXPECT_TRUE(f.Commands.DropUnnamed(unnamedProperty, rule));
    EXPECT_EQ(rule->ChildCount(), 1u);
    EXPECT_TRUE(f.Commands.DropUnnamed(unnamedRule, rule));
    EXPECT_EQ(f.Sheet->ChildCount(), 1u);
    // A rule with a name, or an unnamed one that holds a declaration, stays.
    TCSSNode *named = f.Commands.AddSelector(f.Sheet).Focus;
    named->Data.Name = "p";
    EXPECT_FALSE(f.Commands.DropUnnamed(named, rule));
    TCSSNode *holder = f.Commands.AddSelector(f.Sheet).Focus;
    TCSSNode *inside = f.Commands.AddProperty(holder).Focus;
    inside->Data.Name = "color";
    EXPECT_FALSE(f.Commands.DropUnnamed(holder, rule));
}

// MoveUp turns a b c into b a c, and the two MoveDown calls then give a c b. At either end a move
// reports no change and does not wrap round.
TEST(ItemCommands, MoveUpAndDown)
{
    TFixture f("a{} b{} c{}");
    TCSSNode *a = f.Sheet->Child(0);
    TCSSNode *b = f.Sheet->Child(1);
    EXPECT_FALSE(f.Commands.MoveUp(a).Changed) << "the first stays";
    f.Commands.MoveUp(b);
    EXPECT_EQ(f.Sheet->Child(0), b);
    f.Commands.MoveDown(b);
    f.Commands.MoveDown(b);
    EXPECT_EQ(f.Sheet->Child(2), b);
    EXPECT_FALSE(f.Commands.MoveDown(b).Changed) << "the last stays";
    EXPECT_EQ(f.Sheet->Data.Status, fsModified);
}

// A media block offers no rule for a declaration, so AddProperty makes two nodes, a rule and a
// declaration inside it. The focus goes to the inner one, and Field names the box of the edit bar
// to type in.
TEST(ItemCommands, AddSelectorAndPropertyMakeEmptyItemsForTheEditBar)
{
    TFixture f;
    TCSSNode *media = f.Sheet->Child(1);
    TCommandOutcome outcome = f.Commands.AddProperty(media);
    ASSERT_EQ(media->LastChild()->Data.Kind, nkSelector) << "no rule around: an empty one is made";
    TCSSNode *property = media->LastChild()->LastChild();
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->Data.Kind, nkProperty);
    EXPECT_EQ(outcome.Focus, property);
    EXPECT_EQ(outcome.Field, TEditField::efProperty);

    // The focused declaration sits in the first rule, yet the new rule goes to the end of the
    // sheet, behind the media block.
    outcome = f.Commands.AddSelector(f.Sheet->Child(0)->Child(0));
    EXPECT_EQ(f.Sheet->LastChild()->Data.Kind, nkSelector) << "a declaration's style takes the rule";
    EXPECT_EQ(outcome.Focus, f.Sheet->LastChild());
    EXPECT_EQ(outcome.Page, TPage::pgValues);
    EXPECT_EQ(outcome.Field, TEditField::efSelector);
}

} // namespace
} // namespace vemora
