/*
 * Decides what a drag onto the project tree may do and carries it out. For project items,
 * AcceptsProjectDrop judges kinds and position, ProjectDropOperation picks copy, content copy or
 * move, and DropInProject runs the choice within one tree update. Dragged texts take another path:
 * the chosen menu caption is reduced by CombinationPattern to the part in parentheses, which
 * ApplyCombination and DropProperty act on. The captions are therefore input as well as labels,
 * and changing the text in their parentheses changes the edit.
 */
#include "core/editing/dropcombine.h"

#include <array>

#include "core/base/textutils.h"

namespace vemora {

namespace {

constexpr std::string_view kSelectorHint = "A is a target item; B is a drag item;";

// The parentheses hold the working part: "(A > B)" with target "ul" and dragged "li" gives "ul >
// li". Blanks outside them have no effect, those inside are copied into the selector.
constexpr std::array<TMenuEntry, 16> kSelectorMenu = {{
    {"Union (A, B)", kSelectorHint},
    {"Union (B, A)", kSelectorHint},
    {"", ""},
    {"Concatenation (AB)", kSelectorHint},
    {"Concatenation (BA)", kSelectorHint},
    {"", ""},
    {"B is a descendant of A (A B)", kSelectorHint},
    {"A is a descendant of B (B A)", kSelectorHint},
    {"", ""},
    {"B is a child of A (A > B)", kSelectorHint},
    {"A is a child of B (B > A)", kSelectorHint},
    {"", ""},
    {"B is immediately preceded by A  (A + B)", kSelectorHint},
    {"A is immediately preceded by B (B + A)", kSelectorHint},
    {"Replace (B)", kSelectorHint},
    {"Nothing (A)", kSelectorHint},
}};

// "(A, B)" on the value "Arial" with "serif" dragged gives "Arial, serif", while "(B, A)" gives
// "serif, Arial".
constexpr std::array<TMenuEntry, 7> kValueMenu = {{
    {"Replace value (B)", "Replaces target value"},
    {"", ""},
    {"Add value (A B)", "Adds drag value the last"},
    {"Insert value (B A)", "Inserts drag value the first"},
    {"", ""},
    {"Add value (A, B)", "Adds drag value the last through a comma"},
    {"Insert value (B, A)", "Inserts drag value the first through a comma"},
}};

// The parenthesised parts must stay equal to those of kRenameCombination and kBesideCombination.
// DropProperty compares them, and on a declaration it does nothing for any other pattern.
constexpr std::array<TMenuEntry, 2> kPropertyMenu = {{
    {"Rename property (B:)", "Gives the target declaration the dragged name"},
    {"Add property beside (A; B:)", "Adds the dragged property after the target declaration"},
}};

// Null and the root answer false for every kind, so a parent can be tested without checking first
// that there is one.
bool IsKind(const TCSSNode *node, int kind) { return node && !node->IsRoot() && node->Data.Kind == kind; }

bool KindIn(const TCSSNode *node, TKindSet kinds) { return node && !node->IsRoot() && InSet(kinds, node->Data.Kind); }

// Copies chosen fields instead of the whole record. The source, span and group count are not taken
// over, so a copied longhand does not pass for part of a shorthand split on reading.
TCSSData CopyOfRecord(const TCSSNode *source)
{
    const TCSSData &from = source->Data;
    TCSSData data;
    data.Kind = from.Kind;
    data.Name = from.Name;
    data.Value = from.Value;
    data.Important = from.Important;
    data.ImageIndex = from.ImageIndex;
    data.LineBreak = from.LineBreak;
    // A copied file is not on disk yet as it stands.
    data.Status = IsFileKind(from.Kind) ? std::uint8_t{fsModified} : from.Status;
    return data;
}

// A copied file item carries its content with it: without the loaded mark its file would
// be read again on top of the copied items.
void CopyFileMarks(const TCSSNode *source, TCSSNode *copy)
{
    if (IsFileKind(source->Data.Kind)) {
        copy->SetMark(nmHasChildren, source->HasMark(nmHasChildren));
        copy->SetMark(nmContentLoaded, source->ContentLoaded());
    }
}

bool VisibleItem(const TCSSNode *node) { return node->Visible(); }

} // namespace

std::span<const TMenuEntry> SelectorCombinations() { return kSelectorMenu; }
std::span<const TMenuEntry> ValueCombinations() { return kValueMenu; }
std::span<const TMenuEntry> PropertyCombinations() { return kPropertyMenu; }

std::string CombinationPattern(std::string_view combinationText)
{
    const std::size_t open = combinationText.find('(');
    if (open == std::string_view::npos)
        return {};
    // The search starts behind the opening parenthesis, so a stray ")" before it is ignored. "()"
    // gives the same empty pattern as a text without parentheses.
    const std::size_t close = combinationText.find(')', open + 1);
    if (close == std::string_view::npos)
        return {};
    return std::string(combinationText.substr(open + 1, close - open - 1));
}

std::string Combine(std::string_view a, std::string_view b, std::string_view pattern)
{
    // An empty side bypasses the pattern, so that "A, B" with nothing in a gives just b, without a
    // leading comma.
    if (a.empty())
        return std::string(b);
    if (b.empty())
        return std::string(a);
    std::string out;
    out.reserve(pattern.size() + a.size() + b.size());
    // Only the pattern is scanned, not the text put in, so a capital A or B inside a selector or
    // value is never replaced in turn.
    for (const char c : pattern) {
        if (c == 'A')
            out.append(a);
        else if (c == 'B')
            out.append(b);
        else
            out += c;
    }
    return out;
}

bool AcceptsProjectDrop(const TCSSNode *dragged, const TCSSNode *target, TDropPosition position)
{
    if (!dragged || dragged->IsRoot() || !target || target->IsRoot() || position == TDropPosition::dpNowhere)
        return false;
    // An item can't be dropped on itself or inside its own subtree, where a copy or move would
    // make it its own descendant.
    if (target == dragged || dragged->IsAncestorOf(target))
        return false;
    // Since dpNowhere was turned away above, a false value means a drop beside the target.
    const bool on = position == TDropPosition::dpOn;
    const TCSSNode *targetParent = target->Parent();
    switch (dragged->Data.Kind) {
    case nkProperty:
        // A comment can stand in as the neighbour of a declaration, but only inside a rule;
        // elsewhere the declaration would end up outside any rule.
        return on ? IsKind(target, nkSelector)
                  : IsKind(target, nkProperty) || (IsKind(target, nkComment) && IsKind(targetParent, nkSelector));
    case nkSelector:
        // The sets here and below give kinds by number, so renumbering the kinds would change
        // which drops are accepted.
        return on ? KindIn(target, KindSet({1, 2, 3, 5, 6}))
                  : IsKind(target, nkSelector)
                || (IsKind(target, nkComment) && KindIn(targetParent, KindSet({2, 3, 5, 6})));
    case nkCSSFile:
    case nkXHTMLFile:
    case nkHTMLFile:
        return on ? KindIn(target, KindSet({1, 2, 3, 5, 6, 9})) : KindIn(target, KindSet({3, 5, 6, 9}));
    case nkDirectory:
        // A directory can be placed beside another directory but not dropped on one.
        return !on && IsKind(target, nkDirectory);
    case nkComment:
        return !on || KindIn(target, KindSet({1, 2, 3, 5, 6}));
    default:
        return true;
    }
}

bool AcceptsFileDrop(const TCSSNode *target)
{
    // A drop on no item or on the root counts as a drop on the project itself.
    return !target || target->IsRoot() || KindIn(target, FileAndFolderKinds);
}

bool AcceptsSpaceDrop(TDragSource source, TThemeItemKind draggedKind, const TCSSNode *target, TDropPosition position)
{
    if (position != TDropPosition::dpOn)
        return false;
    switch (source) {
    case TDragSource::dsSelectors:
        return draggedKind == tkEntry && IsKind(target, nkSelector);
    case TDragSource::dsProperties:
    case TDragSource::dsValues:
        // A property also lands on a rule, which takes it as a new declaration.
        return ((draggedKind == tkEntry || draggedKind == tkValue) && IsKind(target, nkProperty))
            || (draggedKind == tkEntry && IsKind(target, nkSelector));
    default:
        return false;
    }
}

TDropOperation ProjectDropOperation(const TCSSNode *dragged, const TCSSNode *target, TDropPosition position)
{
    if (!dragged || !target)
        return TDropOperation::doCopy;
    switch (position) {
    case TDropPosition::dpAbove:
    case TDropPosition::dpBelow:
        // Dragging a rule to a place under another parent copies it and leaves the original where
        // it was.
        return dragged->Parent() == target->Parent() ? TDropOperation::doMove : TDropOperation::doCopy;
    case TDropPosition::dpOn: {
        const bool rules = dragged->Data.Kind == nkSelector && target->Data.Kind == nkSelector;
        const TKindSet sheets = KindSet({nkMedia, nkCSSFile});
        // The two kinds may be mixed, so a media block dropped on a CSS file also gives its
        // content. A rule dropped on either fits neither test and is copied whole, as an item of
        // its own.
        const bool blocks = InSet(sheets, dragged->Data.Kind) && InSet(sheets, target->Data.Kind);
        return rules || blocks ? TDropOperation::doCopyContent : TDropOperation::doCopy;
    }
    default:
        return TDropOperation::doCopy;
    }
}

TCSSNode *CopyProjectItem(TProjectTree &tree, const TCSSNode *source, TCSSNode *target, TDropPosition position)
{
    TCSSNode *parent = nullptr;
    std::uint32_t row = 0;
    if (!source || !DropPlace(target, position, parent, row))
        return nullptr;
    TTreeCopy<TCSSData> copy(tree);
    // CopyOfRecord makes the data of a copied node, CopyFileMarks then fits its marks, and
    // VisibleItem leaves out hidden nodes.
    return copy.Copy(source, parent, row, CopyOfRecord, CopyFileMarks, VisibleItem);
}

TCSSNode *CopyProjectContent(TProjectTree &tree, const TCSSNode *source, TCSSNode *target, TDropPosition position)
{
    TCSSNode *parent = nullptr;
    std::uint32_t row = 0;
    if (!source || !DropPlace(target, position, parent, row))
        return nullptr;
    TTreeCopy<TCSSData> copy(tree);
    TCSSNode *first = nullptr;
    for (const TCSSNode *child : TTreeCopy<TCSSData>::ChildrenToCopy(source, VisibleItem)) {
        TCSSNode *made = copy.Copy(child, parent, row, CopyOfRecord, CopyFileMarks, VisibleItem);
        // Each copy goes right behind the one before: from row 2, three children land in rows 2, 3
        // and 4. With a fixed row they would come out in reverse order.
        row = made->Row() + 1;
        if (!first)
            first = made;
    }
    return first;
}

TCSSNode *DropInProject(TProjectTree &tree, TCSSNode *dragged, TCSSNode *target, TDropPosition position)
{
    // This also turns away null and root items, which the steps below rely on when they read the
    // nodes and mark the target.
    if (!AcceptsProjectDrop(dragged, target, position))
        return nullptr;
    const TDropOperation operation = ProjectDropOperation(dragged, target, position);
    TCSSNode *focus = nullptr;
    // No branch may return before EndUpdate, or the update would stay open; a failed step leaves
    // focus null instead.
    tree.BeginUpdate();
    switch (operation) {
    case TDropOperation::doCopy:
        focus = CopyProjectItem(tree, dragged, target, position);
        break;
    case TDropOperation::doCopyContent:
        focus = CopyProjectContent(tree, dragged, target, position);
        break;
    case TDropOperation::doMove: {
        TCSSNode *parent = nullptr;
        std::uint32_t row = 0;
        if (DropPlace(target, position, parent, row) && tree.Move(dragged, parent, row))
            focus = dragged;
        break;
    }
    default:
        break;
    }
    tree.EndUpdate();
    // Moves stay among siblings, so only the target's file changed.
    tree.MarkModified(target);
    return focus;
}

bool ApplyCombination(TProjectTree &tree, TCSSNode *target, std::string_view dragged,
                      std::string_view combinationText)
{
    if (!target || target->IsRoot())
        return false;
    const std::string pattern = CombinationPattern(combinationText);
    TCSSData &d = target->Data;
    if (d.Kind == nkProperty) {
        // Renaming applies to declarations alone and leaves the value as it was. A rule has no
        // such case: its selector goes through Combine with whatever pattern was chosen.
        if (pattern == "B:")
            d.Name = dragged;
        else
            d.Value = Combine(d.Value.View(), dragged, pattern);
    } else if (d.Kind == nkSelector) {
        d.Name = Combine(d.Name.View(), dragged, pattern);
    } else {
        // Leaves before the notification and the mark, so a target of another kind doesn't make
        // its file modified.
        return false;
    }
    // The stored icon index belongs to the old text, so it is dropped before the tree is told of
    // the change.
    d.ImageIndex = kImageNotComputed;
    tree.NotifyDataChanged(target);
    tree.MarkModified(target);
    return true;
}

TCSSNode *DropProperty(TProjectTree &tree, TCSSNode *target, const TThemeNode *entry,
                       std::string_view combinationText)
{
    if (!target || target->IsRoot() || !entry || entry->IsRoot() || ItemKind(entry) != tkEntry)
        return nullptr;
    const std::string_view name = entry->Data.Name.View();
    TCSSData data;
    data.Kind = nkProperty;
    data.Name = name;
    // The first value wins and the rest are ignored; an entry without values gives a declaration
    // with an empty value.
    for (const TThemeNode *child : entry->Children()) {
        if (ItemKind(child) == tkValue) {
            data.Value = child->Data.Name.View();
            break;
        }
    }
    TCSSNode *made = nullptr;
    if (IsKind(target, nkSelector)) {
        // A visible declaration of that name is returned for the focus, with the file left
        // unmarked. A hidden one doesn't count, so a new declaration is added beside it.
        for (TCSSNode *child : target->Children())
            if (IsKind(child, nkProperty) && child->Visible() && EqualsNoCase(child->Data.Name.View(), name))
                return child;
        made = tree.AddChild(target, std::move(data));
    } else if (IsKind(target, nkProperty)) {
        const std::string pattern = CombinationPattern(combinationText);
        // Both sides are reduced to their pattern, so the full caption "Rename property (B:)" and
        // the bare "(B:)" are treated alike.
        if (pattern == CombinationPattern(kRenameCombination))
            return ApplyCombination(tree, target, name, combinationText) ? target : nullptr;
        // The "A" of a dismissed menu ends here, before any node is made.
        if (pattern != CombinationPattern(kBesideCombination))
            return nullptr;
        made = tree.InsertAfter(target, std::move(data));
    } else {
        return nullptr;
    }
    // Only a newly made declaration gets this far; a rename was already marked by
    // ApplyCombination.
    tree.MarkModified(made);
    return made;
}

} // namespace vemora
