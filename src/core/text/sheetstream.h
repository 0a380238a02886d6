#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/text/cssreader.h"
#include "core/text/csswriter.h"

namespace vemora {

// Formatting a style sheet of any size in little memory: the sheet is read a piece at a
// time, its top-level items (a rule, a block with everything in it, a comment, a run of
// loose declarations) go through the reader and the layout writer of the whole sheet, are
// written and dropped, and the next piece reuses their memory. What the whole sheet
// decides (its byte order mark, its line break, the blanks the layout trims at its two
// ends) is carried along. The text is byte for byte the one FormatSheetText gives; an item
// that never ends (an unclosed block) is held whole, as it must be.

using TPut = std::function<std::string(std::string_view)>;
// Appends the next bytes of the sheet to buffer; sets end once there are no more. Returns
// an error text, empty on success.
using TReadMore = std::function<std::string(std::string &buffer, bool &end)>;

// A style sheet read a piece at a time into the children of a style sheet item of its own
// tree: Start reads up to the first line end (what the whole sheet's layout needs first),
// then each Next reads the next piece. Two trees take turns, so that the items of one piece
// can still be written (by another thread) while the next is read into the other; Next
// drops the items of the piece before the last one.
class TSheetPieces
{
public:
    // name goes into the sheet's item as its file name; a piece holds at least pieceSize
    // bytes (a megabyte; tests take a few).
    TSheetPieces(TReadMore read, IShorthandSplitter *shorthands, std::string_view name = {},
                 std::size_t pieceSize = 1u << 20);
    ~TSheetPieces();
    TSheetPieces(const TSheetPieces &) = delete;
    TSheetPieces &operator=(const TSheetPieces &) = delete;

    // Whether the items keep what they were read as (TCSSReader::SetRemembersAsRead).
    void SetRemembersAsRead(bool remember);
    // Returns read's error, empty on success.
    std::string Start();
    // The tree and the style sheet item of the piece read last.
    TProjectTree &Tree();
    TCSSNode *File() const;
    // The line break of the sheet (its first line end's); empty when it has none.
    std::string_view LineBreak() const { return m_lineBreak; }
    // The UTF-8 byte order mark the sheet starts with, which is no text of the piece.
    std::string_view ByteOrderMark() const;
    // The next piece's items as the children of File(); false at the end of the sheet, or
    // with error set when read failed. Reads only the piece before the last one, which
    // may be written meanwhile.
    bool Next(std::string &error);
    // Whether the piece read last ends the sheet.
    bool Done() const { return m_done; }
    std::size_t PieceSize() const { return m_pieceSize; }
    // The text the items of the piece were read from, with the blanks in front of each.
    std::string_view Text() const;
    // While the last piece is read: its source, whose text after its last item (from its
    // TailStart on) ends the sheet. Null for the pieces before.
    const TSourceText *LastSource() const;

private:
    struct TSlot;
    TReadMore m_read;
    std::unique_ptr<TSlot> m_slots[2];
    int m_current = 0; // the slot read last
    std::size_t m_pieceSize;
    std::string m_lineBreak;
    bool m_marked = false;
    std::string m_buffer; // the first bytes, until the first piece takes them
    bool m_end = false;
    bool m_done = false;
    std::size_t m_want = 0;
};

// A piece as TSheetPieces read it.
struct TSheetPiece
{
    TProjectTree *Tree = nullptr;
    TCSSNode *File = nullptr;
    std::string_view Text;                  // TSheetPieces::Text
    const TSourceText *LastSource = nullptr; // TSheetPieces::LastSource
};

// Hands every piece of a started pieces to use, in order, in the calling thread, and reads
// the next piece in a second thread meanwhile (the two trees of pieces take turns), so that
// writing and reading overlap. Pieces under 64 KiB are read in this thread: handing them
// over would cost more than it saves. Returns the first error of use or of reading.
std::string ForEachPiece(TSheetPieces &pieces, const std::function<std::string(const TSheetPiece &)> &use);

// The formatted text of a sheet read whole (the tree the editor builds), followed by the
// sheet's line break when the text is not empty: what "format" writes for it.
std::string FormatSheetText(std::string text, const TWriterOptions &options, IShorthandSplitter *shorthands,
                            std::string_view name = {});

// The same text, read through read and handed to put in pieces. name goes into the
// sheet's item as its file name; a piece holds at least pieceSize bytes (a megabyte; tests
// take a few). Returns the first error of read or put.
std::string FormatSheetStream(const TReadMore &read, const TWriterOptions &options, IShorthandSplitter *shorthands,
                              const TPut &put, std::string_view name = {}, std::size_t pieceSize = 1u << 20);

} // namespace vemora
