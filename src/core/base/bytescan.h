#pragma once

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vemora {

// Where the first of a few bytes stands in text from from on (text.size() when none
// does), sixteen bytes looked at a time: the reader steps over most of a sheet this way.
template <char... kBytes>
std::size_t FindAnyOf(std::string_view text, std::size_t from = 0)
{
    const char *p = text.data();
    const std::size_t size = text.size();
#if defined(__SSE2__)
    while (from + 16 <= size) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + from));
        __m128i hit = _mm_setzero_si128();
        ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(kBytes)))), ...);
        if (const int mask = _mm_movemask_epi8(hit); mask != 0)
            return from + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        from += 16;
    }
#endif
    for (; from < size; ++from)
        if (((p[from] == kBytes) || ...))
            return from;
    return from < size ? from : size;
}

} // namespace vemora
