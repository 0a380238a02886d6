#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/model/projecttree.h"

namespace vemora {

// What "Find Unused Rules" asks of each document: a selector with the states a user brings
// about (:hover, :focus, :active, :visited, :target and their kin) and the pseudo-elements
// taken off, as coverage tools do, so that "a:hover::after" counts as used wherever an "a"
// is. A compound left empty becomes "*".
std::string MatchableSelector(std::string_view selector);

// The style rules of the project a document could use: every visible rule of the style
// sheets and style elements, nested ones included, with the selector to match (nesting
// resolved, states taken off). At-rules that hold no style rules are left out, and a file
// reached through several items counts once.
struct TRuleToMatch
{
    TCSSNode *Rule = nullptr;
    std::string Selector;
};
std::vector<TRuleToMatch> RulesToMatch(TCSSNode *root);

// The paths of the project's markup documents, in tree order, each once.
std::vector<std::string> DocumentPaths(TCSSNode *root);

// The unused rules of one file: how many and how many bytes their text takes.
struct TUnusedInFile
{
    std::string File;
    std::vector<TCSSNode *> Rules;
    std::size_t Bytes = 0;
};
// Groups the rules no document used by file, in tree order. used[i] tells of rules[i].
std::vector<TUnusedInFile> UnusedByFile(const std::vector<TRuleToMatch> &rules, const std::vector<bool> &used);

} // namespace vemora
