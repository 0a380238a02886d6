#include <gtest/gtest.h>

#include "core/text/specificity.h"
#include "csstesting.h"

namespace vemora {
namespace {

using testing::ReadSheet;

// Each row: a selector list and the specificity of each of its selectors.
TEST(SelectorSpecificities, CountsAsTheCascadeDoes)
{
    struct Row
    {
        const char *Selector;
        const char *Expected;
    };
    const Row rows[] = {
        // The worked examples of the selectors standard.
        {"*", "(0,0,0)"},
        {"LI", "(0,0,1)"},
        {"UL LI", "(0,0,2)"},
        {"UL OL+LI", "(0,0,3)"},
        {"H1 + *[REL=up]", "(0,1,1)"},
        {"UL OL LI.red", "(0,1,3)"},
        {"LI.red.level", "(0,2,1)"},
        {"#x34y", "(1,0,0)"},
        {"#s12:not(FOO)", "(1,0,1)"},
        {".foo :is(.bar, #baz)", "(1,1,0)"},
        // The functional pseudo-classes: the most specific argument, or nothing.
        {":where(#a .b) p", "(0,0,1)"},
        {"a:is(.x, .y.z)", "(0,2,1)"},
        {"A:NOT(#x, .y)", "(1,0,1)"},
        {":is(:not(#a), .b)", "(1,0,0)"},
        {"section:has(> img, #hero)", "(1,0,1)"},
        {":where(:is(#a))", "(0,0,0)"},
        {"li:nth-child(2n+1 of .important, #x)", "(1,1,1)"},
        {"li:nth-child(2n + 1)", "(0,1,1)"},
        {":lang(en) :dir(rtl)", "(0,2,0)"},
        // Pseudo-elements, old and new spelling; shadow parts count their arguments.
        {"p::before", "(0,0,2)"},
        {"a:after", "(0,0,2)"},
        {"p::first-line:hover", "(0,1,2)"},
        {"::slotted(span.x)", "(0,1,2)"},
        {":host(.dark)", "(0,2,0)"},
        {"my-el::part(label)", "(0,0,2)"},
        // Namespaces, strings, escapes and comments hide nothing and invent nothing.
        {"svg|circle", "(0,0,1)"},
        {"*|*", "(0,0,0)"},
        {"|a", "(0,0,1)"},
        {"col || td", "(0,0,2)"},
        {"[title=\"a, b] #c .d\"]", "(0,1,0)"},
        {"#a\\.b", "(1,0,0)"},
        {".\\31 0 p", "(0,1,1)"},
        {"a /* #x, .y */ b", "(0,0,2)"},
        // Lists: one specificity per selector; nothing for blanks or at-rules.
        {"a, #b, .c:hover", "(0,0,1) (1,0,0) (0,2,0)"},
        {"h1,", "(0,0,1)"},
        {"  ", ""},
        {"@font-face", ""},
        // Outside a nested rule "&" is the scope, a pseudo-class.
        {"& a", "(0,1,1)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Selector);
        EXPECT_EQ(SpecificitiesText(SelectorSpecificities(row.Selector)), row.Expected);
    }
}

// Nested rules count their parent as :is() of its list: "&" where it stands, or once in
// front of a relative selector; the selector a browser matches says the same.
TEST(RuleSpecificities, NestedRulesCountTheirParent)
{
    struct Row
    {
        const char *Sheet;
        const char *Rule; // the selector of the rule asked about
        const char *Expected;
        const char *Resolved; // the selector a browser matches
    };
    const Row rows[] = {
        {"#a, b { & c {} }", "& c", "(1,0,1)", ":is(#a, b) c"},
        {"#a, b { c {} }", "c", "(1,0,1)", ":is(#a, b) c"},
        {".a { > .b, .c & {} }", "> .b, .c &", "(0,2,0) (0,2,0)", ":is(.a) > .b, .c :is(.a)"},
        {".a { & & {} }", "& &", "(0,2,0)", ":is(.a) :is(.a)"},
        {".a { :is(&) .b {} }", ":is(&) .b", "(0,2,0)", ":is(:is(.a)) .b"},
        {".a { :where(&) .b {} }", ":where(&) .b", "(0,1,0)", ":where(:is(.a)) .b"},
        {".a { .b { .c {} } }", ".c", "(0,3,0)", ":is(:is(.a) .b) .c"},
        {".a { @media print { .b {} } }", ".b", "(0,2,0)", ":is(.a) .b"},
        {"@media print { .a { color: red } }", ".a", "(0,1,0)", ".a"},
        {"@keyframes k { from { opacity: 0 } }", "from", "", "from"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Sheet);
        TProjectTree tree;
        TCSSNode *file = ReadSheet(tree, row.Sheet);
        const TCSSNode *rule = nullptr;
        TProjectTree::Walk(file, [&](TCSSNode *node) {
            if (node->Data.Kind == nkSelector && node->Data.Name.View() == row.Rule)
                rule = node;
            return true;
        });
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(SpecificitiesText(RuleSpecificities(rule)), row.Expected);
        EXPECT_EQ(ResolvedSelector(rule), row.Resolved);
    }
}

TEST(SelectorSpecificities, ComparesComponentByComponent)
{
    EXPECT_LT((TSpecificity{0, 9, 9}), (TSpecificity{1, 0, 0}));
    EXPECT_LT((TSpecificity{0, 1, 9}), (TSpecificity{0, 2, 0}));
    EXPECT_EQ(MostSpecific(SelectorSpecificities("a b c d, .x, #y a")), (TSpecificity{1, 0, 1}));
}

} // namespace
} // namespace vemora
