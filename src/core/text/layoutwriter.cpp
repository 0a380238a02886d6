#include "core/text/layoutwriter.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "core/base/textutils.h"
#include "core/text/namecase.h"
#include "core/text/writershared.h"

namespace vemora {

namespace {

// Writes every item in the layout: the text Format gives. BodyText is trimmed at both
// ends: leading blanks are dropped as they come, trailing ones are cut when the body ends,
// so a deeply nested sheet is written in one pass.
class TLayoutWriter
{
public:
    struct TFrame
    {
        const TCSSNode *Node;
        std::uint32_t Next;
        std::size_t ItemStart;
        std::size_t BodyStart;
        bool Nested = false; // a rule in a rule: the next line break comes before its sibling
    };

    TLayoutWriter(const TCSSNode *node, const TWriterOptions &options, std::string_view lineBreak)
        : m_options(options), m_keepElementCase(CaseSensitiveElements(node))
    {
        m_nl = lineBreak;
        m_space = options.Compact ? "" : " ";
        m_break = options.Compact ? std::string() : m_nl;
        m_declBreak = options.Compact ? std::string()
                                      : m_nl + std::string(static_cast<std::size_t>(std::max(options.IndentWidth, 0)), ' ');
    }

    std::string Take() { return std::move(m_out); }
    void Put(std::string_view text)
    {
        if (m_trimLeading) {
            while (!text.empty() && IsBlank(text.front()))
                text.remove_prefix(1);
            if (text.empty())
                return;
            m_trimLeading = false;
        }
        m_out.append(text);
    }

    // Room for the whole text at once, so a 20 MB sheet is not copied while it grows.
    void ReserveFor(const TCSSNode *node)
    {
        std::size_t size = 0;
        std::size_t items = 0;
        TTree<TCSSData>::Walk(const_cast<TCSSNode *>(node), [&](TCSSNode *n) {
            size += n->Data.Name.size() + n->Data.Value.size();
            ++items;
            return true;
        });
        m_out.reserve(size + items * (8 + m_declBreak.size() + 2 * m_nl.size()));
    }

    void Item(const TCSSNode *node)
    {
        switch (node->Data.Kind) {
        case nkProperty:
        case nkSelector:
        case nkMedia:
        case nkComment:
            ItemHead(node);
            Body(node);
            ItemEnd(node);
            break;
        case nkCSSFile:
            if (!LinkedSheet(node))
                AppendImport(m_out, node);
            break;
        case nkAtRule:
            Put(node->Data.Name.View());
            m_out += Closers(node->Data.Name.View());
            Put(";");
            break;
        default:
            break;
        }
    }

    // Iterative over the children, so that nesting depth costs no stack: a file of
    // 100 000 nested blocks is written like a flat one.
    void Body(const TCSSNode *node, const std::vector<bool> *only = nullptr, std::uint32_t firstRow = 0,
              std::uint32_t endRow = UINT32_MAX)
    {
        std::vector<TFrame> stack;
        BodyBegin(node, m_out.size(), stack);
        if (!stack.empty())
            stack.front().Next = firstRow;
        Walk(stack, only, endRow, false);
    }

    // Writes the items of the frames on stack until the outermost one has no more; with
    // keepTop, that one stays open for children still to come.
    void Walk(std::vector<TFrame> &stack, const std::vector<bool> *only, std::uint32_t endRow, bool keepTop)
    {
        while (!stack.empty()) {
            TFrame &frame = stack.back();
            if (frame.Next < (stack.size() == 1 ? std::min(frame.Node->ChildCount(), endRow) : frame.Node->ChildCount())) {
                const std::uint32_t row = frame.Next++;
                const TCSSNode *child = frame.Node->Child(row);
                if (!child->Visible() || UnnamedNewItem(child) || (only && stack.size() == 1 && !(*only)[row]))
                    continue;
                const std::uint8_t kind = child->Data.Kind;
                // Rules nested in a rule are indented like its declarations.
                const bool nested = frame.Node->Data.Kind == nkSelector && (kind == nkSelector || kind == nkMedia);
                if (kind == nkProperty || nested)
                    Put(m_declBreak);
                if (kind == nkSelector || kind == nkMedia || kind == nkProperty || kind == nkComment) {
                    const std::size_t itemStart = m_out.size();
                    ItemHead(child);
                    BodyBegin(child, itemStart, stack);
                    stack.back().Nested = nested;
                    continue;
                }
                Item(child);
                Put(m_nl);
                if (stack.size() == 1)
                    MaybeFlush(stack.front());
                continue;
            }
            if (keepTop && stack.size() == 1)
                return;
            const TFrame done = frame;
            stack.pop_back();
            BodyEnd(done.BodyStart);
            if (stack.empty())
                break;
            ItemEnd(done.Node);
            if (done.Node->Data.Kind == nkComment) {
                // A comment's text is trimmed before the line end its parent puts after it.
                while (m_out.size() > done.ItemStart && IsBlank(m_out.back()))
                    m_out.pop_back();
            }
            if (done.Node->Data.Kind != nkProperty && !done.Nested)
                Put(m_nl);
            if (stack.size() == 1)
                MaybeFlush(stack.front());
        }
    }

    // The body of node opened on stack: its children are written by Walk as they come.
    void OpenBody(const TCSSNode *node, std::vector<TFrame> &stack) { BodyBegin(node, m_out.size(), stack); }
    std::size_t Size() const { return m_out.size(); }
    // Text that must stand as it is (no leading blanks are trimmed from it).
    void Append(std::string_view text) { m_out.append(text); }

    // Text goes to put in pieces as it is made, when it is given one.
    void SetSink(const std::function<std::string(std::string_view)> *put) { m_sink = put; }
    const std::string &SinkError() const { return m_sinkError; }
    void FlushAll()
    {
        if (m_sink && m_sinkError.empty() && !m_out.empty())
            m_sinkError = (*m_sink)(m_out);
        m_out.clear();
    }

private:

    // Between the items of the top: the text so far goes out but for its trailing blanks,
    // which the end of the body may still trim.
    void MaybeFlush(TFrame &top)
    {
        if (!m_sink || m_out.size() < kPiece)
            return;
        std::size_t keep = m_out.size();
        while (keep > top.BodyStart && IsBlank(m_out[keep - 1]))
            --keep;
        if (m_sinkError.empty())
            m_sinkError = (*m_sink)(std::string_view(m_out).substr(0, keep));
        m_out.erase(0, keep);
        top.BodyStart = 0;
        top.ItemStart = 0;
    }

    static constexpr std::size_t kPiece = 1u << 20;
    const std::function<std::string(std::string_view)> *m_sink = nullptr;
    std::string m_sinkError;

    void BodyBegin(const TCSSNode *node, std::size_t itemStart, std::vector<TFrame> &stack)
    {
        const std::size_t start = m_out.size();
        m_trimLeading = true;
        if (node->Data.Kind == nkProperty) {
            const std::string_view value = node->Data.Value.View();
            Put(value);
            // A value left open (a string the end of the file closed) is closed the same
            // way, or what follows would become part of it.
            m_out += Closers(value);
            if (node->Data.Important)
                Put(" ! important");
            Put(";");
        }
        stack.push_back({node, 0, itemStart, start, false});
    }

    void BodyEnd(std::size_t start)
    {
        while (m_out.size() > start && IsBlank(m_out.back()))
            m_out.pop_back();
        m_trimLeading = false;
    }

    // The text of an item up to its body.
    void ItemHead(const TCSSNode *node)
    {
        const TCSSData &d = node->Data;
        switch (d.Kind) {
        case nkProperty:
            PutName(d.Name.View(), false, KeepsPropertyCase(node));
            m_out += Closers(d.Name.View());
            if (WritesColon(d)) {
                Put(":");
                // A custom property's value is its text, blank included; an empty one
                // gets none, unless it was read with one.
                if (!EmptyCustomProperty(d))
                    Put(d.Name.View().starts_with("--") ? std::string_view(" ") : std::string_view(m_space));
            }
            break;
        case nkSelector:
            PutName(d.Name.View(), true);
            m_out += Closers(d.Name.View());
            Put(m_space);
            Put(m_break);
            Put("{");
            Put(m_declBreak);
            break;
        case nkMedia:
            Put(d.Name.View());
            m_out += Closers(d.Name.View());
            Put(m_space);
            Put(m_nl);
            Put("{");
            Put(m_nl);
            break;
        case nkComment:
            Put(d.Name.View());
            m_out += Closers(d.Name.View());
            Put(m_space);
            break;
        default:
            break;
        }
    }

    // The text of an item after its body.
    void ItemEnd(const TCSSNode *node)
    {
        switch (node->Data.Kind) {
        case nkSelector:
            Put(m_break);
            Put("}");
            Put(m_break);
            break;
        case nkMedia:
            Put(m_nl);
            Put("}");
            Put(m_break);
            break;
        default:
            break;
        }
    }

    // A property or selector name in the case the options ask for, straight into the text.
    void PutName(std::string_view name, bool selector, bool keepCase = false)
    {
        if (m_trimLeading) {
            name = TrimLeft(name);
            if (name.empty())
                return;
            m_trimLeading = false;
        }
        if (selector)
            AppendSelectorCase(m_out, name, m_options.UppercaseSelectors, m_keepElementCase);
        else if (keepCase)
            m_out.append(name);
        else
            AppendPropertyCase(m_out, name, m_options.UppercaseProperties);
    }

    const TWriterOptions &m_options;
    const bool m_keepElementCase;
    std::string m_nl;
    std::string m_space;
    std::string m_break;
    std::string m_declBreak;
    std::string m_out;
    bool m_trimLeading = false;
};

// A byte order mark the file was read with stays in front of it, whatever the layout.
std::string_view ByteOrderMark(const TCSSNode *file)
{
    const TCSSData &d = file->Data;
    if (!d.Source || d.Span.Head <= d.Span.Own || d.Span.Head > d.Source->Size())
        return {};
    const std::string_view head = d.Source->Slice(d.Span.Own, d.Span.Head);
    return head == "\xEF\xBB\xBF" ? head : std::string_view();
}

// What a sheet without a byte order mark writes first when its first item's text starts
// with one: a line end, or reading it again would take the mark for the file's.
std::string_view StrayMarkGuard(const TCSSNode *file, std::string_view lineBreak)
{
    if (file->IsRoot() || file->Data.Kind != nkCSSFile || !ByteOrderMark(file).empty())
        return {};
    for (const TCSSNode *child : file->Children())
        if (child->Visible())
            return child->Data.Name.View().starts_with("\xEF\xBB\xBF") ? lineBreak : std::string_view();
    return {};
}

} // namespace

std::string LayoutItemText(const TCSSNode *node, const TWriterOptions &options, std::string_view lineBreak)
{
    TLayoutWriter writer(node, options, lineBreak);
    writer.Item(node);
    return writer.Take();
}

std::string LayoutBodyText(const TCSSNode *node, const TWriterOptions &options, std::string_view lineBreak)
{
    TLayoutWriter writer(node, options, lineBreak);
    writer.Put(ByteOrderMark(node));
    writer.Put(StrayMarkGuard(node, lineBreak));
    writer.ReserveFor(node);
    writer.Body(node);
    return writer.Take();
}

std::string LayoutItemsText(const TCSSNode *parent, const std::vector<bool> &only, const TWriterOptions &options,
                            std::string_view lineBreak, std::uint32_t firstRow, std::uint32_t endRow)
{
    TLayoutWriter writer(parent, options, lineBreak);
    writer.Body(parent, &only, firstRow, endRow);
    return writer.Take();
}

std::string LayoutStyleSheet(const TCSSNode *file, const TWriterOptions &options, std::string_view lineBreak,
                             const std::function<std::string(std::string_view)> &put)
{
    TLayoutSheetStream stream(file, options, lineBreak, ByteOrderMark(file), put);
    stream.Items();
    return stream.Finish();
}

struct TLayoutSheetStream::TImpl
{
    TImpl(const TCSSNode *file, const TWriterOptions &options, std::string_view lineBreak,
          std::function<std::string(std::string_view)> put)
        : File(file), LineBreak(lineBreak), Put(std::move(put)), Writer(file, options, lineBreak)
    {
    }

    const TCSSNode *File;
    std::string LineBreak;
    std::function<std::string(std::string_view)> Put;
    TLayoutWriter Writer;
    std::vector<TLayoutWriter::TFrame> Stack;
    bool MarkLooked = false; // the first visible item was looked at for a stray byte order mark
};

TLayoutSheetStream::TLayoutSheetStream(const TCSSNode *file, const TWriterOptions &options,
                                       std::string_view lineBreak, std::string_view byteOrderMark,
                                       std::function<std::string(std::string_view)> put)
    : m_impl(std::make_unique<TImpl>(file, options, lineBreak, std::move(put)))
{
    m_impl->Writer.SetSink(&m_impl->Put);
    m_impl->Writer.Put(byteOrderMark);
    m_impl->MarkLooked = !byteOrderMark.empty();
    m_impl->Writer.OpenBody(file, m_impl->Stack);
}

TLayoutSheetStream::~TLayoutSheetStream() = default;

void TLayoutSheetStream::Items()
{
    TImpl &s = *m_impl;
    if (!s.MarkLooked) {
        // Nothing visible was written yet: the guard goes where the whole sheet puts it.
        for (const TCSSNode *child : s.File->Children()) {
            if (!child->Visible())
                continue;
            s.MarkLooked = true;
            const std::string_view guard = StrayMarkGuard(s.File, s.LineBreak);
            if (!guard.empty()) {
                s.Writer.Append(guard);
                s.Stack.front().BodyStart = s.Writer.Size();
            }
            break;
        }
    }
    s.Stack.front().Next = 0;
    s.Writer.Walk(s.Stack, nullptr, UINT32_MAX, true);
}

void TLayoutSheetStream::Items(const TCSSNode *file)
{
    m_impl->File = file;
    m_impl->Stack.front().Node = file;
    Items();
}

std::string TLayoutSheetStream::Finish()
{
    TImpl &s = *m_impl;
    if (!s.Stack.empty()) {
        s.Stack.front().Next = s.File->ChildCount();
        s.Writer.Walk(s.Stack, nullptr, UINT32_MAX, false);
    }
    s.Writer.FlushAll();
    return s.Writer.SinkError();
}

} // namespace vemora
