// The project files' watch on the disk: what each file was like when it was read or
// written, and what to do when another program changed it since.

#include "core/files/projectfiles.h"

#include <set>
#include <string>
#include <vector>

#include "core/base/paths.h"
#include "core/files/diskstamp.h"

namespace vemora {

std::string TProjectFiles::FileKey(TCSSNode *item)
{
    std::string key = TFileTwins::RealPath(item);
    return key.empty() ? ItemPath(item) : key;
}

void TProjectFiles::RememberDisk(TCSSNode *item)
{
    const std::string path = ItemPath(item);
    if (FileNamePart(path).empty())
        return;
    m_declined.erase(FileKey(item));
    if (const std::optional<TDiskStamp> stamp = ReadDiskStamp(path))
        m_stamps[FileKey(item)] = *stamp;
    else
        m_stamps.erase(FileKey(item));
}

bool TProjectFiles::ChangedOnDisk(TCSSNode *file)
{
    if (!file || file->IsRoot() || !IsFileKind(file->Data.Kind))
        return false;
    const auto it = m_stamps.find(FileKey(file));
    if (it == m_stamps.end())
        return false; // never read nor written here: nothing seen to compare with
    const std::optional<TDiskStamp> now = ReadDiskStamp(ItemPath(file));
    // A file another program deleted has no text to lose: a save makes it again.
    if (!now || now->Size == kAbsentFile)
        return false;
    if (now->Size == it->second.Size && now->Hash == it->second.Hash) {
        it->second.Time = now->Time; // touched, not changed
        return false;
    }
    return true;
}

std::vector<TCSSNode *> TProjectFiles::ChangedOnDisk()
{
    std::vector<TCSSNode *> changed;
    std::set<std::string> seen;
    TProjectTree::Walk(m_tree.Root(), [&](TCSSNode *node) {
        if (node->Data.Kind == nkDirectory)
            return true;
        if (!IsFileKind(node->Data.Kind))
            return false;
        if (!node->ContentLoaded() || !seen.insert(FileKey(node)).second || !ChangedOnDisk(node))
            return true;
        const auto declined = m_declined.find(FileKey(node));
        if (declined == m_declined.end() || ReadDiskStamp(ItemPath(node)) != declined->second)
            changed.push_back(node);
        return true;
    });
    return changed;
}

void TProjectFiles::KeepOwnText(TCSSNode *file)
{
    if (!file || file->IsRoot() || !IsFileKind(file->Data.Kind))
        return;
    RememberDisk(file);
    m_tree.MarkModified(file);
    m_twins.Settle();
}

std::string TProjectFiles::ReloadChangedFile(TCSSNode *file)
{
    if (!file || file->IsRoot() || !IsFileKind(file->Data.Kind))
        return {};
    std::vector<TCSSNode *> linked;
    for (TCSSNode *child : file->Children())
        if (IsFileKind(child->Data.Kind))
            linked.push_back(child);
    std::string error;
    if (!MayRemoveItems(linked, error))
        return error;
    return Reload(file);
}

} // namespace vemora
