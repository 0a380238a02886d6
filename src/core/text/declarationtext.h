#pragma once

#include <string>
#include <string_view>

namespace vemora {

// The parts of a declaration, a value and a function call, cut where the CSS scanner
// would cut them: a ":" or "!" inside a string, a comment or brackets is part of the text.

struct TDeclarationParts
{
    std::string Name;
    std::string Value;
};
TDeclarationParts SplitDeclaration(std::string_view text);
// The same without copies; the views point into text. Returns DeclarationHasColon(text).
bool SplitDeclarationView(std::string_view text, std::string_view &name, std::string_view &value);
// Whether a declaration's text has its colon: "--x" has none, and a browser
// drops it, where "--x:" is a custom property with an empty value.
bool DeclarationHasColon(std::string_view text);

struct TImportantParts
{
    std::string Value;
    bool Important = false;
};
TImportantParts SplitImportant(std::string_view value);
// The same without copies: the value before "! important", a view into value.
std::string_view SplitImportantView(std::string_view value, bool &important);

struct TFunctionParts
{
    std::string Name;
    std::string Argument;
    bool Ok = false;
};
TFunctionParts SplitFunction(std::string_view text);
std::string UrlArgument(std::string_view text);
std::string MakeComment(std::string_view text);

} // namespace vemora
