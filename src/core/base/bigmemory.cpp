/*
 * Splits requests at 2 MB: smaller ones go to operator new, larger ones get their own anonymous
 * mapping, aligned and advised for huge pages. Nothing stored in a block tells which way it was
 * made, so freeing repeats the choice from the byte count. A separate helper advises on memory
 * that already exists.
 */
#include "core/base/bigmemory.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace vemora {

namespace {

constexpr std::size_t kHugePage = 2u << 20;

bool IsBig(std::size_t bytes) { return bytes >= kHugePage; }
std::size_t Rounded(std::size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

} // namespace

void *AllocateBig(std::size_t bytes)
{
    if (!IsBig(bytes))
        return ::operator new(bytes);
    // Whole huge pages on a huge page's edge: a little more is mapped, the rest given back.
    const std::size_t size = Rounded(bytes);
    void *mapped = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const auto aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    // With start at 5 MB, aligned is 6 MB: 1 MB goes in front and 1 MB here. An already aligned
    // start leaves the whole spare 2 MB here.
    if (const std::size_t after = start + size + kHugePage - (aligned + size); after > 0)
        ::munmap(reinterpret_cast<void *>(aligned + size), after);
    void *block = reinterpret_cast<void *>(aligned);
#ifdef MADV_HUGEPAGE
    ::madvise(block, size, MADV_HUGEPAGE);
#endif
    return block;
}

// bytes must be the count given to AllocateBig, as it also sets the length unmapped.
void FreeBig(void *block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    if (!IsBig(bytes))
        ::operator delete(block);
    else
        ::munmap(block, Rounded(bytes));
}

void AdviseHugePages(void *start, std::size_t bytes) noexcept
{
#ifdef MADV_HUGEPAGE
    // Only whole huge pages inside the range; the rest stays as it is.
    const auto from = (reinterpret_cast<std::uintptr_t>(start) + kHugePage - 1) & ~(kHugePage - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(start) + bytes) & ~(kHugePage - 1);
    // A short range can round to to < from, where the unsigned difference would wrap.
    if (to > from)
        ::madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
    (void)start;
    (void)bytes;
#endif
}

} // namespace vemora
