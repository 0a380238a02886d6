#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/editing/itemcommands.h"

namespace vemora {

// The two quick toolbars above the selector and property spaces: one check button per
// frequently used selector or declaration, read from "Toolbars/Selectors.txt" and
// "Toolbars/Properties.txt" in the data folder.
enum class TToolbarKind : std::uint8_t { tbSelectors, tbProperties };

// One line of a toolbar file: a separator, or a button whose caption is the text before
// the first "|" and whose hint is the whole line. A property button's caption is
// "name: value" or a bare "name".
struct TToolbarEntry
{
    bool Separator = false;
    std::string Hint;
    std::string Caption;
    std::string Name;  // the selector, or the property name
    std::string Value; // the property value; empty for a bare name
    std::int32_t Icon = -1;
};

// The icon of a button: the icon a rule of that selector, or a declaration of that name
// and value, gets in the tree; -1 when there is none, and then no button is made.
using TToolbarIcon = std::function<std::int32_t(const TToolbarEntry &entry)>;

// Reads a toolbar file's text. Lines end with CR LF, LF or CR and are trimmed; an empty
// line is a separator.
std::vector<TToolbarEntry> ReadToolbarFile(std::string_view text, TToolbarKind kind, const TToolbarIcon &icon);

// A selector button is down when the current style holds a visible rule of that selector;
// a property button when the current rule holds a visible declaration of that name and,
// for a button with a value, the first such declaration has that value. Names and values
// compare without case.
bool SelectorButtonDown(const TCSSNode *style, std::string_view selector);
bool PropertyButtonDown(const TCSSNode *selector, std::string_view name, std::string_view value);

// Asks the selector or property space to set or clear the check mark of its entry for a
// button (whose check handling then adds or removes the item); false when the space has
// no such entry or is not there.
using TSpaceCheck = std::function<bool(std::string_view name, std::string_view value, bool checked)>;

// What clicking a button does to the tree. The state the button has after the click says
// what is wanted: down adds, up takes away. Where the space has no entry for the button,
// the tree is changed here.
class TQuickToolbarCommands
{
public:
    TQuickToolbarCommands(TProjectTree &tree, ICommandHost &host) : m_tree(tree), m_host(host) {}

    // Each returns the item to focus afterwards, or null to leave the focus.
    TCSSNode *SelectorClicked(TCSSNode *focused, std::string_view selector, bool down, const TSpaceCheck &space);
    TCSSNode *PropertyClicked(TCSSNode *focused, std::string_view name, std::string_view value, bool down,
                              const TSpaceCheck &space);
    // The declaration of that name in the rule gets the value (shown again when it was
    // hidden); without one a new declaration is made. Null without a rule.
    TCSSNode *SetDeclaration(TCSSNode *selector, std::string_view name, std::string_view value);

private:
    TProjectTree &m_tree;
    ICommandHost &m_host;
};

} // namespace vemora
