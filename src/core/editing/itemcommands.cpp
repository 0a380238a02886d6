/*
 * Turns an editing command on the focused item into a change of the tree plus a TCommandOutcome
 * that tells the window what to focus, repaint or bring forward. Where a command needs a text, a
 * choice or a style sheet it asks the host first, and a cancelled or refused answer returns before
 * the edit it was for. Name, value and flag edits write the record, then notify the tree's
 * observers, then mark the file. New items come from NewItem and reach the tree through AddChild,
 * or are made by the host. Sorting works on units rather than single rows and hands the tree one
 * finished order.
 */
#include "core/editing/itemcommands.h"

#include <unordered_map>
#include <vector>

#include "core/base/textutils.h"
#include "core/text/urltext.h"
#include "core/text/csswriter.h"
#include "core/values/valuekinds.h"

namespace vemora {

namespace {

// Only kind and name are filled; the other fields keep the defaults of TCSSData until the user
// types into the item.
TCSSData NewItem(std::uint8_t kind, std::string_view name)
{
    TCSSData data;
    data.Kind = kind;
    data.Name = name;
    return data;
}

// Focus and repaint go to the same item. RebuildFocus stays false, so a command whose edit bar
// must be refilled sets it on the returned outcome.
TCommandOutcome FocusOutcome(TCSSNode *focus)
{
    TCommandOutcome outcome;
    outcome.Changed = true;
    outcome.SetFocus = true;
    outcome.Focus = focus;
    outcome.Repaint = focus;
    return outcome;
}

// The root is ruled out before its kind is looked at, so callers may pass null or the root.
bool IsFile(const TCSSNode *node) { return node && !node->IsRoot() && IsFileKind(node->Data.Kind); }

} // namespace

std::string NormalizeComment(std::string_view text)
{
    const std::string_view trimmed = Trim(text);
    std::string out(trimmed);
    if (out.starts_with("<!--")) {
        if (out.find("-->") == std::string::npos)
            out += "-->";
        return out;
    }
    // Looked for in the text as typed: "/" must not pass for a closed "/*/".
    const bool closed = trimmed.find("*/") != std::string_view::npos;
    if (!out.starts_with("/*"))
        out.insert(0, "/*");
    if (!closed)
        out += "*/";
    return out;
}

// Expects the output of NormalizeComment. An empty result means the comment can be stored;
// otherwise the text is meant for the user and the caller must leave the tree alone.
std::string CommentRefusal(std::string_view stored)
{
    if (!stored.starts_with("/*"))
        return {};
    // The first "*/" after the opening ends the comment; only the last two characters may.
    const std::size_t end = stored.find("*/", 2);
    if (end == std::string_view::npos || end + 2 == stored.size())
        return {};
    return "A comment cannot hold \"*/\": it would end the comment there, and the text after it "
           "would become style rules.";
}

namespace {

// Kinds are ordered by their numeric value, and names matter only between equal kinds.
// SortChildren passes loose keys instead of records because a group is sorted under a name that
// none of its rows holds.
int CompareSortKeys(std::uint8_t kindA, std::string_view nameA, std::uint8_t kindB, std::string_view nameB)
{
    if (kindA == nkComment || kindB == nkComment)
        return 0;
    if (kindA != kindB)
        return kindA < kindB ? -1 : 1;
    // Skips leading characters that are not ASCII letters, so ".box" and "#app" compare as "box"
    // and "app". A name without such a letter becomes empty.
    auto fromLetter = [](std::string_view name) {
        std::size_t i = 0;
        while (i < name.size() && !((name[i] >= 'A' && name[i] <= 'Z') || (name[i] >= 'a' && name[i] <= 'z')))
            ++i;
        return name.substr(i);
    };
    return CompareTextSign(fromLetter(nameA), fromLetter(nameB));
}

// The longhands after row that were read from the same shorthand as it.
std::uint32_t GroupedAfter(const TCSSNode *parent, std::uint32_t row)
{
    const TCSSData &head = parent->Child(row)->Data;
    // Only the first longhand of a group carries the count. A member flagged sfGrouped, or an item
    // without source text, starts no group.
    if (head.Grouped == 0 || head.HasFlag(sfGrouped) || !head.Source)
        return 0;
    std::uint32_t count = 0;
    while (count < head.Grouped && row + count + 1 < parent->ChildCount()) {
        const TCSSData &d = parent->Child(row + count + 1)->Data;
        // The group ends at the first row that does not come from the same source and span start.
        // If Grouped is 3 but a new declaration now stands after the first member, the result is
        // 1, and the members behind it sort as single rows.
        if (!d.HasFlag(sfGrouped) || !(d.Source == head.Source) || d.Span.Start != head.Span.Start)
            break;
        ++count;
    }
    return count;
}

// The name a shorthand was written with, from the text its first longhand holds.
std::string_view WrittenName(const TCSSData &head)
{
    // The spans are checked against the source before slicing; when they do not fit, the
    // longhand's own name serves as the sort key.
    if (!head.Source || head.Span.End > head.Source->Size() || head.Span.Own > head.Span.End)
        return head.Name.View();
    const std::string_view text = head.Source->Slice(head.Span.Own, head.Span.End);
    // A slice such as "margin: 0 4px" yields "margin".
    const std::size_t colon = text.find(':');
    return colon == std::string_view::npos ? head.Name.View() : Trim(text.substr(0, colon));
}

} // namespace

// The same order for two single records. It knows nothing of groups, so it can differ from
// SortChildren for longhands read from a shorthand.
int CompareForSort(const TCSSData &a, const TCSSData &b)
{
    return CompareSortKeys(a.Kind, a.Name.View(), b.Kind, b.Name.View());
}

// Works in three steps: gather rows into units, merge the units, then give each child its final
// position. The tree is not touched until the last call, so the row numbers and name views held in
// the units stay valid throughout.
void SortChildren(TProjectTree &tree, TCSSNode *parent)
{
    // One run of rows that moves together. First is the row before sorting, and Name only views
    // text owned by the item or its source.
    struct TUnit
    {
        std::uint32_t First;
        std::uint32_t Count;
        std::uint8_t Kind;
        std::string_view Name;
    };
    std::vector<TUnit> units;
    // Steps over whole groups: a shorthand read as four longhands at row 2 gives one unit with
    // First 2 and Count 4, and the next unit starts at row 6.
    for (std::uint32_t row = 0; row < parent->ChildCount();) {
        const TCSSData &d = parent->Child(row)->Data;
        const std::uint32_t grouped = GroupedAfter(parent, row);
        units.push_back({row, grouped + 1, d.Kind, grouped ? WrittenName(d) : d.Name.View()});
        row += grouped + 1;
    }
    // A plain stable merge, as the tree's own: comments equal everything, so the order is
    // no strict weak order that a library sort could take.
    std::vector<TUnit> buffer(units.size());
    // Merges runs of 1, 2, 4 and so on; five units need three passes. Clipping mid and right to
    // the size lets a last run without a partner be copied as it is.
    for (std::size_t width = 1; width < units.size(); width *= 2) {
        for (std::size_t left = 0; left < units.size(); left += 2 * width) {
            const std::size_t mid = std::min(left + width, units.size());
            const std::size_t right = std::min(left + 2 * width, units.size());
            std::size_t i = left, j = mid, k = left;
            // The right unit goes first only when it is strictly smaller. Ties take the left one,
            // which keeps equal items, comments included, in their earlier order.
            while (i < mid && j < right)
                buffer[k++] = CompareSortKeys(units[j].Kind, units[j].Name, units[i].Kind, units[i].Name) < 0
                                ? units[j++]
                                : units[i++];
            while (i < mid)
                buffer[k++] = units[i++];
            while (j < right)
                buffer[k++] = units[j++];
        }
        // After each pass units holds the merged result and buffer becomes scratch space, so the
        // final order is in units whatever the number of passes.
        units.swap(buffer);
    }
    // Turns the unit order into one distinct number per child. If a unit with First 2, Count 1 now
    // precedes one with First 0, Count 2, child 2 gets rank 0, child 0 gets 1 and child 1 gets 2.
    std::unordered_map<const TCSSNode *, std::uint32_t> rank;
    rank.reserve(parent->ChildCount());
    std::uint32_t next = 0;
    for (const TUnit &unit : units)
        for (std::uint32_t k = 0; k < unit.Count; ++k)
            rank[parent->Child(unit.First + k)] = next++;
    // Distinct ranks form a strict order, unlike the comparison above with its comments. The units
    // cover every row, so at() finds each child.
    tree.SortChildren(parent, [&rank](const TCSSNode &a, const TCSSNode &b) { return rank.at(&a) < rank.at(&b); });
}

// DeleteItem uses this to choose the next focus. A null result means that nothing stands above:
// the node is null, the root, or the first visible item of the top level.
TCSSNode *TItemCommands::ItemAbove(TCSSNode *node)
{
    if (!node || node->IsRoot())
        return nullptr;
    TCSSNode *previous = node->PrevSibling();
    while (previous && !previous->Visible())
        previous = previous->PrevSibling();
    if (!previous)
        return node->Parent()->IsRoot() ? nullptr : node->Parent();
    // Down the shown branch to its last visible line.
    TCSSNode *last = previous;
    // A collapsed item ends the descent because its children are not on screen; so does an
    // expanded one whose children are all hidden.
    while (last->HasMark(nmExpanded)) {
        TCSSNode *child = nullptr;
        for (std::uint32_t i = last->ChildCount(); i-- > 0;)
            if (last->Child(i)->Visible()) {
                child = last->Child(i);
                break;
            }
        if (!child)
            break;
        last = child;
    }
    return last;
}

// A declaration counts as having content even without children, because its value is what
// DeleteContent clears.
bool TItemCommands::SecondChoiceEnabled(const TCSSNode *focused) const
{
    if (!focused)
        return !m_tree.IsEmpty();
    return focused->Data.Kind == nkProperty || focused->ChildCount() > 0;
}

std::string TItemCommands::IconFilePath(TCSSNode *node)
{
    if (!node || node->IsRoot())
        return {};
    if (IsFileKind(node->Data.Kind) || node->Data.Kind == nkDirectory)
        return ItemPath(node);
    // A declaration's value is resolved against its folder, so the same url() text can name
    // different files in different places.
    if (node->Data.Kind == nkProperty)
        return LinkedFilePath(node->Data.Value.View(), FolderPath(node));
    return {};
}

// The check marks are set only together with their enabled flags, so an entry that does not apply
// is never shown as checked.
TContextMenuState TItemCommands::ContextMenu(const TCSSNode *focused)
{
    TContextMenuState state;
    if (!focused || focused->IsRoot())
        return state;
    state.FileEntries = IsFile(focused);
    state.ImportEnabled = focused->Data.Kind == nkCSSFile;
    state.ImportChecked = state.ImportEnabled && IsImportStatement(focused->Data.Name.View());
    state.ImportantEnabled = focused->Data.Kind == nkProperty;
    state.ImportantChecked = state.ImportantEnabled && focused->Data.Important;
    return state;
}

// May change the tree even though it reads like a lookup: with no rule around the focus it adds an
// unnamed one and marks it modified. Callers must handle null, which comes back when the host
// provides no style.
TCSSNode *TItemCommands::CurrentSelectorOrNew(TCSSNode *focused)
{
    if (TCSSNode *selector = FindOwner(focused, KindBit(nkSelector)))
        return selector;
    TCSSNode *style = m_host.EnsureCurrentStyle(focused);
    if (!style)
        return nullptr;
    TCSSNode *selector = m_tree.AddChild(style, NewItem(nkSelector, ""));
    MarkModified(selector);
    return selector;
}

// An empty rule or declaration for the edit bar to name, focused, with the page and field
// where its name is typed.
TCommandOutcome TItemCommands::AddForEditBar(TCSSNode *place, TCSSNode *container, std::uint8_t kind, TEditField field)
{
    // Without a container nothing is added and Changed stays false, but the page and field still
    // come forward, with the focus on place.
    TCommandOutcome outcome;
    if (container) {
        TCSSNode *item = m_tree.AddChild(container, NewItem(kind, ""));
        MarkModified(item);
        outcome = FocusOutcome(item);
    } else {
        outcome.SetFocus = true;
        outcome.Focus = place;
    }
    // These are set after the branch because FocusOutcome replaces the whole outcome.
    outcome.RebuildFocus = true;
    outcome.Page = TPage::pgValues;
    outcome.Field = field;
    return outcome;
}

// The place is looked up first, and the host picks or makes the style for that place rather than
// for the focused item itself.
TCommandOutcome TItemCommands::AddSelector(TCSSNode *focused)
{
    TCSSNode *place = FindOwner(focused, SelectorPlaceKinds);
    return AddForEditBar(place, m_host.EnsureCurrentStyle(place), nkSelector, TEditField::efSelector);
}

// Can add two items in one call: with no rule around the place, CurrentSelectorOrNew makes an
// unnamed rule that then receives the unnamed declaration.
TCommandOutcome TItemCommands::AddProperty(TCSSNode *focused)
{
    TCSSNode *place = FindOwner(focused, PropertyPlaceKinds);
    return AddForEditBar(place, CurrentSelectorOrNew(place), nkProperty, TEditField::efProperty);
}

// Adds nothing to the tree itself. With an empty value field the focused declaration keeps the
// focus and takes the typed value; otherwise the focus moves to its parent.
TCommandOutcome TItemCommands::AddValue(TCSSNode *focused, bool valueFieldEmpty)
{
    TCommandOutcome outcome;
    // A value typed next starts a new declaration rather than replacing this one.
    if (focused && focused->Data.Kind == nkProperty && !valueFieldEmpty) {
        outcome.SetFocus = true;
        outcome.Focus = focused->Parent();
    }
    outcome.Page = TPage::pgValues;
    outcome.Field = TEditField::efValue;
    return outcome;
}

TCommandOutcome TItemCommands::AddComment(TCSSNode *focused)
{
    const std::optional<std::string> text = m_host.AskComment("", "Add");
    if (!text)
        return {};
    // The text is settled before any style is asked for, so a cancelled or refused comment leaves
    // no new style sheet behind.
    const std::string stored = NormalizeComment(*text);
    if (std::string refusal = CommentRefusal(stored); !refusal.empty()) {
        TCommandOutcome outcome;
        outcome.Refusal = std::move(refusal);
        return outcome;
    }
    TCSSNode *parent = focused;
    // With no focus, or on one of these kinds, the comment goes into the current style; otherwise
    // it is added under the focused item itself.
    const bool styleNeeded = !focused || focused->IsRoot()
        || InSet(KindSet({nkXMLFile, nkSVGFile, nkOtherFile, nkDirectory, nkAtRule}), focused->Data.Kind);
    if (styleNeeded)
        parent = m_host.EnsureCurrentStyle(focused);
    if (!parent)
        return {};
    TCSSNode *comment = m_tree.AddChild(parent, NewItem(nkComment, stored));
    MarkModified(comment);
    TCommandOutcome outcome = FocusOutcome(comment);
    outcome.RebuildFocus = true;
    return outcome;
}

TCommandOutcome TItemCommands::AddMedia(TCSSNode *focused)
{
    const std::optional<std::string> text = m_host.AskMedia("", "Add");
    if (!text)
        return {};
    // Only a sheet, a document or a block can hold it; anywhere else it would never be
    // written, so it goes into the current style.
    TCSSNode *parent = focused && !focused->IsRoot() && InSet(RuleContainerKinds, focused->Data.Kind)
        ? focused
        : m_host.EnsureCurrentStyle(focused);
    if (!parent)
        return {};
    TCSSNode *media = m_tree.AddChild(parent, NewItem(nkMedia, Trim(*text)));
    MarkModified(media);
    TCommandOutcome outcome = FocusOutcome(media);
    outcome.RebuildFocus = true;
    return outcome;
}

// Rewrites the name of whatever item it gets, without testing the kind; Change sends only nkMedia
// items here.
TCommandOutcome TItemCommands::MediaEdit(TCSSNode *focused)
{
    if (!focused || focused->IsRoot())
        return {};
    const std::optional<std::string> text = m_host.AskMedia(Trim(focused->Data.Name.View()), "Change");
    if (!text)
        return {};
    focused->Data.Name = Trim(*text);
    // The icon index is reset before observers are notified, so nobody is told of the new name
    // while the old icon still counts as computed.
    focused->Data.ImageIndex = kImageNotComputed;
    m_tree.NotifyDataChanged(focused);
    MarkModified(focused);
    TCommandOutcome outcome;
    outcome.Changed = true;
    outcome.Repaint = focused;
    return outcome;
}

// The cases end in one of three ways: they return with just a page and field, hand over to another
// command, or edit the name and break to the shared tail. Only that tail notifies, marks modified
// and sets Changed, so a new editing case has to reach it.
TCommandOutcome TItemCommands::Change(TCSSNode *focused)
{
    if (!focused || focused->IsRoot())
        return {};
    TCSSData &d = focused->Data;
    TCommandOutcome outcome;
    switch (d.Kind) {
    case nkProperty: {
        outcome.Page = TPage::pgValues;
        outcome.Field = TEditField::efValue;
        const std::string_view name = Trim(d.Name.View());
        const std::string_view value = Trim(d.Value.View());
        // Tested before the font and colour cases so that a link decides the page whatever the
        // property: "background: url(a.png)" opens the files.
        if (EqualsNoCase(name, "background-image") || StartsWithNoCase(value, "url"))
            outcome.ValuePage = TValuePage::vpFiles;
        else if (IsFontProperty(name))
            outcome.ValuePage = TValuePage::vpFonts;
        else if (IsColorProperty(name))
            outcome.ValuePage = TValuePage::vpColors;
        else
            outcome.ValuePage = TValuePage::vpSets;
        return outcome;
    }
    case nkSelector:
        outcome.Page = TPage::pgValues;
        outcome.Field = TEditField::efSelector;
        return outcome;
    case nkMedia:
        return MediaEdit(focused);
    case nkDirectory:
        outcome.HandOver = THandOver::hoReplaceDirectory;
        return outcome;
    case nkComment: {
        const std::optional<std::string> text = m_host.AskComment(d.Name.View(), "OK");
        if (!text)
            return {};
        std::string stored = NormalizeComment(*text);
        if (std::string refusal = CommentRefusal(stored); !refusal.empty()) {
            // A fresh outcome carries only the refusal, and the stored comment has not been
            // touched yet.
            TCommandOutcome refused;
            refused.Refusal = std::move(refusal);
            return refused;
        }
        d.Name = std::move(stored);
        break;
    }
    case nkCSSFile:
    case nkXMLFile:
    case nkXHTMLFile:
    case nkHTMLFile:
    case nkSVGFile:
    case nkOtherFile:
        outcome.HandOver = THandOver::hoReplaceFile;
        return outcome;
    // Kinds without a case above, such as nkAtRule, are edited as one line of plain text.
    default: {
        const std::optional<std::string> text = m_host.AskText("Edit", "New value", d.Name.View());
        if (!text)
            return {};
        d.Name = Trim(*text);
        d.ImageIndex = kImageNotComputed;
        break;
    }
    }
    m_tree.NotifyDataChanged(focused);
    MarkModified(focused);
    outcome.Changed = true;
    outcome.Repaint = focused;
    return outcome;
}

// Declarations and rules are only hidden, while other kinds are really taken out of the tree. The
// outcome always sets the focus, and a null Focus then means that no item has it.
TCommandOutcome TItemCommands::DeleteItem(TCSSNode *focused)
{
    if (!focused || focused->IsRoot())
        return {};
    // The neighbour and the parent are read while the item is still in place; after m_tree.Delete
    // its pointer must not be used.
    TCSSNode *above = ItemAbove(focused);
    TCSSNode *parent = focused->Parent();
    if (focused->Data.Kind == nkProperty || focused->Data.Kind == nkSelector) {
        // Hidden, not removed: the item comes back when its file is reloaded.
        focused->SetMark(nmVisible, false);
        m_tree.NotifyDataChanged(focused);
        MarkModified(focused);
    } else {
        // The host can still keep files and folders here, and then nothing has changed yet.
        if (InSet(FileAndFolderKinds, focused->Data.Kind) && !m_host.MayRemove({focused}))
            return {};
        m_tree.Delete(focused);
        // The removed item can no longer lead to its file, so its former parent is marked instead.
        MarkModified(parent);
    }
    TCommandOutcome outcome;
    outcome.Changed = true;
    outcome.SetFocus = true;
    outcome.Focus = above;
    outcome.RebuildFocus = true;
    return outcome;
}

bool TItemCommands::MayRemoveChildren(TCSSNode *item)
{
    // Only a folder or a file holds files.
    if (!InSet(FileAndFolderKinds, item->Data.Kind))
        return true;
    const auto children = item->Children();
    // The host gets the direct children only, whatever their kinds.
    return m_host.MayRemove(std::vector<TCSSNode *>(children.begin(), children.end()));
}

// Empties an item but keeps it: a declaration loses its value, and any children are removed for
// good rather than hidden. The focus is rebuilt even when there was nothing to clear.
TCommandOutcome TItemCommands::DeleteContent(TCSSNode *focused)
{
    if (!focused || focused->IsRoot())
        return {};
    TCommandOutcome outcome;
    if (focused->Data.Kind == nkProperty && !focused->Data.Value.empty()) {
        focused->Data.Value.clear();
        m_tree.NotifyDataChanged(focused);
        MarkModified(focused);
        outcome.Changed = true;
    }
    if (focused->ChildCount() > 0) {
        if (!MayRemoveChildren(focused))
            return outcome;
        m_tree.DeleteChildren(focused);
        focused->SetMark(nmHasChildren, false);
        MarkModified(focused);
        outcome.Changed = true;
    }
    outcome.RebuildFocus = true;
    outcome.Repaint = focused;
    return outcome;
}

// Choice 0 removes the item and the other choice only its content. Null needs no test here, since
// both targets return an empty outcome for it.
TCommandOutcome TItemCommands::Delete(TCSSNode *focused)
{
    const std::optional<int> choice = m_host.AskChoice(TChoiceForm::cfDelete, FirstChoiceEnabled(focused), SecondChoiceEnabled(focused));
    if (!choice)
        return {};
    return *choice == 0 ? DeleteItem(focused) : DeleteContent(focused);
}

// Works in two stages without a dialog. On a rule with three declarations the first call removes
// the three and the second hides the rule itself. Hidden children still count, so they too go
// before the item does.
TCommandOutcome TItemCommands::QuickDelete(TCSSNode *focused)
{
    if (!focused || focused->IsRoot())
        return {};
    if (focused->ChildCount() == 0)
        return DeleteItem(focused);
    if (!MayRemoveChildren(focused))
        return {};
    m_tree.DeleteChildren(focused);
    MarkModified(focused);
    TCommandOutcome outcome;
    outcome.Changed = true;
    outcome.RebuildFocus = true;
    outcome.Repaint = focused;
    return outcome;
}

// Chooses what to add by where the focus is: a folder at the top level, a declaration beside a
// declaration or inside a rule, a rule inside a sheet, document or media block, and a style sheet
// for the remaining files and folders. Other kinds, such as comments, add nothing.
TCommandOutcome TItemCommands::QuicklyAddItem(TCSSNode *focused)
{
    TCSSNode *added = nullptr;
    if (!focused || focused->IsRoot()) {
        added = m_host.AddFolderItem("");
    } else {
        switch (focused->Data.Kind) {
        case nkProperty:
            added = m_tree.AddChild(focused->Parent(), NewItem(nkProperty, ""));
            break;
        case nkSelector:
            added = m_tree.AddChild(focused, NewItem(nkProperty, ""));
            break;
        case nkMedia:
        case nkCSSFile:
        case nkXHTMLFile:
        case nkHTMLFile:
            added = m_tree.AddChild(focused, NewItem(nkSelector, ""));
            break;
        case nkXMLFile:
        case nkSVGFile:
        case nkOtherFile:
        case nkDirectory:
            added = m_host.AddStyleSheet(focused);
            break;
        default:
            return {};
        }
        // A style sheet made by the host is not marked here, and neither is a new folder; only
        // rules and declarations are.
        if (added && added->Data.Kind != nkCSSFile)
            MarkModified(added);
    }
    if (!added)
        return {};
    TCommandOutcome outcome = FocusOutcome(added);
    outcome.RebuildFocus = true;
    return outcome;
}

// Switches the name between "a.css" and "@import "a.css"", with ImportTarget taking the plain
// target back out. The parent is marked rather than the sheet, because the statement is part of
// the text that holds it.
TCommandOutcome TItemCommands::ToggleImport(TCSSNode *focused)
{
    if (!focused || focused->IsRoot() || focused->Data.Kind != nkCSSFile)
        return {};
    TCSSData &d = focused->Data;
    if (IsImportStatement(d.Name.View()))
        d.Name = ImportTarget(d.Name.View());
    else
        d.Name = "@import \"" + std::string(d.Name.View()) + "\"";
    m_tree.NotifyDataChanged(focused);
    MarkModified(focused->Parent());
    TCommandOutcome outcome;
    outcome.Changed = true;
    outcome.Repaint = focused;
    outcome.RebuildFocus = true;
    return outcome;
}

TCommandOutcome TItemCommands::ToggleImportant(TCSSNode *focused)
{
    if (!focused || focused->IsRoot() || focused->Data.Kind != nkProperty)
        return {};
    // Only the flag flips; the value text never contains the word.
    focused->Data.Important = !focused->Data.Important;
    m_tree.NotifyDataChanged(focused);
    MarkModified(focused);
    TCommandOutcome outcome;
    outcome.Changed = true;
    outcome.Repaint = focused;
    outcome.RebuildFocus = true;
    return outcome;
}

// Hidden siblings count as rows too, so one step may pass an item that is not on screen.
TCommandOutcome TItemCommands::MoveUp(TCSSNode *focused)
{
    if (!focused || focused->IsRoot() || focused->Row() == 0)
        return {};
    m_tree.Move(focused, focused->Parent(), focused->Row() - 1);
    TCommandOutcome outcome = FocusOutcome(focused);
    return outcome;
}

TCommandOutcome TItemCommands::MoveDown(TCSSNode *focused)
{
    if (!focused || focused->IsRoot() || !focused->NextSibling())
        return {};
    // The target row is counted with the item still in its old place. From row 1 the call passes
    // 3, the gap behind the next sibling, and the item ends at row 2.
    m_tree.Move(focused, focused->Parent(), focused->Row() + 2);
    return FocusOutcome(focused);
}

// Leaves the item alone when the focus stays on it or moves inside it. After a true result the
// left pointer is dead and the caller must drop it.
bool TItemCommands::DropUnnamed(TCSSNode *left, const TCSSNode *focused)
{
    if (!left || left == focused || left->IsAncestorOf(focused) || !UnnamedNewItem(left))
        return false;
    // Nothing of it was ever written, so its file's text stays as it is.
    m_tree.Delete(left);
    return true;
}

// Without a focus the top level is sorted. Only the direct children are reordered, and the focus
// stays where it was.
TCommandOutcome TItemCommands::Sort(TCSSNode *focused)
{
    TCSSNode *parent = focused ? focused : m_tree.Root();
    SortChildren(m_tree, parent);
    MarkModified(parent);
    TCommandOutcome outcome;
    outcome.Changed = true;
    return outcome;
}

} // namespace vemora
