#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/sourcetext.h"
#include "core/model/projecttree.h"
#include "core/text/csswriter.h"

namespace vemora {

// XML and SVG documents: the "xml-stylesheet" instructions of their prolog and their style
// elements, reading them into a document item and writing the document back; and the XML
// text of a style element, whose character references and CDATA sections are decoded when
// read and written back as they were. What both kinds of document share (the parts, the
// hooks, the writing of links and style elements) is in markupdocument.h, which brings this
// header along and defines the types named here; HTML documents are in htmldocument.h.

struct TDocumentLayout;
struct TMarkupHooks;

// Where the "xml-stylesheet" instructions and style elements of an XML document stand in
// its text, and where new instructions go.
TDocumentLayout XMLLayout(std::string_view text);

// Decodes the text of an XML element: character references and the predefined entities,
// CDATA sections as their text; comments, instructions and tags give no text. pieces tell
// where each run of the decoded text came from. Any other entity stays as written; so does
// a reference to a character beyond ASCII when narrow (the document is in a single-byte
// encoding, which may not hold it).
std::string DecodeXMLText(std::string_view raw, std::vector<TRawPiece> *pieces = nullptr, bool narrow = false);
// Whether a document declares an encoding other than UTF-8 (in its XML declaration, or a
// meta charset near its start).
bool DeclaresNarrowEncoding(std::string_view text);

// Reads an XML or SVG document's text into its item as ReadHTMLDocument does an HTML one;
// its links are the "xml-stylesheet" instructions of the prolog whose type is exactly
// "text/css". Value stays empty.
std::vector<std::string> ReadXMLDocument(TProjectTree &tree, TCSSNode *document, std::string_view text,
                                         const TMarkupHooks &hooks);

// What is saved for an XML or SVG document: the text it was read from (fileText when it
// keeps none) with the taken instructions and style elements as their items now say.
std::string XMLDocumentText(const TCSSNode *document, std::string_view fileText, const TWriterOptions &options);

} // namespace vemora
