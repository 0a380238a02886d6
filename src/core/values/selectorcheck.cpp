/*
 * Checks the syntax of selector lists and keyframe selectors and describes a fault by a message
 * and a byte offset. For selectors, List cuts the text at its outer commas, Complex walks each
 * part from compound to compound, and Compound hands brackets to Attribute and colons to Pseudo.
 * Pseudo can lead back to List through Arguments, so nesting in the text becomes recursion. These
 * steps pass offsets into one shared text, with an exclusive end, so a fault found deep inside
 * needs no translation. The grammar serves only to look up pseudo names. Keyframe selectors are
 * checked apart, without the reader.
 */
#include "core/values/selectorcheck.h"

#include "core/base/textutils.h"

namespace vemora {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Setting bit 0x20 folds ASCII capitals to small letters, so one range test covers both cases.
bool IsHex(char c) { return IsDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
// Bytes from 0x80 up belong to non-ASCII characters, which CSS allows in names. The parameter is
// unsigned because a signed char would be negative there and fail the test.
bool IsNameStart(unsigned char c) { return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_' || c >= 0x80; }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || IsDigit(static_cast<char>(c)) || c == '-'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Expects the name without its colons.
bool IsVendorPrefixed(std::string_view name)
{
    return StartsWithNoCase(name, "-webkit-") || StartsWithNoCase(name, "-moz-") || StartsWithNoCase(name, "-ms-")
           || StartsWithNoCase(name, "-o-") || StartsWithNoCase(name, "-khtml-");
}

// Pseudo-classes whose argument is a selector list; "forgiving" ones keep what they can read.
enum class TArgs : std::uint8_t { taAny, taSelectors, taForgiving, taRelative, taNth, taNthOf, taCompound };

// Names must come in lower case and with their colons, as Pseudo builds its key. A name not listed
// gets taAny, whose argument is accepted as it stands.
TArgs ArgumentsOf(std::string_view name)
{
    if (name == ":not" || name == ":matches")
        return TArgs::taSelectors;
    if (name == ":is" || name == ":where")
        return TArgs::taForgiving;
    if (name == ":has")
        return TArgs::taRelative;
    if (name == ":nth-child" || name == ":nth-last-child")
        return TArgs::taNthOf;
    if (name == ":nth-of-type" || name == ":nth-last-of-type" || name == ":nth-col" || name == ":nth-last-col")
        return TArgs::taNth;
    if (name == ":host" || name == ":host-context" || name == "::slotted" || name == "::cue")
        return TArgs::taCompound;
    return TArgs::taAny;
}

// Keeps only a view of the text and a reference to the grammar, so both must outlive it. There is
// no current position: offsets travel as arguments and come back through the end parameters, which
// lets the methods call each other recursively.
class TSelectorReader
{
public:
    TSelectorReader(std::string_view text, const TGrammarData &grammar) : m_text(text), m_grammar(grammar) {}

    // Commas inside round or square brackets, strings and escapes do not separate selectors. With
    // relative set, each selector of the list may begin with a combinator.
    TSelectorFault List(std::size_t from, std::size_t to, bool relative, bool forgiving)
    {
        std::size_t start = from;
        int depth = 0;
        for (std::size_t i = from; i <= to; ++i) {
            // The offset to is read as a comma, so the last selector goes through the same branch
            // as the others: "a, b" is cut at 1 and at 4. An empty range thus counts as one empty
            // selector.
            const char c = i < to ? m_text[i] : ',';
            if (c == '"' || c == '\'') {
                // One less than the end, because the loop's own step then lands just behind the
                // closing quote.
                i = EndOfString(i, to) - 1;
            } else if (c == '\\') {
                ++i;
            } else if (c == '(' || c == '[') {
                ++depth;
            } else if (c == ')' || c == ']') {
                --depth;
            } else if (c == ',' && depth == 0) {
                TSelectorFault fault = Complex(start, i, relative);
                if (fault.Found() && !forgiving)
                    return fault;
                start = i + 1;
            }
        }
        return {};
    }

private:
    std::string_view m_text;
    const TGrammarData &m_grammar;

    static TSelectorFault Fault(std::string message, std::size_t at)
    {
        return {std::move(message), static_cast<std::uint32_t>(at)};
    }
    // At most 60 bytes are quoted, so a fault early in a long selector still gives a short
    // message.
    std::string Quote(std::size_t from, std::size_t to) const
    {
        return "`" + std::string(m_text.substr(from, std::min<std::size_t>(to - from, 60))) + "`";
    }

    // Expects i at the opening quote and returns the offset behind the closing one, or to when the
    // string is not closed. The minimum is needed because skipping an escaped character can carry
    // i past to.
    std::size_t EndOfString(std::size_t i, std::size_t to) const
    {
        const char quote = m_text[i];
        for (++i; i < to && m_text[i] != quote; ++i)
            if (m_text[i] == '\\')
                ++i;
        return std::min(i + 1, to);
    }
    std::size_t SkipBlanks(std::size_t i, std::size_t to) const
    {
        for (;;) {
            while (i < to && IsSpace(m_text[i]))
                ++i;
            if (i + 1 < to && m_text[i] == '/' && m_text[i + 1] == '*') {
                const std::size_t end = m_text.find("*/", i + 2);
                // The search runs over the whole text, not just this range, so a comment that
                // closes beyond to is cut off at to.
                i = end == std::string_view::npos || end + 2 > to ? to : end + 2;
                continue;
            }
            return i;
        }
    }
    // Two dashes are enough to start a name, but a single dash needs a letter, underscore,
    // non-ASCII byte or escape behind it: "--x" and "-a" pass, "-1" does not.
    bool StartsIdent(std::size_t i, std::size_t to) const
    {
        if (i < to && m_text[i] == '-') {
            ++i;
            if (i < to && m_text[i] == '-')
                return true;
        }
        return i < to && (IsNameStart(static_cast<unsigned char>(m_text[i])) || m_text[i] == '\\');
    }
    std::size_t EndOfName(std::size_t i, std::size_t to) const
    {
        while (i < to) {
            // A backslash takes the next character into the name whatever it is, so "a\.b" is one
            // name of four bytes. A backslash with nothing behind it ends the loop instead.
            if (m_text[i] == '\\' && i + 1 < to) {
                i += 2;
                while (i < to && IsHex(m_text[i - 1]) && IsHex(m_text[i]))
                    ++i;
            } else if (IsNameChar(static_cast<unsigned char>(m_text[i]))) {
                ++i;
            } else {
                break;
            }
        }
        return i;
    }
    // Expects open at the "(" itself, which raises the depth to 1; the ")" that brings it back to
    // 0 is the match. Brackets in strings and escapes do not count, and npos means no match before
    // to.
    std::size_t MatchingParen(std::size_t open, std::size_t to) const
    {
        int depth = 0;
        for (std::size_t i = open; i < to; ++i) {
            const char c = m_text[i];
            if (c == '"' || c == '\'')
                i = EndOfString(i, to) - 1;
            else if (c == '\\')
                ++i;
            else if (c == '(')
                ++depth;
            else if (c == ')' && --depth == 0)
                return i;
        }
        return std::string_view::npos;
    }

    // One complex selector: compounds joined by combinators.
    TSelectorFault Complex(std::size_t from, std::size_t to, bool relative)
    {
        std::size_t i = SkipBlanks(from, to);
        if (i >= to)
            return Fault("an empty selector in the list", from);
        // Set while a combinator still waits for its right-hand side: a second combinator or the
        // end of the text is then a fault.
        bool needCompound = false;
        bool first = true;
        while (i < to) {
            const char c = m_text[i];
            if (c == '>' || c == '+' || c == '~') {
                if (needCompound)
                    return Fault("two combinators in a row at " + Quote(i, to), i);
                // A leading combinator is for relative selectors only, as in ":has(> img)" or a
                // nested rule.
                if (first && !relative)
                    return Fault("a selector cannot start with the combinator " + Quote(i, i + 1), i);
                needCompound = true;
                i = SkipBlanks(i + 1, to);
                first = false;
                continue;
            }
            std::size_t end = i;
            if (TSelectorFault fault = Compound(i, to, end); fault.Found())
                return fault;
            needCompound = false;
            first = false;
            // Blanks between two compounds are the descendant combinator. It needs no branch of
            // its own, since skipping them leads straight to the next compound.
            i = SkipBlanks(end, to);
        }
        if (needCompound)
            return Fault("the selector ends with a combinator", to);
        return {};
    }

    // Reads one compound from i up to a blank, a combinator, a comment or to. The offset behind it
    // goes to end only on success, so the caller must look at the fault first.
    TSelectorFault Compound(std::size_t i, std::size_t to, std::size_t &end)
    {
        const std::size_t start = i;
        bool afterPseudoElement = false;
        // Type or universal selector, with a namespace prefix.
        if (i < to && (m_text[i] == '*' || m_text[i] == '|' || StartsIdent(i, to))) {
            // For a leading bar j stays on it, so the empty prefix in "|a" takes the same path as
            // "svg|a" and "*|a". In "svg|a" the name ends at 3, the bar is stepped over and the
            // element name runs from 4 to 5.
            std::size_t j = m_text[i] == '*' ? i + 1 : m_text[i] == '|' ? i : EndOfName(i, to);
            if (j < to && m_text[j] == '|' && !(j + 1 < to && m_text[j + 1] == '=')) {
                ++j;
                if (j < to && m_text[j] == '*')
                    ++j;
                else if (StartsIdent(j, to))
                    j = EndOfName(j, to);
                else
                    return Fault("a namespace prefix without an element name at " + Quote(i, to), i);
            }
            i = j;
        }
        while (i < to) {
            const char c = m_text[i];
            if (IsSpace(c) || c == '>' || c == '+' || c == '~' || (c == '/' && i + 1 < to && m_text[i + 1] == '*'))
                break;
            // "::before:hover" passes, "::before.x" does not. The flag is never cleared within a
            // compound, so the rule still holds after the pseudo-class.
            if (afterPseudoElement && c != ':')
                return Fault("nothing but a pseudo-class may follow a pseudo-element: " + Quote(start, to), i);
            if (c == '&') {
                ++i;
            } else if (c == '#') {
                // The start needs its own test because EndOfName would take a digit as its first
                // character: "#1a" must be refused, "#a1" not.
                if (i + 1 >= to || !StartsIdent(i + 1, to))
                    return Fault("an id selector must be a name: " + Quote(i, to), i);
                i = EndOfName(i + 1, to);
            } else if (c == '.') {
                if (!StartsIdent(i + 1, to))
                    return Fault("a class selector must be a name: " + Quote(i, to), i);
                i = EndOfName(i + 1, to);
            } else if (c == '[') {
                // The offset goes in by value and comes back through the reference, so passing i
                // for both is well defined.
                if (TSelectorFault fault = Attribute(i, to, i); fault.Found())
                    return fault;
            } else if (c == ':') {
                bool element = false;
                if (TSelectorFault fault = Pseudo(i, to, i, element); fault.Found())
                    return fault;
                afterPseudoElement = afterPseudoElement || element;
            } else if (c == '*' || StartsIdent(i, to)) {
                // Reached by a name or "*" behind another part, as in "[x]b" or ".a*".
                return Fault("an element name must come first in a compound selector: " + Quote(start, to), i);
            } else {
                return Fault("unexpected " + Quote(i, i + 1) + " in the selector", i);
            }
        }
        // Complex resumes at end, so an offset that had not moved would keep its loop running
        // forever.
        if (i == start)
            return Fault("unexpected " + Quote(i, i + 1) + " in the selector", i);
        end = i;
        return {};
    }

    // Finds the closing bracket first and then reads name, operator, value and flag strictly
    // inside it. A "]" in a string or behind a backslash does not close the selector.
    TSelectorFault Attribute(std::size_t open, std::size_t to, std::size_t &end)
    {
        std::size_t close = open + 1;
        for (; close < to && m_text[close] != ']'; ++close)
            if (m_text[close] == '"' || m_text[close] == '\'')
                close = EndOfString(close, to) - 1;
            else if (m_text[close] == '\\')
                ++close;
        if (close >= to)
            return Fault("an attribute selector without \"]\": " + Quote(open, to), open);
        // Set before the inside is read, so that the messages below can quote the selector with
        // both its brackets.
        end = close + 1;
        std::size_t i = SkipBlanks(open + 1, close);
        if (i < close && m_text[i] == '*' && i + 1 < close && m_text[i + 1] == '|')
            i += 2;
        else if (i < close && m_text[i] == '|')
            ++i;
        if (!StartsIdent(i, close))
            return Fault("an attribute selector needs a name: " + Quote(open, end), open);
        i = EndOfName(i, close);
        // A bar followed by "=" belongs to the operator: "[lang|=en]" has the name lang, while in
        // "[svg|href]" the bar ends a namespace prefix.
        if (i < close && m_text[i] == '|' && (i + 1 >= close || m_text[i + 1] != '=')) {
            if (!StartsIdent(i + 1, close))
                return Fault("an attribute selector needs a name: " + Quote(open, end), open);
            i = EndOfName(i + 1, close);
        }
        i = SkipBlanks(i, close);
        if (i == close)
            return {};
        // Either a plain "=" or one of the listed signs directly before it. In both cases i rests
        // on the "=" afterwards, which the next skip steps over.
        if (m_text[i] != '=') {
            if (i + 1 >= close || m_text[i + 1] != '=' || std::string_view("~|^$*").find(m_text[i]) == std::string_view::npos)
                return Fault("not an attribute operator: " + Quote(i, close), i);
            ++i;
        }
        i = SkipBlanks(i + 1, close);
        // An unquoted value must be a name, so "[a=b1]" passes and "[a=1]" needs quotes.
        if (i < close && (m_text[i] == '"' || m_text[i] == '\''))
            i = EndOfString(i, close);
        else if (StartsIdent(i, close))
            i = EndOfName(i, close);
        else
            return Fault("an attribute value must be a name or a quoted string: " + Quote(open, end), i);
        i = SkipBlanks(i, close);
        // The case flag i or s must stand alone, which the end of the name at i + 1 proves: in
        // "[a=b is]" the word is left over and becomes a fault.
        if (i < close && (m_text[i] | 0x20) >= 'a' && (m_text[i] | 0x20) <= 'z' && EndOfName(i, close) == i + 1
            && ((m_text[i] | 0x20) == 'i' || (m_text[i] | 0x20) == 's'))
            i = SkipBlanks(i + 1, close);
        if (i != close)
            return Fault("unexpected " + Quote(i, close) + " in an attribute selector", i);
        return {};
    }

    // Expects at to be the first colon. Tells the caller through element whether a pseudo-element
    // was read, since that limits what may follow it.
    TSelectorFault Pseudo(std::size_t at, std::size_t to, std::size_t &end, bool &element)
    {
        std::size_t i = at + 1;
        element = i < to && m_text[i] == ':';
        if (element)
            ++i;
        if (!StartsIdent(i, to))
            return Fault("a pseudo-class needs a name: " + Quote(at, to), at);
        const std::size_t nameEnd = EndOfName(i, to);
        // The key keeps its colons, so "::before" and ":before" are looked up as different names.
        const std::string key = ToLowerAscii(m_text.substr(at, nameEnd - at));
        const bool function = nameEnd < to && m_text[nameEnd] == '(';
        const std::string_view what = element ? "pseudo-element" : "pseudo-class";
        if (function) {
            const std::size_t close = MatchingParen(nameEnd, to);
            if (close == std::string_view::npos)
                return Fault("a \"(\" without \")\" in " + Quote(at, to), nameEnd);
            end = close + 1;
            // Vendor names are accepted without a look at the grammar, and their arguments are not
            // read either.
            if (IsVendorPrefixed(m_text.substr(i, nameEnd - i)))
                return {};
            // Functional names are stored with "()" behind them, so ":not" and ":not()" are
            // separate entries. When only the other form is known, the message adds a hint, as for
            // ":hover(x)".
            if (!m_grammar.Pseudos.contains(key + "()"))
                return Fault(Quote(at, nameEnd + 1) + ") is not a functional " + std::string(what)
                                 + (m_grammar.Pseudos.contains(key) ? " (it takes no argument)" : ""),
                             at);
            return Arguments(key, nameEnd + 1, close);
        }
        end = nameEnd;
        if (IsVendorPrefixed(m_text.substr(i, nameEnd - i)))
            return {};
        if (!m_grammar.Pseudos.contains(key))
            return Fault(Quote(at, nameEnd) + " is not a " + std::string(what)
                             + (m_grammar.Pseudos.contains(key + "()") ? " without an argument" : ""),
                         at);
        // The old pseudo-elements written with one colon are pseudo-elements all the same.
        if (!element && (key == ":before" || key == ":after" || key == ":first-line" || key == ":first-letter"))
            element = true;
        return {};
    }

    // The range is what lies between the parentheses, without them.
    TSelectorFault Arguments(const std::string &key, std::size_t from, std::size_t to)
    {
        const std::string_view name = std::string_view(key);
        switch (ArgumentsOf(name)) {
        case TArgs::taSelectors:
        case TArgs::taCompound:
            return List(from, to, false, false);
        // A browser skips the selectors it cannot read in these lists and keeps the rest, so
        // nothing in them is reported.
        case TArgs::taForgiving:
            return {};
        case TArgs::taRelative:
            return List(from, to, true, false);
        case TArgs::taNth:
        case TArgs::taNthOf: {
            std::string_view inside = m_text.substr(from, to - from);
            std::size_t ofAt = std::string_view::npos;
            // Only the forms that take a selector list look for "of", and it must have a blank on
            // either side; ofAt is the offset of the blank before it.
            if (ArgumentsOf(name) == TArgs::taNthOf) {
                for (std::size_t k = 0; k + 4 <= inside.size(); ++k)
                    if (IsSpace(inside[k]) && StartsWithNoCase(inside.substr(k + 1), "of") && k + 3 < inside.size()
                        && IsSpace(inside[k + 3])) {
                        ofAt = k;
                        break;
                    }
            }
            const std::string_view formula = Trim(inside.substr(0, ofAt));
            if (!IsAnPlusB(formula))
                return Fault("`" + std::string(formula) + "` is not an An+B formula", from);
            // The 4 steps over blank, "of" and blank. In "2n+1 of .a" ofAt is 4, so the list
            // starts at 8, on the point.
            if (ofAt != std::string_view::npos)
                return List(from + ofAt + 4, to, false, false);
            return {};
        }
        case TArgs::taAny:
            return {};
        }
        return {};
    }

    // Expects trimmed text. Accepts odd, even, an integer, or a step with n and an optional signed
    // offset: "5", "-n+3" and "2n + 1" pass, "2n+" and "2n 1" do not.
    static bool IsAnPlusB(std::string_view f)
    {
        if (EqualsNoCase(f, "odd") || EqualsNoCase(f, "even"))
            return true;
        std::size_t i = 0;
        if (i < f.size() && (f[i] == '+' || f[i] == '-'))
            ++i;
        const std::size_t digits = i;
        while (i < f.size() && IsDigit(f[i]))
            ++i;
        // Nothing but digits after the sign is a plain integer; the comparison refuses an empty
        // text and a lone sign.
        if (i == f.size())
            return i > digits;
        // The digits before n may be missing, as in "n" or "-n".
        if ((f[i] | 0x20) != 'n')
            return false;
        ++i;
        while (i < f.size() && IsSpace(f[i]))
            ++i;
        if (i == f.size())
            return true;
        if (f[i] != '+' && f[i] != '-')
            return false;
        ++i;
        while (i < f.size() && IsSpace(f[i]))
            ++i;
        const std::size_t b = i;
        while (i < f.size() && IsDigit(f[i]))
            ++i;
        return i > b && i == f.size();
    }
};

} // namespace

// With nested set, each selector of the list may begin with a combinator, as rules inside other
// rules allow. An empty text is a fault, as it holds one empty selector.
TSelectorFault CheckSelectorList(std::string_view selectors, const TGrammarData &grammar, bool nested)
{
    TSelectorReader reader(selectors, grammar);
    return reader.List(0, selectors.size(), nested, false);
}

// Every comma separates here, and the end of the text counts as one more, so an empty part is
// refused like any other wrong word. The fault's offset is where the part begins, before its
// blanks are trimmed.
TSelectorFault CheckKeyframeSelector(std::string_view selectors)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i <= selectors.size(); ++i) {
        if (i < selectors.size() && selectors[i] != ',')
            continue;
        const std::string_view one = Trim(selectors.substr(start, i - start));
        bool ok = EqualsNoCase(one, "from") || EqualsNoCase(one, "to");
        if (!ok) {
            // A timeline range name may come first: "entry 10%".
            std::string_view percent = one;
            if (const std::size_t space = one.find_last_of(" \t\n"); space != std::string_view::npos)
                percent = one.substr(space + 1);
            // The size test refuses a bare "%".
            ok = percent.size() > 1 && percent.back() == '%';
            bool dot = false;
            // Stops short of the percent sign and allows digits, one point and a leading plus:
            // "12.5%" passes, "-5%" and "1.2.3%" do not.
            for (std::size_t k = 0; ok && k + 1 < percent.size(); ++k) {
                if (percent[k] == '.' && !dot)
                    dot = true;
                else
                    ok = IsDigit(percent[k]) || (k == 0 && percent[k] == '+');
            }
        }
        if (!ok)
            return {"`" + std::string(one) + "` is not a keyframe selector (from, to or a percentage)",
                    static_cast<std::uint32_t>(start)};
        start = i + 1;
    }
    return {};
}

} // namespace vemora
