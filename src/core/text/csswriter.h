#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/projecttree.h"
#include "core/text/namecase.h"

namespace vemora {

// Writing items as CSS text: the functions every caller uses. Behind them stand two
// writers, the layout writer of Format (layoutwriter.h) and the source-keeping writer of
// Save (sourcewriter.h); the case rules of names come along from namecase.h.

// What shapes the written text. Saving and the code view keep the text of every item that
// nobody changed as it was read; the layout (compact toggle, indent, case options) shapes
// the items that were changed or made, and every item when Format is set.
struct TWriterOptions
{
    bool Compact = false;
    int IndentWidth = 1;
    bool UppercaseSelectors = false;
    bool UppercaseProperties = false;
    // Line break of the text, unless the file being written was read with another one.
    std::string LineBreak = "\n";
    // Every item in the layout, whatever its source.
    bool Format = false;
};

// The text of one item, as the code view shows it and the clipboard takes it: what saving
// writes for it, without the blanks in front of it.
std::string ItemText(const TCSSNode *node, const TWriterOptions &options);
// The content of an item: a property's value and the texts of its visible children; for a
// style sheet its whole text.
std::string BodyText(const TCSSNode *node, const TWriterOptions &options);
// What is saved for a style sheet item: its text, in the line break the file was read with.
std::string StyleSheetText(const TCSSNode *file, const TWriterOptions &options);
// The items of one style element of a document: the children of parent that only marks
// (by row), as saving writes them, then what followed them in source, the text they were
// read from. With xml, text read from a decoded source goes out as the bytes it was decoded
// from and any other text is encoded for XML. In the layout (Format) nothing of source is kept.
// Only rows from firstRow up to endRow are looked at, so that a document of many style
// elements is written in time linear in its items.
// lookedAround (when given) tells whether an item made or changed took its blanks or style
// from the items around it, which a part of a sheet may not hold all of.
std::string StyleItemsText(const TCSSNode *parent, const std::vector<bool> &only, const TSourceText *source,
                           const TWriterOptions &options, bool xml, std::uint32_t firstRow = 0,
                           std::uint32_t endRow = UINT32_MAX, bool *lookedAround = nullptr);
// Whether saving writes an item from the text it was read from (with the comments its text
// holds), rather than in the layout.
bool WrittenAsRead(const TCSSNode *node, const TWriterOptions &options);

// The children of parent from row first on, each with the blanks saving puts in front of
// it, as saving writes them after the children before them: read into parent after those,
// the text gives items that are written back as it stands.
std::string TrailingItemsText(const TCSSNode *parent, std::uint32_t first, const TWriterOptions &options);
// A rule or declaration a command made and the user left empty (no name, and no value or
// nothing written inside): it is never written, since all it would write is " {}" or ": ;".
bool UnnamedNewItem(const TCSSNode *node);

// Items that are CSS text of their own: rules, declarations, blocks, comments, at-rules and
// "@import" statements (not a document's links or the files it refers to).
bool IsStyleItem(const TCSSNode *node);
// StyleSheetText handed to put in pieces as it is made (about a megabyte each, in the
// layout), so a large sheet's text is never held whole. Returns put's first error.
std::string WriteStyleSheet(const TCSSNode *file, const TWriterOptions &options,
                            const std::function<std::string(std::string_view)> &put);
// What saving puts in front of an item: the blanks it was read with, or for an item made
// by a command, the blanks its neighbours were read with.
std::string ItemBefore(const TCSSNode *node, const TWriterOptions &options);

} // namespace vemora
