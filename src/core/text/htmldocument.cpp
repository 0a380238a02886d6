/*
 * Turns an HTML text into offsets of its links and style elements, reads those parts and the
 * body's references into a project item, and builds the text to save from that item. HTMLLayout
 * picks the parts from the outline, and ReadHTMLText hands them to ReadParts and then scans the
 * body from BodyStart. HTMLDocumentText computes the layout again from the stored Value, since
 * offsets fit just the text they were taken from. References that can't be decoded are collected
 * as problem texts and reading continues.
 */
#include "core/text/htmldocument.h"

#include <algorithm>
#include <functional>
#include <initializer_list>

#include "core/base/textutils.h"
#include "core/text/cssreader.h"
#include "core/text/htmloutline.h"
#include "core/text/markupshared.h"
#include "core/text/tagscanner.h"
#include "core/text/urltext.h"
#include "core/text/xmldocument.h"
#include "core/text/xmlparser.h"

namespace vemora {

namespace {

// Compares whole blank-separated words without regard to case: "alternate StyleSheet" holds
// "stylesheet", "stylesheets" does not. An empty or blank list holds nothing.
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
        // What stands inside a script or style element is text, so a "<img src=...>" in a script
        // string must reach neither harvest nor reference. Without an end tag to skip to, the rest
        // of the text belongs to that element and the scan ends.
        if (scanner.Kind() == tgStart && (scanner.Is(tgStart, "script") || scanner.Is(tgStart, "style"))) {
            const std::string name(parser.TagName());
            if (!scanner.SkipTo(name))
                break;
            continue;
        }
        if (harvest)
            harvest(parser);
        // A tgEmpty tag gets as far as the harvest, but its "src" is not followed.
        if (scanner.Kind() != tgStart)
            continue;
        const std::string_view src = Trim(parser.Attribute("src"));
        const std::string_view path = ReferencePath(src);
        if (path.empty() || IsRemoteReference(src))
            continue;
        TDecodedPath decoded = DecodeURL(path);
        // A path that fails to decode costs just this reference; the message quotes it as written,
        // before decoding.
        if (!decoded.Ok()) {
            problems.push_back("Reference \"" + std::string(src) + "\": " + decoded.Error);
            continue;
        }
        // The kind is judged on the decoded path and must be taken before that string is moved
        // into the call below.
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
    // The hook gets the path as written, not the decoded one. When it refuses with an empty error,
    // the reference is dropped silently.
    ScanBody(text, from, hooks.Harvest, [&](std::string_view reference, std::string &&, std::uint8_t kind) {
        std::string error;
        if (hooks.AddReference && !hooks.AddReference(document, reference, kind, error) && !error.empty())
            problems.push_back(error);
    }, hooks.AddReference ? problems : untold);
}

} // namespace

// Lists decoded style sheet paths in text order, repeats included. A from of kNone gives an empty
// list, and decoding problems are discarded here.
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
    // For other kinds the name decides, lowercased first, so "PAGE.XHT" counts as well.
    const std::string name = ToLowerAscii(ImportTarget(document->Data.Name.View()));
    return name.ends_with(".xhtml") || name.ends_with(".xht");
}

// next is the character that will follow css in the document. It matters when css stops right at
// "</style": with next '>' the two together would form an end tag, so the backslash goes in, while
// "</styles" stays as it is.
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
    layout.NarrowEncoding = DeclaresNarrowEncoding(text);
    const THTMLOutline outline = HTMLOutline(text);
    const THTMLElement *head = nullptr;
    const THTMLElement *body = nullptr;
    // The first head and the first body count; later ones are ignored.
    for (const THTMLElement &element : outline.Elements) {
        if (element.Name == THTMLElement::enHead && !head)
            head = &element;
        if (element.Name == THTMLElement::enBody && !body)
            body = &element;
    }
    const std::size_t headEndTag = head ? head->EndTag : kNone;
    const std::size_t bodyStart = body ? body->Start : kNone;
    // The head part, whose links are taken: up to "</head>" or "<body>".
    const std::size_t headPartEnd = std::min(headEndTag, bodyStart);
    std::size_t lastEnd = 0; // a style element of inline SVG may hold another
    layout.Parts.reserve(std::count_if(outline.Elements.begin(), outline.Elements.end(), [](const THTMLElement &e) {
        return e.Name == THTMLElement::enLink || e.Name == THTMLElement::enStyle;
    }));
    for (const THTMLElement &element : outline.Elements) {
        // Elements come ordered by Start, so skipping those that begin inside the last taken part
        // keeps the parts from overlapping.
        if (element.Start < lastEnd)
            continue;
        if (element.Name == THTMLElement::enLink) {
            // Either sign is enough, the type or the rel. Unlike links, style elements further
            // down are taken in the body too.
            if (element.Start >= headPartEnd || !(IsCSSType(element.Type) || HasToken(element.Rel, "stylesheet")))
                continue;
            TDocumentPart part;
            // A link whose href gives no usable reference adds no part, so its tag stays untouched
            // in the text.
            if (!StyleSheetReference(element.Href, part, layout.Problems))
                continue;
            part.Start = element.Start;
            part.End = element.StartEnd;
            lastEnd = part.End;
            layout.Parts.push_back(std::move(part));
        } else if (element.Name == THTMLElement::enStyle) {
            // Without an end tag the rest of the text is its content: it stays as it is.
            if (element.EndTag == kNone || !(element.Type.empty() || IsCSSType(element.Type)))
                continue;
            TDocumentPart part;
            part.IsStyle = true;
            part.Start = element.Start;
            part.ContentStart = element.StartEnd;
            part.ContentEnd = element.EndTag;
            part.End = element.End;
            // Style content inside SVG is XML even in a plain HTML document, so it is not raw text
            // there.
            part.Xml = xmlStyles || element.Svg;
            part.RawText = !element.Svg;
            lastEnd = part.End;
            layout.Parts.push_back(std::move(part));
        }
    }
    // With "</head>" present, new parts go right before it and the body scan starts right after
    // it, which also covers tags standing between "</head>" and "<body>".
    if (headEndTag != kNone) {
        layout.InsertAt = headEndTag;
        layout.BodyStart = head->End;
    } else if (head) {
        // A head without its end tag holds whatever comes right after its start tag.
        layout.InsertAt = bodyStart != kNone ? bodyStart : head->StartEnd;
        layout.BodyStart = bodyStart;
    } else {
        // No head tag in the text, so new parts need a head around them, placed before the body,
        // else before the first other element, else after the prolog. For "<!doctype html><p>x"
        // that is offset 15, and BodyStart stays kNone.
        layout.WrapInHead = true;
        layout.InsertAt = bodyStart != kNone        ? bodyStart
                          : outline.FirstOther != kNone ? outline.FirstOther
                                                        : outline.PrologEnd;
        layout.BodyStart = bodyStart;
    }
    return layout;
}

std::vector<std::string> ReadHTMLText(TProjectTree &tree, TCSSNode *document, const TSourceRef &owner,
                                      std::string_view text, const TMarkupHooks &hooks, TDocumentLayout &layout)
{
    // The layout is filled first because both ReadParts and the body scan depend on it; the caller
    // gets it back as well.
    layout = HTMLLayout(text, ReadsAsXML(document));
    SetLineBreak(document, DetectLineBreak(text));
    std::vector<std::string> problems = ReadParts(tree, document, owner, layout, hooks);
    // Without a known body start no "src" is read and nothing is harvested from the body. Its
    // problems follow those of the parts.
    if (layout.BodyStart != kNone)
        ReadBody(text, layout.BodyStart, document, hooks, problems);
    return problems;
}

std::vector<std::string> ReadHTMLDocument(TProjectTree &tree, TCSSNode *document, std::string_view text,
                                          const TMarkupHooks &hooks)
{
    return ReadMarkupText(tree, document, text, hooks, true);
}

std::string HTMLDocumentText(const TCSSNode *document, const TWriterOptions &options)
{
    const std::string_view text = document->Data.Value.View();
    // Uses the same ReadsAsXML test as reading, so style content is written by the rules it was
    // read with.
    const TDocumentLayout layout = HTMLLayout(text, ReadsAsXML(document));
    return WriteMarkupDocument(document, text, layout, options, true);
}

} // namespace vemora
