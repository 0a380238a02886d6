#include <gtest/gtest.h>

#include <optional>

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
