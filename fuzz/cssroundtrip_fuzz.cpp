// Whatever bytes come in: saving without a change gives them back; a changed value saves
// as a text that reads back with that value and the rest unchanged; the layout (Format) reads
// back as the same items and is a fixed point.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/text/cssreader.h"
#include "core/text/csswriter.h"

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
        out += node->Data.Important ? "!\n" : "\n";
        return true;
    });
    return out;
}

TCSSNode *Read(TProjectTree &tree, std::string_view text)
{
    TCSSData data;
    data.Kind = nkCSSFile;
    data.Name = "fuzz.css";
    TCSSNode *file = tree.AddChild(nu[[noreturn]] void Fail(const std::pair<const char *, std::string> (&files)[5])
{
    if (const char *folder = std::getenv("VEMORA_FUZZ_DUMP")) {
        // Leaves the texts and item lists beside each other for a look with diff.
        for (const auto &[name, text] : files)
            if (FILE *f = std::fopen((std::string(folder) + name).c_str(), "wb")) {
                std::fwrite(text.data(), 1, text.size(), f);
                std::fclose(f);
            }
    }
    std::abort();
}

// The n-th declaration, in document order.
TCSSNode *Declaration(TCSSNode *root, std::size_t n)
{
    TCSSNode *found = nullptr;
    std::size_t count = 0;
    TProjectTree::Walk(root, [&](TCSSNode *node) {
        if (!found && node->Data.Kind == nkProperty && count++ == n)
            found = node;
        return !found;
    });
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    TWriterOptions options;
    options.Compact = size > 0 && (data[0] & 1);
    options.IndentWidth = 2;

    {
        TProjectTree tree;
        TCSSNode *file = Read(tree, input);
        const std::string saved = StyleSheetText(file, options);
        if (saved != input)
            Fail({{"/input.css", std::string(input)}, {"/saved.css", saved}, {"/items1.txt", Dump(file)},
                  {"/x", ""}, {"/y", ""}});
        // One value changed: the saved text reads back as the changed items.
        if (TCSSNode *changed = Declaration(file, size > 1 ? data[1] % 8 : 0)) {
            changed->Data.Value = size > 2 && (data[2] & 1) ? "inherit" : "1px solid red";
            const std::string edited = StyleSheetText(file, options);
            TProjectTree again;
            TCSSNode *reread = Read(again, edited);
            if (Dump(reread) != Dump(file) || StyleSheetText(reread, options) != edited)
                Fail({{"/input.css", std::string(input)}, {"/edited.css", edited}, {"/items1.txt", Dump(file)},
                      {"/items2.txt", Dump(reread)}, {"/y", ""}});
        }
    }

    options.Format = true;
    TProjectTree first;
    const std::string written = StyleSheetText(Read(first, input), options);
    TProjectTree second;
    TCSSNode *again = Read(second, written);
    const std::string rewritten = StyleSheetText(again, options);
    TProjectTree third;
    Read(third, rewritten);
    if (Dump(second.Root()) != Dump(third.Root()) || rewritten != written)
        Fail({{"/written.css", written}, {"/rewritten.css", rewritten}, {"/items1.txt", Dump(first.Root())},
              {"/items2.txt", Dump(second.Root())}, {"/items3.txt", Dump(third.Root())}});
    return 0;
}
