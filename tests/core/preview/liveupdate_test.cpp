/*
 * Checks the parts that carry unsaved CSS into an open preview page. Sheet and page texts are
 * turned into script literals, cut into parts, tested for references that depend on the sheet's
 * address, and split into styles and the rest. These tests work on plain strings. The last one
 * joins the pieces: it loads a small site from a temporary folder, edits items in the tree and
 * asks TLiveFiles for the current texts. An edit counts there once the value is set and
 * MarkModified has been called.
 */
#include <gtest/gtest.h>

#include "../files/filestesting.h"
#include "core/preview/liveupdate.h"

namespace vemora {
namespace {

using testing::TTempFolder;

TEST(JavaScriptString, OneSafeLineThatReadsBackAsTheText)
{
    struct Row
    {
        std::string text;
        std::string literal;
        bool valid;
    };
    // Angle brackets are escaped so that the text can't close the script or style element around
    // it. U+2028 and U+2029 are escaped because older JavaScript ends a line at them. Other valid
    // UTF-8 passes unchanged. Invalid bytes become U+FFFD: one for a lone FF or C3, three for the
    // encoded surrogate ED A0 80 and two for the overlong C0 AF.
    const Row rows[] = {
        {"a { content: \"x\" }", R"("a { content: \"x\" }")", true},
        {"a\\b\nc\r\td", R"("a\\b\nc\u000d\u0009d")", true},
        {"</style><script>", R"("\u003c/style\u003e\u003cscript\u003e")", true},
        {std::string("a\0b", 3), R"("a\u0000b")", true},
        {"\xE2\x80\xA8|\xE2\x80\xA9", R"("\u2028|\u2029")", true},
        {"\xC3\xA9 \xF0\x9F\x98\x80", "\"\xC3\xA9 \xF0\x9F\x98\x80\"", true},
        {"\xFF|\xC3|\xED\xA0\x80|\xC0\xAF", "\"\xEF\xBF\xBD|\xEF\xBF\xBD|\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD|"
                                             "\xEF\xBF\xBD\xEF\xBF\xBD\"",
         false},
        {"'single' `tick` ${x}", R"("'single' `tick` ${x}")", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.literal);
        // Starts as the opposite of what is expected, so the check fails if the function leaves it
        // alone.
        bool valid = !row.valid;
        EXPECT_EQ(JavaScriptString(row.text, &valid), row.literal);
        EXPECT_EQ(valid, row.valid);
    }
}

TEST(LiveUpdateScript, TextsGoInAsLiteralsOnly)
{
    const std::string script = LiveUpdateScript(2, {{1, "p { color: red }</style>"}}, {"vemora-preview://local/a%20b.css"}, 7);
    // Only the end of the call is compared, from the style texts on, so the rest of the script may
    // change freely.
    EXPECT_NE(script.find(R"(, [[1, "p { color: red }\u003c/style\u003e"]], ["vemora-preview://local/a%20b.css"], 7, []);)"),
              std::string::npos)
        << script;
    EXPECT_EQ(script.find("</style>"), std::string::npos);
}

// Parts end where statements end, never inside a string, comment or block, and the
// statements that must lead a sheet stay in front of the first part's rules.
TEST(SheetParts, CutAtStatementEndsAndJoinBackToTheText)
{
    struct Row
    {
        const char *name;
        std::string css;
        std::size_t perPart;
        std::vector<std::string> parts;
    };
    // The number limits the statements in a part. Blanks and comments go with the statement after
    // them, and blanks at the very end form a part of their own. The leading @charset, @import and
    // @layer statements are not counted, so "a{}" still joins them with a limit of 1, while a
    // later at-statement does count. An escaped brace opens no block. An unclosed block runs to
    // the end, and empty text gives one empty part, not none.
    const Row rows[] = {
        {"Rules", "a{}b{}c{}", 2, {"a{}b{}", "c{}"}},
        {"Blanks", "a {}\n b {}\n", 1, {"a {}", "\n b {}", "\n"}},
        {"BracesInStrings", "a{content:\"}\"}b{x:'{'}c{}", 2, {"a{content:\"}\"}b{x:'{'}", "c{}"}},
        {"Comments", "/* } */a{}/*;*/b{}", 1, {"/* } */a{}", "/*;*/b{}"}},
        {"Blocks", "@media print{a{}b{}}c{}", 1, {"@media print{a{}b{}}", "c{}"}},
        {"Leading", "@charset \"utf-8\";@import 'x.css';@layer a, b;a{}b{}", 1,
         {"@charset \"utf-8\";@import 'x.css';@layer a, b;a{}", "b{}"}},
        {"Statements", "a{}@font-feature-values x;b{}", 1, {"a{}", "@font-feature-values x;", "b{}"}},
        {"Escapes", "a\\{}{}b{}", 1, {"a\\{}{}", "b{}"}},
        {"Unclosed", "a{}b{c:d", 1, {"a{}", "b{c:d"}},
        {"Empty", "", 3, {""}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SheetParts(row.css, row.perPart), row.parts);
    }
}

// A sheet can stand in the page's style elements only where nothing in it is read against
// its own address.
TEST(SheetCanStandInline, OnlyWithoutRelativeReferences)
{
    // Data, absolute and fragment addresses mean the same wherever the sheet stands. Strings in
    // image-set and @import count as references although they lack url(). @namespace is refused
    // even with an absolute address. Text inside strings or comments is ignored, and "x-url" is
    // another function. Bytes that are not UTF-8 refuse the sheet as well.
    const std::pair<const char *, bool> rows[] = {
        {"a { color: red }", true},
        {"a { background: url(\"data:image/png;base64,AA\") }", true},
        {"a { background: URL( https://example.com/a.png ) }", true},
        {"a { filter: url(#shadow) }", true},
        {"a { background: url(img/a.png) }", false},
        {"a { background: url( '../a.png' ) }", false},
        {"@font-face { src: url(f.woff2) format('woff2') }", false},
        {"a { background: image-set('a.png' 1x) }", false},
        {"@import 'b.css';", false},
        {"@namespace svg url(http://www.w3.org/2000/svg);", false},
        {"a { content: 'url(x.png)' } /* url(y.png) */", true},
        {"a { x-url(b): 1 }", true},
        {"a { content: '\xFF' }", false},
    };
    for (const auto &[css, inlineOk] : rows) {
        SCOPED_TRACE(css);
        EXPECT_EQ(SheetCanStandInline(css), inlineOk);
    }
}

// The page's style elements hold CSS as a browser reads it: raw text in HTML, decoded text
// in XML; everything else is what a reload would have to show.
TEST(SplitDocumentStyles, StylesAsThePageHoldsThemAndTheRest)
{
    struct Row
    {
        const char *name;
        std::string text;
        bool xmlDocument;
        bool xmlStyles;
        std::vector<std::string> styles;
        std::string rest;
    };
    // Rest keeps the emptied style tags, so editing a style leaves it unchanged and only a real
    // change to the page shows. Styles within comments, scripts and templates stay in Rest. HTML
    // keeps "&amp;" as written. Either XML flag alone turns on decoding: the Xhtml row unwraps
    // CDATA and reads "&gt;", and the Svg row reads "&#x7B;" as "{".
    const Row rows[] = {
        {"Html", "<head><style>a{}</style></head><body><!--<style>x{}</style>--><style>b &amp; {}</style>",
         false, false, {"a{}", "b &amp; {}"},
         "<head><style></style></head><body><!--<style>x{}</style>--><style></style>"},
        {"HtmlScriptAndTemplate", "<script>'<style>x{}</style>'</script><template><style>y{}</style></template>",
         false, false, {}, "<script>'<style>x{}</style>'</script><template><style>y{}</style></template>"},
        {"Xhtml", "<html><head><style><![CDATA[a>b{}]]> c &gt; d{}</style></head></html>", false, true,
         {"a>b{} c > d{}"}, "<html><head><style></style></head></html>"},
        {"Svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><style>r &#x7B;}</style><rect/></svg>", true, false,
         {"r {}"}, "<svg xmlns=\"http://www.w3.org/2000/svg\"><style></style><rect/></svg>"},
        {"NoStyles", "<p>plain</p>", false, false, {}, "<p>plain</p>"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const TDocumentStyles split = SplitDocumentStyles(row.text, row.xmlDocument, row.xmlStyles);
        EXPECT_EQ(split.Styles, row.styles);
        EXPECT_EQ(split.Rest, row.rest);
    }
}

// The live files give the page what saving would write, unsaved edits included, and leave
// what the project does not hold to the disk.
TEST(LiveFiles, CurrentTextsAreTheUnsavedOnes)
{
    TTempFolder folder;
    folder.Write("site/index.html", "<html><head><link rel=stylesheet href=\"css/a.css\">"
                                    "<style>h1 { margin: 0 }</style></head><body></body></html>");
    folder.Write("site/css/a.css", "h1 { color: red }\n");
    folder.Write("site/css/unused.css", "p {}\n");
    TProjectTree tree;
    IProjectHost host;
    TProjectFiles files(tree, host);
    // Declared after the tree and the files it is built on, so it is destroyed before them.
    TLiveFiles live(tree, files);
    TItemResult document = files.AddFileItem(folder.Path("site/index.html"), nullptr);
    ASSERT_TRUE(document.Item);
    // An empty string means that loading worked; otherwise the text would be the error.
    ASSERT_EQ(files.LoadFileContent(document.Item), "");
    // Loading the page adds an item for the linked sheet but does not read that sheet, which is
    // why the first CurrentText below has no value.
    TCSSNode *sheet = document.Item->Child(0);
    ASSERT_EQ(sheet->Data.Kind, nkCSSFile);
    const std::string sheetPath = folder.Path("site/css/a.css");

    EXPECT_FALSE(live.CurrentText(sheetPath)); // not read yet: the disk has it
    ASSERT_EQ(files.LoadFileContent(sheet), "");
    EXPECT_EQ(live.CurrentText(sheetPath), "h1 { color: red }\n");
    EXPECT_EQ(live.LoadedFile(sheetPath), sheet);

    TCSSNode *color = sheet->Child(0)->Child(0);
    color->Data.Value = "blue";
    tree.MarkModified(color);
    EXPECT_EQ(live.CurrentText(sheetPath), "h1 { color: blue }\n");
    // The edit lives in the tree only; asking for the current text must not write the file.
    EXPECT_EQ(folder.Read("site/css/a.css"), "h1 { color: red }\n");

    // Child(0) is the linked sheet, so Child(1) is the h1 rule from the page's own style element.
    TCSSNode *margin = document.Item->Child(1)->Child(0);
    margin->Data.Value = "1px";
    tree.MarkModified(margin);
    const std::optional<TDocumentStyles> styles = live.DocumentStyles(document.Item);
    ASSERT_TRUE(styles);
    EXPECT_EQ(styles->Styles, std::vector<std::string>{"h1 { margin: 1px }"});
    // A style sheet is no document, so there is no split to give.
    EXPECT_EQ(live.DocumentStyles(sheet), std::nullopt);

    // The folder ends in a separator and covers "css/" below it without naming it. unused.css lies
    // there too, but no page links it, so it is not among the files.
    const TPreviewScope scope = live.Scope({folder.Path("site/index.html")});
    EXPECT_EQ(scope.Folders, std::vector<std::string>{folder.Path("site/")});
    EXPECT_EQ(scope.Files, (std::set<std::string>{folder.Path("site/index.html"), sheetPath}));
}

} // namespace
} // namespace vemora
