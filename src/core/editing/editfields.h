#pragma once

#include <string>
#include <string_view>

#include "core/editing/itemcommands.h"

namespace vemora {

// What the edit bar's three fields show for a focus context: the current rule's selector,
// the current declaration's name and value, empty where there is none.
struct TEditFieldTexts
{
    std::string Selector;
    std::string Property;
    std::string Value;

    bool operator==(const TEditFieldTexts &) const = default;
};

TEditFieldTexts EditFieldTexts(const TFocusContext &context);

// What typing into a field did: the item whose text changed (to repaint, with its icon
// computed again) and the item made for it, which the tree is to focus; null when none
// was made. Nothing changes when no style sheet could be found or made, nor when the text
// would break out of its declaration or rule: then Problem says why.
struct TFieldEdit
{
    TCSSNode *Changed = nullptr;
    TCSSNode *Focus = nullptr;
    std::string Problem;
};

// The edit bar's rules. Typing into a field changes the focused rule or declaration at
// once; a field typed into while there is no such item makes it first: a rule in the
// current style (a new style sheet when there is none), a declaration in the current
// rule. Every change leaves its file "Modified". Filling the fields never goes through
// here, so refreshing them changes nothing.
class TEditFields
{
public:
    TEditFields(TProjectTree &tree, ICommandHost &host) : m_tree(tree), m_host(host) {}

    // The selector field: renames the current rule, never a declaration.
    TFieldEdit SetSelector(TCSSNode *focused, std::string_view text);
    // The property field; selectorText names a rule it has to make.
    TFieldEdit SetProperty(TCSSNode *focused, std::string_view text, std::string_view selectorText);
    // The value field; a declaration it has to make has no name yet.
    TFieldEdit SetValue(TCSSNode *focused, std::string_view text, std::string_view selectorText);
    // A value handed over by a picker or a space, with the property name it suggests for a
    // declaration that does not exist yet. A visible declaration of that name in the
    // current rule takes the value rather than a second one being made.
    TFieldEdit PutValue(TCSSNode *focused, std::string_view value, std::string_view defaultProperty,
                        std::string_view selectorText);
    // A text put into the value field at once (pasted or dropped). Several declarations
    // ("a: b; c: d") become those declarations: the first sets the current one (its value
    // alone when it has no name), the others are added after it in order. Any other text
    // is a value, as typed.
    TFieldEdit PutValueText(TCSSNode *focused, std::string_view text, std::string_view selectorText);

private:
    // The current rule, or a new one named text in the current style.
    TCSSNode *SelectorFor(TCSSNode *focused, std::string_view text, TFieldEdit &edit);
    void Touch(TCSSNode *item, TFieldEdit &edit);

    TProjectTree &m_tree;
    ICommandHost &m_host;
};

} // namespace vemora
