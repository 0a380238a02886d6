#include <gtest/gtest.h>

#include <filesystem>

#include "core/text/cssreader.h"
#include "core/text/csswriter.h"
#include "core/text/textutils.h"
#include "csstesting.h"

namespace vemora {
namespace {

using testing::Dump;
using testing::ReadSheet;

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
    ASSERT_FALSE(files.empty()) << "no corpus at " << VEMORA_CORPUS;
    for (const auto &path : files) {
        const TFileText input = LoadTextFile(path.string());
        ASSERT_TRUE(input.Ok()) << input.Error;
        for (bool compact : {false, true}) {
            SCOPED_TRACE(path.filename().string() + (compact ? " compact" : " normal"));
            TWriterOptions options;
            options.Compact = compact;
            options.IndentWidth = 2;
            TProjectTree first;
            const std::string written = StyleSheetText(ReadSheet(first, input.Text), options);
            TProjectTree second;
            TCSSNode *again = ReadSheet(second, written);
            EXPECT_EQ(Dump(first.Root()), Dump(second.Root()));
            EXPECT_EQ(StyleSheetText(again, options), written) << "the writer's own output is a fixed point";
        }
    }
}

} // namespace
} // namespace vemora
