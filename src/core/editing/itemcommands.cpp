#include "core/editing/itemcommands.h"

#include "core/base/textutils.h"
#include "core/text/urltext.h"
#include "core/values/valuekinds.h"

namespace vemora {

namespace {

TCSSData NewItem(std::uint8_t kind, std::string_view name)
{
    TCSSData data;
    data.Kind = kind;
    data.Name = name;
    return data;
}

TCommandOutcome FocusOutcome(TCSSNode *focus)
{
    TCommandOutcome outcome;
    outcome.Changed = true;
    outcome.SetFocus = true;
    outcome.Focus = focus;
    outcome.Repaint = focus;
    return outcome;
}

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

int CompareForSort(const TCSSData &a, const TCSSData &b)
{
    if (a.Kind == nkComment || b.Kind == nkComment)
        return 0;
    if (a.Kind != b.Kind)
        return a.Kind < b.Kind ? -1 : 1;
    auto fromLetter = [](std::string_view name) {
        std::size_t i = 0;
        while (i < name.size() && !((name[i] >= 'A' && name[i] <= 'Z') || (name[i] >= 'a' && name[i] <= 'z')))
            ++i;
        return name.substr(i);
    };
    return CompareTextSign(fromLetter(a.Name.View()), fromLetter(b.Name.View()));
}

void SortChildren(TProjectTree &tree, TCSSNode *parent)
{
    tree.SortChildren(parent, [](const TCSSNode &a, const TCSSNode &b) { return CompareForSort(a.Data, b.Data) < 0; });
}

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
    if (node->Data.Kind == nkProperty)
        return LinkedFilePath(node->Data.Value.View(), FolderPath(node));
    return {};
}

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
    TCommandOutcome outcome;
    if (container) {
        TCSSNode *item = m_tree.AddChild(container, NewItem(kind, ""));
        MarkModified(item);
        outcome = FocusOutcome(item);
    } else {
        outcome.SetFocus = true;
        outcome.Focus = place;
    }
    outcome.RebuildFocus = true;
    outcome.Page = TPage::pgValues;
    outcome.Field = field;
    return outcome;
}

TCommandOutcome TItemCommands::AddSelector(TCSSNode *focused)
{
    TCSSNode *place = FindOwner(focused, SelectorPlaceKinds);
    return AddForEditBar(place, m_host.EnsureCurrentStyle(place), nkSelector, TEditField::efSelector);
}

TCommandOutcome TItemCommands::AddProperty(TCSSNode *focused)
{
    TCSSNode *place = FindOwner(focused, PropertyPlaceKinds);
    return AddForEditBar(place, CurrentSelectorOrNew(place), nkProperty, TEditField::efProperty);
}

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
    TCSSNode *parent = focused;
    const bool styleNeeded = !focused || focused->IsRoot()
        || InSet(KindSet({nkXMLFile, nkSVGFile, nkOtherFile, nkDirectory, nkAtRule}), focused->Data.Kind);
    if (styleNeeded)
        parent = m_host.EnsureCurrentStyle(focused);
    if (!parent)
        return {};
    TCSSNode *comment = m_tree.AddChild(parent, NewItem(nkComment, NormalizeComment(*text)));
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

TCommandOutcome TItemCommands::MediaEdit(TCSSNode *focused)
{
    if (!focused || focused->IsRoot())
        return {};
    const std::optional<std::string> text = m_host.AskMedia(Trim(focused->Data.Name.View()), "Change");
    if (!text)
        return {};
    focused->Data.Name = Trim(*text);
    focused->Data.ImageIndex = kImageNotComputed;
    m_tree.NotifyDataChanged(focused);
    MarkModified(focused);
    TCommandOutcome outcome;
    outcome.Changed = true;
    outcome.Repaint = focused;
    return outcome;
}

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
        d.Name = NormalizeComment(*text);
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

TCommandOutcome TItemCommands::DeleteItem(TCSSNode *focused)
{
    if (!focused || focused->IsRoot())
        return {};
    TCSSNode *above = ItemAbove(focused);
    TCSSNode *parent = focused->Parent();
    if (focused->Data.Kind == nkProperty || focused->Data.Kind == nkSelector) {
        // Hidden, not removed: the item comes back when its file is reloaded.
        focused->SetMark(nmVisible, false);
        m_tree.NotifyDataChanged(focused);
        MarkModified(focused);
    } else {
        if (InSet(FileAndFolderKinds, focused->Data.Kind) && !m_host.MayRemove({focused}))
            return {};
        m_tree.Delete(focused);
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
    return m_host.MayRemove(std::vector<TCSSNode *>(children.begin(), children.end()));
}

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

TCommandOutcome TItemCommands::Delete(TCSSNode *focused)
{
    const std::optional<int> choice = m_host.AskChoice(TChoiceForm::cfDelete, FirstChoiceEnabled(focused), SecondChoiceEnabled(focused));
    if (!choice)
        return {};
    return *choice == 0 ? DeleteItem(focused) : DeleteContent(focused);
}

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
        if (added && added->Data.Kind != nkCSSFile)
            MarkModified(added);
    }
    if (!added)
        return {};
    TCommandOutcome outcome = FocusOutcome(added);
    outcome.RebuildFocus = true;
    return outcome;
}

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
    focused->Data.Important = !focused->Data.Important;
    m_tree.NotifyDataChanged(focused);
    MarkModified(focused);
    TCommandOutcome outcome;
    outcome.Changed = true;
    outcome.Repaint = focused;
    outcome.RebuildFocus = true;
    return outcome;
}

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
    m_tree.Move(focused, focused->Parent(), focused->Row() + 2);
    return FocusOutcome(focused);
}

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
