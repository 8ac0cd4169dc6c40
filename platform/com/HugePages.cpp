/*
 * Cuts 2 MiB-aligned anonymous mappings out of larger ones and gives them back whole or in part.
 * Unmapping and trimming round `bytes` again, so they need the size first asked for.
 */
#include "platform/com/HugePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

constexpr std::size_t kHugePage = 2 << 20;

std::size_t RoundUp(std::size_t n) { return (n + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* MapHugePages(std::size_t bytes) {
  bytes = RoundUp(bytes);
  // The spare huge page guarantees an aligned start: if the mapping begins 1 MiB past a boundary,
  // 1 MiB is cut from each end.
  void* mapped = ::mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  char* start = static_cast<char*>(mapped);
  char* base = reinterpret_cast<char*>(RoundUp(reinterpret_cast<std::uintptr_t>(start)));
  if (base > start) ::munmap(start, base - start);
  ::munmap(base + bytes, start + kHugePage - base);
  ::madvise(base, bytes, MADV_HUGEPAGE);
  return base;
}

void UnmapHugePages(void* start, std::size_t bytes) { ::munmap(start, RoundUp(bytes)); }

void TrimHugePages(void* start, std::size_t bytes, std::size_t kept) {
  const std::size_t from = RoundUp(kept), to = RoundUp(bytes);
  if (from < to) ::munmap(static_cast<char*>(start) + from, to - from);
}

void DiscardHugePages(void* start, std::size_t bytes) { ::madvise(start, bytes, MADV_DONTNEED); }
