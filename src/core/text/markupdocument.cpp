#include "core/text/markupdocument.h"

#include <algorithm>
#include <utility>

#include "core/base/textutils.h"
#include "core/text/cssreader.h"
#include "core/text/csswriter.h"
#include "core/text/layoutwriter.h"
#include "core/text/markupshared.h"
#include "core/text/urltext.h"

namespace vemora {

namespace {

std::string_view LineBreakFor(const TCSSNode *document, const TWriterOptions &options)
{
    switch (document->Data.LineBreak) {
    case TLineBreak::lbCRLF: return "\r\n";
    case TLineBreak::lbLF: return "\n";
    default: return options.LineBreak;
    }
}

bool IsLinkedSheet(const TCSSNode *child)
{
    return child->Visible() && child->Data.Kind == nkCSSFile && !child->Data.Name.empty()
           && !IsImportStatement(child->Data.Name.View());
}

void AddLinked(TCSSNode *document, const TDocumentPart &tag, const TMarkupHooks &hooks, std::vector<std::string> &problems)
{
    if (!hooks.AddReference)
        return;
    std::string error;
    if (!hooks.AddReference(document, tag.Reference, nkCSSFile, error) && !error.empty())
        problems.push_back(error);
}

// A style element's text as a source of owner's; without one, only to be written in the
// layout, which has no use for the bytes each piece was decoded from.
TSourceRef StyleSource(const TSourceRef &owner, std::string_view text, const TDocumentPart &part, bool narrow)
{
    const std::string_view raw = text.substr(part.ContentStart, part.ContentEnd - part.ContentStart);
    TSourceRef source;
    if (part.Xml && !owner) {
        source = TSourceRef::Make(DecodeXMLText(raw, nullptr, narrow));
    } else if (part.Xml) {
        std::vector<TRawPiece> pieces;
        source = TSourceRef::Make(DecodeXMLText(raw, &pieces, narrow));
        source->SetRaw(std::string(raw), std::move(pieces));
    } else {
        source = TSourceRef::Make(std::string(raw));
    }
    if (owner) {
        source->Owner = owner.Get();
        source->Index = static_cast<std::uint32_t>(owner->Parts.size());
        owner->Parts.push_back(source);
    }
    return source;
}

void ReadStyleSource(TProjectTree &tree, IShorthandSplitter *shorthands, TCSSNode *document, const TSourceRef &source)
{
    TCSSReader reader(tree);
    reader.SetShorthands(shorthands);
    reader.ReadSource(document, source);
}

// The markup of an XML style element's text that is no CSS (comments, instructions, tags)
// and that written lacks goes in front of it, in its order: the CSS around it was written
// anew, but the markup stays.
std::string KeepMarkup(std::string written, std::string_view raw)
{
    std::vector<std::string_view> missing;
    std::size_t found = 0;
    for (std::size_t i = raw.find('<'); i != std::string_view::npos; i = raw.find('<', i)) {
        const std::string_view rest = raw.substr(i);
        std::string_view close = ">";
        if (rest.starts_with("<![CDATA[")) {
            const std::size_t end = raw.find("]]>", i + 9);
            i = end == std::string_view::npos ? raw.size() : end + 3;
            continue;
        }
        if (rest.starts_with("<!--"))
            close = "-->";
        else if (rest.starts_with("<?"))
            close = "?>";
        const std::size_t end = raw.find(close, i + 1);
        if (end == std::string_view::npos)
            break;
        const std::string_view unit = raw.substr(i, end + close.size() - i);
        i = end + close.size();
        const std::size_t at = written.find(unit, found);
        if (at == std::string::npos)
            missing.push_back(unit);
        else
            found = at + unit.size();
    }
    if (missing.empty())
        return written;
    std::string out;
    for (std::string_view unit : missing)
        out += unit;
    return out + written;
}

// A CDATA section left open at the end of an XML style element's text would take in its end
// tag: a changed item whose text held the section's close was written anew, without it.
bool EndsInCData(std::string_view xml)
{
    bool open = false;
    for (std::size_t i = 0;;) {
        const std::size_t at = xml.find(open ? "]]>" : "<![CDATA[", i);
        if (at == std::string_view::npos)
            return open;
        i = at + (open ? 3 : 9);
        open = !open;
    }
}

std::string CloseCData(std::string xml, std::string_view raw)
{
    if (EndsInCData(xml) && !EndsInCData(raw))
        xml += "]]>";
    return xml;
}

// How a document is written back: its parts, which items belong to which style element,
// which links stay, go or come.
class TDocumentWriter
{
public:
    TDocumentWriter(const TCSSNode *document, std::string_view text, const TDocumentLayout &layout,
                    const TWriterOptions &options, bool html)
        : m_document(document), m_text(text), m_layout(layout), m_options(options), m_html(html),
          m_lineBreak(LineBreakFor(document, options))
    {
        for (std::size_t i = 0; i < layout.Parts.size(); ++i)
            if (layout.Parts[i].IsStyle)
                m_styleParts.push_back(i);
        // The sources of the style elements as read: the items of each go back into it, in
        // the text they were read from, or in one with as many style elements.
        const TSourceText *owner = document->Data.Source.Get();
        if (owner && (owner->View() == text || owner->Parts.size() == m_styleParts.size()))
            m_owner = owner;
        AssignItems();
        MatchLinks();
    }

    // Style elements read only as they are written (see Stream).
    void Stream(TProjectTree &tree, TCSSNode *document, IShorthandSplitter *shorthands, std::size_t pieceSize)
    {
        m_tree = &tree;
        m_pieceSize = std::max<std::size_t>(pieceSize, 1);
        m_streamed = document;
        m_shorthands = shorthands;
    }

    // The document's text; with put, handed to it in pieces of about a megabyte as it is
    // made (then put's first error is returned, not the text).
    std::string Text(const TPutText *put = nullptr)
    {
        std::string out;
        out.reserve(put ? std::min<std::size_t>(m_text.size(), kPiece) + 256 : m_text.size() + 256);
        std::string error;
        auto flush = [&](std::size_t atLeast) {
            if (!put || out.empty() || out.size() < atLeast)
                return;
            if (error.empty())
                error = (*put)(out);
            out.clear();
        };
        std::size_t pos = 0;
        bool inserted = false;
        auto insertHere = [&](std::size_t limit) {
            if (inserted || m_layout.InsertAt > limit)
                return;
            out.append(m_text.substr(pos, m_layout.InsertAt - pos));
            pos = m_layout.InsertAt;
            out += InsertBlock();
            inserted = true;
        };
        std::size_t style = 0;
        for (std::size_t i = 0; i < m_layout.Parts.size(); ++i) {
            flush(kPiece);
            const TDocumentPart &part = m_layout.Parts[i];
            insertHere(part.Start);
            out.append(m_text.substr(pos, part.Start - pos));
            pos = part.Start;
            if (part.IsStyle) {
                const std::size_t index = style++;
                bool held = false;
                const std::string content = m_tree ? StreamedContent(part, held) : StyleContent(index, part);
                if (Trim(content).empty() && (m_tree ? held : HeldCSS(index))) {
                    // Its CSS went elsewhere (excluded into a style sheet, or deleted): the
                    // empty element goes too.
                    pos = AfterBlanks(part.End);
                    continue;
                }
                out.append(m_text.substr(part.Start, part.ContentStart - part.Start));
                out += content;
                out.append(m_text.substr(part.ContentEnd, part.End - part.ContentEnd));
                pos = part.End;
                continue;
            }
            out += NewLinksBefore(i, part.Start);
            if (m_keepLink[i]) {
                out.append(m_text.substr(part.Start, part.End - part.Start));
                pos = part.End;
                if (i == m_lastKeptLink)
                    out += NewLinksAfter(part.Start);
            } else {
                pos = AfterBlanks(part.End);
            }
        }
        insertHere(m_text.size());
        out.append(m_text.substr(pos));
        if (!put)
            return out;
        flush(0);
        return error;
    }

    // The new link lines and the new style element that go where the document has none.
    std::string InsertBlock()
    {
        std::string block;
        if (m_lastKeptLink == kNone)
            for (const TCSSNode *item : m_newLinks)
                block += LinkLine(item) + std::string(m_lineBreak);
        if (m_styleParts.empty() && !m_newStyle.empty() && m_html) {
            const std::string element = SelectorCase("style", m_options.UppercaseSelectors);
            block += "<" + element + " " + PropertyCase("type", m_options.UppercaseProperties) + "=\"text/css\">";
            block += m_lineBreak;
            block += EscapeStyleEnd(StyleItemsText(m_document, m_newStyle, nullptr, m_options, false),
                                    m_lineBreak.empty() ? '<' : m_lineBreak.front());
            block += m_lineBreak;
            block += "</" + element + ">";
            block += m_lineBreak;
        }
        if (block.empty() || !m_layout.WrapInHead)
            return block;
        return "<head>" + std::string(m_lineBreak) + block + "</head>" + std::string(m_lineBreak);
    }

    std::string NewLinks() const
    {
        std::string lines;
        for (const TCSSNode *item : m_newLinks)
            lines += LinkLine(item) + std::string(m_lineBreak);
        return lines;
    }

private:
    void AssignItems()
    {
        const std::uint32_t count = m_document->ChildCount();
        const std::size_t styles = m_styleParts.size();
        m_blockOf.assign(count, -1);
        m_rows.assign(styles, {count, 0});
        m_mask.assign(count, false);
        std::vector<int> block(count, -1);
        int current = -1;
        int first = -1;
        for (std::uint32_t row = 0; row < count; ++row) {
            const TCSSNode *child = m_document->Child(row);
            if (!IsStyleItem(child))
                continue;
            const TSourceText *source = child->Data.Source.Get();
            if (m_owner && source && source->Owner == m_owner && source->Index < styles) {
                current = static_cast<int>(source->Index);
                if (first < 0)
                    first = current;
            }
            block[row] = current;
        }
        m_newStyle.assign(count, false);
        for (std::uint32_t row = 0; row < count; ++row) {
            if (!IsStyleItem(m_document->Child(row)))
                continue;
            int b = block[row] >= 0 ? block[row] : first;
            if (b < 0 && styles > 0)
                b = 0;
            if (b >= 0) {
                m_blockOf[row] = b;
                auto &[first, end] = m_rows[static_cast<std::size_t>(b)];
                first = std::min(first, row);
                end = std::max(end, row + 1);
            } else {
                m_newStyle[row] = true;
            }
        }
        if (std::find(m_newStyle.begin(), m_newStyle.end(), true) == m_newStyle.end())
            m_newStyle.clear();
    }

    // Links are matched to the linked sheets in order: a tag whose sheet is still there
    // stays as written, one whose sheet went goes, and sheets without a tag get new lines
    // where they stand among the others.
    void MatchLinks()
    {
        std::vector<const TCSSNode *> sheets;
        const std::vector<std::string> bodySheets = m_html ? BodySheets(m_text, m_layout.BodyStart)
                                                           : std::vector<std::string>();
        for (const TCSSNode *child : m_document->Children())
            if (IsLinkedSheet(child))
                sheets.push_back(child);
        // The sheets the body names by "src" were read after all others: each takes the
        // last item of its name.
        for (auto it = bodySheets.rbegin(); it != bodySheets.rend(); ++it)
            for (auto s = sheets.rbegin(); s != sheets.rend(); ++s)
                if (*s && (*s)->Data.Name.View() == *it) {
                    *s = nullptr;
                    break;
                }
        std::erase(sheets, nullptr);
        m_keepLink.assign(m_layout.Parts.size(), false);
        m_newBefore.assign(m_layout.Parts.size(), {});
        std::size_t next = 0;
        for (std::size_t i = 0; i < m_layout.Parts.size(); ++i) {
            const TDocumentPart &part = m_layout.Parts[i];
            if (part.IsStyle)
                continue;
            std::size_t found = next;
            while (found < sheets.size() && sheets[found]->Data.Name.View() != part.Path)
                ++found;
            if (found == sheets.size())
                continue; // its sheet is gone
            for (std::size_t k = next; k < found; ++k)
                m_newBefore[i].push_back(sheets[k]);
            m_keepLink[i] = true;
            m_lastKeptLink = i;
            next = found + 1;
        }
        for (std::size_t k = next; k < sheets.size(); ++k)
            m_newLinks.push_back(sheets[k]);
    }

    std::string NewLinksBefore(std::size_t part, std::size_t at) const
    {
        std::string lines;
        for (const TCSSNode *item : m_newBefore[part])
            lines += LinkLine(item) + std::string(m_lineBreak) + std::string(IndentAt(at));
        return lines;
    }

    std::string NewLinksAfter(std::size_t at) const
    {
        std::string lines;
        for (const TCSSNode *item : m_newLinks)
            lines += std::string(m_lineBreak) + std::string(IndentAt(at)) + LinkLine(item);
        return lines;
    }

    // The blanks before a tag on its line.
    std::string_view IndentAt(std::size_t at) const
    {
        std::size_t i = at;
        while (i > 0 && (m_text[i - 1] == ' ' || m_text[i - 1] == '\t'))
            --i;
        if (i > 0 && m_text[i - 1] != '\n' && m_text[i - 1] != '\r')
            return {};
        return m_text.substr(i, at - i);
    }

    // A removed tag takes the blanks after it when only blanks stand before the next tag.
    std::size_t AfterBlanks(std::size_t end) const
    {
        std::size_t j = end;
        while (j < m_text.size() && IsBlank(m_text[j]))
            ++j;
        return j == m_text.size() || m_text[j] == '<' ? j : end;
    }

    std::string LinkLine(const TCSSNode *item) const
    {
        const std::string href = EncodeURLPath(item->Data.Name.View());
        if (!m_html)
            return "<?xml-stylesheet type=\"text/css\" href=\"" + href + "\" ?>";
        const bool upperSelectors = m_options.UppercaseSelectors;
        const bool upperProperties = m_options.UppercaseProperties;
        return "<" + SelectorCase("link", upperSelectors) + " " + PropertyCase("rel", upperProperties)
               + "=\"stylesheet\" " + PropertyCase("type", upperProperties) + "=\"text/css\" "
               + PropertyCase("href", upperProperties) + "=\"" + href + "\" />";
    }

    // The items of one style element, by the rows they stand in: only those rows are set
    // in the mask while its text is made.
    std::string ItemsOf(std::size_t index, const TSourceText *source, bool xml) const
    {
        const auto [first, end] = m_rows[index];
        const int block = static_cast<int>(index);
        for (std::uint32_t row = first; row < end; ++row)
            m_mask[row] = m_blockOf[row] == block;
        std::string text = StyleItemsText(m_document, m_mask, source, m_options, xml, first, end);
        for (std::uint32_t row = first; row < end; ++row)
            m_mask[row] = false;
        return text;
    }

    std::string StyleContent(std::size_t index, const TDocumentPart &part) const
    {
        const TSourceText *source = m_owner && index < m_owner->Parts.size() ? m_owner->Parts[index].Get() : nullptr;
        const std::string css = ItemsOf(index, source, false);
        const std::string_view raw = m_text.substr(part.ContentStart, part.ContentEnd - part.ContentStart);
        if (m_options.Format)
            return FormattedContent(css, part);
        if (!part.Xml)
            return EscapeStyleEnd(css);
        // Written as the bytes it was read from where that reads back as the same CSS;
        // else the whole text encoded anew.
        std::string xml = ItemsOf(index, source, true);
        if (DecodeXMLText(xml, nullptr, m_layout.NarrowEncoding) != css)
            xml = EncodeForXML(css, HoldsCData(part), raw);
        return XMLContent(KeepMarkup(std::move(xml), raw), part, raw);
    }

    // The content of a style element in the layout, its items written as css.
    std::string FormattedContent(const std::string &css, const TDocumentPart &part) const
    {
        const std::string_view raw = m_text.substr(part.ContentStart, part.ContentEnd - part.ContentStart);
        const std::string text = m_lineBreak.empty() ? css : std::string(m_lineBreak) + css + std::string(m_lineBreak);
        return part.Xml ? XMLContent(KeepMarkup(EncodeForXML(text, HoldsCData(part), raw), raw), part, raw)
                        : EscapeStyleEnd(text);
    }

    // The content of a style element whose items are read only now, after every child the
    // document has, and deleted once they are written: a document formatted this way never
    // holds the items of more than one element. held: its text held CSS.
    std::string StreamedContent(const TDocumentPart &part, bool &held)
    {
        const TSourceRef source = StyleSource({}, m_text, part, m_layout.NarrowEncoding);
        held = !Trim(source->View()).empty();
        if (source->Size() > m_pieceSize)
            return FormattedContent(CSSInPieces(source->View()), part);
        const std::uint32_t first = m_document->ChildCount();
        ReadStyleSource(*m_tree, m_shorthands, m_streamed, source);
        const std::uint32_t end = m_document->ChildCount();
        m_mask.resize(end, false);
        for (std::uint32_t row = first; row < end; ++row)
            m_mask[row] = IsStyleItem(m_document->Child(row));
        const std::string css = StyleItemsText(m_document, m_mask, source.Get(), m_options, false, first, end);
        if (end > first)
            m_tree->DeleteRange(m_streamed, first, end - 1);
        m_mask.resize(first);
        return FormattedContent(css, part);
    }

    // The layout text of a style element's CSS too large for all its items at once: read a
    // piece at a time into an item like the document, each piece written and dropped.
    std::string CSSInPieces(std::string_view text)
    {
        TCSSData data;
        data.Kind = m_document->Data.Kind;
        data.Name = m_document->Data.Name;
        data.LineBreak = m_document->Data.LineBreak;
        TCSSNode *scratch = m_tree->NewScratch(std::move(data));
        std::string css;
        TLayoutSheetStream stream(scratch, m_options, m_lineBreak, {}, [&css](std::string_view piece) {
            css.append(piece);
            return std::string();
        });
        TCSSReader reader(*m_tree, m_shorthands);
        std::size_t want = m_pieceSize;
        for (std::size_t at = 0;;) {
            const bool last = text.size() - at <= want;
            const std::size_t resume
                = reader.ReadPiece(scratch, TSourceRef::Make(std::string(text.substr(at, want))), last);
            stream.Items();
            m_tree->DeleteChildren(scratch);
            if (last)
                break;
            at += resume;
            // An item longer than the piece: the next one grows until it holds it.
            want = resume == 0 ? want * 2 : m_pieceSize;
        }
        stream.Finish();
        m_tree->DeleteScratch(scratch);
        return css;
    }

    // XML text as a style element's content: a CDATA section it opened is closed, and where
    // an HTML parser reads the element as raw text (an .xhtml page here) no "</style" in a
    // CDATA section may end it.
    static std::string XMLContent(std::string xml, const TDocumentPart &part, std::string_view raw)
    {
        xml = CloseCData(std::move(xml), raw);
        return part.RawText ? EscapeStyleEnd(std::move(xml)) : xml;
    }

    // The style element held CSS when it was read.
    bool HeldCSS(std::size_t index) const
    {
        return m_owner && index < m_owner->Parts.size() && !Trim(m_owner->Parts[index]->View()).empty();
    }

    bool HoldsCData(const TDocumentPart &part) const
    {
        return m_text.substr(part.ContentStart, part.ContentEnd - part.ContentStart).find("<![CDATA[")
               != std::string_view::npos;
    }

public:
    std::size_t m_lastKeptLink = kNone;

private:
    const TCSSNode *m_document;
    std::string_view m_text;
    const TDocumentLayout &m_layout;
    const TWriterOptions &m_options;
    const bool m_html;
    const std::string_view m_lineBreak;
    static constexpr std::size_t kPiece = 1u << 20;
    TProjectTree *m_tree = nullptr; // while streaming: the tree and item of the document
    TCSSNode *m_streamed = nullptr;
    std::size_t m_pieceSize = 0; // a style element's CSS larger than this is read in pieces
    IShorthandSplitter *m_shorthands = nullptr;
    const TSourceText *m_owner = nullptr;
    std::vector<std::size_t> m_styleParts;
    std::vector<int> m_blockOf; // by row: the style element an item goes into, or -1
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_rows; // by style element: its first row and after its last
    mutable std::vector<bool> m_mask;
    std::vector<bool> m_newStyle;          // items for a style element the document does not have yet
    std::vector<bool> m_keepLink;
    std::vector<std::vector<const TCSSNode *>> m_newBefore;
    std::vector<const TCSSNode *> m_newLinks;
};

} // namespace

bool StyleSheetReference(std::string_view href, TDocumentPart &tag, std::vector<std::string> &problems)
{
    const std::string_view trimmed = Trim(href);
    const std::string_view reference = ReferencePath(trimmed);
    if (reference.empty() || IsRemoteReference(trimmed))
        return false;
    TDecodedPath path = DecodeURL(reference);
    if (!path.Ok()) {
        problems.push_back("Style sheet \"" + std::string(trimmed) + "\": " + path.Error);
        return false;
    }
    if (IsImportStatement(path.Text) || ClassifyPath(path.Text) != nkCSSFile)
        return false;
    tag.Reference = reference;
    tag.Path = std::move(path.Text);
    return true;
}

TSourceRef KeepDocumentText(TCSSNode *document, std::string_view text)
{
    TSourceRef source = TSourceRef::Make(std::string(text));
    TCSSData &data = document->Data;
    data.Source = source;
    data.Span = {};
    data.SourceFlags = 0;
    data.Fingerprint = 0;
    return source;
}

void SetLineBreak(TCSSNode *document, std::string_view lineBreak)
{
    if (!lineBreak.empty())
        document->Data.LineBreak = lineBreak == "\r\n" ? TLineBreak::lbCRLF : TLineBreak::lbLF;
}

std::vector<std::string> ReadParts(TProjectTree &tree, TCSSNode *document, const TSourceRef &owner,
                                   TDocumentLayout &layout, const TMarkupHooks &hooks)
{
    std::vector<std::string> problems = std::move(layout.Problems);
    for (const TDocumentPart &part : layout.Parts) {
        if (part.IsStyle) {
            if (owner)
                ReadStyleSource(tree, hooks.Shorthands, document,
                            StyleSource(owner, owner->View(), part, layout.NarrowEncoding));
        } else {
            AddLinked(document, part, hooks, problems);
        }
    }
    return problems;
}

std::vector<std::string> ReadMarkupText(TProjectTree &tree, TCSSNode *document, std::string_view text,
                                        const TMarkupHooks &hooks, bool html)
{
    const std::uint8_t status = document->Data.Status;
    tree.BeginUpdate();
    const TSourceRef owner = KeepDocumentText(document, text);
    if (html)
        document->Data.Value = TCompactString::Borrow(owner->View());
    TDocumentLayout layout;
    std::vector<std::string> problems = html ? ReadHTMLText(tree, document, owner, owner->View(), hooks, layout)
                                             : ReadXMLText(tree, document, owner, owner->View(), hooks, layout);
    document->Data.Status = status;
    tree.EndUpdate();
    return problems;
}

std::string WriteMarkupDocument(const TCSSNode *document, std::string_view text, const TDocumentLayout &layout,
                                const TWriterOptions &options, bool html)
{
    return TDocumentWriter(document, text, layout, options, html).Text();
}

std::string StreamMarkupDocument(TProjectTree &tree, TCSSNode *document, std::string_view text,
                                 const TDocumentLayout &layout, const TWriterOptions &options, bool html,
                                 IShorthandSplitter *shorthands, const TPutText &put, std::size_t pieceSize)
{
    TDocumentWriter writer(document, text, layout, options, html);
    writer.Stream(tree, document, shorthands, pieceSize);
    return writer.Text(&put);
}

std::string FormatDocumentStream(TProjectTree &tree, TCSSNode *document, std::string_view text,
                                 const TMarkupHooks &hooks, const TWriterOptions &options, const TPutText &put,
                                 std::vector<std::string> &problems, std::size_t pieceSize)
{
    const bool html = !(document->Data.Kind == nkXMLFile || document->Data.Kind == nkSVGFile);
    TDocumentLayout layout;
    tree.BeginUpdate();
    problems = html ? ReadHTMLText(tree, document, {}, text, hooks, layout)
                    : ReadXMLText(tree, document, {}, text, hooks, layout);
    tree.EndUpdate();
    return StreamMarkupDocument(tree, document, text, layout, options, html, hooks.Shorthands, put, pieceSize);
}

std::string LinkText(const TCSSNode *document, const TWriterOptions &options)
{
    const bool html = !(document->Data.Kind == nkXMLFile || document->Data.Kind == nkSVGFile);
    const std::string_view text = document->Data.Source ? document->Data.Source->View() : document->Data.Value.View();
    const TDocumentLayout layout = html ? HTMLLayout(text, ReadsAsXML(document)) : XMLLayout(text);
    return TDocumentWriter(document, text, layout, options, html).NewLinks();
}

std::string StyleText(const TCSSNode *document, const TWriterOptions &options)
{
    std::vector<bool> only;
    for (const TCSSNode *child : document->Children())
        only.push_back(IsStyleItem(child));
    return StyleItemsText(document, only, nullptr, options, false);
}

} // namespace vemora
