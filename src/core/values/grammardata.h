#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vemora {

// What a node of a compiled value grammar stands for.
enum class TGrammarOp : std::uint8_t {
    goKeyword,  // an identifier, ASCII case-insensitive (Text)
    goLiteral,  // a delimiter written in quotes or bare: ',' '/' '[' ... (Text)
    goBuiltin,  // a type checked in code: <length>, <string>, ... (Builtin)
    goRule,     // a named type, function type or property grammar (Ref)
    goFunction, // name( inner ): Text is the name, the single child the arguments
    goSequence, // juxtaposition: every child in order
    goAll,      // "&&": every child, any order
    goAny,      // "||": one or more children, any order
    goOne,      // "|": exactly one child
    goAnything, // what cannot be checked (an unknown type): any run of tokens, also none
};

// Types whose matching is code rather than grammar.
enum class TBuiltin : std::uint8_t {
    btLength, btPercentage, btNumber, btInteger, btAngle, btTime, btFrequency, btResolution,
    btFlex, btDimension, btString, btUrl, btIdent, btCustomIdent, btDashedIdent, btHexColor,
    btAnyValue, btZero, btUnicodeRange, btMath, btFunction,
};

// One node of a compiled grammar: 28 bytes, children in one shared index array.
struct TGrammarNode
{
    TGrammarOp Op = TGrammarOp::goSequence;
    TBuiltin Builtin = TBuiltin::btAnyValue;
    bool Comma = false;    // "#": repetitions are separated by commas
    bool NonEmpty = false; // "!": the group must take at least one token
    std::uint16_t Min = 1; // repetitions
    std::uint16_t Max = 1; // kUnbounded for "*", "+", "#"
    std::uint32_t First = 0; // children: Kids[First, First + Count); Text: Names offset
    std::uint32_t Count = 0; // children, or the text's length
    float Lowest = -1e30f;   // "[0,∞]" on a numeric type
    std::uint32_t Arg = 0;   // a function's argument grammar
};

constexpr std::uint16_t kUnbounded = 0xFFFF;

// The compiled grammars of every property, type, function and at-rule descriptor, and the
// names of the at-rules and pseudo-classes. Built once by LoadGrammarData and then only read.
class TGrammarData
{
public:
    std::vector<TGrammarNode> Nodes;
    std::vector<std::uint32_t> Kids;
    std::string Names; // the text of keywords, literals and function names, lower case
    // Root node of each named grammar; Rules[i] is the root of rule i.
    std::vector<std::uint32_t> Rules;
    std::vector<std::string> RuleSyntax; // as written, for messages
    std::unordered_map<std::string, std::uint32_t> Properties; // name -> rule
    std::unordered_map<std::string, std::uint32_t> Types;      // "length-percentage", "rgb()" -> rule
    std::unordered_map<std::string, std::uint32_t> Descriptors; // "@font-face src" -> rule
    std::unordered_map<std::string, std::vector<std::string>> Longhands; // shorthand -> its longhands
    std::unordered_map<std::string, bool> AtRules;   // "@media" -> known
    std::unordered_map<std::string, bool> Pseudos;   // ":hover", "::before", ":not()" -> known
    std::string Versions; // the source packages, as recorded in the data folder

    std::string_view Text(const TGrammarNode &node) const { return std::string_view(Names).substr(node.First, node.Count); }
    const std::uint32_t *Children(const TGrammarNode &node) const { return Kids.data() + node.First; }

    // Compiles one grammar written in the value definition syntax; the root node, or an
    // empty string set to what went wrong. Type references are resolved by Link.
    std::uint32_t Compile(std::string_view syntax, std::string &error);
    // Points every reference to the rule it names; an unknown name matches anything.
    void Link();

    // For tests and the loader: the grammar of one property, as a rule index (or -1).
    int PropertyRule(std::string_view name) const;

private:
    struct TPendingRef
    {
        std::uint32_t Node;
        std::string Name; // "length", "rgb()", "'width'"
    };
    std::vector<TPendingRef> m_pending;
    friend class TGrammarCompiler;
};

// Builds grammar data from the texts of the data folder's Grammar files (for tests, from
// texts of their own). Lines are "name<TAB>syntax[<TAB>longhands]".
std::shared_ptr<TGrammarData> BuildGrammarData(std::string_view properties, std::string_view types,
                                               std::string_view atRules, std::string_view selectors,
                                               std::string &error);

} // namespace vemora
