#pragma once

#include <string>
#include <string_view>

#include "core/model/projecttree.h"

namespace vemora {

// What shapes the written text.
struct TWriterOptions
{
    bool Compact = false;
    int IndentWidth = 1;
    bool UppercaseSelectors = false;
    bool UppercaseProperties = false;
    // Line break of the text, unless the file being written was read with another one.
    std::string LineBreak = "\n";
};

// The text of one item, as the code view shows it and the clipboard takes it.
std::string ItemText(const TCSSNode *node, const TWriterOptions &options);
// The content of an item: a property's value and the texts of its visible children.
std::string BodyText(const TCSSNode *node, const TWriterOptions &options);
// What is saved for a style sheet item: its body, in the line break the file was read with.
std::string StyleSheetText(const TCSSNode *file, const TWriterOptions &options);

// Property names change case; custom properties ("--Name") keep theirs.
std::string PropertyCase(std::string_view name, bool upper);
// Element names, pseudo-classes and pseudo-elements change case; class names, ids,
// attribute selectors, strings and escapes keep theirs. With caseSensitiveElements (style
// of an XML or SVG document) element names keep their case too, and a name written in
// mixed case (an SVG element such as linearGradient) is never changed.
std::string SelectorCase(std::string_view selector, bool upper, bool caseSensitiveElements = false);

} // namespace vemora
