/*
 * Writes the texts of the selector, property and value fields into the project tree and creates
 * the items they need. A setter checks its text with TypedTextProblem, looks for the owning item
 * of focused, and adds a declaration if there is none, with SelectorFor finding or making the
 * rule. Touch ends a change, and the returned TFieldEdit carries the problem, the changed item and
 * the item to focus. Checks come before writes, so a refused text leaves the tree as it was.
 */
#include "core/editing/editfields.h"

#include "core/base/textutils.h"
#include "core/text/typedtext.h"

namespace vemora {

namespace {

TCSSData NewItem(std::uint8_t kind, std::string_view name, std::string_view value = {})
{
    TCSSData data;
    data.Kind = kind;
    data.Name = name;
    data.Value = value;
    return data;
}

} // namespace

// A part missing from the context leaves its text empty, so a context with a rule but no
// declaration fills only Selector.
TEditFieldTexts EditFieldTexts(const TFocusContext &context)
{
    TEditFieldTexts texts;
    if (context.Selector)
        texts.Selector = context.Selector->Data.Name.Str();
    if (context.Property) {
        texts.Property = context.Property->Data.Name.Str();
        texts.Value = context.Property->Data.Value.Str();
    }
    return texts;
}

// Call this after the data is written, as the tree is notified here. The icon index is reset first
// because it was computed for the old text.
void TEditFields::Touch(TCSSNode *item, TFieldEdit &edit)
{
    item->Data.ImageIndex = kImageNotComputed;
    m_tree.NotifyDataChanged(item);
    m_tree.MarkModified(item);
    edit.Changed = item;
}

TCSSNode *TEditFields::SelectorFor(TCSSNode *focused, std::string_view text, TFieldEdit &edit)
{
    // A rule that is already there is used as it is: text is neither checked nor written, and
    // matters only when a rule must be made.
    if (TCSSNode *selector = FindOwner(focused, KindBit(nkSelector)))
        return selector;
    // Checked before the host is asked for a style, so a bad selector doesn't bring one into
    // being.
    edit.Problem = TypedTextProblem(TTypedPart::tpSelector, text);
    if (!edit.Problem.empty())
        return nullptr;
    TCSSNode *style = m_host.EnsureCurrentStyle(focused);
    // Here null comes back with an empty Problem, so callers have to test the pointer and not the
    // message.
    if (!style)
        return nullptr;
    TCSSNode *selector = m_tree.AddChild(style, NewItem(nkSelector, text));
    m_tree.MarkModified(selector);
    // Provisional: a caller that goes on to add a declaration moves the focus to that.
    edit.Focus = selector;
    return selector;
}

TFieldEdit TEditFields::SetSelector(TCSSNode *focused, std::string_view text)
{
    TFieldEdit edit;
    edit.Problem = TypedTextProblem(TTypedPart::tpSelector, text);
    if (!edit.Problem.empty())
        return edit;
    TCSSNode *selector = SelectorFor(focused, text, edit);
    if (!selector)
        return edit;
    // Taken as typed: a blank typed last is where the next word of the selector goes.
    selector->Data.Name = text;
    Touch(selector, edit);
    return edit;
}

TFieldEdit TEditFields::SetProperty(TCSSNode *focused, std::string_view text, std::string_view selectorText)
{
    TFieldEdit edit;
    edit.Problem = TypedTextProblem(TTypedPart::tpProperty, text);
    if (!edit.Problem.empty())
        return edit;
    TCSSNode *property = FindOwner(focused, KindBit(nkProperty));
    if (!property) {
        // With "color" typed, "p" in the selector field and no rule yet, this makes the rule p;
        // the declaration is then added to it and takes over the focus.
        TCSSNode *selector = SelectorFor(focused, selectorText, edit);
        if (!selector)
            return edit;
        property = m_tree.AddChild(selector, NewItem(nkProperty, text));
        edit.Focus = property;
    }
    property->Data.Name = text;
    Touch(property, edit);
    return edit;
}

TFieldEdit TEditFields::SetValue(TCSSNode *focused, std::string_view text, std::string_view selectorText)
{
    TFieldEdit edit;
    TCSSNode *property = FindOwner(focused, KindBit(nkProperty));
    // The check is given the name of the declaration the value is meant for, or an empty one when
    // there is none yet.
    edit.Problem = TypedTextProblem(TTypedPart::tpValue, text, property ? property->Data.Name.View() : "");
    if (!edit.Problem.empty())
        return edit;
    if (!property) {
        TCSSNode *selector = SelectorFor(focused, selectorText, edit);
        if (!selector)
            return edit;
        // The declaration starts without a name; SetProperty or PutValue can fill it in later.
        property = m_tree.AddChild(selector, NewItem(nkProperty, "", text));
        edit.Focus = property;
    }
    property->Data.Value = text;
    Touch(property, edit);
    return edit;
}

TFieldEdit TEditFields::PutValue(TCSSNode *focused, std::string_view value, std::string_view defaultProperty,
                                 std::string_view selectorText)
{
    TCSSNode *property = FindOwner(focused, KindBit(nkProperty));
    const std::string_view name = Trim(defaultProperty);
    if (name.empty())
        return SetValue(focused, value, selectorText);
    TFieldEdit edit;
    // An existing declaration is judged by its own name, even an empty one; the default name is
    // used only when there is no declaration.
    edit.Problem = TypedTextProblem(TTypedPart::tpValue, value, property ? property->Data.Name.View() : name);
    if (!edit.Problem.empty())
        return edit;
    if (property) {
        // The property field is empty only for a declaration without a name.
        if (Trim(property->Data.Name.View()).empty())
            property->Data.Name = name;
        property->Data.Value = value;
        Touch(property, edit);
        return edit;
    }
    TCSSNode *selector = SelectorFor(focused, selectorText, edit);
    if (!selector)
        return edit;
    // Reuses the first visible declaration of that name: putting "red" for color into "p { color:
    // blue }" changes blue instead of adding a second color.
    for (TCSSNode *child : selector->Children())
        if (child->Data.Kind == nkProperty && child->Visible() && EqualsNoCase(Trim(child->Data.Name.View()), name)) {
            property = child;
            break;
        }
    if (!property)
        property = m_tree.AddChild(selector, NewItem(nkProperty, name));
    // Set for a declaration found in the rule as well as for a new one, since the focus was not on
    // either.
    edit.Focus = property;
    property->Data.Value = value;
    Touch(property, edit);
    return edit;
}

TFieldEdit TEditFields::PutValueText(TCSSNode *focused, std::string_view text, std::string_view selectorText)
{
    // A text that can stand as a value is one, whatever it holds.
    const TCSSNode *current = FindOwner(focused, KindBit(nkProperty));
    if (TypedTextProblem(TTypedPart::tpValue, text, current ? current->Data.Name.View() : "").empty())
        return SetValue(focused, text, selectorText);
    TFieldEdit edit;
    const auto declarations = TypedDeclarations(text, &edit.Problem);
    // The problem reported is the one from reading declarations; the one from the value check was
    // only used to choose the path.
    if (!declarations)
        return edit;
    edit.Problem.clear();
    // Relies on a successful result holding at least one declaration.
    const TTypedDeclaration &first = declarations->front();
    TCSSNode *property = FindOwner(focused, KindBit(nkProperty));
    if (!property) {
        TCSSNode *selector = SelectorFor(focused, selectorText, edit);
        if (!selector)
            return edit;
        property = m_tree.AddChild(selector, NewItem(nkProperty, first.Name));
        edit.Focus = property;
    } else if (!first.Name.empty()) {
        // A new name makes it another declaration, so the old important mark goes. Without a name,
        // text for "color: blue !important" changes only the value, and the mark is kept below.
        property->Data.Name = first.Name;
        property->Data.Important = false;
    }
    property->Data.Value = first.Value;
    property->Data.Important = property->Data.Important || first.Important;
    TCSSNode *last = property;
    // last moves along to keep the typed order: for a, b and c, b goes behind a and c behind b.
    // Inserting each behind property would give a, c, b.
    for (std::size_t i = 1; i < declarations->size(); ++i) {
        const TTypedDeclaration &next = (*declarations)[i];
        TCSSData data = NewItem(nkProperty, next.Name, next.Value);
        data.Important = next.Important;
        last = m_tree.InsertAfter(last, std::move(data));
        m_tree.MarkModified(last);
    }
    // Touched last, so Changed names the first declaration; the ones added behind it were marked
    // in the loop.
    Touch(property, edit);
    return edit;
}

} // namespace vemora
