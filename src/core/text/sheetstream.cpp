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

std::string FormatSheetStream(const TReadMore &read, const TWriterOptions &options, IShorthandSplitter *shorthands,
                              const TPut &put, std::string_view name, std::size_t pieceSize)
{
    std::string buffer;
    bool end = false;
    // The layout needs the line break before the first item is written: the first line
    // end decides it, however far it is.
    for (std::size_t looked = 0;
         !end && (buffer.size() < kByteOrderMark.size() || buffer.find('\n', looked) == std::string::npos);) {
        looked = buffer.size();
        if (std::string error = read(buffer, end); !error.empty())
            return error;
    }
    const std::string lineBreak(DetectLineBreak(buffer));
    const bool marked = buffer.starts_with(kByteOrderMark);
    if (marked)
        buffer.erase(0, kByteOrderMark.size());

    TProjectTree tree;
    TCSSNode *file = NewSheet(tree, name, lineBreak);
    TCSSReader reader(tree, shorthands);
    bool any = false;
    std::string error;
    const TPut counted = [&](std::string_view piece) {
        any = any || !piece.empty();
        return put(piece);
    };
    TLayoutSheetStream stream(file, options, lineBreak.empty() ? std::string_view(options.LineBreak) : lineBreak,
                              marked ? kByteOrderMark : std::string_view(), counted);
    std::size_t want = std::max<std::size_t>(pieceSize, 1);
    for (;;) {
        while (!end && buffer.size() < want)
            if (error = read(buffer, end); !error.empty())
                break;
        if (!error.empty())
            break;
        TSourceRef source = TSourceRef::Make(std::move(buffer));
        const std::size_t resume = reader.ReadPiece(file, source, end);
        stream.Items();
        tree.DeleteChildren(file);
        buffer = source->TakeText();
        source.Reset();
        if (end)
            break;
        // An item longer than the piece: the next one grows until it holds it.
        want = resume == 0 ? std::max(want, buffer.size()) * 2 : std::max<std::size_t>(pieceSize, 1);
        buffer.erase(0, resume);
    }
    std::string finished = stream.Finish();
    if (error.empty())
        error = std::move(finished);
    if (error.empty() && any)
        error = put(lineBreak.empty() ? std::string_view(options.LineBreak) : std::string_view(lineBreak));
    return error;
}

} // namespace vemora
