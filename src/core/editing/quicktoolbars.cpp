/*
 * Turns the text of a toolbar file into button entries, works out from the tree whether a button
 * is down, and carries out clicks on it. Button state and click handling share the same lookup of
 * the first visible child by kind and name, so an up click hides just what kept the button down.
 * Clicks also go to the space's callback, and the tree is edited here when that callback is
 * missing or declines. Every edit made here ends by marking an item as modified.
 */
#include "core/editing/quicktoolbars.h"

#include "core/base/textutils.h"

namespace vemora {

namespace {

bool SameName(const TCSSNode *node, std::uint8_t kind, std::string_view name)
{
    return node->Data.Kind == kind && EqualsNoCase(Trim(node->Data.Name.View()), Trim(name));
}

// Looks at direct children only, in child order. A null parent gives null, so callers may pass a
// style or rule that was not found.
TCSSNode *FirstVisible(const TCSSNode *parent, std::uint8_t kind, std::string_view name)
{
    if (!parent)
        return nullptr;
    for (TCSSNode *child : parent->Children())
        if (child->Visible() && SameName(child, kind, name))
            return child;
    return nullptr;
}

} // namespace

std::vector<TToolbarEntry> ReadToolbarFile(std::string_view text, TToolbarKind kind, const TToolbarIcon &icon)
{
    std::vector<TToolbarEntry> entries;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        const std::string_view line = Trim(text.substr(at, end - at));
        at = end;
        // CR LF is taken as one line end; stepping over a single character would turn each such
        // line end into an extra separator. Text that ends in a line end gives no final empty
        // entry, as the loop stops there.
        if (at < text.size() && text[at] == '\r')
            ++at;
        if (at < text.size() && text[at] == '\n')
            ++at;
        TToolbarEntry entry;
        if (line.empty()) {
            entry.Separator = true;
            entries.push_back(std::move(entry));
            continue;
        }
        entry.Hint = line;
        entry.Caption = line.substr(0, line.find('|'));
        if (kind == TToolbarKind::tbProperties) {
            // Only the first colon splits: "filter: a:b" gives the name "filter" and the value
            // "a:b". Without a colon the whole caption is the name and the value stays empty.
            const std::size_t colon = entry.Caption.find(':');
            entry.Name = Trim(std::string_view(entry.Caption).substr(0, colon));
            if (colon != std::string::npos)
                entry.Value = Trim(std::string_view(entry.Caption).substr(colon + 1));
        } else {
            entry.Name = entry.Caption;
        }
        // Asked last, because the callback reads the name and value filled in above. With no
        // callback only separators remain.
        entry.Icon = icon ? icon(entry) : -1;
        if (entry.Icon >= 0)
            entries.push_back(std::move(entry));
    }
    return entries;
}

bool SelectorButtonDown(const TCSSNode *style, std::string_view selector)
{
    return FirstVisible(style, nkSelector, selector) != nullptr;
}

bool PropertyButtonDown(const TCSSNode *selector, std::string_view name, std::string_view value)
{
    // Only the first visible declaration counts: with "color: red" before "color: blue", a "color:
    // blue" button is up while a bare "color" button is down.
    const TCSSNode *property = FirstVisible(selector, nkProperty, name);
    return property && (value.empty() || EqualsNoCase(Trim(property->Data.Value.View()), Trim(value)));
}

TCSSNode *TQuickToolbarCommands::SelectorClicked(TCSSNode *focused, std::string_view selector, bool down,
                                                 const TSpaceCheck &space)
{
    if (space && space(selector, {}, down))
        return nullptr;
    TCSSNode *style = m_host.EnsureCurrentStyle(focused);
    if (!style)
        return nullptr;
    if (down) {
        TCSSData data;
        data.Kind = nkSelector;
        data.Name = selector;
        TCSSNode *rule = m_tree.AddChild(style, std::move(data));
        m_tree.MarkModified(rule);
        return rule;
    }
    // Up hides every rule that kept the button down, as deleting them would.
    bool hidden = false;
    // Hiding a rule is what moves the search on to the next match, so the loop ends once no
    // visible one is left.
    while (TCSSNode *rule = FirstVisible(style, nkSelector, selector)) {
        rule->SetMark(nmVisible, false);
        m_tree.NotifyDataChanged(rule);
        hidden = true;
    }
    if (!hidden)
        return nullptr;
    m_tree.MarkModified(style);
    return style;
}

TCSSNode *TQuickToolbarCommands::PropertyClicked(TCSSNode *focused, std::string_view name, std::string_view value,
                                                 bool down, const TSpaceCheck &space)
{
    TCSSNode *selector = FindOwner(focused, KindBit(nkSelector));
    if (down) {
        // A given value is written before the space is asked, so the declaration already holds it
        // by then. A bare name is written only if the space declines.
        TCSSNode *set = value.empty() ? nullptr : SetDeclaration(selector, name, value);
        if (space && space(name, value, true))
            return set;
        return set ? set : SetDeclaration(selector, name, value);
    }
    if (space && space(name, value, false))
        return nullptr;
    // Up hides the declarations that kept the button down.
    bool hidden = false;
    while (TCSSNode *property = FirstVisible(selector, nkProperty, name)) {
        // Stops at the first other value, which already lets the button up: for "color: red" among
        // red, blue, red, only the first red is hidden.
        if (!value.empty() && !EqualsNoCase(Trim(property->Data.Value.View()), Trim(value)))
            break;
        property->SetMark(nmVisible, false);
        m_tree.NotifyDataChanged(property);
        hidden = true;
    }
    if (!hidden)
        return nullptr;
    m_tree.MarkModified(selector);
    return selector;
}

TCSSNode *TQuickToolbarCommands::SetDeclaration(TCSSNode *selector, std::string_view name, std::string_view value)
{
    if (!selector)
        return nullptr;
    // A visible one first; else a hidden one comes back with the new value.
    TCSSNode *property = FirstVisible(selector, nkProperty, name);
    for (std::uint32_t i = 0; !property && i < selector->ChildCount(); ++i)
        if (SameName(selector->Child(i), nkProperty, name))
            property = selector->Child(i);
    if (property) {
        property->Data.Value = value;
        property->SetMark(nmVisible, true);
    } else {
        TCSSData data;
        data.Kind = nkProperty;
        data.Name = Trim(name);
        data.Value = value;
        property = m_tree.AddChild(selector, std::move(data));
    }
    // The icon depends on the value, so the stored index is reset before the change is announced.
    property->Data.ImageIndex = kImageNotComputed;
    m_tree.NotifyDataChanged(property);
    m_tree.MarkModified(property);
    return property;
}

} // namespace vemora
