#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/sourcetext.h"
#include "core/model/projecttree.h"
#include "core/text/csswriter.h"

namespace vemora {

// The source-keeping writer: what Save writes. Items nobody changed are written from the
// text they were read from, changed and new ones in the layout, with the blanks of their
// neighbours; texts the file left open are closed once something follows them. Format
// needs none of this (layoutwriter.h). Its class stays inside sourcewriter.cpp, so that the
// steps it takes for every item fold into its loop; these are its entries, for
// csswriter.cpp. Other callers use the functions of csswriter.h. lineBreak is the line
// break of the text written where an item has none of its own.

// One item, without what stands before it.
std::string SourceItemText(const TCSSNode *node, const TWriterOptions &options, std::string_view lineBreak);
// A style sheet or another container: what stands before its first item, its items and
// what stands after its last.
std::string SourceContainerText(const TCSSNode *node, const TWriterOptions &options, std::string_view lineBreak);
// Some of parent's children (those only marks, by row), then the tail of the text they
// were read from. With xml, text of a decoded source goes out as the bytes it was decoded
// from, and any other text encoded for XML.
// Rows before firstRow and from endRow on are not looked at. Text that is encoded keeps
// the references tail's raw text holds that could not be decoded. lookedAround (when given)
// tells whether an item made or changed took its blanks or style from items around it.
std::string SourceItemsText(const TCSSNode *parent, const std::vector<bool> &only, const TSourceText *tail,
                            const TWriterOptions &options, std::string_view lineBreak, bool xml,
                            std::uint32_t firstRow = 0, std::uint32_t endRow = UINT32_MAX,
                            bool *lookedAround = nullptr);
// The children of parent from row first on, each with its blanks, as they follow the
// children before them.
std::string SourceTrailingItemsText(const TCSSNode *parent, std::uint32_t first, const TWriterOptions &options,
                                    std::string_view lineBreak);
// Whether an item is written from its source text.
bool SourceWritesAsRead(const TCSSNode *node, const TWriterOptions &options, std::string_view lineBreak);
// The blanks in front of an item that was made by a command.
std::string SourceGeneratedBefore(const TCSSNode *node, const TWriterOptions &options, std::string_view lineBreak);

} // namespace vemora
