#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/values/grammardata.h"

namespace vemora {

enum class TValueTokenKind : std::uint8_t {
    vtIdent, vtFunction, vtNumber, vtPercentage, vtDimension, vtString, vtUrl, vtHash,
    vtDelim, vtComma, vtParen, vtBracket, vtBrace, vtClose, vtUnicodeRange,
};

// One component of a value. A function or block is followed by its contents and a vtClose
// token; Skip is the index after that close, so a walk can step over the whole of it.
struct TValueToken
{
    TValueTokenKind Kind = TValueTokenKind::vtDelim;
    bool Integer = false; // a number written without "." or exponent
    char Delim = 0;       // the character of a delimiter or of a close
    std::uint32_t Begin = 0;
    std::uint32_t End = 0;
    std::uint32_t NameEnd = 0; // a function's name, or where a dimension's unit starts
    std::uint32_t Skip = 0;
    double Number = 0;
};

// What the tokens of a value show besides their grammar.
struct TValueFacts
{
    bool Substituted = false; // var(), env(), attr(), if() or a custom function: checked only after substitution
    bool Vendor = false;      // a vendor-prefixed keyword or function, which only some browsers read
    bool Hack = false;        // expression(), progid: or a trailing \9
};

// Splits a value into its component tokens (comments and blanks dropped) into tokens,
// which is cleared first and reused so that checking a value allocates nothing once warm.
TValueFacts TokenizeValue(std::string_view text, std::vector<TValueToken> &tokens);

std::string_view TokenText(std::string_view text, const TValueToken &token);
bool IsMathFunction(std::string_view name);

// Whether tokens match a compiled grammar: a backtracking walk of the grammar's nodes whose
// continuations live on the stack. A value that takes more steps than a generous budget is
// taken as matching (never a false alarm); Furthest tells how far the best attempt got.
class TValueMatcher
{
public:
    explicit TValueMatcher(const TGrammarData &grammar) : m_grammar(grammar) {}

    bool Matches(std::uint32_t rule, std::string_view text, const std::vector<TValueToken> &tokens);
    // The first token no attempt could take (tokens.size() when the value ended too early).
    std::uint32_t Furthest() const { return m_furthest; }

private:
    struct TFrame;
    bool Match(std::uint32_t node, std::uint32_t pos, std::uint32_t end, const TFrame *next);
    bool MatchOnce(std::uint32_t node, std::uint32_t pos, std::uint32_t end, const TFrame *next);
    bool Repeat(std::uint32_t node, std::uint32_t count, std::uint32_t pos, std::uint32_t end, const TFrame *next);
    bool Group(std::uint32_t node, std::uint32_t mask, std::uint32_t pos, std::uint32_t end, const TFrame *next);
    bool Builtin(const TGrammarNode &node, std::uint32_t pos, std::uint32_t end, const TFrame *next);
    bool AnyRun(std::uint32_t pos, std::uint32_t end, bool atLeastOne, const TFrame *next);
    bool Resume(const TFrame *frame, std::uint32_t pos);

    const TGrammarData &m_grammar;
    std::string_view m_text;
    const TValueToken *m_tokens = nullptr;
    std::uint32_t m_count = 0;
    std::uint32_t m_furthest = 0;
    std::uint32_t m_steps = 0;
    bool m_gaveUp = false;
};

} // namespace vemora
