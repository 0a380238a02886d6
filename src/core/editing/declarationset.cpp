#include "core/editing/declarationset.h"

#include "core/base/textutils.h"
#include "core/text/declarationtext.h"

namespace vemora {

namespace {

// The name of the shorthand a group of longhands was read from, as written; empty for any
// other item.
std::string_view ShorthandName(const TCSSNode *node)
{
    const TCSSData &d = node->Data;
    if (d.Kind != nkProperty || d.Grouped == 0 || d.HasFlag(sfGrouped) || !d.Source || d.Span.End < d.Span.Own
        || d.Span.End > d.Source->Size())
        return {};
    std::string_view name;
    std::string_view value;
    SplitDeclarationView(d.Source->Slice(d.Span.Own, d.Span.End), name, value);
    return name;
}

} // namespace

bool SamePropertyName(std::string_view a, std::string_view b)
{
    a = Trim(a);
    b = Trim(b);
    return a.starts_with("--") || b.starts_with("--") ? a == b : EqualsNoCase(a, b);
}

TCSSNode *WinningDeclaration(TCSSNode *rule, std::string_view property)
{
    TCSSNode *last = nullptr;
    TCSSNode *important = nullptr;
    for (TCSSNode *child : rule->Children()) {
        if (!child->Visible() || child->Data.Kind != nkProperty)
            continue;
        const std::string_view shorthand = ShorthandName(child);
        if (!SamePropertyName(child->Data.Name.View(), property)
            && (shorthand.empty() || !SamePropertyName(shorthand, property)))
            continue;
        last = child;
        if (child->Data.Important)
            important = child;
    }
    return important ? important : last;
}

TCSSNode *SetDeclarationValue(TProjectTree &tree, TCSSNode *declaration, std::string_view property,
                              std::string_view value, bool important)
{
    TCSSData &d = declaration->Data;
    if (const std::string_view shorthand = ShorthandName(declaration);
        !shorthand.empty() && SamePropertyName(shorthand, property) && !SamePropertyName(d.Name.View(), property)) {
        const std::string name(shorthand);
        for (std::uint8_t k = 0; k < d.Grouped; ++k) {
            TCSSNode *next = declaration->NextSibling();
            if (!next || !next->Data.HasFlag(sfGrouped))
                break;
            tree.Delete(next);
        }
        d.Grouped = 0;
        d.Name = name;
    }
    d.Value = value;
    if (important)
        d.Important = true;
    tree.NotifyDataChanged(declaration);
    return declaration;
}

} // namespace vemora
