#include "core/text/htmldocument.h"

#include <algorithm>
#include <functional>
#include <initializer_list>

#include "core/base/textutils.h"
#include "core/text/cssreader.h"
#include "core/text/markupshared.h"
#include "core/text/tagscanner.h"
#include "core/text/urltext.h"
#include "core/text/xmlparser.h"

namespace vemora {

namespace {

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

// Walks the body part of an HTML document: each element goes to harvest (when set), each
// "src" naming a style sheet, a markup document or a folder to reference with its decoded
// path and the kind of its item.
template <typename TReference>
void ScanBody(std::string_view text, std::size_t from, const std::function<void(const TXMLParser &tag)> &harvest,
              TReference reference, std::vector<std::string> &problems)
{
    TTagScanner scanner(text, from, false);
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

// Elements whose content is no markup (or none of the document's): tags written inside
// them are never taken.
bool IsOpaqueElement(const TTagScanner &scanner)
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

// The name of a tag as a scanner shows it, for svg and math.
bool IsForeignRoot(const TTagScanner &scanner, TTagKind kind)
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

bool ReadsAsXML(const TCSSNode *document)
{
    const std::uint8_t kind = document->Data.Kind;
    if (kind == nkXMLFile || kind == nkSVGFile || kind == nkXHTMLFile)
        return true;
    const std::string name = ToLowerAscii(ImportTarget(document->Data.Name.View()));
    return name.ends_with(".xhtml") || name.ends_with(".xht");
}

std::string EscapeStyleEnd(std::string css, char next)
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

TDocumentLayout HTMLLayout(std::string_view text, bool xmlStyles)
{
    TDocumentLayout layout;
    TTagScanner scanner(text, 0, false);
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

std::vector<std::string> ReadHTMLDocument(TProjectTree &tree, TCSSNode *document, std::string_view text,
                                          const TMarkupHooks &hooks)
{
    const std::uint8_t status = document->Data.Status;
    tree.BeginUpdate();
    const TSourceRef owner = KeepDocumentText(document, text);
    document->Data.Value = TCompactString::Borrow(owner->View());
    TDocumentLayout layout = HTMLLayout(owner->View(), ReadsAsXML(document));
    SetLineBreak(document, DetectLineBreak(text));
    std::vector<std::string> problems = ReadParts(tree, document, owner, layout, hooks);
    if (layout.BodyStart != kNone)
        ReadBody(owner->View(), layout.BodyStart, document, hooks, problems);
    document->Data.Status = status;
    tree.EndUpdate();
    return problems;
}

std::string HTMLDocumentText(const TCSSNode *document, const TWriterOptions &options)
{
    const std::string_view text = document->Data.Value.View();
    const TDocumentLayout layout = HTMLLayout(text, ReadsAsXML(document));
    return WriteMarkupDocument(document, text, layout, options, true);
}

} // namespace vemora
