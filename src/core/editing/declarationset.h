#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/model/projecttree.h"
#include "core/text/sheetstream.h"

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

// What setting a value in every rule named a selector met.
struct TSetResult
{
    std::size_t Rules = 0;   // rules named selector
    std::size_t Changed = 0; // declarations set
    // A sheet read a piece at a time that must be set whole: no rule had the property, or
    // a changed declaration takes its style from the items around it.
    bool WholeSheet = false;
};

// In every visible rule named selector below top, the declaration of property that wins
// there gets value ("! important" at its end marks it important). With addWhenNone, a
// sheet where no such rule has the property gets it as a new declaration of the first.
TSetResult SetRuleValues(TProjectTree &tree, TCSSNode *top, std::string_view selector, std::string_view property,
                         std::string_view value, bool addWhenNone);

// The same for a style sheet read a piece at a time, its text handed to put as saving
// writes it: a piece without a change as the bytes it was read from, one with a change
// through the writer that saves the whole sheet. A sheet where no rule has the property
// needs the whole sheet and is left to the caller: what went to put then is no sheet. So is a sheet where a changed declaration takes its style
// from the items around it (its "!important" written as theirs), which may stand in
// another piece. Both set WholeSheet in result. Returns the first error of read or put.
std::string SetRuleValuesStream(const TReadMore &read, IShorthandSplitter *shorthands, std::string_view selector,
                                std::string_view property, std::string_view value, const TPut &put,
                                TSetResult &result, std::size_t pieceSize = 1u << 20);

} // namespace vemora
