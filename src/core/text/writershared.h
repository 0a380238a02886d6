#pragma once

#include <string>
#include <string_view>

#include "core/model/projecttree.h"
#include "core/text/cssparser.h"

namespace vemora {

// What the layout writer and the source-keeping writer both need and must agree on: how a
// text left open is closed, how an "@import" is written, which style sheet items are links
// rather than text, and which names keep their case. For the two writers alone; everyone
// else asks csswriter.h.

// What closes a text that ends open (a string, a comment, brackets), as the end of the
// text closed it; empty for most texts, which are spared the scan.
std::string Closers(std::string_view text, TOpenText state = {}, bool spaced = false);
// A style sheet item that is no "@import": a document's link, or nothing without a name.
bool LinkedSheet(const TCSSNode *node);
// The text of an import: the plain form rebuilt; url(), media queries, layer() and
// supports() as they were written.
void AppendImport(std::string &out, const TCSSNode *node);
// Selectors in the style of an XML or SVG document match element names with case.
bool CaseSensitiveElements(const TCSSNode *node);
// A declaration read without a name (": red") keeps its whole text as the name; another
// colon would grow it at every save.
bool WritesColon(const TCSSData &d);
// A custom property with an empty value: written "--x:;", since a blank after the colon is a
// value of its own to some engines. One read as "--x: ;" is no such one: it keeps its blank,
// which those engines take as its value (and older ones as the token that makes it valid).
bool EmptyCustomProperty(const TCSSData &d);
bool BlankCustomProperty(const TCSSData &d);
// A declaration whose name keeps its case whatever the case options say.
bool KeepsPropertyCase(const TCSSNode *node);

} // namespace vemora
