#pragma once

#include <string>
#include <string_view>

#include "core/model/projecttree.h"

namespace vemora {

// What the knowledge spaces need of the window around them: the project's focus, a style
// sheet to work in, and the edit bar's fields. The GUI answers with its widgets; tests fake
// it with a focused node of their own.
class ISpaceHost
{
public:
    virtual ~ISpaceHost() = default;
    // The project tree's focused item, and the current items derived from it.
    virtual TCSSNode *FocusedItem() = 0;
    virtual TFocusContext Context() { return DeriveFocusContext(FocusedItem()); }
    // Focuses a project item; Context() follows at once.
    virtual void FocusItem(TCSSNode *item) = 0;
    // The current style container; without one a new style sheet is made, loaded, focused
    // and expanded. Null when none could be made.
    virtual TCSSNode *EnsureCurrentStyle() = 0;
    // Reads a file item's content when it is not read yet.
    virtual void LoadContent(TCSSNode * /*item*/) {}
    virtual void ExpandItem(TCSSNode * /*item*/) {}
    // The edit bar's property name field, and its value field set by a space.
    virtual std::string PropertyEditText() { return {}; }
    virtual void SetValueEdit(std::string_view /*text*/) {}
    // The rules changed: previews follow.
    virtual void PreviewChanged() {}
};

} // namespace vemora
