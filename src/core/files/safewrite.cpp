#include "core/files/safewrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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

} // namespace

std::string WriteWholeFile(const std::string &path, std::string_view text)
{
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

std::string WriteFileWithBackup(const std::string &path, std::string_view text)
{
    const std::string temp = path + ".temp";
    const std::string bak = path + ".bak";
    if (std::string error = WriteWholeFile(temp, text); !error.empty()) {
        ::unlink(temp.c_str());
        return error;
    }
    const bool exists = FileExists(path);
    if (exists) {
        // The old .bak goes only when the new text is safely on disk.
        if (::unlink(bak.c_str()) != 0 && errno != ENOENT)
            return Failure("delete", bak, errno);
        if (::rename(path.c_str(), bak.c_str()) != 0)
            return Failure("rename to .bak", path, errno);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        if (exists)
            ::rename(bak.c_str(), path.c_str()); // put the old file back where it was
        return Failure("rename into place", temp, error);
    }
    SyncFolder(path);
    return {};
}

} // namespace vemora
