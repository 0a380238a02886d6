/*
 * Feeds typed CSS fragments to TypedTextProblem and TypedDeclarations and checks which are refused
 * and what the accepted ones become. Each row of a table runs as a test of its own: a refused text
 * must give a message holding the row's fragment. An accepted text is put into a small tree,
 * written out as a sheet and parsed again into a second tree. That round trip shows the text
 * neither ended its own part early nor swallowed the rule behind it. A separate test covers
 * cutting a typed list into declarations.
 */
#include <gtest/gtest.h>

#include "core/text/csswriter.h"
#include "core/text/typedtext.h"
#include "csstesting.h"

namespace vemora {
namespace {

using testing::Dump;
using testing::ReadSheet;

struct TTypedRow
{
    const char *Name;
    TTypedPart Part;
    const char *Text;
    const char *Problem; // a word of the message; empty: the text is taken
    // The property the text is checked against and, in value rows, the one it is written under.
    // Rows passing "--x" show that a custom property takes a balanced block, while "{red}" for
    // color is refused.
    const char *Property = "color";
};

const TTypedRow kTypedRows[] = {
    {"PlainValue", TTypedPart::tpValue, "1px solid #f00", ""},
    {"DelimitersInStringsAndBrackets", TTypedPart::tpValue, "\"a;b}\" url(data:x;base64,AA==) attr(x, \"}\")", ""},
    {"CommentClosed", TTypedPart::tpValue, "red /* ; } */", ""},
    {"BraceEndsTheRule", TTypedPart::tpValue, "red}", "end the rule early"},
    {"SemicolonInjects", TTypedPart::tpValue, "red; x: y", "end the declaration early"},
    {"BraceOpensARule", TTypedPart::tpValue, "{red}", "open a rule"},
    {"CustomPropertyMayHoldABlock", TTypedPart::tpValue, "{ a; b }", "", "--x"},
    {"CustomPropertyBlockStillCloses", TTypedPart::tpValue, "{ a; b", "bracket open", "--x"},
    {"UnbalancedParenthesis", TTypedPart::tpValue, "rgb(1 2 3))", "closes no bracket"},
    {"CrossedBrackets", TTypedPart::tpValue, "a(b]", "closes no bracket"},
    {"OpenString", TTypedPart::tpValue, "\"Helvetica", "never closes"},
    {"OpenComment", TTypedPart::tpValue, "red /* x", "comment"},
    {"OpenBracket", TTypedPart::tpValue, "calc(1px + 2px", "bracket open"},
    {"OpenUrl", TTypedPart::tpValue, "url(a.png", "url("},
    {"TrailingBackslash", TTypedPart::tpValue, "red\\", "backslash"},
    {"PlainName", TTypedPart::tpProperty, "--main-Color", ""},
    {"ColonInName", TTypedPart::tpProperty, "color: red", "name would end"},
    {"BraceInName", TTypedPart::tpProperty, "color}", "end the rule early"},
    {"PlainSelector", TTypedPart::tpSelector, "a[title=\"{;}\"] > p:not(.x), b", ""},
    {"BraceInSelector", TTypedPart::tpSelector, "a { color: red } b", "end the selector early"},
    {"SemicolonInSelector", TTypedPart::tpSelector, "a; b", "end the rule early"},
    {"CloseInSelector", TTypedPart::tpSelector, "a}", "close the block early"},
    {"OpenAttributeSelector", TTypedPart::tpSelector, "a[href", "bracket open"},
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing row is reported by
// name rather than as raw bytes.
void PrintTo(const TTypedRow &row, std::ostream *out) { *out << row.Name; }

class TypedTextTable : public ::testing::TestWithParam<TTypedRow>
{
};

// A text that is taken reads back from the sheet as the very part it was typed for, and the
// rule after it stays a rule of its own.
TEST_P(TypedTextTable, RefusesWhatWouldBreakOut)
{
    const TTypedRow &row = GetParam();
    const std::string problem = TypedTextProblem(row.Part, row.Text, row.Property);
    // The fragment is searched for inside the message, so the wording around it may change without
    // touching the table.
    if (*row.Problem) {
        EXPECT_NE(problem.find(row.Problem), std::string::npos) << problem;
        return;
    }
    EXPECT_EQ(problem, "");
    if (std::string_view(row.Text).find("/*") != std::string_view::npos)
        return; // a comment reads back as an item of its own
    // Harmless defaults for the two parts not being tested; the row's text replaces exactly one of
    // the three.
    std::string selector = "a";
    std::string name = row.Property;
    std::string value = "red";
    (row.Part == TTypedPart::tpSelector ? selector : row.Part == TTypedPart::tpProperty ? name : value) = row.Text;
    TProjectTree tree;
    TCSSNode *file = ReadSheet(tree, "");
    TCSSData rule;
    rule.Kind = nkSelector;
    rule.Name = selector;
    TCSSNode *made = tree.AddChild(file, std::move(rule));
    TCSSData declaration;
    declaration.Name = name;
    declaration.Value = value;
    tree.AddChild(made, std::move(declaration));
    // A rule placed right behind the tested one. Were the text to leave a string or bracket open,
    // this rule would be swallowed and the dump below would lack its "1 b" line.
    TCSSData next;
    next.Kind = nkSelector;
    next.Name = "b";
    tree.AddChild(file, std::move(next));
    const std::string text = StyleSheetText(file, TWriterOptions());
    TProjectTree plain;
    TCSSReader(plain).ReadFile(testing::AddSheet(plain), text);
    EXPECT_EQ(Dump(plain.Root()->Child(0)), "1 " + selector + "\n  0 " + name + ": " + value + "\n1 b\n") << text;
}

// The row name becomes part of the test name, so it must be unique and made of letters and digits,
// without blanks or hyphens.
INSTANTIATE_TEST_SUITE_P(Rows, TypedTextTable, ::testing::ValuesIn(kTypedRows),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(TypedDeclarations, CutsAtTheSemicolonsOutsideStrings)
{
    // Of the five semicolons, the one inside "a;b" does not cut, and the doubled one and the last
    // leave empty pieces that are dropped, so three declarations remain.
    const auto cut = TypedDeclarations("color: red !important; content: \"a;b\";; margin:0;");
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->size(), 3u);
    EXPECT_EQ((*cut)[0].Name, "color");
    EXPECT_EQ((*cut)[0].Value, "red");
    EXPECT_TRUE((*cut)[0].Important);
    EXPECT_EQ((*cut)[1].Value, "\"a;b\"");
    EXPECT_EQ((*cut)[2].Name, "margin");
    EXPECT_EQ((*cut)[2].Value, "0");

    // The semicolon inside url( ) does not cut either, and the piece without a colon is accepted
    // because it comes first and another declaration follows it.
    const auto first = TypedDeclarations("url(x;y) center; margin: 0");
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)[0].Name, "") << "a value alone first, for the declaration it was put into";
    EXPECT_EQ((*first)[0].Value, "url(x;y) center");

    std::string problem;
    EXPECT_FALSE(TypedDeclarations("red", &problem)) << "one value is no list";
    // The same kind of bare piece is refused when it is not the first.
    EXPECT_FALSE(TypedDeclarations("a: b; c", &problem));
    EXPECT_NE(problem.find("no declaration"), std::string::npos) << problem;
    EXPECT_FALSE(TypedDeclarations("a: b; c: d}", &problem));
    EXPECT_NE(problem.find("end the rule early"), std::string::npos) << problem;
}

} // namespace
} // namespace vemora
