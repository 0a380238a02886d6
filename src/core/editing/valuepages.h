#pragma once

#include "core/editing/itemcommands.h"
#include "core/model/cssdata.h"

namespace vemora {

// Whether a declaration is what a value page edits: a colour property for "Colors", an
// image ("background-image", or any url() value) for "Files", a font family for "Fonts".
bool FitsValuePage(const TCSSNode *property, TValuePage page);

// The item to focus when a value page is chosen: the focused declaration when it fits (for
// the colour page also when its value holds a colour), otherwise the first visible declaration of its rule that fits, otherwise the rule. Any
// other item (a file, a comment) and the "Sets" page leave the focus where it is
// (the focused item is returned).
TCSSNode *FittingItem(TCSSNode *focused, TValuePage page);

} // namespace vemora
