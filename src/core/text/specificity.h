#pragma once

#include <compare>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/projecttree.h"

namespace vemora {

// How strongly a selector claims an element: ids, then classes, attributes and
// pseudo-classes, then types and pseudo-elements. :is(), :not() and :has() count their most
// specific argument, :where() counts nothing, and :nth-child(An+B of S) counts a
// pseudo-class and S. Compared component by component, as the cascade does.
struct TSpecificity
{
    int A = 0; // ids
    int B = 0; // classes, attributes, pseudo-classes
    int C = 0; // types, pseudo-elements

    auto operator<=>(const TSpecificity &) const = default;
    TSpecificity &operator+=(const TSpecificity &other)
    {
        A += other.A;
        B += other.B;
        C += other.C;
        return *this;
    }
};

// The specificity of each selector of a list, in its order ("a, #b" gives two). A nesting
// selector "&" counts as nesting (the parent rule's list taken as :is()); a nested selector
// without "&" is relative to its parent and so counts it once too. Blank or at-rule text
// gives an empty list.
std::vector<TSpecificity> SelectorSpecificities(std::string_view list, const TSpecificity *nesting = nullptr);

// The largest of a list's specificities: what "&" or :is() of that list counts.
TSpecificity MostSpecific(const std::vector<TSpecificity> &list);

// The specificities of a rule item's selectors, with the rules it is nested in counted as
// the nesting selector says.
std::vector<TSpecificity> RuleSpecificities(const TCSSNode *rule);

// The selector a browser matches for a rule item: a rule nested in another has its "&"
// (or, without one, its start) taken as :is() of the enclosing rule's selector.
std::string ResolvedSelector(const TCSSNode *rule);

// "(1,2,0)", and a list as "(0,0,1) (1,1,0)".
std::string SpecificityText(const TSpecificity &specificity);
std::string SpecificitiesText(const std::vector<TSpecificity> &list);

} // namespace vemora
