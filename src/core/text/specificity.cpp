/*
 * Works out how much each selector of a CSS selector list weighs, and spells nested rules out as
 * plain selectors. SelectorSpecificities cuts the list at its top-level commas and hands each part
 * to Complex, which adds up ids, classes and types from left to right; for a pseudo with brackets
 * it goes through AddPseudo and ListMax back into itself. One TScan travels through that
 * recursion, so that a "&" met deep in brackets is known at the top. RuleSpecificities and
 * ResolvedSelector climb the rule tree and settle the enclosing rule before the inner one.
 */
#include "core/text/specificity.h"

#include <algorithm>

#include "core/text/cssreader.h"

namespace vemora {

namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsNameByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_'
        || u >= 0x80;
}

// s[i] is a backslash: the index after its escape (up to six hex digits and one blank, or
// one character).
std::size_t SkipEscape(std::string_view s, std::size_t i)
{
    ++i;
    if (i >= s.size())
        return i;
    if (!IsHex(s[i]))
        return i + 1;
    for (int n = 0; i < s.size() && n < 6 && IsHex(s[i]); ++n)
        ++i;
    // The blank that ends a hex escape belongs to it, and CR LF counts as one blank. So the name
    // in ".a\26 b" runs on through "b"; were the blank left over, "b" would be counted as a type
    // of its own.
    if (i + 1 < s.size() && s[i] == '\r' && s[i + 1] == '\n')
        return i + 2;
    return i < s.size() && IsBlank(s[i]) ? i + 1 : i;
}

// Escapes are stepped over whole, so ".md\:flex" is one class name and not a class with a ":flex"
// behind it.
std::size_t SkipName(std::string_view s, std::size_t i)
{
    while (i < s.size()) {
        if (s[i] == '\\')
            i = SkipEscape(s, i);
        else if (IsNameByte(s[i]))
            ++i;
        else
            break;
    }
    return i;
}

// s[i] opens a string: the index after its closing quote (or the end).
std::size_t SkipString(std::string_view s, std::size_t i)
{
    const char quote = s[i++];
    while (i < s.size() && s[i] != quote) {
        if (s[i] == '\\')
            ++i;
        ++i;
    }
    // A backslash as the last byte moves i one past the end in the loop, so the result is cut back
    // to the size.
    return std::min(i + 1, s.size());
}

// s[i] opens a comment: the index after its end (or the end).
std::size_t SkipComment(std::string_view s, std::size_t i)
{
    const std::size_t end = s.find("*/", i + 2);
    return end == std::string_view::npos ? s.size() : end + 2;
}

bool OpensComment(std::string_view s, std::size_t i) { return s[i] == '/' && i + 1 < s.size() && s[i + 1] == '*'; }

// s[i] is "(" or "[": the index of the bracket that closes it, or the end.
std::size_t Closing(std::string_view s, std::size_t i)
{
    int depth = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '"' || c == '\'') {
            i = SkipString(s, i);
            continue;
        }
        if (OpensComment(s, i)) {
            i = SkipComment(s, i);
            continue;
        }
        if (c == '\\') {
            i = SkipEscape(s, i);
            continue;
        }
        if (c == '(' || c == '[')
            ++depth;
        else if ((c == ')' || c == ']') && --depth == 0)
            return i;
        ++i;
    }
    return s.size();
}

// The parts of a list between its commas at the top level.
std::vector<std::string_view> SplitList(std::string_view s)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '"' || c == '\'')
            i = SkipString(s, i);
        else if (OpensComment(s, i))
            i = SkipComment(s, i);
        else if (c == '\\')
            i = SkipEscape(s, i);
        else if (c == '(' || c == '[')
            i = std::min(Closing(s, i) + 1, s.size());
        else if (c == ',') {
            parts.push_back(s.substr(start, i - start));
            start = ++i;
        } else
            ++i;
    }
    parts.push_back(s.substr(start));
    return parts;
}

bool IsEmptyPart(std::string_view part)
{
    for (std::size_t i = 0; i < part.size();) {
        if (OpensComment(part, i))
            i = SkipComment(part, i);
        else if (IsBlank(part[i]))
            ++i;
        else
            return false;
    }
    return true;
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool OneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// One object serves one top-level selector and is handed by reference through the recursion;
// UsedNesting is set there and never cleared.
struct TScan
{
    const TSpecificity *Nesting = nullptr; // what "&" counts; none outside nested rules
    bool UsedNesting = false;
};

TSpecificity Complex(std::string_view s, TScan &scan);

// The most specific selector of an argument list.
TSpecificity ListMax(std::string_view list, TScan &scan)
{
    // Starts at (0,0,0), so an empty list counts nothing. In ".a.b, #c" the (0,2,0) loses to
    // (1,0,0), as A is compared first.
    TSpecificity most;
    for (std::string_view part : SplitList(list))
        if (!IsEmptyPart(part))
            most = std::max(most, Complex(part, scan));
    return most;
}

// The selector list after "of" in "2n+1 of .a, .b", or nothing.
std::string_view AfterOf(std::string_view arg)
{
    for (std::size_t i = 0; i + 2 <= arg.size(); ++i) {
        // The word must stand between blanks or the ends of the argument, so the same letters
        // inside a longer word are passed over. In "2n+1 of .a" it is met at index 5 and " .a"
        // comes back.
        const bool before = i == 0 || IsBlank(arg[i - 1]);
        const bool after = i + 2 == arg.size() || IsBlank(arg[i + 2]);
        if (before && after && (arg[i] == 'o' || arg[i] == 'O') && (arg[i + 1] == 'f' || arg[i + 1] == 'F'))
            return arg.substr(i + 2);
    }
    return {};
}

// One pseudo-class or pseudo-element, name without colons, arg its brackets' text.
void AddPseudo(TSpecificity &weight, bool element, std::string_view rawName, bool hasArg, std::string_view arg,
               TScan &scan)
{
    const std::string name = Lower(rawName);
    // The four pseudo-elements of CSS 2 are still written with one colon.
    if (element || OneOf(name, {"before", "after", "first-line", "first-letter"})) {
        ++weight.C;
        // "::slotted(.a)" counts itself and its argument, (0,1,1); the arguments of other
        // pseudo-elements add nothing.
        if (name == "slotted" && hasArg)
            weight += ListMax(arg, scan);
        return;
    }
    // These weigh nothing themselves, only through their argument: ":is(.a, #b)" gives (1,0,0).
    if (OneOf(name, {"is", "matches", "not", "has"})) {
        if (hasArg)
            weight += ListMax(arg, scan);
        return;
    }
    if (name == "where") {
        ListMax(arg, scan); // an "&" in it still makes the nested selector non-relative
        return;
    }
    ++weight.B;
    // ":nth-child(2n+1 of .a, #b)" gives (0,1,0) for itself and (1,0,0) for the list, (1,1,0)
    // together. Without "of" the list is empty and adds nothing.
    if (hasArg && OneOf(name, {"nth-child", "nth-last-child"}))
        weight += ListMax(AfterOf(arg), scan);
    else if (hasArg && OneOf(name, {"host", "host-context"}))
        weight += ListMax(arg, scan);
}

TSpecificity Complex(std::string_view s, TScan &scan)
{
    TSpecificity weight;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (OpensComment(s, i)) {
            i = SkipComment(s, i);
        } else if (c == '#') {
            ++weight.A;
            i = SkipName(s, i + 1);
        } else if (c == '.') {
            ++weight.B;
            i = SkipName(s, i + 1);
        } else if (c == '[') {
            ++weight.B;
            // The attribute is jumped whole, so that the names in it are not counted as types. An
            // unclosed bracket gives the size plus one, which ends the loop.
            i = Closing(s, i) + 1;
        } else if (c == '&') {
            // Outside any rule "&" stands for :scope, a pseudo-class.
            weight += scan.Nesting ? *scan.Nesting : TSpecificity{0, 1, 0};
            scan.UsedNesting = true;
            ++i;
        } else if (c == ':') {
            const bool element = i + 1 < s.size() && s[i + 1] == ':';
            const std::size_t start = i + (element ? 2 : 1);
            const std::size_t end = SkipName(s, start);
            std::string_view arg;
            const bool hasArg = end < s.size() && s[end] == '(';
            if (hasArg) {
                const std::size_t close = Closing(s, end);
                arg = s.substr(end + 1, close - end - 1);
                i = close + 1;
            } else {
                i = end;
            }
            AddPseudo(weight, element, s.substr(start, end - start), hasArg, arg, scan);
        } else if (c == '\\' || (IsNameByte(c) && !(c >= '0' && c <= '9'))) {
            // A digit cannot start a name and does not get here, so "50%" counts nothing. In
            // "a||b" both types count, as the second "|" makes it a combinator and not a prefix.
            const std::size_t end = SkipName(s, i);
            // "ns|a": the namespace prefix counts nothing, the type after it does.
            if (!(end < s.size() && s[end] == '|' && (end + 1 >= s.size() || s[end + 1] != '|')))
                ++weight.C;
            i = std::max(end, i + 1);
        } else if (c == '"' || c == '\'') {
            i = SkipString(s, i);
        } else {
            ++i; // blanks, combinators, "*" and "|"
        }
    }
    return weight;
}

// The at-rules whose blocks hold something other than style rules.
bool HoldsNoStyleRules(const TCSSNode *block)
{
    const std::string keyword = Lower(AtKeyword(block->Data.Name.View()));
    // Matching the ending finds prefixed forms such as "-webkit-keyframes" as well.
    return keyword.ends_with("keyframes") || OneOf(keyword, {"font-feature-values", "page"});
}

} // namespace

std::vector<TSpecificity> SelectorSpecificities(std::string_view list, const TSpecificity *nesting)
{
    std::vector<TSpecificity> out;
    std::size_t first = 0;
    while (first < list.size() && IsBlank(list[first]))
        ++first;
    // Without this stop Complex would count the words of "@media print" as types.
    if (first == list.size() || list[first] == '@')
        return out;
    for (std::string_view part : SplitList(list)) {
        if (IsEmptyPart(part))
            continue;
        // Fresh for each part: a "&" in one selector must not keep nesting from being added to the
        // next. With nesting (1,0,0), "a, &.b" gives (1,0,1) and (1,1,0).
        TScan scan{nesting};
        TSpecificity weight = Complex(part, scan);
        if (nesting && !scan.UsedNesting)
            weight += *nesting;
        out.push_back(weight);
    }
    return out;
}

TSpecificity MostSpecific(const std::vector<TSpecificity> &list)
{
    TSpecificity most;
    for (const TSpecificity &weight : list)
        most = std::max(most, weight);
    return most;
}

std::vector<TSpecificity> RuleSpecificities(const TCSSNode *rule)
{
    if (!rule || rule->Data.Kind != nkSelector)
        return {};
    // Climbs through at-rule blocks to the nearest enclosing selector, which is weighed by
    // recursion, so that levels add up: "#a" holding ".b" holding "p" gives (1,0,0), then (1,1,0),
    // then (1,1,1).
    for (const TCSSNode *up = rule->Parent(); up && !up->IsRoot(); up = up->Parent()) {
        if (up->Data.Kind == nkSelector) {
            const std::vector<TSpecificity> parent = RuleSpecificities(up);
            // A parent without specificities, such as a step inside keyframes, leaves nothing for
            // "&" to stand for, so the child gets an empty list too.
            if (parent.empty())
                return {};
            const TSpecificity nesting = MostSpecific(parent);
            return SelectorSpecificities(rule->Data.Name.View(), &nesting);
        }
        if (up->Data.Kind == nkMedia && HoldsNoStyleRules(up))
            return {};
        // A parent of another kind ends the climb, and the rule is weighed as a top-level one,
        // where "&" counts (0,1,0).
        if (up->Data.Kind != nkMedia)
            break;
    }
    return SelectorSpecificities(rule->Data.Name.View());
}

std::string ResolvedSelector(const TCSSNode *rule)
{
    if (!rule)
        return {};
    const std::string own(rule->Data.Name.View());
    const TCSSNode *up = rule->Parent();
    while (up && !up->IsRoot() && up->Data.Kind == nkMedia)
        up = up->Parent();
    if (!up || up->IsRoot() || up->Data.Kind != nkSelector || rule->Data.Kind != nkSelector)
        return own;
    // The brackets keep the parent's list together: ".a, .b" holding "&:hover, p" gives ":is(.a,
    // .b):hover, :is(.a, .b) p". With the bare list pasted in, ":hover" would belong to ".b"
    // alone.
    const std::string parent = ":is(" + ResolvedSelector(up) + ")";
    std::string out;
    for (std::string_view part : SplitList(own)) {
        while (!part.empty() && IsBlank(part.front()))
            part.remove_prefix(1);
        while (!part.empty() && IsBlank(part.back()))
            part.remove_suffix(1);
        if (part.empty())
            continue;
        if (!out.empty())
            out += ", ";
        if (part.find('&') == std::string_view::npos) {
            out += parent + ' ';
            out += part;
            continue;
        }
        for (char c : part) {
            if (c == '&')
                out += parent;
            else
                out += c;
        }
    }
    return out;
}

std::string SpecificityText(const TSpecificity &specificity)
{
    return '(' + std::to_string(specificity.A) + ',' + std::to_string(specificity.B) + ','
        + std::to_string(specificity.C) + ')';
}

std::string SpecificitiesText(const std::vector<TSpecificity> &list)
{
    std::string out;
    for (const TSpecificity &weight : list) {
        if (!out.empty())
            out += ' ';
        out += SpecificityText(weight);
    }
    return out;
}

} // namespace vemora
