/*
 * Checks which shorthand declarations become longhands when a sheet is read and which stay whole,
 * and then the two predicates for single lengths and plain colours. The table test parses each
 * declaration inside a rule and lists what that rule ends up with, so a single line under the
 * shorthand's own name means it was not split.
 */
#include <gtest/gtest.h>

#include "core/text/csswriter.h"
#include "core/values/longhands.h"
#include "../text/csstesting.h"

namespace vemora {
namespace {

using testing::Dump;
using testing::ReadSheet;

// A shorthand sets every one of its longhands; splitting it is right only where each of
// them gets a valid value from it. Everything else stays one declaration as written.
TEST(Longhands, ShorthandsSplitOnlyWhereNothingIsReset)
{
    struct Row { const char *declaration; const char *items; };
    // Missing sides are filled in as CSS does: two margins give top and bottom the first and right
    // and left the second, and with red green blue the left side repeats the right. border-top and
    // outline come out as colour, width, style, whatever order they were written in.
    const Row rows[] = {
        {"margin: 1px 2px", "0 margin-top: 1px\n0 margin-right: 2px\n0 margin-bottom: 1px\n0 margin-left: 2px\n"},
        {"border-color: red green blue",
         "0 border-top-color: red\n0 border-right-color: green\n0 border-bottom-color: blue\n0 border-left-color: green\n"},
        {"border-top: 1px solid red", "0 border-top-color: red\n0 border-top-width: 1px\n0 border-top-style: solid\n"},
        {"outline: thin dotted rebeccapurple",
         "0 outline-color: rebeccapurple\n0 outline-width: thin\n0 outline-style: dotted\n"},
        // They reset longhands their values cannot name (border-image, line-height,
        // background-size ...).
        {"border: 0", "0 border: 0\n"},
        {"border: 1px solid red", "0 border: 1px solid red\n"},
        {"font: 12px Arial", "0 font: 12px Arial\n"},
        {"font: bold 12px Arial", "0 font: bold 12px Arial\n"},
        {"background: #fff", "0 background: #fff\n"},
        {"background: #fff url(a.png) no-repeat top left", "0 background: #fff url(a.png) no-repeat top left\n"},
        {"border-top: 1px solid", "0 border-top: 1px solid\n"},
        // Invalid: a browser drops them, so they must not become valid longhands.
        {"padding: 0 auto", "0 padding: 0 auto\n"},
        {"margin: 1px red", "0 margin: 1px red\n"},
        {"font: 12px", "0 font: 12px\n"},
        {"font: bold", "0 font: bold\n"},
        {"margin: 1px 2px 3px 4px 5px", "0 margin: 1px 2px 3px 4px 5px\n"},
        {"margin: 1 2", "0 margin: 1 2\n"},
        {"padding: -1px 2px", "0 padding: -1px 2px\n"},
        {"border-width: 1px 10%", "0 border-width: 1px 10%\n"},
        {"border-color: red foo", "0 border-color: red foo\n"},
        {"margin: inherit 1px", "0 margin: inherit 1px\n"},
        {"margin: var(--a) 1px", "0 margin: var(--a) 1px\n"},
        {"border-color: red rgb(0 0 0)", "0 border-color: red rgb(0 0 0)\n"},
        {"outline: 1px solid red blue", "0 outline: 1px solid red blue\n"},
        {"border-top: 5 solid red", "0 border-top: 5 solid red\n"},
        {"border-left: 1px dashed 2px", "0 border-left: 1px dashed 2px\n"},
        {"outline: thin wavy red", "0 outline: thin wavy red\n"},
        {"border-right: 1px solid invert", "0 border-right: 1px solid invert\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.declaration);
        TProjectTree tree;
        TCSSNode *file = ReadSheet(tree, std::string("a{") + row.declaration + "}");
        std::string items;
        // The leading "0 " is a constant of the expected text and is not read from the tree.
        // Children are listed in tree order, so the order of the longhands is checked too.
        for (const TCSSNode *child : file->Child(0)->Children())
            items += "0 " + child->Data.Name.Str() + ": " + child->Data.Value.Str() + "\n";
        EXPECT_EQ(items, row.items);
    }
}

TEST(Longhands, SingleValues)
{
    // The first flag lets a minus sign through: -0.5EM passes with it and -1px fails without it.
    // 10% fails while the second flag is off. Zero needs no unit, but 5 is refused even with both
    // flags on, and a decimal point needs a digit after it.
    EXPECT_TRUE(IsLengthValue("0", false, false));
    EXPECT_TRUE(IsLengthValue("-0.5EM", true, false));
    EXPECT_TRUE(IsLengthValue("1e3px", false, false));
    EXPECT_FALSE(IsLengthValue("-1px", false, false));
    EXPECT_FALSE(IsLengthValue("10%", true, false));
    EXPECT_FALSE(IsLengthValue("5", true, true));
    EXPECT_FALSE(IsLengthValue("1.px", true, true));
    EXPECT_FALSE(IsLengthValue("2in2", true, true));
    // Four hex digits make a colour and five do not. The keywords match in mixed case, but inherit
    // is no colour.
    EXPECT_TRUE(IsPlainColorValue("#0f08"));
    EXPECT_TRUE(IsPlainColorValue("AliceBlue"));
    EXPECT_TRUE(IsPlainColorValue("currentColor"));
    EXPECT_FALSE(IsPlainColorValue("#12345"));
    EXPECT_FALSE(IsPlainColorValue("inherit"));
}

} // namespace
} // namespace vemora
