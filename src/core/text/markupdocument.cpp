#include "core/text/markupdocument.h"

#include <initializer_list>
#include <map>

#include "core/base/textutils.h"
#include "core/text/cssparser.h"
#include "core/text/cssreader.h"
#include "core/text/csswriter.h"
#include "core/text/urltext.h"
#include "core/text/xmlparser.h"

namespace vemora {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// Steps through a text tag by tag like TXMLParser, but takes a comment or a CDATA section
// as one unit, so that tags written inside it are never looked at. Offsets count from the
// start of the whole text; scanning starts at the first "<" at or after from, so bytes in
// front of the first tag (a byte-order mark, blanks) are never taken for a tag name.
class TScanner
{
public:
    TScanner(std::string_view text, std::size_t from, bool caseSensitive)
        : m_text(text), m_base(std::min(text.find('<', from), text.size())), m_parser(text.substr(m_base))
    {
        m_parser.SetCaseSensitive(caseSensitive);
    }

    bool Next()
    {
        if (!m_parser.NextTag())
            return false;
        m_kind = m_parser.TagKind();
        m_unit = false;
        Place();
        m_closed = m_parser.TagEnd() < m_parser.Text().size();
        if (m_kind == tgDeclaration) {
            const std::string_view rest = m_text.substr(m_start);
            std::string_view close;
            std::size_t from = m_start;
            if (rest.starts_with("<!--")) {
                close = "-->";
                from += 2;
            } else if (rest.starts_with("<![CDATA[")) {
                close = "]]>";
                from += 9;
            }
            if (!close.empty()) {
                const std::size_t at = m_text.find(close, from);
                const std::size_t closeEnd = at == kNone ? m_text.size() : at + close.size();
                while (m_base + m_parser.Position() < closeEnd && m_parser.NextTag()) {
                }
                m_end = closeEnd;
                m_unit = true;
                m_closed = at != kNone;
            }
        }
        return true;
    }

    // Steps to the next end tag named name, passing over everything before it as raw text:
    // the end of a script, a style element or any element whose content is not looked at.
    // The end tag is searched for in the text itself, as browsers do, so a "<" in a script
    // cannot hide it.
    // With xml, CDATA sections and comments are passed over whole, as an XML parser does:
    // an end tag written inside them is text.
    bool SkipTo(std::string_view name, bool xml = false)
    {
        std::size_t from = m_end;
        for (;;) {
            const std::size_t at = m_text.find("</", from);
            if (xml) {
                const std::size_t cdata = m_text.find("<![CDATA[", from);
                const std::size_t comment = m_text.find("<!--", from);
                const std::size_t unit = std::min(cdata, comment);
                if (unit < at) {
                    const std::size_t close = m_text.find(unit == cdata ? "]]>" : "-->", unit + (unit == cdata ? 9 : 4));
                    if (close == kNone)
                        return false;
                    from = close + 3;
                    continue;
                }
            }
            if (at == kNone || at + 2 + name.size() > m_text.size())
                return false;
            const std::size_t after = at + 2 + name.size();
            if (EqualsNoCase(m_text.substr(at + 2, name.size()), name)
                && (after == m_text.size() || IsBlank(m_text[after]) || m_text[after] == '/' || m_text[after] == '>')) {
                const bool caseSensitive = m_parser.CaseSensitive();
                m_base = at;
                m_parser = TXMLParser(m_text.substr(at));
                m_parser.SetCaseSensitive(caseSensitive);
                m_parser.NextTag();
                m_kind = tgEnd;
                m_unit = false;
                Place();
                m_closed = m_parser.TagEnd() < m_parser.Text().size();
                return true;
            }
            from = at + 2;
        }
    }

    TTagKind Kind() const { return m_kind; }
    // A comment or CDATA section: the parser's name and attributes say nothing about it.
    bool Unit() const { return m_unit; }
    // False for a tag without its ">" or a comment without its close: it runs to the end of
    // the text, and whatever is put in after it would become part of it.
    bool Closed() const { return m_closed; }
    bool Is(TTagKind kind, std::string_view name) const
    {
        return !m_unit && m_kind == kind && EqualsNoCase(m_parser.TagName(), name);
    }
    bool IsOpening(std::string_view name) const { return Is(tgStart, name) || Is(tgEmpty, name); }
    const TXMLParser &Parser() const { return m_parser; }
    std::size_t Start() const { return m_start; }
    std::size_t End() const { return m_end; }
    std::size_t NextStart() const { return m_base + m_parser.Position(); }
    std::string_view TagText() const { return m_text.substr(m_start, m_end - m_start); }

private:
    void Place()
    {
        m_start = m_base + m_parser.TagStart();
        m_end = std::min(m_base + m_parser.TagEnd() + 1, m_text.size());
    }

    std::string_view m_text;
    std::size_t m_base;
    TXMLParser m_parser;
    TTagKind m_kind = tgNone;
    bool m_unit = false;
    bool m_closed = true;
    std::size_t m_start = 0;
    std::size_t m_end = 0;
};

bool HasToken(std::string_view list, std::string_view token)
{
    std::size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && IsBlank(list[i]))
            ++i;
        std::size_t j = i;
        while (j < list.size() && !IsBlank(list[j]))
            ++j;
        if (j > i && EqualsNoCase(list.substr(i, j - i), token))
            return true;
        i = j;
    }
    return false;
}

bool IsCSSType(std::string_view type) { return EqualsNoCase(Trim(type), "text/css"); }

// A reference to a style sheet file of ours: Reference and Path set, true. Problems of
// decoding are told.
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

// Walks the body part of an HTML document: each element goes to harvest (when set), each
// "src" naming a style sheet, a markup document or a folder to reference with its decoded
// path and the kind of its item.
template <typename TReference>
void ScanBody(std::string_view text, std::size_t from, const std::function<void(const TXMLParser &tag)> &harvest,
              TReference reference, std::vector<std::string> &problems)
{
    TScanner scanner(text, from, false);
    while (scanner.Next()) {
        if (scanner.Unit() || (scanner.Kind() != tgStart && scanner.Kind() != tgEmpty))
            continue;
        const TXMLParser &parser = scanner.Parser();
        if (scanner.Kind() == tgStart && (scanner.Is(tgStart, "script") || scanner.Is(tgStart, "style"))) {
            const std::string name(parser.TagName());
            if (!scanner.SkipTo(name))
                break;
            continue;
        }
        if (harvest)
            harvest(parser);
        if (scanner.Kind() != tgStart)
            continue;
        const std::string_view src = Trim(parser.Attribute("src"));
        const std::string_view path = ReferencePath(src);
        if (path.empty() || IsRemoteReference(src))
            continue;
        TDecodedPath decoded = DecodeURL(path);
        if (!decoded.Ok()) {
            problems.push_back("Reference \"" + std::string(src) + "\": " + decoded.Error);
            continue;
        }
        const std::uint8_t kind = ClassifyPath(decoded.Text);
        if (kind == nkOtherFile || IsImportStatement(decoded.Text))
            continue;
        reference(path, std::move(decoded.Text), kind);
    }
}

// Reads the body part of an HTML document: references by "src" and the harvest.
void ReadBody(std::string_view text, std::size_t from, TCSSNode *document, const TMarkupHooks &hooks,
              std::vector<std::string> &problems)
{
    std::vector<std::string> untold; // with no maker of items, no reference is a problem
    ScanBody(text, from, hooks.Harvest, [&](std::string_view reference, std::string &&, std::uint8_t kind) {
        std::string error;
        if (hooks.AddReference && !hooks.AddReference(document, reference, kind, error) && !error.empty())
            problems.push_back(error);
    }, hooks.AddReference ? problems : untold);
}

// The style sheets the body refers to by "src", decoded, in text order. Reading made an
// item for each; they are no linked sheets and get no link in the head.
std::vector<std::string> BodySheets(std::string_view text, std::size_t from)
{
    std::vector<std::string> sheets;
    std::vector<std::string> problems;
    if (from != kNone)
        ScanBody(text, from, {}, [&](std::string_view, std::string &&path, std::uint8_t kind) {
            if (kind == nkCSSFile)
                sheets.push_back(std::move(path));
        }, problems);
    return sheets;
}

std::string_view LineBreakFor(const TCSSNode *document, const TWriterOptions &options)
{
    switch (document->Data.LineBreak) {
    case TLineBreak::lbCRLF: return "\r\n";
    case TLineBreak::lbLF: return "\n";
    default: return options.LineBreak;
    }
}

void SetLineBreak(TCSSNode *document, std::string_view lineBreak)
{
    if (!lineBreak.empty())
        document->Data.LineBreak = lineBreak == "\r\n" ? TLineBreak::lbCRLF : TLineBreak::lbLF;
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

// Elements whose content is no markup (or none of the document's): tags written inside
// them are never taken.
bool IsOpaqueElement(const TScanner &scanner)
{
    for (std::string_view name : {"script", "noscript", "template", "textarea", "title", "xmp", "iframe",
                                  "noembed", "noframes"})
        if (scanner.Is(tgStart, name))
            return true;
    return false;
}

bool IsStylesheetLink(const TXMLParser &parser)
{
    return IsCSSType(parser.Attribute("type")) || HasToken(parser.Attribute("rel"), "stylesheet");
}

// A character reference at text[i] ("&"): its length and what it stands for; 0 when it
// is none XML knows (it then stays as written).
std::size_t CharacterReference(std::string_view text, std::size_t i, std::string &decoded)
{
    const std::size_t semicolon = text.find(';', i + 1);
    if (semicolon == std::string_view::npos || semicolon - i > 12)
        return 0;
    const std::string_view name = text.substr(i + 1, semicolon - i - 1);
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto &[entity, c] : kNamed)
        if (name == entity) {
            decoded = std::string(1, c);
            return semicolon - i + 1;
        }
    if (name.size() < 2 || name[0] != '#')
        return 0;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty())
        return 0;
    std::uint32_t code = 0;
    for (char c : digits) {
        const int value = c >= '0' && c <= '9' ? c - '0'
                          : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (value < 0 || code > 0x10FFFF)
            return 0;
        code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(value);
    }
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    decoded.clear();
    AppendUtf8(decoded, code);
    return semicolon - i + 1;
}

// The name of a tag as a scanner shows it, for svg and math.
bool IsForeignRoot(const TScanner &scanner, TTagKind kind)
{
    return scanner.Is(kind, "svg") || scanner.Is(kind, "math");
}

// Where a new block goes when the document has no "</head>": before the body, or after
// what opens the document (its doctype, comments and the html tag).
void PlaceWithoutHead(TDocumentLayout &layout, std::size_t bodyStart, std::size_t prologEnd, std::size_t textSize)
{
    layout.WrapInHead = true;
    layout.InsertAt = bodyStart != kNone ? bodyStart : prologEnd != kNone ? prologEnd : textSize;
}

} // namespace

std::string DecodeXMLText(std::string_view raw, std::vector<TRawPiece> *pieces)
{
    std::string decoded;
    decoded.reserve(raw.size());
    bool literal = false;
    auto piece = [&](std::size_t at, bool isLiteral, bool inCData) {
        literal = isLiteral;
        if (pieces)
            pieces->push_back({static_cast<std::uint32_t>(decoded.size()), static_cast<std::uint32_t>(at), isLiteral,
                               inCData});
    };
    std::size_t i = 0;
    std::string reference;
    while (i < raw.size()) {
        const char c = raw[i];
        if (c == '&') {
            if (const std::size_t length = CharacterReference(raw, i, reference); length > 0) {
                piece(i, false, false);
                decoded += reference;
                i += length;
                continue;
            }
        } else if (c == '<') {
            const std::string_view rest = raw.substr(i);
            if (rest.starts_with("<![CDATA[")) {
                piece(i, false, true);
                const std::size_t open = i + 9;
                const std::size_t close = raw.find("]]>", open);
                const std::size_t end = close == kNone ? raw.size() : close;
                if (end > open) {
                    piece(open, true, true);
                    decoded.append(raw.substr(open, end - open));
                }
                if (close != kNone)
                    piece(close, false, true);
                i = close == kNone ? raw.size() : close + 3;
                literal = false;
                continue;
            }
            std::string_view close = ">";
            if (rest.starts_with("<!--"))
                close = "-->";
            else if (rest.starts_with("<?"))
                close = "?>";
            const std::size_t at = raw.find(close, i + 1);
            piece(i, false, false);
            i = at == kNone ? raw.size() : at + close.size();
            literal = false;
            continue;
        }
        if (!literal)
            piece(i, true, false);
        decoded += c;
        ++i;
    }
    return decoded;
}

TDocumentLayout HTMLLayout(std::string_view text, bool xmlStyles)
{
    TDocumentLayout layout;
    TScanner scanner(text, 0, false);
    enum TRegion { rgBeforeHead, rgHead, rgBody } region = rgBeforeHead;
    std::size_t prologEnd = kNone;
    std::size_t headEnd = kNone;
    std::size_t bodyStart = kNone;
    std::size_t openTail = kNone; // whatever runs to the end would swallow what is put in after it
    int foreign = 0;
    while (scanner.Next()) {
        if (!scanner.Closed()) {
            openTail = scanner.Start();
            break;
        }
        if (scanner.Unit() || scanner.Kind() == tgDeclaration || scanner.Kind() == tgInstruction)
            continue;
        if (prologEnd == kNone && !scanner.IsOpening("html"))
            prologEnd = scanner.Start();
        if (region != rgBody) {
            if (scanner.IsOpening("head")) {
                region = rgHead;
                continue;
            }
            if (scanner.Is(tgEnd, "head")) {
                headEnd = scanner.Start();
                region = rgBody;
                layout.BodyStart = scanner.NextStart();
                continue;
            }
            if (scanner.IsOpening("body")) {
                bodyStart = scanner.Start();
                if (region == rgHead)
                    headEnd = bodyStart; // a head ended by the body
                region = rgBody;
                layout.BodyStart = scanner.Start();
                continue;
            }
        }
        if (IsOpaqueElement(scanner)) {
            const std::string name(scanner.Parser().TagName());
            const std::size_t start = scanner.Start();
            if (!scanner.SkipTo(name)) {
                openTail = start;
                break;
            }
            continue;
        }
        if (IsForeignRoot(scanner, tgStart)) {
            ++foreign;
            continue;
        }
        if (IsForeignRoot(scanner, tgEnd)) {
            foreign = std::max(0, foreign - 1);
            continue;
        }
        const TXMLParser &parser = scanner.Parser();
        if (region != rgBody && foreign == 0 && scanner.IsOpening("link")) {
            if (!IsStylesheetLink(parser))
                continue;
            TDocumentPart part;
            if (!StyleSheetReference(parser.Attribute("href"), part, layout.Problems))
                continue;
            part.Start = scanner.Start();
            part.End = scanner.End();
            layout.Parts.push_back(std::move(part));
            continue;
        }
        if (scanner.Is(tgStart, "style")) {
            const std::string_view type = parser.Attribute("type");
            const bool css = type.empty() || IsCSSType(type);
            TDocumentPart part;
            part.IsStyle = true;
            part.Start = scanner.Start();
            part.ContentStart = scanner.End();
            part.Xml = xmlStyles || foreign > 0;
            if (!scanner.SkipTo("style", part.Xml)) {
                // Without an end tag the rest of the text is its content: it stays as it is.
                openTail = part.Start;
                break;
            }
            part.ContentEnd = scanner.Start();
            part.End = scanner.End();
            if (css)
                layout.Parts.push_back(std::move(part));
        }
    }
    if (headEnd != kNone)
        layout.InsertAt = headEnd;
    else
        PlaceWithoutHead(layout, bodyStart, prologEnd, text.size());
    if (openTail != kNone && layout.InsertAt > openTail)
        layout.InsertAt = openTail;
    return layout;
}

TDocumentLayout XMLLayout(std::string_view text)
{
    TDocumentLayout layout;
    layout.InsertAt = kNone;
    TScanner scanner(text, 0, true);
    bool inProlog = true;
    while (scanner.Next()) {
        if (!scanner.Closed()) {
            // It runs to the end: lines put in after it would become part of it.
            if (layout.InsertAt == kNone)
                layout.InsertAt = scanner.Start();
            break;
        }
        if (scanner.Unit())
            continue;
        const TXMLParser &parser = scanner.Parser();
        if (scanner.Kind() == tgInstruction) {
            if (!inProlog || parser.FullName() != "xml-stylesheet")
                continue;
            TDocumentPart part;
            if (parser.Attribute("type") != "text/css"
                || !StyleSheetReference(parser.Attribute("href"), part, layout.Problems))
                continue;
            part.Start = scanner.Start();
            part.End = scanner.End();
            layout.Parts.push_back(std::move(part));
            continue;
        }
        if (inProlog) {
            if (layout.InsertAt == kNone)
                layout.InsertAt = scanner.Start();
            inProlog = false;
        }
        if (scanner.Kind() == tgDeclaration)
            continue;
        if (scanner.Kind() == tgStart && parser.TagName() == "script") {
            if (!scanner.SkipTo("script"))
                break;
            continue;
        }
        if (scanner.Kind() == tgStart && (parser.TagName() == "style" || parser.FullName().ends_with(":style"))) {
            const std::string_view type = parser.Attribute("type");
            TDocumentPart part;
            part.IsStyle = true;
            part.Xml = true;
            part.Start = scanner.Start();
            part.ContentStart = scanner.End();
            const std::string name(parser.FullName());
            if (!scanner.SkipTo(name, true))
                break;
            part.ContentEnd = scanner.Start();
            part.End = scanner.End();
            if (type.empty() || type == "text/css")
                layout.Parts.push_back(std::move(part));
        }
    }
    if (layout.InsertAt == kNone)
        layout.InsertAt = text.size();
    return layout;
}

namespace {

// The kinds of document whose style elements hold XML: an .xhtml file is read as XML by
// browsers, an .html one as HTML whatever its text says.
bool ReadsAsXML(const TCSSNode *document)
{
    const std::uint8_t kind = document->Data.Kind;
    if (kind == nkXMLFile || kind == nkSVGFile || kind == nkXHTMLFile)
        return true;
    const std::string name = ToLowerAscii(ImportTarget(document->Data.Name.View()));
    return name.ends_with(".xhtml") || name.ends_with(".xht");
}

// The document's text becomes its source; the style elements' texts are read into it as
// sources of their own, told apart by their place.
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

void ReadStyleElement(TProjectTree &tree, IShorthandSplitter *shorthands, TCSSNode *document, const TSourceRef &owner,
                      std::string_view text, const TDocumentPart &part)
{
    const std::string_view raw = text.substr(part.ContentStart, part.ContentEnd - part.ContentStart);
    TSourceRef source;
    if (part.Xml) {
        std::vector<TRawPiece> pieces;
        source = TSourceRef::Make(DecodeXMLText(raw, &pieces));
        source->SetRaw(std::string(raw), std::move(pieces));
    } else {
        source = TSourceRef::Make(std::string(raw));
    }
    source->Owner = owner.Get();
    source->Index = static_cast<std::uint32_t>(owner->Parts.size());
    owner->Parts.push_back(source);
    TCSSReader reader(tree);
    reader.SetShorthands(shorthands);
    reader.ReadSource(document, source);
}

} // namespace

std::vector<std::string> ReadHTMLDocument(TProjectTree &tree, TCSSNode *document, std::string_view text,
                                          const TMarkupHooks &hooks)
{
    const std::uint8_t status = document->Data.Status;
    tree.BeginUpdate();
    const TSourceRef owner = KeepDocumentText(document, text);
    document->Data.Value = TCompactString::Borrow(owner->View());
    TDocumentLayout layout = HTMLLayout(owner->View(), ReadsAsXML(document));
    SetLineBreak(document, DetectLineBreak(text));
    std::vector<std::string> problems = std::move(layout.Problems);
    for (const TDocumentPart &part : layout.Parts) {
        if (part.IsStyle)
            ReadStyleElement(tree, hooks.Shorthands, document, owner, owner->View(), part);
        else
            AddLinked(document, part, hooks, problems);
    }
    if (layout.BodyStart != kNone)
        ReadBody(owner->View(), layout.BodyStart, document, hooks, problems);
    document->Data.Status = status;
    tree.EndUpdate();
    return problems;
}

std::vector<std::string> ReadXMLDocument(TProjectTree &tree, TCSSNode *document, std::string_view text,
                                         const TMarkupHooks &hooks)
{
    const std::uint8_t status = document->Data.Status;
    tree.BeginUpdate();
    const TSourceRef owner = KeepDocumentText(document, text);
    TDocumentLayout layout = XMLLayout(owner->View());
    SetLineBreak(document, DetectLineBreak(text));
    std::vector<std::string> problems = std::move(layout.Problems);
    for (const TDocumentPart &part : layout.Parts) {
        if (part.IsStyle)
            ReadStyleElement(tree, hooks.Shorthands, document, owner, owner->View(), part);
        else
            AddLinked(document, part, hooks, problems);
    }
    if (hooks.Harvest) {
        TScanner scanner(owner->View(), 0, true);
        while (scanner.Next()) {
            if (scanner.Unit() || (scanner.Kind() != tgStart && scanner.Kind() != tgEmpty))
                continue;
            if (scanner.Kind() == tgStart && scanner.Parser().TagName() == "script") {
                if (!scanner.SkipTo("script"))
                    break;
                continue;
            }
            hooks.Harvest(scanner.Parser());
        }
    }
    document->Data.Status = status;
    tree.EndUpdate();
    return problems;
}

namespace {

// "</style" in any case before a blank, "/" or ">": in a style element of HTML it would end
// the element. At the end of the text it stands before next: the element's own end tag,
// whose "<" keeps it text, unless something is put in between.
std::string EscapeStyleEnd(std::string css, char next = '<')
{
    for (std::size_t at = css.find("</"); at != std::string::npos; at = css.find("</", at + 2)) {
        const std::string_view rest = std::string_view(css).substr(at + 2);
        if (!StartsWithNoCase(rest, "style"))
            continue;
        const char after = rest.size() > 5 ? rest[5] : next;
        if (IsBlank(after) || after == '/' || after == '>')
            css.insert(at + 1, "\\"); // "<\/style": the same to CSS, no end tag to HTML
    }
    return css;
}

std::string EncodeForXML(std::string_view css, bool cdata)
{
    std::string out;
    if (cdata) {
        out = "<![CDATA[";
        std::size_t i = 0;
        for (std::size_t at = css.find("]]>"); at != std::string_view::npos; at = css.find("]]>", i)) {
            out.append(css.substr(i, at - i));
            out += "]]]]><![CDATA[>";
            i = at + 3;
        }
        out.append(css.substr(i));
        out += "]]>";
        return out;
    }
    for (char c : css) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c; break;
        }
    }
    return out;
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

    std::string Text()
    {
        std::string out;
        out.reserve(m_text.size() + 256);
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
            const TDocumentPart &part = m_layout.Parts[i];
            insertHere(part.Start);
            out.append(m_text.substr(pos, part.Start - pos));
            pos = part.Start;
            if (part.IsStyle) {
                const std::size_t index = style++;
                const std::string content = StyleContent(index, part);
                if (Trim(content).empty() && HeldCSS(index)) {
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
        return out;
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
        m_only.assign(styles, std::vector<bool>(count, false));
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
            if (b >= 0)
                m_only[static_cast<std::size_t>(b)][row] = true;
            else
                m_newStyle[row] = true;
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

    std::string StyleContent(std::size_t index, const TDocumentPart &part) const
    {
        const TSourceText *source = m_owner && index < m_owner->Parts.size() ? m_owner->Parts[index].Get() : nullptr;
        const std::vector<bool> &only = m_only[index];
        const std::string css = StyleItemsText(m_document, only, source, m_options, false);
        if (m_options.Format) {
            const std::string text = m_lineBreak.empty() ? css : std::string(m_lineBreak) + css + std::string(m_lineBreak);
            return part.Xml ? EncodeForXML(text, HoldsCData(part)) : EscapeStyleEnd(text);
        }
        if (!part.Xml)
            return EscapeStyleEnd(css);
        // Written as the bytes it was read from where that reads back as the same CSS;
        // else the whole text encoded anew.
        const std::string xml = StyleItemsText(m_document, only, source, m_options, true);
        if (DecodeXMLText(xml) == css)
            return xml;
        return EncodeForXML(css, HoldsCData(part));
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
    const TSourceText *m_owner = nullptr;
    std::vector<std::size_t> m_styleParts;
    std::vector<std::vector<bool>> m_only; // by style element: the items it holds
    std::vector<bool> m_newStyle;          // items for a style element the document does not have yet
    std::vector<bool> m_keepLink;
    std::vector<std::vector<const TCSSNode *>> m_newBefore;
    std::vector<const TCSSNode *> m_newLinks;
};

} // namespace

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

std::string HTMLDocumentText(const TCSSNode *document, const TWriterOptions &options)
{
    const std::string_view text = document->Data.Value.View();
    const TDocumentLayout layout = HTMLLayout(text, ReadsAsXML(document));
    return TDocumentWriter(document, text, layout, options, true).Text();
}

std::string XMLDocumentText(const TCSSNode *document, std::string_view fileText, const TWriterOptions &options)
{
    const TDocumentLayout layout = XMLLayout(fileText);
    const std::string_view text = fileText;
    return TDocumentWriter(document, text, layout, options, false).Text();
}

} // namespace vemora
