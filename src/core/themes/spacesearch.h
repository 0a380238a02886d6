#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/model/projecttree.h"
#include "core/model/spacedata.h"

namespace vemora {

// Finding the focused project item in the space shown beside the tree. A search starts at
// the space's focused item (at the first top-level item when none is focused or the search
// starts afresh), may step once past it ("Find Next"), and walks every item in depth-first
// order, expanded or not. Each returns the item found, or null.

// The node after node in depth-first order; null after the last.
TThemeNode *NextInOrder(TThemeNode *node);

// What the selector space looks for: the rule of a focused declaration, a focused rule, and
// for "Find Next" also a focused file's name.
std::optional<std::string> SelectorSearchText(const TCSSNode *focused, bool next);
TThemeNode *FindSelector(TThemeTree &tree, TThemeNode *focused, bool fromStart, bool next, std::string_view text);

// The property space looks for a focused declaration (for "Find Next" also a file item):
// a group or entry of its name, or a value of its value held by an entry of its name.
bool PropertySearchApplies(const TCSSNode *focused, bool next);
TThemeNode *FindProperty(TThemeTree &tree, TThemeNode *focused, bool fromStart, bool next, std::string_view name,
                         std::string_view value);

// The value sets move among their checked items.
TThemeNode *FindChecked(TThemeTree &tree, TThemeNode *focused, bool fromStart, bool next);

// What the search box finds in a space: the first item whose name contains text, or for
// "next" the one after focused, round past the end. In the property space values are left
// out (withValues false): "auto" under a hundred entries would drown the properties.
TThemeNode *FindSpaceName(TThemeTree &tree, TThemeNode *focused, bool next, std::string_view text, bool withValues);

} // namespace vemora
