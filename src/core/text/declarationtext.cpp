#include "core/text/declarationtext.h"

#include "core/base/bytescan.h"
#include "core/base/textutils.h"
#include "core/text/cssparser.h"

#include <array>

namespace vemora {

namespace {

// The first ":" outside strings, url( and escapes, read as the CSS scanner reads them: a
// colon inside "a:b" is part of the text, and splitting there would change what is
// written back around it.
std::size_t FirstColon(std::string_view text)
{
    // Up to the first byte that may open a string, comment, escape or bracket nothing is
    // open, so a colon met before it is the one.
    const std::size_t plain = FindAnyOf<':', '"', '\'', '\\', '/', '(', '[', '{'>(text);
    if (plain == text.size())
        return std::string_view::npos;
    if (text[plain] == ':')
        return plain;
    // Outside brackets too: a name is never bracketed, and a colon in "a[x:y]" is no
    // declaration's.
    TOpenText state;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ':' && !state.Escape && !state.Comment && !state.Quote && !state.RawUrl
            && state.Closers.empty())
            return i;
        i = StepOpenText(text, i, state);
    }
    return std::string_view::npos;
}

} // namespace

bool SplitDeclarationView(std::string_view text, std::string_view &name, std::string_view &value)
{
    // A line end that closes a string or follows a backslash stays: without it the string
    // would take in what is written after it.
    const auto trim = [](std::string_view part) { return TrimRightKeepingLineEnd(TrimLeft(part)); };
    const std::size_t colon = FirstColon(text);
    if (colon != std::string_view::npos) {
        name = trim(text.substr(0, colon));
        if (!name.empty()) {
            value = trim(text.substr(colon + 1));
            return true;
        }
    }
    name = text == ":" ? std::string_view() : trim(text);
    value = {};
    return colon != std::string_view::npos;
}

bool DeclarationHasColon(std::string_view text)
{
    // A colon with no name before it (": red", ":") is still a colon: the text was written
    // as a declaration, and writing it back without one would turn it into another text.
    return FirstColon(text) != std::string_view::npos;
}

TDeclarationParts SplitDeclaration(std::string_view text)
{
    std::string_view name;
    std::string_view value;
    SplitDeclarationView(text, name, value);
    return {std::string(name), std::string(value)};
}

std::string_view SplitImportantView(std::string_view value, bool &important)
{
    important = false;
    const std::string_view trimmed = TrimRightKeepingLineEnd(TrimLeft(value));
    // The last "important" decides, so 'content: "important" !important' is flagged too.
    constexpr std::string_view kWord = "important";
    if (!trimmed.ends_with(kWord))
        return trimmed;
    std::size_t i = trimmed.size() - kWord.size();
    while (i > 0 && trimmed[i - 1] == ' ')
        --i;
    if (i > 0 && trimmed[i - 1] == '!') {
        // Inside a string, a comment or brackets left open (by the end of the text) the
        // word is part of them.
        const std::string_view before = trimmed.substr(0, i - 1);
        if (MayLeaveOpen(before) && ScanOpenText(before).Open())
            return trimmed;
        important = true;
        return TrimRightKeepingLineEnd(TrimLeft(before));
    }
    return trimmed;
}

TImportantParts SplitImportant(std::string_view value)
{
    TImportantParts parts;
    parts.Value = std::string(SplitImportantView(value, parts.Important));
    return parts;
}

TFunctionParts SplitFunction(std::string_view text)
{
    TFunctionParts parts;
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return parts;
    parts.Name = std::string(Trim(text.substr(0, open)));
    parts.Argument = std::string(Trim(text.substr(open + 1, close - open - 1)));
    parts.Ok = true;
    return parts;
}

std::string UrlArgument(std::string_view text)
{
    const TFunctionParts parts = SplitFunction(text);
    if (!parts.Ok || !EqualsNoCase(parts.Name, "url"))
        return {};
    return StripQuoteChar('\'', StripQuoteChar('"', parts.Argument));
}

std::string MakeComment(std::string_view text)
{
    std::string out(Trim(text));
    if (out.starts_with("<!--")) {
        if (out.find("-->") == std::string::npos)
            out += "-->";
        return out;
    }
    if (!out.starts_with("/*"))
        out.insert(0, "/*");
    if (out.find("*/", 2) == std::string::npos)
        out += "*/";
    return out;
}

} // namespace vemora
