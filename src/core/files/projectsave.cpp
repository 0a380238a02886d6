// The project files' saves: a file item written to its own file, under a new name, or all
// modified ones at once.

#include "core/files/projectfiles.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/base/paths.h"
#include "core/files/textencoding.h"

namespace vemora {

std::string TProjectFiles::WriteItemText(const TCSSNode *item, std::string &text, const std::string &path,
                                         bool created, std::string &notice)
{
    if (std::string error = EncodeText(text, item->Data.Encoding, path); !error.empty())
        return error;
    if (!created) {
        // Left alone, the save below refuses and says why.
        std::string note;
        if (std::string error = SettleUnfinishedSave(path, note); !error.empty())
            return error;
        return WriteFileWithBackup(path, text, *m_fileSystem, &notice);
    }
    std::error_code code;
    std::filesystem::create_directories(FolderPart(path), code);
    if (code)
        return "Cannot create folder \"" + FolderPart(path) + "\": " + code.message();
    return WriteFileWithoutBackup(path, text, *m_fileSystem, &notice);
}

std::optional<std::string> TProjectFiles::TextToSave(TCSSNode *item, std::string &error)
{
    if (std::optional<std::string> text = m_host.EditorText(item))
        return text;
    return DocumentText(item, error);
}

TSaveResult TProjectFiles::SaveFileItem(TCSSNode *item, bool skipSaved)
{
    TSaveResult result;
    if (!item || item->IsRoot() || !IsFileKind(item->Data.Kind))
        return result;
    result.IsFile = true;
    m_twins.Settle(); // an edit through another copy of the file is part of its text
    if (skipSaved && item->Data.Status == fsSaved)
        return result;
    const std::string path = ItemPath(item);
    if (FileNamePart(path).empty()) {
        result.Error = "Cannot save \"" + item->Data.Name.Str() + "\": it names no file";
        return result;
    }
    // A file that did not exist gets no ".bak": there is no old text of the user's to keep.
    const bool created = !FileExists(path);
    if (created) {
        if (FolderExists(path)) {
            result.Error = "Cannot save \"" + path + "\": it is a folder";
            return result;
        }
        result.Error = CreateNewFile(path);
        if (!result.Error.empty())
            return result;
    }
    if (!item->ContentLoaded()) {
        // Never write a tree that does not hold the file's content over the file.
        std::string problems;
        result.Error = LoadContent(item, problems);
        if (!result.Error.empty())
            return result;
    }
    // Never write over a text the user has not seen.
    if (!created && ChangedOnDisk(item)) {
        switch (m_host.AskChangedOnDisk(item)) {
        case TDiskAnswer::daReload:
            ReloadChangedFile(item);
            return result;
        case TDiskAnswer::daCancel:
            if (const std::optional<TDiskStamp> now = ReadDiskStamp(path))
                m_declined[FileKey(item)] = *now;
            result.Stopped = true;
            return result;
        case TDiskAnswer::daKeep:
            break;
        }
    }
    std::optional<std::string> text = TextToSave(item, result.Error);
    if (!text || !result.Error.empty())
        return result; // an error, or a file of another kind with no text of ours to write
    result.Error = WriteItemText(item, *text, path, created, result.Notice);
    if (!result.Error.empty())
        return result;
    RememberDisk(item);
    item->Data.Status = fsSaved;
    item->Data.ImageIndex = m_host.ItemIcon(item);
    m_tree.NotifyDataChanged(item);
    m_twins.Settle(); // its copies are saved too
    return result;
}

TSaveResult TProjectFiles::CSSSaveAs(TCSSNode *item, std::string_view newPath)
{
    TSaveResult result;
    if (!item || item->IsRoot() || !IsFileKind(item->Data.Kind) || newPath.empty())
        return result;
    result.IsFile = true;
    const std::string path = ExpandPath(newPath);
    if (path == ItemPath(item))
        return SaveFileItem(item, false);
    if (FileNamePart(path).empty() || FolderExists(path)) {
        result.Error = "Cannot save as \"" + path + "\": it names no file";
        return result;
    }
    // The items are read as their kind; a text saved under another kind's name would be
    // read differently the next time.
    if (ClassifyPath(path) != item->Data.Kind) {
        result.Error = "Cannot save \"" + ItemPath(item) + "\" as \"" + path
                       + "\": the new name must end as the old one does (.css for a style sheet)";
        return result;
    }
    m_twins.Settle();
    if (!item->ContentLoaded()) {
        std::string problems;
        result.Error = LoadContent(item, problems);
        if (!result.Error.empty())
            return result;
    }
    std::optional<std::string> text = TextToSave(item, result.Error);
    if (!text || !result.Error.empty())
        return result; // an error, or a file of another kind with no text of ours to write
    result.Error = WriteItemText(item, *text, path, !FileExists(path), result.Notice);
    if (!result.Error.empty())
        return result;
    CSSReplaceFile(item, path);
    RememberDisk(item);
    item->Data.Status = fsSaved;
    item->Data.ImageIndex = m_host.ItemIcon(item);
    m_tree.NotifyDataChanged(item);
    return result;
}

std::vector<std::string> TProjectFiles::CSSSaveAll()
{
    std::vector<std::string> errors;
    std::set<std::string> tried; // a file held by several items is written once
    // Found again after each save: a save that reloads a file takes its items with it.
    for (;;) {
        m_twins.Settle();
        TCSSNode *next = nullptr;
        TProjectTree::Walk(m_tree.Root(), [&](TCSSNode *node) {
            if (next || !InSet(FileAndFolderKinds, node->Data.Kind))
                return false;
            if (IsFileKind(node->Data.Kind) && node->Data.Status == fsModified && !tried.count(FileKey(node)))
                next = node;
            return !next;
        });
        if (!next)
            break;
        tried.insert(FileKey(next));
        const TSaveResult saved = SaveFileItem(next, false);
        if (!saved.Error.empty())
            errors.push_back(saved.Error);
    }
    return errors;
}

} // namespace vemora
