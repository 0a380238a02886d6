/*
 * Cuts a CSS value into a flat list of tokens and tests that list against a grammar of nodes by
 * backtracking. The tokenizer links opening tokens to the place after their closer, and the
 * matcher uses the link to confine a function's arguments or to step over them. Matching passes
 * along a chain of frames that says what must still match, so a step succeeds only if everything
 * after it does too, and a failure sends its caller to the next choice. The tokens given to the
 * matcher must come from the same text.
 */
#include "core/values/valuematcher.h"

#include <charconv>
#include <cstdlib>

#include "core/base/textutils.h"

namespace vemora {

namespace {

using K = TValueTokenKind;

// Bytes from 0x80 up count as name characters, so UTF-8 text stays in one name without decoding.
// The parameter is unsigned because such bytes are negative in a signed char.
bool IsNameStart(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z' ? true : c == '_' || c >= 0x80; }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

// An identifier starts here: a name start, an escape, or "-" before either (or before "-").
bool StartsIdent(std::string_view t, std::size_t i)
{
    auto start = [&](std::size_t j) {
        return j < t.size() && (IsNameStart(static_cast<unsigned char>(t[j])) || (t[j] == '\\' && j + 1 < t.size() && t[j + 1] != '\n'));
    };
    if (i < t.size() && t[i] == '-')
        return (i + 1 < t.size() && t[i + 1] == '-') || start(i + 1);
    return start(i);
}

std::size_t EndOfName(std::string_view t, std::size_t i)
{
    while (i < t.size()) {
        if (t[i] == '\\' && i + 1 < t.size()) {
            // An escape takes the backslash and the next character, and when that is a hex digit
            // also the hex digits after it. In "a\26x" the escape ends at 4 and the "x" carries
            // the name on to 5.
            i += 2;
            if (IsHex(t[i - 1]))
                while (i < t.size() && IsHex(t[i]))
                    ++i;
        } else if (IsNameChar(static_cast<unsigned char>(t[i]))) {
            ++i;
        } else {
            break;
        }
    }
    return i;
}

// The end of a number at i, or i when none starts there.
std::size_t EndOfNumber(std::string_view t, std::size_t i, bool &integer)
{
    std::size_t j = i;
    if (j < t.size() && (t[j] == '+' || t[j] == '-'))
        ++j;
    const std::size_t digits = j;
    while (j < t.size() && IsDigit(t[j]))
        ++j;
    integer = true;
    if (j + 1 < t.size() && t[j] == '.' && IsDigit(t[j + 1])) {
        integer = false;
        j += 2;
        while (j < t.size() && IsDigit(t[j]))
            ++j;
    }
    if (j == digits)
        return i;
    if (j < t.size() && (t[j] | 0x20) == 'e') {
        // The "e" is an exponent only when a digit follows, with or without a sign. So "1e3" is
        // one number, but "1em" ends at 1 and keeps "em" as its unit.
        std::size_t e = j + 1;
        if (e < t.size() && (t[e] == '+' || t[e] == '-'))
            ++e;
        if (e < t.size() && IsDigit(t[e])) {
            integer = false;
            j = e;
            while (j < t.size() && IsDigit(t[j]))
                ++j;
        }
    }
    return j;
}

bool IsVendorPrefixed(std::string_view name)
{
    return StartsWithNoCase(name, "-webkit-") || StartsWithNoCase(name, "-moz-") || StartsWithNoCase(name, "-ms-")
           || StartsWithNoCase(name, "-o-") || StartsWithNoCase(name, "-khtml-") || StartsWithNoCase(name, "-apple-");
}

bool IsOneOf(std::string_view unit, std::initializer_list<std::string_view> units)
{
    for (std::string_view u : units)
        if (EqualsNoCase(unit, u))
            return true;
    return false;
}

bool IsLengthUnit(std::string_view u)
{
    static constexpr std::string_view kUnits[] = {
        "px", "em", "rem", "ex", "rex", "ch", "rch", "ic", "ric", "cap", "rcap", "lh", "rlh", "vw", "vh", "vi", "vb",
        "vmin", "vmax", "svw", "svh", "svi", "svb", "svmin", "svmax", "lvw", "lvh", "lvi", "lvb", "lvmin", "lvmax",
        "dvw", "dvh", "dvi", "dvb", "dvmin", "dvmax", "cm", "mm", "q", "in", "pt", "pc", "cqw", "cqh", "cqi", "cqb",
        "cqmin", "cqmax"};
    for (std::string_view k : kUnits)
        if (EqualsNoCase(u, k))
            return true;
    return false;
}

} // namespace

bool IsMathFunction(std::string_view name)
{
    return IsOneOf(name, {"calc", "min", "max", "clamp", "round", "mod", "rem", "sin", "cos", "tan", "asin", "acos",
                          "atan", "atan2", "pow", "sqrt", "hypot", "log", "exp", "abs", "sign", "progress",
                          "random", "sibling-index", "sibling-count", "calc-size", "-webkit-calc", "-moz-calc"});
}

std::string_view TokenText(std::string_view text, const TValueToken &token)
{
    return text.substr(token.Begin, token.End - token.Begin);
}

// Each branch takes one token or skips a blank or comment. Their order matters, since a sign or a
// "u" can begin more than one kind of token. The facts are only reported: Matches does not receive
// them.
TValueFacts TokenizeValue(std::string_view t, std::vector<TValueToken> &out)
{
    out.clear();
    TValueFacts facts;
    // Open functions and blocks: their token index (a fixed stack: deeper nesting is cut).
    std::uint32_t open[64];
    std::size_t depth = 0;
    // Skip starts as the index of the next token, which is right for a token that opens nothing;
    // close corrects it for openers. The returned reference holds only until the next push, since
    // the vector may move.
    const auto push = [&](K kind, std::size_t begin, std::size_t end) -> TValueToken & {
        TValueToken token;
        token.Kind = kind;
        token.Begin = static_cast<std::uint32_t>(begin);
        token.End = static_cast<std::uint32_t>(end);
        token.NameEnd = token.End;
        token.Skip = static_cast<std::uint32_t>(out.size() + 1);
        out.push_back(token);
        return out.back();
    };
    const auto close = [&](std::size_t at, char c) {
        TValueToken &token = push(K::vtClose, at, at + (at < t.size() ? 1 : 0));
        token.Delim = c;
        // The opener's Skip now points past the closer just pushed, so Skip - 1 is the closer
        // itself, as MatchOnce relies on. "blur(2px)" gives function 0, dimension 1 and closer 2,
        // and the function's Skip is 3. Needs depth above 0.
        out[open[--depth]].Skip = static_cast<std::uint32_t>(out.size());
    };
    std::size_t i = 0;
    while (i < t.size()) {
        const char c = t[i];
        if (IsBlank(c)) {
            ++i;
        } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
            const std::size_t end = t.find("*/", i + 2);
            i = end == std::string_view::npos ? t.size() : end + 2;
        } else if (c == '"' || c == '\'') {
            std::size_t j = i + 1;
            // A backslash takes the next character along, so an escaped quote does not end the
            // string. That can carry j past the end of the text, hence the limit below.
            while (j < t.size() && t[j] != c && t[j] != '\n')
                j += t[j] == '\\' ? 2 : 1;
            j = std::min(j + 1, t.size());
            push(K::vtString, i, j);
            i = j;
        } else if ((c | 0x20) == 'u' && i + 2 < t.size() && t[i + 1] == '+' && (IsHex(t[i + 2]) || t[i + 2] == '?')) {
            // Tested before identifiers, or "U+0025-00FF" would fall apart into a name and numeric
            // pieces.
            std::size_t j = i + 2;
            while (j < t.size() && (IsHex(t[j]) || t[j] == '?' || t[j] == '-'))
                ++j;
            push(K::vtUnicodeRange, i, j);
            i = j;
        } else if (bool integer = true; IsDigit(c) || ((c == '+' || c == '-' || c == '.') && EndOfNumber(t, i, integer) > i)) {
            const std::size_t j = EndOfNumber(t, i, integer);
            if (j == i) { // a lone "." or sign
                push(K::vtDelim, i, i + 1).Delim = c;
                ++i;
                continue;
            }
            double number = 0;
            // std::from_chars takes a leading minus but not a plus, so the plus is stepped over.
            const char *from = t.data() + i + (t[i] == '+' ? 1 : 0);
            std::from_chars(from, t.data() + j, number);
            if (j < t.size() && t[j] == '%') {
                push(K::vtPercentage, i, j + 1).Number = number;
                i = j + 1;
            } else if (StartsIdent(t, j)) {
                const std::size_t e = EndOfName(t, j);
                TValueToken &token = push(K::vtDimension, i, e);
                token.Number = number;
                // For a dimension NameEnd marks where the number stops and the unit begins: "10px"
                // has Begin 0, NameEnd 2 and End 4.
                token.NameEnd = static_cast<std::uint32_t>(j);
                i = e;
            } else {
                TValueToken &token = push(K::vtNumber, i, j);
                token.Number = number;
                token.Integer = integer;
                i = j;
            }
        } else if (StartsIdent(t, i)) {
            const std::size_t e = EndOfName(t, i);
            const std::string_view name = t.substr(i, e - i);
            if (IsVendorPrefixed(name))
                facts.Vendor = true;
            if (e < t.size() && t[e] == '(') {
                std::size_t k = e + 1;
                while (k < t.size() && IsBlank(t[k]))
                    ++k;
                // An unquoted address becomes one token up to its ")", because marks such as "/"
                // and "." would otherwise be cut apart. With a quote after the bracket it is an
                // ordinary function holding a string; Builtin accepts both forms.
                if (EqualsNoCase(name, "url") && (k >= t.size() || (t[k] != '"' && t[k] != '\''))) {
                    std::size_t j = k;
                    while (j < t.size() && t[j] != ')')
                        j += t[j] == '\\' ? 2 : 1;
                    j = std::min(j + 1, t.size());
                    push(K::vtUrl, i, j);
                    i = j;
                    continue;
                }
                // A browser replaces these calls only when it computes the value, so the text as
                // written does not show what the grammar would have to judge.
                if (IsOneOf(name, {"var", "env", "attr", "if", "inherit"}) || name.starts_with("--"))
                    facts.Substituted = true;
                if (EqualsNoCase(name, "expression"))
                    facts.Hack = true;
                TValueToken &token = push(K::vtFunction, i, e + 1);
                token.NameEnd = static_cast<std::uint32_t>(e);
                if (depth < std::size(open))
                    open[depth++] = static_cast<std::uint32_t>(out.size() - 1);
                i = e + 1;
            } else {
                if (EqualsNoCase(name, "progid") && e < t.size() && t[e] == ':')
                    facts.Hack = true;
                push(K::vtIdent, i, e);
                i = e;
            }
        } else if (c == '#' && i + 1 < t.size() && (IsNameChar(static_cast<unsigned char>(t[i + 1])) || t[i + 1] == '\\')) {
            const std::size_t e = EndOfName(t, i + 1);
            push(K::vtHash, i, e);
            i = e;
        } else if (c == '(' || c == '[' || c == '{') {
            push(c == '(' ? K::vtParen : c == '[' ? K::vtBracket : K::vtBrace, i, i + 1).Delim = c;
            if (depth < std::size(open))
                open[depth++] = static_cast<std::uint32_t>(out.size() - 1);
            ++i;
        } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
            // Closers get here only while something is open; a stray one becomes a delimiter in
            // the last branch.
            close(i, c);
            ++i;
        } else if (c == ',') {
            push(K::vtComma, i, i + 1).Delim = c;
            ++i;
        } else {
            push(K::vtDelim, i, i + 1).Delim = c;
            ++i;
        }
    }
    // CSS closes whatever is still open at the end of the text. Each opener left on the stack gets
    // an empty closer, innermost first, so "rgb(1" has the same token shape as "rgb(1)".
    while (depth > 0)
        close(t.size(), 0);
    const std::string_view trimmed = TrimRight(t);
    if (trimmed.ends_with("\\9"))
        facts.Hack = true;
    return facts;
}

// A continuation: what is left to match once a node has matched up to some position.
struct TValueMatcher::TFrame
{
    enum TKind : std::uint8_t { fkEnd, fkSequence, fkRepeat, fkGroup, fkFunction, fkNonEmpty };
    TKind Kind;
    std::uint32_t Node;
    std::uint32_t Index; // next child, repetitions done, children used, or a function's close
    std::uint32_t Start; // where this step began
    std::uint32_t End;   // the end of the range the node lives in
    // Frames are locals of the calls that build them and are never changed, so several attempts
    // can resume the same one. None may be kept after its builder returns.
    const TFrame *Next;
    // A sequence whose comma was left out before parts that must then match nothing: where.
    std::uint32_t Omitted = kNowhere;
    static constexpr std::uint32_t kNowhere = 0xFFFFFFFF;
};

namespace {
// Limits the MatchOnce calls of one search, since choices inside repetitions can multiply steeply.
constexpr std::uint32_t kStepBudget = 200000;
} // namespace

// Resets the counters for each search and keeps a pointer to the tokens, which must stay alive
// during the call. The result is also true when the budget ran out, so a value is refused only
// after a complete search. m_furthest is left at the furthest token position reached.
bool TValueMatcher::Matches(std::uint32_t rule, std::string_view text, const std::vector<TValueToken> &tokens)
{
    m_text = text;
    m_tokens = tokens.data();
    m_count = static_cast<std::uint32_t>(tokens.size());
    m_furthest = 0;
    m_steps = 0;
    m_gaveUp = false;
    // The outermost frame demands that all tokens are used, so a rule that fits only the start of
    // the value is sent back to try other choices.
    const TFrame end{TFrame::fkEnd, 0, 0, 0, m_count, nullptr};
    const bool matched = Match(m_grammar.Rules[rule], 0, m_count, &end);
    return matched || m_gaveUp;
}

// Goes on from pos and returns true only if the whole rest of the chain matches, down to fkEnd.
// Positions travel as arguments, so after a false return the caller can try another choice with
// nothing to restore.
bool TValueMatcher::Resume(const TFrame *frame, std::uint32_t pos)
{
    if (pos > m_furthest)
        m_furthest = pos;
    switch (frame->Kind) {
    case TFrame::fkEnd:
        return pos == frame->End;
    case TFrame::fkSequence: {
        const TGrammarNode &node = m_grammar.Nodes[frame->Node];
        if (frame->Index >= node.Count)
            return (frame->Omitted == TFrame::kNowhere || pos == frame->Omitted) && Resume(frame->Next, pos);
        const std::uint32_t kid = m_grammar.Children(node)[frame->Index];
        const TFrame next{TFrame::fkSequence, frame->Node, frame->Index + 1, pos, frame->End, frame->Next, frame->Omitted};
        // A comma beside a part that is left out goes with it: after an empty part, or
        // before parts that all match nothing ("rgb(1, 2, 3)" for "rgb(<number>#{3} , <alpha-value>?)").
        const TGrammarNode &literal = m_grammar.Nodes[kid];
        const bool comma = literal.Op == TGrammarOp::goLiteral && m_grammar.Text(literal) == ",";
        // Start is where the part before the comma began, so pos == Start means that part matched
        // nothing. "x? , y" thus accepts "y" alone.
        if (comma && frame->Index > 0 && pos == frame->Start)
            return Resume(&next, pos);
        if (Match(kid, pos, frame->End, &next))
            return true;
        if (m_gaveUp || !comma)
            return false;
        // In the "rgb(1, 2, 3)" case the numbers end at the closer, token 6, where no comma is
        // found. Omitted becomes 6, the optional alpha matches nothing, and the sequence ends at 6
        // as the check above demands.
        const TFrame before{TFrame::fkSequence, frame->Node, frame->Index + 1, pos, frame->End, frame->Next, pos};
        return Resume(&before, pos);
    }
    case TFrame::fkRepeat:
        // The minimum is not checked, because the repetitions still missing could match nothing as
        // well. Stopping here also keeps a repeated empty part from recursing without progress.
        if (pos == frame->Start) // an empty repetition: more of them would be empty too
            return Resume(frame->Next, pos);
        return Repeat(frame->Node, frame->Index, pos, frame->End, frame->Next);
    case TFrame::fkGroup:
        return Group(frame->Node, frame->Index, pos, frame->End, frame->Next);
    case TFrame::fkFunction:
        // Index is the closing token: arguments that stop short of it fail, and the match goes on
        // behind it.
        return pos == frame->Index && Resume(frame->Next, pos + 1);
    case TFrame::fkNonEmpty:
        return pos > frame->Start && Resume(frame->Next, pos);
    }
    return false;
}

bool TValueMatcher::Match(std::uint32_t index, std::uint32_t pos, std::uint32_t end, const TFrame *next)
{
    const TGrammarNode &node = m_grammar.Nodes[index];
    if (node.Min == 1 && node.Max == 1 && !node.Comma) {
        if (!node.NonEmpty)
            return MatchOnce(index, pos, end, next);
        // This frame stands between the node and what follows, so a group of optional parts fails
        // if it took no token.
        const TFrame nonEmpty{TFrame::fkNonEmpty, index, 0, pos, end, next};
        return MatchOnce(index, pos, end, &nonEmpty);
    }
    return Repeat(index, 0, pos, end, next);
}

// Greedy: one more repetition is tried before stopping. With one to four numbers allowed and "1 2
// 3", the fourth try fails at the end and count 3 is enough to go on. If what follows then fails,
// the calls return one by one, each trying to stop at its own shorter count.
bool TValueMatcher::Repeat(std::uint32_t index, std::uint32_t count, std::uint32_t pos, std::uint32_t end, const TFrame *next)
{
    const TGrammarNode &node = m_grammar.Nodes[index];
    if (count < node.Max) {
        std::uint32_t from = pos;
        bool go = true;
        if (node.Comma && count > 0) {
            // Commas stand between repetitions, so the first needs none. pos stays before the
            // comma; if no item follows it, the comma is left for the next part of the grammar.
            go = from < end && m_tokens[from].Kind == K::vtComma;
            ++from;
        }
        if (go) {
            const TFrame again{TFrame::fkRepeat, index, count + 1, pos, end, next};
            if (MatchOnce(index, from, end, &again))
                return true;
        }
    }
    return count >= node.Min && !m_gaveUp && Resume(next, pos);
}

// Matches parts in any order, with a bit in mask for each part used. For a width and a style with
// "solid 1px", part 0 fails on "solid", part 1 takes it and mask is 2, then part 0 takes "1px" and
// mask is 3. The mask has 32 bits, hence the limit on count.
bool TValueMatcher::Group(std::uint32_t index, std::uint32_t mask, std::uint32_t pos, std::uint32_t end, const TFrame *next)
{
    const TGrammarNode &node = m_grammar.Nodes[index];
    const std::uint32_t *kids = m_grammar.Children(node);
    const std::uint32_t count = std::min<std::uint32_t>(node.Count, 32);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t bit = 1u << i;
        if (mask & bit)
            continue;
        const TFrame after{TFrame::fkGroup, index, mask | bit, pos, end, next};
        if (Match(kids[i], pos, end, &after))
            return true;
        if (m_gaveUp)
            return false;
    }
    // At least one part must have been used. goAll also wants each unused part to be optional: of
    // two parts with the second optional, mask 1 is enough.
    bool done = mask != 0;
    if (node.Op == TGrammarOp::goAll)
        for (std::uint32_t i = 0; i < count && done; ++i)
            done = (mask & (1u << i)) || m_grammar.Nodes[kids[i]].Min == 0;
    return done && Resume(next, pos);
}

// Tries the shortest run first, unlike Repeat, and lengthens it by one token or one whole block at
// a time.
bool TValueMatcher::AnyRun(std::uint32_t pos, std::uint32_t end, bool atLeastOne, const TFrame *next)
{
    if (!atLeastOne && Resume(next, pos))
        return true;
    // The closer test matters where brackets are matched as literals: end then lies beyond the
    // "]", and the run must not cross it.
    for (std::uint32_t p = pos; p < end && m_tokens[p].Kind != K::vtClose && !m_gaveUp;) {
        p = m_tokens[p].Skip;
        if (Resume(next, p))
            return true;
    }
    return false;
}

bool TValueMatcher::MatchOnce(std::uint32_t index, std::uint32_t pos, std::uint32_t end, const TFrame *next)
{
    // Once over the budget m_gaveUp stays set, and the callers test it before trying further
    // choices, so the whole search unwinds.
    if (++m_steps > kStepBudget)
        m_gaveUp = true;
    if (m_gaveUp)
        return false;
    const TGrammarNode &node = m_grammar.Nodes[index];
    switch (node.Op) {
    case TGrammarOp::goKeyword:
        return pos < end && m_tokens[pos].Kind == K::vtIdent && EqualsNoCase(TokenText(m_text, m_tokens[pos]), m_grammar.Text(node))
               && Resume(next, pos + 1);
    case TGrammarOp::goLiteral: {
        if (pos >= end || node.Count != 1)
            return false;
        const char c = m_grammar.Text(node)[0];
        const TValueToken &token = m_tokens[pos];
        bool same = false;
        if (c == ',')
            same = token.Kind == K::vtComma;
        else if (c == '[')
            same = token.Kind == K::vtBracket;
        else if (c == ']' || c == ')' || c == '}')
            same = token.Kind == K::vtClose && token.Delim == c;
        else
            same = token.Kind == K::vtDelim && token.Delim == c;
        return same && Resume(next, pos + 1);
    }
    case TGrammarOp::goBuiltin:
        return Builtin(node, pos, end, next);
    case TGrammarOp::goRule:
        return Match(m_grammar.Rules[node.First], pos, end, next);
    case TGrammarOp::goFunction: {
        if (pos >= end)
            return false;
        const TValueToken &token = m_tokens[pos];
        const std::string_view name = m_grammar.Text(node);
        if (name.empty() ? token.Kind != K::vtParen
                         : token.Kind != K::vtFunction
                               || !EqualsNoCase(m_text.substr(token.Begin, token.NameEnd - token.Begin), name))
            return false;
        // The closer is the end of the range for the arguments, so they cannot match past it. For
        // "blur(2px)" the range runs from 1 up to 2, and matching resumes at 3.
        const std::uint32_t close = token.Skip - 1;
        const TFrame after{TFrame::fkFunction, index, close, pos, end, next};
        return Match(node.Arg, pos + 1, close, &after);
    }
    case TGrammarOp::goSequence: {
        if (node.Count == 0)
            return Resume(next, pos);
        const TFrame rest{TFrame::fkSequence, index, 1, pos, end, next};
        return Match(m_grammar.Children(node)[0], pos, end, &rest);
    }
    case TGrammarOp::goOne: {
        const std::uint32_t *kids = m_grammar.Children(node);
        // The first choice that fits is not final: for "auto | auto <length>" and "auto 1px", the
        // first leaves a token over, the end frame refuses, and the second is tried.
        for (std::uint32_t i = 0; i < node.Count && !m_gaveUp; ++i)
            if (Match(kids[i], pos, end, next))
                return true;
        return false;
    }
    case TGrammarOp::goAll:
    case TGrammarOp::goAny:
        return Group(index, 0, pos, end, next);
    case TGrammarOp::goAnything:
        return AnyRun(pos, end, false, next);
    }
    return false;
}

bool TValueMatcher::Builtin(const TGrammarNode &node, std::uint32_t pos, std::uint32_t end, const TFrame *next)
{
    if (node.Builtin == TBuiltin::btAnyValue)
        return AnyRun(pos, end, true, next);
    if (pos >= end)
        return false;
    const TValueToken &token = m_tokens[pos];
    if (node.Builtin == TBuiltin::btFunction)
        return token.Kind == K::vtFunction && Resume(next, token.Skip);
    const std::string_view text = TokenText(m_text, token);
    const auto numeric = [&] {
        switch (node.Builtin) {
        case TBuiltin::btLength: case TBuiltin::btPercentage: case TBuiltin::btNumber: case TBuiltin::btInteger:
        case TBuiltin::btAngle: case TBuiltin::btTime: case TBuiltin::btFrequency: case TBuiltin::btResolution:
        case TBuiltin::btFlex: case TBuiltin::btDimension: case TBuiltin::btMath:
            return true;
        default:
            return false;
        }
    };
    // The arguments are not read and Lowest is not applied, so calc(-1px) passes where -1px may
    // not; CSS clamps such a result to the allowed range.
    if (token.Kind == K::vtFunction && numeric()
        && IsMathFunction(m_text.substr(token.Begin, token.NameEnd - token.Begin)))
        return Resume(next, token.Skip);
    const std::string_view unit = token.Kind == K::vtDimension ? m_text.substr(token.NameEnd, token.End - token.NameEnd)
                                                               : std::string_view();
    // Lowest is the least number allowed; the angle, frequency, resolution and dimension cases do
    // not use it.
    const bool inRange = token.Number >= static_cast<double>(node.Lowest);
    // Only a number without a unit counts, so "0px" is not this zero. It passes as an angle, but
    // not as a time.
    const bool zero = token.Kind == K::vtNumber && token.Number == 0;
    bool ok = false;
    switch (node.Builtin) {
    case TBuiltin::btLength: ok = ((token.Kind == K::vtDimension && IsLengthUnit(unit)) || zero) && inRange; break;
    case TBuiltin::btPercentage: ok = token.Kind == K::vtPercentage && inRange; break;
    case TBuiltin::btNumber: ok = token.Kind == K::vtNumber && inRange; break;
    case TBuiltin::btInteger: ok = token.Kind == K::vtNumber && token.Integer && inRange; break;
    case TBuiltin::btAngle: ok = (token.Kind == K::vtDimension && IsOneOf(unit, {"deg", "grad", "rad", "turn"})) || zero; break;
    case TBuiltin::btTime: ok = token.Kind == K::vtDimension && IsOneOf(unit, {"s", "ms"}) && inRange; break;
    case TBuiltin::btFrequency: ok = token.Kind == K::vtDimension && IsOneOf(unit, {"hz", "khz"}); break;
    case TBuiltin::btResolution: ok = token.Kind == K::vtDimension && IsOneOf(unit, {"dpi", "dpcm", "dppx", "x"}); break;
    case TBuiltin::btFlex: ok = token.Kind == K::vtDimension && IsOneOf(unit, {"fr"}) && inRange; break;
    case TBuiltin::btDimension: ok = token.Kind == K::vtDimension; break;
    case TBuiltin::btString: ok = token.Kind == K::vtString; break;
    case TBuiltin::btUrl:
        ok = token.Kind == K::vtUrl;
        if (token.Kind == K::vtFunction && IsOneOf(m_text.substr(token.Begin, token.NameEnd - token.Begin), {"url", "src"}))
            return Resume(next, token.Skip);
        break;
    case TBuiltin::btIdent: ok = token.Kind == K::vtIdent; break;
    case TBuiltin::btCustomIdent:
        ok = token.Kind == K::vtIdent
             && !IsOneOf(text, {"initial", "inherit", "unset", "revert", "revert-layer", "default"});
        break;
    case TBuiltin::btDashedIdent: ok = token.Kind == K::vtIdent && text.starts_with("--"); break;
    case TBuiltin::btHexColor: {
        const std::size_t digits = text.size() - 1;
        ok = token.Kind == K::vtHash && (digits == 3 || digits == 4 || digits == 6 || digits == 8);
        // A hash token may hold any name characters, so "#xyz" passes the length test and fails
        // here.
        for (std::size_t i = 1; ok && i < text.size(); ++i)
            ok = IsHex(text[i]);
        break;
    }
    case TBuiltin::btZero: ok = zero; break;
    case TBuiltin::btUnicodeRange: ok = token.Kind == K::vtUnicodeRange; break;
    // btMath is met only by the function branch above; the other two were dealt with before the
    // switch.
    case TBuiltin::btMath: case TBuiltin::btAnyValue: case TBuiltin::btFunction: ok = false; break;
    }
    return ok && Resume(next, pos + 1);
}

} // namespace vemora
