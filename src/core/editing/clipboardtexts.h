#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/editing/itemcommands.h"
#include "core/files/projectfiles.h"
#include "core/text/csswriter.h"

namespace vemora {

// What Copy puts on the clipboard and Paste finds there: CSS text, a list of files (full
// paths), or both.
struct TClipboardContent
{
    bool HasText = false;
    std::string Text;
    std::vector<std::string> Files;

    bool HasFiles() const { return !Files.empty(); }
};

// "Copy Item": a file or folder item as a list of its one path; any other item as its
// text (a declaration, a rule with its block, a block with its rules, a comment); nothing
// focused: an empty text.
TClipboardContent CopyItemClip(TCSSNode *focused, const TWriterOptions &options);
// "Copy Contents": a folder (nothing focused: the project) as the list of its visible file
// and folder items; a declaration whose value is a url() as the file it names and its
// value text; any other item as its content, trimmed (a rule's declarations without the
// selector and braces).
TClipboardContent CopyContentClip(TCSSNode *focused, TProjectTree &tree, const TWriterOptions &options);

// File lists as the desktop passes them: "text/uri-list" (one "file://" URI a line, CR
// LF) and GNOME's "x-special/gnome-copied-files" ("copy" or "cut", then the URIs). Paths
// are bytes; what is not a plain URI character is written as "%XX".
std::string FileUri(std::string_view path);
std::string UriList(const std::vector<std::string> &paths);
std::string GnomeCopiedFiles(const std::vector<std::string> &paths, bool cut = false);
// The local files of such a list, in order; comments, remote URIs and broken escapes are
// left out.
std::vector<std::string> ReadUriList(std::string_view text);
std::vector<std::string> ReadGnomeCopiedFiles(std::string_view text);
// File managers also put the files as plain text (paths or URIs, one a line): such a text
// is the file list again, not CSS to paste.
bool TextNamesFiles(std::string_view text, const std::vector<std::string> &files);

// Where pasted CSS goes for a focused item: a sheet, a document or a block takes it; a
// rule takes declarations, and rules or at-rules go beside it into its container; a
// declaration, a comment or a statement pastes as the item that holds it. Null: into the
// current style (a new sheet when there is none), for folders, other files and nothing.
TCSSNode *PasteTarget(TCSSNode *focused, std::string_view text);
// True when the text holds a block or an at-rule, which a rule cannot hold as a
// declaration.
bool TextHoldsRules(std::string_view text);

// "Paste as Text" and "Paste as File(s)" on the focused item.
class TClipboardCommands
{
public:
    TClipboardCommands(TProjectTree &tree, TProjectFiles &files, ICommandHost &host)
        : m_tree(tree), m_files(files), m_host(host)
    {
    }

    // Reads the text as CSS into the paste target; the rule it made last, or the item that
    // took the text, is focused and expanded.
    TCommandOutcome PasteText(TCSSNode *focused, std::string_view text);
    // On a declaration: its value becomes the url() of the first file (none clears it).
    // Elsewhere the files are added to the project there; errors come back one a line.
    TCommandOutcome PasteFiles(TCSSNode *focused, const std::vector<std::string> &files, std::string &errors);

private:
    // The text, as the items it holds are written at the end of target in the style of the
    // file: read there, it gives those items, laid out as their neighbours are.
    std::string InFileStyle(TCSSNode *target, std::string_view text);

    TProjectTree &m_tree;
    TProjectFiles &m_files;
    ICommandHost &m_host;
};

} // namespace vemora
