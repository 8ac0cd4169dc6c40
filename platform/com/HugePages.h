#pragma once
// Memory mapped on its own, aligned to a huge page and marked for huge pages, which the system
// may then back with them: a large buffer touched in long runs takes a page fault for each
// 2 MiB instead of each 4 KiB.

#include <cstddef>

// `bytes` (rounded up to huge pages) of zeroed memory; null when there is none.
void* MapHugePages(std::size_t bytes);
// Gives back what MapHugePages(bytes) returned.
void UnmapHugePages(void* start, std::size_t bytes);
