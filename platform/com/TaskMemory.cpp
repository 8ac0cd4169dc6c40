/*
 * Wraps malloc, realloc and free and records each live block's address and size, so that a bare
 * pointer can be measured later. Both maps hold the same entries and change together under one
 * lock, shared by allocation, freeing and the two lookups. Strings copied into task memory go
 * through the same allocator, so CoTaskMemFree releases them.
 */
#include "platform/com/TaskMemory.h"
#include "platform/com/TaskMemoryBlocks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>

namespace {

// Each live block's size by its address; the hash answers the usual question (a block's own
// address) without walking the ordered map, which answers addresses inside a block.
struct BlockTable {
  std::mutex lock;
  std::map<std::uintptr_t, SIZE_T> sizes;
  std::unordered_map<std::uintptr_t, SIZE_T> starts;

  void Add(std::uintptr_t start, SIZE_T size) {
    sizes[start] = size;
    starts[start] = size;
  }
  void Remove(std::uintptr_t start) {
    sizes.erase(start);
    starts.erase(start);
  }
};

BlockTable& Blocks() {
  // Never destroyed, so blocks freed while static objects are being torn down still find the
  // table.
  static auto* table = new BlockTable;
  return *table;
}

std::uintptr_t AddressOf(const void* block) { return reinterpret_cast<std::uintptr_t>(block); }

}  // namespace

void* CoTaskMemAlloc(SIZE_T size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) return nullptr;
  BlockTable& table = Blocks();
  std::lock_guard guard(table.lock);
  table.Add(AddressOf(block), size == 0 ? 1 : size);
  return block;
}

void* CoTaskMemRealloc(void* block, SIZE_T size) {
  if (block == nullptr) return CoTaskMemAlloc(size);
  BlockTable& table = Blocks();
  // Held across realloc: the old address may be reused as soon as realloc gives it up, and another
  // thread's new entry for it must not be removed below.
  std::lock_guard guard(table.lock);
  const std::uintptr_t old = AddressOf(block);
  void* moved = std::realloc(block, size == 0 ? 1 : size);
  if (moved == nullptr) return nullptr;
  table.Remove(old);
  table.Add(AddressOf(moved), size == 0 ? 1 : size);
  return moved;
}

void CoTaskMemFree(void* block) {
  if (block == nullptr) return;
  {
    BlockTable& table = Blocks();
    std::lock_guard guard(table.lock);
    table.Remove(AddressOf(block));
  }
  std::free(block);
}

WCHAR* TaskMemoryString(std::u16string_view text) {
  auto* copy = static_cast<WCHAR*>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
  if (copy == nullptr) return nullptr;
  std::copy(text.begin(), text.end(), copy);
  copy[text.size()] = 0;
  return copy;
}

SIZE_T TaskMemorySize(const void* block) {
  BlockTable& table = Blocks();
  std::lock_guard guard(table.lock);
  const auto found = table.starts.find(AddressOf(block));
  return found == table.starts.end() ? 0 : found->second;
}

SIZE_T TaskMemoryBytesFrom(const void* address) {
  const std::uintptr_t at = AddressOf(address);
  BlockTable& table = Blocks();
  std::lock_guard guard(table.lock);
  if (const auto start = table.starts.find(at); start != table.starts.end()) return start->second;
  // The candidate is the last block starting below the address. With 16 bytes at 1000, address
  // 1010 gives 1016 - 1010 = 6, and 1016, one past the end, gives 0.
  auto after = table.sizes.upper_bound(at);
  if (after == table.sizes.begin()) return 0;
  const auto& [start, size] = *std::prev(after);
  return at < start + size ? start + size - at : 0;
}
