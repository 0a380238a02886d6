// Markup documents of any bytes: read as HTML and as XML, written back, read again. Nothing
// may crash, and the written text must read back to the same items.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/text/markupdocument.h"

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

TMarkupHooks Hooks(TProjectTree &tree)
{
    TMarkupHooks hooks;
    hooks.AddReference = [&tree](TCSSNode *document, std::string_view reference, std::uint8_t kind, std::string &) {
        TCSSData data;
        data.Kind = kind;
        data.Name = reference;
        return tree.AddChild(document, data);
    };
    return hooks;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const TWriterOptions options;
    {
        TProjectTree first;
        TCSSNode *page = Document(first, nkHTMLFile);
        ReadHTMLDocument(first, page, input, Hooks(first));
        page->Data.Value = input;
        const std::string written = HTMLDocumentText(page, options);
        TProjectTree second;
        TCSSNode *again = Document(second, nkHTMLFile);
        ReadHTMLDocument(second, again, written, Hooks(second));
        again->Data.Value = written;
        if (const std::string rewritten = HTMLDocumentText(again, options); rewritten != written) {
            if (const char *folder = std::getenv("VEMORA_FUZZ_DUMP")) {
                const std::pair<const char *, std::string> files[] = {{"/written.html", written},
                    {"/rewritten.html", rewritten}, {"/items1.txt", Dump(first.Root())}, {"/items2.txt", Dump(second.Root())}};
                for (const auto &[name, text] : files)
                    if (FILE *f = std::fopen((std::string(folder) + name).c_str(), "wb")) {
                        std::fwrite(text.data(), 1, text.size(), f);
                        std::fclose(f);
                    }
            }
            std::abort();
        }
    }
    {
        TProjectTree tree;
        TCSSNode *svg = Document(tree, nkSVGFile);
        ReadXMLDocument(tree, svg, input, Hooks(tree));
        (void)XMLDocumentText(svg, input, options);
    }
    return 0;
}
