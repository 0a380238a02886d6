#include "core/text/sheetstream.h"

#include <algorithm>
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
    const std::string lineBreak(DetectLineBreak(text));
    TCSSNode *file = NewSheet(tree, name, lineBreak);
    TCSSReader(tree, shorthands).ReadSource(file, TSourceRef::Make(std::move(text)));
    std::string out;
    WriteStyleSheet(file, options, [&out](std::string_view piece) {
        out.append(piece);
        return std::string();
    });
    if (!out.empty())
        out += lineBreak.empty() ? std::string_view(options.LineBreak) : std::string_view(lineBreak);
    return out;
}

TSheetPieces::TSheetPieces(TReadMore read, IShorthandSplitter *shorthands, std::string_view name, std::size_t pieceSize)
    : m_read(std::move(read)), m_reader(m_tree, shorthands), m_pieceSize(std::max<std::size_t>(pieceSize, 1)),
      m_want(m_pieceSize)
{
    TCSSData data;
    data.Kind = nkCSSFile;
    data.Name = name;
    m_file = m_tree.AddChild(nullptr, std::move(data));
}

TSheetPieces::~TSheetPieces() = default;

std::string TSheetPieces::Start()
{
    // The layout needs the line break before the first item is written: the first line
    // end decides it, however far it is.
    for (std::size_t looked = 0;
         !m_end && (m_buffer.size() < kByteOrderMark.size() || m_buffer.find('\n', looked) == std::string::npos);) {
        looked = m_buffer.size();
        if (std::string error = m_read(m_buffer, m_end); !error.empty())
            return error;
    }
    m_lineBreak = DetectLineBreak(m_buffer);
    if (!m_lineBreak.empty())
        m_file->Data.LineBreak = m_lineBreak == "\r\n" ? TLineBreak::lbCRLF : TLineBreak::lbLF;
    m_marked = m_buffer.starts_with(kByteOrderMark);
    if (m_marked)
        m_buffer.erase(0, kByteOrderMark.size());
    return {};
}

std::string_view TSheetPieces::ByteOrderMark() const { return m_marked ? kByteOrderMark : std::string_view(); }

bool TSheetPieces::Next(std::string &error)
{
    m_tree.DeleteChildren(m_file);
    if (m_source) {
        // The piece before is done with: its memory holds the next.
        m_buffer = m_source->TakeText();
        m_source.Reset();
        m_buffer.erase(0, m_resume);
    }
    if (m_done)
        return false;
    while (!m_end && m_buffer.size() < m_want)
        if (error = m_read(m_buffer, m_end); !error.empty())
            return false;
    m_source = TSourceRef::Make(std::move(m_buffer));
    m_resume = m_reader.ReadPiece(m_file, m_source, m_end);
    m_done = m_end;
    // An item longer than the piece: the next one grows until it holds it.
    m_want = m_resume == 0 ? std::max(m_want, m_source->Size()) * 2 : m_pieceSize;
    return true;
}

std::string_view TSheetPieces::Text() const
{
    return m_source ? m_source->View().substr(0, m_resume) : std::string_view();
}

const TSourceText *TSheetPieces::LastSource() const { return m_done ? m_source.Get() : nullptr; }

std::string FormatSheetStream(const TReadMore &read, const TWriterOptions &options, IShorthandSplitter *shorthands,
                              const TPut &put, std::string_view name, std::size_t pieceSize)
{
    TSheetPieces pieces(read, shorthands, name, pieceSize);
    if (std::string error = pieces.Start(); !error.empty())
        return error;
    const std::string_view lineBreak
        = pieces.LineBreak().empty() ? std::string_view(options.LineBreak) : pieces.LineBreak();
    bool any = false;
    const TPut counted = [&](std::string_view piece) {
        any = any || !piece.empty();
        return put(piece);
    };
    TLayoutSheetStream stream(pieces.File(), options, lineBreak, pieces.ByteOrderMark(), counted);
    std::string error;
    while (pieces.Next(error))
        stream.Items();
    std::string finished = stream.Finish();
    if (error.empty())
        error = std::move(finished);
    if (error.empty() && any)
        error = put(lineBreak);
    return error;
}

} // namespace vemora
