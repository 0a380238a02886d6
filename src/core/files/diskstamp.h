#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace vemora {

// What a file was like when the program last read or wrote it.
struct TDiskStamp
{
    std::uint64_t Size = 0;
    std::int64_t Time = 0; // modification time in nanoseconds
    std::uint64_t Hash = 0;
    bool operator==(const TDiskStamp &) const = default;
};

// The size of the stamp of a file that is not there.
constexpr std::uint64_t kAbsentFile = std::numeric_limits<std::uint64_t>::max();

// Size, time and the hash of the bytes of a file (a file that is not there has the size
// kAbsentFile); none when it cannot be looked at.
std::optional<TDiskStamp> ReadDiskStamp(const std::string &path);

} // namespace vemora
