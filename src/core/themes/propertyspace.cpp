/*
 * Keeps the check marks of the theme tree and the declarations of the current rule in step, in
 * both directions. A refresh records the focused document's properties and values in its theme
 * group, then sets the marks from the rule. A tick runs the other way: Check passes it through
 * React, which adds, shows, hides or rewrites declarations, and Finish marks the file modified and
 * refreshes. While m_reacting is above zero a refresh is only noted, so Finish has to run after
 * the counter has dropped back to zero.
 */
#include "core/themes/propertyspace.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/base/textutils.h"

namespace vemora {

namespace {

using TNameMap = std::unordered_map<std::string_view, TThemeNode *, TNoCaseHash, TNoCaseEqual>;
using TNameSet = std::unordered_set<std::string_view, TNoCaseHash, TNoCaseEqual>;

// Null and the root answer false before the kind is read, so a node's parent can be passed without
// a check of its own.
bool IsEntry(const TThemeNode *node) { return node && !node->IsRoot() && ItemKind(node) == tkEntry; }
bool IsValue(const TThemeNode *node) { return node && !node->IsRoot() && ItemKind(node) == tkValue; }

TThemeNode *AddItem(TThemeTree &tree, TThemeNode *parent, std::uint32_t row, std::string_view name,
                    TThemeItemKind kind)
{
    TSpaceData data;
    data.Name = name;
    TThemeNode *node = tree.Insert(parent, row, std::move(data));
    SetItemKind(node, kind);
    return node;
}

TThemeNode *AppendItem(TThemeTree &tree, TThemeNode *parent, std::string_view name, TThemeItemKind kind)
{
    // A null parent stands for the top level, where the root's child count gives the row.
    return AddItem(tree, parent, parent ? parent->ChildCount() : tree.Root()->ChildCount(), name, kind);
}

// What the check marks below an item report up to it.
struct TReport
{
    bool Any = false;
    // Starts true so that the first mark added decides it; Any keeps a group with nothing below it
    // from counting as checked.
    bool AllChecked = true;
    bool AnyOn = false; // something checked or mixed

    void Add(TCheckState state)
    {
        Any = true;
        AllChecked = AllChecked && state == TCheckState::csChecked;
        AnyOn = AnyOn || state != TCheckState::csUnchecked;
    }
    void Add(const TReport &other)
    {
        // An empty report still has AllChecked set. Taking it over would set Any and make a group
        // with no marks below it look checked.
        if (!other.Any)
            return;
        Any = true;
        AllChecked = AllChecked && other.AllChecked;
        AnyOn = AnyOn || other.AnyOn;
    }
    TCheckState GroupState() const
    {
        // One checked and one unchecked mark give mixed, two checked marks give checked, and no
        // marks at all give unchecked.
        if (Any && AllChecked)
            return TCheckState::csChecked;
        return AnyOn ? TCheckState::csMixed : TCheckState::csUnchecked;
    }
};

// The values below an entry follow the declaration's value: each value matching it is
// checked, and a value under a value that matches gives the outer one its name, so that
// a choice among the inner values shows as the outer one. Deepest values first. Items that
// change are added to changed.
void SetValueStates(TThemeNode *entry, std::string_view value, std::vector<TThemeNode *> &changed)
{
    struct TFrame
    {
        TThemeNode *Node;
        std::uint32_t Next;
    };
    // A stack of its own replaces recursion. The reference to the top frame must not be used after
    // a push, which may move the frames, so the loop starts over right after one.
    std::vector<TFrame> stack{{entry, 0}};
    while (!stack.empty()) {
        TFrame &frame = stack.back();
        if (frame.Next < frame.Node->ChildCount()) {
            TThemeNode *child = frame.Node->Child(frame.Next++);
            if (IsValue(child))
                stack.push_back({child, 0});
            continue;
        }
        TThemeNode *node = frame.Node;
        stack.pop_back();
        // The entry is the bottom frame: reaching it means that the values below it are done. Its
        // own name is the property and is not compared with the value.
        if (node == entry)
            break;
        const bool match = EqualsNoCase(node->Data.Name.View(), value);
        const TCheckState state = match ? TCheckState::csChecked : TCheckState::csUnchecked;
        if (node->CheckState() != state) {
            node->SetCheckState(state);
            changed.push_back(node);
        }
        TThemeNode *parent = node->Parent();
        // The parent is popped after its children, so the new name makes it match in its turn and
        // the name climbs on. With "solid" under "none" and the value "solid", the inner item is
        // checked, the outer one is renamed to "solid" and then checked too. The names are
        // compared exactly here, so a difference in case is copied as well.
        if (match && parent != entry && IsValue(parent) && parent->Data.Name.View() != node->Data.Name.View()) {
            parent->Data.Name = node->Data.Name.View();
            parent->Data.ImageIndex = kImageNotComputed;
            changed.push_back(parent);
        }
    }
}

// Looks at direct children and includes hidden ones, which lets the reactions bring a hidden
// declaration back instead of adding a second one of the same name.
TCSSNode *FirstDeclaration(TCSSNode *rule, std::string_view name)
{
    if (!rule)
        return nullptr;
    for (TCSSNode *child : rule->Children())
        if (child->Data.Kind == nkProperty && EqualsNoCase(child->Data.Name.View(), name))
            return child;
    return nullptr;
}

} // namespace

TPropertySpace::TPropertySpace(TThemeTree &themes, TProjectTree &project, ISpaceHost &host)
    : m_themes(themes), m_project(project), m_host(host), m_projectChanges(project), m_themeChanges(themes)
{
}

void TPropertySpace::RefreshPropertySpace()
{
    if (m_reacting > 0) {
        m_refreshPending = true;
        return;
    }
    m_refreshPending = false;
    const TFocusContext context = m_host.Context();
    // Recording goes first because it may add entries and values, and the marks have to cover
    // those too.
    RecordDocument(context.Style);
    SetCheckStates(context.Selector);
}

void TPropertySpace::RecordDocument(TCSSNode *style)
{
    const std::string name = DocumentThemeName(style);
    if (name.empty())
        return;
    TThemeNode *root = nullptr;
    for (TThemeNode *top : m_themes.Root()->Children()) {
        if (EqualsNoCase(top->Data.Name.View(), name)) {
            root = top;
            break;
        }
    }
    if (!root) {
        root = AppendItem(m_themes, nullptr, name, tkGroup);
        // A new group takes the style's icon as it is; for an existing group the branch below
        // ignores kNoImage, so an icon it already has is not wiped.
        root->Data.ImageIndex = style->Data.ImageIndex;
    } else if (style->Data.ImageIndex != kNoImage && root->Data.ImageIndex != style->Data.ImageIndex) {
        root->Data.ImageIndex = style->Data.ImageIndex;
        m_themes.NotifyDataChanged(root);
    }
    // The walk over the document is skipped when this style was already recorded at the present
    // change counts of both trees.
    if (m_recorded.IsDone(style, m_projectChanges.Count(), m_themeChanges.Count()))
        return;

    // The keys are views of names held by tree items, so those names must not change while the map
    // is in use. Of several children with the same name the first one is kept.
    TNameMap entries;
    for (TThemeNode *child : root->Children())
        entries.try_emplace(child->Data.Name.View(), child);
    std::unordered_map<const TThemeNode *, TNameSet> values;
    bool updating = false;
    auto add = [&](TThemeNode *parent, std::string_view text, TThemeItemKind kind) {
        if (!updating) {
            // Only a harvest that finds something new is one batch for the views.
            m_themes.BeginUpdate();
            updating = true;
        }
        return AppendItem(m_themes, parent, text, kind);
    };
    // For "color: red", "COLOR: Red" and "color: blue" the walk leaves one entry "color" with the
    // values "red" and "blue", since both lookups ignore case. Hidden items are passed over, and a
    // declaration without a value adds just its entry.
    TProjectTree::Walk(style, [&](TCSSNode *item) {
        if (!item->Visible())
            return false;
        if (item->Data.Kind != nkProperty)
            return true;
        const std::string_view property = item->Data.Name.View();
        auto [at, added] = entries.try_emplace(property, nullptr);
        if (added)
            at->second = add(root, property, tkEntry);
        TThemeNode *entry = at->second;
        const std::string_view value = item->Data.Value.View();
        if (value.empty())
            return false;
        // The set of known values is filled from the entry's children when the entry is first met,
        // so later declarations of that property need no walk over them.
        auto [set, first] = values.try_emplace(entry);
        if (first)
            for (TThemeNode *child : entry->Children())
                set->second.insert(child->Data.Name.View());
        // The key is taken from the new theme item, so that the set views the name stored there.
        if (!set->second.contains(value))
            set->second.insert(add(entry, value, tkValue)->Data.Name.View());
        return false;
    });
    if (updating)
        m_themes.EndUpdate();
    // The counts are read after the additions, so the changes made by this recording do not cause
    // another one.
    m_recorded.Done(style, m_projectChanges.Count(), m_themeChanges.Count());
}

void TPropertySpace::BuildIndex()
{
    m_index.clear();
    m_entriesByName.clear();
    m_checked.clear();
    m_allEntries = true;
    struct TFrame
    {
        TThemeNode *Node;
        std::uint32_t Next;
        std::int32_t ReportTo;
    };
    // Lists groups and entries with parents ahead of their children, the order SetCheckStates
    // relies on when it sums up from the back. Values and plain items get no place in the index;
    // what lies below them reports to the nearest group or entry above, or to -1 when there is
    // none.
    std::vector<TFrame> stack{{m_themes.Root(), 0, -1}};
    while (!stack.empty()) {
        TFrame &frame = stack.back();
        if (frame.Next >= frame.Node->ChildCount()) {
            stack.pop_back();
            continue;
        }
        TThemeNode *child = frame.Node->Child(frame.Next++);
        std::int32_t reportTo = frame.ReportTo;
        const TThemeItemKind kind = ItemKind(child);
        if (kind == tkGroup || kind == tkEntry) {
            // Several themes may have an entry for the same property, so each name keeps a list of
            // positions.
            if (kind == tkEntry)
                m_entriesByName[child->Data.Name.View()].push_back(static_cast<std::uint32_t>(m_index.size()));
            m_index.push_back({child, reportTo, false, {}, 0});
            reportTo = static_cast<std::int32_t>(m_index.size() - 1);
        }
        if (child->ChildCount() > 0)
            stack.push_back({child, 0, reportTo});
    }
    m_indexedThemes = m_themeChanges.Count();
    m_allChanged = true;
}

void TPropertySpace::ForgetValues()
{
    // Ticks and recordings set marks by themselves: the next refresh sets every value again.
    for (TIndexItem &item : m_index)
        item.ValueKnown = false;
    m_allEntries = true;
}

void TPropertySpace::SetState(TThemeNode *node, TCheckState state)
{
    if (node->CheckState() == state)
        return;
    node->SetCheckState(state);
    // Only items whose mark really changes are listed; an unchanged one has already returned.
    m_changed.push_back(node);
}

void TPropertySpace::SetCheckStates(const TCSSNode *rule)
{
    m_changed.clear();
    // Cleared before BuildIndex may run, because BuildIndex sets it to true and the other order
    // would lose that.
    m_allChanged = false;
    // The index holds node pointers and positions, so it is rebuilt as soon as the theme tree's
    // change count differs from the one it was built at.
    if (m_indexedThemes != m_themeChanges.Count())
        BuildIndex();

    // The entries named like the rule's declarations (the first of each name counts) are
    // checked with that declaration's value; those checked last time and not now are
    // unchecked. Only after a tick or a change of the space are all entries gone through.
    std::vector<std::pair<std::uint32_t, std::string_view>> on;
    std::vector<std::string_view> names;
    if (rule) {
        for (const TCSSNode *child : rule->Children()) {
            if (!child->Visible() || child->Data.Kind != nkProperty)
                continue;
            const std::string_view name = child->Data.Name.View();
            if (std::any_of(names.begin(), names.end(), [name](std::string_view n) { return EqualsNoCase(n, name); }))
                continue;
            names.push_back(name);
            if (const auto found = m_entriesByName.find(name); found != m_entriesByName.end())
                for (const std::uint32_t i : found->second)
                    on.emplace_back(i, child->Data.Value.View());
        }
    }
    // A new pass number makes all earlier stamps stale at once. Items stamped below are the ones
    // that are on now, and the unchecking steps skip them.
    ++m_pass;
    auto setEntry = [this](TIndexItem &item, bool checked, std::string_view value) {
        SetState(item.Node, checked ? TCheckState::csChecked : TCheckState::csUnchecked);
        // Walking the values is the costly part, so it is left out when the entry was last set
        // with the same text.
        if (!item.ValueKnown || item.Value != value) {
            SetValueStates(item.Node, value, m_changed);
            item.Value = value;
            item.ValueKnown = true;
        }
    };
    for (const auto &[i, value] : on) {
        m_index[i].Pass = m_pass;
        setEntry(m_index[i], true, value);
    }
    if (m_allEntries) {
        for (TIndexItem &item : m_index)
            if (item.Pass != m_pass && ItemKind(item.Node) == tkEntry)
                setEntry(item, false, {});
        m_allEntries = false;
    } else {
        // These positions still fit the index, because a rebuild empties m_checked and asks for
        // the full pass instead.
        for (const std::uint32_t i : m_checked)
            if (m_index[i].Pass != m_pass)
                setEntry(m_index[i], false, {});
    }
    m_checked.clear();
    for (const auto &[i, value] : on)
        m_checked.push_back(i);

    std::vector<TReport> reports(m_index.size());
    // Going backwards, an item's report is complete when it is reached, as its descendants stand
    // after it. A group gets its mark from the report first and then adds that mark to it, so an
    // empty subgroup counts as unchecked: next to one checked entry it makes the parent mixed.
    for (std::size_t i = m_index.size(); i-- > 0;) {
        const TIndexItem &item = m_index[i];
        TReport &report = reports[i];
        if (ItemKind(item.Node) == tkGroup)
            SetState(item.Node, report.GroupState());
        report.Add(item.Node->CheckState());
        if (item.ReportTo >= 0)
            reports[static_cast<std::size_t>(item.ReportTo)].Add(report);
    }
}

TThemeNode *TPropertySpace::Check(TThemeNode *item, TCheckState state)
{
    if (!item || item->IsRoot() || ItemKind(item) == tkPlain || item->CheckState() == state)
        return nullptr;
    ++m_reacting;
    // RecordValue calls this while a recording is already reacting. Such an inner call leaves
    // m_projectChanged to add up and does not finish; the outermost caller does both.
    const bool outer = m_reacting == 1;
    if (outer)
        m_projectChanged = false;
    ForgetValues();
    // Has to come before React, which reads the rule from the host's context.
    EnsureCurrentRule(m_project, m_host);
    item->SetCheckState(state);
    if (ItemKind(item) == tkValue && state == TCheckState::csChecked)
        CheckValue(item);
    React(item);
    --m_reacting;
    // The counter is already lowered here; otherwise the refresh inside Finish would merely be
    // noted as pending.
    if (outer)
        Finish(m_projectChanged);
    return item;
}

// Values of one parent are a radio group.
void TPropertySpace::CheckValue(TThemeNode *value)
{
    value->SetCheckState(TCheckState::csChecked);
    for (TThemeNode *sibling : value->Parent()->Children())
        if (sibling != value && IsValue(sibling))
            sibling->SetCheckState(TCheckState::csUnchecked);
}

void TPropertySpace::React(TThemeNode *item)
{
    TCSSNode *rule = m_host.Context().Selector;
    switch (ItemKind(item)) {
    case tkGroup:
        ReactGroup(item);
        break;
    case tkEntry:
        m_projectChanged |= ReactEntry(item, rule);
        break;
    case tkValue:
        // Unchecking a value leaves the project as it is. The refresh that follows sets the mark
        // again from the declaration.
        if (item->CheckState() == TCheckState::csChecked)
            m_projectChanged |= ReactValue(item, rule);
        break;
    default:
        break;
    }
}

void TPropertySpace::ReactGroup(TThemeNode *group)
{
    // In document order, a group that takes the state passing it on before its next
    // sibling does, so that declarations are added in the order of the theme.
    const TCheckState state = group->CheckState();
    TCSSNode *rule = m_host.Context().Selector;
    struct TFrame
    {
        TThemeNode *Node;
        std::uint32_t Next;
    };
    std::vector<TFrame> stack{{group, 0}};
    while (!stack.empty()) {
        TFrame &frame = stack.back();
        if (frame.Next >= frame.Node->ChildCount()) {
            stack.pop_back();
            continue;
        }
        TThemeNode *child = frame.Node->Child(frame.Next++);
        const TThemeItemKind kind = ItemKind(child);
        // Entries and values are always descended into, since items that still need the state may
        // lie below them. A subgroup already in that state is left alone with all it holds.
        bool walk = kind == tkEntry || kind == tkValue;
        // If "color" is already checked and "margin" is not, ticking their group leaves the first
        // untouched and sends the second through ReactEntry.
        if (kind != tkValue && child->CheckState() != state) {
            child->SetCheckState(state);
            if (kind == tkGroup)
                walk = true; // its own change passes the state on again
            else if (kind == tkEntry)
                m_projectChanged |= ReactEntry(child, rule);
        }
        if (walk)
            stack.push_back({child, 0});
    }
}

bool TPropertySpace::ReactEntry(TThemeNode *entry, TCSSNode *rule)
{
    if (!rule)
        return false;
    const std::string_view name = entry->Data.Name.View();
    bool changed = false;
    if (entry->CheckState() != TCheckState::csChecked) {
        // Unticking hides the declarations and does not delete them, so a later tick brings the
        // first one back with its old value. Notifications wait until the loop is over, so a
        // listener that alters the rule cannot disturb the iteration.
        std::vector<TCSSNode *> hidden;
        for (TCSSNode *child : rule->Children()) {
            if (child->Data.Kind == nkProperty && child->Visible() && EqualsNoCase(child->Data.Name.View(), name)) {
                child->SetMark(nmVisible, false);
                hidden.push_back(child);
            }
        }
        for (TCSSNode *child : hidden)
            m_project.NotifyDataChanged(child);
        if (!hidden.empty()) {
            m_host.FocusItem(rule);
            changed = true;
        }
        return changed;
    }
    TCSSNode *declaration = FirstDeclaration(rule, name);
    if (declaration) {
        if (!declaration->Visible()) {
            declaration->SetMark(nmVisible, true);
            m_project.NotifyDataChanged(declaration);
            changed = true;
        }
    } else {
        TCSSData data;
        data.Kind = nkProperty;
        data.Name = name;
        // A new declaration starts with the entry's first value; an entry without values gives one
        // with an empty value.
        for (const TThemeNode *child : entry->Children()) {
            if (IsValue(child)) {
                data.Value = child->Data.Name.View();
                break;
            }
        }
        declaration = m_project.AddChild(rule, std::move(data));
        changed = true;
    }
    m_host.FocusItem(declaration);
    return changed;
}

bool TPropertySpace::ReactValue(TThemeNode *value, TCSSNode *rule)
{
    if (!rule)
        return false;
    // A value chosen below a value names the outer one, up to the property.
    TThemeNode *parent = value->Parent();
    // After the loop, value is the outermost value, already carrying the chosen text, and parent
    // is the item that holds it. A parent that is no entry names no property, so nothing is
    // written to the rule.
    while (IsValue(parent)) {
        parent->Data.Name = value->Data.Name.View();
        parent->Data.ImageIndex = kImageNotComputed;
        m_themes.NotifyDataChanged(parent);
        value = parent;
        parent = value->Parent();
    }
    if (!IsEntry(parent))
        return false;
    const std::string_view name = parent->Data.Name.View();
    const std::string_view text = value->Data.Name.View();
    bool changed = false;
    TCSSNode *declaration = FirstDeclaration(rule, name);
    if (declaration) {
        // An exact comparison: choosing "Red" where the rule has "red" rewrites the text and
        // counts as a change.
        if (declaration->Data.Value.View() != text) {
            declaration->Data.Value = text;
            declaration->Data.ImageIndex = kImageNotComputed;
            changed = true;
        }
        if (!declaration->Visible()) {
            declaration->SetMark(nmVisible, true);
            changed = true;
        }
        if (changed)
            m_project.NotifyDataChanged(declaration);
        m_host.FocusItem(declaration);
        // The value edit is updated just when it belongs to this property, so that it does not go
        // on showing the old text.
        if (EqualsNoCase(m_host.PropertyEditText(), name))
            m_host.SetValueEdit(text);
    } else {
        TCSSData data;
        data.Kind = nkProperty;
        data.Name = name;
        data.Value = text;
        declaration = m_project.AddChild(rule, std::move(data));
        m_host.FocusItem(declaration);
        changed = true;
    }
    return changed;
}

void TPropertySpace::Finish(bool changed)
{
    if (changed) {
        if (TCSSNode *file = m_host.Context().File)
            m_project.MarkModified(file);
        m_host.PreviewChanged();
    }
    // Refreshes even when the project did not change, because ticking or recording may have set
    // marks that no longer follow the rule.
    RefreshPropertySpace();
}

TThemeNode *TPropertySpace::DoubleClick(TThemeNode *item)
{
    if (!item || item->IsRoot() || (!IsEntry(item) && !IsValue(item)))
        return nullptr;
    TThemeNode *entry = item;
    // A value stands for its property, so the climb goes past nested values to the entry.
    while (IsValue(entry) && !entry->Parent()->IsRoot())
        entry = entry->Parent();
    const std::string_view name = entry->Data.Name.View();
    TCSSNode *last = nullptr;
    if (TCSSNode *rule = m_host.Context().Selector) {
        // Hidden items are deleted as far as the user sees; they are not brought into focus.
        TProjectTree::Walk(rule, [&](TCSSNode *child) {
            if (!child->Visible())
                return false;
            if (child->Data.Kind == nkProperty && EqualsNoCase(child->Data.Name.View(), name))
                last = child;
            // Nested rules and media blocks are searched as well, and a later match replaces an
            // earlier one, so the last visible declaration gets the focus.
            return child->Data.Kind == nkSelector || child->Data.Kind == nkMedia;
        });
    }
    if (last) {
        m_host.FocusItem(last);
        return nullptr;
    }
    // Not in the rule yet: the double click does what the tick does.
    return Check(item, TCheckState::csChecked);
}

void TPropertySpace::RecordValue(TThemeNode *entry, std::string_view value, TThemeNode *&focus)
{
    bool matched = false;
    for (TThemeNode *child : entry->Children()) {
        if (!IsValue(child))
            continue;
        const bool match = EqualsNoCase(child->Data.Name.View(), value);
        // A value that exists already has its marks set directly and the project is not touched;
        // only a newly made value goes through Check and so reaches the rule. The caller must have
        // raised m_reacting, or that Check would finish on its own.
        child->SetCheckState(match ? TCheckState::csChecked : TCheckState::csUnchecked);
        if (match) {
            focus = child;
            matched = true;
        }
    }
    if (matched)
        return;
    TThemeNode *made = AppendItem(m_themes, entry, value, tkValue);
    Check(made, TCheckState::csChecked);
    focus = made;
}

TThemeNode *TPropertySpace::RecordDeclaration(const TCSSNode *declaration, TThemeNode *target, TDropPosition position)
{
    if (!target || target->IsRoot())
        return nullptr;
    TThemeNode *focus = nullptr;
    // Reset here because the nested Check calls are not outermost and leave it alone.
    m_projectChanged = false;
    ForgetValues();
    if (declaration && !declaration->IsRoot() && declaration->Data.Kind == nkProperty) {
        // The texts are copied: recording may change the declaration it comes from.
        const std::string name(declaration->Data.Name.View());
        const std::string value(declaration->Data.Value.View());
        ++m_reacting;
        if (position == TDropPosition::dpAbove || position == TDropPosition::dpBelow) {
            TThemeNode *parent = target->Parent();
            // For a target in row 2, a drop above inserts at row 2 and a drop below at row 3.
            const std::uint32_t row = target->Row() + (position == TDropPosition::dpBelow ? 1 : 0);
            // Beside a value of the same property the drop adds just another value. Anywhere else
            // it makes a new entry beside the target, with the value below it.
            if (IsEntry(parent) && EqualsNoCase(parent->Data.Name.View(), name)) {
                focus = AddItem(m_themes, parent, row, value, tkValue);
            } else {
                TThemeNode *entry = AddItem(m_themes, parent, row, name, tkEntry);
                RecordValue(entry, value, focus);
            }
        } else if (position == TDropPosition::dpOn) {
            TThemeNode *entry = target;
            // A drop on the entry of the same property reuses it; on any other item a new entry is
            // appended below that item.
            if (!IsEntry(target) || !EqualsNoCase(target->Data.Name.View(), name))
                entry = AppendItem(m_themes, target, name, tkEntry);
            RecordValue(entry, value, focus);
        }
        --m_reacting;
    }
    // Runs for a rejected declaration too, since ForgetValues has already asked for a full pass
    // over the marks.
    Finish(m_projectChanged);
    return focus;
}

} // namespace vemora
