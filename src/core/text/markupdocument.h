#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/sourcetext.h"
#include "core/model/projecttree.h"
#include "core/text/cssreader.h"
#include "core/text/csswriter.h"
#include "core/text/htmldocument.h"
#include "core/text/xmldocument.h"

namespace vemora {

class TXMLParser;

// The styles of markup documents: which tags of a document the editor takes into its tree
// (linked style sheets of an HTML head, "xml-stylesheet" instructions of an XML prolog, and
// every style element, in the head, the body or inline SVG), reading them into a document
// item, and writing the document back. Nothing moves: a link or style element stays where
// it stood, and is written as it was read unless one of its items changed; a style element
// then gets its new CSS, in which only the changed items' lines differ. The rest of the
// document is copied byte for byte: character references, line ends and bytes that are not
// UTF-8 stay as they are. The text of a style element of an XML document (or of inline SVG
// and MathML in HTML) is XML: its character references and CDATA sections are decoded when
// read and written back as they were, or encoded anew for what changed.
//
// Tags inside comments, scripts, noscript, template and title are never taken; a
// reference with a scheme, a network path or a path from the site's root (http:, https:,
// //, data:, /css/a.css) is never a file item; a style sheet named by a "src" in the body is
// an item of the document but no link.
//
// This header holds what both kinds of document share: the parts taken, the hooks of
// reading, the link and style texts. The reading and writing of each kind are in
// htmldocument.h and xmldocument.h, which come with it.

// Where a text made in pieces goes; returns an error text, empty on success.
using TPutText = std::function<std::string(std::string_view)>;

// One part of a document taken into the tree.
struct TDocumentPart
{
    bool IsStyle = false;
    std::size_t Start = 0;        // its "<"
    std::size_t End = 0;          // after it (a style element: after its end tag)
    std::size_t ContentStart = 0; // a style element's text
    std::size_t ContentEnd = 0;
    bool Xml = false;             // the style element's text is XML
    bool RawText = false;         // to an HTML parser it ends at the first "</style", CDATA or not
    std::string_view Reference;   // a link's path as written, without query or fragment
    std::string Path;             // the same, decoded: the name of its file item
};

// Where a document's styles stand in its text.
struct TDocumentLayout
{
    std::vector<TDocumentPart> Parts; // in text order
    std::size_t InsertAt = 0;         // where new links and a new style element go
    bool WrapInHead = false;          // the document has no head to hold them: "<head>" comes along
    std::size_t BodyStart = std::string_view::npos; // where the body part starts (HTML)
    std::vector<std::string> Problems; // references that were not taken, and why
    // The document declares a single-byte encoding: references in the XML text of its style
    // elements to characters beyond ASCII are not decoded, so that they are written back as
    // references and never as UTF-8 bytes.
    bool NarrowEncoding = false;
};

// What reading a document asks of its caller. AddReference makes the item of a referenced
// file under the document (reference as written, without query; kind by ClassifyPath) and
// returns it, or null with error set. Harvest sees each element of the document.
struct TMarkupHooks
{
    std::function<TCSSNode *(TCSSNode *document, std::string_view reference, std::uint8_t kind, std::string &error)>
        AddReference;
    std::function<void(const TXMLParser &tag)> Harvest;
    // Splits the shorthands of the style elements; none keeps every declaration whole.
    IShorthandSplitter *Shorthands = nullptr;
};

// What "format" writes for a document read from text into its item (kind and name set,
// no children yet): the text HTMLDocumentText or XMLDocumentText gives with
// options.Format after ReadHTMLDocument or ReadXMLDocument, made one style element at a
// time, so that only the items of the element being written are held, and handed to put
// in pieces; a style element whose CSS is longer than pieceSize is itself read a piece at
// a time (tests take a few bytes). problems: those reading meets. Returns put's first error.
std::string FormatDocumentStream(TProjectTree &tree, TCSSNode *document, std::string_view text,
                                 const TMarkupHooks &hooks, const TWriterOptions &options, const TPutText &put,
                                 std::vector<std::string> &problems, std::size_t pieceSize = 1u << 18);

// The link lines of a document's new linked sheets.
std::string LinkText(const TCSSNode *document, const TWriterOptions &options);
// The document's own CSS: its rules, blocks, comments, at-rules and imports, as saving
// writes them into its style elements.
std::string StyleText(const TCSSNode *document, const TWriterOptions &options);

} // namespace vemora
