#include "core/base/sourcetext.h"

#include <cstring>

namespace vemora {

namespace {

constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;

inline std::uint64_t Mix(std::uint64_t h, std::uint64_t v) noexcept
{
    h ^= v;
    h *= kMul;
    return h ^ (h >> 29);
}

// Eight bytes at a time: reading and writing a large sheet hashes every name and value.
std::uint64_t HashBytes(std::uint64_t h, std::string_view text) noexcept
{
    const char *p = text.data();
    std::size_t n = text.size();
    h = Mix(h, n);
    while (n >= 8) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        h = Mix(h, v);
        p += 8;
        n -= 8;
    }
    if (n > 0) {
        std::uint64_t v = 0;
        std::memcpy(&v, p, n);
        h = Mix(h, v);
    }
    return h;
}

} // namespace

TSourceText::TSourceText(std::string text) : m_text(std::move(text)) {}
TSourceText::~TSourceText() = default;

std::uint64_t ItemFingerprint(std::uint8_t kind, std::string_view name, std::string_view value, bool important) noexcept
{
    std::uint64_t h = Mix(0x243F6A8885A308D3ull, (static_cast<std::uint64_t>(kind) << 8) | (important ? 1u : 0u));
    h = HashBytes(h, name);
    h = HashBytes(h, value);
    return h | 1; // never 0: 0 means "no source"
}

} // namespace vemora
