#include <gtest/gtest.h>

#include "core/text/csswriter.h"
#include "csstesting.h"

namespace vemora {
namespace {

using testing::ReadSheet;

TWriterOptions Options(bool compact, int indent = 2)
{
    TWriterOptions options;
    options.Compact = compact;
    options.IndentWidth = indent;
    options.LineBreak = "\n";
    return options;
}

TEST(CSSWriter, LayoutsOfEachKind)
{
    struct Row { const char *name; const char *css; bool compact; const char *text; };
    const Row rows[] = {
        {"rules are separated by a blank line", "a{color:red;margin:0} b{c:d}", false,
         "a \n{\n  color: red;\n  margin: 0;\n}\n\nb \n{\n  c: d;\n}"},
        {"compact: one rule a line", "a{color:red;margin:0} b{c:d}", true,
         "a{color:red;margin:0;}\nb{c:d;}"},
        {"media", "@media print{a{color:red;margin:0}}", false,
         "@media print \n{\na \n{\n  color: red;\n  margin: 0;\n}\n}"},
        {"comment before the first declaration", "a{/* c */color:red}", false,
         "a \n{\n  /* c */\n\n  color: red;\n}"},
        {"comment after a declaration is glued to it", "a{color:red;/* c */}", false,
         "a \n{\n  color: red;/* c */\n}"},
        {"important", "a{color:red!important}", false, "a \n{\n  color: red ! important;\n}"},
        {"empty rule keeps a line of indent", "a{}", false, "a \n{\n  \n}"},
        {"empty rule compact", "a{}", true, "a{}"},
        {"anonymous rule first", "color:red; a{}", false, "{\n  color: red;\n}\n\na \n{\n  \n}"},
        {"nested rule indented like a declaration", "a{b:c;&:hover{d:e}}", false,
         "a \n{\n  b: c;\n  &:hover \n{\n  d: e;\n}\n}"},
        {"nested compact", "a{b:c;&:hover{d:e}}", true, "a{b:c;&:hover{d:e;}}"},
        {"statements", "@charset \"x\";@layer a, b;", false, "@charset \"x\";\n@layer a, b;"},
        {"plain import rebuilt", "@import   \"a/b.css\";", false, "@import \"a/b.css\";"},
        {"import with more kept as written", "@import url(\"a.css\") screen and (x) layer(y);", false,
         "@import url(\"a.css\") screen and (x) layer(y);"},
        {"single-quoted import kept", "@import 'a.css';", false, "@import 'a.css';"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TProjectTree tree;
        EXPECT_EQ(StyleSheetText(ReadSheet(tree, row.css), Options(row.compact)), row.text);
    }
}

TEST(CSSWriter, IndentWidthAndItemText)
{
    TProjectTree tree;
    TCSSNode *file = ReadSheet(tree, "a{color:red}");
    EXPECT_EQ(ItemText(file->Child(0), Options(false, 4)), "a \n{\n    color: red;\n}\n");
    EXPECT_EQ(ItemText(file->Child(0)->Child(0), Options(false)), "color: red;");
}

TEST(CSSWriter, HiddenItemsAreNotWritten)
{
    TProjectTree tree;
    TCSSNode *file = ReadSheet(tree, "a{color:red;margin:0} b{c:d}");
    file->Child(0)->Child(0)->SetMark(nmVisible, false);
    file->Child(1)->SetMark(nmVisible, false);
    EXPECT_EQ(StyleSheetText(file, Options(true)), "a{margin:0;}");
    file->Child(0)->Child(0)->SetMark(nmVisible, true);
    EXPECT_EQ(StyleSheetText(file, Options(true)), "a{color:red;margin:0;}") << "shown again, it is back";
}

TEST(CSSWriter, CaseOptionsChangeOnlyWhatCSSIgnoresTheCaseOf)
{
    struct Row { const char *selector; const char *lower; const char *upper; };
    const Row rows[] = {
        {"DIV.Note #Main:hover", "div.Note #Main:hover", "DIV.Note #Main:HOVER"},
        {"A[Title=\"X Y\" i]>P::Before", "a[Title=\"X Y\" i]>p::before", "A[Title=\"X Y\" i]>P::BEFORE"},
        {"li:NOT(.Big, SPAN)", "li:not(.Big, span)", "LI:NOT(.Big, SPAN)"},
        {"::part(Label) :lang(EN)", "::part(Label) :lang(EN)", "::PART(Label) :LANG(EN)"},
        {"svg linearGradient", "svg linearGradient", "SVG linearGradient"},
        {".md\\:Flex", ".md\\:Flex", ".md\\:Flex"},
        {"@Font-Face", "@font-face", "@FONT-FACE"},
        {"@property --MainColor", "@property --MainColor", "@PROPERTY --MainColor"},
        {"FROM, 50%", "from, 50%", "FROM, 50%"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.selector);
        EXPECT_EQ(SelectorCase(row.selector, false), row.lower);
        EXPECT_EQ(SelectorCase(row.selector, true), row.upper);
    }
    EXPECT_EQ(SelectorCase("RECT.A", false, true), "RECT.A") << "XML element names keep their case";
    EXPECT_EQ(PropertyCase("Color", false), "color");
    EXPECT_EQ(PropertyCase("Color", true), "COLOR");
    EXPECT_EQ(PropertyCase("--MainColor", true), "--MainColor");
}

TEST(CSSWriter, LineBreakFollowsTheFile)
{
    TProjectTree tree;
    TCSSNode *file = ReadSheet(tree, "a{b:c}");
    file->Data.LineBreak = TLineBreak::lbCRLF;
    EXPECT_EQ(StyleSheetText(file, Options(false)), "a \r\n{\r\n  b: c;\r\n}");
    TWriterOptions crlf = Options(false);
    crlf.LineBreak = "\r\n";
    file->Data.LineBreak = TLineBreak::lbDefault;
    EXPECT_EQ(StyleSheetText(file, crlf), "a \r\n{\r\n  b: c;\r\n}");
}

TEST(CSSWriter, LinkedSheetsOfDocumentsAreNotCSS)
{
    TProjectTree tree;
    TCSSData doc;
    doc.Kind = nkHTMLFile;
    doc.Name = "page.html";
    TCSSNode *page = tree.AddChild(nullptr, std::move(doc));
    TCSSData link;
    link.Kind = nkCSSFile;
    link.Name = "css/site.css";
    tree.AddChild(page, link);
    TCSSNode *sheet = testing::AddSheet(tree);
    tree.AddChild(sheet, link);
    EXPECT_EQ(ItemText(page->Child(0), Options(false)), "");
    EXPECT_EQ(ItemText(sheet->Child(0), Options(false)), "@import \"css/site.css\";");
}

// A document's links and the documents and folders it refers to write nothing, and may
// stand after its last rule: a value open to the end must still end the text, or the ";"
// and "}" written after it would be read into it at every save.
TEST(CSSWriter, OpenValueStaysLastBeforeItemsThatWriteNothing)
{
    TProjectTree tree;
    TCSSData doc;
    doc.Kind = nkHTMLFile;
    doc.Name = "page.html";
    TCSSNode *page = tree.AddChild(nullptr, std::move(doc));
    TCSSReader(tree).ReadFile(page, "a{b:c(");
    const std::pair<std::uint8_t, const char *> after[] = {{nkCSSFile, "a.css"}, {nkHTMLFile, "d.html"},
                                                            {nkDirectory, "f/"}};
    for (const auto &[kind, name] : after) {
        TCSSData item;
        item.Kind = kind;
        item.Name = name;
        tree.AddChild(page, std::move(item));
    }
    EXPECT_EQ(BodyText(page, Options(false)), "a \n{\n  b: c(");
}

TEST(CSSWriter, DeepNestingAndOddBytesSurvive)
{
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "a{";
    TProjectTree tree;
    const std::string text = StyleSheetText(ReadSheet(tree, deep), Options(true));
    EXPECT_EQ(text.size(), 100000u * 3);

    const std::string odd("a{content:\"\0\xff\";b:\x01x}", 20);
    TProjectTree other;
    EXPECT_EQ(StyleSheetText(ReadSheet(other, odd), Options(true)), std::string("a{content:\"\0\xff\";b:\x01x;}", 21));
}

// Texts that end inside a string, a parenthesis or a comment would take in whatever the
// writer puts after them; what is written must read back as the same items, again and again.
TEST(CSSWriter, TextsLeftOpenReadBackTheSame)
{
    const char *texts[] = {
        "a{b:c(",                         // an unclosed parenthesis runs to the end
        "a{b:url(x;y} c{d:e}",            // and takes the rest in
        "@media (x:",                     // a statement that never ends
        "a{} /* open",                    // an unterminated comment
        "a{} /* open\n\n",                // ending in blanks
        "a{b:c /* open",                  // met inside a declaration
        "a{content:\"abc\n}",            // a string ended by its line end
        "a[title=\"x\n{b:c}",             // in a selector too
        "a{b:c\\\n;d:e}",                 // an escape that took the line end
        "a{b:c(} ! important",
        ": red; a{: b(c):}",                // declarations without a name
        "a{content:\"\\",                   // a backslash at the end of an open string
        "a{x\", y;}",                      // a string opened in a name without a value
        "a{x\"b\n: red}",                  // and with one
        "a{content\" ;:\"  b: c;\n d: 0}", // a colon inside a string is not the colon
        "a{b(\"c",                          // a string in an open parenthesis, at the end
        "a{b(\"c\n:d}",                     // a line end closed it before the colon
        "a:not(\"x  \n b) {c:d}",           // a selector whose string a line end closes
    };
    for (const char *text : texts) {
        for (bool compact : {false, true}) {
            SCOPED_TRACE(std::string(text) + (compact ? " compact" : " normal"));
            TProjectTree first;
            TCSSNode *sheet = ReadSheet(first, text);
            const std::string written = StyleSheetText(sheet, Options(compact));
            TProjectTree second;
            TCSSNode *again = ReadSheet(second, written);
            EXPECT_EQ(testing::Dump(again), testing::Dump(sheet));
            EXPECT_EQ(StyleSheetText(again, Options(compact)), written);
        }
    }
}

} // namespace
} // namespace vemora
