#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/text/cssreader.h"
#include "core/text/csswriter.h"

namespace vemora {

// Formatting a style sheet of any size in little memory: the sheet is read a piece at a
// time, its top-level items (a rule, a block with everything in it, a comment, a run of
// loose declarations) go through the reader and the layout writer of the whole sheet, are
// written and dropped, and the next piece reuses their memory. What the whole sheet
// decides (its byte order mark, its line break, the blanks the layout trims at its two
// ends) is carried along. The text is byte for byte the one FormatSheetText gives; an item
// that never ends (an unclosed block) is held whole, as it must be.

using TPut = std::function<std::string(std::string_view)>;
// Appends the next bytes of the sheet to buffer; sets end once there are no more. Returns
// an error text, empty on success.
using TReadMore = std::function<std::string(std::string &buffer, bool &end)>;

// The formatted text of a sheet read whole (the tree the editor builds), followed by the
// sheet's line break when the text is not empty: what "format" writes for it.
std::string FormatSheetText(std::string text, const TWriterOptions &options, IShorthandSplitter *shorthands,
                            std::string_view name = {});

// The same text, read through read and handed to put in pieces. name goes into the
// sheet's item as its file name; a piece holds at least pieceSize bytes (a megabyte; tests
// take a few). Returns the first error of read or put.
std::string FormatSheetStream(const TReadMore &read, const TWriterOptions &options, IShorthandSplitter *shorthands,
                              const TPut &put, std::string_view name = {}, std::size_t pieceSize = 1u << 20);

} // namespace vemora
