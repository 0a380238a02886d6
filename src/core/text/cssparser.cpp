#include "core/text/cssparser.h"

#include <array>
#include <cctype>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/base/bytescan.h"
#include "core/base/textutils.h"

namespace vemora {

namespace {

constexpr std::array<bool, 256> MakeTable(std::string_view chars)
{
    std::array<bool, 256> table{};
    for (unsigned char c : chars)
        table[c] = true;
    return table;
}

// Bytes that may change the scanner's state; everything else is stepped over in a tight loop.
constexpr std::array<bool, 256> kSpecial = MakeTable("{};/<>\"'()[]\\");
// Inside brackets only these bytes matter.
constexpr std::array<bool, 256> kInBlock = MakeTable("\\\"'()[]{}/");

// The first byte from from on that table marks (kInBlock, or kSpecial with statement),
// sixteen bytes looked at a time: the text between those bytes is most of a sheet. The
// vector test lets a few other bytes through ("|", "="), which the table then turns down.
template <bool statement>
std::size_t SkipPlain(std::string_view text, std::size_t from)
{
    const std::array<bool, 256> &table = statement ? kSpecial : kInBlock;
    const char *p = text.data();
    const std::size_t size = text.size();
#if defined(__SSE2__)
    while (from + 16 <= size) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + from));
        const auto is = [](__m128i x, char c) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(c)); };
        // "(" ")" differ in their last bit; "[" "\\" "]" become "{" "|" "}" with 0x20 set.
        const __m128i pair = _mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xFE)));
        const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20));
        __m128i hit = _mm_or_si128(is(v, '"'), is(v, '\''));
        hit = _mm_or_si128(hit, _mm_or_si128(is(pair, '('), is(v, '/')));
        hit = _mm_or_si128(hit, _mm_or_si128(is(folded, '{'), _mm_or_si128(is(folded, '|'), is(folded, '}'))));
        if constexpr (statement)
            hit = _mm_or_si128(hit, _mm_or_si128(is(v, ';'), _mm_or_si128(is(pair, '<'), is(v, '>'))));
        int mask = _mm_movemask_epi8(hit);
        while (mask != 0) {
            const std::size_t at = from + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
            if (table[static_cast<unsigned char>(p[at])])
                return at;
            mask &= mask - 1;
        }
        from += 16;
    }
#endif
    while (from < size && !table[static_cast<unsigned char>(p[from])])
        ++from;
    return from;
}

bool EqualsLower(char c, char lower) { return c == lower || c == lower - 32; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r' || c == '\f'; }

char CloserOf(char open)
{
    switch (open) {
    case '(': return ')';
    case '[': return ']';
    default: return '}';
    }
}

// Bytes next to which a comment can be taken out without the bytes on its two sides
// running into one token: after it, and before it ("(" joins a name before it into a
// function, so it is safe only on the left).
bool SafeBeforeComment(char c)
{
    return IsBlank(c) || std::string_view(",;:!()[]{}\"'").find(c) != std::string_view::npos;
}
bool SafeAfterComment(char c)
{
    return IsBlank(c) || std::string_view(",;:!)[]{}\"'").find(c) != std::string_view::npos;
}

} // namespace

TCSSParser::TCSSParser(std::string_view text, std::size_t from, std::size_t to)
    : m_text(text.substr(0, std::min(to, text.size())))
{
    m_cursor = m_regionStart = m_segmentStart = std::min(from, m_text.size());
}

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
            // A backslash before a line end continues the string; CR LF is one line end.
            if (m_cursor + 2 < m_text.size() && m_text[m_cursor + 1] == '\r' && m_text[m_cursor + 2] == '\n')
                m_cursor += 3;
            else
                m_cursor = SkipEscape(m_cursor);
        } else if (c == quote) {
            ++m_cursor;
            return;
        } else if (IsLineEnd(c)) {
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

void TCSSParser::SkipBlock()
{
    // Brackets nest and hold strings and comments; only the bracket that closes the
    // innermost one closes it, and an unquoted url( runs raw up to its ")".
    std::string open;
    const std::size_t size = m_text.size();
    while (m_cursor < size) {
        const char c = m_text[m_cursor];
        switch (c) {
        case '(':
            if (OpensRawUrl(m_cursor)) {
                ++m_cursor;
                while (m_cursor < size && m_text[m_cursor] != ')')
                    m_cursor = m_text[m_cursor] == '\\' ? SkipEscape(m_cursor) : m_cursor + 1;
                if (m_cursor < size)
                    ++m_cursor;
                if (open.empty())
                    return;
                break;
            }
            [[fallthrough]];
        case '[':
        case '{':
            open.push_back(CloserOf(c));
            ++m_cursor;
            break;
        case ')':
        case ']':
        case '}':
            ++m_cursor;
            if (!open.empty() && open.back() == c) {
                open.pop_back();
                if (open.empty())
                    return;
            }
            break;
        case '"':
        case '\'':
            SkipString();
            break;
        case '\\':
            m_cursor = SkipEscape(m_cursor);
            break;
        case '/':
            if (m_cursor + 1 < size && m_text[m_cursor + 1] == '*') {
                const std::size_t close = m_text.find("*/", m_cursor + 2);
                m_cursor = close == std::string_view::npos ? size : close + 2;
            } else {
                ++m_cursor;
            }
            break;
        default:
            ++m_cursor;
            break;
        }
        m_cursor = SkipPlain<false>(m_text, m_cursor);
    }
}

bool TCSSParser::TextBlankBefore(std::size_t at) const
{
    if (m_hasPending)
        return false;
    for (std::size_t i = m_segmentStart; i < at; ++i)
        if (!IsBlank(m_text[i]))
            return false;
    return true;
}

std::size_t TCSSParser::FirstNonBlank(std::size_t limit) const
{
    std::size_t i = m_regionStart;
    while (i < limit && IsBlank(m_text[i]))
        ++i;
    return i;
}

bool TCSSParser::StartsWithAt() const
{
    const std::size_t own = FirstNonBlank(m_cursor);
    return own < m_cursor && m_text[own] == '@';
}

bool TCSSParser::CustomPropertyValue() const
{
    // "--name", blanks or comments, then its colon.
    std::size_t i = FirstNonBlank(m_cursor);
    if (i + 2 > m_cursor || m_text.substr(i, 2) != "--")
        return false;
    i += 2;
    while (i < m_cursor) {
        const auto c = static_cast<unsigned char>(m_text[i]);
        if (c == '\\')
            i = SkipEscape(i);
        else if (std::isalnum(c) || c == '-' || c == '_' || c >= 0x80)
            ++i;
        else
            break;
    }
    while (i < m_cursor) {
        if (IsBlank(m_text[i])) {
            ++i;
        } else if (m_text.substr(i, 2) == "/*") {
            const std::size_t close = m_text.find("*/", i + 2);
            i = close == std::string_view::npos ? m_cursor : close + 2;
        } else {
            break;
        }
    }
    return i < m_cursor && m_text[i] == ':';
}

bool TCSSParser::CommentJoins(std::size_t open, std::size_t end) const
{
    // Comments right after it go with it: what joins is the text after the last of them.
    while (m_text.substr(end).starts_with("/*")) {
        const std::size_t close = m_text.find("*/", end + 2);
        if (close == std::string_view::npos)
            return false;
        end = close + 2;
    }
    if (end >= m_text.size())
        return false;
    const char before = open > m_segmentStart ? m_text[open - 1] : (m_pending.empty() ? ' ' : m_pending.back());
    return !SafeBeforeComment(before) && !SafeAfterComment(m_text[end]);
}

void TCSSParser::Deliver(TCSSTokenKind kind, std::size_t end, std::size_t resume)
{
    const std::string_view tail = m_text.substr(m_segmentStart, end - m_segmentStart);
    if (m_hasPending) {
        m_built = m_pending;
        m_built.append(tail);
        m_tokenText = TrimRightKeepingLineEnd(TrimLeft(m_built));
        m_hasPending = false;
        m_pending.clear();
    } else {
        m_tokenText = TrimRightKeepingLineEnd(TrimLeft(tail));
    }
    if (kind == tkCloseText && m_tokenText.empty())
        kind = tkCloseEmpty;
    m_tokenKind = kind;
    m_tokenStart = m_regionStart;
    if (m_tokenText.empty()) {
        m_own = m_textEnd = end;
    } else {
        m_own = FirstNonBlank(end);
        m_textEnd = m_own + TrimRightKeepingLineEnd(m_text.substr(m_own, end - m_own)).size();
    }
    m_tokenEnd = resume;
    m_cursor = m_segmentStart = m_regionStart = resume;
}

bool TCSSParser::Next()
{
    m_embedded = false;
    m_atEnd = false;
    const std::size_t size = m_text.size();
    while (true) {
        m_cursor = SkipPlain<true>(m_text, m_cursor);
        if (m_cursor >= size) {
            if (m_ended)
                return false;
            m_ended = true;
            Deliver(tkCloseText, size, size);
            m_atEnd = true;
            return true;
        }
        const char c = m_text[m_cursor];
        switch (c) {
        case '{':
            if (m_context == TScanContext::scDeclarations && CustomPropertyValue()) {
                SkipBlock(); // a custom property may hold blocks: they are part of its value
                break;
            }
            Deliver(tkOpenBlock, m_cursor, m_cursor + 1);
            return true;
        case ';':
            if (m_context != TScanContext::scDeclarations && !StartsWithAt()) {
                ++m_cursor; // part of a rule's prelude
                break;
            }
            Deliver(tkStatement, m_cursor, m_cursor + 1);
            return true;
        case '}':
            if (m_context == TScanContext::scTopLevel) {
                ++m_cursor; // closes nothing: a browser takes it into the next rule's prelude
                break;
            }
            Deliver(tkCloseText, m_cursor, m_cursor + 1);
            return true;
        case '"':
        case '\'':
            SkipString();
            break;
        case '(':
        case '[':
            SkipBlock();
            break;
        case ')':
        case ']':
            ++m_cursor;
            break;
        case '\\':
            m_cursor = SkipEscape(m_cursor);
            break;
        case '<':
            if (m_context == TScanContext::scTopLevel && m_text.substr(m_cursor, 4) == "<!--"
                && TextBlankBefore(m_cursor)) {
                Deliver(tkMarker, m_cursor, m_cursor + 4);
                return true;
            }
            ++m_cursor;
            break;
        case '>':
            // "-->" is found at its ">", so that the many "-" of CSS cost nothing.
            if (m_context == TScanContext::scTopLevel && m_cursor >= m_segmentStart + 2 && m_text[m_cursor - 1] == '-'
                && m_text[m_cursor - 2] == '-' && TextBlankBefore(m_cursor - 2)) {
                Deliver(tkMarker, m_cursor - 2, m_cursor + 1);
                return true;
            }
            ++m_cursor;
            break;
        case '/':
            if (m_cursor + 1 < size && m_text[m_cursor + 1] == '*') {
                const std::size_t open = m_cursor;
                const std::size_t close = m_text.find("*/", open + 2);
                const std::size_t end = close == std::string_view::npos ? size : close + 2;
                const bool own = TextBlankBefore(open);
                if (!own && close == std::string_view::npos && !m_tailDelivered) {
                    // A comment that never ends takes the rest of the text, so the text
                    // before it comes first: written back, it stays before the comment.
                    m_tailDelivered = true;
                    Deliver(tkCloseText, open, open);
                    m_atEnd = true;
                    return true;
                }
                if (!own && CommentJoins(open, end)) {
                    m_cursor = end;
                    break;
                }
                m_tokenKind = tkComment;
                m_tokenText = m_text.substr(open, end - open);
                if (close == std::string_view::npos)
                    m_tokenText = TrimRight(m_tokenText); // the last blanks are not its text
                m_own = open;
                m_textEnd = open + m_tokenText.size();
                m_tokenEnd = end;
                if (own) {
                    m_tokenStart = m_regionStart;
                    m_cursor = m_segmentStart = m_regionStart = end;
                } else {
                    // Cut out of the token it was met in; that token goes on after it.
                    m_embedded = true;
                    m_tokenStart = open;
                    m_pending.append(m_text.substr(m_segmentStart, open - m_segmentStart));
                    m_hasPending = true;
                    m_cursor = m_segmentStart = end;
                }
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

std::string TOpenText::CloseText(bool spaced) const
{
    std::string out;
    if (Comment)
        out += "*/";
    if (Quote) {
        if (Escape)
            out += '\n'; // a line continuation: the string then ends as it did
        out += Quote;
    } else if (Escape && !Comment) {
        // The escape the end of the text made: U+FFFD; the blank ends it whatever follows.
        out += spaced ? "fffd " : "fffd";
    }
    if (RawUrl)
        out += ')';
    out.append(Closers.rbegin(), Closers.rend());
    return out;
}

namespace {

// Bytes that can change the open state of a text; runs of other bytes are stepped over.
constexpr std::array<bool, 256> kOpenSpecial = MakeTable("\"'()[]{}\\/*\n\r\f");
constexpr std::array<bool, 256> kOpenSpecialColon = MakeTable("\"'()[]{}\\/*\n\r\f:");

} // namespace

std::size_t StepOpenText(std::string_view text, std::size_t i, TOpenText &state)
{
    const char c = text[i];
    if (state.Escape) {
        state.Escape = false;
        // CR LF after a backslash in a string is one line continuation.
        if (state.Quote && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            return i + 2;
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
        if (c == state.Quote || IsLineEnd(c))
            state.Quote = 0;
        return i + 1;
    }
    if (state.RawUrl) {
        if (c == ')')
            state.RawUrl = false;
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
        if (url && (j >= text.size() || (text[j] != '"' && text[j] != '\'')))
            state.RawUrl = true;
        else
            state.Closers.push_back(')');
        break;
    }
    case '[':
        state.Closers.push_back(']');
        break;
    case '{':
        state.Closers.push_back('}');
        break;
    case ')':
    case ']':
    case '}':
        if (!state.Closers.empty() && state.Closers.back() == c)
            state.Closers.pop_back();
        break;
    case '/':
        if (i + 1 < text.size() && text[i + 1] == '*') {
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

bool MayLeaveOpen(std::string_view text)
{
    // Brackets are followed on a small stack, so most values with functions are known to be
    // closed without the full scan; a quote, an escape or a comment still asks for it.
    char open[32];
    std::size_t depth = 0;
    for (std::size_t i = SkipPlain<false>(text, 0); i < text.size(); i = SkipPlain<false>(text, i + 1)) {
        const char c = text[i];
        switch (c) {
        case '(':
        case '[':
        case '{':
            if (depth == sizeof open)
                return true;
            open[depth++] = c == '(' ? ')' : c == '[' ? ']' : '}';
            break;
        case ')':
        case ']':
        case '}':
            if (depth == 0 || open[depth - 1] != c)
                return true;
            --depth;
            break;
        case '/':
            if (i + 1 < text.size() && text[i + 1] == '*')
                return true;
            break;
        default:
            return true; // a quote or a backslash
        }
    }
    return depth != 0;
}

std::string_view TrimRightKeepingLineEnd(std::string_view text)
{
    const std::string_view trimmed = TrimRight(text);
    if (trimmed.size() == text.size() || FindAnyOf<'"', '\'', '\\'>(trimmed) == trimmed.size())
        return trimmed;

    TOpenText state = ScanOpenText(trimmed);
    if (state.Comment || (!state.Quote && !state.Escape))
        return trimmed;
    // The blanks after it belong to the string or the escape up to where they close it.
    std::size_t i = trimmed.size();
    while (i < text.size() && (state.Quote || state.Escape))
        i = StepOpenText(text, i, state);
    return text.substr(0, i);
}

} // namespace vemora
