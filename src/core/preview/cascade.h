#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/model/projecttree.h"
#include "core/text/specificity.h"

namespace vemora {

// One declaration of a rule that applies to a picked element, as the browser engine read
// it (shorthands already set out as their longhands).
struct TCascadeDeclaration
{
    std::string Name;
    std::string Value;
    bool Important = false;
    std::string Computed;    // the element's computed value of the property, from the engine
    bool Overridden = false; // another declaration wins, or an ancestor's does not inherit
};

// A rule the engine found matching the picked element (Distance 0) or one of its ancestors
// (the parent at 1, and so on), or the element's own style attribute.
struct TCascadeRule
{
    std::string Sheet;         // the file or style element it stands in
    std::string Selector;      // as the engine writes it; for a nested rule the rule's own text
    std::string FullSelector;  // what the engine matched: the nesting resolved
    std::string Layer;         // the cascade layer's name, empty outside layers
    int LayerOrder = -1;       // the layer's place among the layers (-1: outside layers)
    bool Inline = false;       // the element's style attribute
    std::vector<bool> Matched; // which selectors of FullSelector's list matched; empty: all
    int Order = 0;             // order of appearance among the document's rules
    int Distance = 0;
    std::string Ancestor; // "div#main.card" for a rule of an ancestor
    std::vector<TCascadeDeclaration> Declarations;
    TSpecificity Specificity; // of the most specific matched selector (set by OrderCascade)
    std::string Path;         // the local file of the sheet, empty for a style element
    int Occurrence = 0;       // rules of the same selector before it in its sheet
};

// Puts the rules in cascade order as a browser applies them and strikes out what loses:
// the element's rules first, most important first (the style attribute, then rules outside
// layers, then the layers from the last to the first, then the higher specificity, then the
// later rule), then the rules of each ancestor from the nearest on, keeping only the
// properties that inherit. A declaration loses to one of the same property with more
// importance (!important turns the order of layers round), origin, layer, specificity or a
// later place; an ancestor's declaration loses to any of the element's own and to a nearer
// ancestor's. Rules of ancestors left without declarations are dropped.
void OrderCascade(std::vector<TCascadeRule> &rules);

// The project's rule item an engine's rule stands for: the occurrence-th rule (from 0) of
// that selector, blanks aside, in the file at path, else in any file of the project (a
// style element's rules come from the project's items too). Null when none has it.
TCSSNode *FindRuleItem(TCSSNode *root, std::string_view path, std::string_view selector, int occurrence);

// Whether a property inherits by default (custom properties do).
bool IsInheritedProperty(std::string_view name);

} // namespace vemora
