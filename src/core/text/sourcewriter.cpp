#include "core/text/sourcewriter.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <utility>

#include "core/base/textutils.h"
#include "core/text/declarationtext.h"
#include "core/text/namecase.h"
#include "core/text/sourcelayout.h"
#include "core/text/writershared.h"
#include "core/text/xmlparser.h"

namespace vemora {

namespace {

// How many items a search for an item to learn the file's style from looks at, so that a
// sheet with no such item costs no more per made item than a sheet with one nearby.
constexpr std::size_t kLearnBudget = 4096;

// Writes items from their source where nobody changed them and in the layout where
// somebody did, so that saving a file gives back every byte that was not changed. The
// regions of a container's children follow each other in the source, so a container is
// its head, its children and its tail: an unchanged file is its own bytes again, a deleted
// item takes its blanks with it, and a moved item carries its own. Texts that ended open
// at the end of the file (a declaration without ";", a block without "}", a string) are
// closed only when something is written after them.
class TSourceWriter
{
public:
    struct TFrame
    {
        const TCSSNode *Node;
        std::uint32_t Next;
        std::string Indent;    // of the lines its generated children start
        bool Generated = false; // its head was written in the layout
        const TCSSNode *Top = nullptr; // a container written without a source of its own
        bool Written = false;          // a child was written
        std::uint8_t LastKind = 255;   // kind of the child written last
        const std::vector<bool> *Only = nullptr; // the children to write, by row; all when none
        std::uint32_t End = UINT32_MAX;          // no child from this row on is written
    };

    // The blanks in front of an item that was made by a command.
    std::string GeneratedBefore(const TCSSNode *node, const TFrame *frame) const;

    TSourceWriter(const TCSSNode *node, const TWriterOptions &options, std::string_view lineBreak)
        : m_options(options), m_keepElementCase(CaseSensitiveElements(node)), m_nl(lineBreak)
    {
    }

    std::string Take() { return std::move(m_out); }

    // A style sheet or another container: what stands before its first item, its items and
    // what stands after its last.
    void Container(const TCSSNode *node)
    {
        const TCSSData &d = node->Data;
        if (d.Source)
            PutRaw(d, d.Span.Own, d.Span.Head);
        std::vector<TFrame> stack;
        stack.push_back({node, 0, {}, false, node});
        Run(stack);
        // Whatever the last item left open stays open when nothing follows it, as it was.
        const std::string_view tail = d.Source ? Raw(d, d.Span.Tail, d.Span.End) : std::string_view();
        if (!tail.empty()) {
            FlushPending(false);
            PutRaw(d, d.Span.Tail, d.Span.End);
        }
    }

    // Some of a node's children (those only marks), then the tail of the text they were
    // read from: the items of one style element of a document.
    void Items(const TCSSNode *parent, const std::vector<bool> &only, const TSourceText *tail, std::uint32_t firstRow,
               std::uint32_t endRow)
    {
        std::vector<TFrame> stack;
        stack.push_back({parent, firstRow, {}, false, parent});
        stack.back().Only = &only;
        stack.back().End = endRow;
        Run(stack);
        // What followed the last item: for decoded text, the raw bytes up to the end, markup
        // that decodes to nothing included.
        if (tail && (tail->TailStart < tail->Size() || (m_xml && tail->Decoded()))) {
            const std::string_view text = tail->Slice(tail->TailStart, tail->Size());
            if (!text.empty())
                FlushPending(false); // markup alone is no CSS text after the last item
            if (m_xml && tail->Decoded())
                AppendRawBytes(*tail, tail->TailStart, tail->TailStart, true);
            else
                AppendSource(*tail, tail->TailStart, static_cast<std::uint32_t>(tail->Size()), text);
        }
    }

    // The children of parent from row first on, each with its blanks, as they follow the
    // children before them.
    void Trailing(const TCSSNode *parent, std::uint32_t first)
    {
        std::vector<TFrame> stack;
        const TCSSData &p = parent->Data;
        const bool indented = IsBlockKind(p.Kind) && p.Source && !m_options.Format;
        stack.push_back({parent, first, indented ? std::string(IndentOf(Raw(p, p.Span.Start, p.Span.Own))) : std::string(),
                         false, parent});
        for (std::uint32_t row = 0; row < first && row < parent->ChildCount(); ++row) {
            const TCSSNode *child = parent->Child(row);
            if (child->Visible() && WritesText(child)) {
                stack.back().Written = true;
                stack.back().LastKind = child->Data.Kind;
            }
        }
        Run(stack);
    }

    // Text of a decoded source goes out as the bytes it was decoded from, and any other
    // text encoded for XML: the text of a style element of an XML document.
    void SetXMLOutput(bool on, std::string_view references)
    {
        m_xml = on;
        m_references = references;
    }

    // Whether an item is written from its source text.
    bool WritesAsRead(const TCSSNode *node) const
    {
        return node->Parent() && RawUsable(node->Parent(), node->Row());
    }

    // One item, without what stands before it.
    void Item(const TCSSNode *node)
    {
        std::vector<TFrame> stack;
        const TCSSNode *parent = node->Parent();
        const bool raw = RawUsable(parent, node->Row());
        Open(node, raw, false, stack, nullptr);
        Run(stack);
    }


private:
    // The item nearest to node that shows the file's style of the kind asked for: among
    // node's siblings before it (nearest first) and after it, with what they hold, then
    // among its parent's, up to the file. Items of one parent learn from one item, and a
    // search that found nothing is not made again by this writer.
    const TCSSNode *Nearest(const TCSSNode *node, TLearn what) const
    {
        if (m_options.Format || !node->Parent())
            return nullptr;
        m_lookedAround = true;
        if (m_gaveUp[what])
            return nullptr;
        const auto key = std::make_pair(node->Parent(), what);
        if (const auto found = m_learnt.find(key); found != m_learnt.end())
            return found->second;
        std::size_t budget = kLearnBudget;
        std::vector<const TCSSNode *> pending;
        const auto within = [&](const TCSSNode *top) -> const TCSSNode * {
            pending.assign(1, top);
            while (!pending.empty() && budget > 0) {
                const TCSSNode *n = pending.back();
                pending.pop_back();
                --budget;
                if (!n->Visible() || !WritesText(n))
                    continue;
                if (Teaches(n, what))
                    return n;
                for (std::uint32_t i = n->ChildCount(); i-- > 0;)
                    pending.push_back(n->Child(i));
            }
            return nullptr;
        };
        const TCSSNode *hit = nullptr;
        for (const TCSSNode *from = node; !hit && budget > 0;) {
            const TCSSNode *parent = from->Parent();
            if (!parent || parent->IsRoot())
                break;
            for (std::uint32_t i = from->Row(); !hit && i-- > 0 && budget > 0;)
                hit = within(parent->Child(i));
            for (std::uint32_t i = from->Row() + 1; !hit && i < parent->ChildCount() && budget > 0; ++i)
                hit = within(parent->Child(i));
            if (IsFileKind(parent->Data.Kind))
                break;
            from = parent;
        }
        if (!hit)
            m_gaveUp[what] = true;
        m_learnt.emplace(key, hit);
        return hit;
    }

    // The blanks and "{" after the prelude of a block made by a command, as the nearest
    // block of the file has them; a "{" on a line of its own stands at the block's indent.
    std::string LearntOpening(const TCSSNode *node, std::string_view indent) const
    {
        const TCSSNode *block = Nearest(node, lrBlock);
        if (!block)
            return {};
        const std::string opening = RawBlockOpening(block->Data);
        return Reindented(std::string_view(opening).substr(0, opening.size() - 1), indent) + "{";
    }

    // The blanks before the "}" of a block made by a command, as the nearest block of the
    // file has them.
    std::optional<std::string> LearntClosing(const TCSSNode *node, std::string_view indent) const
    {
        // An empty block closes as the nearest block does; one with items as the nearest
        // block with items.
        bool empty = true;
        for (const TCSSNode *child : node->Children())
            empty = empty && !(child->Visible() && WritesText(child));
        const TCSSNode *block = Nearest(node, empty ? lrBlock : lrClosing);
        if (!block)
            return std::nullopt;
        const TCSSData &b = block->Data;
        std::string_view tail = Raw(b, b.Span.Tail, b.Span.End);
        tail.remove_suffix(1);
        return Reindented(BlankSuffix(tail), indent);
    }

    // The blanks before a declaration made by a command in a rule whose line has indent, as
    // the nearest declaration of the file stands in its rule: on a line of its own one
    // indent unit further in, or on the rule's line.
    std::optional<std::string> LearntDeclarationBefore(const TCSSNode *node, std::string_view indent) const
    {
        const TCSSNode *declaration = Nearest(node, lrDeclaration);
        if (!declaration)
            return std::nullopt;
        const TCSSData &d = declaration->Data;
        const TCSSData &rule = declaration->Parent()->Data;
        const std::string_view before = BlankSuffix(Raw(d, d.Span.Start, d.Span.Own));
        const std::string_view unit = IndentUnit(IndentOf(before), IndentOf(Raw(rule, rule.Span.Start, rule.Span.Own)));
        return Reindented(before, std::string(indent) + std::string(unit));
    }

    // The colon with its blanks and the "!important" of a declaration made by a command,
    // as the nearest declarations of the file write them.
    void LearntDeclarationParts(const TCSSNode *node, std::string &between, std::string &important) const
    {
        std::string unused;
        const TCSSNode *colon = Nearest(node, lrColon);
        if (colon)
            RawDeclarationParts(colon->Data, between, unused);
        if (const TCSSNode *flag = node->Data.Important ? Nearest(node, lrImportant) : nullptr)
            RawDeclarationParts(flag->Data, unused, important);
        else if (colon && node->Data.Important)
            // A file that marks nothing important yet: as authors mostly write it, spaced
            // as its colons are.
            important = between.find_first_of(" \t\r\n\f") == std::string::npos ? "!important" : " !important";
    }

    void Run(std::vector<TFrame> &stack)
    {
        while (!stack.empty()) {
            TFrame &frame = stack.back();
            const TCSSNode *parent = frame.Node;
            if (frame.Next < std::min(parent->ChildCount(), frame.End)) {
                const std::uint32_t row = frame.Next++;
                const TCSSNode *child = parent->Child(row);
                if (!child->Visible() || UnnamedNewItem(child) || !WritesText(child)
                    || (frame.Only && !(*frame.Only)[row]))
                    continue;
                const TCSSData &d = child->Data;
                if (d.HasFlag(sfGrouped) && !m_options.Format) {
                    // A longhand after the first of its shorthand: written with the text of
                    // the first when that was written as read.
                    if (GroupWrittenAsRead(parent, row))
                        continue;
                } else if (d.HasFlag(sfEmbedded) && !m_options.Format && HostOf(parent, row)) {
                    continue; // written by its host, as part of its text or just after its blanks
                }
                const bool raw = RawUsable(parent, row);
                Open(child, raw, true, stack, &frame);
                continue;
            }
            const TFrame done = std::move(stack.back());
            stack.pop_back();
            if (stack.empty() && done.Top == done.Node)
                break; // the container's own tail is written by Container
            Close(done);
            if (!stack.empty()) {
                stack.back().Written = true;
                stack.back().LastKind = done.Node->Data.Kind;
            }
        }
    }

    void PutRaw(const TCSSData &d, std::uint32_t from, std::uint32_t to)
    {
        if (!d.Source || to < from || to > d.Source->Size())
            return;
        AppendSource(*d.Source.Get(), from, to, d.Source->Slice(from, to));
    }
    void AppendSource(const TSourceText &source, std::uint32_t from, std::uint32_t to, std::string_view text)
    {
        if (!m_xml)
            m_out += text;
        else if (source.Decoded())
            AppendRawBytes(source, from, to);
        else
            AppendXMLText(text);
    }

    static bool SameSource(const TCSSData &a, const TCSSData &b) { return a.Source == b.Source; }

    // Whether an item can be written from its source: it says what it was read saying,
    // and the comments and longhands its text holds are still beside it, as they were.
    bool RawUsable(const TCSSNode *parent, std::uint32_t row) const
    {
        if (m_options.Format || !parent)
            return false;
        const TCSSNode *node = parent->Child(row);
        const TCSSData &d = node->Data;
        if (!d.AsRead() || d.HasFlag(sfGrouped))
            return false;
        if (d.HasFlag(sfEmbedded))
            return true; // a comment of its own, written with its own text
        if (d.HasFlag(sfHoldsChildren)) {
            if (node->ChildCount() < d.Embedded)
                return false;
            for (std::uint32_t k = 0; k < d.Embedded; ++k)
                if (!HeldIn(node->Child(k), d, d.Span.End))
                    return false;
        } else if (d.Embedded > 0) {
            if (row < d.Embedded)
                return false;
            for (std::uint32_t k = 1; k <= d.Embedded; ++k)
                if (!HeldIn(parent->Child(row - k), d, d.Span.Head))
                    return false;
        }
        for (std::uint32_t k = 1; k <= d.Grouped; ++k) {
            const TCSSNode *member = parent->Child(row + k);
            if (!member || !member->Visible() || !member->Data.HasFlag(sfGrouped) || !member->Data.AsRead()
                || !SameSource(member->Data, d) || member->Data.Span.Start != d.Span.Start)
                return false;
        }
        return true;
    }

    // A comment whose text the text of host holds, from its own start up to limit.
    static bool HeldIn(const TCSSNode *comment, const TCSSData &host, std::uint32_t limit)
    {
        const TCSSData &c = comment->Data;
        return comment->Visible() && c.HasFlag(sfEmbedded) && c.AsRead() && SameSource(c, host)
               && c.Span.Own >= host.Span.Own && c.Span.End <= limit;
    }

    // The first longhand of this one's shorthand was written as read.
    bool GroupWrittenAsRead(const TCSSNode *parent, std::uint32_t row) const
    {
        std::uint32_t first = row;
        while (first > 0 && parent->Child(first)->Data.HasFlag(sfGrouped))
            --first;
        const TCSSData &head = parent->Child(first)->Data;
        return first < row && row - first <= head.Grouped && parent->Child(first)->Visible()
               && RawUsable(parent, first);
    }

    // The item whose text an embedded comment was cut out of, when it is still there
    // (visible, the next item that is no embedded comment, read from the same text); it
    // writes the comment, within its own text or, when changed, just after its blanks.
    const TCSSNode *HostOf(const TCSSNode *parent, std::uint32_t row) const
    {
        std::uint32_t host = row + 1;
        while (host < parent->ChildCount() && parent->Child(host)->Data.HasFlag(sfEmbedded))
            ++host;
        if (host >= parent->ChildCount())
            return nullptr;
        const TCSSNode *h = parent->Child(host);
        if (!h->Visible() || !WritesText(h) || h->Data.HasFlag(sfHoldsChildren) || host - row > h->Data.Embedded
            || !(h->Data.Source == parent->Child(row)->Data.Source))
            return nullptr;
        return h;
    }

    // The embedded comments before a changed host: written after its blanks, where they stood.
    void EmbeddedComments(const TCSSNode *node)
    {
        const TCSSNode *parent = node->Parent();
        if (!parent || node->Data.Embedded == 0 || m_options.Format)
            return;
        std::uint32_t first = node->Row();
        while (first > 0 && parent->Child(first - 1)->Data.HasFlag(sfEmbedded) && node->Row() - first < node->Data.Embedded)
            --first;
        for (std::uint32_t row = first; row < node->Row(); ++row) {
            const TCSSNode *comment = parent->Child(row);
            if (!comment->Visible() || HostOf(parent, row) != node)
                continue;
            const TCSSData &c = comment->Data;
            std::string text = c.AsRead() ? std::string(Raw(c, c.Span.Own, c.Span.End)) : c.Name.Str();
            text += Closers(text);
            text += ' ';
            if (m_xml)
                AppendXMLText(text);
            else
                m_out += text;
        }
    }

    void Open(const TCSSNode *node, bool raw, bool withBefore, std::vector<TFrame> &stack, const TFrame *parentFrame)
    {
        const TCSSData &d = node->Data;
        // A comment does not end a declaration: its ";" waits for the next item.
        FlushPending(d.Kind != nkComment, d.Kind == nkComment);
        const bool kept = d.Source && !m_options.Format;
        std::string before;
        if (withBefore) {
            if (kept && !d.HasFlag(sfEmbedded)) {
                before = Raw(d, d.Span.Start, d.Span.Own);
                PutRaw(d, d.Span.Start, d.Span.Own);
            } else {
                before = GeneratedBefore(node, parentFrame);
                m_out += before;
            }
        }
        // Lines of a generated item start at the indentation of its own line.
        std::string_view indent = IndentOf(before);
        if (!withBefore && kept)
            indent = IndentOf(Raw(d, d.Span.Start, d.Span.Own));
        if (raw) {
            PutRaw(d, d.Span.Own, d.Span.Head);
        } else {
            EmbeddedComments(node);
            GeneratedHead(node, indent);
        }
        if (raw && d.Grouped > 0 && parentFrame)
            const_cast<TFrame *>(parentFrame)->Next += d.Grouped;
        if (!WritesChildren(d.Kind)) {
            Finish(node, raw);
            if (!stack.empty()) {
                stack.back().Written = true;
                stack.back().LastKind = d.Kind;
            }
            return;
        }
        TFrame frame{node, 0, std::string(indent), !raw, nullptr};
        if (raw && d.HasFlag(sfHoldsChildren))
            frame.Next = d.Embedded;
        stack.push_back(std::move(frame));
    }

    // After the text of an item without children: what its source text left open is
    // closed once something follows it. Generated texts are closed as they are written.
    void Finish(const TCSSNode *node, bool raw)
    {
        const TCSSData &d = node->Data;
        if (raw && d.HasFlag(sfOpenEnd)) {
            m_pendingClose += Closers(Raw(d, d.Span.Own, d.Span.End), {}, true);
            m_pendingSemicolon = d.Kind == nkAtRule || d.Kind == nkCSSFile;
        }
    }

    void Close(const TFrame &frame)
    {
        const TCSSNode *node = frame.Node;
        const TCSSData &d = node->Data;
        if (!d.Source || m_options.Format) {
            GeneratedTail(node, frame);
            return;
        }
        if (d.Span.End > d.Span.Tail) {
            FlushPending(false);
            PutRaw(d, d.Span.Tail, d.Span.End);
        }
        if (d.HasFlag(sfNoBraces)) {
            if (!d.Name.empty() && frame.Generated)
                GeneratedTail(node, frame); // a name was given to declarations read without a rule
            return;
        }
        if (IsBlockKind(d.Kind)) {
            if (d.HasFlag(sfOpenEnd)) {
                m_pendingSemicolon = false;
                m_pendingClose += '}';
            }
            return;
        }
        if (frame.Generated)
            return;
        if (d.Kind == nkComment) {
            const std::string_view text = Raw(d, d.Span.Own, d.Span.Head);
            if (!d.HasFlag(sfHoldsChildren) && (text.size() < 4 || !text.ends_with("*/")))
                m_pendingClose += "*/";
            return;
        }
        if (d.HasFlag(sfOpenEnd)) {
            m_pendingClose += Closers(Raw(d, d.Span.Own, d.Span.Head), {}, true);
            m_pendingSemicolon = d.Kind == nkProperty;
        }
    }

    void GeneratedTail(const TCSSNode *node, const TFrame &frame)
    {
        if (IsBlockKind(node->Data.Kind) && !node->Data.HasFlag(sfNoBraces)) {
            if (const std::optional<std::string> closing = LearntClosing(node, frame.Indent)) {
                Put(*closing + "}");
                return;
            }
        }
        switch (node->Data.Kind) {
        case nkSelector:
            Put(m_options.Compact ? std::string("}") : m_nl + frame.Indent + "}");
            break;
        case nkMedia:
            Put(m_nl + frame.Indent + "}");
            break;
        default:
            break;
        }
    }

    // Text after the items of a block: what the last of them left open is closed first.
    void Put(std::string_view text)
    {
        if (text.empty())
            return;
        FlushPending(false);
        m_out += text;
    }

    std::string DeclBreak(std::string_view indent) const
    {
        if (m_options.Compact)
            return {};
        return m_nl + std::string(indent) + std::string(static_cast<std::size_t>(std::max(m_options.IndentWidth, 0)), ' ');
    }

    // The text of an item that was changed or made, up to its children.
    void GeneratedHead(const TCSSNode *node, std::string_view indent)
    {
        std::string out;
        const TCSSData &d = node->Data;
        const std::string_view name = d.Name.View();
        switch (d.Kind) {
        case nkProperty: {
            std::string between = ":" + std::string(m_options.Compact ? "" : " ");
            std::string important = " ! important";
            const bool lookedBefore = m_lookedAround;
            LearntDeclarationParts(node, between, important);
            RawDeclarationParts(d, between, important);
            // What the declaration's own text has, the items around it do not decide.
            std::string ownBetween;
            std::string ownImportant;
            RawDeclarationParts(d, ownBetween, ownImportant);
            m_lookedAround = lookedBefore || (WritesColon(d) && ownBetween.empty())
                             || (d.Important && ownImportant.empty());
            if (KeepsPropertyCase(node))
                out += name;
            else
                AppendPropertyCase(out, name, m_options.UppercaseProperties);
            out += Closers(name);
            if (EmptyCustomProperty(d))
                between.erase(between.size() - BlankSuffix(between).size()); // "--x:;", not "--x: ;"
            if (WritesColon(d))
                out += between;
            out += d.Value.View();
            out += Closers(d.Value.View());
            if (d.Important)
                out += important;
            // A declaration read without its ";" gets one only when an item follows it.
            if (d.Source && d.HasFlag(sfOpenEnd) && !m_options.Format)
                m_pendingSemicolon = true;
            else
                out += ';';
            break;
        }
        case nkSelector:
        case nkMedia: {
            if (d.Kind == nkSelector)
                AppendSelectorCase(out, name, m_options.UppercaseSelectors, m_keepElementCase);
            else
                out += name;
            out += Closers(name);
            std::string between = RawBlockOpening(d);
            if (between.empty())
                between = LearntOpening(node, indent);
            if (between.empty()) {
                if (m_options.Compact && d.Kind == nkSelector)
                    between = "{";
                else
                    between = (m_options.Compact ? "" : " ") + m_nl + std::string(indent) + "{";
            }
            out += between;
            break;
        }
        case nkComment:
            out += name;
            out += Closers(name);
            break;
        case nkAtRule:
            out += name;
            out += Closers(name);
            out += ';';
            break;
        case nkCSSFile:
            if (!LinkedSheet(node))
                AppendImport(out, node);
            break;
        default:
            break;
        }
        if (m_xml)
            AppendXMLText(out);
        else
            m_out += out;
    }

    // The raw bytes a run of decoded text came from; toEnd: up to the end of the raw text.
    void AppendRawBytes(const TSourceText &source, std::uint32_t from, std::uint32_t to, bool toEnd = false)
    {
        const std::size_t a = RawOffset(source, from);
        const std::size_t b = toEnd ? source.RawText().size() : std::max(a, RawOffset(source, to));
        const std::string_view chunk = std::string_view(source.RawText()).substr(a, b - a);
        m_out += chunk;
        TrackCData(chunk);
    }

    // Where a place of decoded text stands in the raw text. Markup that decodes to nothing
    // (a CDATA section's markers, a comment) goes with the text that follows it.
    static std::size_t RawOffset(const TSourceText &source, std::uint32_t decoded)
    {
        const std::vector<TRawPiece> &pieces = source.RawPieces();
        auto it = std::lower_bound(pieces.begin(), pieces.end(), decoded,
                                   [](const TRawPiece &p, std::uint32_t at) { return p.Decoded < at; });
        if (it != pieces.end() && it->Decoded == decoded)
            return it->Raw;
        if (decoded >= source.Size())
            return source.RawText().size();
        if (it == pieces.begin())
            return 0;
        const TRawPiece &piece = *std::prev(it);
        if (piece.Literal)
            return piece.Raw + (decoded - piece.Decoded);
        return it != pieces.end() ? it->Raw : source.RawText().size();
    }

    void TrackCData(std::string_view chunk)
    {
        std::size_t i = 0;
        while (i < chunk.size()) {
            const std::size_t at = chunk.find(m_cdata ? "]]>" : "<![CDATA[", i);
            if (at == std::string_view::npos)
                break;
            i = at + (m_cdata ? 3 : 9);
            m_cdata = !m_cdata;
        }
    }

    // Text that was no XML goes into XML: escaped, or inside a CDATA section only "]]>".
    void AppendXMLText(std::string_view text) { AppendXMLContent(m_out, text, m_cdata, m_references); }

    // Closes what the last text left open before more is written. Before an item in the
    // same block a declaration gets its ";"; before the block's "}" it needs none.
    void FlushPending(bool sibling, bool keepSemicolon = false)
    {
        if (m_pendingClose.empty() && !m_pendingSemicolon)
            return;
        m_out += m_pendingClose;
        m_pendingClose.clear();
        if (keepSemicolon)
            return;
        if (sibling && m_pendingSemicolon)
            m_out += ';';
        m_pendingSemicolon = false;
    }

    const TWriterOptions &m_options;
    const bool m_keepElementCase;
    std::string m_nl;
    std::string m_out;
    std::string m_pendingClose;
    bool m_pendingSemicolon = false;
    bool m_xml = false;
    std::string_view m_references; // the raw XML whose undecoded references stay references
    bool m_cdata = false; // the XML written so far ends inside a CDATA section
    // What the searches for the file's style found, by the parent of the item they were made for.
    mutable std::map<std::pair<const TCSSNode *, TLearn>, const TCSSNode *> m_learnt;
    mutable bool m_gaveUp[lrCount] = {};

public:
    // An item made or changed took its blanks or style from the items around it.
    bool LookedAround() const { return m_lookedAround; }

private:
    mutable bool m_lookedAround = false;
};

std::string TSourceWriter::GeneratedBefore(const TCSSNode *node, const TFrame *frame) const
{
    const TCSSNode *parent = node->Parent();
    if (!parent)
        return {};
    const TCSSData &p = parent->Data;
    // The blanks of a neighbour read from a source: the nearest before it, else after it.
    // The first item of a style sheet stands after the blanks the file starts with, which
    // say nothing of how items are separated.
    if (!m_options.Format) {
        m_lookedAround = true;
        const auto usable = [&](const TCSSNode *sibling) {
            const TCSSData &s = sibling->Data;
            if (!sibling->Visible() || !s.Source || s.HasFlag(sfEmbedded) || s.HasFlag(sfGrouped) || !SameLine(sibling, node))
                return false;
            // The first item of a text stands after the blanks the text starts with.
            const std::uint32_t textStart = p.Source == s.Source ? p.Span.Head : 0;
            return !(IsFileKind(p.Kind) && s.Span.Start == textStart);
        };
        for (std::uint32_t i = node->Row(); i-- > 0;)
            if (usable(parent->Child(i))) {
                const TCSSData &s = parent->Child(i)->Data;
                return std::string(BlankSuffix(Raw(s, s.Span.Start, s.Span.Own)));
            }
        for (std::uint32_t i = node->Row() + 1; i < parent->ChildCount(); ++i)
            if (usable(parent->Child(i))) {
                const TCSSData &s = parent->Child(i)->Data;
                return std::string(BlankSuffix(Raw(s, s.Span.Start, s.Span.Own)));
            }
    }
    const std::string indent = frame ? frame->Indent : std::string();
    const bool first = frame ? !frame->Written : node->Row() == 0;
    const std::uint8_t lastKind = frame ? frame->LastKind : (node->Row() > 0 ? parent->Child(node->Row() - 1)->Data.Kind : 255);
    const bool inRule = p.Kind == nkSelector || (p.Kind == nkProperty);
    // An item of a rule of its own making stands as the declarations of the rules around
    // it do, one indent unit in from the rule's line.
    if (node->Data.Kind == nkProperty || inRule) {
        if (std::optional<std::string> learnt = LearntDeclarationBefore(node, indent))
            return std::move(*learnt);
        return DeclBreak(indent);
    }
    if (IsFileKind(p.Kind) && first)
        return {};
    // Blocks are apart as the nearest blocks of the file are.
    if (const TCSSNode *block = Nearest(node, lrBlockBefore)) {
        const TCSSData &b = block->Data;
        return Reindented(BlankSuffix(Raw(b, b.Span.Start, b.Span.Own)), indent);
    }
    if (m_options.Compact)
        return m_nl + indent;
    if (!first && IsBlockKind(lastKind))
        return m_nl + m_nl + indent;
    return m_nl + indent;
}

} // namespace

std::string SourceItemText(const TCSSNode *node, const TWriterOptions &options, std::string_view lineBreak)
{
    TSourceWriter writer(node, options, lineBreak);
    writer.Item(node);
    return writer.Take();
}

std::string SourceContainerText(const TCSSNode *node, const TWriterOptions &options, std::string_view lineBreak)
{
    TSourceWriter writer(node, options, lineBreak);
    writer.Container(node);
    return writer.Take();
}

std::string SourceItemsText(const TCSSNode *parent, const std::vector<bool> &only, const TSourceText *tail,
                            const TWriterOptions &options, std::string_view lineBreak, bool xml,
                            std::uint32_t firstRow, std::uint32_t endRow, bool *lookedAround)
{
    TSourceWriter writer(parent, options, lineBreak);
    writer.SetXMLOutput(xml, tail ? std::string_view(tail->RawText()) : std::string_view());
    writer.Items(parent, only, tail, firstRow, endRow);
    if (lookedAround)
        *lookedAround = writer.LookedAround();
    return writer.Take();
}

std::string SourceTrailingItemsText(const TCSSNode *parent, std::uint32_t first, const TWriterOptions &options,
                                    std::string_view lineBreak)
{
    TSourceWriter writer(parent, options, lineBreak);
    writer.Trailing(parent, first);
    return writer.Take();
}

bool SourceWritesAsRead(const TCSSNode *node, const TWriterOptions &options, std::string_view lineBreak)
{
    return TSourceWriter(node, options, lineBreak).WritesAsRead(node);
}

std::string SourceGeneratedBefore(const TCSSNode *node, const TWriterOptions &options, std::string_view lineBreak)
{
    TSourceWriter writer(node, options, lineBreak);
    return writer.GeneratedBefore(node, nullptr);
}

} // namespace vemora
