/*
 * Compiles the value definition syntax of CSS into flat arrays whose nodes refer to one another by
 * index. BuildGrammarData splits tab-separated texts into lines and hands each grammar to
 * TGrammarCompiler, which appends to the arrays shared by the whole data set. A type that is not
 * built in is only noted as pending, since its rule may come later or refer back to itself. Link
 * therefore has to run after the last line was added. A syntax that cannot be read becomes a node
 * that checks nothing, and the first such problem is reported.
 */
#include "core/values/grammardata.h"

#include <cstdlib>

#include "core/base/textutils.h"

namespace vemora {

namespace {

struct TBuiltinName
{
    std::string_view Name;
    TBuiltin Builtin;
};

// Types checked in code. The math grammars (calc-sum and the rest) are left to the math
// check, which takes any math function where a number or dimension is wanted.
constexpr TBuiltinName kBuiltins[] = {
    {"length", TBuiltin::btLength},       {"percentage", TBuiltin::btPercentage},
    {"number", TBuiltin::btNumber},       {"integer", TBuiltin::btInteger},
    {"angle", TBuiltin::btAngle},         {"time", TBuiltin::btTime},
    {"frequency", TBuiltin::btFrequency}, {"resolution", TBuiltin::btResolution},
    {"flex", TBuiltin::btFlex},           {"dimension", TBuiltin::btDimension},
    {"string", TBuiltin::btString},       {"url", TBuiltin::btUrl},
    {"ident", TBuiltin::btIdent},         {"custom-ident", TBuiltin::btCustomIdent},
    {"dashed-ident", TBuiltin::btDashedIdent}, {"custom-property-name", TBuiltin::btDashedIdent},
    {"hex-color", TBuiltin::btHexColor},  {"declaration-value", TBuiltin::btAnyValue},
    {"any-value", TBuiltin::btAnyValue},  {"zero", TBuiltin::btZero},
    {"urange", TBuiltin::btUnicodeRange}, {"unicode-range-token", TBuiltin::btUnicodeRange},
    {"number-token", TBuiltin::btNumber}, {"ident-token", TBuiltin::btIdent},
    {"string-token", TBuiltin::btString}, {"url-token", TBuiltin::btUrl},
    {"calc-sum", TBuiltin::btAnyValue},   {"calc-product", TBuiltin::btAnyValue},
    {"calc-value", TBuiltin::btAnyValue}, {"calc-keyword", TBuiltin::btIdent},
    {"calc-interpolate()", TBuiltin::btMath},
};

// Compares exactly, case included. Null tells ParseType to treat the name as a reference to a
// rule.
const TBuiltinName *FindBuiltin(std::string_view name)
{
    for (const TBuiltinName &b : kBuiltins)
        if (b.Name == name)
            return &b;
    return nullptr;
}

bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
           || static_cast<unsigned char>(c) >= 0x80;
}

} // namespace

// Reads the value definition syntax by recursive descent: "|" binds loosest, then "||",
// then "&&", then juxtaposition; multipliers follow a term.
class TGrammarCompiler
{
public:
    // Keeps a reference and a view, so both the data and the text must outlive the compiler.
    TGrammarCompiler(TGrammarData &data, std::string_view text) : m_data(data), m_text(text) {}

    std::uint32_t Run(std::string &error)
    {
        // A failed parse returns 0, which is also a valid node index: look at error before using
        // the root.
        const std::uint32_t root = ParseOne();
        Blanks();
        // Only a "]" or ")" without its opening mark can be left over here, as in "a ]".
        if (m_error.empty() && m_pos < m_text.size())
            m_error = "unexpected \"" + std::string(m_text.substr(m_pos, 10)) + "\"";
        error = m_error;
        return root;
    }

private:
    TGrammarData &m_data;
    std::string_view m_text;
    std::size_t m_pos = 0;
    std::string m_error;

    void Blanks()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n'))
            ++m_pos;
    }
    bool At(std::string_view s)
    {
        // Blanks are skipped even when the test fails, so m_pos may move; the mark itself is not
        // consumed.
        Blanks();
        return m_text.substr(m_pos).starts_with(s);
    }

    std::uint32_t NewNode(const TGrammarNode &node)
    {
        // push_back may move the array, so a reference into Nodes does not survive this call. Keep
        // the index instead.
        m_data.Nodes.push_back(node);
        return static_cast<std::uint32_t>(m_data.Nodes.size() - 1);
    }
    std::uint32_t TextNode(TGrammarOp op, std::string_view text)
    {
        TGrammarNode node;
        node.Op = op;
        // An offset and a length, not a view, because Names grows and may move. The length of the
        // original text fits, as lowering ASCII does not change it.
        node.First = static_cast<std::uint32_t>(m_data.Names.size());
        node.Count = static_cast<std::uint32_t>(text.size());
        m_data.Names += ToLowerAscii(text);
        return NewNode(node);
    }
    std::uint32_t Group(TGrammarOp op, const std::vector<std::uint32_t> &kids)
    {
        // A single child needs no group: "auto" passes through all four levels and comes out as
        // one keyword node.
        if (kids.size() == 1)
            return kids[0];
        TGrammarNode node;
        node.Op = op;
        // Nested groups append to Kids while the operands are read, so the children are gathered
        // in a local vector and written at once. That keeps them side by side from First on.
        node.First = static_cast<std::uint32_t>(m_data.Kids.size());
        node.Count = static_cast<std::uint32_t>(kids.size());
        m_data.Kids.insert(m_data.Kids.end(), kids.begin(), kids.end());
        return NewNode(node);
    }

    std::uint32_t ParseOne() { return ParseList(TGrammarOp::goOne, "|"); }
    std::uint32_t ParseAny() { return ParseList(TGrammarOp::goAny, "||"); }
    std::uint32_t ParseAll() { return ParseList(TGrammarOp::goAll, "&&"); }

    std::uint32_t ParseList(TGrammarOp op, std::string_view bar)
    {
        std::vector<std::uint32_t> kids;
        for (;;) {
            // Each operator reads its operands with the next tighter one. In "a | b || c" the
            // operand after "|" is read by ParseAny, which takes "b || c" whole, so the choice is
            // between a and that group.
            kids.push_back(op == TGrammarOp::goOne ? ParseAny() : op == TGrammarOp::goAny ? ParseAll() : ParseSequence());
            if (!m_error.empty())
                return 0;
            // "|" must not take the first bar of "||".
            if (!At(bar) || (bar == "|" && At("||")))
                break;
            m_pos += bar.size();
        }
        return Group(op, kids);
    }

    std::uint32_t ParseSequence()
    {
        std::vector<std::uint32_t> kids;
        for (;;) {
            Blanks();
            // These marks are left for the calling level, and the test for "|" covers "||" too. To
            // stand for themselves in a value they have to be quoted.
            if (m_pos >= m_text.size() || At("]") || At(")") || At("|") || At("&&"))
                break;
            kids.push_back(ParseTerm());
            if (!m_error.empty())
                return 0;
        }
        // Empty text is no error: the arguments of "name()" become a sequence without children.
        if (kids.empty()) {
            TGrammarNode empty;
            empty.Op = TGrammarOp::goSequence;
            return NewNode(empty);
        }
        return Group(TGrammarOp::goSequence, kids);
    }

    std::uint32_t ParseTerm()
    {
        std::uint32_t node = ParsePrimary();
        while (m_error.empty() && m_pos < m_text.size()) {
            // No blanks are skipped here, so a multiplier has to touch its term: in "a+" the plus
            // repeats a, in "a + b" it is a delimiter of its own.
            const char c = m_text[m_pos];
            std::uint16_t min = 1, max = 1;
            bool comma = false, nonEmpty = false;
            if (c == '*') {
                min = 0, max = kUnbounded, ++m_pos;
            } else if (c == '+') {
                max = kUnbounded, ++m_pos;
            } else if (c == '?') {
                min = 0, ++m_pos;
            } else if (c == '#') {
                // A comma list runs from 1 to unbounded unless braces replace both bounds:
                // "#{1,4}" gives 1 to 4.
                comma = true, max = kUnbounded, ++m_pos;
                if (m_pos < m_text.size() && m_text[m_pos] == '{')
                    ReadBraces(min, max);
            } else if (c == '{' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] >= '0' && m_text[m_pos + 1] <= '9') {
                // A "{" counts as a multiplier only before a digit; otherwise ParsePrimary reads
                // it as a delimiter.
                ReadBraces(min, max);
            } else if (c == '!') {
                nonEmpty = true, ++m_pos;
            } else {
                break;
            }
            // A second multiplier applies to the first as a group.
            TGrammarNode &current = m_data.Nodes[node];
            // In "a#?" the "#" has already set Comma and Max, so "?" goes to a wrapper and makes
            // the whole list optional instead of overwriting its bounds.
            if (current.Min != 1 || current.Max != 1 || current.Comma || current.NonEmpty)
                node = WrapOne(node);
            // Looked up again because WrapOne may have moved Nodes, which leaves current dangling.
            TGrammarNode &target = m_data.Nodes[node];
            target.Min = min, target.Max = max, target.Comma = target.Comma || comma;
            target.NonEmpty = target.NonEmpty || nonEmpty;
        }
        return node;
    }

    // A group of one child, so that a second multiplier has a node of its own.
    std::uint32_t WrapOne(std::uint32_t child)
    {
        TGrammarNode node;
        node.Op = TGrammarOp::goSequence;
        node.First = static_cast<std::uint32_t>(m_data.Kids.size());
        node.Count = 1;
        m_data.Kids.push_back(child);
        return NewNode(node);
    }

    void ReadBraces(std::uint16_t &min, std::uint16_t &max)
    {
        // Expects m_pos on the "{". On failure m_pos stays there, and the error is what ends the
        // loop in ParseTerm.
        const std::size_t close = m_text.find('}', m_pos);
        if (close == std::string_view::npos) {
            m_error = "a \"{\" without \"}\"";
            return;
        }
        const std::string inside(m_text.substr(m_pos + 1, close - m_pos - 1));
        m_pos = close + 1;
        const std::size_t comma = inside.find(',');
        // atoi stops at the comma. "2" gives 2 to 2, "2," gives 2 to unbounded and "1,4" gives 1
        // to 4.
        min = static_cast<std::uint16_t>(std::atoi(inside.c_str()));
        if (comma == std::string::npos)
            max = min;
        else if (comma + 1 >= inside.size())
            max = kUnbounded;
        else
            max = static_cast<std::uint16_t>(std::atoi(inside.c_str() + comma + 1));
    }

    std::uint32_t ParsePrimary()
    {
        Blanks();
        // In range only because ParseSequence has checked that text is left; a new caller must do
        // the same.
        const char c = m_text[m_pos];
        if (c == '[') {
            ++m_pos;
            const std::uint32_t inner = ParseOne();
            if (!At("]")) {
                m_error = "a \"[\" without \"]\"";
                return 0;
            }
            ++m_pos;
            // The group gets a node of its own even around one child, so a multiplier after "]"
            // counts the group and leaves the child's bounds alone.
            return WrapOne(inner);
        }
        if (c == '<')
            return ParseType();
        if (c == '\'' || c == '"') {
            const std::size_t close = m_text.find(c, m_pos + 1);
            if (close == std::string_view::npos) {
                m_error = "an open quote";
                return 0;
            }
            const std::string_view literal = m_text.substr(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
            if (literal == "(")
                return ParseFunction({});
            return TextNode(IsNameChar(literal.empty() ? ' ' : literal[0]) ? TGrammarOp::goKeyword : TGrammarOp::goLiteral,
                            literal);
        }
        if (c == '(') {
            ++m_pos;
            return ParseFunction({});
        }
        if (IsNameChar(c) || c == '\\') {
            const std::size_t start = m_pos;
            while (m_pos < m_text.size() && (IsNameChar(m_text[m_pos]) || m_text[m_pos] == '\\'))
                ++m_pos;
            const std::string_view name = m_text.substr(start, m_pos - start);
            // Only a "(" that touches the name makes a function; after a blank it opens a separate
            // block.
            if (m_pos < m_text.size() && m_text[m_pos] == '(') {
                ++m_pos;
                return ParseFunction(name);
            }
            return TextNode(TGrammarOp::goKeyword, name);
        }
        // A bare delimiter: ",", "/", ":", ";", "=", "+", ...
        ++m_pos;
        // One byte is taken whatever it is, so the loop in ParseSequence moves on.
        return TextNode(TGrammarOp::goLiteral, m_text.substr(m_pos - 1, 1));
    }

    // name( arguments ), or a parenthesised block when name is empty.
    std::uint32_t ParseFunction(std::string_view name)
    {
        // m_pos stands after the "(" here.
        const std::uint32_t inner = ParseOne();
        if (!At(")")) {
            // A failure inside also stops short of the ")", so its more exact message is kept.
            if (m_error.empty())
                m_error = "a \"(\" without \")\"";
            return 0;
        }
        ++m_pos;
        const std::uint32_t node = TextNode(TGrammarOp::goFunction, name);
        m_data.Nodes[node].Arg = inner;
        return node;
    }

    std::uint32_t ParseType()
    {
        const std::size_t close = FindTypeEnd();
        if (close == std::string_view::npos) {
            m_error = "a \"<\" without \">\"";
            return 0;
        }
        std::string_view inside = m_text.substr(m_pos + 1, close - m_pos - 1);
        m_pos = close + 1;
        // Stands for no lower limit; the test further down compares with -1e29f and so does not
        // rely on exact equality.
        float lowest = -1e30f;
        if (const std::size_t bracket = inside.find('['); bracket != std::string_view::npos) {
            const std::string_view range = inside.substr(bracket + 1);
            // Only the lower end is kept: for "[0,10]" atof stops at the comma and lowest becomes
            // 0.
            if (!range.empty() && (range[0] == '0' || range[0] == '1' || range[0] == '-'))
                lowest = static_cast<float>(std::atof(std::string(range).c_str()));
            inside = Trim(inside.substr(0, bracket));
        }
        inside = Trim(inside);
        if (inside == "boolean-expr") // its argument is a grammar of its own: left unchecked
            return Anything();
        if (inside == "function-token") {
            // "<function-token> <any-value>? )": a whole function, its arguments unchecked.
            for (int depth = 0; m_pos < m_text.size(); ++m_pos) {
                const char c = m_text[m_pos];
                if (c == '\'' || c == '"') {
                    const std::size_t close = m_text.find(c, m_pos + 1);
                    // Without a closing quote the position goes to the last byte, and the loop's
                    // own step then ends the scan.
                    m_pos = close == std::string_view::npos ? m_text.size() - 1 : close;
                } else if (c == '(' || c == '[') {
                    ++depth;
                } else if ((c == ']' || c == ')') && depth-- == 0) {
                    // The ")" of such a function has no "(" in the grammar text, so it is met at
                    // depth 0 and consumed. A "]" at that depth belongs to the group around it and
                    // is left there.
                    if (c == ')')
                        ++m_pos;
                    break;
                }
            }
            return BuiltinNode(TBuiltin::btFunction, lowest);
        }
        // A rule reference would not pass the limit on, so "<length-percentage [0,10]>" is spelled
        // out as a length or a percentage, each with lowest 0. Without a limit it stays a
        // reference.
        if (inside == "length-percentage" && lowest > -1e29f) {
            std::vector<std::uint32_t> kids = {BuiltinNode(TBuiltin::btLength, lowest),
                                               BuiltinNode(TBuiltin::btPercentage, lowest)};
            return Group(TGrammarOp::goOne, kids);
        }
        // Built-in types are tried first, so a line of the same name in types has no effect on
        // "<name>".
        if (const TBuiltinName *builtin = FindBuiltin(inside))
            return BuiltinNode(builtin->Builtin, lowest);
        TGrammarNode node;
        node.Op = TGrammarOp::goRule;
        const std::uint32_t index = NewNode(node);
        // Stores the index because Nodes goes on growing, and copies the name because inside is
        // only a view of the text.
        m_data.m_pending.push_back({index, std::string(inside)});
        return index;
    }

    std::size_t FindTypeEnd() const
    {
        // A ">" inside brackets does not end the type: "<boolean-expr[ <test> ]>" ends at its last
        // character.
        int depth = 0;
        for (std::size_t i = m_pos + 1; i < m_text.size(); ++i) {
            if (m_text[i] == '[')
                ++depth;
            else if (m_text[i] == ']')
                --depth;
            else if (m_text[i] == '>' && depth == 0)
                return i;
        }
        return std::string_view::npos;
    }

    std::uint32_t BuiltinNode(TBuiltin builtin, float lowest)
    {
        TGrammarNode node;
        node.Op = TGrammarOp::goBuiltin;
        node.Builtin = builtin;
        node.Lowest = lowest;
        return NewNode(node);
    }

    std::uint32_t Anything()
    {
        TGrammarNode node;
        node.Op = TGrammarOp::goAnything;
        return NewNode(node);
    }
};

// Appends to what earlier calls left and returns the index of the root node. Type references stay
// open until Link, and after an error the nodes already made remain in the arrays.
std::uint32_t TGrammarData::Compile(std::string_view syntax, std::string &error)
{
    TGrammarCompiler compiler(*this, syntax);
    return compiler.Run(error);
}

// Turns the pending names into rule numbers. A quoted one, as in "<'color'>", is looked up among
// the properties only, a plain one among the types first. A name found in neither checks nothing,
// so a gap in the data does not reject values.
void TGrammarData::Link()
{
    for (const TPendingRef &ref : m_pending) {
        TGrammarNode &node = Nodes[ref.Node];
        std::string_view name = ref.Name;
        const std::unordered_map<std::string, std::uint32_t> *table = &Types;
        if (name.size() > 2 && name.front() == '\'' && name.back() == '\'') {
            name = name.substr(1, name.size() - 2);
            table = &Properties;
        }
        auto found = table->find(std::string(name));
        if (found == table->end() && table == &Types)
            found = Properties.find(std::string(name)); // "<border-style>": the property's grammar
        if (found == Properties.end() || found == Types.end()) {
            node.Op = TGrammarOp::goAnything;
            continue;
        }
        // A position in Rules, not in Nodes. This indirection lets a rule refer to itself without
        // copying its nodes.
        node.First = found->second;
    }
    m_pending.clear();
}

// The result indexes both Rules and RuleSyntax; -1 means the property is unknown. The name is
// lowered because the keys are stored in lower case.
int TGrammarData::PropertyRule(std::string_view name) const
{
    const auto found = Properties.find(ToLowerAscii(name));
    return found == Properties.end() ? -1 : static_cast<int>(found->second);
}

namespace {

// Calls take(name, syntax, rest) for each "name<TAB>syntax[<TAB>rest]" line.
template <typename TTake>
void ForEachLine(std::string_view text, TTake take)
{
    // The views handed to take point into text, so take has to copy what it keeps.
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(0, end);
        // A last line without a newline makes end + 1 exceed the size; min keeps remove_prefix in
        // range.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        const std::size_t tab = line.find('\t');
        const std::string_view name = line.substr(0, tab);
        // Without a tab the whole line is the name and the syntax is empty.
        std::string_view syntax = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
        std::string_view rest;
        if (const std::size_t tab2 = syntax.find('\t'); tab2 != std::string_view::npos) {
            rest = syntax.substr(tab2 + 1);
            syntax = syntax.substr(0, tab2);
        }
        take(name, syntax, rest);
    }
}

} // namespace

std::shared_ptr<TGrammarData> BuildGrammarData(std::string_view properties, std::string_view types,
                                               std::string_view atRules, std::string_view selectors,
                                               std::string &error)
{
    auto data = std::make_shared<TGrammarData>();
    std::string problems;
    // Rules and RuleSyntax grow together in both branches, so one number serves for both. It is
    // taken before the push, which makes it the position of the new entry. A repeated name leads
    // to its later rule.
    const auto add = [&](std::unordered_map<std::string, std::uint32_t> &table, std::string_view name,
                         std::string_view syntax) {
        std::string failed;
        const std::uint32_t root = data->Compile(syntax, failed);
        if (!failed.empty()) {
            // A grammar the compiler cannot read checks nothing rather than everything wrong.
            if (problems.empty())
                problems = std::string(name) + ": " + failed;
            TGrammarNode anything;
            anything.Op = TGrammarOp::goAnything;
            data->Nodes.push_back(anything);
            // A name with an unreadable grammar is still entered, so it counts as known.
            table[ToLowerAscii(name)] = static_cast<std::uint32_t>(data->Rules.size());
            data->Rules.push_back(static_cast<std::uint32_t>(data->Nodes.size() - 1));
            data->RuleSyntax.emplace_back(syntax);
            return;
        }
        table[ToLowerAscii(name)] = static_cast<std::uint32_t>(data->Rules.size());
        data->Rules.push_back(root);
        data->RuleSyntax.emplace_back(syntax);
    };
    ForEachLine(properties, [&](std::string_view name, std::string_view syntax, std::string_view longhands) {
        add(data->Properties, name, syntax);
        if (!longhands.empty()) {
            // Created only for a line with a third column, so other properties have no entry in
            // Longhands.
            std::vector<std::string> &list = data->Longhands[ToLowerAscii(name)];
            for (std::string_view rest = longhands; !rest.empty();) {
                const std::size_t space = rest.find(' ');
                list.emplace_back(rest.substr(0, space));
                // The test for npos is needed: npos + 1 wraps to 0, and the loop would start over
                // on the same text for ever.
                rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
            }
        }
    });
    ForEachLine(types, [&](std::string_view name, std::string_view syntax, std::string_view) {
        add(data->Types, name, syntax);
    });
    ForEachLine(atRules, [&](std::string_view name, std::string_view syntax, std::string_view) {
        // A name with a space goes to Descriptors with its grammar. A plain at-rule is only
        // recorded as known, and its syntax is not compiled.
        if (name.find(' ') == std::string_view::npos)
            data->AtRules[ToLowerAscii(name)] = true;
        else
            add(data->Descriptors, name, syntax);
    });
    ForEachLine(selectors, [&](std::string_view name, std::string_view, std::string_view) {
        data->Pseudos[ToLowerAscii(name)] = true;
    });
    // Has to follow the loops above, because a property may refer to a type that is added after
    // it.
    data->Link();
    // Replaces an earlier message. The data is returned even then, so a caller learns of problems
    // only through error.
    if (data->Properties.empty())
        problems = "no property grammars";
    error = problems;
    return data;
}

} // namespace vemora
