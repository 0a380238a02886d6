#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/projecttree.h"
#include "core/text/csswriter.h"

namespace vemora {

class TXMLParser;

// The styles of markup documents: which tags of a document the editor takes into its tree
// (linked style sheets and style elements of an HTML head, "xml-stylesheet" instructions
// of an XML prolog), reading them into a document item, and writing the document back
// with those tags rebuilt from the tree. Everything outside the taken tags is copied byte
// for byte: character references, line ends and bytes that are not UTF-8 stay as they are.
//
// Tags are taken only where rebuilding them keeps what they mean; the others stay in place,
// untouched, and are not read:
// - a link is taken when its type is "text/css" and its href names a local ".css" file; a
//   link with other attributes or another rel (media, id, title, "alternate stylesheet")
//   is taken too and written back as it stood while the tree still holds its sheet;
// - a style element is taken when its type is CSS and it has an end tag; when its start
//   tag has attributes (media, id, xmlns), the rebuilt element keeps that start tag, and a
//   later style element is only merged into it when its start tag says the same and the
//   text before it does not end inside a comment or parenthesis (it would take the later
//   CSS in); a style element whose text holds "</style" stays, since written back it could
//   end the rebuilt element;
// - nothing may move past a style-bearing tag that stays: once one follows a taken tag,
//   every later one stays too and the rebuilt block goes just before it, so style sheets
//   apply in the same order as before. Links are taken only before the first taken style
//   element, since the rebuilt block puts links first;
// - tags inside comments, scripts, noscript and template elements are never taken;
// - a reference with a scheme, a network path or a path from the site's root (http:,
//   https:, //, data:, /css/a.css) is never a file item and is kept as written;
// - the rebuilt block never goes after a tag, comment or element that runs to the end of
//   the text: it would become part of it;
// - a style sheet named by a "src" in the body is an item of the document but no link:
//   the head gets no line for it.

// One tag taken into the tree.
struct TTakenTag
{
    std::size_t Start = 0; // its "<"
    std::size_t End = 0;   // after it (a style element: after its end tag) and the blanks after it
    std::string_view TagText; // the (start) tag as written
    std::string_view Content; // a style element's text
    std::string_view Reference; // a link's path as written, without query or fragment
    std::string Path;           // the same, decoded: the name of its file item
    bool IsStyle = false;
    bool Plain = false; // rebuilt in the standard form; else written as it stood
};

// Where a document's styles stand in its text.
struct TMarkupLayout
{
    std::vector<TTakenTag> Taken; // in text order
    std::size_t InsertAt = 0;     // where the rebuilt block goes
    bool WrapInHead = false;      // the document has no head to hold it: "<head>" and "</head>" come along
    std::size_t BodyStart = std::string_view::npos; // where the body part starts (HTML)
    std::vector<std::string> Problems; // references that were not taken, and why
};

TMarkupLayout HTMLLayout(std::string_view text);
TMarkupLayout XMLLayout(std::string_view text);

// What reading a document asks of its caller. AddReference makes the item of a referenced
// file under the document (reference as written, without query; kind by ClassifyPath) and
// returns it, or null with error set. Harvest sees each element of the document.
struct TMarkupHooks
{
    std::function<TCSSNode *(TCSSNode *document, std::string_view reference, std::uint8_t kind, std::string &error)>
        AddReference;
    std::function<void(const TXMLParser &tag)> Harvest;
};

// Reads an HTML or XHTML document's text into its item: Value := text, the line break of
// the text that writing keeps, the linked sheets and the content of the head's style elements (as style
// sheets), and, in the body, every tag with a "src" naming a style sheet, a markup document
// or a folder; elements go to the harvest. Returns the problems met (references that could
// not be decoded); reading goes on past them.
std::vector<std::string> ReadHTMLDocument(TProjectTree &tree, TCSSNode *document, std::string_view text,
                                          const TMarkupHooks &hooks);
// The same for XML and SVG documents: the "xml-stylesheet" instructions of the prolog whose
// type is exactly "text/css". Value stays empty.
std::vector<std::string> ReadXMLDocument(TProjectTree &tree, TCSSNode *document, std::string_view text,
                                         const TMarkupHooks &hooks);

// The link lines of a document: one per visible linked style sheet, in order.
std::string LinkText(const TCSSNode *document, const TWriterOptions &options);
// The document's own CSS: its rules, blocks, comments, at-rules and imports.
std::string StyleText(const TCSSNode *document, const TWriterOptions &options);
// LinkText, then a style element holding StyleText when that is not empty.
std::string HeadBlock(const TCSSNode *document, const TWriterOptions &options);

// What is saved for an HTML or XHTML document: its Value with the taken tags replaced by
// the head block.
std::string HTMLDocumentText(const TCSSNode *document, const TWriterOptions &options);
// What is saved for an XML or SVG document, whose text is read from its file again: the
// text with the taken instructions replaced by one per visible linked style sheet, put in
// before the first tag that is not an instruction.
std::string XMLDocumentText(const TCSSNode *document, std::string_view fileText, const TWriterOptions &options);

} // namespace vemora
