// Whatever bytes come in: saving without a change gives them back; a changed value saves
// as a text that reads back with that value and the rest unchanged; the layout (Format) reads
// back as the same items and is a fixed point, and gives the same text when the sheet is
// read a piece at a time.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "core/code/codeview.h"
#include "core/text/cssreader.h"
#include "core/text/csswriter.h"
#include "core/text/sheetstream.h"
#include "core/values/shorthandsplitter.h"

using namespace vemora;

namespace {

// The items below root, a line each. With edited, the items a changed text must give
// back: property names in small letters (a changed declaration is written in the case the
// options ask for) and no comments (a comment cut out of a changed item's text may stand on
// either side of its neighbour's blanks).
std::string Dump(TCSSNode *root, bool edited = false)
{
    const bool foldNames = edited;
    std::string out;
    TProjectTree::Walk(root, [&](TCSSNode *node) {
        if (edited && node->Data.Kind == nkComment)
            return false;
        out += std::to_string(node->Level()) + ' ' + std::to_string(node->Data.Kind) + ' ';
        const std::string_view name = node->Data.Name.View();
        if (foldNames && node->Data.Kind == nkProperty && !name.starts_with("--"))
            for (char c : name)
                out += c >= 'A' && c <= 'Z' ? char(c + 32) : c;
        else
            out += name;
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
    TShorthandSplitter shorthands;
    TCSSReader(tree, &shorthands).ReadFile(file, text);
    return file;
}

[[noreturn]] void Fail(const std::pair<const char *, std::string> (&files)[5])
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

// A name a declaration can be written with: letters, digits, "-" and "_" (a text read
// without a name has no place for a value).
bool PlainName(std::string_view name)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

// The n-th declaration with a plain name, in document order.
TCSSNode *Declaration(TCSSNode *root, std::size_t n)
{
    TCSSNode *found = nullptr;
    std::size_t count = 0;
    TProjectTree::Walk(root, [&](TCSSNode *node) {
        if (!found && node->Data.Kind == nkProperty && PlainName(node->Data.Name.View()) && count++ == n)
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
            changed->Data.Value = size > 2 && (data[2] & 1) ? "inherit" : "1px";
            const std::string edited = StyleSheetText(file, options);
            TProjectTree again;
            TCSSNode *reread = Read(again, edited);
            if (Dump(reread, true) != Dump(file, true) || StyleSheetText(reread, options) != edited)
                Fail({{"/input.css", std::string(input)}, {"/edited.css", edited}, {"/items1.txt", Dump(file)},
                      {"/items2.txt", Dump(reread)}, {"/y", ""}});
        }
    }

    // A keystroke in the code view: the items it reads again are those reading the whole
    // new text gives.
    if (size > 6) {
        static const char *const typed[] = {"}", "{", "\"", "/*", "*/", ";", ":", " ", "a", "\n", "\\",
                                            "@media x{", "@import \"a\";", "a{b:c}", "@x;", "<!--", "url("};
        const std::size_t at = (std::size_t(data[3]) << 8 | data[4]) % (size + 1);
        const std::size_t removed = std::min<std::size_t>(data[5] % 4, size - at);
        const std::string_view inserted = typed[data[6] % std::size(typed)];
        std::string text(input);
        text.replace(at, removed, inserted);
        TProjectTree partial;
        TShorthandSplitter shorthands;
        TCSSNode *file = Read(partial, input);
        if (ReReadEdit(partial, file, text, at, at + removed, at + inserted.size(), &shorthands)) {
            TProjectTree whole;
            TCSSNode *reference = Read(whole, text);
            if (Dump(file) != Dump(reference) || StyleSheetText(file, TWriterOptions()) != text)
                Fail({{"/input.css", std::string(input)}, {"/edited.css", text}, {"/items1.txt", Dump(file)},
                      {"/items2.txt", Dump(reference)}, {"/saved.css", StyleSheetText(file, TWriterOptions())}});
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

    // Read a piece at a time (pieces of 1 to 32 bytes, handed over in chunks of 1 to 8), the
    // sheet is formatted as the whole tree formats it.
    options.UppercaseSelectors = size > 0 && (data[0] & 2);
    options.UppercaseProperties = size > 0 && (data[0] & 4);
    const std::size_t piece = size > 0 ? 1 + (data[0] >> 3) : 1;
    const std::size_t chunk = size > 1 ? 1 + (data[1] & 7) : 1;
    TShorthandSplitter shorthands;
    const std::string whole = FormatSheetText(std::string(input), options, &shorthands);
    std::size_t at = 0;
    std::string streamed;
    FormatSheetStream(
        [&](std::string &buffer, bool &end) {
            const std::size_t n = std::min(chunk, input.size() - at);
            buffer.append(input.substr(at, n));
            at += n;
            end = n == 0;
            return std::string();
        },
        options, &shorthands,
        [&](std::string_view text) {
            streamed.append(text);
            return std::string();
        },
        {}, piece);
    if (streamed != whole)
        Fail({{"/input.css", std::string(input)}, {"/whole.css", whole}, {"/streamed.css", streamed}, {"/x", ""},
              {"/y", ""}});
    return 0;
}
