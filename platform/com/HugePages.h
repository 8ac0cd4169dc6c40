#pragma once
// Memory mapped on its own, aligned to a huge page and marked for huge pages, which the system
// may then back with them: a large buffer touched in long runs takes a page fault for each
// 2 MiB instead of each 4 KiB.

#include <cstddef>

// `bytes` (rounded up to huge pages) of zeroed memory; null when there is none.
void* MapHugePages(std::size_t bytes);
// Gives back what MapHugePages(bytes) returned.
void UnmapHugePages(void* start, std::size_t bytes);
// Gives back the part of what MapHugePages(bytes) returned beyond its first `kept` bytes; what
// remains is what MapHugePages(kept) would have returned.
void TrimHugePages(void* start, std::size_t bytes, std::size_t kept);
// The memory under `bytes` from `start` (the start of a page) reads as zeros again and is no
// longer resident; the mapping stays.
void DiscardHugePages(void* start, std::size_t bytes);
