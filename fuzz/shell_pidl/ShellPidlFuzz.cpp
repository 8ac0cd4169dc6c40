// Arbitrary bytes as item-ID lists, in a task-memory block of exactly their size: every member
// that takes a list either refuses it or reads it within the block.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/com/Apartment.h"
#include "platform/com/ComPtr.h"
#include "platform/com/TaskMemory.h"
#include "platform/shell/ShlObj.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static IShellFolder* desktop = [] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IShellFolder* folder = nullptr;
    SHGetDesktopFolder(&folder);
    return folder;
  }();
  // The first half and the rest are two lists.
  const std::size_t half = size / 2;
  auto* first = static_cast<ITEMIDLIST*>(CoTaskMemAlloc(half));
  auto* second = static_cast<ITEMIDLIST*>(CoTaskMemAlloc(size - half));
  if (half) std::memcpy(first, data, half);
  if (size - half) std::memcpy(second, data + half, size - half);
  desktop->CompareIDs(0, first, second);
  STRRET name{};
  if (SUCCEEDED(desktop->GetDisplayNameOf(first, SHGDN_FORPARSING, &name)))
    CoTaskMemFree(name.pOleStr);
  if (SUCCEEDED(desktop->GetDisplayNameOf(second, SHGDN_NORMAL, &name)))
    CoTaskMemFree(name.pOleStr);
  ComPtr<IShellFolder> folder;
  if (SUCCEEDED(desktop->BindToObject(first, nullptr, IID_IShellFolder,
                                      reinterpret_cast<void**>(folder.ReleaseAndGetAddressOf())))) {
    SFGAOF attributes = SFGAO_FOLDER | SFGAO_LINK | SFGAO_READONLY;
    PCUITEMID_CHILD items[] = {second};
    folder->GetAttributesOf(1, items, &attributes);
    folder->CompareIDs(0, second, second);
  }
  WCHAR path[MAX_PATH];
  SHGetPathFromIDListW(second, path);
  CoTaskMemFree(first);
  CoTaskMemFree(second);
  return 0;
}
