// The blanks of selectors and the line break of a sheet, as the reader takes them.

#include <string>

#include "core/base/textutils.h"
#include "core/text/cssparser.h"
#include "core/text/cssreader.h"

namespace vemora {

std::string CollapseSelectorBlanks(std::string_view text)
{
    // Strings, escapes and unquoted url( keep their blanks, found as the scanner finds
    // them; a line end that closes a string stays a line end, or the string would go on.
    std::string out;
    out.reserve(text.size());
    TOpenText state;
    bool blank = false;
    char lineEnd = 0; // the line end that closed a string, kept as it was
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const bool plain = !state.Quote && !state.RawUrl && !state.Escape && !state.Comment;
        if (plain && IsBlank(c)) {
            blank = true;
            ++i;
            continue;
        }
        if (state.Quote && !state.Escape && (c == '\n' || c == '\r' || c == '\f')) {
            state.Quote = 0;
            blank = true;
            lineEnd = c;
            ++i;
            continue;
        }
        if (blank && !out.empty())
            out += lineEnd ? lineEnd : ' ';
        blank = false;
        lineEnd = 0;
        const std::size_t next = StepOpenText(text, i, state);
        out.append(text.substr(i, next - i));
        i = next;
    }
    return out;
}

bool NeedsBlankCollapse(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (IsBlank(text[i]) && (text[i] != ' ' || (i + 1 < text.size() && IsBlank(text[i + 1]))))
            return true;
    return false;
}

std::string_view DetectLineBreak(std::string_view text)
{
    const std::size_t at = text.find('\n');
    if (at == std::string_view::npos)
        return {};
    return at > 0 && text[at - 1] == '\r' ? std::string_view("\r\n") : std::string_view("\n");
}

} // namespace vemora
