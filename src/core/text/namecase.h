#pragma once

#include <string>
#include <string_view>

namespace vemora {

// The case options of the layout: which names in a selector or a declaration change to
// upper or lower case, and which keep theirs because their case matters or because they
// are no plain names (strings, escapes, attribute selectors, custom properties). Values
// never change case here; the writers decide which items are written in the layout at all.

// Property names change case; custom properties ("--Name") keep theirs.
std::string PropertyCase(std::string_view name, bool upper);
// Names of HTML elements, pseudo-classes, pseudo-elements and at-keywords change case;
// class names, ids, attribute selectors, strings, escaped names, namespaced names and the
// elements that SVG or MathML also name (whose case matters there) keep theirs. With
// caseSensitiveElements (style of an XML or SVG document) no element name changes.
std::string SelectorCase(std::string_view selector, bool upper, bool caseSensitiveElements = false);

// The same, appended to out: the writers put names straight into the text they make.
void AppendPropertyCase(std::string &out, std::string_view name, bool upper);
void AppendSelectorCase(std::string &out, std::string_view selector, bool upper, bool caseSensitiveElements);

} // namespace vemora
