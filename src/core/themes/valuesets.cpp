/*
 * Keeps the check marks of the value tree in step with the value field, in both directions.
 * RefreshValueSets carries the field's text into the marks, while Check carries a ticked value to
 * the field through the host, once a current rule is ensured.
 */
#include "core/themes/valuesets.h"

#include <string>

#include "core/base/textutils.h"

namespace vemora {

void TValueSets::RefreshValueSets(bool hasProperty, std::string_view valueText)
{
    TThemeTree::Walk(m_themes.Root(), [&](TThemeNode *node) {
        switch (ItemKind(node)) {
        case tkGroup:
            node->SetCheckState(TCheckState::csUnchecked);
            break;
        case tkValue: {
            if (!hasProperty || !EqualsNoCase(node->Data.Name.View(), valueText)) {
                node->SetCheckState(TCheckState::csUnchecked);
                break;
            }
            node->SetCheckState(TCheckState::csChecked);
            TThemeNode *parent = node->Parent();
            // Parents are visited before their children, so these marks override the unchecking a
            // parent got earlier in the same walk. With "red" below "blue", the text "red" leaves
            // both checked and both named "red".
            for (; !parent->IsRoot() && ItemKind(parent) == tkValue; parent = parent->Parent()) {
                parent->SetCheckState(TCheckState::csChecked);
                parent->Data.Name = node->Data.Name.View();
                parent->Data.ImageIndex = node->Data.ImageIndex;
            }
            if (!parent->IsRoot() && ItemKind(parent) == tkGroup)
                parent->SetCheckState(TCheckState::csMixed);
            break;
        }
        default:
            break;
        }
        return true;
    });
}

bool TValueSets::Check(TThemeNode *item)
{
    if (!item || item->IsRoot() || ItemKind(item) != tkValue)
        return false;
    EnsureCurrentRule(m_project, m_host);
    // Only values directly beside the item change here; siblings of another kind keep their marks.
    for (TThemeNode *sibling : item->Parent()->Children())
        if (ItemKind(sibling) == tkValue)
            sibling->SetCheckState(sibling == item ? TCheckState::csChecked : TCheckState::csUnchecked);
    // The text is copied: the value field's road may refresh the sets on the way.
    const std::string text(item->Data.Name.View());
    m_host.SetValueEdit(text);
    return true;
}

} // namespace vemora
