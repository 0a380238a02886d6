// HTML documents of any bytes, read as a browser's parser reads them. Saved without a change a
// document is its own bytes; after a declaration of each style element changed (to bytes of
// the input, which may hold "</style" or markup), the same style elements are found in the
// written text and every byte outside their text is as it was.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    static TShorthandSplitter shorthands;
    for (const bool xhtml : {false, true}) {
        TProjectTree tree;
        TCSSData record;
        record.Kind = xhtml ? nkXHTMLFile : nkHTMLFile;
        record.Name = xhtml ? "page.xhtml" : "page.html";
        TCSSNode *page = tree.AddChild(nullptr, record);
        // Linked sheets become items named by the decoded reference, as the project's files
        // make them; without them their links would be dropped as deleted.
        TMarkupHooks hooks;
        hooks.Shorthands = &shorthands;
        hooks.AddReference = [&tree](TCSSNode *document, std::string_view reference, std::uint8_t kind,
                                     std::string &error) -> TCSSNode * {
            TDecodedPath path = DecodeURL(reference);
            if (!path.Ok()) {
                error = std::move(path.Error);
                return nullptr;
            }
            TCSSData data;
            data.Kind = kind;
            data.Name = path.Text;
            return tree.AddChild(document, data);
        };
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
