/*
 * Keeps memory blocks as zero-filled byte vectors behind handles. GlobalAlloc creates a block,
 * GlobalLock gives its address and counts a lock, GlobalUnlock counts back, and GlobalFree closes
 * the handle. The lock count only feeds GlobalUnlock's answers; it does not keep a block alive.
 */
#include "platform/win/GlobalMemory.h"

#include <atomic>
#include <new>
#include <vector>

#include "platform/win/WinErrors.h"

namespace {

class GlobalBlock : public KernelObject {
 public:
  explicit GlobalBlock(SIZE_T size) : bytes(size, 0) {}
  std::vector<BYTE> bytes;
  std::atomic<int> locks{0};
};

}  // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T dwBytes) {
  try {
    return AddHandle(std::make_shared<GlobalBlock>(dwBytes));
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  } catch (const std::length_error&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

LPVOID GlobalLock(HGLOBAL hMem) {
  auto block = LookupHandleOf<GlobalBlock>(hMem);
  if (!block) return nullptr;
  ++block->locks;
  // A block of 0 bytes still has an address, as on Windows.
  return block->bytes.empty() ? static_cast<LPVOID>(block.get()) : block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  auto block = LookupHandleOf<GlobalBlock>(hMem);
  if (!block) return FALSE;
  int locks = block->locks.load();
  // A failed exchange reloads `locks`, so the count cannot drop below 0 when threads unlock
  // together. Afterwards `locks` holds the value before the decrement: 2 returns TRUE, 1 was the
  // last lock.
  while (locks > 0 && !block->locks.compare_exchange_weak(locks, locks - 1)) {
  }
  if (locks <= 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (locks == 1) {
    SetLastError(NO_ERROR);
    return FALSE;
  }
  return TRUE;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  auto block = LookupHandleOf<GlobalBlock>(hMem);
  return block ? block->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  if (!LookupHandleOf<GlobalBlock>(hMem)) return hMem;
  return CloseHandle(hMem) ? nullptr : hMem;
}
