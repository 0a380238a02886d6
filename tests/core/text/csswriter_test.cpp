#include <gtest/gtest.h>

#include "core/text/csswriter.h"
#include "core/values/shorthandsplitter.h"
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
    options.Format = true;
    return options;
}

TEST(CSSWriter, LayoutsOfEachKind)
{
    struct Row { const char *name; const char *css; bool compact; const char *text; bool upper = false; };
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
        {"anonymous rule first", "color:red", false, "{\n  color: red;\n}"},
        {"nested rule indented like a declaration", "a{b:c;&:hover{d:e}}", false,
         "a \n{\n  b: c;\n  &:hover \n{\n  d: e;\n}\n}"},
        {"nested compact", "a{b:c;&:hover{d:e}}", true, "a{b:c;&:hover{d:e;}}"},
        {"statements", "@charset \"x\";@layer a, b;", false, "@charset \"x\";\n@layer a, b;"},
        {"plain import rebuilt", "@import   \"a/b.css\";", false, "@import \"a/b.css\";"},
        {"import with more kept as written", "@import url(\"a.css\") screen and (x) layer(y);", false,
         "@import url(\"a.css\") screen and (x) layer(y);"},
        {"single-quoted import kept", "@import 'a.css';", false, "@import 'a.css';"},
        {"import open to the end closed and rebuilt", "@import\r\"a.css", false, "@import \"a.css\";"},
        {"a mark in the first selector is not the file's", "\n\xEF\xBB\xBF a{}", true,
         "\n\xEF\xBB\xBF a{}"},
        // A browser drops "--x;", so var(--x, red) falls back; "--x: ;" would be a value.
        {"a declaration without a colon stays one", "a{--x;b:var(--x, red)}", false,
         "a \n{\n  --x;\n  b: var(--x, red);\n}"},
        // A lone colon is a declaration with its colon; written without one it would become
        // an empty statement that the next format drops.
        {"a lone colon keeps its colon", "/* c */:/* d */", true, "/* c */\n{/* d */\n:;}"},
        {"an empty custom property has no blank", "a{--x:;--y: ;--z: 1}", true, "a{--x:;--y:;--z: 1;}"},
        {"feature names of a font keep their case", "@font-feature-values F{@styleset{Nice-Style:1}font-display:swap}",
         true, "@font-feature-values F{@styleset{Nice-Style:1;}FONT-DISPLAY:swap;}", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TProjectTree tree;
        TWriterOptions options = Options(row.compact);
        options.UppercaseProperties = row.upper;
        EXPECT_EQ(StyleSheetText(ReadSheet(tree, row.css), options), row.text);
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
        // SVG names "a" too, and there the case matters.
        {"A[Title=\"X Y\" i]>P::Before", "A[Title=\"X Y\" i]>p::before", "A[Title=\"X Y\" i]>P::BEFORE"},
        {"li:NOT(.Big, SPAN)", "li:not(.Big, span)", "LI:NOT(.Big, SPAN)"},
        {"::part(Label) :lang(EN)", "::part(Label) :lang(EN)", "::PART(Label) :LANG(EN)"},
        {"svg linearGradient", "svg linearGradient", "svg linearGradient"},
        {"svg rect", "svg rect", "svg rect"},
        {"ns|circle *|Rect |p", "ns|circle *|Rect |p", "ns|circle *|Rect |p"},
        {".\\61 b", ".\\61 b", ".\\61 b"}, // the class "ab": the blank ends the escape
        {"\\64 iv P", "\\64 iv p", "\\64 iv P"},
        {".md\\:Flex", ".md\\:Flex", ".md\\:Flex"},
        {"@Font-Face", "@font-face", "@FONT-FACE"},
        {"@property --MainColor", "@property --MainColor", "@PROPERTY --MainColor"},
        {"FROM, 50%", "FROM, 50%", "FROM, 50%"},
        {"Body > Div", "body > div", "BODY > DIV"},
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

// A value the end of the file left open is closed the way the end closed it, so what is
// written after it stays apart; saving without a change keeps it open, as it was.
TEST(CSSWriter, OpenValueIsClosedWhenTextFollows)
{
    TProjectTree tree;
    TCSSData doc;
    doc.Kind = nkHTMLFile;
    doc.Name = "page.html";
    TCSSNode *page = tree.AddChild(nullptr, std::move(doc));
    TShorthandSplitter shorthands;
    TCSSReader(tree, &shorthands).ReadFile(page, "a{b:c(");
    const std::pair<std::uint8_t, const char *> after[] = {{nkCSSFile, "a.css"}, {nkHTMLFile, "d.html"},
                                                            {nkDirectory, "f/"}};
    for (const auto &[kind, name] : after) {
        TCSSData item;
        item.Kind = kind;
        item.Name = name;
        tree.AddChild(page, std::move(item));
    }
    EXPECT_EQ(BodyText(page, Options(false)), "a \n{\n  b: c();\n}");
    EXPECT_EQ(BodyText(page, TWriterOptions()), "a{b:c(");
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
        "@import \"a\n\"\n;\nb{c:d}",           // an import whose strings line ends close
    };
    for (const char *text : texts) {
        TProjectTree kept;
        EXPECT_EQ(StyleSheetText(ReadSheet(kept, text), TWriterOptions()), text);
        for (bool compact : {false, true}) {
            SCOPED_TRACE(std::string(text) + (compact ? " compact" : " normal"));
            TProjectTree first;
            const std::string written = StyleSheetText(ReadSheet(first, text), Options(compact));
            TProjectTree second;
            EXPECT_EQ(StyleSheetText(ReadSheet(second, written), Options(compact)), written);
        }
    }
}

TCSSData Property(std::string_view name, std::string_view value)
{
    TCSSData data;
    data.Kind = nkProperty;
    data.Name = name;
    data.Value = value;
    return data;
}

// Saving writes what nobody changed as it was read; a changed or new item is written in
// the style of the file around it (its braces, colons and blanks), between the blanks of
// its neighbours.
TEST(CSSWriter, SavingChangesOnlyWhatWasChanged)
{
    using TEdit = void (*)(TProjectTree &, TCSSNode *);
    struct Row { const char *name; const char *css; TEdit edit; const char *text; };
    const Row rows[] = {
        {"a value", "a {\n  color: red;\n  margin: 0;\n}\n",
         [](TProjectTree &, TCSSNode *f) { f->Child(0)->Child(0)->Data.Value = "blue"; },
         "a {\n  color: blue;\n  margin: 0;\n}\n"},
        {"a value keeps its colon and !important as written", "a{color :red!important}",
         [](TProjectTree &, TCSSNode *f) { f->Child(0)->Child(0)->Data.Value = "blue"; }, "a{color :blue!important}"},
        {"a declaration added after the last", "a {\n  color: red;\n}\n",
         [](TProjectTree &t, TCSSNode *f) { t.AddChild(f->Child(0), Property("margin", "0")); },
         "a {\n  color: red;\n  margin: 0;\n}\n"},
        {"the last declaration gets its ;", "a{color:red}",
         [](TProjectTree &t, TCSSNode *f) { t.AddChild(f->Child(0), Property("margin", "0")); },
         "a{color:red;margin:0;}"},
        {"a declaration deleted with its line", "a {\n  color: red;\n  margin: 0;\n}\n",
         [](TProjectTree &t, TCSSNode *f) { t.Delete(f->Child(0)->Child(0)); }, "a {\n  margin: 0;\n}\n"},
        {"a hidden rule", "a {}\n\nb {}\n\nc {}\n",
         [](TProjectTree &, TCSSNode *f) { f->Child(1)->SetMark(nmVisible, false); }, "a {}\n\nc {}\n"},
        {"a rule moved", "a {}\n\nb { x: y }\n",
         [](TProjectTree &t, TCSSNode *f) { t.Move(f->Child(1), f, 0); }, "\n\nb { x: y }a {}\n"},
        {"a rule renamed", "a {\n  x: y;\n}\n",
         [](TProjectTree &, TCSSNode *f) { f->Child(0)->Data.Name = "b, c"; }, "b, c {\n  x: y;\n}\n"},
        {"a rule added", "a {\n  y: z;\n}\n\nb {}\n",
         [](TProjectTree &t, TCSSNode *f) {
             TCSSData rule;
             rule.Kind = nkSelector;
             rule.Name = "c";
             t.AddChild(t.AddChild(f, std::move(rule)), Property("x", "y"));
         },
         "a {\n  y: z;\n}\n\nb {}\n\nc {\n  x: y;\n}\n"},
        {"a rule added in an indented block", "@media print {\n  a {\n    color: red;\n  }\n}\n",
         [](TProjectTree &t, TCSSNode *f) {
             TCSSData rule;
             rule.Kind = nkSelector;
             rule.Name = "b";
             t.AddChild(t.AddChild(f->Child(0), std::move(rule)), Property("x", "y"));
         },
         "@media print {\n  a {\n    color: red;\n  }\n  b {\n    x: y;\n  }\n}\n"},
        {"a longhand of a split shorthand", "a {\n  margin: 1px 2px;\n}\n",
         [](TProjectTree &, TCSSNode *f) { f->Child(0)->Child(0)->Data.Value = "3px"; },
         "a {\n  margin-top: 3px;\n  margin-right: 2px;\n  margin-bottom: 1px;\n  margin-left: 2px;\n}\n"},
        // The shorthand's text no longer says what its group holds: the group is written out.
        {"a later longhand of a split shorthand", "a {\n  margin: 1px 2px;\n}\n",
         [](TProjectTree &, TCSSNode *f) { f->Child(0)->Child(1)->Data.Value = "3px"; },
         "a {\n  margin-top: 1px;\n  margin-right: 3px;\n  margin-bottom: 1px;\n  margin-left: 2px;\n}\n"},
        {"a string the end closed, then more", "a{content:\"x",
         [](TProjectTree &t, TCSSNode *f) { t.AddChild(f->Child(0), Property("color", "red")); },
         "a{content:\"x\";color:red;"},
        {"a block the end closed, then more", "a{color:red",
         [](TProjectTree &t, TCSSNode *f) {
             TCSSData rule;
             rule.Kind = nkSelector;
             rule.Name = "b";
             t.AddChild(f, std::move(rule));
         },
         "a{color:red}\n\nb \n{\n}"},
        {"a value given to a declaration without a colon gives it one", "a{--x;--y:0}",
         [](TProjectTree &, TCSSNode *f) { f->Child(0)->Child(0)->Data.Value = "1"; }, "a{--x:1;--y:0}"},
        {"a declaration without a colon renamed stays without", "a{--x;}",
         [](TProjectTree &, TCSSNode *f) { f->Child(0)->Child(0)->Data.Name = "--y"; }, "a{--y;}"},
        {"an emptied custom property", "a{ --x: red; }",
         [](TProjectTree &, TCSSNode *f) { f->Child(0)->Child(0)->Data.Value = ""; }, "a{ --x:; }"},
        {"a feature name added keeps its case", "@font-feature-values F{@styleset{a:1}}",
         [](TProjectTree &t, TCSSNode *f) { t.AddChild(f->Child(0)->Child(0), Property("Nice-Style", "2")); },
         "@font-feature-values F{@styleset{a:1;Nice-Style:2;}}"},
        // Written plain, the quote after the line end would open a string that takes in the
        // next rule.
        {"an import renamed to a string with a line end", "@import \"a.css\";\nb{c:d}",
         [](TProjectTree &, TCSSNode *f) { f->Child(0)->Data.Name = "@import \"a\nb.css\""; },
         "@import \"a\nb.css\"\";\nb{c:d}"},
        {"a comment inside a renamed rule's selector stays", "a /* x */ {}",
         [](TProjectTree &, TCSSNode *f) { f->Child(1)->Data.Name = "b"; }, "/* x */ b {}"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TProjectTree tree;
        TCSSNode *file = ReadSheet(tree, row.css);
        EXPECT_EQ(StyleSheetText(file, TWriterOptions()), row.css);
        row.edit(tree, file);
        EXPECT_EQ(StyleSheetText(file, TWriterOptions()), row.text);
    }
}

} // namespace
} // namespace vemora
