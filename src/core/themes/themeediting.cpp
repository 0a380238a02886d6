/*
 * Carries out the edits a user makes in a theme tree and works out which menu entries apply to the
 * focused item. Clipboard text is cut into names that AppendThemeItems turns into nodes, while
 * DropInSpace and MoveThemeItem rearrange existing ones. The menu functions only read the tree and
 * return a fresh state, which QuickAddKind can reduce to one kind of item to add. ThemePageText
 * renders a branch as HTML, and WriteThemePage stores it once the item's name has passed
 * IsSafeFileName.
 */
#include "core/themes/themeediting.h"

#include "core/base/textutils.h"
#include "core/files/safewrite.h"
#include "core/text/xmlparser.h"

namespace vemora {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Takes over the icon index, the name and the linked set's name; the kind is carried separately by
// CopyKind.
TSpaceData CopyOfRecord(const TThemeNode *source)
{
    TSpaceData data;
    data.ImageIndex = source->Data.ImageIndex;
    data.Name = source->Data.Name;
    data.Values = source->Data.Values;
    return data;
}

void CopyKind(const TThemeNode *source, TThemeNode *copy) { SetItemKind(copy, ItemKind(source)); }

bool TakeAll(const TThemeNode *) { return true; }

// Splits text wherever isCut accepts a byte; neighbouring cuts produce no piece between them. With
// the cuts of ClipboardValues, "a b||c" gives "ab" and "c", since blanks are removed from a piece
// and do not divide it.
template <typename TCut>
std::vector<std::string> ClipboardPieces(std::string_view text, TCut isCut)
{
    std::vector<std::string> names;
    std::size_t i = 0;
    while (i <= text.size()) {
        std::size_t j = i;
        while (j < text.size() && !isCut(static_cast<unsigned char>(text[j])))
            ++j;
        if (j > i) {
            std::string name;
            // The cast to unsigned matters: where char is signed, the bytes of a UTF-8 character
            // would compare as negative and be dropped.
            for (const char c : text.substr(i, j - i))
                if (static_cast<unsigned char>(c) > 30 && c != ' ')
                    name += c;
            names.push_back(std::move(name));
        }
        i = j + 1;
    }
    return names;
}

std::string_view PageClass(TThemeItemKind kind)
{
    switch (kind) {
    case tkGroup: return "group";
    case tkEntry: return "property";
    case tkValue: return "value";
    default: return "paragraph";
    }
}

} // namespace

TThemeNode *AddThemeItem(TThemeTree &tree, TThemeNode *parent, TThemeItemKind kind)
{
    TThemeNode *node = tree.AddChild(parent, TSpaceData{});
    SetItemKind(node, kind);
    return node;
}

std::vector<std::string> ClipboardValues(std::string_view text)
{
    return ClipboardPieces(text, [](unsigned char c) { return c <= 30 || c == '|'; });
}

// Non-ASCII characters cut as the letters of another script did in single-byte texts; a
// UTF-8 character is cut whole, so no piece holds half of one.
std::vector<std::string> ClipboardSelectors(std::string_view text)
{
    return ClipboardPieces(text, [](unsigned char c) {
        return c <= 30 || c >= 128 || c == ',' || c == ';' || c == '[' || c == ']' || c == '|';
    });
}

void AppendThemeItems(TThemeTree &tree, TThemeNode *parent, const std::vector<std::string> &names,
                      TThemeItemKind kind)
{
    if (!parent || names.empty())
        return;
    tree.BeginUpdate();
    for (const std::string &name : names) {
        TSpaceData data;
        data.Name = name;
        SetItemKind(tree.AddChild(parent, std::move(data)), kind);
    }
    tree.EndUpdate();
}

TDropMenuState SpaceDropMenu(const TThemeNode *dragged, const TThemeNode *target)
{
    TDropMenuState state;
    // The same condition as intoItself in DropInSpace, so the menu withholds the moves that
    // function would refuse. Without a target all four entries stay on offer.
    if (dragged && target && (target == dragged || dragged->IsAncestorOf(target))) {
        state.Move = false;
        state.MoveContent = false;
    }
    return state;
}

TSpaceDropResult DropInSpace(TThemeTree &tree, TThemeNode *dragged, TThemeNode *target, TDropPosition position,
                             TDropOperation operation)
{
    TSpaceDropResult result;
    if (!dragged || dragged->IsRoot() || operation == TDropOperation::doCancel)
        return result;
    TThemeNode *parent = nullptr;
    std::uint32_t row = 0;
    const bool place = DropPlace(target, position, parent, row);
    // Moving an item below itself would make it its own ancestor, so both moves check this.
    // Copying does not, because the original stays where it is.
    const bool intoItself = place && (target == dragged || dragged->IsAncestorOf(target));
    switch (operation) {
    case TDropOperation::doCopy:
        // Set before the place is known, so a copy that finds no place still asks for a focus
        // change, with a null Focus.
        result.SetFocus = true;
        if (place) {
            TTreeCopy<TSpaceData> copy(tree);
            result.Focus = copy.Copy(dragged, parent, row, CopyOfRecord, CopyKind, TakeAll);
        }
        break;
    case TDropOperation::doCopyContent:
        result.SetFocus = true;
        if (place) {
            TTreeCopy<TSpaceData> copy(tree);
            for (const TThemeNode *child : TTreeCopy<TSpaceData>::ChildrenToCopy(dragged, TakeAll)) {
                TThemeNode *made = copy.Copy(child, parent, row, CopyOfRecord, CopyKind, TakeAll);
                // Each copy goes right after the one before it, which keeps the source order: if
                // the first lands at row 2, the second is sent to row 3.
                row = made->Row() + 1;
                if (!result.Focus)
                    result.Focus = made;
            }
        }
        break;
    case TDropOperation::doMove:
        if (!target)
            tree.Delete(dragged);
        else if (place && !intoItself)
            tree.Move(dragged, parent, row);
        break;
    case TDropOperation::doMoveContent:
        if (place && !intoItself) {
            // A snapshot is needed because each move takes a child out of the dragged item's own
            // list, which must not change while it is being iterated.
            const std::vector<TThemeNode *> children(dragged->Children().begin(), dragged->Children().end());
            for (TThemeNode *child : children) {
                tree.Move(child, parent, row);
                row = child->Row() + 1;
            }
        }
        // The target gets the focus even when the move was refused and no child changed its place.
        result.SetFocus = true;
        result.Focus = target;
        break;
    default:
        break;
    }
    return result;
}

bool AcceptsProjectItem(TThemeSpace space, const TCSSNode *item, const TThemeNode *target, TDropPosition position)
{
    if (!item || item->IsRoot() || !target || target->IsRoot() || position == TDropPosition::dpNowhere)
        return false;
    switch (space) {
    case TThemeSpace::tsSelectors:
        return item->Data.Kind == nkSelector;
    case TThemeSpace::tsProperties:
        return item->Data.Kind == nkProperty;
    default:
        return false;
    }
}

bool IsLoadedRoot(const TThemeNode *node)
{
    // The order of the tests matters: Parent() may be followed only once the node is known not to
    // be the tree's root.
    return node && !node->IsRoot() && node->Parent()->IsRoot() && node->ContentLoaded();
}

TThemeItemKind QuickAddKind(const TSpaceMenuState &state)
{
    if (state.Keep || !state.Add)
        return tkPlain;
    // Tested from the innermost kind outwards, since several flags are usually set together. In
    // the property space an entry allows group, entry and value, which gives tkValue; a group
    // allows only the first two, which gives tkEntry.
    return state.AddValue ? tkValue : state.AddEntry ? tkEntry : state.AddGroup ? tkGroup : tkPlain;
}

bool MoveThemeItem(TThemeTree &tree, TThemeNode *node, bool up)
{
    if (!node || node->IsRoot())
        return false;
    TThemeNode *parent = node->Parent();
    const std::uint32_t row = node->Row();
    if (up ? row == 0 : row + 1 >= parent->ChildCount())
        return false;
    // The row is counted with the node still in place, hence 2 for a step down: in A, B, C, moving
    // A from row 0 goes to row 2, before C, and gives B, A, C. Moving B up from row 1 goes to row
    // 0. The tree's root is passed as null, the form used for the top level.
    return tree.Move(node, parent->IsRoot() ? nullptr : parent, up ? row - 1 : row + 2);
}

TSpaceMenuState PropertyMenuState(const TThemeNode *focused)
{
    TSpaceMenuState s;
    if (!focused || focused->IsRoot())
        return s;
    const TThemeItemKind kind = ItemKind(focused);
    const bool loadedRoot = IsLoadedRoot(focused);
    // A loaded root gets its menu whatever its kind; only other plain items are left alone.
    if (kind == tkPlain && !loadedRoot) {
        s.Keep = true;
        return s;
    }
    s.AddGroup = s.AddEntry = true;
    s.AddValue = !loadedRoot && (kind == tkEntry || kind == tkValue);
    s.Delete = s.DeleteItem = true;
    s.DeleteContent = focused->ChildCount() > 0;
    s.Change = true;
    s.ItemType = !loadedRoot;
    // A loaded root's type cannot be changed, so ItemType is off and no kind is shown as checked.
    s.CheckedType = loadedRoot ? -1 : kind;
    s.Values = s.LoadValues = s.SaveValues = true;
    s.ClearValues = !focused->Data.Values.empty();
    s.ChangeTheme = s.SaveTheme = s.ReloadTheme = loadedRoot;
    return s;
}

TSpaceMenuState SelectorMenuState(const TThemeNode *focused)
{
    TSpaceMenuState s;
    if (!focused || focused->IsRoot())
        return s;
    const TThemeItemKind kind = ItemKind(focused);
    const bool loadedRoot = IsLoadedRoot(focused);
    // Unlike in the property space, values are left alone here as well as plain items.
    if (!loadedRoot && kind != tkGroup && kind != tkEntry) {
        s.Keep = true;
        return s;
    }
    s.AddGroup = s.AddEntry = true;
    s.Delete = s.DeleteItem = true;
    s.DeleteContent = focused->ChildCount() > 0;
    s.Change = true;
    s.ItemType = !loadedRoot;
    s.CheckedType = loadedRoot ? -1 : kind;
    s.ChangeTheme = s.SaveTheme = s.ReloadTheme = loadedRoot;
    return s;
}

TSpaceMenuState ValueMenuState(const TThemeNode *focused, bool hasVisibleChild)
{
    TSpaceMenuState s;
    // These five flags are set ahead of the early return because they apply even with nothing
    // focused. On the Keep path below they are already filled in, so a caller has to look at Keep
    // first.
    s.DeleteItem = true;
    s.DeleteContent = hasVisibleChild;
    s.LoadValues = s.SaveValues = s.ClearValues = true;
    if (!focused || focused->IsRoot()) {
        s.Expand = false;
        return s;
    }
    const TThemeItemKind kind = ItemKind(focused);
    if (kind != tkGroup && kind != tkValue) {
        s.Keep = true;
        return s;
    }
    s.AddValue = true;
    s.Delete = true;
    s.Change = true;
    s.Values = kind == tkValue;
    // The kind alone decides here, without IsLoadedRoot, so a group deeper in the tree offers the
    // theme commands too.
    s.ChangeTheme = s.SaveTheme = s.ReloadTheme = kind == tkGroup;
    return s;
}

std::string ThemePageText(const TThemeNode *item)
{
    std::string text;
    for (const std::string_view line : {"<html>", "<head>",
                                        "<link rel=\"stylesheet\" type=\"text/css\" href=\"style1.css\" />",
                                        "</head>", "<body>"})
        text.append(line).append(kLineEnd);
    // Names and links are encoded everywhere, the theme's own name too: a name taken from
    // a file name must not become markup of the page.
    text.append("<span class=\"theme\">");
    if (item)
        text.append(EncodeEntities(item->Data.Name.View()));
    text.append(kLineEnd);
    struct TFrame
    {
        const TThemeNode *Node;
        std::uint32_t Next;
    };
    // Walks the branch without recursion, with one frame for each open element and the index of
    // its next child. The item itself is the frame at depth 1, so its children are indented by one
    // tab and their children by two.
    std::vector<TFrame> stack;
    if (item)
        stack.push_back({item, 0});
    while (!stack.empty()) {
        const std::size_t depth = stack.size();
        TFrame &frame = stack.back();
        if (frame.Next == frame.Node->ChildCount()) {
            // The item's own span was opened before the loop and is closed after it, so its frame
            // writes no end tag.
            if (depth > 1)
                text.append(depth - 1, '\t').append("</span>").append(kLineEnd);
            stack.pop_back();
            continue;
        }
        // Next is advanced before the push further down, because push_back may move the frames and
        // leave this reference dangling.
        const TThemeNode *child = frame.Node->Child(frame.Next++);
        text.append(depth, '\t').append("<span class=\"").append(PageClass(ItemKind(child))).append("\"");
        // The link is written only for an item without children; one whose set has been read in
        // shows its children instead.
        if (child->ChildCount() == 0 && !child->Data.Values.empty())
            text.append(" values=\"").append(EncodeEntities(child->Data.Values.View())).append("\"");
        text.append(">").append(EncodeEntities(child->Data.Name.View()));
        if (child->ChildCount() > 0) {
            text.append(kLineEnd);
            stack.push_back({child, 0});
        } else {
            text.append("</span>").append(kLineEnd);
        }
    }
    for (const std::string_view line : {"</span>", "</body>", "</html>"})
        text.append(line).append(kLineEnd);
    return text;
}

std::string WriteThemePage(const TThemeNode *item)
{
    // With no item nothing is written, yet the empty result reads as success to the caller.
    if (!item || item->IsRoot())
        return {};
    const std::string_view name = item->Data.Name.View();
    if (!IsSafeFileName(name))
        return "Cannot save the page: \"" + std::string(name) + "\" is no file name";
    return WriteWholeFile(ThemeFolderPath(TThemeSpace::tsProperties) + "/" + std::string(name) + ".html",
                          ThemePageText(item));
}

bool IsSafeFileName(std::string_view name)
{
    // A dot name is refused only when it is the whole name, so "..a" passes, while "../a" fails on
    // the separator. A NUL is refused because C file functions would end the path there and open a
    // different name.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos
        && name.find('\0') == std::string_view::npos;
}

} // namespace vemora
