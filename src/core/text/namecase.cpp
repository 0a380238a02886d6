#include "core/text/namecase.h"

#include <algorithm>

#include "core/base/textutils.h"

namespace vemora {

namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

char ChangeCase(char c, bool upper)
{
    if (upper && c >= 'a' && c <= 'z')
        return static_cast<char>(c - 32);
    if (!upper && c >= 'A' && c <= 'Z')
        return static_cast<char>(c + 32);
    return c;
}

void ChangeCaseFrom(std::string &out, std::size_t from, bool upper)
{
    for (std::size_t i = from; i < out.size(); ++i)
        out[i] = ChangeCase(out[i], upper);
}

// The elements of HTML, whose names a browser matches without regard to case in an HTML
// document. "a", "font", "image", "script", "style" and "title" are not here: SVG names
// them too, and there the case matters.
constexpr std::string_view kHTMLElements =
    "|abbr|acronym|address|applet|area|article|aside|audio|b|base|basefont|bdi|bdo|bgsound|big|blink"
    "|blockquote|body|br|button|canvas|caption|center|cite|code|col|colgroup|data|datalist|dd|del|details"
    "|dfn|dialog|dir|div|dl|dt|em|embed|fieldset|figcaption|figure|footer|form|frame|frameset|h1|h2|h3|h4"
    "|h5|h6|head|header|hgroup|hr|html|i|iframe|img|input|ins|isindex|kbd|keygen|label|legend|li|link"
    "|listing|main|map|mark|marquee|menu|menuitem|meta|meter|multicol|nav|nextid|nobr|noembed|noframes"
    "|noscript|object|ol|optgroup|option|output|p|param|picture|plaintext|pre|progress|q|rb|rp|rt|rtc"
    "|ruby|s|samp|search|section|select|slot|small|source|spacer|span|strike|strong|sub|summary|sup"
    "|table|tbody|td|template|textarea|tfoot|th|thead|time|tr|track|tt|u|ul|var|video|wbr|xmp|";

bool IsHTMLOnlyElement(std::string_view name)
{
    if (name.empty() || name.size() > 12)
        return false;
    std::string key = "|";
    for (char c : name)
        key += ChangeCase(c, false);
    key += '|';
    return kHTMLElements.find(key) != std::string_view::npos;
}

// Pseudo-classes whose argument is itself a selector, so its element names change case too.
bool TakesSelectorArgument(std::string_view pseudo)
{
    for (std::string_view name : {"not", "is", "where", "has", "matches", "any", "-moz-any", "-webkit-any",
                                  "host", "host-context", "slotted", "current", "past", "future",
                                  "nth-child", "nth-last-child"})
        if (EqualsNoCase(pseudo, name))
            return true;
    return false;
}

// The end of an escape that starts at i ("\"): up to six hex digits and one blank after
// them, or one byte of any other kind.
std::size_t EscapeEnd(std::string_view text, std::size_t i, std::size_t end)
{
    std::size_t j = i + 1;
    if (j >= end)
        return end;
    if (!IsHexDigit(text[j]))
        return j + 1;
    std::size_t k = j;
    while (k < end && k - j < 6 && IsHexDigit(text[k]))
        ++k;
    if (k < end && IsBlank(text[k]))
        k += text[k] == '\r' && k + 1 < end && text[k + 1] == '\n' ? 2 : 1;
    return k;
}

class TSelectorCaser
{
public:
    TSelectorCaser(std::string &out, std::string_view text, bool upper, bool keepElements)
        : m_text(text), m_upper(upper), m_keepElements(keepElements), m_out(out)
    {
    }

    void Run()
    {
        if (!m_text.empty() && m_text.front() == '@') {
            // A rule named by an at-rule (@font-face, @property --Name): only the at-keyword
            // is case-insensitive.
            m_out += '@';
            std::size_t i = 1;
            while (i < m_text.size() && IsIdentChar(m_text[i]))
                m_out += ChangeCase(m_text[i++], m_upper);
            m_out.append(m_text.substr(i));
            return;
        }
        std::size_t i = 0;
        Selector(i, m_text.size());
    }

private:
    // Copies a string from i as it is.
    std::size_t CopyQuoted(std::size_t i, std::size_t end)
    {
        const char quote = m_text[i];
        std::size_t j = i + 1;
        while (j < end && m_text[j] != quote)
            j += m_text[j] == '\\' ? 2 : 1;
        j = std::min(j + 1, end);
        m_out.append(m_text.substr(i, j - i));
        return j;
    }
    std::size_t MatchingClose(std::size_t i, std::size_t end, char open, char close) const
    {
        int depth = 0;
        for (std::size_t j = i; j < end; ++j) {
            const char c = m_text[j];
            if (c == '\\') {
                ++j;
            } else if (c == '"' || c == '\'') {
                ++j;
                while (j < end && m_text[j] != c)
                    j += m_text[j] == '\\' ? 2 : 1;
            } else if (c == open) {
                ++depth;
            } else if (c == close && --depth == 0) {
                return j;
            }
        }
        return end;
    }
    // The end of an identifier from i, escapes included; escaped tells whether it has one.
    std::size_t IdentifierEnd(std::size_t i, std::size_t end, bool &escaped) const
    {
        escaped = false;
        while (i < end && (IsIdentChar(m_text[i]) || m_text[i] == '\\')) {
            if (m_text[i] == '\\') {
                i = EscapeEnd(m_text, i, end);
                escaped = true;
            } else {
                ++i;
            }
        }
        return i;
    }
    // An identifier from i: copied as it is, or case-changed when it has no escape (an
    // escaped name is taken as written).
    std::size_t Identifier(std::size_t i, std::size_t end, bool change)
    {
        bool escaped = false;
        const std::size_t j = IdentifierEnd(i, end, escaped);
        const std::size_t from = m_out.size();
        m_out.append(m_text.substr(i, j - i));
        if (change && !escaped)
            ChangeCaseFrom(m_out, from, m_upper);
        return j;
    }

    void Selector(std::size_t &i, std::size_t end)
    {
        while (i < end) {
            const char c = m_text[i];
            if (c == '"' || c == '\'') {
                i = CopyQuoted(i, end);
            } else if (c == '[') {
                const std::size_t close = std::min(MatchingClose(i, end, '[', ']') + 1, end);
                m_out.append(m_text.substr(i, close - i));
                i = close;
            } else if (c == '#' || c == '.') {
                m_out += c;
                i = Identifier(i + 1, end, false);
            } else if (c == ':') {
                m_out += c;
                ++i;
                if (i < end && m_text[i] == ':')
                    m_out += m_text[i++];
                const std::size_t nameStart = i;
                i = Identifier(i, end, true);
                const std::string_view pseudo = m_text.substr(nameStart, i - nameStart);
                if (i < end && m_text[i] == '(') {
                    const std::size_t close = MatchingClose(i, end, '(', ')');
                    m_out += '(';
                    ++i;
                    if (TakesSelectorArgument(pseudo)) {
                        Selector(i, close);
                    } else {
                        m_out.append(m_text.substr(i, close - i));
                        i = close;
                    }
                    if (close < end) {
                        m_out += ')';
                        i = close + 1;
                    }
                }
            } else if (c == '\\' || (IsIdentChar(c) && !(c >= '0' && c <= '9'))) {
                // An element name. One with a namespace ("svg|rect", "*|rect") or that SVG
                // and MathML also name keeps its case.
                bool escaped = false;
                const std::size_t j = IdentifierEnd(i, end, escaped);
                const bool prefix = j < end && m_text[j] == '|' && (j + 1 >= end || m_text[j + 1] != '=');
                const bool namespaced = !m_out.empty() && m_out.back() == '|';
                const bool change = !m_keepElements && !escaped && !prefix && !namespaced
                                    && IsHTMLOnlyElement(m_text.substr(i, j - i));
                i = Identifier(i, end, change);
            } else {
                m_out += c;
                ++i;
            }
        }
    }

    std::string_view m_text;
    bool m_upper;
    bool m_keepElements;
    std::string &m_out;
};

} // namespace

// Only a plain name changes case: a custom property's case matters, and a text read as a
// name that is none (strings, comments, brackets) keeps its own.
void AppendPropertyCase(std::string &out, std::string_view name, bool upper)
{
    const std::size_t from = out.size();
    out.append(name);
    if (name.starts_with("--"))
        return;
    for (char c : name)
        if (!IsIdentChar(c))
            return;
    ChangeCaseFrom(out, from, upper);
}

void AppendSelectorCase(std::string &out, std::string_view selector, bool upper, bool caseSensitiveElements)
{
    // Most selectors hold no letter the change would touch: they stay as they are. No early
    // exit, so that the loop goes a vector at a time.
    const char first = upper ? 'a' : 'A';
    bool touched = false;
    for (const char c : selector)
        touched |= static_cast<unsigned char>(c - first) < 26;
    if (!touched) {
        out.append(selector);
        return;
    }
    TSelectorCaser(out, selector, upper, caseSensitiveElements).Run();
}

std::string PropertyCase(std::string_view name, bool upper)
{
    std::string out;
    AppendPropertyCase(out, name, upper);
    return out;
}

std::string SelectorCase(std::string_view selector, bool upper, bool caseSensitiveElements)
{
    std::string out;
    TSelectorCaser(out, selector, upper, caseSensitiveElements).Run();
    return out;
}

} // namespace vemora
