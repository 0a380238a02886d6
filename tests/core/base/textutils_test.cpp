#include <gtest/gtest.h>

#include <optional>

#include "core/base/bytescan.h"
#include "core/base/textutils.h"

namespace vemora {
namespace {

// Flags kept as text by earlier versions and by hand: only the six words count, in any case.
TEST(FlagText, SixWordsInAnyCaseAndNothingElse)
{
    struct Row
    {
        const char *text;
        std::optional<bool> flag;
    };
    const Row rows[] = {{"TRUE", true},  {" yes ", true}, {"y", true},   {"False", false},
                        {"no\n", false}, {"N", false},    {"1", std::nullopt}, {"", std::nullopt},
                        {"yess", std::nullopt}, {"t", std::nullopt}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(FlagText(row.text), row.flag);
    }
}

} // namespace
} // namespace vemora

// The bytes looked for are found wherever they stand against the sixteen-byte steps:
// before, across and after them, at the start and at the end, from any offset.
TEST(FindAnyOf, EveryPlaceAgainstTheSteps)
{
    for (std::size_t size = 0; size <= 40; ++size) {
        for (std::size_t at = 0; at <= size; ++at) {
            std::string text(size, 'x');
            if (at < size)
                text[at] = at % 2 ? ':' : '{';
            for (std::size_t from = 0; from <= size; from += 7) {
                const std::size_t expected = at < size && at >= from ? at : size;
                ASSERT_EQ((vemora::FindAnyOf<':', '{'>(text, from)), expected) << size << ' ' << at << ' ' << from;
            }
            // Bytes that only look like them (a set high bit, a neighbour) are passed by.
            std::string near(size, '\xBA');
            if (at < size)
                near[at] = ';';
            ASSERT_EQ((vemora::FindAnyOf<':', '{'>(near)), size);
        }
    }
}
