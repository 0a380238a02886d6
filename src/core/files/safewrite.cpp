#include "core/files/safewrite.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <stdio.h>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/model/paths.h"

namespace vemora {

namespace {

std::string Failure(std::string_view step, const std::string &path, int error)
{
    return "Cannot " + std::string(step) + " \"" + path + "\": " + std::strerror(error);
}

void SyncFolder(const std::string &path)
{
    const std::string folder = FolderPart(path);
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A path that is a symbolic link is saved through to its file, so the link stays a link.
std::string ResolveLink(const std::string &path)
{
    struct stat info{};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char *resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return path;
    std::string out(resolved);
    std::free(resolved);
    return out;
}

} // namespace

std::string IFileSystem::WriteWholeFile(const std::string &path, std::string_view text)
{
    return vemora::WriteWholeFile(path, text);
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

void IFileSystem::CopyMode(const std::string &model, const std::string &path)
{
    struct stat info{};
    if (::stat(model.c_str(), &info) == 0)
        ::chmod(path.c_str(), info.st_mode & 07777);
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
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            return Failure("write", path, error);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        const int error = errno;
        ::close(fd);
        return Failure("write", path, error);
    }
    if (::close(fd) != 0)
        return Failure("write", path, errno);
    return {};
}

std::string WriteFileWithBackup(const std::string &target, std::string_view text, IFileSystem &fileSystem)
{
    const std::string path = ResolveLink(target);
    const std::string temp = path + ".temp";
    const std::string bak = path + ".bak";
    // A .temp left by a save that died, or a link planted there, must not take the text.
    if (std::string error = fileSystem.Remove(temp); !error.empty())
        return error;
    if (std::string error = fileSystem.WriteWholeFile(temp, text); !error.empty()) {
        fileSystem.Remove(temp);
        return error;
    }
    const bool exists = FileExists(path);
    if (exists) {
        fileSystem.CopyMode(path, temp);
        // The old .bak goes only when the new text is safely on disk.
        if (std::string error = fileSystem.Remove(bak); !error.empty())
            return error;
        if (std::string error = fileSystem.Rename(path, bak); !error.empty())
            return error;
    }
    if (std::string error = fileSystem.Rename(temp, path); !error.empty()) {
        if (exists)
            fileSystem.Rename(bak, path); // put the old file back where it was
        return error;
    }
    SyncFolder(path);
    return {};
}

std::string SwapWithBackup(const std::string &path, IFileSystem &fileSystem)
{
    const std::string temp = path + ".temp";
    const std::string bak = path + ".bak";
    bool unsupported = false;
    if (std::string error = fileSystem.Exchange(path, bak, unsupported); !error.empty() || !unsupported) {
        if (error.empty())
            SyncFolder(path);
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
    SyncFolder(path);
    return {};
}

} // namespace vemora
