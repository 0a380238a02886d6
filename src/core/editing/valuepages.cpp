/*
 * Finds the item a value page should act on. FitsValuePage tests one declaration against a page;
 * FittingItem applies it to the focused item first and then to the visible declarations of the
 * same rule, in their order.
 */
#include "core/editing/valuepages.h"

#include "core/base/textutils.h"
#include "core/values/colorcomponents.h"
#include "core/values/valuekinds.h"

namespace vemora {

bool FitsValuePage(const TCSSNode *property, TValuePage page)
{
    if (!property || property->Data.Kind != nkProperty)
        return false;
    const std::string_view name = property->Data.Name.View();
    switch (page) {
    case TValuePage::vpColors:
        return IsColorProperty(name);
    case TValuePage::vpFiles:
        return IsImageValue(name, property->Data.Value.View());
    case TValuePage::vpFonts:
        return IsFontProperty(name);
    default:
        return false;
    }
}

TCSSNode *FittingItem(TCSSNode *focused, TValuePage page)
{
    if (!focused || page == TValuePage::vpSets || page == TValuePage::vpNone)
        return focused;
    if (FitsValuePage(focused, page))
        return focused;
    // A declaration whose value holds a colour ("border: 1px solid red") is one the colour
    // page edits, whatever its name.
    if (page == TValuePage::vpColors && focused->Data.Kind == nkProperty
        && !ColorComponents(focused->Data.Value.View()).empty())
        return focused;
    // A focused selector is its own rule, so both cases search the same list of children. A
    // declaration without a parent, or below something other than a selector, keeps the focus.
    TCSSNode *rule = focused->Data.Kind == nkProperty ? focused->Parent() : focused;
    if (!rule || rule->Data.Kind != nkSelector)
        return focused;
    for (TCSSNode *child : rule->Children())
        if (child->Visible() && FitsValuePage(child, page))
            return child;
    return rule;
}

} // namespace vemora
