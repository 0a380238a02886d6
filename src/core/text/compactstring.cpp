/*
 * Stores a text inside the object when it fits in kInline bytes, otherwise in a heap block of its
 * own.
 */
#include "core/text/compactstring.h"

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
    // The length is kept in 32 bits, so a longer text must be refused before it is narrowed.
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("text longer than 4 GB");
    char *p = new char[text.size()];
    std::memcpy(p, text.data(), text.size());
    const auto n = static_cast<std::uint32_t>(text.size());
    // Pointer first, length from byte 8, tag in byte 15.
    std::memcpy(m_bytes, &p, sizeof p);
    std::memcpy(m_bytes + 8, &n, sizeof n);
    m_bytes[15] = static_cast<char>(kHeapTag);
}

void TCompactString::Assign(std::string_view text)
{
    // The text may point into this string itself; build first, then swap in.
    TCompactString fresh(text);
    *this = std::move(fresh);
}

} // namespace vemora
