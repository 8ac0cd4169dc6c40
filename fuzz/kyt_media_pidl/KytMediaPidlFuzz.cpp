// Arbitrary bytes as item-ID lists, in a task-memory block of exactly their size, through the
// browsers' item-ID routines: each refuses the list or reads it within the block.

#include <cstdint>
#include <cstring>

#include "kyt-media/ShellItemIds.h"
#include "platform/com/TaskMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t half = size / 2;
  auto* first = static_cast<ITEMIDLIST*>(CoTaskMemAlloc(half));
  auto* second = static_cast<ITEMIDLIST*>(CoTaskMemAlloc(size - half));
  if (half) std::memcpy(first, data, half);
  if (size - half) std::memcpy(second, data + half, size - half);
  GetPidlSize(first);
  GetLastItemID(second);
  NextItemID(first);
  DisposePIDL(CopyPidl(first));
  DisposePIDL(ConcatPidls(first, second));
  DisposePIDL(CopyPidlPrefix(second, PidlItemCount(second) / 2));
  CoTaskMemFree(first);
  CoTaskMemFree(second);
  return 0;
}
