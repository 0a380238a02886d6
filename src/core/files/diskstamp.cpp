#include "core/files/diskstamp.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vemora {

std::optional<TDiskStamp> ReadDiskStamp(const std::string &path)
{
    TDiskStamp stamp;
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            return std::nullopt;
        stamp.Size = kAbsentFile;
        return stamp;
    }
    if (!S_ISREG(info.st_mode))
        return std::nullopt;
    stamp.Size = static_cast<std::uint64_t>(info.st_size);
    stamp.Time = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::uint64_t hash = 14695981039346656037ull;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got; ++i) {
            hash ^= static_cast<unsigned char>(buffer[i]);
            hash *= 1099511628211ull;
        }
    }
    ::close(fd);
    stamp.Hash = hash;
    return stamp;
}

} // namespace vemora
