/*
 * Turns the text of a style sheet into its formatted layout, either from one string or from a
 * source read bit by bit. For the second way, bytes from the read callback collect in a buffer,
 * are parsed into one of two alternating trees, and go from there through the layout stream to the
 * put callback. Start has to run before the first Next, because it finds the line break and fills
 * the buffer that the first piece takes over. Large pieces are read ahead in a second thread while
 * the caller's thread uses the one before. Errors travel as strings, empty meaning success.
 */
#include "core/text/sheetstream.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "core/text/layoutwriter.h"

namespace vemora {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

TCSSNode *NewSheet(TProjectTree &tree, std::string_view name, std::string_view lineBreak)
{
    TCSSData data;
    data.Kind = nkCSSFile;
    data.Name = name;
    if (!lineBreak.empty())
        data.LineBreak = lineBreak == "\r\n" ? TLineBreak::lbCRLF : TLineBreak::lbLF;
    return tree.AddChild(nullptr, std::move(data));
}

} // namespace

std::string FormatSheetText(std::string text, const TWriterOptions &options, IShorthandSplitter *shorthands,
                            std::string_view name)
{
    TProjectTree tree;
    // Kept in a string of its own, because text is moved into the source below and the line break
    // is needed again at the end.
    const std::string lineBreak(DetectLineBreak(text));
    TCSSNode *file = NewSheet(tree, name, lineBreak);
    TCSSReader reader(tree, shorthands);
    reader.SetRemembersAsRead(false);
    reader.ReadSource(file, TSourceRef::Make(std::move(text)));
    std::string out;
    WriteStyleSheet(file, options, [&out](std::string_view piece) {
        out.append(piece);
        return std::string();
    });
    // A sheet that gives no text gets no line break either, so empty stays empty.
    if (!out.empty())
        out += lineBreak.empty() ? std::string_view(options.LineBreak) : std::string_view(lineBreak);
    return out;
}

struct TSheetPieces::TSlot
{
    TSlot(IShorthandSplitter *shorthands, std::string_view name)
        : File(NewSheet(Tree, name, {})), Reader(Tree, shorthands)
    {
    }

    // Declared before File and Reader, whose initialisers both use it; members are built in the
    // order of their declaration.
    TProjectTree Tree;
    TCSSNode *File;
    TCSSReader Reader;
    TSourceRef Source;      // the piece read into the slot
    std::size_t Resume = 0; // where the piece after it starts in it
};

// A size of 0 becomes 1: with 0, Next could find its buffer full enough without reading and so
// never reach the end.
TSheetPieces::TSheetPieces(TReadMore read, IShorthandSplitter *shorthands, std::string_view name, std::size_t pieceSize)
    : m_read(std::move(read)), m_pieceSize(std::max<std::size_t>(pieceSize, 1)), m_want(m_pieceSize)
{
    for (auto &slot : m_slots)
        slot = std::make_unique<TSlot>(shorthands, name);
}

// Defined here, where TSlot is complete, as its unique_ptr needs to delete it.
TSheetPieces::~TSheetPieces() = default;

std::string TSheetPieces::Start()
{
    // The layout needs the line break before the first item is written: the first line
    // end decides it, however far it is.
    for (std::size_t looked = 0;
         !m_end && (m_buffer.size() < kByteOrderMark.size() || m_buffer.find('\n', looked) == std::string::npos);) {
        // The next search starts at the bytes this read appends, so a long first line is not
        // searched again from its start. Waiting for the "\n" also means that a "\r\n" cut between
        // two reads is seen whole.
        looked = m_buffer.size();
        if (std::string error = m_read(m_buffer, m_end); !error.empty())
            return error;
    }
    m_lineBreak = DetectLineBreak(m_buffer);
    if (!m_lineBreak.empty())
        for (auto &slot : m_slots)
            slot->File->Data.LineBreak = m_lineBreak == "\r\n" ? TLineBreak::lbCRLF : TLineBreak::lbLF;
    m_marked = m_buffer.starts_with(kByteOrderMark);
    if (m_marked)
        m_buffer.erase(0, kByteOrderMark.size());
    return {};
}

void TSheetPieces::SetRemembersAsRead(bool remember)
{
    for (auto &slot : m_slots)
        slot->Reader.SetRemembersAsRead(remember);
}

TProjectTree &TSheetPieces::Tree() { return m_slots[m_current]->Tree; }

TCSSNode *TSheetPieces::File() const { return m_slots[m_current]->File; }

std::string_view TSheetPieces::ByteOrderMark() const { return m_marked ? kByteOrderMark : std::string_view(); }

bool TSheetPieces::Next(std::string &error)
{
    if (m_done)
        return false;
    // Not changed here: another thread may still be using the items and text of this slot.
    const TSlot &last = *m_slots[m_current];
    TSlot &slot = *m_slots[m_current ^ 1];
    slot.Tree.DeleteChildren(slot.File);
    // The piece before the last one is done with: its memory holds the next, which starts
    // with what the last one left unread.
    std::string buffer;
    if (slot.Source) {
        buffer = slot.Source->TakeText();
        slot.Source.Reset();
        buffer.clear();
    }
    // The unread rest is copied, not moved, since views of the last piece point into that text.
    // With 100 bytes and a Resume of 80, the last 20 start the new buffer. On the first call there
    // is no source yet and the bytes Start read are taken.
    if (last.Source)
        buffer.append(last.Source->View().substr(last.Resume));
    else
        buffer = std::move(m_buffer);
    // m_want counts the bytes carried over too. If a piece of 1200 bytes ends with Resume 0 when
    // 1000 were wanted, the next wants 2400: all 1200 are carried over and at least 1200 more are
    // read, unless the sheet ends first.
    while (!m_end && buffer.size() < m_want)
        if (error = m_read(buffer, m_end); !error.empty())
            return false;
    slot.Source = TSourceRef::Make(std::move(buffer));
    slot.Resume = slot.Reader.ReadPiece(slot.File, slot.Source, m_end);
    // The buffer that saw the end of the input holds all that was left, so its piece is the last.
    m_done = m_end;
    m_current ^= 1;
    // An item longer than the piece: the next one grows until it holds it.
    m_want = slot.Resume == 0 ? std::max(m_want, slot.Source->Size()) * 2 : m_pieceSize;
    return true;
}

// The view stays good for one more Next; the second one takes the text out of this slot.
std::string_view TSheetPieces::Text() const
{
    const TSlot &slot = *m_slots[m_current];
    return slot.Source ? slot.Source->View().substr(0, slot.Resume) : std::string_view();
}

const TSourceText *TSheetPieces::LastSource() const { return m_done ? m_slots[m_current]->Source.Get() : nullptr; }

namespace {

TSheetPiece CurrentPiece(TSheetPieces &pieces)
{
    return {&pieces.Tree(), pieces.File(), pieces.Text(), pieces.LastSource()};
}

// The pieces one after the other in this thread, from the one read last on.
std::string UsePiecesInTurn(TSheetPieces &pieces, const std::function<std::string(const TSheetPiece &)> &use)
{
    std::string error;
    do
        error = use(CurrentPiece(pieces));
    while (error.empty() && pieces.Next(error));
    return error;
}

} // namespace

std::string ForEachPiece(TSheetPieces &pieces, const std::function<std::string(const TSheetPiece &)> &use)
{
    std::string error;
    if (!pieces.Next(error))
        return error;
    // hardware_concurrency gives 0 when it cannot tell, which counts as too few here.
    if (pieces.Done() || pieces.PieceSize() < (64u << 10) || std::thread::hardware_concurrency() < 2)
        return UsePiecesInTurn(pieces, use);

    // From here on only the reading thread touches pieces; this one uses what it hands over.
    std::mutex mutex;
    std::condition_variable changed;
    TSheetPiece ready[2] = {CurrentPiece(pieces), {}}; // piece n waits in ready[n % 2]
    // The mutex guards these two counts, ready and the flags. read - used stays between 0 and 2,
    // one piece for each tree.
    std::size_t read = 1;
    std::size_t used = 0;
    bool end = false;
    bool stop = false;
    std::string readError;
    std::exception_ptr failure;
    const auto readAhead = [&]() {
        try {
            for (;;) {
                {
                    // Reading piece n empties the tree of piece n - 2: it must have been used.
                    std::unique_lock lock(mutex);
                    // With read 1 and used 0, piece 1 can go into the free tree at once. With read
                    // 2 and used 0, piece 2 has to wait until used is 1, as it takes the tree of
                    // piece 0.
                    changed.wait(lock, [&] { return stop || read - used <= 1; });
                    if (stop)
                        return;
                }
                std::string failed;
                // Runs without the lock, so that the other thread can use a piece meanwhile.
                const bool more = pieces.Next(failed);
                {
                    const std::lock_guard lock(mutex);
                    if (more)
                        ready[read++ % 2] = CurrentPiece(pieces);
                    end = !more || pieces.Done();
                    readError = std::move(failed);
                }
                changed.notify_all();
                if (end)
                    return;
            }
        } catch (...) {
            // An exception that left the thread's function would end the program, so it is kept
            // and thrown again after the join.
            const std::lock_guard lock(mutex);
            failure = std::current_exception();
            end = true;
            changed.notify_all();
        }
    };
    std::thread reader;
    try {
        reader = std::thread(readAhead);
    } catch (const std::system_error &) {
        // No piece has been used yet, so the first one is still the current one and the work can
        // start with it here.
        return UsePiecesInTurn(pieces, use);
    }
    for (;;) {
        TSheetPiece piece;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return used < read || end; });
            // True only once end is set, so pieces read before a failed read are still used.
            if (used == read)
                break;
            piece = ready[used % 2];
        }
        error = use(piece);
        // The items go in this thread, which has time to spare while the next piece is read.
        if (!piece.LastSource)
            piece.Tree->DeleteChildren(piece.File);
        {
            const std::lock_guard lock(mutex);
            // Raised after the items are deleted, because this is what lets the reader take their
            // tree.
            ++used;
            // Without it the reader could wait for a use that never comes, and the join below
            // would not return.
            stop = !error.empty();
        }
        changed.notify_all();
        if (!error.empty())
            break;
    }
    // After the join, failure and readError can be read without the lock.
    reader.join();
    if (failure)
        std::rethrow_exception(failure);
    return error.empty() ? readError : error;
}

std::string FormatSheetStream(const TReadMore &read, const TWriterOptions &options, IShorthandSplitter *shorthands,
                              const TPut &put, std::string_view name, std::size_t pieceSize)
{
    TSheetPieces pieces(read, shorthands, name, pieceSize);
    // Only the layout is written: no item is saved from what it was read as.
    pieces.SetRemembersAsRead(false);
    if (std::string error = pieces.Start(); !error.empty())
        return error;
    const std::string_view lineBreak
        = pieces.LineBreak().empty() ? std::string_view(options.LineBreak) : pieces.LineBreak();
    bool any = false;
    std::string putError;
    // Remembers the first error of put, which the callback below returns after the items of a
    // piece.
    const TPut counted = [&](std::string_view piece) {
        any = any || !piece.empty();
        std::string error = put(piece);
        if (putError.empty())
            putError = error;
        return error;
    };
    // File() is still the empty sheet item of the first slot here; the first Next fills the other
    // one.
    TLayoutSheetStream stream(pieces.File(), options, lineBreak, pieces.ByteOrderMark(), counted);
    std::string error = ForEachPiece(pieces, [&](const TSheetPiece &piece) {
        stream.Items(piece.File);
        return putError;
    });
    // Called after a failure too, but its error counts only when there was none before.
    std::string finished = stream.Finish();
    if (error.empty())
        error = std::move(finished);
    // Checked after Finish, which may itself have put the first text.
    if (error.empty() && any)
        error = put(lineBreak);
    return error;
}

} // namespace vemora
