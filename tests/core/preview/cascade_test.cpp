/*
 * Checks how matched rules are ranked for display and how a rule reported by the engine is found
 * again in the project tree. OrderCascade works in place: it sorts the rules strongest first,
 * marks the declarations that lose and drops ancestors that pass nothing on. The tests print the
 * result as text, so order and marks are compared together. The lookup tests parse real sheets
 * into a tree and search it by file, selector and occurrence.
 */
#include <gtest/gtest.h>

#include "core/preview/cascade.h"
#include "core/text/cssreader.h"

namespace vemora {
namespace {

// Layer -1 stands for a rule outside any layer. Distance 0 is the element itself, and larger
// numbers are ancestors further away.
TCascadeRule Rule(std::string selector, int order, std::vector<TCascadeDeclaration> declarations, int layer = -1,
                  int distance = 0)
{
    TCascadeRule rule;
    rule.Selector = std::move(selector);
    rule.Order = order;
    rule.LayerOrder = layer;
    rule.Distance = distance;
    rule.Declarations = std::move(declarations);
    return rule;
}

TCascadeDeclaration Decl(std::string name, std::string value, bool important = false)
{
    TCascadeDeclaration declaration;
    declaration.Name = std::move(name);
    declaration.Value = std::move(value);
    declaration.Important = important;
    return declaration;
}

// "selector: name=value name=value~" with "~" after a declaration that loses.
std::string Shown(const std::vector<TCascadeRule> &rules)
{
    std::string out;
    for (const TCascadeRule &rule : rules) {
        // A style attribute has no selector to print, so it gets a fixed word.
        out += rule.Inline ? std::string("style") : rule.Selector;
        out += ':';
        for (const TCascadeDeclaration &d : rule.Declarations)
            out += ' ' + d.Name + '=' + d.Value + (d.Overridden ? "~" : "");
        out += '\n';
    }
    return out;
}

TEST(OrderCascade, OrdersRulesAndStrikesWhatLoses)
{
    struct Row
    {
        const char *Name;
        std::vector<TCascadeRule> Rules;
        const char *Expected;
    };
    TCascadeRule inlineStyle = Rule("", 0, {Decl("color", "red"), Decl("margin", "0")});
    inlineStyle.Inline = true;
    TCascadeRule list = Rule("#x, p", 1, {Decl("color", "blue")});
    // One flag for each selector of the list. Counting "#x" as well would put this rule above ".a"
    // in the row that uses it.
    list.Matched = {false, true}; // only "p" matched: (0,0,1)
    // Rules are listed by the strength of their normal declarations, and importance only decides
    // which declaration is struck. In the layer row "p" leads since it is unlayered, yet its
    // important width loses to the one in layer 0, the earliest. In the ancestor row "div" strikes
    // the color of "body" because it is nearer, and "p" strikes its font-size. The margin of "div"
    // does not inherit and disappears, while the custom property "--gap" does.
    const Row rows[] = {
        {"specificity, then order",
         {Rule("p", 1, {Decl("color", "red")}), Rule(".a", 2, {Decl("color", "blue")}),
          Rule("p", 3, {Decl("color", "green"), Decl("margin", "1px")})},
         ".a: color=blue\np: color=green~ margin=1px\np: color=red~\n"},
        {"important beats specificity; the later of two importants wins",
         {Rule("#id", 1, {Decl("color", "red")}), Rule("p", 2, {Decl("color", "blue", true)}),
          Rule("p", 3, {Decl("color", "green", true)})},
         "#id: color=red~\np: color=green\np: color=blue~\n"},
        {"the style attribute beats rules, an important rule beats it",
         {inlineStyle, Rule("#id", 1, {Decl("color", "blue"), Decl("margin", "2px", true)})},
         "style: color=red margin=0~\n#id: color=blue~ margin=2px\n"},
        {"unlayered beats layers, a later layer an earlier one; important turns layers round",
         {Rule("#a", 1, {Decl("color", "red"), Decl("width", "1px", true)}, 0),
          Rule("#b", 2, {Decl("color", "blue"), Decl("width", "2px", true)}, 1),
          Rule("p", 3, {Decl("color", "green"), Decl("width", "3px", true)})},
         "p: color=green width=3px~\n#b: color=blue~ width=2px~\n#a: color=red~ width=1px\n"},
        {"within a rule the later declaration wins",
         {Rule("p", 1, {Decl("color", "red"), Decl("color", "blue")})}, "p: color=red~ color=blue\n"},
        {"a selector list counts the selector that matched", {list, Rule(".a", 2, {Decl("color", "green")})},
         ".a: color=green\n#x, p: color=blue~\n"},
        {"ancestors: only what inherits, the element's own and the nearer first",
         {Rule("body", 1, {Decl("color", "red"), Decl("font-size", "9px"), Decl("--gap", "1px")}, -1, 2),
          Rule("div", 2, {Decl("color", "blue"), Decl("margin", "0")}, -1, 1),
          Rule("p", 3, {Decl("font-size", "12px")})},
         "p: font-size=12px\ndiv: color=blue\nbody: color=red~ font-size=9px~ --gap=1px\n"},
        {"an ancestor left with nothing that inherits is dropped",
         {Rule("div", 1, {Decl("margin", "0")}, -1, 1), Rule("p", 2, {Decl("margin", "1px")})}, "p: margin=1px\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        // The rows are const and OrderCascade changes its argument, so each case works on a copy.
        std::vector<TCascadeRule> rules = row.Rules;
        OrderCascade(rules);
        EXPECT_EQ(Shown(rules), row.Expected);
    }
}

TEST(OrderCascade, NestedRulesAreRankedByWhatTheEngineMatched)
{
    TCascadeRule nested = Rule("& .t", 2, {Decl("color", "red")});
    // Ranked by this text the rule has (1,1,0) and beats ".t.u" with (0,2,0). Its written form "&
    // .t" shows only one class and would lose.
    nested.FullSelector = ":is(#card) .t";
    std::vector<TCascadeRule> rules = {Rule(".t.u", 1, {Decl("color", "blue")}), nested};
    OrderCascade(rules);
    EXPECT_EQ(rules[0].Selector, "& .t");
    EXPECT_EQ(rules[0].Specificity, (TSpecificity{1, 1, 0}));
    EXPECT_FALSE(rules[0].Declarations[0].Overridden);
}

// The engine names a rule by its sheet's file, its selector as it writes it and how many
// rules of that selector came before it there.
TEST(FindRuleItem, FindsTheRuleOfTheRightFileAndPlace)
{
    TProjectTree tree;
    // Adds a file item at the top level and parses the text beneath it, so that rules stand in the
    // tree just as in a loaded project.
    auto sheet = [&](std::string_view name, std::string_view text) {
        TCSSData data;
        data.Kind = nkCSSFile;
        data.Name = name;
        TCSSNode *file = tree.AddChild(nullptr, std::move(data));
        TCSSReader(tree).ReadFile(file, text);
        return file;
    };
    TCSSNode *a = sheet("/p/a.css", "p { color: red }\n@media print { p { color: blue } }\nul>li { margin: 0 }");
    TCSSNode *b = sheet("/p/b.css", "p { x: 1 }\n.card { & .t { y: 2 } }");
    struct Row
    {
        const char *Path;
        const char *Selector;
        int Occurrence;
        TCSSNode *File; // where the rule found stands, null for none
        const char *Name;
    };
    // Occurrences count from 0 through one file in document order, including rules inside @media.
    // Blanks around a combinator don't matter: "ul > li" finds the item named "ul>li". An
    // occurrence past the last one finds nothing.
    const Row rows[] = {
        {"/p/a.css", "p", 0, a, "p"},
        {"/p/a.css", "p", 1, a, "p"}, // the one in @media
        {"/p/b.css", "p", 0, b, "p"},
        {"/p/a.css", "ul > li", 0, a, "ul>li"},
        {"", "& .t", 0, b, "& .t"},      // a style element: any file
        {"/p/a.css", ".card", 0, b, ".card"}, // not in its own file: elsewhere
        {"/p/a.css", "p", 2, nullptr, ""},
        {"/p/a.css", "q", 0, nullptr, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.Path) + " " + row.Selector + " " + std::to_string(row.Occurrence));
        TCSSNode *rule = FindRuleItem(tree.Root(), row.Path, row.Selector, row.Occurrence);
        // Both must be null or neither; after that a null rule is an expected result and ends the
        // row.
        ASSERT_EQ(rule != nullptr, row.File != nullptr);
        if (!rule)
            continue;
        // A rule may stand inside @media or another rule, so its file is found by climbing the
        // parents, not by taking the direct one.
        EXPECT_EQ(FindOwner(rule, FileKinds), row.File);
        EXPECT_EQ(rule->Data.Name.View(), row.Name);
    }
    // The second "p" of a.css is the one inside @media.
    EXPECT_EQ(FindRuleItem(tree.Root(), "/p/a.css", "p", 1)->Parent()->Data.Kind, nkMedia);
}

TEST(IsInheritedProperty, KnowsTheCommonOnes)
{
    for (const char *name : {"color", "font-family", "visibility", "--x", "line-height"})
        EXPECT_TRUE(IsInheritedProperty(name)) << name;
    // Names must match as a whole: "background-color" ends in an inherited name but is not
    // inherited, and "-color" has one hyphen too few for a custom property.
    for (const char *name : {"margin", "background-color", "display", "border", "-color"})
        EXPECT_FALSE(IsInheritedProperty(name)) << name;
}

} // namespace
} // namespace vemora
