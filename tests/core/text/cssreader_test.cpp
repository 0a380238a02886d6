/*
 * Parses CSS text into a project tree and checks the resulting nodes, mostly by dumping them as
 * indented lines and comparing strings. TCSSReader is driven in two ways: ReadFile takes the text
 * of a whole sheet, ReadItem takes the edited text of one existing node. Table-driven tests give
 * each row a tree of its own, so nodes of one row cannot show up in the next. The other tests look
 * straight at load state, file status, observer reports, node counts and arena bytes, which a dump
 * does not show.
 */
#include <gtest/gtest.h>

#include "core/text/cssreader.h"
#include "core/text/csswriter.h"
#include "core/values/shorthandsplitter.h"
#include "csstesting.h"

namespace vemora {
namespace {

using testing::Dump;
using testing::ReadSheet;

// One row for ExpectItems: a label, the sheet text, and the dump expected from it.
struct TReadRow
{
    const char *Name;
    const char *Text;
    // One line per node, indented two spaces per level: the node kind as a number, then its text.
    // In these rows 0 is a declaration, 1 a rule, 2 a block such as @media, 3 an @import, 10 a
    // comment and 11 another at-rule statement. A trailing "!" marks a declaration as important.
    // An anonymous rule has an empty name, which leaves "1 " with its blank.
    const char *Items;
};

// Failures are EXPECTs, so one bad row does not hide the rows after it.
void ExpectItems(const TReadRow *rows, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        // Every row fails at the same source line, so the trace is what names the row.
        SCOPED_TRACE(rows[i].Name);
        TProjectTree tree;
        EXPECT_EQ(Dump(ReadSheet(tree, rows[i].Text)), rows[i].Items);
    }
}

// Blanks in a selector collapse to one, line ends included, but not inside quotes. A comment
// standing in a selector comes out as a node before the rule. A shorthand is split where its parts
// differ: "1px 2px" gives top and bottom 1px, right and left 2px, each with the important mark,
// while "margin: 0" stays one declaration.
TEST(TCSSReader, FileModeBuildsItemsWhereTheyBelong)
{
    const TReadRow rows[] = {
        {"rule", "a{color:red}", "1 a\n  0 color: red\n"},
        {"blanks collapse", "a, b  >\n  c { }", "1 a, b > c\n"},
        {"quoted blanks stay", "a[title=\"x  y\"] {}", "1 a[title=\"x  y\"]\n"},
        {"loose declarations", "color: red; margin: 0", "1 \n  0 color: red\n  0 margin: 0\n"},
        // Outside a rule all of it is one run that a browser drops: it stays in one
        // anonymous rule, in order.
        {"loose declarations keep their order around others", "a: b; /* c */ @x y; d: e",
         "1 \n  0 a: b\n  10 /* c */\n  11 @x y\n  0 d: e\n"},
        {"media", "@media print { a { color: red } }", "2 @media print\n  1 a\n    0 color: red\n"},
        {"statements", "@charset \"UTF-8\"; @import \"x.css\";",
         "11 @charset \"UTF-8\"\n3 @import \"x.css\"\n"},
        {"important", "a { color: red !important }", "1 a\n  0 color: red !\n"},
        {"important in capitals is kept as text", "a { color: red !IMPORTANT }",
         "1 a\n  0 color: red !IMPORTANT\n"},
        {"important in a string the end left open is text", "a { content: \"x !important",
         "1 a\n  0 content: \"x !important\n"},
        {"an important shorthand makes every longhand important", "a { margin: 1px 2px !important }",
         "1 a\n  0 margin-top: 1px !\n  0 margin-right: 2px !\n  0 margin-bottom: 1px !\n  0 margin-left: 2px !\n"},
        {"comment first", "a /* x */ { }", "10 /* x */\n1 a\n"},
        {"comment in a rule", "a { b: c; /* d */ }", "1 a\n  0 b: c\n  10 /* d */\n"},
        // A browser takes a "}" that closes nothing, or a ";" in a selector, into the rule's
        // selector and drops the rule: so does the reader.
        {"stray close", "} a {}", "1 } a\n"},
        {"semicolon in a selector", ".a; .b { color: red }", "1 .a; .b\n  0 color: red\n"},
        {"declarations before a rule", "color: red; a { b: c }", "1 color: red; a\n  0 b: c\n"},
        {"markers inside a selector", ".x-->.y {}", "1 .x-->.y\n"},
        {"font-face is a rule", "@font-face { font-family: X; src: url(x.woff) }",
         "1 @font-face\n  0 font-family: X\n  0 src: url(x.woff)\n"},
        {"unterminated comment", "a {} /* open", "1 a\n10 /* open\n"},
        {"unclosed rule", "a{b:c", "1 a\n  0 b: c\n"},
        {"markers", "<!-- a { b: c } -->", "1 a\n  0 b: c\n"},
    };
    ExpectItems(rows, std::size(rows));
}

// The kind of an unknown at-rule follows from what its block holds: @custom with a rule inside
// becomes kind 2, even when its own brace is never closed, while @utility, which starts with a
// declaration, becomes kind 1 although a nested rule follows.
TEST(TCSSReader, TodaysBlocksStayNested)
{
    const TReadRow rows[] = {
        {"nested rules", "a { color: red; &:hover { x: y } b { c: d } }",
         "1 a\n  0 color: red\n  1 &:hover\n    0 x: y\n  1 b\n    0 c: d\n"},
        {"keyframes", "@keyframes fade { from { opacity: 0 } to { opacity: 1 } }",
         "2 @keyframes fade\n  1 from\n    0 opacity: 0\n  1 to\n    0 opacity: 1\n"},
        {"prefixed keyframes", "@-webkit-keyframes x { 50% { a: b } }",
         "2 @-webkit-keyframes x\n  1 50%\n    0 a: b\n"},
        {"supports", "@supports (display: grid) and (not (x: y)) { a { b: c } }",
         "2 @supports (display: grid) and (not (x: y))\n  1 a\n    0 b: c\n"},
        {"layer block and statement", "@layer base { a {} } @layer x, y;",
         "2 @layer base\n  1 a\n11 @layer x, y\n"},
        {"container", "@container card (min-width: 1px) { a {} }", "2 @container card (min-width: 1px)\n  1 a\n"},
        {"media without a blank", "@media(min-width:1px){a{}}", "2 @media(min-width:1px)\n  1 a\n"},
        {"media nested in a rule holds declarations",
         "a { @media (x) { color: red } b: c }", "1 a\n  2 @media (x)\n    0 color: red\n  0 b: c\n"},
        {"unknown at-rule holding rules", "@custom x { a { b: c } }", "2 @custom x\n  1 a\n    0 b: c\n"},
        {"unknown at-rule left open at the end", "@custom x { a { b: c }", "2 @custom x\n  1 a\n    0 b: c\n"},
        {"unknown at-rule holding declarations", "@utility tab-4 { tab-size: 4; &:x { a: b } }",
         "1 @utility tab-4\n  0 tab-size: 4\n  1 &:x\n    0 a: b\n"},
        {"page with margin boxes", "@page :first { margin: 1in; @top-left { content: \"x\" } }",
         "1 @page :first\n  0 margin: 1in\n  1 @top-left\n    0 content: \"x\"\n"},
        // Declarations straight inside a top-level @media take an anonymous rule, and the
        // "}" that follows still closes the @media.
        {"loose declarations in media", "@media print { color: red } b {}",
         "2 @media print\n  1 \n    0 color: red\n1 b\n"},
        {"import forms", "@import url(\"a.css\") screen; @import 'b.css' layer(x);",
         "3 @import url(\"a.css\") screen\n3 @import 'b.css' layer(x)\n"},
    };
    ExpectItems(rows, std::size(rows));
}

TEST(TCSSReader, ImportItemsWaitToBeLoaded)
{
    TProjectTree tree;
    TCSSNode *file = ReadSheet(tree, "@import \"a.css\";");
    TCSSNode *import = file->Child(0);
    // ASSERT rather than EXPECT, because the lines below dereference the node.
    ASSERT_NE(import, nullptr);
    // The import is marked as having children while its content is not loaded. The sheet that
    // holds it does count as loaded.
    EXPECT_TRUE(import->HasMark(nmHasChildren));
    EXPECT_FALSE(import->ContentLoaded());
    EXPECT_EQ(import->Data.Status, fsAdded);
    EXPECT_TRUE(file->ContentLoaded());
}

// With a null file the reader adds a sheet under the root itself and names it style1.css. The
// trailing loose declaration gets an anonymous rule after the two named ones.
TEST(TCSSReader, ReadingIntoNothingMakesOneNewSheet)
{
    TProjectTree tree;
    TShorthandSplitter shorthands;
    TCSSReader reader(tree, &shorthands);
    reader.ReadFile(nullptr, "a {} b {} color: red");
    ASSERT_EQ(tree.Root()->ChildCount(), 1u);
    EXPECT_EQ(Dump(tree.Root()), "3 style1.css\n  1 a\n  1 b\n  1 \n    0 color: red\n");
}

TEST(TCSSReader, ReadingMarksTheFileModifiedOnce)
{
    TProjectTree tree;
    TCSSNode *file = testing::AddSheet(tree);
    // Set by hand so that the change to fsModified below can only come from the read.
    file->Data.Status = fsLoaded;
    int reports = 0;
    struct TCounter : ITreeObserver<TCSSData>
    {
        int *Count;
        // Updates that changed nothing are not counted.
        void EndUpdate(bool changed) override { *Count += changed ? 1 : 0; }
    } counter;
    // The pointer has no initial value, so it must be set before the observer is registered.
    counter.Count = &reports;
    tree.AddObserver(&counter);
    TShorthandSplitter shorthands;
    TCSSReader(tree, &shorthands).ReadFile(file, "a { b: c } d { e: f }");
    EXPECT_EQ(file->Data.Status, fsModified);
    // Two rules with a declaration each are added, yet they arrive as a single changed update.
    EXPECT_EQ(reports, 1);
    // The counter is declared after the tree and is destroyed first, so it has to be unregistered
    // while both exist.
    tree.RemoveObserver(&counter);
}

struct TItemRow
{
    const char *Name;
    std::uint8_t Kind;
    const char *Text;
    // Kinds and indents are written as in TReadRow; the edited item stands at the outermost level.
    const char *Item; // the item itself and its children
};

// Only the first construct of the item's kind is taken: the second rule in "a { b: c } d { e: f }"
// is left out. Comments around a property, or after a comment, become children of the item. Unlike
// in file mode, the blanks in "a:hover  >  b" stay as typed.
TEST(TCSSReader, ItemModeRereadsTheEditedItem)
{
    const TItemRow rows[] = {
        {"property", nkProperty, "margin: 0 ! important;", "0 margin: 0 !\n"},
        {"property with comments", nkProperty, "/* a */ color: red; /* b */ x: y",
         "0 color: red\n  10 /* a */\n  10 /* b */\n"},
        {"rule", nkSelector, "a:hover  >  b { color: red; margin: 0 }",
         "1 a:hover  >  b\n  0 color: red\n  0 margin: 0\n"},
        {"rule ends at its block", nkSelector, "a { b: c } d { e: f }", "1 a\n  0 b: c\n"},
        {"rule with nested rule", nkSelector, "a { b { c: d } e: f }", "1 a\n  1 b\n    0 c: d\n  0 e: f\n"},
        {"rule typed without a block", nkSelector, "p", "1 p\n"},
        {"media", nkMedia, "@media screen { a { x: y } }", "2 @media screen\n  1 a\n    0 x: y\n"},
        {"comment from text", nkComment, " hello ", "10 /*hello*/\n"},
        {"comment and more", nkComment, "/* x */ a {} /* y */", "10 /* x */\n  10 /* y */\n"},
    };
    for (const TItemRow &row : rows) {
        SCOPED_TRACE(row.Name);
        TProjectTree tree;
        TCSSNode *file = testing::AddSheet(tree);
        TCSSData data;
        data.Kind = row.Kind;
        // Placeholder text that no expected dump contains, so a name or value the reader failed to
        // replace would show up.
        data.Name = "old";
        data.Value = "old";
        TCSSNode *item = tree.AddChild(file, std::move(data));
        TShorthandSplitter shorthands;
        TCSSReader(tree, &shorthands).ReadItem(item, row.Text);
        EXPECT_EQ(Dump(file), row.Item);
    }
}

TEST(TCSSReader, BadInputNeverCrashesOrLosesText)
{
    // 100 000 nested blocks: no recursion anywhere on the way.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "a{";
    TProjectTree tree;
    TCSSNode *file = ReadSheet(tree, deep);
    // 100 000 rules, none of them closed, plus the sheet.
    EXPECT_EQ(tree.NodeCount(), 100001u);
    EXPECT_TRUE(file->ContentLoaded());

    // The length is given because the text holds zero bytes; without it the string would end after
    // the sixth byte.
    const std::string binary("a{b:\xff\xfe\x00\x01;}\x00\x80", 12);
    TProjectTree other;
    TCSSNode *sheet = ReadSheet(other, binary);
    // Child(1) is dereferenced below, so a missing second rule must stop the test here.
    ASSERT_EQ(sheet->ChildCount(), 2u);
    EXPECT_EQ(sheet->Child(0)->Child(0)->Data.Value.View(), std::string_view("\xff\xfe\x00\x01", 4));
    // The trailing bytes are kept as a declaration of an anonymous rule.
    EXPECT_EQ(sheet->Child(1)->Child(0)->Data.Name.View(), std::string_view("\x00\x80", 2));
}

// Text read again and again (the code view reads at every keystroke) must not pile up:
// items borrow their names from the text they were read from, which goes with them.
TEST(TCSSReader, ReadingAgainKeepsNothingOfTheOldText)
{
    TProjectTree tree;
    TCSSNode *file = testing::AddSheet(tree);
    const std::string css = ".a-rather-long-selector-name { a-long-property-name: a-long-value-text }";
    for (int i = 0; i < 3; ++i) {
        // The items of the previous round go first; the dump at the end must show a single rule.
        tree.DeleteChildren(file);
        TShorthandSplitter shorthands;
        TCSSReader(tree, &shorthands).ReadFile(file, css);
    }
    // The items of the last read are still in the tree here, so their names and values take no
    // arena bytes either.
    EXPECT_EQ(tree.Arena().BytesInUse(), 0u);
    EXPECT_EQ(testing::Dump(file), "1 .a-rather-long-selector-name\n  0 a-long-property-name: a-long-value-text\n");
    // Writing the tree with default options gives back the source text exactly.
    EXPECT_EQ(StyleSheetText(file, TWriterOptions()), css);
}

} // namespace
} // namespace vemora
