#include "core/base/compactstring.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace vemora {

void TCompactString::Init(std::string_view text)
{
    if (text.size() <= kInline) {
        if (!text.empty())
            std::memcpy(m_bytes, text.data(), text.size());
        SetInlineSize(text.size());
        return;
    }
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("text longer than 4 GB");
    char *p = new char[text.size()];
    std::memcpy(p, text.data(), text.size());
    const auto n = static_cast<std::uint32_t>(text.size());
    std::memcpy(m_bytes, &p, sizeof p);
    std::memcpy(m_bytes + 8, &n, sizeof n);
    m_bytes[15] = static_cast<char>(kHeapTag);
}

char *TStringArena::Allocate(std::size_t size)
{
    if (size > m_left) {
        // Blocks grow with the tree, so a small sheet takes little; a text larger than a
        // block gets a block of its own. The memory is not cleared: every byte is written.
        const std::size_t next = std::min(kBlock, std::size_t(1024) << std::min<std::size_t>(m_blocks.size(), 6));
        const std::size_t block = std::max(size, next);
        m_blocks.push_back(std::unique_ptr<char[]>(new char[block]));
        m_next = m_blocks.back().get();
        m_left = block;
    }
    char *p = m_next;
    m_next += size;
    m_left -= size;
    m_used += size;
    return p;
}

TCompactString::TCompactString(std::string_view text, TStringArena &arena)
{
    if (text.size() <= kInline || text.size() > std::numeric_limits<std::uint32_t>::max()) {
        Init(text);
        return;
    }
    char *p = arena.Allocate(text.size());
    std::memcpy(p, text.data(), text.size());
    const auto n = static_cast<std::uint32_t>(text.size());
    std::memcpy(m_bytes, &p, sizeof p);
    std::memcpy(m_bytes + 8, &n, sizeof n);
    m_bytes[15] = static_cast<char>(kArenaTag);
}

TCompactString TCompactString::Borrow(std::string_view text)
{
    TCompactString out;
    if (text.size() <= kInline || text.size() > std::numeric_limits<std::uint32_t>::max()) {
        out.Init(text);
        return out;
    }
    const char *p = text.data();
    const auto n = static_cast<std::uint32_t>(text.size());
    std::memcpy(out.m_bytes, &p, sizeof p);
    std::memcpy(out.m_bytes + 8, &n, sizeof n);
    out.m_bytes[15] = static_cast<char>(kArenaTag);
    return out;
}

void TCompactString::Assign(std::string_view text)
{
    // The text may point into this string itself; build first, then swap in.
    TCompactString fresh(text);
    *this = std::move(fresh);
}

} // namespace vemora
