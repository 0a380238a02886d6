/*
 * Finds the CSS in XML text and supports reading and writing it in place. XMLLayout makes one pass
 * with a TTagScanner and records, as offsets into the text, the stylesheet instructions, the style
 * elements and the spot for new lines. ReadXMLText fills the tree from that layout and may run a
 * second pass for the Harvest hook; XMLDocumentText computes the layout anew from the text it is
 * given. DecodeXMLText turns raw content into plain text together with a map between the two, and
 * EncodeForXML does the reverse for CSS.
 */
#include "core/text/xmldocument.h"

#include <cstdint>
#include <utility>

#include "core/base/textutils.h"
#include "core/text/markupshared.h"
#include "core/text/tagscanner.h"
#include "core/text/xmlparser.h"

namespace vemora {

namespace {

// A character reference at text[i] ("&"): its length and what it stands for; 0 when it
// is none XML knows (it then stays as written).
std::size_t CharacterReference(std::string_view text, std::size_t i, std::string &decoded, bool narrow)
{
    // The ";" may stand at most 12 bytes after the "&", so a stray "&" does not pair up with a
    // distant semicolon.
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
    // "&#x41;" has the digits "41": 4 * 16 + 1 = 65, so decoded is "A" and the length returned is
    // 6.
    std::uint32_t code = 0;
    for (char c : digits) {
        const int value = c >= '0' && c <= '9' ? c - '0'
                          : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        // The range is tested before multiplying, so code never exceeds 0x10FFFF * 16 + 15 and
        // cannot overflow 32 bits, however many digits follow.
        if (value < 0 || code > 0x10FFFF)
            return 0;
        code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(value);
    }
    // Zero, surrogates and values past U+10FFFF are no characters. In a narrow document a code
    // above 127 stays a reference, because AppendUtf8 would put UTF-8 bytes into a text of another
    // encoding.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || (narrow && code > 127))
        return 0;
    decoded.clear();
    AppendUtf8(decoded, code);
    return semicolon - i + 1;
}

// The value of a pseudo-attribute or charset= at text[at], without its quotes.
std::string_view ValueAt(std::string_view text, std::size_t at)
{
    // Skips blanks and one opening quote, then reads up to a blank, a quote or a character that
    // ends the surrounding markup. The result is a view into text and may be empty.
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    if (at < text.size() && (text[at] == '"' || text[at] == '\''))
        ++at;
    std::size_t end = at;
    while (end < text.size() && !IsBlank(text[end]) && text[end] != '"' && text[end] != '\'' && text[end] != '>'
           && text[end] != ';' && text[end] != '?' && text[end] != '/')
        ++end;
    return text.substr(at, end - at);
}

} // namespace

// True when the start of the text names an encoding other than UTF-8; a text that names none
// counts as UTF-8. Only the first 1024 bytes are looked at, and a declaration further down has no
// effect.
bool DeclaresNarrowEncoding(std::string_view text)
{
    std::string_view encoding;
    const std::string_view head = text.substr(0, 1024);
    const std::size_t start = head.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    if (head.substr(start).starts_with("<?xml")) {
        // Without a "?>" the count is npos minus start, still huge, and substr cuts it to the rest
        // of head.
        const std::string_view declaration = head.substr(start, head.find("?>") - start);
        const std::size_t at = declaration.find("encoding");
        if (at != std::string_view::npos) {
            const std::size_t equals = declaration.find('=', at);
            if (equals != std::string_view::npos)
                encoding = ValueAt(declaration, equals + 1);
        }
    } else {
        // The search runs on the lowercase copy but the value is read from head, so both must keep
        // the same offsets.
        const std::string lower = ToLowerAscii(head);
        const std::size_t at = lower.find("charset=");
        // The rfind asks for a meta tag that starts before the match, so a "charset=" ahead of any
        // such tag is ignored. The 8 added below is the length of "charset=".
        if (at != std::string::npos && lower.rfind("<meta", at) != std::string::npos)
            encoding = ValueAt(head, at + 8);
    }
    return !encoding.empty() && !EqualsNoCase(encoding, "utf-8") && !EqualsNoCase(encoding, "utf8");
}

// Each entry in pieces ties an offset in the decoded text to one in raw. For "a&amp;b" the result
// is "a&b" with entries (0, 0) literal, (1, 1) not literal and (2, 6) literal. Literal pieces
// match raw byte for byte; in others the lengths may differ, so an offset inside them cannot be
// carried over by counting.
std::string DecodeXMLText(std::string_view raw, std::vector<TRawPiece> *pieces, bool narrow)
{
    std::string decoded;
    decoded.reserve(raw.size());
    bool literal = false;
    // Must run before the piece's text is appended, since it records decoded.size() as the start.
    // It also sets literal, which lets a run of plain characters share one entry.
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
            // An "&" that starts no known reference falls through to the end of the loop and is
            // kept as a plain character.
            if (const std::size_t length = CharacterReference(raw, i, reference, narrow); length > 0) {
                piece(i, false, false);
                decoded += reference;
                i += length;
                continue;
            }
        } else if (c == '<') {
            const std::string_view rest = raw.substr(i);
            if (rest.starts_with("<![CDATA[")) {
                // The opening marker, the content and the closing marker get separate entries; the
                // markers add nothing to the decoded text. Content is appended unchanged, so an
                // "&" in it is not decoded. Without a "]]>" the section runs to the end of raw.
                piece(i, false, true);
                const std::size_t open = i + 9;
                const std::size_t close = raw.find("]]>", open);
                const std::size_t end = close == kNone ? raw.size() : close;
                // An empty section gets no literal entry, only those for its markers.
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
            // Comments, instructions and tags decode to nothing, so this entry and the one after
            // it share a decoded offset. Resetting literal makes the following text open an entry
            // of its own, as its distance to raw has changed.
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

// InsertAt ends up at the first declaration or element after the prolog, at the start of markup
// that never closes if that comes earlier, or at the end of the text. It is never left at kNone.
TDocumentLayout XMLLayout(std::string_view text)
{
    TDocumentLayout layout;
    layout.InsertAt = kNone;
    layout.NarrowEncoding = DeclaresNarrowEncoding(text);
    TTagScanner scanner(text, 0, true);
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
            // Stylesheet instructions count only ahead of the first declaration or element; later
            // ones are passed over.
            if (!inProlog || parser.FullName() != "xml-stylesheet")
                continue;
            TDocumentPart part;
            // The type must be exactly "text/css" here; unlike for a style element, a missing one
            // does not pass.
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
        // The content of a script is jumped over, so text in it that looks like a tag is not taken
        // for a style element. With no end tag the walk stops, keeping the parts found so far.
        if (scanner.Kind() == tgStart && parser.TagName() == "script") {
            if (!scanner.SkipTo("script"))
                break;
            continue;
        }
        // Prefixed names such as "svg:style" count too. An empty element has no content to edit
        // and is left out, as its kind is not tgStart.
        if (scanner.Kind() == tgStart && (parser.TagName() == "style" || parser.FullName().ends_with(":style"))) {
            const std::string_view type = parser.Attribute("type");
            TDocumentPart part;
            part.IsStyle = true;
            part.Xml = true;
            part.Start = scanner.Start();
            // Start and content start have to be read before SkipTo moves the scanner on to the
            // end tag; after it, Start() and End() give the bounds of that tag.
            part.ContentStart = scanner.End();
            // The full name with its prefix is what the end tag must repeat, and it is copied
            // because SkipTo moves the scanner it is read from.
            const std::string name(parser.FullName());
            if (!scanner.SkipTo(name, true))
                break;
            part.ContentEnd = scanner.Start();
            part.End = scanner.End();
            // The type is judged only after the skip, so the content of a style in another
            // language is passed over as well and not scanned for tags.
            if (type.empty() || type == "text/css")
                layout.Parts.push_back(std::move(part));
        }
    }
    if (layout.InsertAt == kNone)
        layout.InsertAt = text.size();
    return layout;
}

// Fills layout for the caller as well as the tree. The returned problems are those of ReadParts,
// which is given the layout too.
std::vector<std::string> ReadXMLText(TProjectTree &tree, TCSSNode *document, const TSourceRef &owner,
                                     std::string_view text, const TMarkupHooks &hooks, TDocumentLayout &layout)
{
    layout = XMLLayout(text);
    SetLineBreak(document, DetectLineBreak(text));
    std::vector<std::string> problems = ReadParts(tree, document, owner, layout, hooks);
    // A pass of its own with a fresh scanner, since the one in XMLLayout is used up there. The
    // hook sees start and empty tags, but nothing inside a script.
    if (hooks.Harvest) {
        TTagScanner scanner(text, 0, true);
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
    return problems;
}

std::vector<std::string> ReadXMLDocument(TProjectTree &tree, TCSSNode *document, std::string_view text,
                                         const TMarkupHooks &hooks)
{
    return ReadMarkupText(tree, document, text, hooks, false);
}

// The section markers are written here, the content by AppendXMLContent. It has to know about the
// section, since references are not decoded inside one and a "]]>" in the CSS would end it.
std::string EncodeForXML(std::string_view css, bool cdata, std::string_view references)
{
    std::string out;
    if (cdata)
        out = "<![CDATA[";
    AppendXMLContent(out, css, cdata, references);
    if (cdata)
        out += "]]>";
    return out;
}

std::string XMLDocumentText(const TCSSNode *document, std::string_view fileText, const TWriterOptions &options)
{
    // The layout's offsets hold only for the text they were computed from, so it is made from
    // fileText itself and not taken over from an earlier read.
    const TDocumentLayout layout = XMLLayout(fileText);
    const std::string_view text = fileText;
    return WriteMarkupDocument(document, text, layout, options, false);
}

} // namespace vemora
