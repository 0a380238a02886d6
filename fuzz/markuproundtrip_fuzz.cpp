// Markup documents of any bytes: read as HTML and as XML, written back, read again and
// written again. Nothing may crash, and the first written text must be a fixed point: a
// document that changed a little at every save would grow without end.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/text/markupdocument.h"
#include "core/text/urltext.h"
#include "core/values/shorthandsplitter.h"

using namespace vemora;

namespace {

std::string Dump(TCSSNode *root)
{
    std::string out;
    TProjectTree::Walk(root, [&](TCSSNode *node) {
        out += std::to_string(node->Level()) + ' ' + std::to_string(node->Data.Kind) + ' ';
        out += node->Data.Name.View();
        out += '|';
        out += node->Data.Value.View();
        out += '\n';
        return true;
    });
    return out;
}

TCSSNode *Document(TProjectTree &tree, std::uint8_t kind)
{
    TCSSData data;
    data.Kind = kind;
    data.Name = kind == nkHTMLFile ? "page.html" : "picture.svg";
    return tree.AddChild(nullptr, data);
}

// Items are named by the decoded reference, as the project's files name them; the writer
// encodes the name again.
TMarkupHooks Hooks(TProjectTree &tree)
{
    static TShorthandSplitter shorthands;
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
    return hooks;
}

// Leaves the two texts and item lists beside each other for a look with diff, then stops.
[[noreturn]] void Fail(const std::string &written, const std::string &rewritten, TCSSNode *first, TCSSNode *second,
                       const char *what)
{
    if (const char *folder = std::getenv("VEMORA_FUZZ_DUMP")) {
        const std::pair<const char *, std::string> files[] = {{"/what.txt", what}, {"/written.html", written},
            {"/rewritten.html", rewritten}, {"/items1.txt", Dump(first)}, {"/items2.txt", Dump(second)}};
        for (const auto &[name, text] : files)
            if (FILE *f = std::fopen((std::string(folder) + name).c_str(), "wb")) {
                std::fwrite(text.data(), 1, text.size(), f);
                std::fclose(f);
            }
    }
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    for (const bool format : {false, true}) {
        TWriterOptions options;
        options.Format = format;
        {
            TProjectTree first;
            TCSSNode *page = Document(first, nkHTMLFile);
            ReadHTMLDocument(first, page, input, Hooks(first));
            const std::string written = HTMLDocumentText(page, options);
            // Saved without a change, a document is its own bytes.
            if (!format && written != input)
                Fail(std::string(input), written, first.Root(), first.Root(), "saved as read");
            TProjectTree second;
            TCSSNode *again = Document(second, nkHTMLFile);
            ReadHTMLDocument(second, again, written, Hooks(second));
            if (const std::string rewritten = HTMLDocumentText(again, options); rewritten != written)
                Fail(written, rewritten, first.Root(), second.Root(), format ? "format fixed point" : "fixed point");
        }
        {
            TProjectTree first;
            TCSSNode *svg = Document(first, nkSVGFile);
            ReadXMLDocument(first, svg, input, Hooks(first));
            const std::string written = XMLDocumentText(svg, input, options);
            if (!format && written != input)
                Fail(std::string(input), written, first.Root(), first.Root(), "saved as read");
            TProjectTree second;
            TCSSNode *again = Document(second, nkSVGFile);
            ReadXMLDocument(second, again, written, Hooks(second));
            if (const std::string rewritten = XMLDocumentText(again, written, options); rewritten != written)
                Fail(written, rewritten, first.Root(), second.Root(), format ? "format fixed point" : "fixed point");
        }
    }
    return 0;
}
