/*
 * Does the file work of the project tree: adds items for paths, reads their content when it is
 * first needed, gives back a document's text, and reloads, replaces or clears items once unsaved
 * edits have been asked about. Text goes from disk through LoadContent to a CSS or markup reader,
 * whose hooks come back to AddFileItem for the files it refers to. Two pieces of state on an item
 * steer this: the content-loaded mark stops a second read, and Status decides which files the user
 * is asked about.
 */
#include "core/files/projectfiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <unistd.h>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/files/folderlisting.h"
#include "core/files/openpaths.h"
#include "core/files/textencoding.h"
#include "core/text/cssreader.h"
#include "core/text/markupdocument.h"
#include "core/text/urltext.h"
#include "core/text/xmlparser.h"

namespace vemora {

namespace {

// DefaultFileName splits these names into stem, digits and extension, so the digits here are where
// its numbering starts.
std::string_view DefaultName(std::uint8_t kind)
{
    switch (kind) {
    case nkCSSFile: return "style1.css";
    case nkXMLFile: return "file1.xml";
    case nkXHTMLFile: return "file1.xhtml";
    case nkHTMLFile: return "file1.html";
    case nkSVGFile: return "file1.svg";
    case nkDirectory: return "Dir1";
    default: return "file1";
    }
}

// The line break found in the file when it was loaded wins over the writer's option, so that text
// added on saving does not mix two kinds.
std::string_view LineBreakOf(const TCSSNode *item, const TWriterOptions &options)
{
    switch (item->Data.LineBreak) {
    case TLineBreak::lbCRLF: return "\r\n";
    case TLineBreak::lbLF: return "\n";
    default: return options.LineBreak;
    }
}

// XHTML counts as HTML here, so ReadDocumentText and DocumentText send it through the HTML
// functions, not the XML ones.
bool IsHTMLKind(std::uint8_t kind) { return kind == nkHTMLFile || kind == nkXHTMLFile; }
bool IsXMLKind(std::uint8_t kind) { return kind == nkXMLFile || kind == nkSVGFile; }

std::string CreateEmptyFile(const std::string &path)
{
    // O_EXCL makes the call fail if the path exists, so a file that another program has just made
    // is not emptied.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return "Cannot create \"" + path + "\": " + std::strerror(errno);
    ::close(fd);
    return {};
}

std::string JoinLines(const std::vector<std::string> &lines)
{
    std::string out;
    for (const std::string &line : lines) {
        if (!out.empty())
            out += '\n';
        out += line;
    }
    return out;
}

} // namespace

TProjectFiles::TProjectFiles(TProjectTree &tree, IProjectHost &host, IDocumentThemes *documentThemes)
    : m_tree(tree), m_host(host), m_documentThemes(documentThemes), m_twins(tree), m_fileSystem(&RealFileSystem())
{
}

// Asks about the unsaved files among the items to be removed. False means that nothing may be
// removed: with an empty error the user cancelled or a save was stopped, otherwise error says why
// a save failed. Files saved before that point stay saved.
bool TProjectFiles::MayRemoveItems(const std::vector<TCSSNode *> &going, std::string &error)
{
    m_twins.Settle();
    // The list names just the tops of what goes, so a file counts as going when any item above it
    // is in the list.
    const auto isGoing = [&going](const TCSSNode *node) {
        for (const TCSSNode *n = node; n && !n->IsRoot(); n = n->Parent())
            if (std::find(going.begin(), going.end(), n) != going.end())
                return true;
        return false;
    };
    // A file that an item staying in the project holds loses nothing.
    std::set<std::string> staying;
    std::vector<TCSSNode *> modified;
    std::set<std::string> asked;
    TProjectTree::Walk(m_tree.Root(), [&](TCSSNode *node) {
        if (node->Data.Kind == nkDirectory)
            return true;
        if (!IsFileKind(node->Data.Kind))
            return false;
        if (!isGoing(node))
            staying.insert(FileKey(node));
        else if (node->Data.Status == fsModified && asked.insert(FileKey(node)).second)
            modified.push_back(node);
        return true;
    });
    // Asking waits until the walk is over, because an item that stays and holds the same file may
    // come later in the tree than the one that goes.
    for (TCSSNode *node : modified) {
        if (staying.count(FileKey(node)))
            continue;
        const TSaveAnswer answer = m_host.AskSaveFile(node);
        if (answer == TSaveAnswer::saCancel)
            return false;
        if (answer == TSaveAnswer::saYes) {
            const TSaveResult saved = SaveFileItem(node, false);
            // A save can be stopped without an error; that too keeps the items, as their text has
            // not reached the disk.
            if (!saved.Error.empty() || saved.Stopped) {
                error = saved.Error;
                return false;
            }
        }
    }
    return true;
}

// Raises the number in the model name until no sibling, no item above and no file in the parent's
// folder has the name. If "style1.css" is taken, the next tries are "style2.css" and "style3.css".
std::string TProjectFiles::DefaultFileName(TCSSNode *parent, std::uint8_t kind) const
{
    const std::string_view model = DefaultName(kind);
    const std::size_t dot = model.find('.');
    const std::string extension(dot == std::string_view::npos ? std::string_view() : model.substr(dot));
    std::string_view stem = model.substr(0, model.size() - extension.size());
    // Ends as the length of the stem without its final digits: 5 for "style1", which leaves
    // "style" as the prefix and 1 as the number.
    std::size_t digits = stem.size();
    while (digits > 0 && stem[digits - 1] >= '0' && stem[digits - 1] <= '9')
        --digits;
    const std::string prefix(stem.substr(0, digits));
    const bool numbered = digits < stem.size();
    // -1 stands for a model name without digits, for which the loop tries 0 first.
    long number = numbered ? std::strtol(std::string(stem.substr(digits)).c_str(), nullptr, 10) : -1;

    TCSSNode *holder = parent ? parent : m_tree.Root();
    // Without a parent no folder is known, and the empty string turns off the check on disk in the
    // lambda below.
    const std::string folder = parent ? FolderPath(parent) : std::string();
    auto taken = [&](const std::string &name) {
        // Folder items are stored with a final separator, so "Dir1/" must lose it to be found
        // equal to "Dir1". Case is ignored, so "Style1.css" also blocks "style1.css".
        auto same = [&](const TCSSNode *node) {
            std::string_view other = node->Data.Name.View();
            if (node->Data.Kind == nkDirectory && !other.empty() && IsPathSeparator(other.back()))
                other.remove_suffix(1);
            return EqualsNoCase(other, name);
        };
        for (const TCSSNode *child : holder->Children())
            if (same(child))
                return true;
        for (const TCSSNode *n = parent; n && !n->IsRoot(); n = n->Parent())
            if (same(n))
                return true;
        // A file of that name on disk would be read in and then written over.
        return !folder.empty() && ::access((folder + name).c_str(), F_OK) == 0;
    };
    std::string name(model);
    while (taken(name)) {
        number = number < 0 ? 0 : number + 1;
        name = prefix + std::to_string(number) + extension;
    }
    return name;
}

// Finds or makes the top-level item for a folder. The path is expanded and given its final
// separator before the search, so "/p/css" and "/p/css/" lead to the same item.
TCSSNode *TProjectFiles::TopFolderFor(const std::string &folder)
{
    const std::string name = WithFinalSeparator(ExpandPath(folder));
    for (TCSSNode *child : m_tree.Root()->Children())
        if (child->Data.Kind == nkDirectory && child->Data.Name == name)
            return child;
    TCSSData data;
    data.Kind = nkDirectory;
    data.Name = name;
    TCSSNode *item = m_tree.AddChild(nullptr, std::move(data));
    item->Data.ImageIndex = m_host.ItemIcon(item);
    return item;
}

// Makes an item for a path without reading the file; LoadContent does that later. The path is made
// absolute to find out whether it is an existing folder, and the name is then stored relative to
// the parent where there is one. An empty path asks for a new item with a default name, and kind
// matters in that case alone: otherwise the kind comes from the name. On failure Item is null and
// Error is set.
TItemResult TProjectFiles::AddFileItem(std::string_view path, TCSSNode *target, TAttachMode mode, std::uint8_t kind,
                                       bool urlEncoded)
{
    TItemResult result;
    std::string clean(path);
    if (urlEncoded) {
        TDecodedPath decoded = DecodeURL(path);
        if (!decoded.Ok()) {
            result.Error = std::move(decoded.Error);
            return result;
        }
        clean = std::move(decoded.Text);
    }
    // System calls end a path at the first NUL, so the name stored and the file reached would
    // differ. The test follows the decoding because an escape could have brought the NUL in.
    if (clean.find('\0') != std::string::npos) {
        result.Error = "Invalid file name \"" + std::string(path) + "\"";
        return result;
    }

    // Without a target, or at the root, there is no sibling to insert next to, so the item becomes
    // a last child.
    if (!target || target->IsRoot())
        mode = TAttachMode::amAddChildLast;
    TCSSNode *parent = target;
    if (target && mode != TAttachMode::amAddChildLast)
        parent = target->Parent();

    // Without a target, paths without a folder of their own go to the Documents folder.
    std::string documents;
    if (!target) {
        documents = m_host.DocumentsFolder();
        if (documents.empty())
            if (const char *home = std::getenv("HOME"); home && *home)
                documents = home;
        // An absolute path can do without a Documents folder; a relative or empty one would have
        // nothing to start from.
        if (documents.empty() && !IsAbsolutePath(clean)) {
            result.Error = "No folder is known for the new file \"" + clean + "\"";
            return result;
        }
        documents = WithFinalSeparator(documents);
    }
    const std::string base = target ? FolderPath(parent) : documents;
    // With a parent folder "/p/", "css/a.css" becomes "/p/css/a.css". An empty path stays empty
    // here, so that it is not taken for the base folder itself in the test below.
    const std::string full = clean.empty() ? std::string() : ExpandPath(IsAbsolutePath(clean) ? clean : base + clean);

    TCSSData data;
    data.Status = fsAdded;
    bool folderItem = false;
    if (!full.empty() && FolderExists(full)) {
        folderItem = true;
        const std::string folder = WithFinalSeparator(full);
        data.Name = parent && !parent->IsRoot() ? WithFinalSeparator(RelativePath(FolderPath(parent), folder)) : folder;
        // The path from a folder to itself can come out empty; "./" gives the item a name that
        // still leads to the parent's folder.
        if (data.Name.empty())
            data.Name = "./";
        data.Kind = nkDirectory;
    } else if (!target) {
        // The folder becomes a top-level item and the file keeps its bare name below it:
        // "/p/css/a.css" gives "/p/css/" and "a.css".
        parent = TopFolderFor(clean.empty() ? documents : FolderPart(full));
        data.Name = clean.empty() ? DefaultFileName(parent, kind) : FileNamePart(full);
    } else if (clean.empty()) {
        data.Name = DefaultFileName(parent && !parent->IsRoot() ? parent : nullptr, kind);
    } else if (IsAbsolutePath(clean)) {
        // An absolute path is rewritten from the parent's folder: under "/p/", "/p/css/a.css" is
        // stored as "css/a.css".
        data.Name = RelativePath(FolderPath(parent), FolderPart(full)) + FileNamePart(full);
    } else {
        data.Name = clean; // already relative to the folder of the item it goes under
    }
    if (!folderItem) {
        // The default name is a bare "Dir1". The separator has to be there before ClassifyPath
        // runs, since the name is all it is given to judge by.
        if (clean.empty() && kind == nkDirectory)
            data.Name = WithFinalSeparator(data.Name.View());
        data.Kind = ClassifyPath(data.Name.View());
    }

    TCSSNode *item = nullptr;
    switch (mode) {
    case TAttachMode::amInsertBefore: item = m_tree.InsertBefore(target, std::move(data)); break;
    case TAttachMode::amInsertAfter: item = m_tree.InsertAfter(target, std::move(data)); break;
    default: item = m_tree.AddChild(parent, std::move(data)); break;
    }
    // The mark announces children before any are read. From here on the kind is taken from the
    // item, because data has been moved into the tree.
    if (IsFileKind(item->Data.Kind))
        item->SetMark(nmHasChildren, true);
    item->Data.ImageIndex = m_host.ItemIcon(item);
    result.Item = item;
    return result;
}

// Puts a folder at the top level, using the Documents folder for an empty path; the result is null
// when that is unknown too.
TCSSNode *TProjectFiles::AddFolderItem(std::string_view path)
{
    std::string name(path);
    if (name.empty())
        name = m_host.DocumentsFolder();
    if (name.empty())
        return nullptr;
    TCSSData data;
    data.Kind = nkDirectory;
    data.Name = WithFinalSeparator(name);
    TCSSNode *item = m_tree.AddChild(nullptr, std::move(data));
    // LoadContent lists a folder only if it has this mark, so a folder that is not on disk is
    // passed over there.
    if (FolderExists(item->Data.Name.Str()))
        item->SetMark(nmHasChildren, true); // listed when it is expanded
    item->Data.ImageIndex = m_host.ItemIcon(item);
    m_host.Select(item);
    return item;
}

// Gives one result for each path, in order, and a refused path does not stop the rest. The parent
// moves along with the items: without a target, "/p/a.css" creates the item "/p/", and "/p/b.css"
// then goes under it as "b.css".
std::vector<TItemResult> TProjectFiles::AddPaths(TCSSNode *target, const std::vector<std::string> &paths)
{
    std::vector<TItemResult> results;
    TCSSNode *parent = target && !target->IsRoot() ? FindOwner(target, FileAndFolderKinds) : nullptr;
    for (const std::string &path : paths) {
        TItemResult result;
        if (!MayAddPath(path, result.Error)) {
            results.push_back(std::move(result));
            continue;
        }
        if (FolderExists(path)) {
            result.Item = AddFolderItem(path);
            // Files that follow a folder in the list go beside it at the top level, not into it.
            parent = m_tree.Root();
        } else {
            result = AddFileItem(path, parent, TAttachMode::amAddChildLast, ClassifyPath(path));
            if (result.Item)
                parent = result.Item->Parent();
        }
        if (result.Item) {
            m_host.Select(result.Item);
            if (m_documentThemes)
                m_documentThemes->FileAdded(result.Item);
        }
        results.push_back(std::move(result));
    }
    return results;
}

// False with an empty error means that the user declined a binary file, so there is nothing to
// report. Missing paths and folders pass, as an item may stand for a file that is yet to be made.
bool TProjectFiles::MayAddPath(const std::string &path, std::string &error)
{
    const TPathReport report = CheckPath(path);
    switch (report.Check) {
    case TPathCheck::pcUnreadable:
        error = report.Message;
        return false;
    case TPathCheck::pcBinary:
        // Only a file whose text the editor reads is asked about; a picture is never read.
        return ClassifyPath(path) == nkOtherFile || m_host.AskOpenBinary(path, report.Message);
    default:
        return true;
    }
}

// Makes the folders on the way, then fills the file from the template for its extension or leaves
// it empty. For "a.css" the template is "Templates/template.css" in the data folder; a missing
// template is no error.
std::string TProjectFiles::CreateNewFile(const std::string &path)
{
    if (FileNamePart(path).empty())
        return "Cannot create \"" + path + "\": it names no file";
    std::error_code code;
    std::filesystem::create_directories(FolderPart(path), code);
    if (code)
        return "Cannot create folder \"" + FolderPart(path) + "\": " + code.message();
    const std::string extension = ExtensionPart(FileNamePart(path));
    const std::string model = DataPath("Templates/template." + extension);
    const bool haveTemplate = !DataFolder().empty() && !extension.empty() && FileExists(model);
    return haveTemplate ? CopyFileNoOverwrite(model, path) : CreateEmptyFile(path);
}

// Adds an item for each entry on disk that the folder item does not hold yet. Children that were
// added before the listing stay, with whatever has been loaded into them.
std::string TProjectFiles::ListFolderContent(TCSSNode *folder)
{
    TFolderListing listing = ListFolder(FolderPath(folder));
    std::set<std::string> held;
    for (const TCSSNode *child : folder->Children())
        held.insert(child->Data.Name.Str());
    m_tree.BeginUpdate();
    for (TFolderEntry &entry : listing.Entries) {
        // Names are compared exactly, and folder entries carry a final separator just as folder
        // items do, so the two forms match.
        if (held.count(entry.Name))
            continue;
        TCSSData data;
        data.Status = fsAdded;
        // The name is classified before the next line moves it out of the entry.
        data.Kind = entry.Folder ? std::uint8_t{nkDirectory} : ClassifyPath(entry.Name);
        data.Name = std::move(entry.Name);
        TCSSNode *item = m_tree.AddChild(folder, std::move(data));
        item->SetMark(nmHasChildren, true);
        item->Data.ImageIndex = m_host.ItemIcon(item);
    }
    // Set even if the listing failed or was cut off, so LoadContent does not list this folder a
    // second time.
    folder->SetMark(nmContentLoaded, true);
    m_tree.EndUpdate();
    m_tree.NotifyDataChanged(folder);
    return listing.Error;
}

// Gives the style sheet that the focus belongs to, or makes a new one near it. Error may be set
// while Item is valid: the sheet exists, but loading it reported something.
TItemResult TProjectFiles::EnsureCurrentStyle(TCSSNode *focused)
{
    TItemResult result;
    result.Item = DeriveFocusContext(focused).Style;
    if (!result.Item) {
        result = AddFileItem({}, FindOwner(focused, FileAndFolderKinds), TAttachMode::amAddChildLast, nkCSSFile);
        if (!result.Item)
            return result;
        m_host.Select(result.Item);
    }
    result.Error = LoadFileContent(result.Item);
    m_host.Expand(result.Item);
    return result;
}

// Gives the reader a way to ask for a sheet when it needs a new one. The callback holds this
// object and the reader is handed a pointer to m_shorthands, so the reader must not outlive the
// object.
void TProjectFiles::ConfigureReader(TCSSReader &reader)
{
    reader.SetNewStyleSheet([this](TCSSNode *near) {
        TItemResult made = AddFileItem({}, near && !near->IsRoot() ? near : nullptr, TAttachMode::amAddChildLast,
                                       nkCSSFile);
        TCSSNode *sheet = made.Item;
        // AddFileItem can refuse, for instance when no folder is known for the file; the reader
        // still gets a sheet to put its rules in.
        if (!sheet) {
            TCSSData data;
            data.Kind = nkCSSFile;
            data.Name = "style1.css";
            sheet = m_tree.AddChild(near, std::move(data));
            sheet->SetMark(nmHasChildren, true);
        }
        // The reader fills this sheet itself; without the mark LoadContent would take it for one
        // still to be read.
        sheet->SetMark(nmContentLoaded, true);
        return sheet;
    });
    reader.SetShorthands(&m_shorthands);
}

// Builds a document's items from its text and returns the problems found, one to a line. It gives
// an empty string for items that are not documents.
std::string TProjectFiles::ReadDocumentText(TCSSNode *document, std::string_view text, bool fromEditor)
{
    if (!document || !InSet(DocumentKinds, document->Data.Kind))
        return {};
    const bool xml = IsXMLKind(document->Data.Kind);
    const std::unique_ptr<ITagHarvest> harvest
        = m_documentThemes ? m_documentThemes->DocumentRead(document, xml, !fromEditor) : nullptr;
    TMarkupHooks hooks = DocumentHooks();
    // The hook refers to the local harvest, which lives until the reader below has returned; the
    // hooks must not be kept beyond this call.
    if (harvest)
        hooks.Harvest = [&harvest](const TXMLParser &tag) { harvest->Tag(tag); };
    const std::vector<std::string> problems = xml ? ReadXMLDocument(m_tree, document, text, hooks)
                                                  : ReadHTMLDocument(m_tree, document, text, hooks);
    // Text from the editor is not on disk yet. For text from a file, LoadContent sets the status
    // itself.
    if (fromEditor) {
        document->Data.Status = fsModified;
        m_tree.NotifyDataChanged(document);
    }
    return JoinLines(problems);
}

TMarkupHooks TProjectFiles::DocumentHooks()
{
    TMarkupHooks hooks;
    // References in markup are URLs, hence the final true: "my%20style.css" is looked for as "my
    // style.css". A reference that cannot be decoded gives a null item and the reason in error.
    hooks.AddReference = [this](TCSSNode *doc, std::string_view reference, std::uint8_t kind, std::string &error) {
        TItemResult made = AddFileItem(reference, doc, TAttachMode::amAddChildLast, kind, true);
        error = std::move(made.Error);
        return made.Item;
    };
    hooks.Shorthands = &m_shorthands;
    return hooks;
}

std::string TProjectFiles::FormatDocument(TCSSNode *document, std::string_view text, const TWriterOptions &options,
                                          const TPutText &put, std::string &problems)
{
    std::vector<std::string> found;
    std::string error = FormatDocumentStream(m_tree, document, text, DocumentHooks(), options, put, found);
    problems = JoinLines(found);
    return error;
}

// Until the icons are loaded nothing is read and the item stays unmarked, so a later call can
// still load it. An error is returned in place of the problems, not along with them.
std::string TProjectFiles::LoadFileContent(TCSSNode *item)
{
    if (!m_iconsLoaded)
        return {};
    std::string problems;
    std::string error = LoadContent(item, problems);
    return error.empty() ? problems : error;
}

// Lets the user decide about a save of this file that was broken off. The return value is an error
// that must stop the load; choosing to leave things as they are is no error, and the message then
// goes into note for the load to report.
std::string TProjectFiles::SettleUnfinishedSave(const std::string &path, std::string &note)
{
    const std::optional<TUnfinishedSave> unfinished = FindUnfinishedSave(path);
    if (!unfinished)
        return {};
    const std::string message = UnfinishedSaveMessage(*unfinished);
    switch (m_host.AskUnfinishedSave(*unfinished, message)) {
    case TUnfinishedAnswer::uaRestore: return RestoreUnfinishedSave(*unfinished, *m_fileSystem);
    case TUnfinishedAnswer::uaKeep: return ForgetUnfinishedSave(*unfinished, *m_fileSystem);
    case TUnfinishedAnswer::uaLeave: break;
    }
    note = message;
    return {};
}

// Fills an item once, by one of three ways: a folder is listed, a file that another item already
// holds is copied from it, and any other file is read from disk. With fromDisk the copy is
// skipped. A returned error leaves a file item unmarked, so the next call tries again; problems
// are remarks on a file that did load.
std::string TProjectFiles::LoadContent(TCSSNode *item, std::string &problems, bool fromDisk)
{
    if (item && !item->IsRoot() && !item->ContentLoaded() && item->Data.Kind == nkDirectory
        && item->HasMark(nmHasChildren))
        return ListFolderContent(item);
    if (!item || item->IsRoot() || item->ContentLoaded() || !IsFileKind(item->Data.Kind))
        return {};
    // One file, one text: a copy already in the project holds what the user sees of it,
    // edits included.
    if (TCSSNode *twin = fromDisk ? nullptr : m_twins.LoadedTwin(item)) {
        m_twins.Settle();
        m_twins.CopyContent(twin, item);
        m_host.ContentLoaded(item);
        return {};
    }
    const std::string path = ItemPath(item);
    const std::uint8_t before = item->Data.Status;
    // Stays fsAdded when there is no file on disk, so a new item counts as loaded and empty
    // without passing for a saved one.
    std::uint8_t status = fsAdded;
    if (FileNamePart(path).empty() || !FileExists(path))
        RememberDisk(item); // a file that another program makes later is news too
    if (!FileNamePart(path).empty() && FileExists(path)) {
        status = fsLoaded;
        const std::uint8_t kind = item->Data.Kind;
        // Other files are marked as loaded without their text being read.
        if (kind != nkOtherFile) {
            std::string note;
            // Has to come before the read, as restoring may change the file that is about to be
            // loaded.
            if (std::string error = SettleUnfinishedSave(path, note); !error.empty())
                return error;
            TLoadedText file = LoadProjectFile(path);
            if (!file.Ok())
                return file.Error;
            RememberDisk(item);
            item->Data.Encoding = file.Encoding;
            m_tree.BeginUpdate();
            if (kind == nkCSSFile) {
                // Must come before the text is moved into the source below. A text without a line
                // break leaves the item's setting as it was.
                const std::string_view lineBreak = DetectLineBreak(file.Text);
                if (!lineBreak.empty())
                    item->Data.LineBreak = lineBreak == "\r\n" ? TLineBreak::lbCRLF : TLineBreak::lbLF;
                TCSSReader reader(m_tree);
                ConfigureReader(reader);
                reader.ReadSource(item, TSourceRef::Make(std::move(file.Text))); // the items' source, not a copy
            } else {
                problems = ReadDocumentText(item, file.Text, false);
            }
            m_tree.EndUpdate();
            if (!note.empty())
                problems = problems.empty() ? note : note + "\n" + problems;
        }
    }
    // Edits made before the first load (a file added under it) are still unsaved.
    item->Data.Status = before == fsModified ? std::uint8_t{fsModified} : status;
    // Reached only when nothing failed above.
    item->SetMark(nmContentLoaded, true);
    m_tree.NotifyDataChanged(item);
    m_host.ContentLoaded(item);
    return {};
}

// Gives the text a save would write. No value with an empty error means that this item has no text
// of its own to give; with an error, the file needed to rebuild an XML document could not be read.
std::optional<std::string> TProjectFiles::DocumentText(TCSSNode *item, std::string &error)
{
    if (!item || item->IsRoot())
        return std::nullopt;
    const std::uint8_t kind = item->Data.Kind;
    if (kind == nkCSSFile) {
        // A sheet untouched since it was read from its file is that text: no walk over its
        // items (which would write each of them as read).
        const TCSSData &d = item->Data;
        // The span must cover the whole source: for a text of 1200 bytes, Own is 0 and End is
        // 1200. With Format on, the layout is made anew, so the text as read will not do.
        if (d.Status == fsLoaded && !m_options.Format && d.Source && d.Span.Own == 0 && d.Span.End == d.Source->Size())
            return std::string(d.Source->View());
        std::string text = StyleSheetText(item, m_options);
        // A sheet read from a file ends as the file did; one written in the layout ends
        // with a line break.
        if (!text.empty() && (!item->Data.Source || m_options.Format))
            text += LineBreakOf(item, m_options);
        return text;
    }
    if (IsHTMLKind(kind))
        return HTMLDocumentText(item, m_options);
    if (IsXMLKind(kind)) {
        // An XML document is rebuilt from the text its items were read from; one read
        // before it kept its text is rebuilt from its file.
        if (item->Data.Source)
            return XMLDocumentText(item, item->Data.Source->View(), m_options);
        const std::string path = ItemPath(item);
        // Stays empty if there is no file yet, and the document is then built from its items
        // alone.
        std::string fileText;
        if (FileExists(path)) {
            TLoadedText file = LoadProjectFile(path);
            if (!file.Ok()) {
                error = std::move(file.Error);
                return std::nullopt;
            }
            fileText = std::move(file.Text);
        }
        return XMLDocumentText(item, fileText, m_options);
    }
    return std::nullopt;
}

// Asks about each modified file at or below an item and hands those to be saved to the callback.
// The first cancel or failed save ends it with false; files saved before that stay saved, and a
// "no" just moves on.
bool TProjectFiles::AskAboutModifiedFiles(TCSSNode *from, const std::function<bool(TCSSNode *)> &save)
{
    m_twins.Settle();
    // The files are gathered before the first question, so that no save runs in the middle of the
    // walk.
    std::vector<TCSSNode *> modified;
    std::set<std::string> asked; // a file held by several items is asked about once
    const auto note = [&](TCSSNode *node) {
        if (IsFileKind(node->Data.Kind) && node->Data.Status == fsModified && asked.insert(FileKey(node)).second)
            modified.push_back(node);
    };
    // Noted apart from the walk so that the item itself is covered; the set of asked files keeps
    // it from being listed twice.
    if (!from->IsRoot())
        note(from);
    // Files linked or imported below it lose their items too.
    TProjectTree::Walk(from, [&](TCSSNode *node) {
        note(node);
        return true;
    });
    for (TCSSNode *node : modified) {
        const TSaveAnswer answer = m_host.AskSaveFile(node);
        if (answer == TSaveAnswer::saCancel || (answer == TSaveAnswer::saYes && !save(node)))
            return false;
    }
    return true;
}

// After a false result an empty error means that the user cancelled, which the callers pass on as
// nothing to report.
bool TProjectFiles::MayDropChanges(TCSSNode *file, std::string &error)
{
    return AskAboutModifiedFiles(file, [&](TCSSNode *node) {
        error = SaveFileItem(node, false).Error;
        return error.empty();
    });
}

// Throws away the file's items and reads it again without asking, so callers must have dealt with
// unsaved edits first.
std::string TProjectFiles::Reload(TCSSNode *file)
{
    m_host.Select(file);
    m_tree.BeginUpdate();
    m_tree.DeleteChildren(file);
    // Both resets are needed before the load: with the mark set LoadContent would return at once,
    // and a status of fsModified would be carried over to the fresh text.
    file->SetMark(nmContentLoaded, false);
    file->Data.Status = fsAdded;
    std::string problems;
    // The final true goes past copies of the file in the project, which would otherwise hand back
    // the very text that is being replaced.
    std::string error = LoadContent(file, problems, true);
    m_tree.EndUpdate();
    m_twins.Settle(); // the text read is every copy's text
    m_host.Expand(file);
    return error.empty() ? problems : error;
}

std::string TProjectFiles::CSSReloadFile(TCSSNode *file)
{
    if (!file || file->IsRoot() || !IsFileKind(file->Data.Kind))
        return {};
    m_host.Select(file);
    std::string error;
    if (!MayDropChanges(file, error))
        return error;
    return Reload(file);
}

// Exchanges the file with its ".bak" copy and reads the result. Without such a copy it does
// nothing.
std::string TProjectFiles::ReloadFromBakCopy(TCSSNode *file)
{
    if (!file || file->IsRoot() || !IsFileKind(file->Data.Kind))
        return {};
    m_host.Select(file);
    const std::string path = ItemPath(file);
    if (FileNamePart(path).empty() || !FileExists(path + ".bak"))
        return {};
    std::string error;
    if (!MayDropChanges(file, error))
        return error;
    // Comes after the questions, so a cancel skips the swap; if the swap fails, the items are
    // still in the tree.
    if (error = SwapWithBackup(path, *m_fileSystem); !error.empty())
        return error;
    return Reload(file);
}

// Points an item at another file by changing its name, kind and icon. Nothing is loaded here, and
// the item keeps its children and its content-loaded mark.
void TProjectFiles::CSSReplaceFile(TCSSNode *file, std::string_view chosenPath)
{
    if (!file || file->IsRoot() || !IsFileKind(file->Data.Kind) || chosenPath.empty())
        return;
    const std::string chosen = ExpandPath(chosenPath);
    // The name is stored relative to the parent's folder: under "/p/", choosing "/p/css/b.css"
    // gives "css/b.css".
    std::string name = RelativePath(FolderPath(file->Parent()), FolderPart(chosen)) + FileNamePart(chosen);
    // An imported sheet holds the whole statement as its name, so the new path is wrapped in the
    // same form: @import "css/b.css".
    if (IsImportStatement(file->Data.Name.View()))
        name = "@import \"" + name + "\"";
    file->Data.Name = name;
    file->Data.Kind = ClassifyPath(name);
    file->Data.ImageIndex = m_host.ItemIcon(file);
    m_tree.NotifyDataChanged(file);
    // The file that links or imports it now says another name.
    m_tree.MarkModified(file->Parent());
}

void TProjectFiles::CSSChangeRootDirectory(TCSSNode *folder, std::string_view chosenFolder)
{
    if (!folder || folder->IsRoot() || folder->Data.Kind != nkDirectory || chosenFolder.empty())
        return;
    m_host.Select(folder);
    folder->Data.Name = WithFinalSeparator(chosenFolder);
    folder->Data.ImageIndex = m_host.ItemIcon(folder);
    // The names below stay as they are, and those relative to this folder now lead into the chosen
    // one. Their icons are therefore reset instead of being kept from the old place.
    TProjectTree::Walk(folder, [](TCSSNode *node) {
        if (InSet(FileAndFolderKinds, node->Data.Kind))
            node->Data.ImageIndex = kImageNotComputed;
        return true;
    });
    m_tree.NotifyDataChanged(folder);
}

// Saves a document and the files below it, each file before its children. An error is collected
// and does not stop the rest.
std::vector<std::string> TProjectFiles::SaveAllAndReload(TCSSNode *document)
{
    std::vector<std::string> errors;
    // Files that import each other are saved once: loading an import while saving it
    // would otherwise bring the chain back for ever.
    std::set<std::string> done;
    std::vector<TCSSNode *> stack{document};
    while (!stack.empty()) {
        TCSSNode *node = stack.back();
        stack.pop_back();
        if (!node || node->IsRoot() || !IsFileKind(node->Data.Kind))
            continue;
        if (!done.insert(FileKey(node)).second)
            continue;
        const TSaveResult saved = SaveFileItem(node, true);
        if (!saved.Error.empty())
            errors.push_back(saved.Error);
        // Read after the save, because saving may load imports and so add children. They are
        // pushed in reverse so that the first child is the next one taken from the stack.
        const auto children = node->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
    return errors;
}

// False with an empty error means that the user backed out; the tree is cleared only after the
// questions about unsaved files.
bool TProjectFiles::CSSClearProject(std::string &error)
{
    if (!m_host.Confirm("Clear Project?"))
        return false;
    const auto children = m_tree.Root()->Children();
    // Every top-level item is going, so no copy stays behind and each modified file is asked
    // about.
    if (!MayRemoveItems(std::vector<TCSSNode *>(children.begin(), children.end()), error))
        return false;
    m_tree.BeginUpdate();
    m_tree.Clear();
    m_tree.EndUpdate();
    return true;
}

// Moves the CSS that a file holds directly into a new sheet below it. Linked and imported files
// stay where they are, and so does the new sheet, since their kinds are not among those collected.
TItemResult TProjectFiles::CSSExcludeStyle(TCSSNode *file)
{
    if (!file || file->IsRoot() || !IsFileKind(file->Data.Kind))
        return {};
    TItemResult result = AddFileItem({}, file, TAttachMode::amAddChildLast, nkCSSFile);
    if (!result.Item)
        return result;
    // Collected first, because each move takes a child out of the list that this loop goes
    // through.
    std::vector<TCSSNode *> moving;
    for (TCSSNode *child : file->Children()) {
        const std::uint8_t kind = child->Data.Kind;
        if (kind == nkProperty || kind == nkSelector || kind == nkMedia || kind == nkComment || kind == nkAtRule)
            moving.push_back(child);
    }
    m_tree.BeginUpdate();
    // The count is taken anew for each move, so the children land at 0, 1, 2 and keep their order.
    for (TCSSNode *child : moving)
        m_tree.Move(child, result.Item, result.Item->ChildCount());
    // The sheet already has its content; without the mark LoadContent would still treat it as
    // unread.
    result.Item->SetMark(nmContentLoaded, true);
    m_tree.EndUpdate();
    // The new sheet holds CSS that is on disk nowhere yet: it must count as unsaved.
    m_tree.MarkModified(result.Item);
    m_tree.MarkModified(file);
    m_host.Expand(result.Item);
    m_host.Select(result.Item);
    return result;
}

} // namespace vemora
