#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/model/projecttree.h"
#include "core/model/spacedata.h"
#include "core/model/treecopy.h"
#include "core/themes/themespace.h"

namespace vemora {

// Editing the knowledge spaces as catalogues: adding, retyping and copying items, moving
// them by dragging, pasting lists from the clipboard, and the states of the spaces' menus.
// Nothing here writes a theme file; that is the theme commands' work.

// A new item with an empty name as the last child of parent (the top level for null).
TThemeNode *AddThemeItem(TThemeTree &tree, TThemeNode *parent, TThemeItemKind kind);

// Items named by the clipboard's text, appended under parent in order. Values: the text is
// cut at control characters and "|". Selectors: also at ",", ";", "[", "]" and at every
// character beyond ASCII. Blanks and control characters inside a piece are removed.
std::vector<std::string> ClipboardValues(std::string_view text);
std::vector<std::string> ClipboardSelectors(std::string_view text);
void AppendThemeItems(TThemeTree &tree, TThemeNode *parent, const std::vector<std::string> &names,
                      TThemeItemKind kind);

// The entries of the drop menu shown when an item is dropped inside its own tree: moving
// into the dragged item itself or below it is not offered.
struct TDropMenuState
{
    bool Copy = true;
    bool CopyContent = true;
    bool Move = true;
    bool MoveContent = true;
};
TDropMenuState SpaceDropMenu(const TThemeNode *dragged, const TThemeNode *target);

// What a drop inside a space leaves focused.
struct TSpaceDropResult
{
    bool SetFocus = false;
    TThemeNode *Focus = nullptr;
};
// Runs the chosen operation of a drop inside a space. A drop without target copies
// nothing, and a move without target deletes the dragged item.
TSpaceDropResult DropInSpace(TThemeTree &tree, TThemeNode *dragged, TThemeNode *target, TDropPosition position,
                             TDropOperation operation);

// Whether a space takes the project's focused item dropped there: rules go to the selector
// space, declarations to the property space, both only beside or on an existing item.
bool AcceptsProjectItem(TThemeSpace space, const TCSSNode *item, const TThemeNode *target, TDropPosition position);

// The states of a space's popup menu for its focused item. Keep: the menu handler changes
// nothing for such an item (the entries stay as they were at the last opening).
struct TSpaceMenuState
{
    bool Keep = false;
    bool Add = true;
    bool AddGroup = false;
    bool AddEntry = false; // "Property" or "Selector"
    bool AddValue = false;
    bool AddTheme = true;
    bool Delete = false;
    bool DeleteItem = false;
    bool DeleteContent = false;
    bool Change = false;
    bool ItemType = false;
    int CheckedType = -1; // the kind shown checked under "Item Type", -1 for none
    bool Values = false;  // the "Values" submenu (Change "Values" in the value sets)
    bool LoadValues = false;
    bool SaveValues = false;
    bool ClearValues = false;
    bool ChangeTheme = false;
    bool SaveTheme = false;
    bool ReloadTheme = false;
    bool Expand = true;
};
// What Alt+Insert adds below the focused item: the innermost kind its menu offers (a value
// below an entry, an entry below a group), or tkPlain for nothing.
TThemeItemKind QuickAddKind(const TSpaceMenuState &state);
// Alt+Up and Alt+Down: the item changes places with its sibling; false at either end.
bool MoveThemeItem(TThemeTree &tree, TThemeNode *node, bool up);
TSpaceMenuState PropertyMenuState(const TThemeNode *focused);
TSpaceMenuState SelectorMenuState(const TThemeNode *focused);
// hasVisibleChild: the focused item has a child, or with none focused the tree has an item.
TSpaceMenuState ValueMenuState(const TThemeNode *focused, bool hasVisibleChild);

// A loaded root: a top-level item read from (or added as) a theme file.
bool IsLoadedRoot(const TThemeNode *node);

// The HTML page of an item and everything below it, for reading a theme in a browser; and
// writing it as Themes/Properties/<Name>.html. The result is an error text, empty on success.
std::string ThemePageText(const TThemeNode *item);
[[nodiscard]] std::string WriteThemePage(const TThemeNode *item);

// An item name that can name a file in a folder of the data folder (an icon, a page): not
// empty, no folder separator, no NUL, not "." or "..". Names taken from style sheets must
// not reach outside that folder.
bool IsSafeFileName(std::string_view name);

} // namespace vemora
