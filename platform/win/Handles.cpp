/*
 * Keeps the kernel objects behind handles in one map, guarded by one mutex. AddHandle stores a
 * shared reference, LookupHandle gives out a further one, and CloseHandle drops the table's own.
 * An object therefore outlives its handle for as long as a caller still holds it.
 */
#include "platform/win/Handles.h"

#include <mutex>
#include <unordered_map>

#include "platform/win/WinErrors.h"

namespace {

struct HandleTable {
  std::mutex lock;
  std::unordered_map<UINT_PTR, std::shared_ptr<KernelObject>> objects;
  // Windows' handles are multiples of 4; the counter only grows, so values are never reused.
  UINT_PTR next = 0x1000;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;  // outlives static destructors of other units
  return *table;
}

}  // namespace

void SetLastInvalidHandle() { SetLastError(ERROR_INVALID_HANDLE); }

HANDLE AddHandle(std::shared_ptr<KernelObject> object) {
  HandleTable& table = Table();
  std::lock_guard guard(table.lock);
  // The first object gets 0x1000, the next 0x1004.
  const UINT_PTR value = table.next;
  table.next += 4;
  table.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
  HandleTable& table = Table();
  std::lock_guard guard(table.lock);
  const auto found = table.objects.find(reinterpret_cast<UINT_PTR>(handle));
  if (found == table.objects.end()) {
    SetLastInvalidHandle();
    return nullptr;
  }
  return found->second;
}

BOOL CloseHandle(HANDLE handle) {
  // Destructors can block: ~InstanceChannel joins a thread. Since this reference dies after the
  // inner block, such a wait does not hold up other handle calls.
  std::shared_ptr<KernelObject> closed;  // released outside the table lock
  HandleTable& table = Table();
  {
    std::lock_guard guard(table.lock);
    const auto found = table.objects.find(reinterpret_cast<UINT_PTR>(handle));
    if (found == table.objects.end()) {
      SetLastInvalidHandle();
      return FALSE;
    }
    closed = std::move(found->second);
    table.objects.erase(found);
  }
  return TRUE;
}
