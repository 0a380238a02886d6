#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/model/cssdata.h"

namespace vemora {

// How a source text lays items out, as the source writer reads it: the blanks and indents
// around items, how a block opens and a declaration's colon stands, and which items show the
// file's own style for an item a command made.

// What a search for an item to learn from looks for.
enum TLearn : std::uint8_t {
    lrBlock = 0,
    lrDeclaration = 1,
    lrColon = 2,
    lrImportant = 3,
    lrBlockBefore = 4,
    lrClosing = 5,
    lrCount = 6
};

// False for the items that are no CSS text: a document's links, the files and folders it refers to.
bool WritesText(const TCSSNode *node);

// Rules and @media blocks: the items with a block of their own.
bool IsBlockKind(std::uint8_t kind);
// Items whose children are written after their own text.
bool WritesChildren(std::uint8_t kind);

// The blanks at the end of a text: the part after its last byte that is not blank.
std::string_view BlankSuffix(std::string_view text);

// The indentation a before gives: the blanks after its last line end.
std::string_view IndentOf(std::string_view before);

// The blanks of from with the indentation after their last line break replaced by indent;
// blanks without a line break stay as they are.
std::string Reindented(std::string_view blanks, std::string_view indent);

// What one indentation level adds: inner's indentation past outer's; all of inner when
// the two do not share outer as a start.
std::string_view IndentUnit(std::string_view inner, std::string_view outer);

// The source text of an item.
std::string_view Raw(const TCSSData &d, std::uint32_t from, std::uint32_t to);

// The colon with its blanks, and " !important" as the declaration was read, when its
// text has them without a comment inside.
void RawDeclarationParts(const TCSSData &d, std::string &between, std::string &important);

// The blanks and "{" after a block's prelude as read, when its own text has a "{".
std::string RawBlockOpening(const TCSSData &d);

// Whether a sibling's blanks show how an item of node's kind stands: declarations beside
// declarations, everything else beside everything else.
bool SameLine(const TCSSNode *a, const TCSSNode *b);

// Whether an item shows the file's style of the kind asked for.
bool Teaches(const TCSSNode *n, TLearn what);

} // namespace vemora
