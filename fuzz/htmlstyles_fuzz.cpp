// HTML documents of any bytes, read as a browser's parser reads them. Formatted one style
// element at a time a document is what its whole tree gives, and parsed in pieces it has the
// outline of one parse. Saved without a change a document is its own bytes; after a declaration of each style element changed (to bytes of
// the input, which may hold "</style" or markup), the same style elements are found in the
// written text and every byte outside their text is as it was.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/htmloutline.h"
#include "core/text/markupdocument.h"
#include "core/text/urltext.h"
#include "core/values/shorthandsplitter.h"

using namespace vemora;

namespace {

// The text outside the style elements' contents, each content marked by one NUL byte.
std::string Outside(std::string_view text, const TDocumentLayout &layout, std::size_t &styles)
{
    std::string out;
    std::size_t pos = 0;
    styles = 0;
    for (const TDocumentPart &part : layout.Parts) {
        if (!part.IsStyle)
            continue;
        ++styles;
        out.append(text.substr(pos, part.ContentStart - pos));
        out += '\0';
        pos = part.ContentEnd;
    }
    out.append(text.substr(pos));
    return out;
}

// Says which promise broke before stopping.
void Check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// A page item of its own tree. Linked sheets become items named by the decoded reference,
// as the project's files make them; without them their links would be dropped as deleted.
struct TPage
{
    TProjectTree Tree;
    TCSSNode *Item = nullptr;
    TMarkupHooks Hooks;

    TPage(bool xhtml, IShorthandSplitter &shorthands)
    {
        TCSSData record;
        record.Kind = xhtml ? nkXHTMLFile : nkHTMLFile;
        record.Name = xhtml ? "page.xhtml" : "page.html";
        Item = Tree.AddChild(nullptr, record);
        Hooks.Shorthands = &shorthands;
        Hooks.AddReference = [this](TCSSNode *document, std::string_view reference, std::uint8_t kind,
                                    std::string &error) -> TCSSNode * {
            TDecodedPath path = DecodeURL(reference);
            if (!path.Ok()) {
                error = std::move(path.Error);
                return nullptr;
            }
            TCSSData data;
            data.Kind = kind;
            data.Name = path.Text;
            return Tree.AddChild(document, data);
        };
    }
};

// The same place in the text, not just the same bytes.
bool SamePlace(std::string_view a, std::string_view b) { return a.data() == b.data() && a.size() == b.size(); }

bool SameOutline(const THTMLOutline &a, const THTMLOutline &b)
{
    if (a.FirstOther != b.FirstOther || a.PrologEnd != b.PrologEnd || a.Elements.size() != b.Elements.size())
        return false;
    for (std::size_t i = 0; i < a.Elements.size(); ++i) {
        const THTMLElement &x = a.Elements[i];
        const THTMLElement &y = b.Elements[i];
        if (x.Name != y.Name || x.Svg != y.Svg || x.Start != y.Start || x.StartEnd != y.StartEnd || x.EndTag != y.EndTag
            || x.End != y.End || !SamePlace(x.Type, y.Type) || !SamePlace(x.Rel, y.Rel) || !SamePlace(x.Href, y.Href))
            return false;
    }
    return true;
}

// Formatted one style element at a time, a page gives the text its whole tree gives in the
// layout; parsed in pieces wherever they may end, the outline of one parse.
void CheckStreamed(std::string_view input, bool xhtml, IShorthandSplitter &shorthands)
{
    TWriterOptions options;
    options.Format = true;
    options.Compact = input.size() % 2 == 1;
    TPage whole(xhtml, shorthands);
    ReadHTMLDocument(whole.Tree, whole.Item, input, whole.Hooks);
    TPage streamed(xhtml, shorthands);
    std::string out;
    std::vector<std::string> problems;
    const std::string error = FormatDocumentStream(streamed.Tree, streamed.Item, input, streamed.Hooks, options,
                                                   [&out](std::string_view piece) {
                                                       out.append(piece);
                                                       return std::string();
                                                   },
                                                   problems);
    Check(error.empty() && out == HTMLDocumentText(whole.Item, options), "streamed as the whole tree");
    Check(SameOutline(HTMLOutline(input, 1), HTMLOutline(input, input.size())), "the outline in pieces");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    static TShorthandSplitter shorthands;
    for (const bool xhtml : {false, true}) {
        CheckStreamed(input, xhtml, shorthands);
        TPage made(xhtml, shorthands);
        TProjectTree &tree = made.Tree;
        TCSSNode *page = made.Item;
        const TMarkupHooks &hooks = made.Hooks;
        ReadHTMLDocument(tree, page, input, hooks);
        const TWriterOptions options;
        Check(HTMLDocumentText(page, options) == input, "saved as read");

        // One declaration of every style element gets a new value: the input's last bytes.
        const std::string value(input.substr(input.size() - std::min<std::size_t>(input.size(), 12)));
        bool changed = false;
        const TSourceText *last = nullptr;
        for (TCSSNode *child : page->Children()) {
            if (child->Data.Kind != nkSelector || child->Data.Source.Get() == last)
                continue;
            for (TCSSNode *declaration : child->Children())
                if (declaration->Data.Kind == nkProperty) {
                    declaration->Data.Value = value.empty() ? std::string("inherit") : value;
                    last = child->Data.Source.Get();
                    changed = true;
                    break;
                }
        }
        if (!changed)
            continue;
        const std::string written = HTMLDocumentText(page, options);
        std::size_t before = 0;
        std::size_t after = 0;
        const std::string outsideBefore = Outside(input, HTMLLayout(input, xhtml), before);
        const std::string outsideAfter = Outside(written, HTMLLayout(written, xhtml), after);
        Check(before == after, "the same style elements");
        Check(outsideBefore == outsideAfter, "the same text outside them");
    }
    return 0;
}
