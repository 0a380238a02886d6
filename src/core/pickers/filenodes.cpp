/*
 * Reads folders and the mount table into plain records, and maps between the nodes of a file tree
 * and paths on disk. ParseMounts feeds TopFolders, which yields the records of the top level;
 * ListFolder reads one folder, and MergeListing fits such a listing into the children a folder
 * node already has. Nodes below the top hold just a name, so FilePathOf rebuilds the path from the
 * parents and ListedFolderOf searches by the result. CompareFileData is the one ordering rule for
 * children; SortFileChildren applies it, and MergeListing ends with that sort.
 */
#include "core/pickers/filenodes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unordered_map>

#include "core/base/paths.h"
#include "core/base/textutils.h"

namespace vemora {

namespace {

std::int64_t Nanoseconds(const struct statx_timestamp &stamp)
{
    return static_cast<std::int64_t>(stamp.tv_sec) * 1000000000 + stamp.tv_nsec;
}

// Reads one entry; a dangling link is still listed, as the file it is.
bool ReadEntry(int folder, const char *name, TFileData &data)
{
    struct statx info{};
    const unsigned mask = STATX_TYPE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_BTIME;
    // The first call follows links, so a link to a folder becomes feFolder. When that fails, the
    // second call describes the link itself, which is no directory and so becomes feFile. If both
    // fail, for instance because the entry was deleted after readdir returned it, ListFolder
    // leaves it out.
    if (::statx(folder, name, 0, mask, &info) != 0
        && ::statx(folder, name, AT_SYMLINK_NOFOLLOW, mask, &info) != 0)
        return false;
    data.Name = name;
    data.Kind = S_ISDIR(info.stx_mode) ? feFolder : feFile;
    data.Size = data.Kind == feFile ? info.stx_size : 0;
    // Some file systems answer a creation time of zero for "not kept".
    if ((info.stx_mask & STATX_BTIME) && (info.stx_btime.tv_sec != 0 || info.stx_btime.tv_nsec != 0))
        data.Times[0] = Nanoseconds(info.stx_btime);
    // statx sets a bit in stx_mask for a field it filled in; without the bit the slot keeps
    // kNoTime.
    if (info.stx_mask & STATX_ATIME)
        data.Times[1] = Nanoseconds(info.stx_atime);
    if (info.stx_mask & STATX_MTIME)
        data.Times[2] = Nanoseconds(info.stx_mtime);
    return true;
}

// Rounds down to the whole second before splitting. Division truncates toward zero, which before
// 1970 means up: -1500000000 gives -1, and the correction makes it -2, the second that contains
// -1.5 s.
struct tm LocalParts(std::int64_t time)
{
    std::time_t seconds = static_cast<std::time_t>(time / 1000000000);
    if (time < 0 && time % 1000000000)
        --seconds;
    struct tm parts{};
    ::localtime_r(&seconds, &parts);
    return parts;
}

// The text after the last dot: "a.tar.gz" gives "gz", ".profile" gives "profile", and a name
// without a dot gives an empty view. The view points into name and must not outlive it.
std::string_view ExtensionOf(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

bool IsSystemMount(const TMountPoint &mount)
{
    for (std::string_view type : {"proc", "sysfs", "tmpfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "mqueue",
                                  "debugfs", "tracefs", "securityfs", "pstore", "bpf", "fusectl", "configfs",
                                  "hugetlbfs", "binfmt_misc", "nsfs", "efivarfs", "ramfs", "rpc_pipefs", "autofs",
                                  "squashfs", "overlay", "fuse.portal", "fuse.gvfsd-fuse", "selinuxfs"})
        if (mount.Type == type)
            return true;
    const std::string_view path = mount.Path;
    // Whole path components are compared: "/dev" and "/dev/shm" match, "/devices" does not.
    // Volumes below "/run/media/" are the exception to "/run", but only when their type has passed
    // the test above.
    for (std::string_view system : {"/proc", "/sys", "/dev", "/run", "/boot", "/snap", "/var/lib"})
        if (path == system || (path.starts_with(system) && path.size() > system.size() && path[system.size()] == '/'))
            return !path.starts_with("/run/media/");
    return false;
}

std::string Unoctal(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The first digit stops at 3 so that the value fits a byte: "\040" is 0 * 64 + 4 * 8 + 0 =
        // 32, a space. A backslash without three such digits is copied as it stands.
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3'
            && text[i + 2] >= '0' && text[i + 2] <= '7' && text[i + 3] >= '0' && text[i + 3] <= '7') {
            out += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

TFolderListing ListFolder(const std::string &folder)
{
    TFolderListing listing;
    DIR *dir = ::opendir(folder.c_str());
    if (!dir) {
        listing.Error = "Cannot list \"" + folder + "\": " + std::strerror(errno);
        return listing;
    }
    // Entries are looked up relative to this descriptor, so no full path is built for them. It
    // belongs to dir and ends with closedir, so ReadEntry has to run before that.
    const int fd = ::dirfd(dir);
    while (const struct dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        TFileData data;
        if (ReadEntry(fd, name, data))
            listing.Entries.push_back(std::move(data));
    }
    ::closedir(dir);
    // The order a folder is read in means nothing here; the listing order is by name.
    std::sort(listing.Entries.begin(), listing.Entries.end(), [](const TFileData &a, const TFileData &b) {
        // Where CompareTextSign finds two different names equal, their bytes decide, so the result
        // does not depend on the reading order.
        const int order = CompareTextSign(a.Name, b.Name);
        return order != 0 ? order < 0 : a.Name < b.Name;
    });
    return listing;
}

std::vector<TMountPoint> ParseMounts(std::string_view text)
{
    std::vector<TMountPoint> mounts;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Fields are split before Unoctal decodes them; the other way round, a decoded space in a
        // path would cut the field in two. Reading stops after three fields, and a line with fewer
        // is dropped.
        std::vector<std::string_view> fields;
        std::size_t at = 0;
        while (at < line.size() && fields.size() < 3) {
            while (at < line.size() && IsBlank(line[at]))
                ++at;
            const std::size_t from = at;
            while (at < line.size() && !IsBlank(line[at]))
                ++at;
            if (at > from)
                fields.push_back(line.substr(from, at - from));
        }
        if (fields.size() == 3)
            mounts.push_back({Unoctal(fields[0]), Unoctal(fields[1]), std::string(fields[2])});
    }
    return mounts;
}

std::vector<TFileData> TopFolders(const std::string &home, const std::vector<TMountPoint> &mounts)
{
    std::vector<TFileData> tops;
    // The first record for a path wins. "/" goes in first and the home folder second, so a mount
    // at either place adds nothing and they keep their own labels.
    const auto add = [&](const std::string &path, const std::string &label) {
        for (const TFileData &top : tops)
            if (top.Name == path)
                return;
        TFileData data;
        data.Name = path;
        data.Label = label;
        data.Kind = feTop;
        tops.push_back(std::move(data));
    };
    add("/", "File System");
    if (!home.empty() && IsAbsolutePath(home))
        add(ExpandPath(home), "Home");
    for (const TMountPoint &mount : mounts)
        if (IsAbsolutePath(mount.Path) && !IsSystemMount(mount))
            add(mount.Path, FileNamePart(mount.Path));
    return tops;
}

std::string FilePathOf(const TFileNode *node)
{
    if (!node || node->IsRoot())
        return {};
    // The chain is collected from the node upward and joined from the top down, where a top node's
    // name starts the path afresh. Top "/home/me", folder "docs" and file "a.txt" give
    // "/home/me/docs/a.txt".
    std::vector<const TFileNode *> chain;
    for (const TFileNode *n = node; n && !n->IsRoot(); n = n->Parent())
        chain.push_back(n);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path = (*it)->Data.Kind == feTop ? (*it)->Data.Name : WithFinalSeparator(path) + (*it)->Data.Name;
    }
    return node->Data.Kind == feFile ? path : WithFinalSeparator(path);
}

std::string EntryPathOf(const TFileNode *node)
{
    std::string path = FilePathOf(node);
    while (path.size() > 1 && path.back() == kPathSeparator)
        path.pop_back();
    return path;
}

TFileNode *TopFolderOf(const TFileTree &tree, std::string_view path, std::size_t &consumed)
{
    TFileNode *best = nullptr;
    consumed = 0;
    // Both sides end in a separator, so the top "/home/me" does not claim "/home/melanie". With
    // tops "/" and "/home/me", "/home/me/docs" matches with 1 and then 9 characters, and the
    // longer wins. For path "/home/me" itself consumed is also 9, one more than the length of
    // path.
    const std::string whole = WithFinalSeparator(path);
    for (TFileNode *top : tree.Root()->Children()) {
        const std::string root = WithFinalSeparator(top->Data.Name);
        if (whole.starts_with(root) && root.size() > consumed) {
            best = top;
            consumed = root.size();
        }
    }
    return best;
}

TFileNode *ListedFolderOf(const TFileTree &tree, std::string_view path)
{
    const std::string wanted = WithFinalSeparator(ExpandPath(path));
    TFileNode *found = nullptr;
    TFileTree::Walk(tree.Root(), [&](TFileNode *node) {
        if (found || node->Data.Kind == feFile)
            return false;
        const std::string own = FilePathOf(node);
        // One folder can appear under several tops. A node without children counts as not listed,
        // so the search goes on past it to another node with the same path.
        if (own == wanted && node->ChildCount())
            found = node;
        return !found && wanted.starts_with(own);
    });
    return found;
}

int LocalDate(std::int64_t time)
{
    const struct tm parts = LocalParts(time);
    // tm_year counts from 1900 and tm_mon from 0: 5 March 2024 is 124, 2 and 5, which gives
    // 20240305. Such numbers compare in calendar order.
    return (parts.tm_year + 1900) * 10000 + (parts.tm_mon + 1) * 100 + parts.tm_mday;
}

std::int64_t LocalTimeOfDay(std::int64_t time)
{
    const struct tm parts = LocalParts(time);
    std::int64_t millis = (time % 1000000000) / 1000000;
    if (millis < 0)
        millis += 1000;
    return ((parts.tm_hour * 60 + parts.tm_min) * 60 + parts.tm_sec) * 1000LL + millis;
}

int CompareFileData(const TFileData &a, const TFileData &b, const TFileSort &sort)
{
    const bool aFile = a.Kind == feFile;
    const bool bFile = b.Kind == feFile;
    if (aFile != bFile)
        return aFile ? 1 : -1; // folders first, whatever the direction
    const auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    int order = 0;
    const auto time = static_cast<std::size_t>(sort.Time);
    switch (sort.Column) {
    case 0:
        // Names decide between equal extensions, so files of one type stay sorted among
        // themselves.
        if (sort.ByExtension)
            order = CompareTextSign(ExtensionOf(a.Name), ExtensionOf(b.Name));
        if (order == 0)
            order = CompareTextSign(a.Name, b.Name);
        break;
    case 1:
        order = sign(a.Size, b.Size);
        break;
    case 2:
        // kNoTime has to be caught before conversion. It becomes 0 here and -1 for the time of
        // day, where 0 is midnight; both lie below the real values.
        order = sign(a.Times[time] == kNoTime ? 0 : LocalDate(a.Times[time]),
                     b.Times[time] == kNoTime ? 0 : LocalDate(b.Times[time]));
        break;
    case 3:
        order = sign(a.Times[time] == kNoTime ? -1 : LocalTimeOfDay(a.Times[time]),
                     b.Times[time] == kNoTime ? -1 : LocalTimeOfDay(b.Times[time]));
        break;
    default:
        // Listing order returns at once, so Ascending has no effect on it.
        return sign(a.Order, b.Order);
    }
    return sort.Ascending ? order : -order;
}

void SortFileChildren(TFileTree &tree, TFileNode *folder, const TFileSort &sort)
{
    if (!folder || folder->IsRoot())
        return; // the top keeps its order
    tree.SortChildren(folder, [&](const TFileNode &a, const TFileNode &b) {
        return CompareFileData(a.Data, b.Data, sort) < 0;
    });
}

void MergeListing(TFileTree &tree, TFileNode *folder, std::vector<TFileData> entries, const TFileSort &sort)
{
    // The map points into entries, so that vector must not grow or shrink while the map is in use.
    std::unordered_map<std::string, TFileData *> fresh;
    for (TFileData &entry : entries)
        fresh.emplace(entry.Name, &entry);
    // Change by change, each announced on its own: a view keeps the rest of what it shows.
    for (std::uint32_t row = folder->ChildCount(); row-- > 0;) {
        // Rows are visited from the last to the first, so deleting a child does not shift those
        // still to come.
        TFileNode *child = folder->Child(row);
        const auto found = fresh.find(child->Data.Name);
        // A name that changed between file and folder loses its node too. It stays in fresh and is
        // added below as a new entry.
        if (found == fresh.end() || (found->second->Kind == feFile) != (child->Data.Kind == feFile)) {
            tree.Delete(child);
            continue;
        }
        TFileData &data = *found->second;
        // A listing knows neither of these values, so they are carried over before the record is
        // replaced.
        data.Order = child->Data.Order;
        data.ImageIndex = child->Data.ImageIndex;
        child->Data = std::move(data);
        fresh.erase(found);
    }
    for (TFileData &entry : entries)
        if (fresh.count(entry.Name)) {
            // The counter only rises, so in listing order new entries come after those already
            // there.
            entry.Order = tree.NextOrder();
            tree.AddChild(folder, std::move(entry));
        }
    SortFileChildren(tree, folder, sort);
}

} // namespace vemora
