/*
 * Checks the classifier that gives a value's text one kind, or vkNone when nothing fits, and the
 * placeholder that belongs to each kind. The first table settles which kind wins where forms
 * overlap, the second test sends placeholders back through the classifier, and the last one feeds
 * it odd bytes and very long numbers.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/values/valuekinds.h"

namespace vemora {
namespace {

TEST(ValueKind, TriesTheKindsInOrder)
{
    struct Row
    {
        const char *value;
        TValueKind kind;
    };
    // Letter case matters for units but not for colours and url: 2EM is none, while Red is a
    // colour. A decimal point needs a digit after it but none before it, so .5 is a real and 1. is
    // none. Valid CSS can still be none, as 2rem, 1e3 and currentcolor show.
    const Row rows[] = {
        {"12", TValueKind::vkNumber},
        {"-3", TValueKind::vkNumber},
        {" 7 ", TValueKind::vkNumber},
        {"", TValueKind::vkNumber},     // an empty rest counts
        {"1-2", TValueKind::vkNumber},  // only what follows the first sign is tested
        {"1.5", TValueKind::vkReal},
        {".5", TValueKind::vkReal},
        {"-.5", TValueKind::vkReal},
        {"1.", TValueKind::vkNone},
        {"1.5.5", TValueKind::vkNone},
        {"1e3", TValueKind::vkNone},
        {"2em", TValueKind::vkLength},
        {"1.5px", TValueKind::vkLength},
        {"-.5mm", TValueKind::vkLength},
        {"2EM", TValueKind::vkNone},
        {"2in", TValueKind::vkNone},
        {"2rem", TValueKind::vkNone},
        {"2.px", TValueKind::vkNone},
        {"50%", TValueKind::vkPercent},
        {"-12.5%", TValueKind::vkPercent},
        {"5%%", TValueKind::vkNone},
        {"url(a.png)", TValueKind::vkUrl},
        {"URL(\"#f00\")", TValueKind::vkUrl}, // url before colour
        {"#fff", TValueKind::vkColor},
        {"Red", TValueKind::vkColor},
        {"rgb(1, 2, 3)", TValueKind::vkColor},
        {"ButtonFace", TValueKind::vkColor},
        {"transparent", TValueKind::vkColor},
        {"rgba(1,2,3,.5)", TValueKind::vkColor},
        {"aliceblue", TValueKind::vkColor},
        {"currentcolor", TValueKind::vkNone},
        {"var(--a, red)", TValueKind::vkNone},
        {"bold", TValueKind::vkNone},
        {"sans-serif", TValueKind::vkNone},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(ValueKind(row.value), row.kind);
    }
}

TEST(ValueKind, PlaceholdersAreThePatternWords)
{
    const std::pair<TValueKind, const char *> rows[] = {{TValueKind::vkNumber, "0"},
        {TValueKind::vkLength, "0px"}, {TValueKind::vkPercent, "0%"}, {TValueKind::vkReal, "0.0"},
        {TValueKind::vkUrl, "url(\"\")"}, {TValueKind::vkColor, "black"},
        {TValueKind::vkNone, "*"}};
    for (const auto &[kind, placeholder] : rows) {
        SCOPED_TRACE(placeholder);
        EXPECT_EQ(ValueKindPlaceholder(kind), placeholder);
        // A placeholder is itself of its kind, except the catch-all.
        if (kind != TValueKind::vkNone) {
            EXPECT_EQ(ValueKind(placeholder), kind);
        }
    }
}

TEST(ValueKind, OddBytesAndHugeValuesAreNoneOrNumbers)
{
    // The explicit length keeps the NUL in the string; built from the literal alone, it would end
    // after the 1 and count as a number.
    EXPECT_EQ(ValueKind(std::string("1\0px", 4)), TValueKind::vkNone);
    EXPECT_EQ(ValueKind(" \t12\r\n"), TValueKind::vkNumber);
    EXPECT_EQ(ValueKind(std::string("12\0", 3)), TValueKind::vkNone); // NUL is content, not a blank
    EXPECT_EQ(ValueKind("\xff\xfe"), TValueKind::vkNone);
    // 1 << 20 gives 1048576 digits, far more than a built-in integer holds, so the kind has to
    // come from the characters and not from a converted number.
    EXPECT_EQ(ValueKind(std::string(1 << 20, '9')), TValueKind::vkNumber);
    EXPECT_EQ(ValueKind(std::string(1 << 20, '9') + "px"), TValueKind::vkLength);
}

} // namespace
} // namespace vemora
