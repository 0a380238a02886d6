#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/sourcetext.h"
#include "core/model/projecttree.h"
#include "core/text/markupdocument.h"

namespace vemora {

// What the HTML and XML documents share beneath markupdocument.h: the reading of the parts
// a layout found and the writing of a document back, with the pieces of each kind that
// the shared writer calls. For htmldocument.cpp, xmldocument.cpp and markupdocument.cpp
// alone; callers use markupdocument.h.

constexpr std::size_t kNone = std::string_view::npos;

// A reference to a style sheet file of ours: Reference and Path set, true. Problems of
// decoding are told.
bool StyleSheetReference(std::string_view href, TDocumentPart &tag, std::vector<std::string> &problems);

// The document's text becomes its source; the style elements' texts are read into it as
// sources of their own, told apart by their place.
TSourceRef KeepDocumentText(TCSSNode *document, std::string_view text);
// The line break the document was read with, which writing keeps.
void SetLineBreak(TCSSNode *document, std::string_view lineBreak);
// Reads a document's text into its item, which keeps the text (an HTML document's Value is
// it too); html: an HTML or XHTML document, else an XML one.
std::vector<std::string> ReadMarkupText(TProjectTree &tree, TCSSNode *document, std::string_view text,
                                        const TMarkupHooks &hooks, bool html);
// Reads the style elements of layout into the document and makes the items of its linked
// sheets, in text order. Returns the layout's problems, then those of the links. Without
// owner only the links are read: the style elements wait for StreamMarkupDocument.
std::vector<std::string> ReadParts(TProjectTree &tree, TCSSNode *document, const TSourceRef &owner,
                                   TDocumentLayout &layout, const TMarkupHooks &hooks);

// The text of a document (text, its parts as layout found them) with the taken tags as
// their items now say; html: an HTML or XHTML document, else an XML one.
std::string WriteMarkupDocument(const TCSSNode *document, std::string_view text, const TDocumentLayout &layout,
                                const TWriterOptions &options, bool html);
// The same text in the layout (options.Format) for a document whose links ReadParts read
// without an owner: each style element is read into the document just before it is
// written and deleted after (one whose CSS is longer than pieceSize a piece at a time), and
// the text goes to put in pieces. Returns put's first error.
std::string StreamMarkupDocument(TProjectTree &tree, TCSSNode *document, std::string_view text,
                                 const TDocumentLayout &layout, const TWriterOptions &options, bool html,
                                 IShorthandSplitter *shorthands, const TPutText &put, std::size_t pieceSize);

// Reads a document's text into its item as ReadHTMLDocument and ReadXMLDocument do, its
// style elements as sources of owner, or not at all without one; layout: where its parts
// stand. Returns the problems met.
std::vector<std::string> ReadHTMLText(TProjectTree &tree, TCSSNode *document, const TSourceRef &owner,
                                      std::string_view text, const TMarkupHooks &hooks, TDocumentLayout &layout);
std::vector<std::string> ReadXMLText(TProjectTree &tree, TCSSNode *document, const TSourceRef &owner,
                                     std::string_view text, const TMarkupHooks &hooks, TDocumentLayout &layout);

// From htmldocument.cpp, for the shared writing:

// The kinds of document whose style elements hold XML: an .xhtml file is read as XML by
// browsers, an .html one as HTML whatever its text says.
bool ReadsAsXML(const TCSSNode *document);
// The style sheets the body refers to by "src", decoded, in text order. Reading made an
// item for each; they are no linked sheets and get no link in the head.
std::vector<std::string> BodySheets(std::string_view text, std::size_t from);
// "</style" in any case before a blank, "/" or ">": in a style element of HTML it would end
// the element. At the end of the text it stands before next: the element's own end tag,
// whose "<" keeps it text, unless something is put in between.
std::string EscapeStyleEnd(std::string css, char next = '<');

// From xmldocument.cpp, for the shared writing:

// CSS as the content of an XML style element: escaped, or in a CDATA section; references
// that the raw text it was read from left undecoded stay references.
std::string EncodeForXML(std::string_view css, bool cdata, std::string_view references = {});

} // namespace vemora
