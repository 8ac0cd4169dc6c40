#pragma once
// The core the three shell browsers share: listing a folder into the file list's records, reading
// a record's details, and the searches of the folder tree. Each browser gives its policy (where
// the three differ) and adapters over its own list and tree controls.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "kyt-media/KytFileFilters.h"
#include "kyt-media/ShellDriveFilter.h"
#include "kyt-media/ShellItems.h"
#include "platform/com/ComPtr.h"

struct TShellBrowserPolicy {
  SHGDNF NameForm;              // the names shown: SHGDN_NORMAL or SHGDN_INFOLDER
  bool NamesFromParsingName;    // file names as the parsing name ends ("x.lnk" keeps ".lnk")
  SHCONTF TreeFlags;            // what the folder tree enumerates
  bool VirtualFolderTest;       // the drive filter's floppy and virtual-folder flags
  bool ReloadInPlace;           // a same-folder relisting can keep the records in place
  bool RememberFocus;           // a same-folder relisting carries the focused row too
  bool RelayoutOnlyWhenHidden;  // the row selected after a level-up relayouts the list only
                                // when it is not wholly in view
  bool KibiSizes;               // sizes in 1024 bytes rounded up ("2 kB"), else in 1000 ("1KB")
  bool SpacedNewFolderNumbers;  // "New Folder 1", else "New Folder1"
  bool ProcessEvents;           // events fire before (Process true) and after (Process false)
  bool DesktopCollapses;        // the desktop node may collapse
  bool CollapseAlwaysSelects;   // a collapsed node is selected, else only when it held the
                                // selection
  bool DesktopByData;           // the desktop node is the last top-level node holding the
                                // desktop's list, else the tree's first node
  enum TFailedListing { ClearList, DeleteNode, ClearRows };
  TFailedListing FailedListing;  // what a folder that cannot be listed leaves
};
// TZorbFileExplorer, TKytFileViewer and TspKytFileViewer.
extern const TShellBrowserPolicy ExplorerPolicy;
extern const TShellBrowserPolicy FileViewerPolicy;
extern const TShellBrowserPolicy SkinnedViewerPolicy;

// The size column's text of a record's kilobytes.
String ShellSizeText(const TShellBrowserPolicy& policy, long long kilobytes);

// The file list as the core sees it: an owner-data list whose row i shows record i.
class TShellFileListAdapter {
 public:
  virtual ~TShellFileListAdapter() = default;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual void SetItemCount(int count) = 0;
  // Reload mode: one more row at the end, or one row less.
  virtual void AppendRow() = 0;
  virtual void DeleteRow(int row) = 0;
  // The selected rows in the list's order.
  virtual std::vector<int> SelectedRows() const = 0;
  virtual void ClearSelection() = 0;
  virtual void SelectRow(int row) = 0;
  virtual int FocusedRow() const = 0;
  virtual void SetFocusedRow(int row) = 0;  // -1: none
  virtual void MakeVisible(int row) = 0;
  virtual bool WhollyVisible(int row) const = 0;
  // The list lays itself out again (WM_SIZE, SIZE_RESTORED).
  virtual void Relayout() = 0;
  virtual bool ShowsThumbnails() const = 0;
  virtual int ScreenCursor() const = 0;
  virtual void SetScreenCursor(int cursor) = 0;
  // Whether the list is on screen; taking the focus; in-place editing of a row's caption.
  virtual bool Showing() const = 0;
  virtual void TakeFocus() = 0;
  virtual void EditCaption(int row) = 0;
  virtual void Repaint() = 0;
};

template <class Record>
class TShellListCore {
 public:
  TShellListCore(const TShellBrowserPolicy& policy, TShellFileListAdapter& list);
  ~TShellListCore();
  TShellListCore(const TShellListCore&) = delete;
  TShellListCore& operator=(const TShellListCore&) = delete;

  IShellFolder* DesktopFolder() const { return desktop_.Get(); }
  // The folder whose records the list shows (the desktop at first).
  IShellFolder* CurrentFolder() const { return current_.Get(); }
  void SetCurrentFolder(IShellFolder* folder) { current_ = folder; }

  // Lists `folder`, whose absolute list is `pidl`, into the records and the file list; false
  // when it cannot be enumerated, with the records and the current folder unchanged.
  bool PopulateIDList(IShellFolder* folder, LPCITEMIDLIST pidl);
  // Reads a record's type, size, time, attributes and icon once.
  void CheckShellItems(int index, bool largeIcons);
  // The index of the last record of `records` whose relative list names `relative` in the
  // current folder; -1 when none.
  int FindIDInList(const std::vector<Record*>& records, LPCITEMIDLIST relative) const;
  void ClearIDList();
  // EListError out of range.
  Record* GetShellItem(int index) const;
  int Count() const { return static_cast<int>(items_.size()); }
  std::vector<Record*> Records() const;
  // The file commands' changes: one record more at the end, one less.
  void AppendRecord(std::unique_ptr<Record> record) {
    std::lock_guard guard(itemsLock_);
    items_.push_back(std::move(record));
  }
  void RemoveRecord(int index);
  // Held by every change of the records and of their absolute lists, and by the thumbnail thread
  // while it looks a record up from its own thread (its queues share it).
  std::mutex& ItemsLock() const { return itemsLock_; }

  // Parses the filter text; false when it is the text already held. The filter index goes back
  // to 1 when the new filters do not reach it.
  bool SetFilters(const String& filters);
  const String& Filters() const { return filtersText_; }
  // A value outside 1 and the number of filters (1 without filters) becomes 1.
  void SetFilterIndex(int index);
  int FilterIndex() const { return filterIndex_; }
  TKytFileFilters& FileFilters() { return filters_; }

  TDriveShowFlags ShowFlags;
  // The absolute list of the folder the file list shows, owned by the tree node showing it.
  LPCITEMIDLIST ListFolder = nullptr;
  // A list the next listing selects when it meets it, then forgets (the folder a level-up left).
  LPCITEMIDLIST LevelUpMark = nullptr;
  // Set by a folder watcher's reload; lasts one listing of the same folder.
  bool ReloadFlag = false;

  // A file that passed the filters; clearing `allow` leaves it out.
  std::function<void(const String& fileName, bool& allow)> OnAddition;
  // A selected row about to be carried over a same-folder listing; clearing `process` drops it.
  std::function<void(int row, bool& process)> OnCheckItem;
  // A row the listing selected (the list's ListViewSelectItem with Selected true).
  std::function<void(int row)> OnRowSelected;
  // Reload mode: a removed position leaves both thumbnail queues; a new one joins the queue of
  // all items.
  std::function<void(int position)> OnThumbnailRemoved;
  std::function<void(int position)> OnThumbnailAdded;

 private:
  String DisplayNameOf(IShellFolder* folder, LPCITEMIDLIST relative) const;
  void SelectAfterListing(Record* noted, bool same, const std::vector<LPITEMIDLIST>& remembered,
                          LPCITEMIDLIST focused);
  void Select(int row);

  const TShellBrowserPolicy& policy_;
  TShellFileListAdapter& list_;
  ComPtr<IShellFolder> desktop_;
  ComPtr<IShellFolder> current_;
  LPITEMIDLIST controls_ = nullptr;
  LPITEMIDLIST computer_ = nullptr;
  std::vector<std::unique_ptr<Record>> items_;
  mutable std::mutex itemsLock_;
  TKytFileFilters filters_;
  String filtersText_;
  int filterIndex_ = 1;
};

using TShellItemListCore = TShellListCore<TShellItem>;
using TspFVShellItemListCore = TShellListCore<TspFVShellItem>;

// The folder tree as the core sees it: nodes whose data are absolute lists, which the nodes own.
class TShellTreeAdapter {
 public:
  using Node = void*;
  virtual ~TShellTreeAdapter() = default;
  virtual int ChildCount(Node node) const = 0;
  virtual Node Child(Node node, int index) const = 0;
  virtual LPCITEMIDLIST NodeData(Node node) const = 0;
  // The first node (the desktop), the selected one; null when none.
  virtual Node Root() const = 0;
  // The nodes without a parent, in order; a tree that holds one gives its root.
  virtual int TopLevelCount() const { return Root() ? 1 : 0; }
  virtual Node TopLevel(int index) const { return index == 0 ? Root() : nullptr; }
  virtual Node Selected() const = 0;
  virtual Node Parent(Node node) const = 0;
  // The expand button of a node whose children are not read yet.
  virtual bool HasChildrenMark(Node node) const = 0;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  // A new last child that owns `data`.
  virtual Node AddChild(Node parent, const String& text, LPITEMIDLIST data, int imageIndex,
                        int selectedIndex, bool hasChildren) = 0;
  // The children in the shell's order.
  virtual void SortChildren(Node node) = 0;
  // Frees the node's data and its children's.
  virtual void DeleteNode(Node node) = 0;
  virtual void SetNodeText(Node node, const String& text) = 0;
  // The node owns `data`; its old data is freed.
  virtual void SetNodeData(Node node, LPITEMIDLIST data) = 0;
  virtual String NodeText(Node node) const = 0;
  virtual int NodeImageIndex(Node node) const = 0;
  virtual bool Expanded(Node node) const = 0;
  virtual void SetHasChildrenMark(Node node, bool value) = 0;
  virtual void DeleteChildren(Node node) = 0;
  // Expanding, collapsing and selecting run the tree's own handlers, as the user's would.
  virtual void Expand(Node node) = 0;
  virtual void Collapse(Node node) = 0;
  virtual void Select(Node node) = 0;
  virtual void MakeVisible(Node node) = 0;
  virtual void Clear() = 0;
};
// `node` when its data names `pidl`, else the first match among its existing children, depth
// first; null when none. Nothing is expanded.
TShellTreeAdapter::Node FindDir(const TShellTreeAdapter& tree, IShellFolder* desktop,
                                LPCITEMIDLIST pidl, TShellTreeAdapter::Node node);
// Whether a child of `node` has `pidl` as its data.
bool IsInNode(const TShellTreeAdapter& tree, IShellFolder* desktop, TShellTreeAdapter::Node node,
              LPCITEMIDLIST pidl);
// The entries of the folder `pidl` names whose names do not begin with "."; -1 when it names no
// folder. Hidden entries are the dot names here, so the browsers' two masks count the same.
int SubDirCount(IShellFolder* desktop, LPCITEMIDLIST pidl);
