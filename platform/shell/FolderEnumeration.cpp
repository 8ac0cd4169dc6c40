/*
 * Turns an absolute item list into its sorted children and wraps such children in a COM
 * enumerator. ListFolder picks the source by the last item's kind: fixed places plus the desktop
 * folder's entries for the empty list, the mount table for drives and shares, a directory read for
 * the rest. ListEntries returns entries in readdir's arbitrary order, so ListFolder sorts them
 * afterwards. CreateItemEnumerator takes the finished children by value, so an enumerator hands
 * out a snapshot that later changes on disk do not touch.
 */
#include "platform/shell/FolderEnumeration.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/com/ComObject.h"
#include "platform/shell/ItemOrder.h"
#include "platform/shell/Locations.h"
#include "platform/shell/ShellDrives.h"
#include "platform/win/WinErrors.h"

namespace shell {

namespace {

HRESULT ListEntries(const std::string& path, SHCONTF flags, std::vector<OwnedItem>& children) {
  DIR* dir = ::opendir(path.c_str());
  if (!dir)
    return HRESULT_FROM_WIN32(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                                  : ERROR_ACCESS_DENIED);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (name.starts_with('.') && !(flags & SHCONTF_INCLUDEHIDDEN)) continue;
    bool folder = entry->d_type == DT_DIR;
    // A link counts as what it points to, and some file systems report no type, so both need a
    // stat. A dangling link fails it and is listed as a file.
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat info {};
      folder = ::stat((path + "/" + entry->d_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    if (folder ? (flags & SHCONTF_FOLDERS) : (flags & SHCONTF_NONFOLDERS)) {
      // The name is copied because the view points into the dirent, which the next readdir may
      // overwrite.
      children.push_back({folder ? ItemKind::Folder : ItemKind::File, std::string(name)});
    }
  }
  ::closedir(dir);
  return S_OK;
}

class CEnumIDList : public ComClass<CEnumIDList, IEnumIDList> {
 public:
  static constexpr bool kAggregatable = false;
  std::vector<OwnedItem> items;
  std::size_t next = 0;

  HRESULT Next(ULONG count, PITEMID_CHILD* lists, ULONG* fetched) override {
    // Without fetched the caller could not learn how many of several lists were filled, so it may
    // be null only for a count of at most 1.
    if (lists == nullptr || (count > 1 && fetched == nullptr)) return E_POINTER;
    ULONG given = 0;
    for (; given < count && next < items.size(); ++given, ++next) {
      lists[given] = BuildIdList({items[next].View()});
      // The break skips both increments, so the failed item is not counted and the next call tries
      // it again.
      if (lists[given] == nullptr) break;
    }
    if (fetched) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    // Clamping keeps next within items.size(): with 2 items left, Skip(5) moves by 2 and returns
    // S_FALSE.
    const std::size_t left = items.size() - next;
    next += std::min<std::size_t>(count, left);
    return count <= left ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    next = 0;
    return S_OK;
  }
};

}  // namespace

HRESULT ListFolder(const std::vector<Item>& folder, SHCONTF flags,
                   std::vector<OwnedItem>& children) {
  children.clear();
  const bool folders = flags & SHCONTF_FOLDERS;
  if (folder.empty()) {
    if (folders) {
      children = {{ItemKind::Home, ""}, {ItemKind::Computer, ""}, {ItemKind::Network, ""}};
    }
    if (HasDesktopFolder()) {
      std::vector<OwnedItem> entries;
      // These entries are sorted on their own and go after the places. If the desktop folder
      // cannot be read, the places alone are listed and the result is still S_OK.
      if (SUCCEEDED(ListEntries(DesktopFolder(), flags, entries))) {
        std::sort(entries.begin(), entries.end(), [](const OwnedItem& a, const OwnedItem& b) {
          return CompareItems(a.View(), b.View()) < 0;
        });
        std::move(entries.begin(), entries.end(), std::back_inserter(children));
      }
    }
    return S_OK;
  }
  const ItemKind kind = folder.back().kind;
  if (kind == ItemKind::Computer || kind == ItemKind::Network) {
    if (!folders) return S_OK;
    const std::vector<Mount> mounts = ReadMounts();
    if (kind == ItemKind::Computer) {
      for (const ShellDrive& drive : ComputerDrives(mounts))
        children.push_back({ItemKind::Drive, drive.key});
    } else {
      for (const std::string& share : NetworkShares(mounts))
        children.push_back({ItemKind::Share, share});
    }
    return S_OK;
  }
  if (kind == ItemKind::Controls || kind == ItemKind::BitBucket) return S_OK;
  const std::string path = PathOfItems(folder);
  if (path.empty()) return S_OK;  // an optical drive without a disc
  const HRESULT hr = ListEntries(path, flags, children);
  if (FAILED(hr)) return hr;
  std::sort(children.begin(), children.end(), [](const OwnedItem& a, const OwnedItem& b) {
    return CompareItems(a.View(), b.View()) < 0;
  });
  return S_OK;
}

HRESULT CreateItemEnumerator(std::vector<OwnedItem> children, IEnumIDList** enumerator) {
  if (enumerator == nullptr) return E_POINTER;
  *enumerator = nullptr;
  ComPtr<CEnumIDList> created;
  const HRESULT hr = CEnumIDList::Create(created);
  if (FAILED(hr)) return hr;
  created->items = std::move(children);
  *enumerator = created.Detach();
  return S_OK;
}

}  // namespace shell
