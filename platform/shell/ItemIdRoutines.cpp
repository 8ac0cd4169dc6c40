/*
 * Handles item-ID lists as raw bytes, looking at the counts and not at kinds or names, so items
 * with other contents pass through unchanged. WalkList validates a list in one pass, and the size,
 * count, last-item and copy routines rest on its result. New lists come from AllocPidl in the
 * shell allocator's memory and go back through DisposePIDL.
 */
#include "platform/shell/ItemIdRoutines.h"

#include <cstring>
#include <limits>

#include "platform/com/ComPtr.h"
#include "platform/com/TaskMemoryBlocks.h"
#include "platform/shell/ShlObj.h"

namespace {

const unsigned char* Bytes(LPCITEMIDLIST list) {
  return reinterpret_cast<const unsigned char*>(list);
}

// memcpy is used because a count may sit at an odd address after an item of odd length.
USHORT CountAt(const unsigned char* at) {
  USHORT count;
  std::memcpy(&count, at, sizeof count);
  return count;
}

// Walks a list within its block: the offset of each item, then of the terminator. False for an
// unreadable list.
struct Walk {
  std::size_t terminator = 0;
  // Stays 0 for an empty list, which is why GetLastItemID then returns the list itself.
  std::size_t lastItem = 0;
  int items = 0;
};
bool WalkList(LPCITEMIDLIST list, Walk& walk) {
  if (list == nullptr) return false;
  std::size_t left = TaskMemoryBytesFrom(list);
  if (left == 0) left = std::numeric_limits<std::size_t>::max();
  const unsigned char* bytes = Bytes(list);
  std::size_t at = 0;
  for (;;) {
    if (left - at < sizeof(USHORT)) return false;
    const USHORT count = CountAt(bytes + at);
    if (count == 0) break;
    // A count below 2 would not cover its own bytes. The upper bound keeps room for the next
    // count: in a 10-byte block the first item may take 8 bytes at most, leaving 2 for the
    // terminator.
    if (count < sizeof(USHORT) || count > left - at - sizeof(USHORT)) return false;
    walk.lastItem = at;
    ++walk.items;
    at += count;
  }
  walk.terminator = at;
  return true;
}

}  // namespace

LPITEMIDLIST NextItemID(LPCITEMIDLIST list) {
  if (list == nullptr) return nullptr;
  std::size_t left = TaskMemoryBytesFrom(list);
  if (left == 0) left = std::numeric_limits<std::size_t>::max();
  if (left < sizeof(USHORT)) return nullptr;
  const USHORT count = CountAt(Bytes(list));
  // The terminator's count of 0 is rejected here too. From the last item the result points at the
  // terminator, and a further call on that gives null.
  if (count < sizeof(USHORT) || count > left - sizeof(USHORT)) return nullptr;
  return reinterpret_cast<LPITEMIDLIST>(const_cast<unsigned char*>(Bytes(list)) + count);
}

int GetPidlSize(LPCITEMIDLIST list) {
  Walk walk;
  if (!WalkList(list, walk)) return 0;
  return static_cast<int>(walk.terminator + sizeof(USHORT));
}

int PidlItemCount(LPCITEMIDLIST list) {
  Walk walk;
  return WalkList(list, walk) ? walk.items : -1;
}

LPITEMIDLIST GetLastItemID(LPCITEMIDLIST list) {
  Walk walk;
  if (!WalkList(list, walk)) return nullptr;
  return reinterpret_cast<LPITEMIDLIST>(const_cast<unsigned char*>(Bytes(list)) + walk.lastItem);
}

LPITEMIDLIST AllocPidl(int size) {
  if (size <= 0) return nullptr;
  ComPtr<IMalloc> allocator;
  if (FAILED(SHGetMalloc(allocator.ReleaseAndGetAddressOf()))) return nullptr;
  void* block = allocator->Alloc(static_cast<SIZE_T>(size));
  if (block == nullptr) return nullptr;
  // A zero count at the start makes the new block read as an empty list until it is filled.
  std::memset(block, 0, std::min(size, 4));
  return static_cast<LPITEMIDLIST>(block);
}

LPITEMIDLIST CopyPidl(LPCITEMIDLIST list) {
  const int size = GetPidlSize(list);
  // An empty list still has size 2, so 0 can only mean null or unreadable.
  if (size == 0) return nullptr;
  LPITEMIDLIST copy = AllocPidl(size);
  if (copy) std::memcpy(copy, list, static_cast<std::size_t>(size));
  return copy;
}

LPITEMIDLIST CopyPidlPrefix(LPCITEMIDLIST list, int count) {
  Walk walk;
  if (!WalkList(list, walk) || count < 0 || count > walk.items) return nullptr;
  std::size_t bytes = 0;
  // WalkList has already checked these counts. For items of 6 and 8 bytes and a count of 1, bytes
  // becomes 6 and the copy takes 8 with its terminator.
  for (int i = 0; i < count; ++i) bytes += CountAt(Bytes(list) + bytes);
  LPITEMIDLIST copy = AllocPidl(static_cast<int>(bytes + sizeof(USHORT)));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, list, bytes);
  std::memset(reinterpret_cast<unsigned char*>(copy) + bytes, 0, sizeof(USHORT));
  return copy;
}

LPITEMIDLIST ConcatPidls(LPCITEMIDLIST a, LPCITEMIDLIST b) {
  // An unreadable a has size 0 and gives -2 here, which the next check refuses, while a null or
  // empty a gives 0. Lists of 8 and 10 bytes join to 6 + 10 = 16, with b supplying the terminator.
  const int sizeA = a ? GetPidlSize(a) - static_cast<int>(sizeof(USHORT)) : 0;
  const int sizeB = GetPidlSize(b);
  if (sizeA < 0 || sizeB == 0) return nullptr;
  LPITEMIDLIST joined = AllocPidl(sizeA + sizeB);
  if (joined == nullptr) return nullptr;
  auto* bytes = reinterpret_cast<unsigned char*>(joined);
  if (sizeA > 0) std::memcpy(bytes, a, static_cast<std::size_t>(sizeA));
  std::memcpy(bytes + sizeA, b, static_cast<std::size_t>(sizeB));
  return joined;
}

void DisposePIDL(LPITEMIDLIST list) {
  if (list == nullptr) return;
  ComPtr<IMalloc> allocator;
  if (FAILED(SHGetMalloc(allocator.ReleaseAndGetAddressOf()))) return;
  allocator->Free(list);
}
