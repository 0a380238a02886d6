/*
 * Judges the text of one at-rule and reports the first fault with its offset. CheckAtRulePrelude
 * cuts the text into keyword and prelude, looks the keyword up in the grammar, turns the prelude
 * into tokens and then branches on the keyword without its vendor prefix. TPreludeReader walks
 * those tokens by index for media queries and conditions. Its methods call each other from list to
 * query to condition to feature, and leave the reason for a "no" in Problem and At, which the
 * caller turns into a fault. Feature values go to the matcher, with the syntax found in the
 * grammar.
 */
#include "core/values/atrulecheck.h"

#include "core/base/textutils.h"

namespace vemora {

namespace {

using K = TValueTokenKind;

bool IsVendorPrefixed(std::string_view name)
{
    return StartsWithNoCase(name, "-webkit-") || StartsWithNoCase(name, "-moz-") || StartsWithNoCase(name, "-ms-")
           || StartsWithNoCase(name, "-o-") || StartsWithNoCase(name, "-khtml-");
}

std::string_view WithoutPrefix(std::string_view name)
{
    if (!IsVendorPrefixed(name))
        return name;
    // The search starts at 1 to pass the leading dash: in "-webkit-keyframes" it finds the dash at
    // 7, and the name from 8 on is "keyframes".
    return name.substr(name.find('-', 1) + 1);
}

// Words refused where an at-rule takes a name of the author's choice: oneName turns them down for
// names without "--", and @layer for each part of a layer name.
bool IsCSSWide(std::string_view word)
{
    for (std::string_view k : {"initial", "inherit", "unset", "revert", "revert-layer", "default"})
        if (EqualsNoCase(word, k))
            return true;
    return false;
}

// Reads a prelude's tokens; each method answers whether [pos, end) reads as its part.
class TPreludeReader
{
public:
    TPreludeReader(std::string_view text, const std::vector<TValueToken> &tokens, const TGrammarData &grammar,
                   TValueMatcher &matcher)
        : m_text(text), m_t(tokens), m_grammar(grammar), m_matcher(matcher)
    {
    }

    // Meaningful only after an answer of false. No() keeps what already stands here, so a reader
    // that goes on after a failed attempt has to put the old text back, as InParens does.
    std::string Problem;  // what made the last answer "no"
    std::uint32_t At = 0; // where (a token index)

    std::string_view Text(std::uint32_t i) const { return TokenText(m_text, m_t[i]); }
    bool IsIdent(std::uint32_t i, std::uint32_t end, std::string_view word = {}) const
    {
        // The bound is tested before the token is read, so callers may ask about a position at or
        // past end and simply get false.
        return i < end && m_t[i].Kind == K::vtIdent && (word.empty() || EqualsNoCase(Text(i), word));
    }
    std::string_view FunctionName(std::uint32_t i) const
    {
        return m_text.substr(m_t[i].Begin, m_t[i].NameEnd - m_t[i].Begin);
    }

    // The text on one line, its runs of blanks as one space.
    static std::string Collapse(std::string_view text)
    {
        // Blanks at the start vanish, but a run at the end leaves one space: "  a \n b " becomes
        // "a b ". Callers that want a clean end trim the right side first.
        std::string out;
        for (const char c : text)
            if (!IsBlank(c))
                out += c;
            else if (!out.empty() && out.back() != ' ')
                out += ' ';
        return out;
    }

    // Returns false in every case, so that a check can fail and record its reason in one return.
    // The first message wins, because the innermost check reports first and knows the exact token.
    bool No(std::string message, std::uint32_t at)
    {
        if (Problem.empty()) {
            Problem = std::move(message);
            At = at;
        }
        return false;
    }

    // A media query list: the queries one by one, each checked whole.
    bool MediaQueryList(std::uint32_t pos, std::uint32_t end)
    {
        std::uint32_t start = pos;
        // The loop runs up to and including end, so the last query is checked by the same code as
        // those before a comma; i == end is tested first because no token need stand there. For
        // "screen, print" the tokens are 0 to 2: the comma at 1 closes [0, 1), and i = 3 closes
        // [2, 3). A trailing comma leaves start == i at the end and counts as an empty query.
        for (std::uint32_t i = pos; i <= end;) {
            if (i == end || m_t[i].Kind == K::vtComma) {
                if (start == i && end > pos)
                    return No("an empty media query in the list", i);
                if (start < i && !MediaQuery(start, i)) {
                    // Written straight to Problem, since No() would keep the inner message as it
                    // is; the query goes in front of it so that the reader of a long list sees
                    // which one failed.
                    Problem = "`" + Collapse(m_text.substr(m_t[start].Begin, m_t[i - 1].End - m_t[start].Begin)) + "`: " + Problem;
                    return false;
                }
                if (i == end)
                    break;
                start = ++i;
            } else {
                // Skip leads past a whole group, so a comma inside parentheses or a function
                // doesn't part the list.
                i = m_t[i].Skip;
            }
        }
        return true;
    }

    bool MediaQuery(std::uint32_t pos, std::uint32_t end)
    {
        if (m_t[pos].Kind == K::vtIdent && !IsIdent(pos, end, "not")) {
            // [only] media-type [and condition]
            if (IsIdent(pos, end, "only"))
                ++pos;
            // These words join or modify a query and can't name a media type, so "only and (...)"
            // is reported here instead of taking "and" as a type.
            if (!IsIdent(pos, end) || IsIdent(pos, end, "and") || IsIdent(pos, end, "or") || IsIdent(pos, end, "only"))
                return No("a media type is missing", pos);
            ++pos;
            if (pos == end)
                return true;
            if (!IsIdent(pos, end, "and"))
                return No("expected \"and\" after the media type", pos);
            // With a media type in front, "or" is refused at this level, though it may still stand
            // inside a nested pair of parentheses.
            return Condition(pos + 1, end, false, true);
        }
        // "not" has two readings, and the next token decides: a name makes it negate a media type,
        // anything else leaves the "not" to Condition below.
        if (IsIdent(pos, end, "not") && IsIdent(pos + 1, end)) {
            // not media-type [and condition]
            pos += 2;
            if (pos == end)
                return true;
            if (!IsIdent(pos, end, "and"))
                return No("expected \"and\" after the media type", pos);
            return Condition(pos + 1, end, false, true);
        }
        return Condition(pos, end, true, true);
    }

    // not X | X [and X]* | X [or X]*, where X is a condition or feature in parentheses.
    bool Condition(std::uint32_t pos, std::uint32_t end, bool allowOr, bool media)
    {
        if (pos >= end)
            return No("a condition is missing", pos);
        // InParens has to run first: it fails when nothing follows "not", so the token at pos + 1
        // is read only when it exists. Its Skip must reach end, which rules out "not X and Y".
        if (IsIdent(pos, end, "not"))
            return InParens(pos + 1, end, media) && (m_t[pos + 1].Skip == end || No("nothing may follow \"not (...)\"", m_t[pos + 1].Skip));
        if (!InParens(pos, end, media))
            return false;
        std::string_view joiner;
        for (pos = m_t[pos].Skip; pos < end;) {
            if (!IsIdent(pos, end, "and") && !IsIdent(pos, end, "or"))
                return No("expected \"and\" or \"or\" at `" + std::string(Text(pos)) + "`", pos);
            // Brings any letter case to one of two literals, so that "AND" and "and" compare as
            // the same joiner below.
            const std::string_view word = ToLowerAscii(Text(pos)) == "and" ? "and" : "or";
            if (word == "or" && !allowOr)
                return No("\"or\" cannot follow a media type", pos);
            // In "X and Y or Z" joiner is "and" when "or" arrives, which is a fault; "(X and Y) or
            // Z" passes, as the inner "and" belongs to a Condition call with a joiner of its own.
            if (!joiner.empty() && joiner != word)
                return No("\"and\" and \"or\" mixed without parentheses", pos);
            joiner = word;
            if (!InParens(pos + 1, end, media))
                return false;
            pos = m_t[pos + 1].Skip;
        }
        return true;
    }

    // Reads exactly one group at pos and leaves what follows to the caller, which steps on by the
    // token's Skip. media tells whether plain content must be a media feature or, for @supports,
    // may be anything.
    bool InParens(std::uint32_t pos, std::uint32_t end, bool media)
    {
        if (pos >= end)
            return No("a condition in parentheses is missing", pos);
        const TValueToken &token = m_t[pos];
        if (token.Kind == K::vtFunction)
            return true; // a function of its own kind: read, and false where unknown
        if (token.Kind != K::vtParen)
            return No("expected a condition in parentheses at `" + std::string(Text(pos)) + "`", pos);
        const std::uint32_t from = pos + 1, to = token.Skip - 1;
        if (from == to)
            return true;
        // A leading "not", parenthesis or function means a nested condition. "or" is allowed again
        // inside, whatever the outer level allows, because the parentheses settle the grouping.
        if (IsIdent(from, to, "not") || m_t[from].Kind == K::vtParen || m_t[from].Kind == K::vtFunction) {
            std::string saved = Problem;
            if (Condition(from, to, true, media))
                return true;
            if (!media) { // @supports: anything else in parentheses is read as false, not an error
                // The failed attempt has left its message behind; without putting the old one
                // back, No() would keep it and a later real fault would be reported with the wrong
                // text.
                Problem = saved;
                return true;
            }
            return false;
        }
        return media ? Feature(from, to) : true;
    }

    // A media feature, its name known and its value one the feature takes.
    bool Feature(std::uint32_t from, std::uint32_t to)
    {
        std::uint32_t nameAt = to;
        bool range = false;
        // One comparison sign at the top level makes it a range such as "400px <= width". A range
        // only needs a known feature name somewhere; its values aren't matched.
        for (std::uint32_t i = from; i < to; i = m_t[i].Skip)
            if (m_t[i].Kind == K::vtDelim && (m_t[i].Delim == '<' || m_t[i].Delim == '>' || m_t[i].Delim == '='))
                range = true;
        if (range) {
            // The name may stand on either side of the sign, so the tokens are searched in order.
            // Passing true refuses "min-" and "max-" forms, since a range states its bounds by its
            // signs.
            for (std::uint32_t i = from; i < to && nameAt == to; i = m_t[i].Skip)
                if (m_t[i].Kind == K::vtIdent && KnownFeature(Text(i), true))
                    nameAt = i;
            if (nameAt == to)
                return No("no media feature in the range `" + std::string(m_text.substr(m_t[from].Begin, m_t[to - 1].End - m_t[from].Begin)) + "`", from);
            return true;
        }
        if (m_t[from].Kind != K::vtIdent)
            return No("expected a media feature name at `" + std::string(Text(from)) + "`", from);
        const std::string_view name = Text(from);
        if (!KnownFeature(name, false))
            return No("`" + std::string(name) + "` is not a media feature", from);
        if (from + 1 == to)
            return true;
        if (m_t[from + 1].Kind != K::vtDelim || m_t[from + 1].Delim != ':')
            return No("expected \":\" after the media feature", from + 1);
        if (from + 2 == to)
            return No("the media feature `" + std::string(name) + "` has no value", from + 1);
        if (IsVendorPrefixed(name))
            return true;
        // The full name is tried first, so a feature listed with its own "min-" is found as such.
        // Otherwise KnownFeature has already shown that the name starts with "min-" or "max-", and
        // dropping 4 characters turns "min-width" into "width".
        std::string key = "@media " + ToLowerAscii(name);
        if (!m_grammar.Descriptors.contains(key))
            key = "@media " + ToLowerAscii(name.substr(4));
        const auto found = m_grammar.Descriptors.find(key);
        if (found == m_grammar.Descriptors.end())
            return true;
        // The value alone, as tokens of their own.
        std::vector<TValueToken> value(m_t.begin() + from + 2, m_t.begin() + to);
        // Skip is an index into the token list, so the copies must be counted from the new start.
        // In "(min-width: 40em)" the value is token 3 with Skip 4; shift is 3, which makes it 1.
        // Begin and End stay, because the matcher gets the whole text.
        const std::uint32_t shift = from + 2;
        for (TValueToken &t : value)
            t.Skip -= shift;
        if (!m_matcher.Matches(found->second, m_text, value))
            return No("`" + std::string(m_text.substr(m_t[from + 2].Begin, m_t[to - 1].End - m_t[from + 2].Begin))
                          + "` is not a value of the media feature `" + std::string(name) + "` (expected "
                          + m_grammar.RuleSyntax[found->second] + ")",
                      from + 2);
        return true;
    }

    bool KnownFeature(std::string_view name, bool range) const
    {
        if (IsVendorPrefixed(name))
            return true;
        const std::string lower = ToLowerAscii(name);
        if (m_grammar.Descriptors.contains("@media " + lower))
            return true;
        if (!range && (lower.starts_with("min-") || lower.starts_with("max-")))
            return m_grammar.Descriptors.contains("@media " + lower.substr(4));
        return false;
    }

private:
    // The reader owns none of these, so all four must outlive it. The tokens must come from this
    // very text, as their Begin and End are offsets into it.
    std::string_view m_text;
    const std::vector<TValueToken> &m_t;
    const TGrammarData &m_grammar;
    TValueMatcher &m_matcher;
};

} // namespace

// Takes the keyword without its "@", in any letter case and with or without a vendor prefix.
bool HoldsDescriptorsOnly(std::string_view atKeyword)
{
    for (std::string_view k : {"font-face", "property", "counter-style", "font-palette-values", "view-transition"})
        if (EqualsNoCase(WithoutPrefix(atKeyword), k))
            return true;
    return false;
}

TAtRuleFault CheckAtRulePrelude(std::string_view text, bool block, const TGrammarData &grammar, TValueMatcher &matcher,
                                std::vector<TValueToken> &tokens)
{
    std::size_t nameEnd = 1;
    // The name starts after the "@" that text is expected to begin with, and ends at a blank, a
    // bracket, a quote, ";" or "/", so "@media(" and "@import'" still give the bare name.
    while (nameEnd < text.size() && std::string_view(" \t\r\n\f({;\"'/").find(text[nameEnd]) == std::string_view::npos)
        ++nameEnd;
    const std::string_view keyword = text.substr(1, nameEnd - 1);
    const std::string lower = ToLowerAscii(keyword);
    if (keyword.empty())
        return {"unknown-at-rule", "an \"@\" without a name", 0};
    if (!grammar.AtRules.contains("@" + lower)
        && !(IsVendorPrefixed(keyword) && grammar.AtRules.contains("@" + ToLowerAscii(WithoutPrefix(keyword)))))
        return {"unknown-at-rule", "`@" + std::string(keyword) + "` is not an at-rule: a browser drops it", 0};
    // A view into lower, which therefore has to stay alive and unchanged to the end of the
    // function.
    const std::string_view base = WithoutPrefix(lower);
    std::string_view prelude = text.substr(nameEnd);
    if (const std::size_t brace = prelude.find('{'); block && brace != std::string_view::npos)
        prelude = prelude.substr(0, brace);
    if (prelude.ends_with(';'))
        prelude.remove_suffix(1);
    const std::uint32_t preludeAt = static_cast<std::uint32_t>(nameEnd);
    TokenizeValue(prelude, tokens);
    const std::uint32_t n = static_cast<std::uint32_t>(tokens.size());
    TPreludeReader reader(prelude, tokens, grammar, matcher);
    const auto fault = [&](std::string message, std::uint32_t token) {
        // Token offsets count from the prelude, so the keyword's length is added: in "@media
        // (foo)" the name ends at 6 and "foo" stands at 2 in the prelude, giving 8. An index of n,
        // used when something is missing at the end, points just past the prelude.
        const std::uint32_t offset = token < n ? tokens[token].Begin : static_cast<std::uint32_t>(prelude.size());
        return TAtRuleFault{"invalid-prelude", std::move(message), preludeAt + offset};
    };
    const auto readerFault = [&](std::string_view what) {
        return fault("`@" + std::string(keyword) + TPreludeReader::Collapse(TrimRight(prelude)) + "`: " + reader.Problem + std::string(what),
                     reader.At);
    };
    // For preludes that are a single name. dashed asks for a leading "--"; otherwise the CSS-wide
    // words and "none" are refused. string also lets a quoted name through, and that one is not
    // compared with the reserved words.
    const auto oneName = [&](bool dashed, bool string) -> TAtRuleFault {
        if (n == 1 && string && tokens[0].Kind == K::vtString)
            return {};
        if (n != 1 || tokens[0].Kind != K::vtIdent || (dashed && !reader.Text(0).starts_with("--"))
            || (!dashed && (IsCSSWide(reader.Text(0)) || EqualsNoCase(reader.Text(0), "none"))))
            return fault("`@" + std::string(keyword) + "` takes one " + (dashed ? "name starting with \"--\"" : "name")
                             + (n == 0 ? ", and has none" : ", not `" + std::string(Trim(prelude)) + "`"),
                         0);
        return {};
    };

    if (base == "media") {
        // An empty prelude is accepted, as is usual for a media query list.
        if (n > 0 && !reader.MediaQueryList(0, n))
            return fault(reader.Problem + ": this query never matches", reader.At);
    } else if (base == "supports") {
        if (n == 0 || !reader.Condition(0, n, true, false))
            return n == 0 ? fault("`@supports` needs a condition: a browser drops the rule", 0)
                          : readerFault(": a browser drops the rule");
    } else if (base == "container") {
        std::uint32_t pos = 0;
        // An optional container name is stepped over. A name alone, as in "@container sidebar",
        // leaves pos at 1 with n at 1, so the condition is missing.
        if (reader.IsIdent(0, n) && !reader.IsIdent(0, n, "not") && !reader.IsIdent(0, n, "style"))
            pos = 1;
        if (pos == n)
            return fault("`@container` needs a condition: a browser drops the rule", pos);
    } else if (base == "import") {
        std::uint32_t pos = 0;
        if (n == 0 || (tokens[0].Kind != K::vtString && tokens[0].Kind != K::vtUrl
                       && !(tokens[0].Kind == K::vtFunction && EqualsNoCase(reader.FunctionName(0), "url"))))
            return fault("`@import` needs a url or a string first: a browser drops it", 0);
        // From here the parts are optional but their order is fixed: layer, then supports(), then
        // media queries. Each step moves pos past its part by Skip, and whatever is left must read
        // as a media query list.
        pos = tokens[0].Skip;
        if (pos < n && (reader.IsIdent(pos, n, "layer") || (tokens[pos].Kind == K::vtFunction && EqualsNoCase(reader.FunctionName(pos), "layer"))))
            pos = tokens[pos].Skip;
        if (pos < n && tokens[pos].Kind == K::vtFunction && EqualsNoCase(reader.FunctionName(pos), "supports"))
            pos = tokens[pos].Skip;
        if (pos < n && !reader.MediaQueryList(pos, n))
            return fault(reader.Problem + ": this query never matches", reader.At);
    } else if (base == "layer") {
        // Names and separators must take turns, and expectName tells whose turn it is. "a.b, c"
        // passes as name, dot, name, comma, name. Ending while a name is expected means a trailing
        // separator; no tokens at all are fine only with a block, which makes an unnamed layer.
        bool expectName = true;
        for (std::uint32_t i = 0; i < n; ++i) {
            const TValueToken &t = tokens[i];
            const bool name = t.Kind == K::vtIdent && !IsCSSWide(reader.Text(i));
            if (expectName ? !name : !(t.Kind == K::vtComma || (t.Kind == K::vtDelim && t.Delim == '.')))
                return fault("`@layer` takes layer names separated by commas, not `" + std::string(Trim(prelude)) + "`", i);
            if (!expectName && t.Kind == K::vtComma && block)
                return fault("`@layer` with a block takes one name", i);
            expectName = !expectName;
        }
        if ((n > 0 && expectName) || (n == 0 && !block))
            return fault("`@layer` needs a layer name", n);
    } else if (base == "property" || base == "font-palette-values" || base == "position-try") {
        return oneName(true, false);
    } else if (base == "keyframes") {
        return oneName(false, true);
    } else if (base == "counter-style") {
        return oneName(false, false);
    } else if (base == "charset") {
        // The raw text is compared as well, since this rule is a fixed sequence of bytes: lower
        // case, one space and a double quote.
        if (n != 1 || tokens[0].Kind != K::vtString || !text.starts_with("@charset \"") )
            return fault("`@charset` must be written `@charset \"NAME\";`", 0);
    } else if (base == "font-face" || base == "starting-style" || base == "view-transition") {
        if (n != 0)
            return fault("`@" + std::string(keyword) + "` takes nothing before its block", 0);
    }
    // A known at-rule without a branch above passes with its prelude unread.
    return {};
}

} // namespace vemora
