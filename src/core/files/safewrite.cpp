#include "core/files/safewrite.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "core/base/paths.h"
#include "core/base/textutils.h"

namespace vemora {

namespace {

std::string Failure(std::string_view step, const std::string &path, int error)
{
    return "Cannot " + std::string(step) + " \"" + path + "\": " + std::strerror(error);
}

// Writes all of text at offset (-1: where the file is), going on after interruptions.
std::string WriteAll(int fd, const std::string &path, std::string_view text, off_t offset)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = offset < 0 ? ::write(fd, text.data() + done, text.size() - done)
                                     : ::pwrite(fd, text.data() + done, text.size() - done,
                                                offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Failure("write", path, errno);
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

// A path that is a symbolic link is saved through to its file, so the link stays a link.
// A link that names no file yet is followed to the name it holds, where the file is made.
std::string ResolveLink(const std::string &path)
{
    struct stat info{};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    if (char *resolved = ::realpath(path.c_str(), nullptr)) {
        std::string out(resolved);
        std::free(resolved);
        return out;
    }
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) { // as many as the system follows
        if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return at;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
        if (n <= 0)
            return path;
        target.resize(static_cast<std::size_t>(n));
        at = target.front() == '/' ? target : FolderPart(at) + target;
    }
    return path; // a loop: the save fails on it with the system's word for it
}

constexpr std::string_view kAccessList = "system.posix_acl_access";

// The extended attributes of the file at path, its access control list among them.
std::string ReadAttributes(const std::string &path, std::vector<std::pair<std::string, std::string>> &attributes)
{
    std::string names;
    for (;;) {
        const ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
        if (size < 0) {
            if (errno == ENOTSUP)
                return {};
            return Failure("read the extended attributes of", path, errno);
        }
        names.assign(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::listxattr(path.c_str(), names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) // else the list grew since it was measured
            return Failure("read the extended attributes of", path, errno);
    }
    for (std::size_t at = 0; at < names.size();) {
        const std::size_t end = names.find('\0', at);
        const std::string name = names.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? names.size() : end + 1;
        if (name.empty())
            continue;
        std::string value;
        for (;;) {
            const ssize_t size = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
            if (size < 0 && errno == ENODATA)
                break; // gone since it was listed
            if (size < 0)
                return Failure("read the extended attribute \"" + name + "\" of", path, errno);
            value.assign(static_cast<std::size_t>(size), '\0');
            const ssize_t got = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
            if (got >= 0) {
                value.resize(static_cast<std::size_t>(got));
                attributes.emplace_back(name, std::move(value));
                break;
            }
            if (errno != ERANGE)
                return Failure("read the extended attribute \"" + name + "\" of", path, errno);
        }
    }
    return {};
}

// Gives the open file the attributes, the access control list last.
std::string WriteAttributes(int fd, const std::string &path,
                            const std::vector<std::pair<std::string, std::string>> &attributes)
{
    for (const bool accessList : {false, true}) {
        for (const auto &[name, value] : attributes) {
            if ((name == kAccessList) != accessList)
                continue;
            if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) == 0)
                continue;
            const int error = errno;
            // What only a privileged process may set (a security label, file capabilities)
            // is left to the system when this one may not.
            const bool privileged = name.starts_with("security.") || name.starts_with("trusted.")
                                    || (name.starts_with("system.") && !accessList);
            if (privileged && (error == EPERM || error == EACCES || error == ENOTSUP))
                continue;
            return "Cannot give \"" + path + "\" the "
                   + (accessList ? std::string("access control list") : "extended attribute \"" + name + "\"")
                   + " of the file it replaces: " + std::strerror(error);
        }
    }
    return {};
}

// What a save needs to know of the file it replaces.
struct TTarget
{
    bool Exists = false;
    TFileOwner Owner;
    nlink_t Links = 0; // names of the file other than its ".bak"
};

std::string Inspect(const std::string &path, const std::string &bak, TTarget &target)
{
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return {};
        return Failure("save", path, errno);
    }
    if (S_ISDIR(info.st_mode))
        return "Cannot save \"" + path + "\": it is a folder";
    // A named pipe would block the save, and a device or socket would become a plain file.
    if (!S_ISREG(info.st_mode))
        return "Cannot save \"" + path + "\": it is not a regular file (a named pipe, device or socket)";
    // Replacing the file needs only the folder's permission; the file's own one counts.
    // Without any write bit the file is read-only even for the administrator.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return "Cannot save \"" + path + "\": " + std::strerror(errno) + " (the file is read-only)";
    if ((info.st_mode & 0222) == 0)
        return "Cannot save \"" + path + "\": the file is read-only";
    target.Exists = true;
    target.Owner = {info.st_uid, info.st_gid, info.st_mode & 07777, {}};
    target.Links = info.st_nlink;
    if (std::string error = ReadAttributes(path, target.Owner.Attributes); !error.empty())
        return error;
    // A .bak that is still a second name of the file (a save died after making it) is no
    // link of the user's.
    struct stat copy{};
    if (target.Links > 1 && ::lstat(bak.c_str(), &copy) == 0 && copy.st_dev == info.st_dev
        && copy.st_ino == info.st_ino)
        --target.Links;
    return {};
}

// Makes bak a copy of the old text, with the file's owner and permissions.
std::string CopyToBackup(const std::string &bak, std::string_view oldText, const TFileOwner &owner,
                         IFileSystem &fileSystem)
{
    if (std::string error = fileSystem.Remove(bak); !error.empty())
        return error;
    return fileSystem.WriteNewFile(bak, oldText, &owner);
}

} // namespace

std::string IFileSystem::WriteNewFile(const std::string &path, std::string_view text, const TFileOwner *owner)
{
    if (path.find('\0') != std::string::npos)
        return "Cannot create \"" + path + "\": invalid file name";
    // Private until it has the owner and permissions it is to keep.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, owner ? 0600 : 0666);
    if (fd < 0)
        return Failure("create", path, errno);
    std::string error;
    if (owner) {
        struct stat info{};
        if (::fstat(fd, &info) != 0) {
            error = Failure("create", path, errno);
        } else if ((info.st_uid != owner->User || info.st_gid != owner->Group)
                   && ::fchown(fd, owner->User, owner->Group) != 0) {
            error = "Cannot give \"" + path + "\" the owner of the file it replaces (user "
                    + std::to_string(owner->User) + ", group " + std::to_string(owner->Group)
                    + "): " + std::strerror(errno);
        } else if (::fchmod(fd, owner->Mode & 07777) != 0) {
            error = Failure("set the permissions of", path, errno);
        } else {
            error = WriteAttributes(fd, path, owner->Attributes);
        }
    }
    if (error.empty())
        error = WriteAll(fd, path, text, 0);
    if (error.empty() && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        error = Failure("write", path, errno);
    if (::close(fd) != 0 && error.empty())
        error = Failure("write", path, errno);
    if (!error.empty())
        ::unlink(path.c_str());
    return error;
}

std::string IFileSystem::WriteInPlace(const std::string &path, std::string_view text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return Failure("open", path, errno);
    struct stat info{};
    std::string error;
    if (::fstat(fd, &info) != 0)
        error = Failure("open", path, errno);
    if (error.empty() && static_cast<std::uint64_t>(info.st_size) < text.size()
        && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(text.size())) != 0
        && errno != EOPNOTSUPP && errno != ENOSYS)
        error = Failure("write", path, errno);
    if (error.empty())
        error = WriteAll(fd, path, text, 0);
    if (error.empty() && ::ftruncate(fd, static_cast<off_t>(text.size())) != 0)
        error = Failure("write", path, errno);
    if (error.empty() && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        error = Failure("write", path, errno);
    if (::close(fd) != 0 && error.empty())
        error = Failure("write", path, errno);
    return error;
}

std::string IFileSystem::Link(const std::string &from, const std::string &to)
{
    if (::link(from.c_str(), to.c_str()) != 0)
        return Failure("link", from, errno) + " (to \"" + to + "\")";
    return {};
}

std::string IFileSystem::Rename(const std::string &from, const std::string &to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        return Failure("rename", from, errno) + " (to \"" + to + "\")";
    return {};
}

std::string IFileSystem::Exchange(const std::string &a, const std::string &b, bool &unsupported)
{
    unsupported = false;
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0)
        return {};
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
        unsupported = true;
        return {};
    }
    return Failure("swap", a, errno) + " (with \"" + b + "\")";
}

std::string IFileSystem::Remove(const std::string &path)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return Failure("delete", path, errno);
    return {};
}

std::string IFileSystem::SyncFolder(const std::string &path)
{
    const std::string folder = FolderPart(path);
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Failure("open folder", folder, errno);
    // Some file systems cannot flush a folder; the rename is done all the same.
    ::fsync(fd);
    ::close(fd);
    return {};
}

IFileSystem &RealFileSystem()
{
    static IFileSystem real;
    return real;
}

std::string WriteWholeFile(const std::string &path, std::string_view text)
{
    if (path.find('\0') != std::string::npos)
        return "Cannot create \"" + path + "\": invalid file name";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return Failure("create", path, errno);
    std::string error = WriteAll(fd, path, text, -1);
    if (error.empty() && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        error = Failure("write", path, errno);
    if (::close(fd) != 0 && error.empty())
        error = Failure("write", path, errno);
    return error;
}

std::string JournalPath(const std::string &path) { return path + ".vemora-journal"; }

std::optional<TUnfinishedSave> FindUnfinishedSave(const std::string &target)
{
    TUnfinishedSave save;
    save.Path = ResolveLink(target);
    save.Journal = JournalPath(save.Path);
    struct stat info{};
    if (::lstat(save.Journal.c_str(), &info) != 0)
        return std::nullopt;
    save.Backup = save.Path + ".bak";
    save.BackupExists = ::lstat(save.Backup.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    return save;
}

std::string UnfinishedSaveMessage(const TUnfinishedSave &save)
{
    std::string text = "The last save of \"" + save.Path + "\" did not finish (\"" + save.Journal
                       + "\" is still there): the file may hold part of the new text and part of the old one. ";
    if (save.BackupExists)
        text += "Its text before that save is in \"" + save.Backup + "\".";
    else
        text += "Its text before that save is lost (\"" + save.Backup + "\" is missing).";
    return text;
}

std::string RestoreUnfinishedSave(const TUnfinishedSave &save, IFileSystem &fileSystem)
{
    const TFileText backup = LoadTextFile(save.Backup);
    if (!backup.Ok())
        return backup.Error;
    if (std::string error = fileSystem.WriteInPlace(save.Path, backup.Text); !error.empty())
        return error;
    return ForgetUnfinishedSave(save, fileSystem);
}

std::string ForgetUnfinishedSave(const TUnfinishedSave &save, IFileSystem &fileSystem)
{
    if (std::string error = fileSystem.Remove(save.Journal); !error.empty())
        return error;
    fileSystem.SyncFolder(save.Journal);
    return {};
}

namespace {

// The checks every save starts with: a journal of a save that died refuses it.
std::string RefuseUnfinished(const std::string &path)
{
    const std::optional<TUnfinishedSave> unfinished = FindUnfinishedSave(path);
    if (!unfinished)
        return {};
    return "Cannot save \"" + path + "\": " + UnfinishedSaveMessage(*unfinished)
           + " Look at the file, put the old text back or keep it as it is, and remove the journal before"
             " saving again.";
}

// A .temp left by a save that died, or a link planted there, must not take the text: it
// goes, and the user hears of it.
std::string RemoveOldTemp(const std::string &temp, IFileSystem &fileSystem, std::string *notice)
{
    struct stat info{};
    if (::lstat(temp.c_str(), &info) != 0)
        return {};
    if (std::string error = fileSystem.Remove(temp); !error.empty())
        return error;
    if (notice) {
        if (!notice->empty())
            *notice += '\n';
        *notice += "Removed \"" + temp + "\" (" + std::to_string(info.st_size)
                   + " bytes), left behind by a save that did not finish.";
    }
    return {};
}

// Writes the text over the hard-linked file at path, its old text in bak already. The
// journal marks the write until the new text is on disk.
std::string WriteLinkedInPlace(const std::string &path, std::string_view text, const std::string &bak,
                               std::string_view oldText, IFileSystem &fileSystem)
{
    const std::string journal = JournalPath(path);
    const std::string note = "vemora in-place save\nfile: " + path + "\nbackup: " + bak + "\nold size: "
                             + std::to_string(oldText.size()) + "\nnew size: " + std::to_string(text.size()) + "\n";
    if (std::string error = fileSystem.WriteNewFile(journal, note, nullptr); !error.empty())
        return error;
    fileSystem.SyncFolder(journal); // the journal and the copy must outlast a power cut during the write
    std::string error = fileSystem.WriteInPlace(path, text);
    if (!error.empty()) {
        if (fileSystem.WriteInPlace(path, oldText).empty()) {
            error += "; the file keeps its old text";
        } else {
            // The journal stays: the next open or save finds a torn file to mend.
            return error + "; the old text is in \"" + bak + "\"";
        }
    }
    if (fileSystem.Remove(journal).empty())
        fileSystem.SyncFolder(journal);
    return error;
}

std::string Save(const std::string &target, std::string_view text, IFileSystem &fileSystem, bool keepBackup,
                 std::string *notice)
{
    const std::string path = ResolveLink(target);
    const std::string temp = path + ".temp";
    const std::string bak = path + ".bak";
    if (std::string error = RefuseUnfinished(path); !error.empty())
        return error;
    TTarget old;
    if (std::string error = Inspect(path, bak, old); !error.empty())
        return error;

    if (old.Exists && old.Links > 1) {
        // Another name shares this file: a new file in its place would leave that name
        // with the old text. So the old text is copied aside and the file written over.
        const TFileText previous = LoadTextFile(path);
        if (!previous.Ok())
            return previous.Error;
        if (keepBackup) {
            if (std::string error = CopyToBackup(bak, previous.Text, old.Owner, fileSystem); !error.empty())
                return error;
            return WriteLinkedInPlace(path, text, bak, previous.Text, fileSystem);
        }
        std::string error = fileSystem.WriteInPlace(path, text);
        if (!error.empty() && fileSystem.WriteInPlace(path, previous.Text).empty())
            error += "; the file keeps its old text";
        return error;
    }

    if (std::string error = RemoveOldTemp(temp, fileSystem, notice); !error.empty())
        return error;
    if (std::string error = fileSystem.WriteNewFile(temp, text, old.Exists ? &old.Owner : nullptr); !error.empty()) {
        fileSystem.Remove(temp);
        return error;
    }
    if (old.Exists && keepBackup) {
        // The old .bak goes only when the new text is safely on disk; the file itself keeps
        // its name all the while.
        std::string error = fileSystem.Remove(bak);
        if (error.empty() && !fileSystem.Link(path, bak).empty()) {
            // A file system without hard links: a copy of the old text serves.
            const TFileText previous = LoadTextFile(path);
            error = previous.Ok() ? CopyToBackup(bak, previous.Text, old.Owner, fileSystem) : previous.Error;
        }
        if (!error.empty()) {
            fileSystem.Remove(temp);
            return error;
        }
    }
    if (std::string error = fileSystem.Rename(temp, path); !error.empty()) {
        fileSystem.Remove(temp);
        return error;
    }
    fileSystem.SyncFolder(path);
    return {};
}

} // namespace

std::string WriteFileWithBackup(const std::string &path, std::string_view text, IFileSystem &fileSystem,
                                std::string *notice)
{
    return Save(path, text, fileSystem, true, notice);
}

std::string WriteFileWithoutBackup(const std::string &path, std::string_view text, IFileSystem &fileSystem,
                                   std::string *notice)
{
    return Save(path, text, fileSystem, false, notice);
}

std::string GatherPieces(const std::function<std::string(const TPut &)> &produce, std::string &text)
{
    return produce([&text](std::string_view piece) {
        text.append(piece);
        return std::string();
    });
}

namespace {

std::string SavePieces(const std::string &target, const std::function<std::string(const TPut &)> &produce,
                       bool keepBackup, std::string *notice)
{
    const std::string path = ResolveLink(target);
    const std::string temp = path + ".temp";
    if (std::string error = RefuseUnfinished(path); !error.empty())
        return error;
    const std::string bak = path + ".bak";
    TTarget old;
    if (std::string error = Inspect(path, bak, old); !error.empty())
        return error;
    if (old.Exists && old.Links > 1) {
        // Written in place to keep the other names: that needs the whole text.
        std::string text;
        if (std::string error = GatherPieces(produce, text); !error.empty())
            return error;
        return Save(target, text, RealFileSystem(), keepBackup, notice);
    }
    IFileSystem &fileSystem = RealFileSystem();
    if (std::string error = RemoveOldTemp(temp, fileSystem, notice); !error.empty())
        return error;
    // Made empty with the old file's owner and permissions, then filled piece by piece.
    if (std::string error = fileSystem.WriteNewFile(temp, {}, old.Exists ? &old.Owner : nullptr); !error.empty())
        return error;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        const std::string error = Failure("write", temp, errno);
        fileSystem.Remove(temp);
        return error;
    }
    // Each written piece starts on its way to the disk at once, so the sync at the end has
    // little left to wait for.
    off_t written = 0;
    std::string error = produce([&](std::string_view piece) {
        std::string failure = WriteAll(fd, temp, piece, -1);
        if (failure.empty() && !piece.empty()) {
            ::sync_file_range(fd, written, static_cast<off_t>(piece.size()), SYNC_FILE_RANGE_WRITE);
            written += static_cast<off_t>(piece.size());
        }
        return failure;
    });
    if (error.empty() && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        error = Failure("write", temp, errno);
    if (::close(fd) != 0 && error.empty())
        error = Failure("write", temp, errno);
    if (error.empty() && old.Exists && keepBackup) {
        // As Save does: the old .bak goes only once the new text is on disk.
        error = fileSystem.Remove(bak);
        if (error.empty() && !fileSystem.Link(path, bak).empty()) {
            const TFileText previous = LoadTextFile(path);
            error = previous.Ok() ? CopyToBackup(bak, previous.Text, old.Owner, fileSystem) : previous.Error;
        }
    }
    if (error.empty())
        error = fileSystem.Rename(temp, path);
    if (!error.empty()) {
        fileSystem.Remove(temp);
        return error;
    }
    fileSystem.SyncFolder(path);
    return {};
}

} // namespace

std::string WriteFileWithBackup(const std::string &path, const std::function<std::string(const TPut &)> &produce,
                                std::string *notice)
{
    return SavePieces(path, produce, true, notice);
}

std::string WriteFileWithoutBackup(const std::string &path, const std::function<std::string(const TPut &)> &produce,
                                   std::string *notice)
{
    return SavePieces(path, produce, false, notice);
}

std::string SwapWithBackup(const std::string &path, IFileSystem &fileSystem)
{
    const std::string temp = path + ".temp";
    const std::string bak = path + ".bak";
    bool unsupported = false;
    if (std::string error = fileSystem.Exchange(path, bak, unsupported); !error.empty() || !unsupported) {
        if (error.empty())
            fileSystem.SyncFolder(path);
        return error;
    }
    if (std::string error = fileSystem.Remove(temp); !error.empty())
        return error;
    if (std::string error = fileSystem.Rename(path, temp); !error.empty())
        return error;
    if (std::string error = fileSystem.Rename(bak, path); !error.empty()) {
        if (!fileSystem.Rename(temp, path).empty())
            error += "; the file is now \"" + temp + "\"";
        return error;
    }
    if (std::string error = fileSystem.Rename(temp, bak); !error.empty()) {
        // Undone only step by step: a step of the undo that fails leaves both contents
        // where they are rather than putting one over the other.
        if (!fileSystem.Rename(path, bak).empty())
            return error + "; the file is now \"" + temp + "\" and its copy \"" + path + "\"";
        if (!fileSystem.Rename(temp, path).empty())
            return error + "; the file is now \"" + temp + "\"";
        return error;
    }
    fileSystem.SyncFolder(path);
    return {};
}

} // namespace vemora
