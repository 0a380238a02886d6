/*
 * Works out what can be typed at a caret in CSS text and lists the names that match.
 * CompletionContextAt reads a limited stretch before the caret with Scan, takes the declaration or
 * selector begun after the last delimiter, and turns it into a kind, a prefix and, for values, a
 * property. CompletionChoices takes that context, gets candidates from the callbacks or the
 * project tree according to the kind, and filters them by the prefix. The two steps share nothing
 * but the context, which holds its own copies of the strings.
 */
#include "core/code/completion.h"

#include <algorithm>

#include "core/text/cssreader.h"
#include "core/values/customproperties.h"

namespace vemora {

namespace {

// How far back the context is looked for.
constexpr std::size_t kWindow = 4096;

// Bytes from 0x80 up count as name bytes, so a UTF-8 letter such as "é" is not cut in the middle
// of a name.
bool IsNameByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_'
        || u >= 0x80;
}
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Changes ASCII letters only, whatever the locale; the bytes of UTF-8 sequences pass through
// untouched.
std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The text before the caret read from the start of the window: where the last "{", "}"
// and ";" outside comments, strings and brackets stand, and whether the caret is in a
// comment or string.
struct TScan
{
    bool Quiet = false; // in a comment or a string
    std::size_t LastDelimiter = std::string_view::npos;
    char Delimiter = 0;
    std::vector<std::size_t> Opens; // the "{" still open, for their preludes
};

// Reads forward in one pass, because whether a "{" or ";" counts depends on what was opened before
// it. For "a { color: red; b" it ends with the ";" as last delimiter and one entry in Opens, the
// "{" at offset 2.
TScan Scan(std::string_view s)
{
    TScan scan;
    int brackets = 0;
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const std::size_t end = s.find("*/", i + 2);
            if (end == std::string_view::npos) {
                scan.Quiet = true;
                return scan;
            }
            i = end + 2;
        } else if (c == '"' || c == '\'') {
            ++i;
            // A line end closes the string as well, so a quote left open does not swallow the
            // lines after it. An escape takes two bytes, which keeps an escaped quote from closing
            // the string and can carry i past the end; hence the ">=" below.
            while (i < s.size() && s[i] != c && s[i] != '\n')
                i += s[i] == '\\' ? 2 : 1;
            if (i >= s.size()) {
                scan.Quiet = true;
                return scan;
            }
            ++i;
        } else if (c == '\\') {
            // An escaped byte has no meaning of its own: "\{" opens no block.
            i += 2;
        } else {
            // A closing bracket without an opening one is ignored, so the depth never falls below
            // 0 and later delimiters still count as standing outside brackets.
            if (c == '(' || c == '[')
                ++brackets;
            else if ((c == ')' || c == ']') && brackets > 0)
                --brackets;
            else if ((c == '{' || c == '}' || c == ';') && brackets == 0) {
                scan.LastDelimiter = i;
                scan.Delimiter = c;
                if (c == '{')
                    scan.Opens.push_back(i);
                else if (c == '}' && !scan.Opens.empty())
                    scan.Opens.pop_back();
            } else if (c == '{' || c == '}' || c == ';') {
                brackets = 0; // a bracket left open ends with the block
                scan.LastDelimiter = i;
                scan.Delimiter = c;
            }
            ++i;
        }
    }
    return scan;
}

// The prelude before the "{" at open: its text back to the delimiter before it.
std::string_view Prelude(std::string_view s, std::size_t open)
{
    // For the last "{" of "@media print { a {" this walks back to the first "{" and gives "a".
    std::size_t start = open;
    while (start > 0 && s[start - 1] != '{' && s[start - 1] != '}' && s[start - 1] != ';')
        --start;
    return Trim(s.substr(start, open - start));
}

// The name bytes right before the end of s.
std::string_view WordBefore(std::string_view s)
{
    std::size_t start = s.size();
    while (start > 0 && IsNameByte(s[start - 1]))
        --start;
    return s.substr(start);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && Lower(text.substr(0, prefix.size())) == Lower(prefix);
}

} // namespace

// The tests run in a fixed order: custom property, property, value, class. Kind is set only where
// a test succeeds, so a return before that leaves ckNone, as does a caret beyond the text.
TCompletionContext CompletionContextAt(std::string_view text, std::size_t caret, bool inBlock)
{
    TCompletionContext context;
    if (caret > text.size())
        return context;
    // With the caret at 10000 the window starts at 5904, then moves on to the next line start if
    // one comes before the caret.
    std::size_t from = caret > kWindow ? caret - kWindow : 0;
    // Start the window at a line start, where a comment or string is less likely to be open.
    if (from > 0) {
        const std::size_t line = text.find('\n', from);
        from = line == std::string_view::npos || line >= caret ? from : line + 1;
    }
    const std::string_view before = text.substr(from, caret - from);
    const TScan scan = Scan(before);
    if (scan.Quiet)
        return context;

    std::string prefix;
    // Has to come before the value test: in "color: var(--ma" the word follows a "(" after the
    // colon and would otherwise pass as a value of "color".
    if (VarPrefixAt(before, before.size(), prefix)) {
        context.Kind = TCompletionKind::ckCustomProperty;
        context.Prefix = prefix;
        return context;
    }
    // Whatever stands up to the last delimiter is finished; without a delimiter the segment is the
    // whole window.
    const std::size_t segmentStart = scan.LastDelimiter == std::string_view::npos ? 0 : scan.LastDelimiter + 1;
    // Comments in the declaration typed so far read as blanks.
    std::string blanked(before.substr(segmentStart));
    for (std::size_t open; (open = blanked.find("/*")) != std::string::npos;) {
        const std::size_t close = blanked.find("*/", open + 2);
        blanked.replace(open, close + 2 - open, close + 2 - open, ' ');
    }
    const std::string_view segment = blanked;
    // Declarations are typed inside a block whose prelude is a rule's selector, or in a
    // text that starts inside one; rules inside grouping at-rules and at the top level.
    bool declarations = inBlock && scan.Opens.empty() && scan.Delimiter != '}';
    // The innermost open block decides, whatever inBlock says. Inside an at-rule that is neither
    // grouping nor for declarations nothing is offered.
    if (!scan.Opens.empty()) {
        const std::string_view prelude = Prelude(before, scan.Opens.back());
        declarations = !prelude.starts_with('@') || IsDeclarationAtRule(prelude);
        if (prelude.starts_with('@') && !IsGroupingAtRule(prelude) && !IsDeclarationAtRule(prelude))
            return context;
    }
    const std::string_view word = WordBefore(segment);
    const std::string_view head = segment.substr(0, segment.size() - word.size());
    if (declarations) {
        const std::size_t colon = segment.find(':');
        const std::string_view name = Trim(colon == std::string_view::npos ? segment : segment.substr(0, colon));
        const bool plainName = std::all_of(name.begin(), name.end(), IsNameByte);
        // An empty name counts as plain, so right after "{" or ";" property names are offered with
        // an empty prefix. For "col " the word is empty but the head is not, so nothing is
        // offered.
        if (colon == std::string_view::npos && plainName && Trim(head).empty()) {
            context.Kind = TCompletionKind::ckProperty;
            context.Prefix = word;
            return context;
        }
        // "color: re" gives the prefix "re" and the property "color". A nested selector such as
        // "&:hover .ca" has no plain name before its colon and goes on to the class test.
        if (colon != std::string_view::npos && plainName && !name.empty() && !name.starts_with("--")) {
            // After the colon: a keyword or function name being typed, never a number.
            const char last = head.empty() ? ':' : head.back();
            // "10px" and "-1" count as numbers, "-webkit-box" does not.
            const bool number = !word.empty()
                && ((word[0] >= '0' && word[0] <= '9') || (word[0] == '-' && word.size() > 1 && word[1] >= '0' && word[1] <= '9'));
            // The word must follow a separator: in "color: #f" the head ends with "#", so the "f"
            // is not taken for a keyword.
            if (!number && (IsBlank(last) || last == ':' || last == '(' || last == ',' || last == '/')) {
                context.Kind = TCompletionKind::ckValue;
                context.Prefix = word;
                context.Property = Lower(name);
            }
            return context;
        }
        // A nested rule's selector is typed in a block too: its classes complete below.
    }
    // In "div.ca" the word is "ca" and the head "div.", so classes that start with "ca" are asked
    // for. Right after the "." the prefix is empty.
    if (!head.empty() && head.back() == '.') {
        context.Kind = TCompletionKind::ckClass;
        context.Prefix = word;
    }
    return context;
}

std::vector<std::string> ProjectClassNames(TCSSNode *root)
{
    std::vector<std::string> names;
    TProjectTree::Walk(root, [&](TCSSNode *node) {
        // Returning false keeps the walk out of the item's children, so selectors below a hidden
        // item add no names.
        if (!node->Visible() || node->Data.Kind == nkProperty)
            return false;
        if (node->Data.Kind != nkSelector)
            return true;
        const std::string_view selector = node->Data.Name.View();
        // A "." inside quotes or after a backslash starts no class: [src$=".png"] adds no "png".
        char quote = 0;
        for (std::size_t i = 0; i < selector.size(); ++i) {
            const char c = selector[i];
            if (quote) {
                if (c == '\\')
                    ++i;
                else if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '\\') {
                ++i;
            } else if (c == '.' && i + 1 < selector.size() && (IsNameByte(selector[i + 1]) && !(selector[i + 1] >= '0' && selector[i + 1] <= '9'))) {
                std::size_t end = i + 1;
                while (end < selector.size() && IsNameByte(selector[end]))
                    ++end;
                names.emplace_back(selector.substr(i + 1, end - i - 1));
                // The loop's own step then lands on the first byte after the name, so ".card.big"
                // gives "card" and next "big".
                i = end - 1;
            }
        }
        return true;
    });
    // std::unique drops only equal neighbours, so the sort has to come first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<std::string> CompletionChoices(const TCompletionContext &context, const TCompletionSources &sources)
{
    std::vector<std::string> all;
    // Custom property and class names are compared with their case, property names and values
    // without ASCII case. An empty prefix keeps every candidate.
    bool exact = false;
    switch (context.Kind) {
    case TCompletionKind::ckNone:
        return {};
    case TCompletionKind::ckProperty:
        // Calling an unset std::function throws; a source the caller left out gives no choices
        // instead.
        if (sources.PropertyNames)
            all = sources.PropertyNames();
        break;
    case TCompletionKind::ckValue:
        if (sources.Values)
            all = sources.Values(context.Property);
        break;
    case TCompletionKind::ckCustomProperty:
        all = CustomPropertyNames(sources.Project);
        exact = true;
        break;
    case TCompletionKind::ckClass:
        all = ProjectClassNames(sources.Project);
        exact = true;
        break;
    }
    std::vector<std::string> choices;
    for (std::string &choice : all)
        if (exact ? std::string_view(choice).starts_with(context.Prefix) : StartsWithNoCase(choice, context.Prefix))
            choices.push_back(std::move(choice));
    // The callbacks may deliver names in any order and more than once, so the result is sorted and
    // thinned out here for every kind.
    std::sort(choices.begin(), choices.end());
    choices.erase(std::unique(choices.begin(), choices.end()), choices.end());
    return choices;
}

} // namespace vemora
