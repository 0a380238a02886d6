#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/text/csswriter.h"
#include "core/text/markupdocument.h"
#include "core/text/urltext.h"
#include "core/text/xmlparser.h"
#include "core/values/shorthandsplitter.h"
#include "csstesting.h"

namespace vemora {
namespace {

namespace fs = std::filesystem;
using testing::Dump;

// A document item of its own tree, read from text. References become items named by their
// decoded path, as the project's files make them; harvested tags are listed.
struct TDocument
{
    TProjectTree Tree;
    TShorthandSplitter Shorthands;
    TCSSNode *Item = nullptr;
    std::vector<std::string> Problems;
    std::string Harvested;

    TDocument(std::uint8_t kind, std::string_view text)
    {
        TCSSData data;
        data.Kind = kind;
        data.Name = kind == nkSVGFile ? "/site/doc.svg" : "/site/doc.html";
        Item = Tree.AddChild(nullptr, std::move(data));
        TMarkupHooks hooks;
        hooks.AddReference = [this](TCSSNode *document, std::string_view reference, std::uint8_t k, std::string &) {
            TCSSData linked;
            linked.Kind = k;
            linked.Name = DecodeURL(reference).Text;
            return Tree.AddChild(document, std::move(linked));
        };
        hooks.Harvest = [this](const TXMLParser &tag) { Harvested += std::string(tag.TagName()) + ' '; };
        hooks.Shorthands = &Shorthands;
        Problems = kind == nkXMLFile || kind == nkSVGFile ? ReadXMLDocument(Tree, Item, text, hooks)
                                                         : ReadHTMLDocument(Tree, Item, text, hooks);
    }

    // Reads text again under path, as the item's kind reads it, with no hooks but the
    // shorthands.
    void ReadAs(std::string_view path, std::string_view text)
    {
        Item->Data.Name = path;
        Tree.DeleteChildren(Item);
        TMarkupHooks hooks;
        hooks.Shorthands = &Shorthands;
        if (Item->Data.Kind == nkSVGFile)
            ReadXMLDocument(Tree, Item, text, hooks);
        else
            ReadHTMLDocument(Tree, Item, text, hooks);
    }

    std::string Written(std::string_view fileText = {}) const
    {
        const TWriterOptions options;
        return Item->Data.Kind == nkSVGFile || Item->Data.Kind == nkXMLFile
                   ? XMLDocumentText(Item, fileText, options)
                   : HTMLDocumentText(Item, options);
    }
};

std::string ReadFixture(const std::string &relative)
{
    return LoadTextFile((fs::path(VEMORA_TEST_DATA) / relative).string()).Text;
}

// The lines of b that differ from a, counted from both ends.
std::size_t ChangedLines(std::string_view a, std::string_view b)
{
    auto lines = [](std::string_view text) {
        std::vector<std::string_view> out;
        std::size_t start = 0;
        for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', start)) {
            out.push_back(text.substr(start, at - start));
            start = at + 1;
        }
        out.push_back(text.substr(start));
        return out;
    };
    const auto x = lines(a);
    const auto y = lines(b);
    std::size_t head = 0;
    while (head < x.size() && head < y.size() && x[head] == y[head])
        ++head;
    std::size_t tail = 0;
    while (tail < x.size() - head && tail < y.size() - head && x[x.size() - 1 - tail] == y[y.size() - 1 - tail])
        ++tail;
    return std::max(x.size(), y.size()) - head - tail;
}

TCSSNode *FindKind(TCSSNode *root, std::uint8_t kind, std::size_t skip = 0)
{
    TCSSNode *found = nullptr;
    TProjectTree::Walk(root, [&](TCSSNode *node) {
        if (!found && node->Data.Kind == kind && skip-- == 0)
            found = node;
        return !found;
    });
    return found;
}

TEST(UrlText, DecodingAndItsErrors)
{
    struct Row { const char *text; const char *decoded; const char *error; };
    const Row rows[] = {
        {"a%20b.css", "a b.css", ""},
        {"100%%.css", "100%.css", ""},
        {"c++.css", "c++.css", ""},
        {"caf%C3%A9.css", "caf\xC3\xA9.css", ""},
        {"a%zz.css", "", "Invalid URL encoded character (%zz) at position 2"},
        {"a%00.css", "", "Invalid URL encoded character (%00) at position 2"},
        {"ab%2", "", "Error decoding URL style (%XX) encoded string at position 3"},
        {"ab%", "", "Error decoding URL style (%XX) encoded string at position 3"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        const TDecodedPath path = DecodeURL(row.text);
        EXPECT_EQ(path.Text, row.decoded);
        EXPECT_EQ(path.Error, row.error);
    }
    const std::string awkward = "100% \"x\" & <y>.css";
    EXPECT_EQ(EncodeURLPath(awkward), "100%25%20%22x%22%20%26%20%3Cy%3E.css");
    EXPECT_EQ(DecodeURL(EncodeURLPath(awkward)).Text, awkward);
}

TEST(UrlText, RemoteReferences)
{
    struct Row { const char *text; bool remote; };
    const Row rows[] = {{"http://a.org/x.css", true}, {"HTTPS://a.org/x.css", true}, {"//cdn.org/x.css", true},
                        {"data:text/css,a{}", true},  {"/css/site.css", true},      {" mailto:a@b", true},
                        {"css/a.css", false},         {"../a.css", false},          {"a:b.css", true},
                        {"./a.css?v=1", false},       {"1a:b.css", false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(IsRemoteReference(row.text), row.remote);
    }
}

// What reading takes from a document: linked sheets, style elements of the head, src
// references of the body, and nothing from comments, scripts or elements that are no
// style sheet of ours.
TEST(MarkupDocument, ReadingHTML)
{
    struct Row { const char *name; const char *text; const char *items; };
    const Row rows[] = {
        {"link and style", "<head><link rel=stylesheet type='TEXT/CSS' href='a.css'><style>p{color:red}</style></head>",
         "3 a.css\n1 p\n  0 color: red\n"},
        {"icon link", "<head><link rel=\"icon\" href=\"a.ico\"></head>", ""},
        {"untyped stylesheet link", "<head><link rel=\"stylesheet\" href=\"a.css\"></head>", "3 a.css\n"},
        {"remote and root links",
         "<head><link type=text/css href=http://x.org/a.css><link type=text/css href=/a.css></head>", ""},
        {"not a css file", "<head><link type=text/css href=style.php></head>", ""},
        {"query kept out of the name", "<head><link type=text/css href='a%20b.css?v=2#x'></head>", "3 a b.css\n"},
        {"commented", "<head><!-- a > b <link type=text/css href=a.css> --></head>", ""},
        {"in a script", "<head><script>x='<style>p{}</style>'</script></head>", ""},
        {"style of another language", "<head><style type=\"text/less\">p{}</style></head>", ""},
        {"style without end", "<head><style>p{color:red}</head><body>", ""},
        {"style in the body", "<body><style media=screen>p{color:red}</style>", "1 p\n  0 color: red\n"},
        {"style in inline SVG", "<body><svg><style><![CDATA[ rect > a { x: y } ]]></style></svg>",
         "1 rect > a\n  0 x: y\n"},
        {"no head", "<p><link type=text/css href=a.css><style>p{}</style></p>", "3 a.css\n1 p\n"},
        {"src of documents and sheets",
         "<body><iframe src=\"f.html\"></iframe><img src=a.png><embed src='s.svg?z'><x src=c.css>"
         "<script src=\"j.css\"></script><a src=http://x.org/y.html>",
         "6 f.html\n7 s.svg\n3 c.css\n"},
        {"src inside a script", "<body><script>'<iframe src=a.html>'</script><iframe src=b.html>", "6 b.html\n"},
        // Style elements stand where a browser's parser makes them, and nowhere else.
        {"a > in a quoted attribute", "<head><style media=\"(width >= 600px)\">.a{color:red}</style></head>",
         "1 .a\n  0 color: red\n"},
        {"script data, escaped twice",
         "<body><script><!-- document.write(\"<script>x()</script>\"); var s = \"<style>.j{}</style>\"; -->"
         "</script>",
         ""},
        {"a style written in an attribute value", "<body><p title=\"a > <style>.q{}</style>\">x</p>", ""},
        {"text after plaintext", "<body><plaintext><style>.z{}</style>", ""},
        {"text of a title", "<head><title><style>.t{}</style></title></head>", ""},
        {"template content", "<head><template><style>.t{}</style></template></head>", ""},
        {"noscript", "<head><noscript><style>.n{}</style></noscript></head>", ""},
        // A browser that runs scripts reads a noscript's content as text up to its end tag.
        {"noscript ended inside a style", "<head><noscript><style>.n{}</noscript><style>.o{color:red}</style></head>",
         "1 .o\n  0 color: red\n"},
        {"MathML has no style sheets", "<body><math><style>.m{}</style></math>", ""},
        {"inline SVG decodes references", "<body><svg><style>.s::after{content:\"&#169;\"}</style></svg>",
         "1 .s::after\n  0 content: \"\xC2\xA9\"\n"},
        // A style after an SVG breakout or in a foreignObject is HTML's: raw text.
        {"after an SVG breakout", "<body><svg><p><style>.y{content:\"&#169;\"}</style></body>",
         "1 .y\n  0 content: \"&#169;\"\n"},
        {"in a foreignObject",
         "<body><svg><foreignObject><style>.x{content:\"&#169;\"}</style></foreignObject></svg>",
         "1 .x\n  0 content: \"&#169;\"\n"},
        {"implied head and body", "<title>t</title><link rel=stylesheet href=a.css><p>x<style>p{}</style>",
         "3 a.css\n1 p\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const TDocument document(nkHTMLFile, row.text);
        EXPECT_EQ(Dump(document.Item), row.items);
        EXPECT_TRUE(document.Problems.empty());
        EXPECT_EQ(document.Item->Data.Value, row.text);
    }
}

TEST(MarkupDocument, UndecodableReferencesAreToldAndKept)
{
    const std::string text = "<head><link type=text/css href=\"x.css%\"></head><body><iframe src=\"a%g1.html\">";
    const TDocument document(nkHTMLFile, text);
    EXPECT_EQ(Dump(document.Item), "");
    ASSERT_EQ(document.Problems.size(), 2u);
    EXPECT_NE(document.Problems[0].find("Error decoding URL style (%XX) encoded string at position 6"),
              std::string::npos);
    EXPECT_NE(document.Problems[1].find("Invalid URL encoded character (%g1) at position 2"), std::string::npos);
    EXPECT_EQ(document.Written(), text);
}

// The head fixture: a commented, a remote, a scripted and a noscript link are no items;
// a.css, print.css, dark.css and both style elements are. Written without a change it is
// its own bytes; after a link is deleted, a value changed and a link added, only those
// lines differ.
TEST(MarkupDocument, HeadFixtureChangesOnlyWhatWasChanged)
{
    const std::string text = ReadFixture("text/markup/head.html");
    TDocument document(nkHTMLFile, text);
    EXPECT_EQ(Dump(document.Item), "3 a.css\n3 print.css\n1 p\n  0 color: red\n3 dark.css\n1 p\n  0 color: blue\n"
                                   "6 frame.html\n");
    EXPECT_EQ(document.Harvested, "body p b iframe img ");
    EXPECT_EQ(document.Written(), text);
    document.Tree.Delete(document.Item->Child(1));
    FindKind(document.Item, nkProperty, 1)->Data.Value = "green";
    TCSSData linked;
    linked.Kind = nkCSSFile;
    linked.Name = "new.css";
    document.Tree.Insert(document.Item, 3, std::move(linked));
    EXPECT_EQ(document.Written(), ReadFixture("text/markup/head.expected.html"));
}

// Documents written back after edits, and the places the head block goes.
TEST(MarkupDocument, WritingHTML)
{
    struct Row
    {
        const char *name;
        const char *text;
        const char *rule; // a rule added to the document, when not empty
        bool dropLinks;   // every linked sheet deleted
        const char *written;
    };
    const Row rows[] = {
        {"an unchanged link stays as written",
         "<html><head>\n<LINK href=a.css type=text/css rel=stylesheet>\n<title>t</title>\n</head>\n<body></body>",
         "", false, nullptr},
        {"deleted links go with their line", "<head>\n<link type=text/css href=a.css media=print>\n</head>\n", "",
         true, "<head>\n</head>\n"},
        {"a rule makes a style element", "<head>\n<title>t</title>\n</head>", "b", false,
         "<head>\n<title>t</title>\n<style type=\"text/css\">\nb \n{\n}\n</style>\n</head>"},
        {"no head: in front of the body", "<!DOCTYPE html>\n<html><body><p>x</p></body></html>", "b", false,
         "<!DOCTYPE html>\n<html><head>\n<style type=\"text/css\">\nb \n{\n}\n</style>\n</head>\n"
         "<body><p>x</p></body></html>"},
        {"no head and no body: after the document type", "<!DOCTYPE html>\n<p>x</p>", "b", false,
         "<!DOCTYPE html>\n<head>\n<style type=\"text/css\">\nb \n{\n}\n</style>\n</head>\n<p>x</p>"},
        {"head ended by the body", "<head><title>t</title><body>", "b", false,
         "<head><title>t</title><style type=\"text/css\">\nb \n{\n}\n</style>\n<body>"},
        {"a rule goes into the last style element", "<head><style>p{}</style>\n<style media=print>\ni{}\n</style></head>",
         "b", false, "<head><style>p{}</style>\n<style media=print>\ni{}\n\nb{}\n</style></head>"},
        {"HTML's end tag in a style's new text", "<head><style>p{}</style></head>", "b[title=\"</style>\"]", false,
         "<head><style>p{}\n\nb[title=\"<\\/style>\"]{}</style></head>"},
        {"HTML's end tag in a new style element", "<head></head>", "b[title=\"</STYLE \"]", false,
         "<head><style type=\"text/css\">\nb[title=\"<\\/STYLE \"] \n{\n}\n</style>\n</head>"},
        {"an empty style element stays", "<head><style id=\"x\"></style>\n<style id=y> </style></head>", "", false,
         nullptr},
        {"style elements stay where they are",
         "<head><style media=\"print\" id=s>p{}</style><style media=\"print\" id=s>a{}</style>"
         "<style media=screen>i{}</style></head><body><style>@import \"b.css\";</style>",
         "", false, nullptr},
        {"text after a taken tag stays", "<head><link type=text/css href=a.css>words\n<b></head>", "", false, nullptr},
        {"line ends of the document", "<head>\r\n<style>p{}</style>\r\n</head>\r\n", "b", false,
         "<head>\r\n<style>p{}\r\n\r\nb{}</style>\r\n</head>\r\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TDocument document(nkHTMLFile, row.text);
        if (row.dropLinks)
            for (TCSSNode *child : std::vector<TCSSNode *>(document.Item->Children().begin(),
                                                           document.Item->Children().end()))
                if (child->Data.Kind == nkCSSFile)
                    document.Tree.Delete(child);
        if (*row.rule) {
            TCSSData rule;
            rule.Kind = nkSelector;
            rule.Name = row.rule;
            document.Tree.AddChild(document.Item, std::move(rule));
        }
        EXPECT_EQ(document.Written(), row.written ? row.written : row.text);
    }
}

// The text of a style element of an XML document (and of inline SVG in HTML) is XML: read
// decoded, written back as it was, with only what changed encoded anew.
TEST(MarkupDocument, StyleTextOfXMLIsDecodedAndEncoded)
{
    struct Row { const char *name; std::uint8_t kind; const char *path; const char *text; const char *selector;
                 const char *written; };
    const Row rows[] = {
        {"XHTML entities", nkHTMLFile, "/site/doc.xhtml",
         "<html><head><style>.c &gt; .d { color: red }\n.e { color: red }</style></head></html>", ".c > .d",
         "<html><head><style>.c &gt; .d { color: blue }\n.e { color: red }</style></head></html>"},
        {"an HTML page's style is no XML", nkHTMLFile, "/site/doc.html",
         "<html><head><style>.c &gt; .d { color: red }</style></head></html>", ".c &gt; .d",
         "<html><head><style>.c &gt; .d { color: blue }</style></head></html>"},
        {"SVG with CDATA", nkSVGFile, "/site/doc.svg",
         "<svg><style type=\"text/css\"><![CDATA[\n#a > b { color: red }\n]]></style></svg>", "#a > b",
         "<svg><style type=\"text/css\"><![CDATA[\n#a > b { color: blue }\n]]></style></svg>"},
        // An end tag inside a CDATA section is text too, as XML reads it.
        {"end tag in CDATA", nkSVGFile, "/site/doc.svg",
         "<svg><style><![CDATA[ #a { color: red } x </style { a: b } ]]></style></svg>", "#a",
         "<svg><style><![CDATA[ #a { color: blue } x </style { a: b } ]]></style></svg>"},
        // Inside a CDATA section a reference is text.
        {"inline SVG in HTML", nkHTMLFile, "/site/doc.html",
         "<body><svg><style>/* <![CDATA[ */ g &amp; { color: red } /* ]]> */</style></svg></body>", "g &amp;",
         "<body><svg><style>/* <![CDATA[ */ g &amp; { color: blue } /* ]]> */</style></svg></body>"},
        // The changed value held the close of the CDATA section, which the end tag needs.
        {"CDATA closed in a changed value", nkHTMLFile, "/site/doc.html",
         "<body><svg><style>/* <![CDATA[ */ g { color: f(x /* ]]> */</style></svg></body>", "g",
         "<body><svg><style>/* <![CDATA[ */ g { color: blue]]></style></svg></body>"},
        // A ">" in a quoted attribute value does not end the start tag.
        {"quoted > in SVG", nkSVGFile, "/site/doc.svg",
         "<svg><style media=\"(width >= 600px)\">.a { color: red }</style></svg>", ".a",
         "<svg><style media=\"(width >= 600px)\">.a { color: blue }</style></svg>"},
        {"quoted > in XHTML", nkHTMLFile, "/site/doc.xhtml",
         "<html><head><style media='(width >= 600px)'>.a { color: red }</style></head></html>", ".a",
         "<html><head><style media='(width >= 600px)'>.a { color: blue }</style></head></html>"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TDocument document(row.kind, row.text);
        document.Item->Data.Name = row.path;
        TDocument again(row.kind, "");
        again.Item->Data.Name = row.path;
        TMarkupHooks hooks;
        hooks.Shorthands = &again.Shorthands;
        again.Tree.DeleteChildren(again.Item);
        if (row.kind == nkSVGFile)
            ReadXMLDocument(again.Tree, again.Item, row.text, hooks);
        else
            ReadHTMLDocument(again.Tree, again.Item, row.text, hooks);
        TCSSNode *rule = FindKind(again.Item, nkSelector);
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->Data.Name, row.selector);
        EXPECT_EQ(again.Written(row.text), row.text);
        rule->Child(0)->Data.Value = "blue";
        EXPECT_EQ(again.Written(row.text), row.written);
    }
}

// A new rule's text that has no place in XML as it is gets encoded: the document must stay
// well-formed XML.
TEST(MarkupDocument, NewRulesInXMLStyleTextAreEncoded)
{
    struct Row { std::uint8_t kind; const char *path; const char *text; const char *selector; const char *written; };
    const Row rows[] = {
        {nkSVGFile, "/site/doc.svg", "<svg><style>a{}</style></svg>", "b > c",
         "<svg><style>a{}\n\nb &gt; c{}</style></svg>"},
        {nkSVGFile, "/site/doc.svg", "<svg><style>a{}</style></svg>", "b[title=\"x & <y>\"]",
         "<svg><style>a{}\n\nb[title=\"x &amp; &lt;y&gt;\"]{}</style></svg>"},
        {nkHTMLFile, "/site/doc.xhtml", "<html><head><style>a{}</style></head></html>", "b[title=\"&\"]",
         "<html><head><style>a{}\n\nb[title=\"&amp;\"]{}</style></head></html>"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.path) + " " + row.selector);
        TDocument document(row.kind, "");
        document.ReadAs(row.path, row.text);
        TCSSData rule;
        rule.Kind = nkSelector;
        rule.Name = row.selector;
        document.Tree.AddChild(document.Item, std::move(rule));
        EXPECT_EQ(document.Written(row.text), row.written);
    }
}

// What the reader of XML text cannot decode comes back as written, in the layout as in a
// changed declaration: an entity XML does not define, a character the document's encoding
// cannot hold, a comment among the CSS. A reference that was written escaped stays escaped.
TEST(MarkupDocument, XMLStyleTextKeepsWhatItDoesNotDecode)
{
    struct Row { const char *name; std::uint8_t kind; const char *path; const char *text; bool format;
                 const char *written; };
    const Row rows[] = {
        {"entity of the DTD, in the layout", nkHTMLFile, "/site/doc.xhtml",
         "<html><head><style>.a::after { content: \"x&nbsp;y\" }</style></head></html>", true,
         "<html><head><style>\n.a::after \n{\n content: \"x&nbsp;y\";\n}\n</style></head></html>"},
        {"entity of an internal subset, changed", nkSVGFile, "/site/doc.svg",
         "<!DOCTYPE svg [<!ENTITY brand \"Vemora\">]><svg><style>.a { content: \"&brand;\" }</style></svg>", false,
         "<!DOCTYPE svg [<!ENTITY brand \"Vemora\">]><svg><style>.a { content: \"&brand;\" x }</style></svg>"},
        {"escaped stays escaped", nkSVGFile, "/site/doc.svg",
         "<svg><style>.a { content: \"&amp;nbsp;\" }</style><text>&nbsp;</text></svg>", false,
         "<svg><style>.a { content: \"&amp;nbsp;\" x }</style><text>&nbsp;</text></svg>"},
        {"character beyond a single-byte encoding", nkSVGFile, "/site/doc.svg",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<svg><style>.b::after { content: \"&#x263A;\" }</style>"
         "</svg>",
         false,
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<svg><style>.b::after { content: \"&#x263A;\" x }</style>"
         "</svg>"},
        {"character beyond a single-byte encoding, in the layout", nkSVGFile, "/site/doc.svg",
         "<?xml version='1.0' encoding='iso-8859-1'?><svg><style>.b::after{content:\"&#9786;\"}</style></svg>", true,
         "<?xml version='1.0' encoding='iso-8859-1'?><svg><style>\n.b::after \n{\n content: \"&#9786;\";\n}\n"
         "</style></svg>"},
        {"element names of XML keep their case in the layout, HTML names too", nkSVGFile, "/site/doc.svg",
         "<svg><style>P.A Rect { color: red }</style></svg>", true,
         "<svg><style>\nP.A Rect \n{\n color: red;\n}\n</style></svg>"},
        {"a comment among the CSS", nkSVGFile, "/site/doc.svg",
         "<svg><style>.a { color: red }<!-- note --> .b { color: red }</style></svg>", true,
         "<svg><style><!-- note -->\n.a \n{\n color: red;\n}\n\n.b \n{\n color: red;\n}\n</style></svg>"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TDocument document(row.kind, "");
        document.ReadAs(row.path, row.text);
        TWriterOptions options;
        options.Format = row.format;
        if (!row.format) {
            TCSSNode *property = FindKind(document.Item, nkProperty);
            ASSERT_NE(property, nullptr);
            property->Data.Value = std::string(property->Data.Value.View()) + " x";
        }
        EXPECT_EQ(row.kind == nkSVGFile ? XMLDocumentText(document.Item, row.text, options)
                                        : HTMLDocumentText(document.Item, options),
                  row.written);
    }
}

TEST(MarkupDocument, CaseOptionsAndAwkwardNames)
{
    TDocument document(nkHTMLFile, "<head></head>");
    TCSSData linked;
    linked.Kind = nkCSSFile;
    linked.Name = "my sheet 100%.css";
    document.Tree.AddChild(document.Item, std::move(linked));
    TWriterOptions options;
    options.UppercaseSelectors = true;
    options.UppercaseProperties = true;
    EXPECT_EQ(LinkText(document.Item, options),
              "<LINK REL=\"stylesheet\" TYPE=\"text/css\" HREF=\"my%20sheet%20100%25.css\" />\n");
    // Read back, the name is the same.
    const TDocument again(nkHTMLFile, HTMLDocumentText(document.Item, options));
    EXPECT_EQ(Dump(again.Item), "3 my sheet 100%.css\n");
}

TEST(MarkupDocument, XMLDocuments)
{
    struct Row { const char *name; const char *text; const char *items; const char *added; const char *written; };
    const Row rows[] = {
        {"instruction taken and written back",
         "<?xml version=\"1.0\"?>\n<?xml-stylesheet href=\"a.css\" type=\"text/css\"?>\n<svg>&amp;&#38;</svg>",
         "3 a.css\n", "", nullptr},
        {"type compared with case, remote kept",
         "<?xml-stylesheet type=\"TEXT/CSS\" href=\"a.css\"?><?xml-stylesheet type=\"text/css\" href=\"http://x/b.css\"?>"
         "<svg/>",
         "", "", nullptr},
        {"after the root element no link", "<svg><?xml-stylesheet type=\"text/css\" href=\"a.css\"?></svg>", "", "",
         nullptr},
        {"attributes kept as written",
         "<?xml-stylesheet type=\"text/css\" href=\"a.css\" media=\"print\"?>\n<svg/>", "3 a.css\n", "n.css",
         "<?xml-stylesheet type=\"text/css\" href=\"a.css\" media=\"print\"?>\n"
         "<?xml-stylesheet type=\"text/css\" href=\"n.css\" ?>\n<svg/>"},
        {"before the document type", "<?xml version=\"1.0\"?>\r\n<!DOCTYPE svg>\r\n<svg/>", "", "n.css",
         "<?xml version=\"1.0\"?>\r\n<?xml-stylesheet type=\"text/css\" href=\"n.css\" ?>\r\n<!DOCTYPE svg>\r\n<svg/>"},
        {"commented", "<!-- <?xml-stylesheet type=\"text/css\" href=\"a.css\"?> --><svg/>", "", "", nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TDocument document(nkSVGFile, row.text);
        EXPECT_EQ(Dump(document.Item), row.items);
        if (*row.added) {
            TCSSData linked;
            linked.Kind = nkCSSFile;
            linked.Name = row.added;
            document.Tree.AddChild(document.Item, std::move(linked));
        }
        EXPECT_EQ(document.Written(row.text), row.written ? row.written : row.text);
    }
}

TEST(MarkupDocument, XMLHarvestSeesEveryElementButNotCDATAOrScripts)
{
    const TDocument document(nkSVGFile, "<svg><style><![CDATA[ a > b <rect> ]]></style><rect class='a'/>"
                                        "<script>if (a <b) {}</script><g:x/></svg>");
    EXPECT_EQ(document.Harvested, "svg style rect g ");
}

TEST(MarkupDocument, BinaryAndBrokenTextComesBackByteForByte)
{
    using namespace std::string_literals;
    const std::string text = "\xEF\xBB\xBF<head><style>p{}</style>\0\x01\xFF</head><body><p class=\"\x80\">\r\n<\0<<>>\"'"s;
    const TDocument document(nkHTMLFile, text);
    EXPECT_EQ(document.Written(), text);
    const TDocument xml(nkSVGFile, text);
    EXPECT_EQ(xml.Written(text), text);
    // "</style" right before the end tag is no end tag of its own ("<" follows it).
    const std::string late = "<head><style>p{} </style</style></head>";
    EXPECT_EQ(TDocument(nkHTMLFile, late).Written(), late);
    EXPECT_EQ(TDocument(nkSVGFile, late).Written(late), late);
}

// Broken documents that once changed at every save. The first written text must be a fixed
// point: read again, it gives the same items and is written the same; and the user's bytes
// all come along.
TEST(MarkupDocument, WrittenTextIsAFixedPoint)
{
    struct Row { const char *name; std::uint8_t kind; const char *text; };
    const Row rows[] = {
        // The block went in after something that runs to the end and vanished in it.
        {"tag without its end", nkHTMLFile, "<head><style>p{}</style><.s"},
        {"comment without its end", nkHTMLFile, "<head><style>p{}</style><!-- x"},
        {"script without its end tag", nkHTMLFile, "<head><style>p{}</style><script>x"},
        {"instruction without its end", nkSVGFile, "<?xml-stylesheet type=\"text/css\" href=\"a.css\"?><?xml x"},
        // A referenced document after the rule made the writer close the open value with
        // ";" and "}", which the value took in at every save.
        {"value open to the end", nkHTMLFile, "<head><style>a{b:c(</style></head><body><iframe src=d.html>"},
        // The sheet named by a src became one more link at every save.
        {"sheet named by a src", nkHTMLFile, "<head></head><body><img src=c.css>"},
        // Written back, "</style" came before a blank and ended the rebuilt element.
        {"end tag text in a style", nkHTMLFile, "<head><style>a</style{}</style></head>"},
        {"end tag text round a comment", nkHTMLFile, "<head><style><//**/style{}</style></head>"},
        // Written unencoded, the name read back as a query, a fragment or a scheme.
        {"awkward sheet names", nkHTMLFile,
         "<head><link rel=stylesheet type=text/css href=a%3Fb.css>"
         "<link rel=stylesheet type=text/css href=c%23d.css><link rel=stylesheet type=text/css href=e%3Af.css>"
         "</head>"},
        // An .xhtml page's style element ends where HTML ends it, in a CDATA section or not;
        // the section was closed at every save.
        {"CDATA open to the end tag", nkXHTMLFile, "<head><style>a{}<![CDATA[ b{} </style></head>"},
        // A comment left open took in the CSS of the next element.
        {"open comment before a style", nkHTMLFile, "<head><style>a{}/* x</style><style>d{}</style></head>"},
        // The first line end was in a taken tag; the written text's first one is another.
        {"line end in a taken style", nkHTMLFile, "<head><style>p{}\r\n</style>x\n<title>t</title></head>"},
        {"line end in a taken instruction", nkSVGFile,
         "<?xml-stylesheet type=\"text/css\"\r\nhref=\"a.css\"?>x\n<svg/>"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const TDocument document(row.kind, row.text);
        const std::string written = document.Written(row.text);
        EXPECT_EQ(written, row.text);
        const TDocument again(row.kind, written);
        EXPECT_EQ(Dump(again.Item), Dump(document.Item));
        EXPECT_EQ(again.Written(written), written);
    }
}

// Every corpus document read and written back without a change gives its own bytes; a
// changed declaration in one of its style elements changes only its line.
TEST(MarkupDocument, CorpusRoundTrips)
{
    const fs::path corpus(VEMORA_CORPUS);
    ASSERT_TRUE(fs::exists(corpus / "markup")) << "no corpus at " << corpus;
    int documents = 0;
    int changed = 0;
    for (const char *folder : {"html", "markup"}) {
        for (const auto &entry : fs::directory_iterator(corpus / folder)) {
            const std::string path = entry.path().string();
            const std::uint8_t kind = ClassifyPath(path);
            if (!InSet(DocumentKinds, kind))
                continue;
            SCOPED_TRACE(path);
            ++documents;
            const std::string text = LoadTextFile(path).Text;
            TDocument document(kind, text);
            EXPECT_EQ(document.Written(text), text);
            if (TCSSNode *property = FindKind(document.Item, nkProperty)) {
                property->Data.Value = "inherit";
                const std::string written = document.Written(text);
                EXPECT_NE(written.find("inherit"), std::string::npos);
                EXPECT_EQ(ChangedLines(text, written), 1u);
                ++changed;
            }
        }
    }
    EXPECT_GE(documents, 15);
    EXPECT_GE(changed, 8);
}

} // namespace
} // namespace vemora
