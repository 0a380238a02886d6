#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/projecttree.h"

namespace vemora {

// What may be typed at the caret of the code view, read from the text before it: a
// property name at the start of a declaration (after "{" or ";"), a value of the property
// after its ":", a custom property name inside "var(", a class name after "." in a selector.
// Nothing inside comments and strings. Only a stretch before the caret is read, so a large
// text costs no more than a small one.
enum class TCompletionKind : std::uint8_t { ckNone, ckProperty, ckValue, ckCustomProperty, ckClass };

struct TCompletionContext
{
    TCompletionKind Kind = TCompletionKind::ckNone;
    std::string Prefix;   // what is typed of the word so far ("col", "--ma", "card")
    std::string Property; // for a value: the declaration's property, lower case
};

// text is the whole text and caret a byte offset in it. inBlock: the text starts inside a
// declaration block (the code view shows a declaration or the declarations of a rule).
TCompletionContext CompletionContextAt(std::string_view text, std::size_t caret, bool inBlock = false);

// The class names the project's selectors use, sorted, each once ("card" for ".card").
std::vector<std::string> ProjectClassNames(TCSSNode *root);

// The choices of a context from the sources, those that start with the prefix (without
// ASCII case, custom property names exactly), sorted and each once. The caller hands in
// what the knowledge spaces know: property names, and a property's keywords and functions.
struct TCompletionSources
{
    std::function<std::vector<std::string>()> PropertyNames;
    std::function<std::vector<std::string>(std::string_view property)> Values;
    TCSSNode *Project = nullptr; // custom properties and classes are the project's
};
std::vector<std::string> CompletionChoices(const TCompletionContext &context, const TCompletionSources &sources);

} // namespace vemora
