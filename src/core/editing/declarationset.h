#pragma once

#include <string_view>

#include "core/model/projecttree.h"

namespace vemora {

// Setting the value of a property in a rule as the rule's reader would see it: the
// declaration changed is the one that wins in the rule, and a shorthand that was split into
// its longhands when it was read is still the one declaration it was written as.

// Whether two property names name the same property: custom properties ("--x") by their
// exact bytes, all others without regard to ASCII case.
bool SamePropertyName(std::string_view a, std::string_view b);

// The visible declaration of property in rule that wins: the last one marked important,
// else the last one. For a shorthand split into longhands on reading, the first of its
// longhands stands for it; each longhand is still found by its own name. Null when the rule
// has none.
TCSSNode *WinningDeclaration(TCSSNode *rule, std::string_view property);

// Sets the declaration WinningDeclaration found for property to value (marked important
// when important; an important one stays so). When property names a split shorthand, its
// longhands become the one declaration again, in the place of the text they were read from.
// Returns the declaration.
TCSSNode *SetDeclarationValue(TProjectTree &tree, TCSSNode *declaration, std::string_view property,
                              std::string_view value, bool important);

} // namespace vemora
