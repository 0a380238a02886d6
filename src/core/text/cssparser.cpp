#include "core/text/cssparser.h"

#include <array>

#include "core/text/textutils.h"

namespace vemora {

namespace {

// Bytes that may change the scanner's state; everything else is stepped over in a tight loop.
constexpr std::array<bool, 256> MakeSpecial()
{
    std::array<bool, 256> table{};
    for (unsigned char c : std::string_view("{};/<>\"'()\\"))
        table[c] = true;
    return table;
}
constexpr std::array<bool, 256> kSpecial = MakeSpecial();

// Inside parentheses only these bytes matter.
constexpr std::array<bool, 256> MakeInParentheses()
{
    std::array<bool, 256> table{};
    for (unsigned char c : std::string_view("\\\"'()"))
        table[c] = true;
    return table;
}
constexpr std::array<bool, 256> kInParentheses = MakeInParentheses();

bool EqualsLower(char c, char lower) { return c == lower || c == lower - 32; }

} // namespace

std::size_t TCSSParser::SkipEscape(std::size_t at) const
{
    // A backslash takes the next byte with it, whatever it is.
    return at + 1 < m_text.size() ? at + 2 : at + 1;
}

void TCSSParser::SkipString()
{
    const char quote = m_text[m_cursor++];
    while (m_cursor < m_text.size()) {
        const char c = m_text[m_cursor];
        if (c == '\\') {
            m_cursor = SkipEscape(m_cursor);
        } else if (c == quote) {
            ++m_cursor;
            return;
        } else if (c == '\n' || c == '\r' || c == '\f') {
            return; // the line end stays with the token
        } else {
            ++m_cursor;
        }
    }
}

bool TCSSParser::OpensRawUrl(std::size_t open) const
{
    if (open < 3 || !EqualsLower(m_text[open - 3], 'u') || !EqualsLower(m_text[open - 2], 'r')
        || !EqualsLower(m_text[open - 1], 'l'))
        return false;
    std::size_t i = open + 1;
    while (i < m_text.size() && IsBlank(m_text[i]))
        ++i;
    return i >= m_text.size() || (m_text[i] != '"' && m_text[i] != '\'');
}

void TCSSParser::SkipParentheses()
{
    // Parentheses nest and hold strings; an unquoted url( runs raw up to its ")".
    std::size_t depth = 0;
    while (m_cursor < m_text.size()) {
        while (m_cursor < m_text.size() && !kInParentheses[static_cast<unsigned char>(m_text[m_cursor])])
            ++m_cursor;
        if (m_cursor >= m_text.size())
            break;
        const char c = m_text[m_cursor];
        if (c == '\\') {
            m_cursor = SkipEscape(m_cursor);
        } else if (c == '"' || c == '\'') {
            SkipString();
        } else if (c == '(') {
            if (OpensRawUrl(m_cursor)) {
                ++m_cursor;
                while (m_cursor < m_text.size() && m_text[m_cursor] != ')')
                    m_cursor = m_text[m_cursor] == '\\' ? SkipEscape(m_cursor) : m_cursor + 1;
                if (m_cursor < m_text.size())
                    ++m_cursor;
                if (depth == 0)
                    return;
                continue;
            }
            ++depth;
            ++m_cursor;
        } else if (c == ')') {
            ++m_cursor;
            if (depth > 0 && --depth == 0)
                return;
        } else {
            ++m_cursor;
        }
    }
}

void TCSSParser::Deliver(TCSSTokenKind kind, std::size_t end, std::size_t resume)
{
    std::string_view tail = m_text.substr(m_segmentStart, end - m_segmentStart);
    if (m_hasPending) {
        m_built = m_pending;
        m_built.append(tail);
        m_tokenText = Trim(m_built);
        m_hasPending = false;
        m_pending.clear();
    } else {
        m_tokenText = Trim(tail);
    }
    if (kind == tkCloseText && m_tokenText.empty())
        kind = tkCloseEmpty;
    m_tokenKind = kind;
    m_cursor = resume;
    m_segmentStart = resume;
}

bool TCSSParser::Next()
{
    m_tokenStart = m_segmentStart;
    const std::size_t size = m_text.size();
    while (true) {
        while (m_cursor < size && !kSpecial[static_cast<unsigned char>(m_text[m_cursor])])
            ++m_cursor;
        if (m_cursor >= size) {
            if (m_ended)
                return false;
            m_ended = true;
            Deliver(tkCloseText, size, size);
            return true;
        }
        const char c = m_text[m_cursor];
        switch (c) {
        case '{':
            Deliver(tkOpenBlock, m_cursor, m_cursor + 1);
            return true;
        case ';':
            Deliver(tkStatement, m_cursor, m_cursor + 1);
            return true;
        case '}':
            Deliver(tkCloseText, m_cursor, m_cursor + 1);
            return true;
        case '"':
        case '\'':
            SkipString();
            break;
        case '(':
            SkipParentheses();
            break;
        case ')':
            ++m_cursor;
            break;
        case '\\':
            m_cursor = SkipEscape(m_cursor);
            break;
        case '<':
            if (m_text.substr(m_cursor, 4) == "<!--") {
                Deliver(tkMarker, m_cursor, m_cursor + 4);
                return true;
            }
            ++m_cursor;
            break;
        case '>':
            // "-->" is found at its ">", so that the many "-" of CSS cost nothing; its
            // dashes must belong to this token and not be escaped.
            if (m_cursor >= m_segmentStart + 2 && m_text[m_cursor - 1] == '-' && m_text[m_cursor - 2] == '-'
                && !(m_cursor >= 3 && m_text[m_cursor - 3] == '\\')) {
                Deliver(tkMarker, m_cursor - 2, m_cursor + 1);
                return true;
            }
            ++m_cursor;
            break;
        case '/':
            if (m_cursor + 1 < size && m_text[m_cursor + 1] == '*') {
                // The comment leaves the token it was met in; that token goes on after it.
                const std::size_t open = m_cursor;
                const std::size_t close = m_text.find("*/", open + 2);
                if (close == std::string_view::npos && !m_tailDelivered
                    && !(Trim(m_pending).empty() && Trim(m_text.substr(m_segmentStart, open - m_segmentStart)).empty())) {
                    // A comment that never ends takes the rest of the file, so the text
                    // before it comes first: written back, it stays before the comment.
                    m_tailDelivered = true;
                    Deliver(tkCloseText, open, open);
                    return true;
                }
                const std::size_t end = close == std::string_view::npos ? size : close + 2;
                m_pending.append(m_text.substr(m_segmentStart, open - m_segmentStart));
                m_hasPending = m_hasPending || !m_pending.empty();
                m_tokenKind = tkComment;
                m_tokenText = m_text.substr(open, end - open);
                if (close == std::string_view::npos)
                    m_tokenText = TrimRight(m_tokenText); // the file's last blanks are not its text
                m_cursor = end;
                m_segmentStart = end;
                return true;
            }
            ++m_cursor;
            break;
        default:
            ++m_cursor;
            break;
        }
    }
}

namespace {

// Bytes that can change the open state of a text; runs of other bytes are stepped over.
constexpr std::array<bool, 256> MakeOpenSpecial()
{
    std::array<bool, 256> table{};
    for (unsigned char c : std::string_view("\"'()\\/*\n\r\f"))
        table[c] = true;
    return table;
}
constexpr std::array<bool, 256> kOpenSpecial = MakeOpenSpecial();

constexpr std::array<bool, 256> MakeOpenSpecialColon()
{
    std::array<bool, 256> table = MakeOpenSpecial();
    table[static_cast<unsigned char>(':')] = true;
    return table;
}
constexpr std::array<bool, 256> kOpenSpecialColon = MakeOpenSpecialColon();

} // namespace

std::size_t StepOpenText(std::string_view text, std::size_t i, TOpenText &state)
{
    const char c = text[i];
    if (state.Escape) {
        state.Escape = false;
        return i + 1;
    }
    if (state.Comment) {
        if (c == '*' && i + 1 < text.size() && text[i + 1] == '/') {
            state.Comment = false;
            return i + 2;
        }
        return i + 1;
    }
    if (c == '\\') {
        state.Escape = true;
        return i + 1;
    }
    if (state.Quote) {
        if (c == state.Quote || c == '\n' || c == '\r' || c == '\f')
            state.Quote = 0;
        return i + 1;
    }
    if (state.RawUrl) {
        if (c == ')') {
            state.RawUrl = false;
            --state.Depth;
        }
        return i + 1;
    }
    switch (c) {
    case '"':
    case '\'':
        state.Quote = c;
        break;
    case '(': {
        std::size_t j = i + 1;
        while (j < text.size() && IsBlank(text[j]))
            ++j;
        const bool url = i >= 3 && (text[i - 3] | 0x20) == 'u' && (text[i - 2] | 0x20) == 'r'
            && (text[i - 1] | 0x20) == 'l';
        state.RawUrl = url && (j >= text.size() || (text[j] != '"' && text[j] != '\''));
        ++state.Depth;
        break;
    }
    case ')':
        if (state.Depth > 0)
            --state.Depth;
        break;
    case '/':
        if (state.Depth == 0 && i + 1 < text.size() && text[i + 1] == '*') {
            state.Comment = true;
            return i + 2;
        }
        break;
    default:
        break;
    }
    return i + 1;
}

TOpenText ScanOpenText(std::string_view text, TOpenText state, std::size_t *colonAt)
{
    const auto &special = colonAt ? kOpenSpecialColon : kOpenSpecial;
    if (colonAt)
        *colonAt = std::string_view::npos;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!state.Escape) {
            while (i < text.size() && !special[static_cast<unsigned char>(text[i])])
                ++i;
            if (i == text.size())
                break;
        }
        if (colonAt && text[i] == ':' && !state.Escape && !state.Comment && !state.Quote && !state.RawUrl) {
            *colonAt = i;
            return state;
        }
        i = StepOpenText(text, i, state);
    }
    return state;
}

namespace {

constexpr std::array<bool, 256> MakeMayOpen()
{
    std::array<bool, 256> table{};
    for (unsigned char c : std::string_view("\"'\\/"))
        table[c] = true;
    return table;
}
constexpr std::array<bool, 256> kMayOpen = MakeMayOpen();

} // namespace

bool MayLeaveOpen(std::string_view text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    bool found = false;
    // No early exit: a plain loop over a table the compiler can unroll.
    for (std::size_t i = 0; i < text.size(); ++i)
        found |= kMayOpen[p[i]];
    return found;
}

} // namespace vemora
