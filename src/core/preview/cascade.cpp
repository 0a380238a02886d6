/*
 * Works out which declarations win for a picked element and finds the project item behind a
 * matched rule. OrderCascade computes specificities, drops what does not inherit, sorts the rules
 * and then marks the losing declarations; the marking keeps pointers into the rules, so it must
 * come after everything that removes or moves them. RuleKey orders whole rules for display, while
 * Rank weighs single declarations and also minds !important. FindRuleItem is a separate search
 * that compares selectors with their blanks removed.
 */
#include "core/preview/cascade.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>

namespace vemora {

namespace {

// Sorted: the properties that inherit by default.
constexpr std::array<std::string_view, 60> kInherited = {
    "border-collapse", "border-spacing", "caption-side", "caret-color", "color", "color-scheme", "cursor",
    "direction", "empty-cells", "font", "font-family", "font-feature-settings", "font-kerning",
    "font-language-override", "font-optical-sizing", "font-palette", "font-size", "font-size-adjust",
    "font-stretch", "font-style", "font-synthesis", "font-variant", "font-variant-alternates",
    "font-variant-caps", "font-variant-east-asian", "font-variant-ligatures", "font-variant-numeric",
    "font-variant-position", "font-variation-settings", "font-weight", "hyphenate-character", "hyphens",
    "image-rendering", "letter-spacing", "line-break", "line-height", "list-style", "list-style-image",
    "list-style-position", "list-style-type", "orphans", "overflow-wrap", "paint-order", "quotes",
    "tab-size", "text-align", "text-align-last", "text-decoration-skip-ink", "text-indent", "text-rendering",
    "text-shadow", "text-transform", "text-underline-position", "text-wrap", "visibility", "white-space",
    "widows", "word-break", "word-spacing", "writing-mode"};

// How strongly a declaration claims its property, the strongest largest.
using TRank = std::tuple<int, int, TSpecificity, int, int>;

// Tuples compare from left to right, so a later field counts only when the earlier ones tie. Among
// layers 0 and 2, a normal declaration in layer 2 wins (2 > 0), an important one in layer 0 (0 >
// -2). Rules outside layers also have layer 0, but their tier keeps them apart. The index lets the
// later declaration of a rule win.
TRank Rank(const TCascadeRule &rule, const TCascadeDeclaration &declaration, int index)
{
    const bool layered = rule.LayerOrder >= 0;
    int tier = 0;
    if (declaration.Important)
        tier = rule.Inline ? 5 : layered ? 4 : 3;
    else
        tier = rule.Inline ? 2 : layered ? 0 : 1;
    // Among layers a later one wins, and for !important an earlier one.
    const int layer = !layered ? 0 : declaration.Important ? -rule.LayerOrder : rule.LayerOrder;
    return {tier, layer, rule.Specificity, rule.Order, index};
}

// The order rules are listed in: the same rank as their normal declarations have.
auto RuleKey(const TCascadeRule &rule)
{
    const int tier = rule.Inline ? 2 : rule.LayerOrder >= 0 ? 0 : 1;
    return std::make_tuple(tier, rule.LayerOrder >= 0 ? rule.LayerOrder : 0, rule.Specificity, rule.Order);
}

std::string WithoutBlanks(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f')
            out += c;
    return out;
}

// The occurrence-th rule of selector under file, or null; occurrence counts down.
TCSSNode *NthRule(TCSSNode *file, const std::string &selector, int &occurrence)
{
    TCSSNode *found = nullptr;
    TProjectTree::Walk(file, [&](TCSSNode *node) {
        if (found || !node->Visible())
            return false;
        // The count goes down only on a match, as the tests before it cut the expression short.
        // With occurrence 1 the first match lowers it to 0 and the second is taken. The selector
        // passed in must already be without blanks.
        if (node->Data.Kind == nkSelector && WithoutBlanks(node->Data.Name.View()) == selector && occurrence-- == 0)
            found = node;
        return true;
    });
    return found;
}

} // namespace

TCSSNode *FindRuleItem(TCSSNode *root, std::string_view path, std::string_view selector, int occurrence)
{
    const std::string wanted = WithoutBlanks(selector);
    std::vector<TCSSNode *> files;
    TCSSNode *own = nullptr;
    TProjectTree::Walk(root, [&](TCSSNode *node) {
        if (!InSet(FileKinds, node->Data.Kind))
            return node->Data.Kind == nkDirectory;
        files.push_back(node);
        if (!own && !path.empty() && ItemPath(node) == path)
            own = node;
        return false;
    });
    if (own) {
        int left = occurrence;
        if (TCSSNode *rule = NthRule(own, wanted, left))
            return rule;
    }
    // Each file starts with a fresh count, because occurrence numbers the rules within one sheet
    // and not across the project.
    for (TCSSNode *file : files) {
        int left = occurrence;
        if (file != own)
            if (TCSSNode *rule = NthRule(file, wanted, left))
                return rule;
    }
    return nullptr;
}

// The binary search needs kInherited to stay sorted; an entry out of place could be missed. Names
// are compared with case, so they must come in lower case.
bool IsInheritedProperty(std::string_view name)
{
    return name.starts_with("--") || std::binary_search(kInherited.begin(), kInherited.end(), name);
}

void OrderCascade(std::vector<TCascadeRule> &rules)
{
    for (TCascadeRule &rule : rules) {
        if (rule.Inline) {
            rule.Specificity = {};
            continue;
        }
        const std::vector<TSpecificity> list = SelectorSpecificities(rule.FullSelector.empty() ? rule.Selector : rule.FullSelector);
        TSpecificity most;
        // Only selectors that matched count: if just ".b" of "#a, .b" matched, the rule gets the
        // specificity of ".b". An index past the end of a non-empty Matched counts as not matched.
        for (std::size_t i = 0; i < list.size(); ++i)
            if (rule.Matched.empty() || (i < rule.Matched.size() && rule.Matched[i]))
                most = std::max(most, list[i]);
        rule.Specificity = most;
        // Only what inherits reaches the element from an ancestor.
        if (rule.Distance > 0)
            std::erase_if(rule.Declarations, [](const TCascadeDeclaration &d) { return !IsInheritedProperty(d.Name); });
    }
    std::erase_if(rules, [](const TCascadeRule &rule) { return rule.Distance > 0 && rule.Declarations.empty(); });
    // Nearest first is more than a listing order: the search for winners below relies on meeting
    // the closest rule for a property before those of farther ancestors.
    std::stable_sort(rules.begin(), rules.end(), [](const TCascadeRule &a, const TCascadeRule &b) {
        if (a.Distance != b.Distance)
            return a.Distance < b.Distance;
        return RuleKey(a) > RuleKey(b);
    });

    // The winner of each property: the element's own strongest, else the nearest
    // ancestor's strongest.
    struct TWinner
    {
        int Distance;
        TRank Rank;
        TCascadeDeclaration *Declaration;
    };
    std::map<std::string, TWinner> winners;
    for (TCascadeRule &rule : rules) {
        for (std::size_t i = 0; i < rule.Declarations.size(); ++i) {
            TCascadeDeclaration &declaration = rule.Declarations[i];
            declaration.Overridden = true;
            const TRank rank = Rank(rule, declaration, static_cast<int>(i));
            // The first declaration met for a name fixes the distance, and only one at that same
            // distance can replace it. A plain color on the element therefore beats color with
            // !important on its parent.
            auto [it, first] = winners.try_emplace(declaration.Name, TWinner{rule.Distance, rank, &declaration});
            if (!first && it->second.Distance == rule.Distance && rank > it->second.Rank)
                it->second = TWinner{rule.Distance, rank, &declaration};
        }
    }
    for (auto &[name, winner] : winners)
        winner.Declaration->Overridden = false;
}

} // namespace vemora
