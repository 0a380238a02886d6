#include "core/text/markupdocument.h"

#include <initializer_list>
#include <map>

#include "core/text/cssparser.h"
#include "core/text/cssreader.h"
#include "core/text/textutils.h"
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
    bool SkipTo(std::string_view name)
    {
        std::size_t from = m_end;
        for (;;) {
            const std::size_t at = m_text.find("</", from);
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

// True when the tag has nothing but name="value" pairs, each of the given names at most
// once. An instruction's closing "?" is no attribute.
bool OnlyAttributes(const TXMLParser &parser, std::initializer_list<std::string_view> names)
{
    const auto attributes = parser.Attributes();
    std::size_t pieces = parser.AttributePieces().size();
    if (parser.TagKind() == tgInstruction && pieces > 0 && parser.AttributePieces().back() == "?")
        --pieces;
    if (pieces != 2 * attributes.size())
        return false;
    unsigned seen = 0;
    for (const TXMLAttribute &attribute : attributes) {
        unsigned bit = 1;
        bool known = false;
        for (std::string_view name : names) {
            const bool same = parser.CaseSensitive() ? attribute.Name == name : EqualsNoCase(attribute.Name, name);
            if (same) {
                if (seen & bit)
                    return false;
                seen |= bit;
                known = true;
                break;
            }
            bit <<= 1;
        }
        if (!known)
            return false;
    }
    return true;
}

// The attributes of a start tag, in order, as one text to compare tags by.
std::string AttributeSignature(const TXMLParser &parser)
{
    std::string out;
    for (std::string_view piece : parser.AttributePieces()) {
        out += ToLowerAscii(piece);
        out += '\0';
    }
    for (const TXMLAttribute &attribute : parser.Attributes()) {
        out += attribute.Value;
        out += '\0';
    }
    return out;
}

// The end of a taken tag with the blanks after it, when only blanks stand before the next
// tag; other text after it is kept.
std::size_t AfterBlanks(std::string_view text, std::size_t end)
{
    std::size_t j = end;
    while (j < text.size() && IsBlank(text[j]))
        ++j;
    return j == text.size() || text[j] == '<' ? j : end;
}

// Rules that must stand first in a style sheet: a later style element holding one cannot
// be merged behind an earlier one.
bool HasLeadingOnlyRule(std::string_view css)
{
    const std::string lower = ToLowerAscii(css);
    return lower.find("@import") != std::string::npos || lower.find("@namespace") != std::string::npos;
}

// "</style" in any case, whatever follows it.
bool HoldsStyleEnd(std::string_view text)
{
    for (std::size_t at = text.find("</"); at != std::string_view::npos; at = text.find("</", at + 2))
        if (StartsWithNoCase(text.substr(at + 2), "style"))
            return true;
    return false;
}

// What the rebuilt style element must know of the text of a style element it takes.
struct TStyleScan
{
    // False when the text holds "</style" (followed by what did not end the element), also
    // once a comment is cut out of the middle of a text: written back, a blank or a line end
    // may follow it, and the rebuilt element would end there. Such an element stays as it is.
    bool ReadsBack = true;
    // The text ends inside a comment or a parenthesis. Read on its own, the element's end
    // closes it; in the rebuilt element the CSS of a later element would follow and be taken
    // in. Written back, the text still ends open, so a later element stays apart every time.
    bool EndsOpen = false;
};

TStyleScan ScanStyle(std::string_view css)
{
    TStyleScan scan;
    scan.ReadsBack = !HoldsStyleEnd(css);
    TCSSParser parser(css);
    while (scan.ReadsBack && parser.Next()) {
        const std::string_view token = parser.TokenText();
        scan.ReadsBack = !HoldsStyleEnd(token);
        if (parser.TokenKind() == tkComment)
            scan.EndsOpen = token.size() < 4 || !token.ends_with("*/");
        else if (!token.empty())
            { const TOpenText state = ScanOpenText(token); scan.EndsOpen = state.Comment || state.InBrackets(); }
    }
    return scan;
}

// A reference to a style sheet file of ours: Reference and Path set, true. Problems of
// decoding are told.
bool StyleSheetReference(std::string_view href, TTakenTag &tag, std::vector<std::string> &problems)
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

// How the first line ends in the text that writing keeps, the taken tags left out. The
// rebuilt block ends its lines the same way, so the written text tells the same again;
// a line end inside a taken tag would be gone from it.
std::string_view KeptLineBreak(std::string_view text, const TMarkupLayout &layout)
{
    char before = 0; // the last kept byte in front of the piece
    std::size_t pos = 0;
    auto look = [&](std::size_t end) -> std::string_view {
        const std::string_view piece = text.substr(pos, end - pos);
        if (const std::size_t at = piece.find('\n'); at != std::string_view::npos)
            return (at > 0 ? piece[at - 1] : before) == '\r' ? "\r\n" : "\n";
        if (!piece.empty())
            before = piece.back();
        return {};
    };
    for (const TTakenTag &tag : layout.Taken) {
        if (const std::string_view lineBreak = look(tag.Start); !lineBreak.empty())
            return lineBreak;
        pos = tag.End;
    }
    return look(text.size());
}

bool IsLinkedSheet(const TCSSNode *child)
{
    return child->Visible() && child->Data.Kind == nkCSSFile && !child->Data.Name.empty()
           && !IsImportStatement(child->Data.Name.View());
}

// The line of one linked sheet: the tag it was read from when that said more than the
// standard form can, else the standard form made by standard. The sheets of bodySheets
// get no line: reading put their items after all others, so each takes the last item of
// its name that no later one took.
template <typename TStandard>
std::string LinkLines(const TCSSNode *document, const TMarkupLayout &layout, const std::vector<std::string> &bodySheets,
                      std::string_view lineBreak, TStandard standard)
{
    std::vector<const TCSSNode *> sheets;
    for (const TCSSNode *child : document->Children())
        if (IsLinkedSheet(child))
            sheets.push_back(child);
    if (!bodySheets.empty()) {
        std::map<std::string_view, std::vector<std::size_t>> byName;
        for (std::size_t i = 0; i < sheets.size(); ++i)
            byName[sheets[i]->Data.Name.View()].push_back(i);
        for (auto it = bodySheets.rbegin(); it != bodySheets.rend(); ++it) {
            const auto found = byName.find(*it);
            if (found == byName.end() || found->second.empty())
                continue;
            sheets[found->second.back()] = nullptr;
            found->second.pop_back();
        }
    }
    std::vector<bool> used(layout.Taken.size());
    std::string out;
    for (const TCSSNode *child : sheets) {
        if (!child)
            continue;
        const std::string_view name = child->Data.Name.View();
        bool verbatim = false;
        for (std::size_t i = 0; i < layout.Taken.size() && !verbatim; ++i) {
            const TTakenTag &tag = layout.Taken[i];
            if (!tag.IsStyle && !tag.Plain && !used[i] && tag.Path == name) {
                used[i] = true;
                out += tag.TagText;
                verbatim = true;
            }
        }
        if (!verbatim)
            out += standard(EncodeURLPath(name));
        out += lineBreak;
    }
    return out;
}

std::string HTMLLinkText(const TCSSNode *document, const TWriterOptions &options, const TMarkupLayout &layout)
{
    const bool upperSelectors = options.UppercaseSelectors;
    const bool upperProperties = options.UppercaseProperties;
    const std::vector<std::string> bodySheets = BodySheets(document->Data.Value.View(), layout.BodyStart);
    return LinkLines(document, layout, bodySheets, LineBreakFor(document, options), [&](const std::string &href) {
        return "<" + SelectorCase("link", upperSelectors) + " " + PropertyCase("rel", upperProperties)
               + "=\"stylesheet\" " + PropertyCase("type", upperProperties) + "=\"text/css\" "
               + PropertyCase("href", upperProperties) + "=\"" + href + "\" />";
    });
}

std::string HTMLHeadBlock(const TCSSNode *document, const TWriterOptions &options, const TMarkupLayout &layout)
{
    std::string block = HTMLLinkText(document, options, layout);
    const std::string style = StyleText(document, options);
    if (style.empty())
        return block;
    const std::string_view lineBreak = LineBreakFor(document, options);
    const std::string element = SelectorCase("style", options.UppercaseSelectors);
    const TTakenTag *first = nullptr;
    for (const TTakenTag &tag : layout.Taken)
        if (tag.IsStyle) {
            first = &tag;
            break;
        }
    if (first && !first->Plain)
        block += first->TagText;
    else
        block += "<" + element + " " + PropertyCase("type", options.UppercaseProperties) + "=\"text/css\">";
    block += lineBreak;
    block += style;
    block += lineBreak;
    block += "</" + element + ">";
    block += lineBreak;
    return block;
}

// The text with the taken tags left out and block put in at the layout's place.
std::string Splice(std::string_view text, const TMarkupLayout &layout, std::string_view block, std::string_view wrapOpen,
                   std::string_view wrapClose)
{
    std::string out;
    out.reserve(text.size() + block.size() + wrapOpen.size() + wrapClose.size());
    std::size_t pos = 0;
    bool inserted = block.empty();
    auto insertUpTo = [&](std::size_t limit) {
        if (inserted || layout.InsertAt > limit)
            return;
        out.append(text.substr(pos, layout.InsertAt - pos));
        pos = layout.InsertAt;
        if (layout.WrapInHead)
            out += wrapOpen;
        out += block;
        if (layout.WrapInHead)
            out += wrapClose;
        inserted = true;
    };
    for (const TTakenTag &tag : layout.Taken) {
        insertUpTo(tag.Start);
        out.append(text.substr(pos, tag.Start - pos));
        pos = tag.End;
    }
    insertUpTo(text.size());
    out.append(text.substr(pos));
    return out;
}

void AddLinked(TCSSNode *document, const TTakenTag &tag, const TMarkupHooks &hooks, std::vector<std::string> &problems)
{
    if (!hooks.AddReference)
        return;
    std::string error;
    if (!hooks.AddReference(document, tag.Reference, nkCSSFile, error) && !error.empty())
        problems.push_back(error);
}

} // namespace

TMarkupLayout HTMLLayout(std::string_view text)
{
    TMarkupLayout layout;
    TScanner scanner(text, 0, false);
    std::size_t prologEnd = kNone;

    // Whatever runs to the end of the text without its close (a tag without ">", a comment,
    // a script without its end tag) would swallow a block put in after it.
    std::size_t openTail = kNone;
    auto clampInsert = [&] {
        if (openTail != kNone && layout.InsertAt > openTail)
            layout.InsertAt = openTail;
    };

    // Before the head: find where it starts, or what stands in for it.
    bool inHead = false;
    while (!inHead && scanner.Next()) {
        if (!scanner.Closed()) {
            openTail = scanner.Start();
            break;
        }
        if (scanner.Unit() || scanner.Kind() == tgDeclaration || scanner.Kind() == tgInstruction)
            continue;
        if (scanner.IsOpening("html"))
            continue;
        if (prologEnd == kNone)
            prologEnd = scanner.Start();
        if (scanner.IsOpening("head")) {
            inHead = true;
        } else if (scanner.IsOpening("body")) {
            layout.InsertAt = scanner.Start();
            layout.WrapInHead = true;
            layout.BodyStart = scanner.Start();
            return layout;
        } else if (scanner.Is(tgEnd, "head")) {
            layout.InsertAt = scanner.Start();
            layout.BodyStart = scanner.NextStart();
            return layout;
        } else if (scanner.Is(tgStart, "script") || scanner.Is(tgStart, "style")) {
            const std::string name(scanner.Parser().TagName());
            const std::size_t start = scanner.Start();
            if (!scanner.SkipTo(name)) {
                openTail = start;
                break;
            }
        }
    }
    if (!inHead) {
        layout.InsertAt = prologEnd == kNone ? text.size() : prologEnd;
        layout.WrapInHead = true;
        clampInsert();
        return layout;
    }

    // In the head. Taking goes links first, then style elements, and stops for good at the
    // first style-bearing tag that stays after something was taken.
    enum TPhase { phNone, phLinks, phStyles, phClosed } phase = phNone;
    std::size_t keptAfter = kNone;
    std::size_t headEnd = text.size();
    bool firstStylePlain = false;
    std::string firstStyleSignature;
    bool haveStyle = false;
    bool lastStyleOpen = false;
    auto keep = [&](std::size_t at) {
        if (phase == phLinks || phase == phStyles) {
            keptAfter = at;
            phase = phClosed;
        }
    };
    while (scanner.Next()) {
        if (!scanner.Closed()) {
            openTail = scanner.Start();
            break;
        }
        if (scanner.Unit() || scanner.Kind() == tgDeclaration || scanner.Kind() == tgInstruction)
            continue;
        const TXMLParser &parser = scanner.Parser();
        if (scanner.Kind() == tgEnd) {
            if (scanner.Is(tgEnd, "head")) {
                headEnd = scanner.Start();
                layout.BodyStart = scanner.NextStart();
                break;
            }
            continue;
        }
        if (scanner.IsOpening("body")) {
            headEnd = scanner.Start();
            layout.BodyStart = scanner.Start();
            break;
        }
        if (scanner.Kind() == tgStart
            && (scanner.Is(tgStart, "script") || scanner.Is(tgStart, "noscript") || scanner.Is(tgStart, "template")
                || scanner.Is(tgStart, "title") || scanner.Is(tgStart, "textarea"))) {
            const std::string name(parser.TagName());
            const std::size_t start = scanner.Start();
            if (!scanner.SkipTo(name)) {
                openTail = start;
                break;
            }
            continue;
        }
        if (scanner.IsOpening("link")) {
            const bool typeCSS = IsCSSType(parser.Attribute("type"));
            if (!typeCSS && !HasToken(parser.Attribute("rel"), "stylesheet"))
                continue;
            TTakenTag tag;
            const bool local = typeCSS && StyleSheetReference(parser.Attribute("href"), tag, layout.Problems);
            if (!local || phase == phStyles || phase == phClosed) {
                keep(scanner.Start());
                continue;
            }
            tag.Plain = tag.Reference.size() == Trim(parser.Attribute("href")).size()
                        && EqualsNoCase(Trim(parser.Attribute("rel")), "stylesheet")
                        && OnlyAttributes(parser, {"rel", "type", "href"});
            tag.Start = scanner.Start();
            tag.TagText = scanner.TagText();
            tag.End = AfterBlanks(text, scanner.End());
            layout.Taken.push_back(std::move(tag));
            phase = phLinks;
            continue;
        }
        if (scanner.IsOpening("style")) {
            const std::size_t start = scanner.Start();
            const std::string_view openTag = scanner.TagText();
            const std::string_view type = parser.Attribute("type");
            const bool typeOK = type.empty() || IsCSSType(type);
            const bool plain = OnlyAttributes(parser, {"type"});
            const std::string signature = AttributeSignature(parser);
            if (scanner.Kind() == tgEmpty) {
                keep(start);
                continue;
            }
            const std::size_t contentStart = scanner.End();
            if (!scanner.SkipTo("style")) {
                // Without an end tag the rest of the text is its content: it stays as it is.
                keep(start);
                openTail = start;
                break;
            }
            const std::string_view content = text.substr(contentStart, scanner.Start() - contentStart);
            const bool fits = !haveStyle
                              || ((plain ? firstStylePlain : signature == firstStyleSignature)
                                  && !HasLeadingOnlyRule(content) && !lastStyleOpen);
            const TStyleScan scan = typeOK && fits && phase != phClosed ? ScanStyle(content) : TStyleScan();
            if (!typeOK || !fits || phase == phClosed || !scan.ReadsBack) {
                keep(start);
                continue;
            }
            if (!haveStyle) {
                haveStyle = true;
                firstStylePlain = plain;
                firstStyleSignature = signature;
            }
            lastStyleOpen = scan.EndsOpen;
            TTakenTag tag;
            tag.IsStyle = true;
            tag.Plain = plain;
            tag.Start = start;
            tag.TagText = openTag;
            tag.Content = content;
            tag.End = AfterBlanks(text, scanner.End());
            layout.Taken.push_back(std::move(tag));
            phase = phStyles;
        }
    }
    layout.InsertAt = keptAfter != kNone ? keptAfter : headEnd;
    clampInsert();
    return layout;
}

TMarkupLayout XMLLayout(std::string_view text)
{
    TMarkupLayout layout;
    layout.InsertAt = kNone;
    TScanner scanner(text, 0, true);
    while (scanner.Next()) {
        if (!scanner.Closed()) {
            // It runs to the end: lines put in after it would become part of it.
            if (layout.InsertAt == kNone)
                layout.InsertAt = scanner.Start();
            break;
        }
        if (scanner.Kind() == tgInstruction && !scanner.Unit()) {
            const TXMLParser &parser = scanner.Parser();
            if (parser.FullName() != "xml-stylesheet")
                continue;
            TTakenTag tag;
            if (parser.Attribute("type") != "text/css"
                || !StyleSheetReference(parser.Attribute("href"), tag, layout.Problems))
                continue;
            tag.Plain = tag.Reference.size() == Trim(parser.Attribute("href")).size()
                        && OnlyAttributes(parser, {"type", "href"});
            tag.Start = scanner.Start();
            tag.TagText = scanner.TagText();
            tag.End = AfterBlanks(text, scanner.End());
            layout.Taken.push_back(std::move(tag));
            continue;
        }
        if (layout.InsertAt == kNone)
            layout.InsertAt = scanner.Start();
        // Instructions after the root element's start are no style sheet links.
        if (!scanner.Unit() && (scanner.Kind() == tgStart || scanner.Kind() == tgEmpty))
            break;
    }
    if (layout.InsertAt == kNone)
        layout.InsertAt = text.size();
    return layout;
}

std::vector<std::string> ReadHTMLDocument(TProjectTree &tree, TCSSNode *document, std::string_view text,
                                          const TMarkupHooks &hooks)
{
    const std::uint8_t status = document->Data.Status;
    tree.BeginUpdate();
    document->Data.Value = text;
    TMarkupLayout layout = HTMLLayout(text);
    SetLineBreak(document, KeptLineBreak(text, layout));
    std::vector<std::string> problems = std::move(layout.Problems);
    for (const TTakenTag &tag : layout.Taken) {
        if (tag.IsStyle)
            TCSSReader(tree).ReadFile(document, tag.Content);
        else
            AddLinked(document, tag, hooks, problems);
    }
    if (layout.BodyStart != kNone)
        ReadBody(text, layout.BodyStart, document, hooks, problems);
    document->Data.Status = status;
    tree.EndUpdate();
    return problems;
}

std::vector<std::string> ReadXMLDocument(TProjectTree &tree, TCSSNode *document, std::string_view text,
                                         const TMarkupHooks &hooks)
{
    const std::uint8_t status = document->Data.Status;
    tree.BeginUpdate();
    TMarkupLayout layout = XMLLayout(text);
    SetLineBreak(document, KeptLineBreak(text, layout));
    std::vector<std::string> problems = std::move(layout.Problems);
    for (const TTakenTag &tag : layout.Taken)
        AddLinked(document, tag, hooks, problems);
    if (hooks.Harvest) {
        TScanner scanner(text, 0, true);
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

std::string LinkText(const TCSSNode *document, const TWriterOptions &options)
{
    return HTMLLinkText(document, options, HTMLLayout(document->Data.Value.View()));
}

std::string StyleText(const TCSSNode *document, const TWriterOptions &options)
{
    return BodyText(document, options);
}

std::string HeadBlock(const TCSSNode *document, const TWriterOptions &options)
{
    return HTMLHeadBlock(document, options, HTMLLayout(document->Data.Value.View()));
}

std::string HTMLDocumentText(const TCSSNode *document, const TWriterOptions &options)
{
    const std::string_view text = document->Data.Value.View();
    const TMarkupLayout layout = HTMLLayout(text);
    const std::string block = HTMLHeadBlock(document, options, layout);
    const std::string_view lineBreak = LineBreakFor(document, options);
    return Splice(text, layout, block, "<head>" + std::string(lineBreak), "</head>" + std::string(lineBreak));
}

std::string XMLDocumentText(const TCSSNode *document, std::string_view fileText, const TWriterOptions &options)
{
    const TMarkupLayout layout = XMLLayout(fileText);
    std::string_view lineBreak = KeptLineBreak(fileText, layout);
    if (lineBreak.empty())
        lineBreak = LineBreakFor(document, options);
    const std::string lines = LinkLines(document, layout, {}, lineBreak, [](const std::string &href) {
        return "<?xml-stylesheet type=\"text/css\" href=\"" + href + "\" ?>";
    });
    return Splice(fileText, layout, lines, {}, {});
}

} // namespace vemora
