/*
 * Turns the project tree into selectors that can be asked of a document, and the answers into a
 * list of unused rules per file. RulesToMatch walks the tree and passes each rule's resolved
 * selector through MatchableSelector; once those are matched against the documents of
 * DocumentPaths, UnusedByFile groups what found no match. The flags are tied to the rules by
 * position alone, so the rule vector must keep its order in between. The results hold raw node
 * pointers, good only while the tree keeps those nodes.
 */
#include "core/preview/unusedrules.h"

#include <algorithm>
#include <set>

#include "core/text/csswriter.h"
#include "core/text/specificity.h"

namespace vemora {

namespace {

// Bytes from 0x80 up count as name bytes, so a UTF-8 character is never split off a name.
bool IsNameByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_'
        || u >= 0x80;
}

// Only A to Z change, whatever the locale, so UTF-8 bytes pass through untouched.
std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The states a user brings about: nothing in a document's markup decides them.
bool IsDynamic(const std::string &name)
{
    static const std::set<std::string, std::less<>> names = {
        "hover", "focus", "focus-within", "focus-visible", "active", "visited", "link", "any-link", "target",
        "target-within", "user-invalid", "user-valid", "playing", "paused", "fullscreen", "picture-in-picture",
        "popover-open", "modal", "open", "closed", "autofill", "-webkit-autofill", "current", "past", "future"};
    return names.count(name) > 0;
}

// The index after the bracket that closes the one at i, strings and escapes skipped.
std::size_t AfterBrackets(std::string_view s, std::size_t i)
{
    // s[i] must be the opening bracket, which brings depth to 1: "(a(b)c)d" read from 0 gives 7.
    // An unclosed bracket gives s.size().
    int depth = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '"' || c == '\'') {
            for (++i; i < s.size() && s[i] != c; ++i)
                if (s[i] == '\\')
                    ++i;
        } else if (c == '\\') {
            ++i;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return i + 1;
        }
        ++i;
    }
    return s.size();
}

} // namespace

std::string MatchableSelector(std::string_view s)
{
    std::string out;
    bool has = false;     // the current compound kept a simple selector
    bool removed = false; // and lost one
    // A compound that lost all its parts must still match something: ":hover > b" becomes "* > b",
    // where plain removal would leave the combinator with nothing before it.
    auto boundary = [&] {
        if (removed && !has)
            out += '*';
        has = removed = false;
    };
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '>' || c == '+' || c == '~' || c == ',') {
            boundary();
            out += c;
            ++i;
        } else if (c == '"' || c == '\'' || c == '[') {
            const char close = c == '[' ? ']' : c;
            const std::size_t start = i;
            for (++i; i < s.size() && s[i] != close; ++i) {
                // A "]" inside a quoted value must not end the attribute, so the inner loop runs
                // to the closing quote; an escape skips the character after it.
                if (s[i] == '\\')
                    ++i;
                else if (close == ']' && (s[i] == '"' || s[i] == '\''))
                    for (const char q = s[i++]; i < s.size() && s[i] != q; ++i)
                        i += s[i] == '\\' ? 1 : 0;
            }
            // An escape at the very end carries i past the text.
            i = std::min(i + 1, s.size());
            out += s.substr(start, i - start);
            has = true;
        } else if (c == '\\') {
            out += s.substr(i, 2);
            i += 2;
            has = true;
        } else if (c == ':') {
            const bool element = i + 1 < s.size() && s[i + 1] == ':';
            const std::size_t nameStart = i + (element ? 2 : 1);
            std::size_t end = nameStart;
            while (end < s.size() && IsNameByte(s[end]))
                ++end;
            const std::string name = Lower(s.substr(nameStart, end - nameStart));
            const std::size_t open = end;
            if (end < s.size() && s[end] == '(')
                end = AfterBrackets(s, end);
            const bool legacyElement
                = name == "before" || name == "after" || name == "first-line" || name == "first-letter";
            // Arguments go with the name, since i moves on to end: "::slotted(span)" disappears
            // whole.
            if (element || legacyElement || IsDynamic(name)) {
                removed = true;
            } else if (open < end && (name == "is" || name == "where" || name == "has" || name == "matches")) {
                // Their arguments are selectors too; :not() keeps its own, since taking a
                // state off there would turn "not hovered" into "nothing".
                out += s.substr(i, open + 1 - i);
                // The call gets the text between the brackets, so ":is(:hover, a)" comes out as
                // ":is(*, a)".
                out += MatchableSelector(s.substr(open + 1, end - open - 2));
                out += ')';
                has = true;
            } else {
                out += s.substr(i, end - i);
                has = true;
            }
            i = end;
        } else {
            out += c;
            ++i;
            has = true;
        }
    }
    // The last compound has no separator after it to close it.
    boundary();
    return out;
}

std::vector<TRuleToMatch> RulesToMatch(TCSSNode *root)
{
    std::vector<TRuleToMatch> rules;
    std::set<std::string> files;
    TProjectTree::Walk(root, [&](TCSSNode *node) {
        // Hidden items are turned away before their path is noted, so a later visible item of the
        // same file is still taken.
        if (!node->Visible())
            return false;
        // A file reached through several items (a sheet linked from two pages) is one text.
        if (InSet(FileKinds, node->Data.Kind) && !files.insert(ItemPath(node)).second)
            return false;
        // Nesting is resolved first, so that a state brought in from the parent rule is taken off
        // too.
        if (node->Data.Kind == nkSelector && !RuleSpecificities(node).empty())
            rules.push_back({node, MatchableSelector(ResolvedSelector(node))});
        return node->Data.Kind != nkProperty;
    });
    return rules;
}

std::vector<std::string> DocumentPaths(TCSSNode *root)
{
    std::vector<std::string> paths;
    TProjectTree::Walk(root, [&](TCSSNode *node) {
        if (InSet(DocumentKinds, node->Data.Kind)) {
            std::string path = ItemPath(node);
            // A linear search instead of a set keeps the tree order of the result.
            if (std::find(paths.begin(), paths.end(), path) == paths.end())
                paths.push_back(std::move(path));
            return false;
        }
        return node->Data.Kind == nkDirectory;
    });
    return paths;
}

std::vector<TUnusedInFile> UnusedByFile(const std::vector<TRuleToMatch> &rules, const std::vector<bool> &used)
{
    std::vector<TUnusedInFile> files;
    std::set<const TCSSNode *> unused;
    // A rule without a flag, when used is the shorter vector, counts as unused.
    for (std::size_t i = 0; i < rules.size(); ++i)
        if (i >= used.size() || !used[i])
            unused.insert(rules[i].Rule);
    for (std::size_t i = 0; i < rules.size(); ++i) {
        TCSSNode *rule = rules[i].Rule;
        if (!unused.count(rule))
            continue;
        const std::string file = ItemPath(rule);
        // Only the last group is compared, so the rules of one file must stand next to each other
        // in the input.
        if (files.empty() || files.back().File != file)
            files.push_back({file, {}, 0});
        files.back().Rules.push_back(rule);
        // A rule nested in an unused rule is in that rule's text already.
        bool inside = false;
        // Nested rules are listed but add no bytes: an unused rule of 100 bytes holding an unused
        // one of 30 gives two rules and 100 bytes. Under a used parent the 30 count.
        for (const TCSSNode *up = rule->Parent(); up && !inside; up = up->Parent())
            inside = unused.count(up) > 0;
        if (inside)
            continue;
        const TCSSData &d = rule->Data;
        // A rule with source text is measured by its offsets; one without is written out with
        // default options to learn its length.
        files.back().Bytes += d.Source ? d.Span.End - d.Span.Own : ItemText(rule, TWriterOptions()).size();
    }
    return files;
}

} // namespace vemora
