#include <gtest/gtest.h>

#include <filesystem>

#include "core/text/cssreader.h"
#include "core/text/csswriter.h"
#include "core/text/textutils.h"

namespace vemora {
namespace {

// The items of a tree as one comparable text: kind, name, value, flag and depth per item.
std::string Dump(TCSSNode *root)
{
    std::string out;
    TProjectTree::Walk(root, [&](TCSSNode *node) {
        const TCSSData &d = node->Data;
        out += std::to_string(node->Level()) + ' ' + std::to_string(d.Kind) + ' ';
        out += d.Name.View();
        out += " | ";
        out += d.Value.View();
        out += d.Important ? " !\n" : "\n";
        return true;
    });
    return out;
}

TCSSNode *Read(TProjectTree &tree, std::string_view text)
{
    TCSSData data;
    data.Kind = nkCSSFile;
    data.Name = "sheet.css";
    TCSSNode *file = tree.AddChild(nullptr, std::move(data));
    TCSSReader(tree).ReadFile(file, text);
    return file;
}

std::vector<std::filesystem::path> CorpusSheets()
{
    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::directory_iterator(VEMORA_CORPUS))
        if (entry.path().extension() == ".css")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(CSSRoundTrip, CorpusKeepsItsItemsInBothLayouts)
{
    const auto files = CorpusSheets();
    if (files.empty())
        GTEST_SKIP() << "no corpus at " << VEMORA_CORPUS;
    for (const auto &path : files) {
        const TFileText input = LoadTextFile(path.string());
        ASSERT_TRUE(input.Ok()) << input.Error;
        for (bool compact : {false, true}) {
            SCOPED_TRACE(path.filename().string() + (compact ? " compact" : " normal"));
            TWriterOptions options;
            options.Compact = compact;
            options.IndentWidth = 2;
            TProjectTree first;
            const std::string written = StyleSheetText(Read(first, input.Text), options);
            TProjectTree second;
            TCSSNode *again = Read(second, written);
            EXPECT_EQ(Dump(first.Root()), Dump(second.Root()));
            EXPECT_EQ(StyleSheetText(again, options), written) << "the writer's own output is a fixed point";
        }
    }
}

} // namespace
} // namespace vemora
