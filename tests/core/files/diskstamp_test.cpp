#include <gtest/gtest.h>

#include <string>

#include "filestesting.h"
#include "core/files/diskstamp.h"

namespace vemora {
namespace {

using testing::TTempFolder;

// One changed byte anywhere changes the stamp of a file of the same size and time: in the
// first word, in the middle of a long file (past the read buffer), and in a tail shorter
// than a word; the same bytes give the same stamp.
TEST(ReadDiskStamp, EveryByteCounts)
{
    TTempFolder folder;
    const std::string base = std::string(200000, 'a') + "tail!";
    for (const std::size_t at : {std::size_t{0}, std::size_t{7}, std::size_t{65537}, base.size() - 1}) {
        SCOPED_TRACE(at);
        std::string changed = base;
        changed[at] = 'b';
        folder.Write("a.css", base);
        const auto first = ReadDiskStamp(folder.Path("a.css"));
        folder.Write("b.css", changed);
        const auto second = ReadDiskStamp(folder.Path("b.css"));
        folder.Write("c.css", base);
        const auto again = ReadDiskStamp(folder.Path("c.css"));
        ASSERT_TRUE(first && second && again);
        EXPECT_NE(first->Hash, second->Hash);
        EXPECT_EQ(first->Hash, again->Hash);
    }
    EXPECT_EQ(ReadDiskStamp(folder.Path("none.css"))->Size, kAbsentFile);
}

} // namespace
} // namespace vemora
