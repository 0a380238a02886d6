#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/diskstamp.h"
#include "core/files/filetwins.h"
#include "core/files/safewrite.h"
#include "core/model/projecttree.h"
#include "core/text/csswriter.h"
#include "core/text/markupdocument.h"
#include "core/values/shorthandsplitter.h"

namespace vemora {

class TCSSReader;
class TXMLParser;

// The answer to "Save changes to ...?".
enum class TSaveAnswer : std::uint8_t { saYes, saNo, saCancel };
// The answer to "... was changed by another program": read it again (the user's changes
// go), keep the user's text (the other program's changes go at the next save), or neither.
enum class TDiskAnswer : std::uint8_t { daReload, daKeep, daCancel };

// The answer to "The last save of ... did not finish": put the ".bak" text back, keep the
// file as it is (the journal goes), or leave both for now (a save stays refused).
enum class TUnfinishedAnswer : std::uint8_t { uaRestore, uaKeep, uaLeave };

// What the file commands ask of the window around them: dialogs, the code view, the
// desktop's folders and the views to keep in step. The GUI answers with its widgets; tests
// fake what they need. Every default asks nobody and changes nothing.
class IProjectHost
{
public:
    virtual ~IProjectHost() = default;
    // The user's Documents folder, where a file without a folder goes.
    virtual std::string DocumentsFolder() { return {}; }
    // The code editor's text when it shows item and is what saving item writes; nothing
    // when the tree's text is to be written.
    virtual std::optional<std::string> EditorText(const TCSSNode * /*item*/) { return std::nullopt; }
    // A question with OK and Cancel ("Clear Project?"); true is OK.
    virtual bool Confirm(std::string_view /*question*/) { return true; }
    // "Save changes to "path"?" about a modified file whose unsaved changes a command is
    // about to drop.
    virtual TSaveAnswer AskSaveFile(TCSSNode * /*file*/) { return TSaveAnswer::saNo; }
    // A file about to be read or saved was being saved in place when the process died
    // (message says so, and where its old text is).
    virtual TUnfinishedAnswer AskUnfinishedSave(const TUnfinishedSave & /*save*/, std::string_view /*message*/)
    {
        return TUnfinishedAnswer::uaLeave;
    }
    // "FILE was changed by another program. Reload it ... or keep yours ...?", asked before
    // a save writes over a text the program has not read.
    virtual TDiskAnswer AskChangedOnDisk(TCSSNode * /*file*/) { return TDiskAnswer::daCancel; }
    // "PATH does not look like text (reason). Open it anyway?"; true opens it.
    virtual bool AskOpenBinary(std::string_view /*path*/, std::string_view /*reason*/) { return false; }
    // The icon of a project item, or kImageNotComputed to leave it to the view.
    virtual std::int32_t ItemIcon(const TCSSNode * /*item*/) { return kImageNotComputed; }
    virtual std::int32_t SelectorIcon(std::string_view /*name*/) { return kImageNotComputed; }
    // The item's content was read (a focus context that holds it is derived anew).
    virtual void ContentLoaded(TCSSNode * /*item*/) {}
    virtual void Select(TCSSNode * /*item*/) {}
    virtual void Expand(TCSSNode * /*item*/) {}
};

// Takes the tags of a document while it is read from its file.
class ITagHarvest
{
public:
    virtual ~ITagHarvest() = default;
    virtual void Tag(const TXMLParser &parser) = 0;
};

// Whoever keeps a theme of the elements of each document (the selector space does). The
// files only tell which documents the user adds and which are read; the themes live a
// floor above them.
class IDocumentThemes
{
public:
    virtual ~IDocumentThemes() = default;
    // A file item the user added: its theme is made when missing.
    virtual void FileAdded(TCSSNode *item) = 0;
    // A document is read (its theme is made when missing). With harvest the document comes
    // from its file and its tags are wanted: the harvest returned takes them, and ends when
    // it is destroyed; null when there is none.
    virtual std::unique_ptr<ITagHarvest> DocumentRead(TCSSNode *document, bool xml, bool harvest) = 0;
};

// Where AddFileItem puts the new item relative to its target.
enum class TAttachMode : std::uint8_t { amAddChildLast, amInsertBefore, amInsertAfter };

struct TItemResult
{
    TCSSNode *Item = nullptr;
    std::string Error;
};

struct TSaveResult
{
    bool IsFile = false; // the item is a file item
    std::string Error;   // why the save failed; the item keeps its status then
    std::string Notice;  // what the save met and dealt with that the user should hear of
    bool Stopped = false; // the user chose not to write it; the item keeps its status
};

// The project's files: how folder and file items are made and named, how a file item's
// content is loaded, and how files are saved, reloaded, swapped with their backup and
// replaced. Names of items below a folder are relative to the item they hang under; paths
// compare exactly. Expected failures come back as error texts; nothing throws.
class TProjectFiles
{
public:
    TProjectFiles(TProjectTree &tree, IProjectHost &host, IDocumentThemes *documentThemes = nullptr);

    void SetWriterOptions(const TWriterOptions &options) { m_options = options; }
    const TWriterOptions &WriterOptions() const { return m_options; }
    // Loading waits until start-up has loaded the named icons; before that it does nothing.
    void SetIconsLoaded(bool loaded) { m_iconsLoaded = loaded; }
    void SetFileSystem(IFileSystem &fileSystem) { m_fileSystem = &fileSystem; }

    // The one way file items are made. Without a target a top-level folder item is made for
    // the file's folder (an existing top-level folder of that exact path is used instead),
    // or for the Documents folder when the path has none. An empty path makes a new file
    // with the first free default name of kind ("style1.css", "file1.html", ...): free
    // among the parent's children, the parent and its ancestors, and on disk. urlEncoded
    // says that the path is a reference from a document and is URL-decoded first; paths
    // from the file system are taken as they are. An existing folder gives a folder item.
    TItemResult AddFileItem(std::string_view path, TCSSNode *target, TAttachMode mode = TAttachMode::amAddChildLast,
                            std::uint8_t kind = nkCSSFile, bool urlEncoded = false);
    // A new top-level folder item (the Documents folder for an empty path), selected. An
    // existing folder lists its style sheets, documents and sub-folders when its content is
    // loaded (on expansion), and each sub-folder its own in turn.
    TCSSNode *AddFolderItem(std::string_view path);
    // Adds files and folders as "Open...", the command line (target the root) and "Add
    // File..." (target the focused item) do: folders at the top, files into the target's
    // file or folder, each next path under the parent of the item made before it. A path
    // that MayAddPath turns down gets no item (its error, if any, in the result).
    std::vector<TItemResult> AddPaths(TCSSNode *target, const std::vector<std::string> &paths);
    // Whether a path may join the project: a file that cannot be read may not (error says
    // why), a sheet or document that is not text only when the user says so. A folder, a
    // file of another kind (a picture: never read) and a file that does not exist yet may.
    bool MayAddPath(const std::string &path, std::string &error);
    // Makes a new file at path, which must not exist: from the data folder's template for
    // its extension when there is one, else empty; missing folders on the way are made.
    // Returns an error text, empty on success.
    static std::string CreateNewFile(const std::string &path);
    // The current style of the focused item; when there is none, a new style sheet in the
    // focused item's file or folder (or in a new folder for the Documents folder). Loaded.
    TItemResult EnsureCurrentStyle(TCSSNode *focused);

    // Reads a file item's content from disk into the tree, once: style sheets as CSS,
    // XML and SVG documents and HTML documents as markup, other files not at all. Status
    // becomes "Loaded", or "Added" when the file is missing; an item that was "Modified"
    // before stays so. Returns an error text (the file could not be read; nothing changes)
    // or the problems met in a document, one a line.
    std::string LoadFileContent(TCSSNode *item);
    // Reads a markup document's text into its item: from its file (fromEditor false: its
    // elements are harvested into its theme) or from the code view (the document becomes
    // "Modified"). The caller deletes old children first.
    std::string ReadDocumentText(TCSSNode *document, std::string_view text, bool fromEditor);
    // What "format" writes for a document item read from text (no children yet), made one
    // style element at a time and handed to put in pieces; the text ReadDocumentText, then
    // the document's text in the layout, would give. problems: as ReadDocumentText returns
    // them. Returns put's first error.
    std::string FormatDocument(TCSSNode *document, std::string_view text, const TWriterOptions &options,
                               const TPutText &put, std::string &problems);
    // A CSS reader whose sheets for rules without a container are made by AddFileItem and
    // whose shorthands are split where that keeps their meaning.
    void ConfigureReader(TCSSReader &reader);
    IShorthandSplitter &Shorthands() { return m_shorthands; }
    // The items that stand for one file share its content; see TFileTwins.
    TFileTwins &Twins() { return m_twins; }

    // The text that saving item writes when the code view does not give one; nothing for
    // an item that has no text of its own (a folder, a file of another kind).
    std::optional<std::string> DocumentText(TCSSNode *item, std::string &error);
    // What saving item writes: the code view's text while it edits the item, else DocumentText.
    std::optional<std::string> TextToSave(TCSSNode *item, std::string &error);
    // Saves a file item through ".temp" and ".bak"; a missing file is first made from the
    // data folder's template for its extension. With skipSaved an item already "Saved" is
    // left alone. On failure the status stays as it was and the file or its ".bak" still
    // holds the old content.
    TSaveResult SaveFileItem(TCSSNode *item, bool skipSaved);
    // "Save": SaveFileItem without skipping.
    TSaveResult CSSSaveFile(TCSSNode *file) { return SaveFileItem(file, false); }
    // "Save As": writes the text that saving the item would write to path (an existing file
    // there keeps its old text as ".bak", as any save), and the item then stands for that
    // file; what links or imports it names the new file. The old file stays as it was. A
    // path of another kind (a document for a style sheet) is refused.
    TSaveResult CSSSaveAs(TCSSNode *file, std::string_view path);
    // "Save All": saves every modified file once, in tree order, and goes on past a
    // failure. Returns the errors met.
    std::vector<std::string> CSSSaveAll();
    // Drops the file's items and reads it again. First each modified file among them is
    // asked about, as closing the window does: Yes saves it, No lets its changes go, and
    // Cancel (or a save that fails) stops the reload with nothing changed.
    std::string CSSReloadFile(TCSSNode *file);
    // Swaps the file with its ".bak" copy and reads it again, asking first as a reload
    // does; nothing without a ".bak".
    std::string ReloadFromBakCopy(TCSSNode *file);
    // Points a file item at another file; its loaded content stays. An "@import" item stays
    // an import of the new path.
    void CSSReplaceFile(TCSSNode *file, std::string_view chosenPath);
    // Points a folder item at another folder; the items below keep their relative names.
    void CSSChangeRootDirectory(TCSSNode *folder, std::string_view chosenFolder);
    // Saves the document and, through file items, everything linked below it, skipping
    // what is saved already. Returns the errors met; the walk goes on past them.
    std::vector<std::string> SaveAllAndReload(TCSSNode *document);
    // Removes every item after the user said OK to "Clear Project?" and answered the
    // question about each modified file (a Cancel, or a save that fails, keeps them all).
    bool CSSClearProject(std::string &error);
    bool CSSClearProject()
    {
        std::string error;
        return CSSClearProject(error);
    }
    // Before items leave the project (deleted, cut): asks about each modified file among
    // them and below them that no other item holds, as closing the window does. False
    // when the user cancelled or a save failed (error says why).
    bool MayRemoveItems(const std::vector<TCSSNode *> &going, std::string &error);

    // Files whose text on disk is no longer what the program read or wrote last (another
    // program wrote them), one item a file, among the loaded ones; a text the user already
    // declined to decide about at a save is not news again.
    std::vector<TCSSNode *> ChangedOnDisk();
    bool ChangedOnDisk(TCSSNode *file);
    // The user keeps the text in the tree: the file counts as "Modified", and the disk's
    // present text as seen.
    void KeepOwnText(TCSSNode *file);
    // The user takes the text on disk: read again, after a question about modified files
    // linked below it (their changes would go too).
    std::string ReloadChangedFile(TCSSNode *file);
    // Moves a file's own CSS (rules, blocks, comments, at-rules) into a new style sheet
    // under it, which the file then links or imports.
    TItemResult CSSExcludeStyle(TCSSNode *file);

    // The name a new file gets, by kind, under parent (see AddFileItem).
    std::string DefaultFileName(TCSSNode *parent, std::uint8_t kind) const;

    // Asks about each modified file at and below from, as closing the window and a reload
    // do: Yes saves it with save (false stops), No lets its changes go, Cancel stops. False
    // when stopped.
    bool AskAboutModifiedFiles(TCSSNode *from, const std::function<bool(TCSSNode *)> &save);

private:
    // How reading a document makes the items of the files it refers to.
    TMarkupHooks DocumentHooks();
    TCSSNode *TopFolderFor(const std::string &folder);
    // Asks about the modified files among file and the files below it; false stops.
    bool MayDropChanges(TCSSNode *file, std::string &error);
    std::string Reload(TCSSNode *file);
    // Loads whatever start-up has done so far; the read error, or problems of a document.
    // Asks about an unfinished save of the file at path and does what the user chose; an
    // error text when that failed. The message goes to note when the user left it.
    std::string SettleUnfinishedSave(const std::string &path, std::string &note);
    // Writes an item's text to the file at path, encoded in place in the item's encoding: a
    // file that is there (created false) has an unfinished save settled first and keeps a
    // backup of its old text; a new one is written as it is, its folder made when missing.
    // The error text, or empty.
    std::string WriteItemText(const TCSSNode *item, std::string &text, const std::string &path, bool created,
                              std::string &notice);
    // Lists a folder item's folder below it (entries it holds already are kept).
    std::string ListFolderContent(TCSSNode *folder);
    // A file that another item holds already is copied from it, unless fromDisk.
    std::string LoadContent(TCSSNode *item, std::string &problems, bool fromDisk = false);
    // The real path of a file item, or its path when it has none.
    static std::string FileKey(TCSSNode *item);
    // Notes what the file of item is like on disk now.
    void RememberDisk(TCSSNode *item);

    TProjectTree &m_tree;
    IProjectHost &m_host;
    IDocumentThemes *m_documentThemes;
    TShorthandSplitter m_shorthands;
    TFileTwins m_twins;
    std::map<std::string, TDiskStamp> m_stamps; // by FileKey: the disk as last read or written
    std::map<std::string, TDiskStamp> m_declined; // by FileKey: texts asked about at a save, cancelled
    IFileSystem *m_fileSystem;
    TWriterOptions m_options;
    bool m_iconsLoaded = true;
};

} // namespace vemora
