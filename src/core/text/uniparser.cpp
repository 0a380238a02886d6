/*
 * Moves three offsets over the text: a skip starts at the end of the last delimiter, puts m_cursor
 * on the next one and m_pieceEnd behind it. The piece lies before m_cursor, the delimiter between
 * the two. When nothing is found both go to the end of the text, so the piece is all that was left
 * and the delimiter is empty.
 */
#include "core/text/uniparser.h"

#include <cstring>

namespace vemora {

bool TUniParser::SkipTo(char c)
{
    Begin();
    // For "a;b" and ";" the first call gives piece "a" (cursor 1, end 2), the second returns false
    // with piece "b".
    const void *hit = m_cursor < m_text.size()
        ? std::memchr(m_text.data() + m_cursor, c, m_text.size() - m_cursor)
        : nullptr;
    if (!hit) {
        m_cursor = m_pieceEnd = m_text.size();
        return false;
    }
    m_cursor = static_cast<std::size_t>(static_cast<const char *>(hit) - m_text.data());
    m_pieceEnd = m_cursor + 1;
    return true;
}

bool TUniParser::SkipToAny(const TCharSet &set)
{
    Begin();
    while (m_cursor < m_text.size()) {
        // The cast keeps bytes from 0x80 up in the range 0 to 255; a negative char would become an
        // index far outside the set.
        if (set.test(static_cast<unsigned char>(m_text[m_cursor]))) {
            m_pieceEnd = m_cursor + 1;
            return true;
        }
        ++m_cursor;
    }
    m_pieceEnd = m_cursor;
    return false;
}

bool TUniParser::SkipToText(std::string_view s)
{
    Begin();
    if (s.empty()) {
        // An empty text matches at once; the piece end still moves on by one.
        m_pieceEnd = m_cursor < m_text.size() ? m_cursor + 1 : m_cursor;
        return true;
    }
    const std::size_t at = m_cursor <= m_text.size() ? m_text.find(s, m_cursor) : std::string_view::npos;
    if (at == std::string_view::npos) {
        m_cursor = m_pieceEnd = m_text.size();
        return false;
    }
    m_cursor = at;
    m_pieceEnd = at + s.size();
    return true;
}

} // namespace vemora
