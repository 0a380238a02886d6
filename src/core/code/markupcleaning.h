#pragma once

#include <string>
#include <string_view>

#include "core/model/projecttree.h"

namespace vemora {

// The "Delete all ..." commands of the code page: each walks the tags of a markup text and
// gives the text without the things it removes, with their number and the message for the
// status bar. The caller puts the text into the editor only when Count is not 0, so a
// command that finds nothing changes nothing.
//
// Text before the first "<" is kept as it stands, so a page that begins with a line end or
// a byte-order mark loses nothing. Start tags written anew keep every attribute that is not
// removed, valueless ones ("checked") included.
struct TCleanResult
{
    std::string Text;
    int Count = 0;
    std::string Message;
};

// Script elements go with everything between their tags, and attributes named "on..." go
// from the start tags written anew. An empty-element tag is a whole element by itself, and
// nested elements of the same name end at their own end tag.
TCleanResult DeleteAllScripts(std::string_view text);
// Form elements (the tags around them and their content); other tags stay as written.
TCleanResult DeleteAllControls(std::string_view text);
TCleanResult DeleteAllObjects(std::string_view text);
// Image tags; the text after each stays.
TCleanResult DeleteAllImages(std::string_view text);
// Every tag; only the text between tags stays.
TCleanResult DeleteAllML(std::string_view text);
// Class attributes of start tags.
TCleanResult DeleteAllClasses(std::string_view text);
// Markup comments, each from "<!--" through its "-->", even when it holds a ">". The
// document type and other "<!" declarations stay, and so does whatever stands inside
// script and style elements, which is their text and not markup.
TCleanResult DeleteAllMarkupComments(std::string_view text);

// The tree part of "Delete all comments": the focused item when it is a comment, else the
// comments below it, leaving alone what belongs to files below it (imports, linked sheets).
// Runs inside one update; the file that held them becomes "Modified". Returns the count.
int DeleteTreeComments(TProjectTree &tree, TCSSNode *focused);
// "Deleted " + count + what, as every cleaning command reports.
std::string DeletedMessage(int count, std::string_view what);

// Which entries of the delete menu are open for a focused item.
struct TDeleteMenuState
{
    bool All = false;      // every entry: a markup document is focused
    bool Comments = false; // "Delete all comments"
};
TDeleteMenuState DeleteMenuState(const TCSSNode *focused);

} // namespace vemora
