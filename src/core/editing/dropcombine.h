#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/model/projecttree.h"
#include "core/model/spacedata.h"
#include "core/model/treecopy.h"

namespace vemora {

// Where a drag into the project tree comes from.
enum class TDragSource : std::uint8_t { dsOther, dsProject, dsFiles, dsSelectors, dsProperties, dsValues };

// An entry of a combination menu; an empty caption stands for a separator.
struct TMenuEntry
{
    std::string_view Caption;
    std::string_view Hint;
};

// The menu shown when a selector of the selector space is dropped on a rule, and the one
// shown when a value is dropped on a declaration. A caption's pattern is its text in
// parentheses: A stands for the target's text, B for the dragged one.
std::span<const TMenuEntry> SelectorCombinations();
std::span<const TMenuEntry> ValueCombinations();
// The menu shown when a property of a space is dropped on a declaration: rename it, or add
// the property beside it.
std::span<const TMenuEntry> PropertyCombinations();
// What the combination text is before the user chooses: a dismissed menu keeps the target
// as it is.
constexpr std::string_view kNothingCombination = "(A)";
constexpr std::string_view kRenameCombination = "(B:)";
constexpr std::string_view kBesideCombination = "(A; B:)";

// The text between the first "(" and the first ")" after it; empty without either.
std::string CombinationPattern(std::string_view combinationText);
// The pattern with every upper-case A replaced by a and every upper-case B by b, all other
// characters copied; an empty a gives b and an empty b gives a.
std::string Combine(std::string_view a, std::string_view b, std::string_view pattern);

// Whether the project tree takes a drop. dragged is the project's dragged item (from the
// project tree itself), draggedKind the kind of a dragged theme item (from the spaces).
bool AcceptsProjectDrop(const TCSSNode *dragged, const TCSSNode *target, TDropPosition position);
bool AcceptsFileDrop(const TCSSNode *target);
bool AcceptsSpaceDrop(TDragSource source, TThemeItemKind draggedKind, const TCSSNode *target, TDropPosition position);

// The operation a drop inside the project tree runs: reordering among siblings moves,
// a rule on a rule or a sheet on a sheet copies the content, the rest copies.
TDropOperation ProjectDropOperation(const TCSSNode *dragged, const TCSSNode *target, TDropPosition position);

// A deep copy of a project item at a place: kind, name, value, "! important" and icon,
// with the visible children; a copied file item is "Modified" and keeps the content it
// carries as its loaded content.
TCSSNode *CopyProjectItem(TProjectTree &tree, const TCSSNode *source, TCSSNode *target, TDropPosition position);
// Copies of the visible children of source at the place; the first copy, or null.
TCSSNode *CopyProjectContent(TProjectTree &tree, const TCSSNode *source, TCSSNode *target, TDropPosition position);

// Runs a drop of a project item inside the project tree in one update of the tree and
// marks the target's file "Modified". Returns the item to focus (null: the focus stays).
TCSSNode *DropInProject(TProjectTree &tree, TCSSNode *dragged, TCSSNode *target, TDropPosition position);

// Applies a chosen combination to a dropped-on rule or declaration: "(B:)" renames a
// declaration, any other pattern combines the declaration's value or the rule's selector
// with the dragged text. A target of another kind is left alone (false); otherwise its
// file is marked "Modified", also when the text stayed the same (a dismissed menu).
bool ApplyCombination(TProjectTree &tree, TCSSNode *target, std::string_view dragged,
                      std::string_view combinationText);

// Drops a property of a space (an entry) on the project tree. On a rule it adds the
// declaration with the value a tick gives it (the entry's first value, or none), unless
// the rule shows one of that name already; on a declaration, by the combination chosen in
// PropertyCombinations, it renames the declaration ("(B:)") or adds the new one right
// after it ("(A; B:)"); anything else changes nothing. A change marks the file
// "Modified". Returns the item to focus, null when nothing changed.
TCSSNode *DropProperty(TProjectTree &tree, TCSSNode *target, const TThemeNode *entry,
                       std::string_view combinationText);

} // namespace vemora
