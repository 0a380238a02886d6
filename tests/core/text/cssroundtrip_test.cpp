/*
 * Reads the corpus sheets into trees and checks how they are written back. An untouched sheet must
 * save as its own bytes, one changed value may alter one line, and formatted output must read back
 * as the same items and format to itself. The first two checks use default writer options, which
 * write the text as it was read; the third sets Format. Each reading gets a fresh tree, so nothing
 * carries over from one sheet to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/text/cssreader.h"
#include "core/text/csswriter.h"
#include "csstesting.h"

namespace vemora {
namespace {

using testing::Dump;
using testing::ReadSheet;

// Directory iteration has no fixed order, so the sort keeps the order of failures the same from
// run to run. Subfolders are not entered.
std::vector<std::filesystem::path> CorpusSheets()
{
    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::directory_iterator(VEMORA_CORPUS))
        if (entry.path().extension() == ".css")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Splits at line feeds only, so a carriage return stays with its line. A final line feed gives one
// more, empty line: "a\nb\n" becomes "a", "b" and "". Empty text is one empty line.
std::vector<std::string> Lines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// The lines of a that b does not have at the same place, counted from both ends.
std::size_t ChangedLines(std::string_view a, std::string_view b)
{
    const std::vector<std::string> x = Lines(a);
    const std::vector<std::string> y = Lines(b);
    std::size_t head = 0;
    while (head < x.size() && head < y.size() && x[head] == y[head])
        ++head;
    std::size_t tail = 0;
    // The tail may not reach into the head, or a line would count twice. For lines a, a against a
    // single a, head is 1 and leaves the shorter text no tail, so the result is 2 - 1 - 0 = 1.
    while (tail < x.size() - head && tail < y.size() - head && x[x.size() - 1 - tail] == y[y.size() - 1 - tail])
        ++tail;
    return std::max(x.size(), y.size()) - head - tail;
}

TCSSNode *FindProperty(TCSSNode *root, std::string_view name, std::size_t skip)
{
    TCSSNode *found = nullptr;
    TProjectTree::Walk(root, [&](TCSSNode *node) {
        // The countdown comes last, so only properties of that name use it up: with skip 3 the
        // fourth match is taken. Once found is set, later matches cannot replace it.
        if (!found && node->Data.Kind == nkProperty && node->Data.Name == name && skip-- == 0)
            found = node;
        return !found;
    });
    return found;
}

TEST(CSSRoundTrip, CorpusSheetsSaveAsTheirOwnBytes)
{
    const auto files = CorpusSheets();
    ASSERT_FALSE(files.empty()) << "no corpus at " << VEMORA_CORPUS;
    for (const auto &path : files) {
        SCOPED_TRACE(path.filename().string());
        const TFileText input = LoadTextFile(path.string());
        ASSERT_TRUE(input.Ok()) << input.Error;
        TProjectTree tree;
        TCSSNode *file = ReadSheet(tree, input.Text);
        EXPECT_EQ(StyleSheetText(file, TWriterOptions()), input.Text);
    }
}

TEST(CSSRoundTrip, ChangingOneDeclarationChangesOnlyItsLines)
{
    for (const auto &path : CorpusSheets()) {
        SCOPED_TRACE(path.filename().string());
        const TFileText input = LoadTextFile(path.string());
        TProjectTree tree;
        TCSSNode *file = ReadSheet(tree, input.Text);
        TCSSNode *color = FindProperty(file, "color", 3);
        // Sheets with fewer than four color declarations have nothing to change and are passed
        // over.
        if (!color)
            continue;
        color->Data.Value = "rebeccapurple";
        const std::string written = StyleSheetText(file, TWriterOptions());
        EXPECT_NE(written.find("rebeccapurple"), std::string::npos);
        EXPECT_EQ(ChangedLines(input.Text, written), 1u);
    }
}

TEST(CSSRoundTrip, CorpusFormatIsAFixedPointInBothLayouts)
{
    for (const auto &path : CorpusSheets()) {
        const TFileText input = LoadTextFile(path.string());
        for (bool compact : {false, true}) {
            SCOPED_TRACE(path.filename().string() + (compact ? " compact" : " normal"));
            TWriterOptions options;
            options.Format = true;
            options.Compact = compact;
            options.IndentWidth = 2;
            TProjectTree first;
            const std::string written = StyleSheetText(ReadSheet(first, input.Text), options);
            TProjectTree second;
            TCSSNode *again = ReadSheet(second, written);
            // Dump leaves out blanks and comments' places in the line, so the layout is free to
            // move text but not to lose, add or reorder items.
            EXPECT_EQ(Dump(first.Root()), Dump(second.Root()));
            EXPECT_EQ(StyleSheetText(again, options), written) << "the layout's own output is a fixed point";
        }
    }
}

} // namespace
} // namespace vemora
