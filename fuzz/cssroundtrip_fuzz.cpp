// Read, write, read again: the items must come back and the writer's own text must be a
// fixed point, whatever bytes come in.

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
    TCSSNode *file = tree.AddChild(nullptr, std::move(data));
    TCSSReader(tree).ReadFile(file, text);
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    TWriterOptions options;
    options.Compact = size > 0 && (data[0] & 1);
    options.IndentWidth = 2;

    TProjectTree first;
    const std::string written = StyleSheetText(Read(first, input), options);
    TProjectTree second;
    TCSSNode *again = Read(second, written);
    const std::string rewritten = StyleSheetText(again, options);
    TProjectTree third;
    Read(third, rewritten);
    if (Dump(second.Root()) != Dump(third.Root()) || rewritten != written) {
        if (const char *folder = std::getenv("VEMORA_FUZZ_DUMP")) {
            // Leaves the two texts and item lists beside each other for a look with diff.
            const std::pair<const char *, std::string> files[] = {
                {"/written.css", written}, {"/rewritten.css", rewritten}, {"/items1.txt", Dump(first.Root())},
                {"/items2.txt", Dump(second.Root())}, {"/items3.txt", Dump(third.Root())}};
            for (const auto &[name, text] : files)
                if (FILE *f = std::fopen((std::string(folder) + name).c_str(), "wb")) {
                    std::fwrite(text.data(), 1, text.size(), f);
                    std::fclose(f);
                }
        }
        std::abort();
    }
    return 0;
}
