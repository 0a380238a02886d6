#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/projecttree.h"

namespace vemora {

// The texts the two previews send to their browser: the style of the rule being edited on
// a sample of HTML, and the rules of a whole style container on the page template. They
// are built here so that what the browser gets is tested without one.

// The sample text as HTML: '"', '&', '<' and '>' become entities; nothing else changes.
std::string EscapeHTML(std::string_view text);

// A url() reference of a style sheet in folder as the browser of the preview can follow
// it: a relative or absolute file reference becomes a "file://" URL; a reference with a
// scheme (http:, data:) or a network path stays as it is, and so does one that cannot be
// resolved (empty, or a folder that is not absolute). The result is safe inside double
// quotes.
std::optional<std::string> PreviewLinkURL(std::string_view reference, std::string_view folder);

// A declaration value with every url() in it pointing where PreviewLinkURL says, written
// url("..."); everything else stays byte for byte.
std::string PreviewValue(std::string_view value, std::string_view folder);

// The visible declarations of a rule, in tree order, each as " name: value; " (with
// "!important" before the ";" when it is set), url() values made absolute against the
// folder of the file that holds the rule.
std::string DeclarationsText(const TCSSNode *rule);

// previewSelector + " {" + declarations + "}", the style of the selector preview.
std::string SelectorStyleText(std::string_view previewSelector, const TCSSNode *rule);

// The visible rules directly inside a container (a sheet, an @media block, a document):
// one blank, then "selector {declarations} " for each. Rules in nested blocks, comments and
// imports are left out. Empty without a container.
std::string ProjectStyleText(const TCSSNode *container);
// The same rules one by one, each "selector {declarations} ", for a browser that sets
// them in parts.
std::vector<std::string> ProjectStyleRules(const TCSSNode *container);

// The element names a selector offers for the sample: its pieces between blanks, "+", ","
// and ">", each cut after its first character at the first character that cannot be in a
// name ('div.note' gives 'div', 'a:hover' gives 'a'), kept only when it is all name
// characters ('.note', '#main' and '*' are dropped), each name once (ignoring case).
std::vector<std::string> ElementChoices(std::string_view selectorText);

// True for a name of letters, digits, "-" and "_" only.
bool IsElementName(std::string_view name);

// What the selector preview is asked to show.
struct TSelectorSampleInput
{
    bool HasRule = false;    // there is a rule being edited
    bool UseElement = false; // "Enables HTML predefined style" is down
    std::string Element;     // the chosen element, empty when the chooser is empty
    std::string SampleText;  // as typed; escaped here
    bool BlockAround = false; // "Between the blocks"
    bool TextAround = false;  // "Between the text"
};

struct TSelectorSample
{
    std::string Body;
    std::string PreviewSelector; // ".def" or the element name
};

// Reads the sample markup of an element; none when there is no such sample.
using TTagSampleLoader = std::function<std::optional<std::string>(std::string_view element)>;

// The sample of "Tags/<element>.html" in the data folder (the name in lower case), or none.
std::optional<std::string> LoadTagSample(std::string_view element);

// The body of the selector preview and the selector its style is written under: the sample
// (a span of class "def", the element's sample markup, or the element with class "def")
// with every "&t" replaced by the escaped sample text, between the surrounding paragraphs
// and texts that are switched on.
TSelectorSample SelectorSample(const TSelectorSampleInput &input, const TTagSampleLoader &loadSample = LoadTagSample);

// The page of the document preview: the document when "View Document" is down and there
// is one, else the style template.
std::string PreviewURL(bool viewDocument, std::string_view documentPath, std::string_view styleTemplatePath);

} // namespace vemora
