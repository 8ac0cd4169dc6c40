/*
 * Implements a shell folder as an object that holds its absolute item list from the desktop down.
 * Lists received from callers are relative: each is decoded, checked against the kind of item this
 * folder ends in, and appended to the folder's own items before attributes, names, menus or
 * subfolders are worked out. Parsing goes the other way, resolving text to an absolute list and
 * cutting off the folder's part. Objects are made by CreateShellFolder, which must fill both forms
 * of the list before the folder is used.
 */
#include "platform/shell/ShellFolder.h"

#include <sys/stat.h>

#include <atomic>

#include "platform/com/ComObject.h"
#include "platform/com/TaskMemory.h"
#include "platform/shell/FolderEnumeration.h"
#include "platform/shell/ItemAttributes.h"
#include "platform/shell/ItemOrder.h"
#include "platform/shell/Locations.h"
#include "platform/shell/ShellDrives.h"
#include "platform/win/WinErrors.h"
#include "platform/win/WinStrings.h"

namespace shell {

namespace {

// Null until SetContextMenuFactory is called; until then GetUIObjectOf answers E_NOINTERFACE.
std::atomic<ContextMenuFactory> contextMenus{nullptr};

std::vector<Item> Views(const std::vector<OwnedItem>& items) {
  std::vector<Item> views;
  views.reserve(items.size());
  for (const OwnedItem& item : items) views.push_back(item.View());
  return views;
}

std::vector<OwnedItem> Owned(const std::vector<Item>& items) {
  std::vector<OwnedItem> owned;
  owned.reserve(items.size());
  for (const Item& item : items) owned.push_back({item.kind, std::string(item.name)});
  return owned;
}

// "C:", "c:\" or "C:/" -> 'C'.
WCHAR UnitLetterOf(std::u16string_view name) {
  // Zero means "not a unit letter", so a caller can test the result directly. Longer text such as
  // "C:\x" is refused too.
  if (name.size() < 2 || name.size() > 3 || name[1] != u':') return 0;
  if (name.size() == 3 && name[2] != u'\\' && name[2] != u'/') return 0;
  const WCHAR letter = name[0] >= u'a' && name[0] <= u'z' ? name[0] - 32 : name[0];
  return letter >= u'A' && letter <= u'Z' ? letter : 0;
}

class CShellFolder : public ComClass<CShellFolder, IShellFolder> {
 public:
  static constexpr bool kAggregatable = false;
  // Empty for the desktop. `views` holds the same items in the form the list functions take, and
  // has to be rebuilt whenever `absolute` changes.
  std::vector<OwnedItem> absolute;
  std::vector<Item> views;

  HRESULT ParseDisplayName(HWND, LPBC, LPWSTR displayName, ULONG* eaten, PIDLIST_RELATIVE* list,
                           ULONG* attributes) override {
    if (list == nullptr) return E_POINTER;
    *list = nullptr;
    if (displayName == nullptr || *displayName == 0) return E_INVALIDARG;
    const std::u16string_view name = displayName;
    std::vector<OwnedItem> target;
    HRESULT hr = Resolve(name, target);
    if (FAILED(hr)) return hr;
    // The part below this folder.
    if (target.size() < absolute.size()) return E_INVALIDARG;
    // The target must begin with this folder's items. In Home > docs, "a.txt" resolves to Home >
    // docs > a.txt and leaves a.txt, while "../x" resolves to Home > x, differs at the second item
    // and is refused.
    for (std::size_t i = 0; i < absolute.size(); ++i) {
      if (target[i].kind != absolute[i].kind || target[i].name != absolute[i].name)
        return E_INVALIDARG;
    }
    std::vector<Item> below;
    for (std::size_t i = absolute.size(); i < target.size(); ++i) below.push_back(target[i].View());
    *list = BuildIdList(below);
    if (*list == nullptr) return E_OUTOFMEMORY;
    // Names are parsed whole or not at all, so success always reports the full length.
    if (eaten) *eaten = static_cast<ULONG>(name.size());
    // On entry `*attributes` holds the flags asked about, on return the answer. It is worked out
    // from the whole target, not from the part below.
    if (attributes) *attributes = AttributesOf(Views(target), *attributes);
    return S_OK;
  }

  HRESULT EnumObjects(HWND, SHCONTF flags, IEnumIDList** enumerator) override {
    if (enumerator == nullptr) return E_POINTER;
    *enumerator = nullptr;
    std::vector<OwnedItem> children;
    const HRESULT hr = ListFolder(views, flags, children);
    if (FAILED(hr)) return hr;
    return CreateItemEnumerator(std::move(children), enumerator);
  }

  // `list` may lead several levels down; the new folder gets this folder's items followed by all
  // of them. An empty list is refused.
  HRESULT BindToObject(PCUIDLIST_RELATIVE list, LPBC, REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    std::vector<Item> below;
    if (!DecodeBelow(absolute, list, below) || below.empty()) return E_INVALIDARG;
    if (riid != IID_IShellFolder) return E_NOINTERFACE;
    std::vector<Item> whole = views;
    whole.insert(whole.end(), below.begin(), below.end());
    if (whole.back().kind == ItemKind::File) return E_INVALIDARG;
    // Only these kinds are checked on disk. A drive may have no disc and so no path to check, and
    // virtual places have none.
    if (whole.back().kind == ItemKind::Folder || whole.back().kind == ItemKind::Share) {
      struct stat info {};
      if (::stat(PathOfItems(whole).c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    }
    return CreateShellFolder(Owned(whole), riid, object);
  }

  HRESULT CompareIDs(LPARAM column, PCUIDLIST_RELATIVE first, PCUIDLIST_RELATIVE second) override {
    // The low word is the column, and only column 0 can be compared. The high word may carry
    // flags, which are ignored.
    if ((column & 0xFFFF) != 0) return E_INVALIDARG;
    // Kept per thread so that the many calls of a sort can reuse the vectors' storage.
    thread_local std::vector<Item> a, b;
    if (!DecodeBelow(absolute, first, a) || !DecodeBelow(absolute, second, b)) return E_INVALIDARG;
    const int order = CompareItemLists(a, b);
    // The order travels in the low 16 bits of a success code: -1 becomes 0x0000FFFF, which callers
    // read back as a SHORT. Cast straight to HRESULT, -1 would be a failure.
    return static_cast<HRESULT>(static_cast<USHORT>(static_cast<SHORT>(order)));
  }

  HRESULT GetAttributesOf(UINT count, PCUITEMID_CHILD_ARRAY items, SFGAOF* inOut) override {
    if (inOut == nullptr || (count > 0 && items == nullptr)) return E_POINTER;
    const SFGAOF requested = *inOut;
    // Starts with everything requested and loses whatever an item lacks, so only attributes shared
    // by all the items remain. With no items the request comes back unchanged, and an invalid item
    // leaves `*inOut` as it was.
    SFGAOF common = requested;
    std::vector<Item> whole;
    for (UINT i = 0; i < count; ++i) {
      std::vector<Item> below;
      if (!DecodeBelow(absolute, items[i], below)) return E_INVALIDARG;
      whole = views;
      whole.insert(whole.end(), below.begin(), below.end());
      common &= AttributesOf(whole, requested);
    }
    *inOut = common;
    return S_OK;
  }

  HRESULT GetUIObjectOf(HWND owner, UINT count, PCUITEMID_CHILD_ARRAY items, REFIID riid, UINT*,
                        void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // Loaded once, so the pointer tested is the one called even if another thread replaces the
    // factory meanwhile.
    const ContextMenuFactory factory = contextMenus.load();
    if (count != 1 || items == nullptr || factory == nullptr) return E_NOINTERFACE;
    std::vector<Item> below;
    if (!DecodeBelow(absolute, items[0], below)) return E_INVALIDARG;
    std::vector<Item> whole = views;
    whole.insert(whole.end(), below.begin(), below.end());
    return factory(owner, whole, riid, object);
  }

  HRESULT GetDisplayNameOf(PCUITEMID_CHILD item, SHGDNF flags, STRRET* name) override {
    if (name == nullptr) return E_POINTER;
    std::vector<Item> below;
    if (!DecodeBelow(absolute, item, below)) return E_INVALIDARG;
    std::vector<Item> whole = views;
    whole.insert(whole.end(), below.begin(), below.end());
    String text;
    if ((flags & SHGDN_FORPARSING) && !(flags & SHGDN_INFOLDER)) {
      text = ParsingNameOf(whole);
    } else if (flags & SHGDN_FORPARSING) {
      const String full = ParsingNameOf(whole);
      // Kinds ordered before Drive in ItemKind keep their full parsing name. The others keep what
      // follows the last slash: "/home/u/a.txt" gives "a.txt".
      text = whole.empty() || whole.back().kind < ItemKind::Drive
                 ? full
                 : full.substr(full.rfind(u'/') == String::npos ? 0 : full.rfind(u'/') + 1);
    } else {
      text = NormalNameOf(whole);
    }
    name->uType = STRRET_WSTR;
    // Task memory, because the receiver of a STRRET_WSTR frees the string with CoTaskMemFree.
    name->pOleStr = TaskMemoryString(text);
    return name->pOleStr ? S_OK : E_OUTOFMEMORY;
  }

 private:
  // The canonical list that `name` names, as seen from this folder.
  HRESULT Resolve(std::u16string_view name, std::vector<OwnedItem>& target) {
    // The forms are tried in order: a place's "::{GUID}", a unit letter, then a path. The first
    // two must come before the path, where they would be taken for relative names.
    ItemKind place;
    if (PlaceOfParsingName(name, place)) {
      target = {{place, ""}};
      return S_OK;
    }
    if (const WCHAR letter = UnitLetterOf(name)) {
      // Reads the mount table on each call, so a letter whose drive is no longer present gives
      // ERROR_PATH_NOT_FOUND.
      for (const ShellDrive& drive : ComputerDrives(ReadMounts())) {
        if (drive.letter == letter) {
          target = {{ItemKind::Computer, ""}, {ItemKind::Drive, drive.key}};
          return S_OK;
        }
      }
      return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    }
    std::string text = StringToUtf8(name);
    const bool relative = !text.starts_with('/');
    const std::string base = PathOfItems(views);
    // A relative name needs a folder with a path to start from; virtual places have none.
    if (relative && base.empty()) return E_INVALIDARG;
    const std::string path = NormalisedPath(base, text);
    // Below a file-system folder, names keep the folder's own list.
    if (!views.empty() && !base.empty() && PathBelow(path, base) && path != base) {
      struct stat info {};
      // lstat lets a dangling link count as existing; the stat below then fails for it, and it
      // becomes a File item.
      if (::lstat(path.c_str(), &info) != 0) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
      target = absolute;
      // Start of the first name below the base; "/" already ends in its slash. For base
      // "/media/usb" and path "/media/usb/a/b.txt" it is 11, and the loop adds Folder "a", then
      // "b.txt".
      std::size_t at = base == "/" ? 1 : base.size() + 1;
      while (at < path.size()) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        struct stat entry {};
        // A name with more path after it must be a folder, since lstat got through it. Only the
        // last name needs a stat, which follows links.
        const bool folder =
            end < path.size() || (::stat(path.c_str(), &entry) == 0 && S_ISDIR(entry.st_mode));
        target.push_back({folder ? ItemKind::Folder : ItemKind::File, path.substr(at, end - at)});
        at = end + 1;
      }
      return S_OK;
    }
    return ItemsOfPath(path, target) ? S_OK : HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  }
};

}  // namespace

// The folder's last item decides what may come next, so a list that is valid in one folder can be
// refused in another. On false, `items` may hold decoded items that must not be used.
bool DecodeBelow(const std::vector<OwnedItem>& folder, LPCITEMIDLIST list,
                 std::vector<Item>& items) {
  if (!DecodeIdList(list, items)) return false;
  Continuation next = folder.empty() ? kDesktopContinuation : ContinuationAfter(folder.back().kind);
  return FollowsFrom(next, items);
}

void SetContextMenuFactory(ContextMenuFactory factory) { contextMenus = factory; }

HRESULT CreateShellFolder(std::vector<OwnedItem> absolute, REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  ComPtr<CShellFolder> folder;
  const HRESULT hr = CShellFolder::Create(folder);
  if (FAILED(hr)) return hr;
  folder->absolute = std::move(absolute);
  // Has to follow the move above, as the views are made from the folder's own copy of the items.
  folder->views = Views(folder->absolute);
  // Takes the caller's reference. The one in `folder` ends with this function, so an interface the
  // object lacks also frees the object.
  return folder->QueryInterface(riid, object);
}

}  // namespace shell
