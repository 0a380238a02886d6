/*
 * Formats HTML, XHTML and SVG documents in two ways, as a whole tree and as a stream of pieces,
 * and requires the same text from both. The whole-tree text is the reference, so these tests show
 * that streaming agrees with it, not that the layout itself is right. The outline that locates
 * style elements is checked in the same manner: parsing in pieces must give what one parse gives.
 * Handwritten pages supply the hard cases and the corpus folders add larger ones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/base/paths.h"
#include "core/text/htmloutline.h"
#include "core/text/markupdocument.h"
#include "core/text/urltext.h"
#include "core/values/shorthandsplitter.h"

namespace vemora {
namespace {

namespace fs = std::filesystem;

// A document item of its own tree, named for its kind; references become items named by
// their decoded path, as the project's files make them.
struct TFormatted
{
    // The hook below captures this, and Hooks also points at Shorthands, so a document has to stay
    // where it was built. A copy would still add its links to the first object's tree.
    TProjectTree Tree;
    TShorthandSplitter Shorthands;
    TCSSNode *Item = nullptr;
    TMarkupHooks Hooks;

    explicit TFormatted(std::uint8_t kind)
    {
        TCSSData data;
        data.Kind = kind;
        // Kinds other than SVG and XHTML all take the .html name, plain XML included.
        data.Name = kind == nkSVGFile ? "/site/doc.svg" : kind == nkXHTMLFile ? "/site/doc.xhtml" : "/site/doc.html";
        Item = Tree.AddChild(nullptr, std::move(data));
        // There is no lookup for an item already present: two links to a.css become two children.
        // The returned node belongs to Tree.
        Hooks.AddReference = [this](TCSSNode *document, std::string_view reference, std::uint8_t k, std::string &) {
            TCSSData linked;
            linked.Kind = k;
            linked.Name = DecodeURL(reference).Text;
            return Tree.AddChild(document, std::move(linked));
        };
        Hooks.Shorthands = &Shorthands;
    }
};

// XHTML is not counted here, so it goes through the HTML reader and writer.
bool IsXML(std::uint8_t kind) { return kind == nkXMLFile || kind == nkSVGFile; }

// The whole tree read, then written in the layout.
std::string WholeTree(std::uint8_t kind, const std::string &text, const TWriterOptions &options)
{
    TFormatted document(kind);
    if (IsXML(kind)) {
        ReadXMLDocument(document.Tree, document.Item, text, document.Hooks);
        // The XML writer is given the source text again beside the item, while the HTML writer
        // below works from the item alone. The text passed here must be the one just read.
        return XMLDocumentText(document.Item, text, options);
    }
    ReadHTMLDocument(document.Tree, document.Item, text, document.Hooks);
    return HTMLDocumentText(document.Item, options);
}

// One style element at a time, one longer than pieceSize a piece at a time; the pieces
// handed out are joined.
std::string Streamed(std::uint8_t kind, const std::string &text, const TWriterOptions &options,
                     std::size_t pieceSize)
{
    // A document of its own keeps the items of the whole-tree run out of this one.
    TFormatted document(kind);
    std::string out;
    std::vector<std::string> problems;
    const std::string error = FormatDocumentStream(
        document.Tree, document.Item, text, document.Hooks, options,
        [&](std::string_view piece) {
            EXPECT_FALSE(piece.empty());
            out.append(piece);
            // An empty string tells the stream to go on; any other text is an error that ends it,
            // as PutErrorStopsTheText shows.
            return std::string();
        },
        problems, pieceSize);
    EXPECT_EQ(error, "");
    // Only the links stay: each element's items went once they were written.
    for (const TCSSNode *child : document.Item->Children())
        EXPECT_FALSE(IsStyleItem(child));
    return out;
}

// Three layouts: the defaults, compact, and an indent of four with selectors and properties in
// upper case. Format is set on each, because without it the writer would hand back unchanged text
// as read and the layouts would not be exercised.
std::vector<TWriterOptions> EveryLayout()
{
    std::vector<TWriterOptions> layouts(3);
    layouts[1].Compact = true;
    layouts[2].IndentWidth = 4;
    layouts[2].UppercaseSelectors = true;
    layouts[2].UppercaseProperties = true;
    for (TWriterOptions &options : layouts)
        options.Format = true;
    return layouts;
}

// The number goes into both the selector and the paragraph, .c0 with x0, .c1 with x1 and so on, so
// an element that is lost, repeated or out of order changes the text.
std::string ManyStyles(int count)
{
    std::string page = "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n";
    for (int i = 0; i < count; ++i)
        page += "<style>.c" + std::to_string(i) + "{color:red}</style>\n<p>x" + std::to_string(i) + "</p>\n";
    return page + "</body></html>\n";
}

struct TPage
{
    // Empty for pages from the corpus. StreamedIsTheWholeTreeText relies on this to choose the
    // piece size, so a new handwritten page needs a name to get the small pieces.
    const char *Name;
    std::uint8_t Kind;
    std::string Text;
};

// Pages whose style elements or parse hold a trap for a writer that takes them one at a time.
std::vector<TPage> TrickyPages()
{
    // The kind decides which reader a row tests: SVG rows take the XML path, HTML and XHTML rows
    // the HTML path. Similar CSS therefore appears under both, since entities and CDATA are
    // treated differently there.
    return {
        {"CDATA sections", nkSVGFile,
         "<svg xmlns=\"http://www.w3.org/2000/svg\"><style><![CDATA[a>b{fill:red}]]>\n<![CDATA[c{x:y}]]></style></svg>"},
        {"CDATA left open", nkXHTMLFile, "<html><head><style>a{}<![CDATA[ b{} </style></head></html>"},
        {"XML comment in style", nkSVGFile,
         "<svg><style><!-- keep -->a{fill:red}<?pi x?>b{c:d}</style><style/></svg>"},
        {"entities", nkSVGFile, "<svg><style>a&gt;b{content:\"&amp;&#x41;&unknown;\"}</style></svg>"},
        {"narrow encoding", nkSVGFile,
         "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><svg><style>a{content:\"&#233;\"}</style></svg>"},
        {"charset", nkHTMLFile, "<head><style>@charset \"utf-8\";\na{b:c}</style></head>"},
        {"byte order mark", nkHTMLFile, "\xEF\xBB\xBF<style>\xEF\xBB\xBF a{b:c}</style>"},
        {"empty styles", nkHTMLFile, "<head><style></style><style>  \n </style><style>/**/</style></head>"},
        {"style in inline SVG", nkHTMLFile,
         "<body><svg><style>a>b{fill:red}&lt;</style><style><![CDATA[c{d:e}]]></style></svg></body>"},
        {"end tag in CSS", nkHTMLFile, "<style>a{content:\"<\\/style>\"}</style><style>b{c:\"</styles\"}</style>"},
        {"links and sheets", nkHTMLFile,
         "<head><link rel=stylesheet href=a.css><link rel=stylesheet href=a.css><style>x{}</style>"
         "<link rel=stylesheet href=b.css></head><body><img src=b.css><style>y{}</style></body>"},
        {"line ends", nkHTMLFile, "<head>\r\n<style>\r\na{b:c}\r\n</style>\r\n</head>\r\n"},
        {"open end", nkHTMLFile, "<style>a{b:c</style><style>/* d</style><style>e{"},
        {"xml-stylesheet", nkSVGFile,
         "<?xml-stylesheet type=\"text/css\" href=\"s.css\"?>\n<svg><style>a{b:c}</style></svg>"},
        {"many style elements", nkHTMLFile, ManyStyles(300)},
        {"items longer than a piece", nkSVGFile,
         "<svg><style>/* a long comment */ .a, .bbbbbbbbbbbbbbbbbbbbbbbbb > c { d: \"a long string\" } @media x{y{z:w}}"
         " e{f:g</style></svg>"},
    };
}

// What format writes for a document, made one style element at a time, is the text of the
// whole tree written in the layout.
TEST(DocumentStream, StreamedIsTheWholeTreeText)
{
    std::vector<TPage> pages = TrickyPages();
    for (const char *folder : {"html", "markup"})
        for (const auto &entry : fs::directory_iterator(fs::path(VEMORA_CORPUS) / folder))
            if (const std::uint8_t kind = ClassifyPath(entry.path().string()); InSet(DocumentKinds, kind))
                pages.push_back({"", kind, LoadTextFile(entry.path().string()).Text});
    // The corpus must have added at least one page; otherwise the test would pass on the
    // handwritten ones alone.
    ASSERT_GT(pages.size(), TrickyPages().size()) << "no corpus at " << VEMORA_CORPUS;
    for (const TPage &page : pages) {
        // Corpus pages have no name, so the first 120 bytes of the text identify them in a
        // failure.
        SCOPED_TRACE(std::string(page.Name) + page.Text.substr(0, 120));
        for (const TWriterOptions &options : EveryLayout()) {
            const std::string whole = WholeTree(page.Kind, page.Text, options);
            // Pieces of a few bytes end in every kind of item; the corpus takes larger ones.
            for (const std::size_t pieceSize : {std::size_t(1) << 18, std::size_t(*page.Name ? 5 : 400)})
                EXPECT_EQ(Streamed(page.Kind, page.Text, options, pieceSize), whole) << "pieces of " << pieceSize;
        }
    }
}

TEST(DocumentStream, PutErrorStopsTheText)
{
    TFormatted document(nkHTMLFile);
    std::vector<std::string> problems;
    TWriterOptions options;
    options.Format = true;
    int calls = 0;
    const std::string error = FormatDocumentStream(
        document.Tree, document.Item, ManyStyles(3), document.Hooks, options,
        [&](std::string_view) {
            ++calls;
            return std::string("disk full");
        },
        problems);
    EXPECT_EQ(error, "disk full");
    // Three style elements leave plenty still to write, so a count of 1 shows that nothing more is
    // handed out after the first error. The error text comes back unaltered.
    EXPECT_EQ(calls, 1);
}

// Flattens an outline to text, one element a line, so that a single comparison covers every value
// listed and a failure prints both sides. An s after the name number marks an element with Svg
// set. A field added to THTMLElement is compared only once it is written here.
std::string Outline(const THTMLOutline &outline)
{
    std::string out = std::to_string(outline.FirstOther) + " " + std::to_string(outline.PrologEnd) + "\n";
    for (const THTMLElement &e : outline.Elements)
        out += std::to_string(e.Name) + (e.Svg ? "s " : " ") + std::to_string(e.Start) + " " + std::to_string(e.StartEnd)
               + " " + std::to_string(e.EndTag) + " " + std::to_string(e.End) + " [" + std::string(e.Type) + "|"
               + std::string(e.Rel) + "|" + std::string(e.Href) + "]\n";
    return out;
}

// A page parsed in pieces gives the outline of one parse, wherever the pieces may end.
TEST(DocumentStream, OutlineInPiecesIsOneParse)
{
    // Each page puts style elements around markup where the parser's state matters to what
    // follows: open formatting elements, templates, noscript, a second body, a frameset. A piece
    // that began without that state could give a different outline.
    std::vector<std::string> pages = {
        ManyStyles(40),
        // No document type: quirks mode, where a table does not close a paragraph.
        "<html><body><style>a{}</style><p><table><tr><td><style>b{}</style></table></p><style>c{}</style></body>",
        // A formatting element closed early comes back around what follows.
        "<!DOCTYPE html><body><p><b>x</p><style>a{}</style>y<style>b{}</style><div>z</div><style>c{}</style>",
        "<!DOCTYPE html><body><noscript><style>a{}</style></noscript><style>b{}</style><noscript><p>"
        "<style>c{}</style></p></noscript><div></div><style>d{}</style>",
        "<!DOCTYPE html><body><template><style>a{}</style></template><div></div><style>b{}</style>"
        "<svg><style>c{}</style></svg><div></div><style>d{}</style>",
        "<!DOCTYPE html><html><body class=a><div></div><style>a{}</style><body class=b><div></div></body>"
        "<style>b{}</style></html><!-- c --><style>d{}</style>",
        "<body><div></div><style>a{}</style><div></div><frameset></frameset><style>b{}</style>",
        "<!DOCTYPE html><head><style>a{}</style><link rel=stylesheet href=a.css></head>"
        "<div></div><style>b{}</style><div></div><style>c{}</style>",
        "<!DOCTYPE html><body><div></div><style>a{}</style><script>x='</div>'</script><style>b{}</style>"
        "<textarea></div><style></textarea><div></div><style>c{}</style>",
    };
    for (const char *folder : {"html", "markup"})
        for (const auto &entry : fs::directory_iterator(fs::path(VEMORA_CORPUS) / folder))
            if (const std::uint8_t kind = ClassifyPath(entry.path().string()); kind == nkHTMLFile || kind == nkXHTMLFile)
                pages.push_back(LoadTextFile(entry.path().string()).Text);
    for (const std::string &page : pages) {
        SCOPED_TRACE(page.substr(0, 120));
        // A piece size equal to the page length makes this the single parse that the others are
        // measured against.
        const std::string whole = Outline(HTMLOutline(page, page.size()));
        // ManyStyles(40) is about 1,700 bytes, well above 100 and below 5000. The handwritten
        // pages are all shorter than 5000, so that size matters only for longer corpus pages.
        for (const std::size_t pieceSize : {std::size_t(1), std::size_t(100), std::size_t(5000)})
            EXPECT_EQ(Outline(HTMLOutline(page, pieceSize)), whole) << "pieces of " << pieceSize;
    }
}

} // namespace
} // namespace vemora
