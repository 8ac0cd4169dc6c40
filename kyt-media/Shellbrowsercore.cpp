/*
 * Lists a shell folder into owned records and keeps them in step with the rows, record i belonging
 * to row i. PopulateIDList remembers the selection, enumerates and filters the children, then
 * either merges them into the present records or rebuilds and sorts the set, and
 * SelectAfterListing restores selection and focus. CheckShellItems reads the slower details of one
 * record later. The record vector is changed under itemsLock_, so another thread can hold that
 * lock while it uses the records. The policy constants hold the differences between the browsers,
 * and the free functions at the end search the tree and count a folder's entries.
 */
#include "kyt-media/Shellbrowsercore.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "kyt-media/ShellItemIds.h"
#include "platform/shell/ShlObj.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinStrings.h"

// KibiSizes picks the rounding and the unit text: 2500 bytes show as "3 kB" here and as "2KB" in
// the viewers.
const TShellBrowserPolicy ExplorerPolicy{.NameForm = SHGDN_NORMAL,
                                         .NamesFromParsingName = true,
                                         .TreeFlags = SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN,
                                         .VirtualFolderTest = true,
                                         .ReloadInPlace = true,
                                         .RememberFocus = true,
                                         .RelayoutOnlyWhenHidden = false,
                                         .KibiSizes = true,
                                         .SpacedNewFolderNumbers = true,
                                         .ProcessEvents = true,
                                         .DesktopCollapses = true,
                                         .CollapseAlwaysSelects = false,
                                         .DesktopByData = true,
                                         .FailedListing = TShellBrowserPolicy::ClearList};
// The tree flags leave hidden folders out of the tree only; PopulateIDList uses flags of its own
// and still lists them as rows.
const TShellBrowserPolicy FileViewerPolicy{.NameForm = SHGDN_INFOLDER,
                                           .NamesFromParsingName = false,
                                           .TreeFlags = SHCONTF_FOLDERS,
                                           .VirtualFolderTest = false,
                                           .ReloadInPlace = true,
                                           .RememberFocus = true,
                                           .RelayoutOnlyWhenHidden = false,
                                           .KibiSizes = false,
                                           .SpacedNewFolderNumbers = false,
                                           .ProcessEvents = false,
                                           .DesktopCollapses = false,
                                           .CollapseAlwaysSelects = true,
                                           .DesktopByData = false,
                                           .FailedListing = TShellBrowserPolicy::DeleteNode};
// Without ReloadInPlace each listing rebuilds the records, and without RememberFocus only the
// selected rows are carried over a relisting, not the focused one.
const TShellBrowserPolicy SkinnedViewerPolicy{.NameForm = SHGDN_INFOLDER,
                                              .NamesFromParsingName = false,
                                              .TreeFlags = SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN,
                                              .VirtualFolderTest = false,
                                              .ReloadInPlace = false,
                                              .RememberFocus = false,
                                              .RelayoutOnlyWhenHidden = true,
                                              .KibiSizes = false,
                                              .SpacedNewFolderNumbers = false,
                                              .ProcessEvents = false,
                                              .DesktopCollapses = false,
                                              .CollapseAlwaysSelects = true,
                                              .DesktopByData = false,
                                              .FailedListing = TShellBrowserPolicy::ClearRows};

String ShellSizeText(const TShellBrowserPolicy& policy, long long kilobytes) {
  return policy.KibiSizes ? ExplorerSizeText(kilobytes) : ViewerSizeText(kilobytes);
}

namespace {

// A list this scope owns.
struct OwnedPidl {
  LPITEMIDLIST list = nullptr;
  explicit OwnedPidl(LPITEMIDLIST owned) : list(owned) {}
  OwnedPidl(const OwnedPidl&) = delete;
  OwnedPidl& operator=(const OwnedPidl&) = delete;
  ~OwnedPidl() { DisposePIDL(list); }
  // Leaves null behind, so the destructor does not free a list that now belongs to the caller.
  LPITEMIDLIST Release() { return std::exchange(list, nullptr); }
};

// Copies of lists, freed on every way out.
struct OwnedPidls {
  std::vector<LPITEMIDLIST> lists;
  ~OwnedPidls() {
    for (LPITEMIDLIST list : lists) DisposePIDL(list);
  }
};

// The screen cursor shows the hourglass while it lives.
class Hourglass {
 public:
  // Saves the cursor found on entry, so every return from the listing puts that one back.
  explicit Hourglass(TShellFileListAdapter& list) : list_(list), saved_(list.ScreenCursor()) {
    list_.SetScreenCursor(crHourGlass);
  }
  ~Hourglass() { list_.SetScreenCursor(saved_); }

 private:
  TShellFileListAdapter& list_;
  int saved_;
};

// A view of the list's own bytes, not a copy: it is valid only as long as the list lives.
std::string_view BytesOf(LPCITEMIDLIST list) {
  const int size = GetPidlSize(list);
  return {reinterpret_cast<const char*>(list), static_cast<std::size_t>(size)};
}

}  // namespace

template <class Record>
TShellListCore<Record>::TShellListCore(const TShellBrowserPolicy& policy,
                                       TShellFileListAdapter& list)
    : policy_(policy), list_(list) {
  SHGetDesktopFolder(desktop_.ReleaseAndGetAddressOf());
  // Until a folder is listed, the desktop serves as the current folder.
  current_ = desktop_;
  // The two places are kept as absolute lists, to be compared with the items and folders met while
  // listing.
  SHGetSpecialFolderLocation(nullptr, CSIDL_CONTROLS, &controls_);
  SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer_);
}

template <class Record>
TShellListCore<Record>::~TShellListCore() {
  ClearIDList();
  DisposePIDL(controls_);
  DisposePIDL(computer_);
}

template <class Record>
void TShellListCore<Record>::ClearIDList() {
  // Record pointers handed out earlier are dangling after this.
  std::lock_guard guard(itemsLock_);
  while (!items_.empty()) items_.pop_back();
}

template <class Record>
Record* TShellListCore<Record>::GetShellItem(int index) const {
  if (index < 0 || index >= Count())
    throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
  return items_[static_cast<std::size_t>(index)].get();
}

template <class Record>
void TShellListCore<Record>::RemoveRecord(int index) {
  // Called for its range check: a bad index throws before anything is locked or erased.
  GetShellItem(index);
  std::lock_guard guard(itemsLock_);
  items_.erase(items_.begin() + index);
}

template <class Record>
std::vector<Record*> TShellListCore<Record>::Records() const {
  // The pointers are borrowed and hold only until their record is removed.
  std::vector<Record*> records;
  records.reserve(items_.size());
  for (const auto& item : items_) records.push_back(item.get());
  return records;
}

template <class Record>
bool TShellListCore<Record>::SetFilters(const String& filters) {
  if (filters == filtersText_) return false;
  filtersText_ = filters;
  filters_.SetText(filters);
  // The new filter text may hold fewer entries, so the chosen index is fitted to it again.
  filterIndex_ = ClampFilterIndex(filters_, filterIndex_);
  return true;
}

template <class Record>
void TShellListCore<Record>::SetFilterIndex(int index) {
  // Indexes count from 1, and one out of range falls back to 1, not to the nearest: with 3
  // filters, 5 gives 1.
  filterIndex_ = index < 1 || index > std::max(1, filters_.GetCount()) ? 1 : index;
}

template <class Record>
int TShellListCore<Record>::FindIDInList(const std::vector<Record*>& records,
                                         LPCITEMIDLIST relative) const {
  using Fields = ShellRecordFields<Record>;
  // Compares through current_, so the records and `relative` must both belong to the folder listed
  // now. Null entries are passed over.
  for (int i = static_cast<int>(records.size()); i-- > 0;) {
    if (records[static_cast<std::size_t>(i)] &&
        SameShellItem(current_.Get(), records[static_cast<std::size_t>(i)]->*Fields::Relative,
                      relative))
      return i;
  }
  return -1;
}

template <class Record>
String TShellListCore<Record>::DisplayNameOf(IShellFolder* folder, LPCITEMIDLIST relative) const {
  if (policy_.NamesFromParsingName) {
    // The parsing name is kept only for a ".lnk" file, which so shows its extension; other items
    // get the policy's form of the name.
    const String name = ExtractFileName(GetItemDisplayName(folder, relative, true, SHGDN_NORMAL));
    if (ExtractFileExt(name) == u".lnk") return name;
  }
  return GetItemDisplayName(folder, relative, false, policy_.NameForm);
}

template <class Record>
bool TShellListCore<Record>::PopulateIDList(IShellFolder* folder, LPCITEMIDLIST pidl) {
  using Fields = ShellRecordFields<Record>;
  // ListFolder is only read here, and it must still name the folder listed before for this
  // comparison to mean anything.
  const bool same = ListFolder != nullptr && SameShellItem(desktop_.Get(), pidl, ListFolder);
  Hourglass hourglass(list_);
  OwnedPidls remembered;
  OwnedPidl focused(nullptr);
  if (same) {
    for (int row : list_.SelectedRows()) {
      if (row < 0 || row >= Count()) continue;
      bool process = true;
      if (policy_.ProcessEvents && OnCheckItem) OnCheckItem(row, process);
      // Copies, because the records these lists belong to may be freed below, before the selection
      // is restored.
      if (process) remembered.lists.push_back(CopyPidl(items_[row].get()->*Fields::Relative));
    }
    const int focus = list_.FocusedRow();
    if (policy_.RememberFocus && focus >= 0 && focus < Count())
      focused.list = CopyPidl(items_[focus].get()->*Fields::Relative);
  }
  // Done before the folder is tried: a listing that fails returns with the old records intact but
  // with no row selected or focused.
  list_.ClearSelection();
  list_.SetFocusedRow(-1);
  ComPtr<IEnumIDList> children;
  // EnumObjects may answer S_FALSE without an enumerator, a success code, so S_OK is asked for
  // exactly. Up to here current_, the records and ReloadFlag are untouched.
  if (folder == nullptr ||
      folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN,
                          children.ReleaseAndGetAddressOf()) != S_OK ||
      !children)
    return false;
  current_ = folder;

  // Reload mode keeps the records in place: those met again are taken off `old`, found by their
  // bytes first and confirmed by the folder.
  const bool reload = ReloadFlag && policy_.ReloadInPlace && same;
  std::vector<Record*> old;
  std::unordered_multimap<std::string_view, std::size_t> oldByBytes;
  if (reload) {
    // Index i in `old` stays index i in items_ during the enumeration, since new records are only
    // added behind them. The map's keys point into these records' lists, which must not be freed
    // while it is searched.
    old = Records();
    for (std::size_t i = 0; i < old.size(); ++i)
      oldByBytes.emplace(BytesOf(old[i]->*Fields::Relative), i);
  } else {
    ClearIDList();
  }
  TDriveFilter drives(ShowFlags, policy_.VirtualFolderTest);
  const bool inComputer = SameShellItem(desktop_.Get(), pidl, computer_);
  Record* noted = nullptr;
  int added = 0;
  for (PITEMID_CHILD child = nullptr; children->Next(1, &child, nullptr) == S_OK;) {
    // Takes the child over at once, so that each `continue` below frees it.
    OwnedPidl relative(child);
    if (reload) {
      // Equal bytes find the candidates quickly and the folder confirms them. A child whose bytes
      // changed counts as new, and its old record is removed below.
      const auto [first, last] = oldByBytes.equal_range(BytesOf(child));
      auto met = std::find_if(first, last, [&](const auto& entry) {
        return SameShellItem(folder, old[entry.second]->*Fields::Relative, child);
      });
      if (met != last) {
        // Null marks the record as met again. Erasing its entry keeps a second child with the same
        // bytes from claiming it too.
        old[met->second] = nullptr;
        oldByBytes.erase(met);
        continue;
      }
    }
    OwnedPidl absolute(ConcatPidls(pidl, child));
    if (absolute.list == nullptr || SameShellItem(desktop_.Get(), absolute.list, controls_))
      continue;
    if (drives.Active() &&
        !drives.Passes(GetItemDisplayName(folder, child, true, SHGDN_NORMAL), inComputer))
      continue;
    // Folders skip both the file filter and OnAddition, so they stay listed whatever filter is
    // chosen.
    if (!ShellItemIsFolder(folder, child)) {
      const String path = GetItemDisplayName(folder, child, true, SHGDN_NORMAL);
      if (!FileFilterPasses(filters_, filterIndex_, path)) continue;
      bool allow = true;
      if (OnAddition) OnAddition(path, allow);
      if (!allow) continue;
    }
    if (reload) {
      // Rows are added one by one only in reload mode, to match the kept ones; otherwise the count
      // is set once at the end.
      list_.AppendRow();
      ++added;
    }
    auto record = std::make_unique<Record>();
    record.get()->*Fields::Absolute = absolute.Release();
    record.get()->*Fields::Relative = relative.Release();
    record.get()->*Fields::Pending = true;
    if (LevelUpMark &&
        SameShellItem(desktop_.Get(), record.get()->*Fields::Absolute, LevelUpMark)) {
      // Sorting moves the owning pointers, not the records, so this pointer still finds its row
      // afterwards. The mark serves one match and is dropped here without being freed.
      noted = record.get();
      LevelUpMark = nullptr;
    }
    record->DisplayName = DisplayNameOf(folder, record.get()->*Fields::Relative);
    // Locked just for the insertion; the slower shell queries above run without the lock.
    std::lock_guard guard(itemsLock_);
    items_.push_back(std::move(record));
  }
  children = nullptr;

  if (reload) {
    // What was not met again is gone; the new records stay at the end in enumeration order.
    for (std::size_t i = old.size(); i-- > 0;) {
      // Going down from the end keeps lower indexes valid: with 1 and 3 gone, 3 is removed first
      // and 1 still names its record.
      if (old[i] == nullptr) continue;
      list_.DeleteRow(static_cast<int>(i));
      {
        std::lock_guard guard(itemsLock_);
        items_.erase(items_.begin() + static_cast<long>(i));
      }
      // Called after the lock is released, so the handler can take it itself.
      if (OnThumbnailRemoved) OnThumbnailRemoved(static_cast<int>(i));
    }
    if (list_.ShowsThumbnails() && OnThumbnailAdded) {
      // Reports the new rows from the last back: with 7 records of which 2 are new, row 6 and then
      // row 5.
      for (int k = 1; k <= added; ++k) OnThumbnailAdded(Count() - k);
    }
  } else {
    IShellFolder* order = current_.Get();
    std::lock_guard guard(itemsLock_);
    // Items the folder calls equal, or cannot compare, keep their enumeration order.
    std::stable_sort(items_.begin(), items_.end(), [order](const auto& a, const auto& b) {
      return CompareShellIds(order, a.get()->*Fields::Relative, b.get()->*Fields::Relative) < 0;
    });
  }
  list_.BeginUpdate();
  if (!reload) list_.SetItemCount(Count());
  SelectAfterListing(noted, same, remembered.lists, focused.list);
  list_.EndUpdate();
  // Reload mode holds for one successful listing and must be asked for again.
  ReloadFlag = false;
  return true;
}

template <class Record>
void TShellListCore<Record>::Select(int row) {
  list_.SelectRow(row);
  if (OnRowSelected) OnRowSelected(row);
}

template <class Record>
void TShellListCore<Record>::SelectAfterListing(Record* noted, bool same,
                                                const std::vector<LPITEMIDLIST>& remembered,
                                                LPCITEMIDLIST focused) {
  // The order of preference is the noted record, then the remembered rows, then the first row.
  int notedRow = -1;
  for (int i = 0; noted && i < Count(); ++i) {
    if (items_[static_cast<std::size_t>(i)].get() == noted) notedRow = i;
  }
  if (notedRow >= 0) {
    Select(notedRow);
    list_.SetFocusedRow(notedRow);
    if (!policy_.RelayoutOnlyWhenHidden || !list_.WhollyVisible(notedRow)) {
      list_.MakeVisible(notedRow);
      list_.Relayout();
    }
    return;
  }
  // Another folder, or nothing to restore: the first row is both selected and focused.
  if (!same || (remembered.empty() && focused == nullptr)) {
    if (Count() > 0) {
      Select(0);
      list_.SetFocusedRow(0);
      list_.MakeVisible(0);
    }
    return;
  }
  const std::vector<Record*> records = Records();
  for (std::size_t i = remembered.size(); i-- > 0;) {
    const int row = FindIDInList(records, remembered[i]);
    // Remembered items that are no longer listed are passed over without a substitute.
    if (row >= 0) Select(row);
  }
  if (focused) {
    const int row = FindIDInList(records, focused);
    if (row >= 0) list_.SetFocusedRow(row);
  }
  // The focus falls back to the first row when none was set, but that row is not selected.
  if (list_.FocusedRow() < 0 && Count() > 0) {
    list_.SetFocusedRow(0);
    list_.MakeVisible(0);
  }
}

template <class Record>
void TShellListCore<Record>::CheckShellItems(int index, bool largeIcons) {
  using Fields = ShellRecordFields<Record>;
  Record* record = GetShellItem(index);
  // Details are read once. A later call with another `largeIcons` changes nothing until the
  // pending flag is set again.
  if (!(record->*Fields::Pending)) return;
  record->IconIndex = GetShellIconIndex(record->*Fields::Absolute, largeIcons, false);
  record->TypeName = GetShellTypeName(record->*Fields::Absolute);
  WIN32_FIND_DATAW data{};
  if (FAILED(SHGetDataFromIDListW(current_.Get(), record->*Fields::Relative, SHGDFIL_FINDDATA,
                                  &data, sizeof data)))
    data = WIN32_FIND_DATAW{};
  // The high half is widened before the shift, as a 32-bit value cannot be shifted by 32. High 1
  // and low 0 give 4294967296 bytes.
  const unsigned long long bytes =
      (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  record->*Fields::Size = policy_.KibiSizes ? ExplorerSizeKB(bytes) : ViewerSizeKB(bytes);
  record->ModifiedText = ModifiedTextOf(data.ftLastWriteTime);
  record->Attributes = data.dwFileAttributes;
  record->*Fields::Pending = false;
}

template class TShellListCore<TShellItem>;
template class TShellListCore<TspFVShellItem>;

TShellTreeAdapter::Node FindDir(const TShellTreeAdapter& tree, IShellFolder* desktop,
                                LPCITEMIDLIST pidl, TShellTreeAdapter::Node node) {
  // Searches depth first, a node before its children, and only among nodes the tree already holds;
  // nothing is expanded.
  if (node == nullptr) return nullptr;
  if (SameShellItem(desktop, tree.NodeData(node), pidl)) return node;
  for (int i = 0; i < tree.ChildCount(node); ++i) {
    if (TShellTreeAdapter::Node found = FindDir(tree, desktop, pidl, tree.Child(node, i)))
      return found;
  }
  return nullptr;
}

bool IsInNode(const TShellTreeAdapter& tree, IShellFolder* desktop, TShellTreeAdapter::Node node,
              LPCITEMIDLIST pidl) {
  // Looks at direct children only, unlike FindDir, and a null node gives false.
  for (int i = 0; node && i < tree.ChildCount(node); ++i) {
    if (SameShellItem(desktop, tree.NodeData(tree.Child(node, i)), pidl)) return true;
  }
  return false;
}

int SubDirCount(IShellFolder* desktop, LPCITEMIDLIST pidl) {
  // Reads the directory itself, so an item whose parsing name is not a path, or a folder that
  // cannot be opened, gives -1, distinct from 0 for an empty one.
  const std::string path = StringToUtf8(GetShellDisplayName(desktop, pidl, true, SHGDN_NORMAL));
  DIR* folder = path.starts_with('/') ? ::opendir(path.c_str()) : nullptr;
  if (folder == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = ::readdir(folder)) {
    // The test drops ".", ".." and hidden names alike and does not look at the entry's type: "a",
    // ".b" and "c.txt" count as 2.
    if (entry->d_name[0] != '.') ++count;
  }
  ::closedir(folder);
  return count;
}
