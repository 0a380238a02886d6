/*
 * Finds the colours inside a CSS value by byte offset and swaps one of them for another. Collect
 * cuts the value at separators, tests each component as a colour and goes into the arguments of
 * other functions; the helpers above it keep strings, escapes and parentheses in one piece.
 * TargetColor chooses among the spans by the caret, and PlaceColor copies the text around the
 * chosen span unchanged.
 */
#include "core/values/colorcomponents.h"

#include "core/base/textutils.h"
#include "core/values/colorfunctions.h"
#include "core/values/csscolors.h"

namespace vemora {

namespace {

bool IsSeparator(char c) { return IsBlank(c) || c == ',' || c == '/'; }

// The end of a quoted string that starts at open (just after its closing quote), or end.
std::size_t StringEnd(std::string_view text, std::size_t open, std::size_t end)
{
    for (std::size_t i = open + 1; i < end; ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == text[open])
            return i + 1;
    }
    return end;
}

// The position of the ")" that closes the "(" at open, or end when it is never closed.
std::size_t ClosingParenthesis(std::string_view text, std::size_t open, std::size_t end)
{
    int depth = 0;
    for (std::size_t i = open; i < end; ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            // One less than the string's end, because the loop's own step adds it back.
            // Parentheses inside the quotes are thus not counted.
            i = StringEnd(text, i, end) - 1;
        } else if (c == '\\') {
            ++i;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return i;
        }
    }
    return end;
}

// The end of the component that starts at start: the next separator outside strings and
// parentheses.
std::size_t ComponentEnd(std::string_view text, std::size_t start, std::size_t end)
{
    std::size_t i = start;
    while (i < end) {
        const char c = text[i];
        if (IsSeparator(c))
            break;
        if (c == '"' || c == '\'') {
            i = StringEnd(text, i, end);
            continue;
        }
        if (c == '(') {
            // An unclosed "(" gives end, and end + 1 would lie outside the range, so the result is
            // held to end.
            i = std::min(ClosingParenthesis(text, i, end) + 1, end);
            continue;
        }
        // A backslash takes the next character with it, so an escaped blank or comma doesn't end
        // the component.
        i += c == '\\' && i + 1 < end ? 2 : 1;
    }
    return i;
}

// Functions whose arguments are not colours of the value: a link, a variable's name, an
// environment value, an attribute.
bool HidesColors(std::string_view name)
{
    for (std::string_view hiding : {"url", "var", "env", "attr", "src"})
        if (name == hiding)
            return true;
    return false;
}

// Offsets always refer to the whole text, even in nested calls, so spans need no shifting. In
// "linear-gradient(red, blue)" the nested call starts at 16 and adds {16, 19} and {21, 25}.
void Collect(std::string_view text, std::size_t from, std::size_t to, std::vector<TColorSpan> &out)
{
    std::size_t i = from;
    while (i < to) {
        if (IsSeparator(text[i])) {
            ++i;
            continue;
        }
        const std::size_t end = ComponentEnd(text, i, to);
        const std::string_view component = text.substr(i, end - i);
        std::size_t open = 0;
        while (open < component.size() && IsIdentChar(component[open]))
            ++open;
        if (open > 0 && open < component.size() && component[open] == '(') {
            const std::string name = ToLowerAscii(component.substr(0, open));
            // A colour function is one span or none: its arguments aren't searched, even when it
            // can't be read as a colour.
            if (IsColorFunctionName(name)) {
                if (ReadCSSColor(component, false).Kind != TColorKind::ckNone)
                    out.push_back({i, end});
            } else if (!HidesColors(name)) {
                const std::size_t close = ClosingParenthesis(text, i + open, end);
                Collect(text, i + open + 1, close, out);
            }
        } else if (component.front() == '#' || open == component.size()) {
            // A "#" colour, or a name: a keyword, a named colour, "currentcolor".
            if (EqualsNoCase(component, "currentcolor") || ReadCSSColor(component, false).Kind != TColorKind::ckNone)
                out.push_back({i, end});
        }
        i = end;
    }
}

} // namespace

std::vector<TColorSpan> ColorComponents(std::string_view value)
{
    std::vector<TColorSpan> spans;
    Collect(value, 0, value.size(), spans);
    return spans;
}

std::optional<TColorSpan> TargetColor(std::string_view value, std::optional<std::size_t> caret)
{
    const std::vector<TColorSpan> spans = ColorComponents(value);
    if (spans.empty())
        return std::nullopt;
    if (caret)
        for (const TColorSpan &span : spans)
            if (span.Start <= *caret && *caret <= span.End)
                return span;
    return spans.back();
}

bool IsSingleComponent(std::string_view value)
{
    std::size_t start = 0;
    while (start < value.size() && IsSeparator(value[start]))
        ++start;
    std::size_t end = ComponentEnd(value, start, value.size());
    while (end < value.size() && IsSeparator(value[end]))
        ++end;
    // Text left after one component and the separators around it means a second one: "1px solid"
    // stops at 4 of 9. An empty value gives 0 of 0 and is true.
    return end >= value.size();
}

std::optional<TPlacedColor> PlaceColor(std::string_view value, std::optional<std::size_t> caret,
                                       std::string_view colorText)
{
    const std::optional<TColorSpan> target = TargetColor(value, caret);
    if (!target)
        return std::nullopt;
    TPlacedColor placed;
    placed.Value.reserve(value.size() + colorText.size());
    placed.Value.append(value.substr(0, target->Start));
    placed.Value.append(colorText);
    placed.Value.append(value.substr(target->End));
    // Counted in the new text: "blue" put at 10 in "1px solid red" gives 14, the end of "1px solid
    // blue".
    placed.Caret = target->Start + colorText.size();
    return placed;
}

} // namespace vemora
