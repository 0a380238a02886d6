#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/projecttree.h"
#include "core/text/csswriter.h"

namespace vemora {

// The layout writer: every item written from its kind, name and value in the layout the
// options ask for, never from the text it was read from. It gives the text of Format and the
// content of a declaration; what Save writes keeps the text as read (sourcewriter.h). Its
// class stays inside layoutwriter.cpp, so that the steps it takes for every item fold into
// its loop; these are its entries, for csswriter.cpp. Other callers use the functions of
// csswriter.h. lineBreak is the line break of the text written.

// One item with its content.
std::string LayoutItemText(const TCSSNode *node, const TWriterOptions &options, std::string_view lineBreak);
// The content of node: its visible children, after the byte order mark a style sheet was
// read with. Trimmed at both ends.
std::string LayoutBodyText(const TCSSNode *node, const TWriterOptions &options, std::string_view lineBreak);
// The children of parent that only marks (by row).
// Rows before firstRow and from endRow on are not looked at.
std::string LayoutItemsText(const TCSSNode *parent, const std::vector<bool> &only, const TWriterOptions &options,
                            std::string_view lineBreak, std::uint32_t firstRow = 0, std::uint32_t endRow = UINT32_MAX);
// LayoutBodyText of a style sheet handed to put in pieces of about a megabyte as it is
// made. Returns put's first error.
std::string LayoutStyleSheet(const TCSSNode *file, const TWriterOptions &options, std::string_view lineBreak,
                             const std::function<std::string(std::string_view)> &put);

// The same for a sheet read a few top-level items at a time (sheetstream.h): the items of
// file go through the writer that writes the whole sheet, which stays open between them,
// so the text is the one LayoutStyleSheet gives for all of them at once.
class TLayoutSheetStream
{
public:
    // byteOrderMark: the mark the sheet was read with, which stays in front of it.
    TLayoutSheetStream(const TCSSNode *file, const TWriterOptions &options, std::string_view lineBreak,
                       std::string_view byteOrderMark, std::function<std::string(std::string_view)> put);
    ~TLayoutSheetStream();
    TLayoutSheetStream(const TLayoutSheetStream &) = delete;
    TLayoutSheetStream &operator=(const TLayoutSheetStream &) = delete;

    // Writes the children file holds now, the next items of the sheet; the caller deletes
    // them before it reads the next ones.
    void Items();
    // The same for the items of another style sheet item that stands for the same sheet
    // (the next piece, read into a tree of its own).
    void Items(const TCSSNode *file);
    // Ends the sheet (its last blanks trimmed) and hands put the rest. Returns put's first error.
    std::string Finish();

private:
    struct TImpl;
    std::unique_ptr<TImpl> m_impl;
};

} // namespace vemora
