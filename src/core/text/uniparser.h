#pragma once

#include <string_view>

#include "core/base/textutils.h"

namespace vemora {

// Cuts one text into pieces at delimiters, without copying it. The usual loop: while a skip
// finds its delimiter, take the piece; after the loop the last piece is the text after the
// last delimiter. The text ends at its length; a NUL byte is an ordinary character.
class TUniParser
{
public:
    explicit TUniParser(std::string_view text) : m_text(text) {}

    void Reset() { m_pieceStart = m_cursor = m_pieceEnd = 0; }

    bool SkipTo(char c);
    bool SkipToAny(const TCharSet &set);
    bool SkipToText(std::string_view s);

    std::string_view Piece() const { return m_text.substr(m_pieceStart, m_cursor - m_pieceStart); }
    std::string_view TrimmedPiece() const { return Trim(Piece()); }
    std::string_view Delimiter() const { return m_text.substr(m_cursor, m_pieceEnd - m_cursor); }
    std::string_view Rest() const { return m_text.substr(m_pieceEnd); }
    std::string_view Text() const { return m_text; }

    // 0-based offsets of the current piece, for callers that edit around it.
    std::size_t PieceStart() const { return m_pieceStart; }
    std::size_t Cursor() const { return m_cursor; }
    std::size_t PieceEnd() const { return m_pieceEnd; }

private:
    void Begin() { m_pieceStart = m_cursor = m_pieceEnd; }

    std::string_view m_text;
    std::size_t m_pieceStart = 0;
    std::size_t m_cursor = 0;
    std::size_t m_pieceEnd = 0;
};

} // namespace vemora
