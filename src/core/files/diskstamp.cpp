#include "core/files/diskstamp.h"

#include <cerrno>
#include <cstring>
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
    // Eight bytes a step: the stamp is taken of every file read or saved and again whenever
    // the window comes back, so a 20 MB sheet must not cost a byte-by-byte walk.
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](std::uint64_t word) {
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
        hash ^= hash >> 29;
    };
    alignas(8) char buffer[65536];
    std::size_t held = 0; // bytes at the start of buffer not yet mixed in
    for (;;) {
        const ssize_t got = ::read(fd, buffer + held, sizeof buffer - held);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        held += static_cast<std::size_t>(got);
        const std::size_t whole = held & ~std::size_t{7};
        for (std::size_t i = 0; i < whole; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, buffer + i, 8);
            mix(word);
        }
        std::memmove(buffer, buffer + whole, held - whole);
        held -= whole;
    }
    if (held > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, buffer, held);
        mix(word ^ (std::uint64_t{held} << 56));
    }
    ::close(fd);
    stamp.Hash = hash;
    return stamp;
}

} // namespace vemora
