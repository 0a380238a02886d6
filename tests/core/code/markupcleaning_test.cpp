/*
 * Checks the commands that delete parts of a document in two forms. The DeleteAll functions take
 * markup as text and return the new text, a count and a message, so one table drives them through
 * a shared function pointer. DeleteTreeComments works on items already read into a project tree,
 * changes them in place and marks their sheet modified. DeleteMenuState tells from an item's kind
 * which of the two groups, All and Comments, is offered.
 */
#include <gtest/gtest.h>

#include "../text/csstesting.h"
#include "core/code/markupcleaning.h"
#include "core/values/shorthandsplitter.h"

namespace vemora {
namespace {

using TCommand = TCleanResult (*)(std::string_view);

// One command run on one text. Name only labels a failure; Count and Message are checked
// separately, since the wording differs from command to command.
struct TCleanRow
{
    const char *Name;
    TCommand Command;
    const char *Text;
    const char *Expected;
    int Count;
    const char *Message;
};

TEST(DeleteAll, CommandsOnTheirCases)
{
    // A tag that loses an attribute is written anew, so id='x' becomes id="x", unless the value
    // holds a double quote; a tag that loses nothing keeps its own quotes. Event attributes go
    // along with scripts but are not counted, and a plain "on" is not one of them. Count is by
    // element for scripts, forms and objects, with nested ones inside the outer, but by tag for
    // DeleteAllML: <b>y</b> gives 2.
    const TCleanRow rows[] = {
        {"script with its content", DeleteAllScripts, "<p>a<script>x</script>b</p>", "<p>ab</p>", 1,
         "Deleted 1 script(s)"},
        {"event attributes go with a script", DeleteAllScripts,
         "<p onclick=\"f()\" id='x' checked on=\"y\">a</p><SCRIPT>s</SCRIPT>", "<p id=\"x\" checked on=\"y\">a</p>", 1,
         "Deleted 1 script(s)"},
        {"missing end tag takes the rest", DeleteAllScripts, "<p>a<script>x<b>y</b>", "<p>a", 1, "Deleted 1 script(s)"},
        {"empty-element script is the whole element", DeleteAllScripts, "<script src=\"a.js\"/>b<i>c</i>", "b<i>c</i>", 1,
         "Deleted 1 script(s)"},
        {"text before the first tag stays", DeleteAllScripts, "\n<html><script>x</script></html>", "\n<html></html>", 1,
         "Deleted 1 script(s)"},
        {"stray end tag opens a range", DeleteAllScripts, "a</script>b<p>c</p></script>d", "ad", 1,
         "Deleted 1 script(s)"},
        {"forms; other tags as written", DeleteAllControls, "<form a=\"1\"><input></form>x<p a='1'>", "x<p a='1'>", 1,
         "Deleted 1 control forms(s)"},
        {"nested objects end at their own tag", DeleteAllObjects, "<object><object><embed></object></object>z<p>",
         "z<p>", 1, "Deleted 1 object(s)"},
        {"images; text after them stays", DeleteAllImages, "<p>a<img src=\"x.png\">b<IMG/>c</p>", "<p>abc</p>", 2,
         "Deleted 2 image(s)"},
        {"all tags", DeleteAllML, "<b>y</b>z", "yz", 2, "Deleted 2 ML tags"},
        {"classes of start tags", DeleteAllClasses, "<p class=\"a\" id='b' checked>x</p><div CLASS=c>",
         "<p id=\"b\" checked>x</p><div>", 2, "Deleted 2 class(es)"},
        {"a value with a double quote keeps single quotes", DeleteAllClasses, "<p title='say \"hi\"' class=x>",
         "<p title='say \"hi\"'>", 1, "Deleted 1 class(es)"},
        {"comment with > inside; doctype stays", DeleteAllMarkupComments, "<!DOCTYPE html><p>a<!-- b > c -->d</p>",
         "<!DOCTYPE html><p>ad</p>", 1, "Deleted 1 comment(s)"},
        {"script text is no markup", DeleteAllMarkupComments, "<script><!-- if (a > b) x(); //--></script><!--c-->",
         "<script><!-- if (a > b) x(); //--></script>", 1, "Deleted 1 comment(s)"},
        {"nothing found", DeleteAllImages, "plain text", "plain text", 0, "Deleted 0 image(s)"},
    };
    for (const TCleanRow &row : rows) {
        SCOPED_TRACE(row.Name);
        const TCleanResult result = row.Command(row.Text);
        EXPECT_EQ(result.Text, row.Expected);
        EXPECT_EQ(result.Count, row.Count);
        EXPECT_EQ(result.Message, row.Message);
    }
}

// The count is of script elements alone, so a text with nothing but an onclick reports 0.
TEST(DeleteAll, OnlyEventAttributesFindNoScript)
{
    const TCleanResult result = DeleteAllScripts("<p onclick=\"go()\">a</p>");
    EXPECT_EQ(result.Count, 0);
    EXPECT_EQ(result.Message, "Deleted 0 script(s)");
}

TEST(DeleteAll, BytesOutsideTheRemovedPartsStay)
{
    // Not UTF-8, a NUL, a tag left open at the end: all copied as they were.
    const std::string text("caf\xE9<p>\x93q\x94\0x</p><img src=a><b", 29);
    const TCleanResult result = DeleteAllImages(text);
    // The lengths are spelled out because the NUL would otherwise end the string early. Of the 29
    // bytes the image tag takes 11, which leaves 18, with the unfinished "<b" among them.
    EXPECT_EQ(result.Text, std::string("caf\xE9<p>\x93q\x94\0x</p><b", 18));
    EXPECT_EQ(result.Count, 1);
}

// Deletes from the inside out: first the comment within one rule, then the one left in the sheet,
// and last the one in the imported sheet, which the earlier calls must leave alone.
TEST(DeleteTreeComments, KeepsCommentsOfFilesBelow)
{
    TProjectTree tree;
    TCSSNode *sheet = testing::ReadSheet(tree, "/* top */ a { /* in */ color: red } b { c: d }");
    // Starts from an unmodified status, so that the change to fsModified below can only come from
    // the deletion.
    sheet->Data.Status = fsLoaded;
    TCSSData imported;
    // A file item below the sheet stands for an imported sheet; its kind is what sets its comments
    // apart from the sheet's own.
    imported.Kind = nkCSSFile;
    imported.Name = "@import url(x.css)";
    TCSSNode *import = tree.AddChild(sheet, imported);
    testing::AddSheet(tree); // a sheet beside it is never touched
    TShorthandSplitter shorthands;
    TCSSReader(tree, &shorthands).ReadFile(import, "/* kept */ i { j: k }");

    // The top comment is child 0, so the rule is child 1. The pointer is taken before any deletion
    // shifts the positions.
    TCSSNode *rule = sheet->Child(1);
    ASSERT_EQ(rule->Data.Name.View(), "a");
    EXPECT_EQ(DeleteTreeComments(tree, rule), 1);
    EXPECT_EQ(sheet->Data.Status, fsModified);
    // Finds 1 and not 2: the comment in the rule is already gone, and the imported one does not
    // count.
    EXPECT_EQ(DeleteTreeComments(tree, sheet), 1);
    EXPECT_EQ(testing::Dump(sheet), "1 a\n  0 color: red\n1 b\n  0 c: d\n3 @import url(x.css)\n  10 /* kept */\n"
                                    "  1 i\n    0 j: k\n");
    EXPECT_EQ(DeleteTreeComments(tree, sheet), 0);
    // The item passed is itself a comment, and it counts as the one deleted.
    EXPECT_EQ(DeleteTreeComments(tree, import->Child(0)), 1);
}

TEST(DeleteMenuState, ByKind)
{
    struct Row
    {
        // An int, so that the trace prints a number; a std::uint8_t would print as a character. It
        // is cast back when the item is made.
        int Kind;
        bool All;
        bool Comments;
    };
    // All is on for the markup kinds only, XML, HTML and SVG. Comments is on for these and for
    // sheets, rules, media blocks, properties and comments, but not for directories, other files
    // or at-rules.
    const Row rows[] = {{nkProperty, false, true},  {nkSelector, false, true}, {nkMedia, false, true},
                        {nkCSSFile, false, true},   {nkXMLFile, true, true},   {nkHTMLFile, true, true},
                        {nkSVGFile, true, true},    {nkOtherFile, false, false}, {nkDirectory, false, false},
                        {nkComment, false, true},   {nkAtRule, false, false}};
    TProjectTree tree;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Kind);
        TCSSData data;
        data.Kind = static_cast<std::uint8_t>(row.Kind);
        const TDeleteMenuState state = DeleteMenuState(tree.AddChild(nullptr, data));
        EXPECT_EQ(state.All, row.All);
        EXPECT_EQ(state.Comments, row.Comments);
    }
    // With no item at all, the state must still be given, with Comments off.
    EXPECT_FALSE(DeleteMenuState(nullptr).Comments);
}

} // namespace
} // namespace vemora
