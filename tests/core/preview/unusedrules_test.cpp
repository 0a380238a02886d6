/*
 * Checks the search for rules that no page uses. RulesToMatch collects the rules of the project
 * tree with their selectors, DocumentPaths lists the pages, and UnusedByFile takes one flag per
 * rule, in the order RulesToMatch returned them, and groups the unused ones by sheet.
 * MatchableSelector takes off the states that a page at rest cannot show.
 */
#include <gtest/gtest.h>

#include "core/preview/unusedrules.h"
#include "core/text/cssreader.h"

namespace vemora {
namespace {

TEST(MatchableSelector, TakesOffStatesAndPseudoElements)
{
    struct Row
    {
        const char *Selector;
        const char *Expected;
    };
    // A lone ":hover" turns into "*" so that its place in the selector is not left empty. Inside
    // ":not" the state stays, since "a:not(*)" would match nothing and the rule would look unused.
    // Quoted and escaped colons are no pseudo-classes.
    const Row rows[] = {
        {"a:hover", "a"},
        {"a:HOVER::after", "a"},
        {"a:before", "a"},
        {":hover", "*"},
        {"nav :focus-visible > span", "nav * > span"},
        {"ul li:first-child:hover", "ul li:first-child"},
        {"a:not(:hover)", "a:not(:hover)"},
        {"a:is(:hover, .x) b", "a:is(*, .x) b"},
        {"form:has(input:focus)", "form:has(input)"},
        {"p::first-line, :target", "p, *"},
        {"[title=\":hover\"]:visited", "[title=\":hover\"]"},
        {".a\\:hover", ".a\\:hover"},
        {"input:checked + label", "input:checked + label"},
        {"li:nth-child(2n+1 of .a)", "li:nth-child(2n+1 of .a)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Selector);
        EXPECT_EQ(MatchableSelector(row.Selector), row.Expected);
    }
}

class UnusedRulesTest : public ::testing::Test
{
protected:
    TCSSNode *Add(TCSSNode *parent, std::uint8_t kind, std::string_view name, std::string_view text = {})
    {
        TCSSData data;
        data.Kind = kind;
        data.Name = name;
        TCSSNode *node = m_tree.AddChild(parent, std::move(data));
        if (!text.empty())
            TCSSReader(m_tree).ReadFile(node, text);
        return node;
    }
    TProjectTree m_tree;
};

TEST_F(UnusedRulesTest, RulesDocumentsAndWhatIsLeft)
{
    // The folder's name ends in a slash because a path is its name and the file's put together.
    TCSSNode *folder = Add(nullptr, nkDirectory, "/site/");
    Add(folder, nkCSSFile, "a.css", "p:hover { x: 1 }\n.card { & .t { y: 2 } }\n@keyframes k { from { z: 0 } }\n");
    Add(folder, nkHTMLFile, "one.html");
    Add(folder, nkCSSFile, "b.css", ".gone { q: 1 }");
    TCSSNode *two = Add(folder, nkHTMLFile, "two.html");
    Add(two, nkCSSFile, "b.css", ".gone { q: 1 }"); // linked from the page: the same file again
    const std::vector<TRuleToMatch> rules = RulesToMatch(m_tree.Root());
    std::string selectors;
    for (const TRuleToMatch &rule : rules)
        selectors += rule.Selector + "|";
    // "from" inside keyframes is no selector, the nested rule gets its parent as ":is(.card)", and
    // b.css counts once although it is in the tree twice.
    EXPECT_EQ(selectors, "p|.card|:is(.card) .t|.gone|");

    const std::vector<std::string> documents = DocumentPaths(m_tree.Root());
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(documents[0], "/site/one.html");
    EXPECT_EQ(documents[1], "/site/two.html");

    // ".card" and its nested rule unused: one block of bytes, two rules.
    const std::vector<TUnusedInFile> unused = UnusedByFile(rules, {true, false, false, false});
    // Flag 0 is "p", the one rule in use, which leaves two of a.css and one of b.css.
    ASSERT_EQ(unused.size(), 2u);
    EXPECT_EQ(unused[0].File, "/site/a.css");
    EXPECT_EQ(unused[0].Rules.size(), 2u);
    EXPECT_EQ(unused[0].Bytes, std::string_view(".card { & .t { y: 2 } }").size());
    EXPECT_EQ(unused[1].File, "/site/b.css");
    EXPECT_EQ(unused[1].Bytes, std::string_view(".gone { q: 1 }").size());
    EXPECT_TRUE(UnusedByFile(rules, {true, true, true, true}).empty());
}

} // namespace
} // namespace vemora
