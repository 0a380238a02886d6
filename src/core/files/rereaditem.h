#pragma once

#include <string_view>

#include "core/model/projecttree.h"

namespace vemora {

class TProjectFiles;

// Reads an item anew from a text (the code view's, or one that undo brings back), inside
// one update: its children go and the text is read into it by its kind. Files below it that
// hold loaded content (a linked sheet with its rules, unsaved edits included) are kept and
// take the place of the items the new reading makes for the same names, so typing in a
// document never drops them.
void ReReadItem(TProjectTree &tree, TProjectFiles &files, TCSSNode *item, std::string_view text);

} // namespace vemora
