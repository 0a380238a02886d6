#pragma once

#include <cstddef>

namespace vemora {

// Memory for large blocks (node pools, the text of a big file). A fresh process touches
// every page of what it reads the first time; blocks of 2 MB or more are mapped apart and
// marked for transparent huge pages, so a 20 MB sheet costs tens of page faults, not tens
// of thousands. Smaller blocks come from the ordinary heap.
void *AllocateBig(std::size_t bytes);
void FreeBig(void *block, std::size_t bytes) noexcept;
// Marks the pages of memory that is already allocated (a large string's buffer, before it
// is first written) for huge pages, where the system has them.
void AdviseHugePages(void *start, std::size_t bytes) noexcept;

} // namespace vemora
