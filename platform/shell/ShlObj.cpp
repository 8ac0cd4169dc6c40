/*
 * Converts between special places, file-system paths and item lists, and opens folders from them.
 * Functions that build a list gather owned items and encode their views with BuildIdList;
 * SHGetPathFromIDListEx and SHBindToParent go the other way, and refuse a list that is malformed
 * or cannot start at the desktop before they use any item. Memory passes through the task
 * allocator, which CShellMalloc offers as an interface.
 */
#include "platform/shell/ShlObj.h"

#include <sys/stat.h>

#include <algorithm>
#include <limits>

#include "platform/com/ComObject.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/TaskMemoryBlocks.h"
#include "platform/shell/Locations.h"
#include "platform/shell/ShellFolder.h"
#include "platform/win/FindData.h"
#include "platform/win/WinErrors.h"
#include "platform/win/WinStrings.h"

namespace {

// Holds no state: each method forwards to the task allocator, so a block taken through one object
// may be freed through another or with CoTaskMemFree.
class CShellMalloc : public ComClass<CShellMalloc, IMalloc> {
 public:
  static constexpr bool kAggregatable = false;
  void* Alloc(SIZE_T size) override { return CoTaskMemAlloc(size); }
  void* Realloc(void* block, SIZE_T size) override { return CoTaskMemRealloc(block, size); }
  void Free(void* block) override { CoTaskMemFree(block); }
  SIZE_T GetSize(void* block) override {
    const SIZE_T size = TaskMemorySize(block);
    // A size of 0 becomes the largest SIZE_T, which is the (SIZE_T)-1 that the interface promises
    // for a foreign block.
    return size ? size : std::numeric_limits<SIZE_T>::max();
  }
};

}  // namespace

HRESULT SHGetDesktopFolder(IShellFolder** folder) {
  // The desktop is the root of the namespace, so its absolute list has no items.
  return shell::CreateShellFolder({}, IID_IShellFolder, reinterpret_cast<void**>(folder));
}

HRESULT SHGetMalloc(IMalloc** allocator) {
  if (allocator == nullptr) return E_POINTER;
  *allocator = nullptr;
  ComPtr<CShellMalloc> created;
  const HRESULT hr = CShellMalloc::Create(created);
  if (FAILED(hr)) return hr;
  *allocator = created.Detach();
  return S_OK;
}

HRESULT SHGetSpecialFolderLocation(HWND, int folder, PIDLIST_ABSOLUTE* list) {
  if (list == nullptr) return E_POINTER;
  *list = nullptr;
  std::vector<shell::OwnedItem> items;
  switch (folder) {
    // Leaves `items` empty, which encodes as the desktop's own list and is not an error.
    case CSIDL_DESKTOP:
      break;
    case CSIDL_DRIVES:
      items = {{shell::ItemKind::Computer, ""}};
      break;
    case CSIDL_NETWORK:
      items = {{shell::ItemKind::Network, ""}};
      break;
    case CSIDL_CONTROLS:
      items = {{shell::ItemKind::Controls, ""}};
      break;
    case CSIDL_BITBUCKET:
      items = {{shell::ItemKind::BitBucket, ""}};
      break;
    case CSIDL_PERSONAL:
    case CSIDL_MYDOCUMENTS:
    case CSIDL_MYMUSIC:
    case CSIDL_MYVIDEO:
    case CSIDL_MYPICTURES: {
      WCHAR path[MAX_PATH];
      // Both documents constants are looked up as CSIDL_PERSONAL and so give the same list.
      const int asked = folder == CSIDL_MYDOCUMENTS ? CSIDL_PERSONAL : folder;
      // Compared with S_OK and not tested with FAILED, so that a success code such as S_FALSE is
      // refused too.
      if (SHGetFolderPathW(nullptr, asked, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK)
        return E_FAIL;
      struct stat info {};
      const std::string native = StringToUtf8(path);
      // stat follows links, so a symbolic link to a directory is accepted, while a plain file in
      // its place gives E_FAIL.
      if (::stat(native.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return E_FAIL;
      if (!shell::ItemsOfPath(shell::NormalisedPath("/", native), items)) return E_FAIL;
      break;
    }
    default:
      return E_INVALIDARG;
  }
  std::vector<shell::Item> views;
  for (const shell::OwnedItem& item : items) views.push_back(item.View());
  *list = shell::BuildIdList(views);
  return *list ? S_OK : E_OUTOFMEMORY;
}

BOOL SHGetPathFromIDListEx(PCIDLIST_ABSOLUTE list, LPWSTR path, DWORD size, int) {
  if (path == nullptr || size == 0) return FALSE;
  // Ended before any check, so that each later failure leaves the caller an empty text.
  path[0] = 0;
  std::vector<shell::Item> items;
  shell::Continuation next = shell::kDesktopContinuation;
  if (!shell::DecodeIdList(list, items) || !shell::FollowsFrom(next, items)) return FALSE;
  // A lone item whose kind has a parsing name of its own is refused here, before any path is
  // worked out.
  if (items.size() == 1 && !shell::PlaceParsingName(items[0].kind).empty()) return FALSE;
  const std::string native = shell::PathOfItems(items);
  if (native.empty()) return FALSE;
  const String text = Utf8ToString(native);
  // `size` counts the terminator as well: with 260, a text of 259 characters fits and one of 260
  // is refused whole, not cut.
  if (text.size() >= size) return FALSE;
  std::copy(text.begin(), text.end(), path);
  path[text.size()] = 0;
  return TRUE;
}

BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path) {
  return SHGetPathFromIDListEx(list, path, MAX_PATH, 0);
}

HRESULT SHBindToParent(PCIDLIST_ABSOLUTE list, REFIID riid, void** folder, PCUITEMID_CHILD* last) {
  if (folder == nullptr) return E_POINTER;
  *folder = nullptr;
  std::vector<shell::Item> items;
  shell::Continuation next = shell::kDesktopContinuation;
  if (!shell::DecodeIdList(list, items) || !shell::FollowsFrom(next, items)) return E_INVALIDARG;
  std::vector<shell::OwnedItem> parent;
  // Copies all items but the last. Writing the test as i + 1 keeps it from wrapping below zero for
  // an empty list; with no item or just one, the parent is the desktop.
  for (std::size_t i = 0; i + 1 < items.size(); ++i)
    parent.push_back({items[i].kind, std::string(items[i].name)});
  // `*last` borrows from the caller's list: it must not be freed and is valid only as long as that
  // list.
  if (last) {
    // The last item of the caller's own list (or its end for the desktop).
    const auto* bytes = reinterpret_cast<const unsigned char*>(list);
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
      USHORT count;
      // Copied byte by byte because an item may start at an odd address. The count covers the
      // whole item, so adding it reaches the next one: for items of 10, 14 and 20 bytes the walk
      // stops at offset 24.
      std::copy(bytes, bytes + sizeof count, reinterpret_cast<unsigned char*>(&count));
      bytes += count;
    }
    *last = reinterpret_cast<PCUITEMID_CHILD>(bytes);
  }
  return shell::CreateShellFolder(std::move(parent), riid, folder);
}

HRESULT SHGetDataFromIDListW(IShellFolder* folder, PCUITEMID_CHILD item, int format, void* data,
                             int size) {
  if (folder == nullptr || data == nullptr) return E_INVALIDARG;
  // The cast keeps the comparison signed; against an unsigned sizeof, a negative size would turn
  // into a huge one and pass.
  if (format != SHGDFIL_FINDDATA || size < static_cast<int>(sizeof(WIN32_FIND_DATAW)))
    return E_INVALIDARG;
  STRRET parsing{};
  if (FAILED(folder->GetDisplayNameOf(item, SHGDN_FORPARSING, &parsing))) return E_INVALIDARG;
  const std::string path = StringToUtf8(parsing.pOleStr);
  CoTaskMemFree(parsing.pOleStr);
  WIN32_FIND_DATAW found{};
  // Only a parsing name that is an absolute path has file data. The record is filled locally
  // first, so `data` stays untouched on failure.
  if (!path.starts_with('/') || !GetFindDataOfPath(path, &found)) return E_FAIL;
  *static_cast<WIN32_FIND_DATAW*>(data) = found;
  return S_OK;
}
