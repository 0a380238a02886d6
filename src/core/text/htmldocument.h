#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/model/projecttree.h"
#include "core/text/csswriter.h"

namespace vemora {

// HTML and XHTML documents: where their linked sheets and style elements stand (a link in
// the head, a style element in the head, the body or inline SVG, a style sheet named by a
// "src" in the body), reading them into a document item and writing the document back.
// An .xhtml document is HTML here too; only the text of its style elements is XML. What
// both kinds of document share (the parts, the hooks, the writing of links and style
// elements) is in markupdocument.h, which brings this header along and defines the types
// named here; XML and SVG documents are in xmldocument.h.

struct TDocumentLayout;
struct TMarkupHooks;

// Where the links and style elements of an HTML document stand in its text, and where new
// ones go. With xmlStyles the text of its style elements is XML.
TDocumentLayout HTMLLayout(std::string_view text, bool xmlStyles);

// Reads an HTML or XHTML document's text into its item: Value := text, the line break of
// the text that writing keeps, the linked sheets and the content of the head's style elements (as style
// sheets), and, in the body, every tag with a "src" naming a style sheet, a markup document
// or a folder; elements go to the harvest. Returns the problems met (references that could
// not be decoded); reading goes on past them.
std::vector<std::string> ReadHTMLDocument(TProjectTree &tree, TCSSNode *document, std::string_view text,
                                          const TMarkupHooks &hooks);

// What is saved for an HTML or XHTML document: its Value with the taken tags as their
// items now say.
std::string HTMLDocumentText(const TCSSNode *document, const TWriterOptions &options);

} // namespace vemora
