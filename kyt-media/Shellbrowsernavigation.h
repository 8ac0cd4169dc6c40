#pragma once
// Navigation of the shell browsers over their folder tree: the desktop root, lazy expansion,
// collapse, node selection and the desktop's listing, listing a folder, selecting by list or by
// path, the places combo's entries, level up and the tree rename. Each browser's rules come from
// its policy; its controls are the core's adapters.

#include <functional>
#include <vector>

#include "kyt-media/Shellbrowsercommands.h"
#include "kyt-media/Shellbrowsercore.h"

template <class Record>
class TShellNavigator {
 public:
  using Node = TShellTreeAdapter::Node;
  TShellNavigator(const TShellBrowserPolicy& policy, TShellListCore<Record>& core,
                  TShellFileListAdapter& list, TShellTreeAdapter& tree,
                  TShellFileCommands<Record>& commands);
  ~TShellNavigator();
  TShellNavigator(const TShellNavigator&) = delete;
  TShellNavigator& operator=(const TShellNavigator&) = delete;

  // The desktop's and the special folders' lists.
  LPITEMIDLIST DesktopPIDL = nullptr;
  LPITEMIDLIST DrivesPIDL = nullptr;
  LPITEMIDLIST NetworkPIDL = nullptr;
  LPITEMIDLIST ControlsPIDL = nullptr;
  LPITEMIDLIST BitBucketPIDL = nullptr;
  // The data of the node whose folder is listed (the node owns it); null when none.
  LPCITEMIDLIST CurrentPIDL = nullptr;
  // While set, tree selections do not list (the watchers' refresh of the tree).
  bool Reloading = false;
  // Selecting the desktop lists its folders and files, else the tree's first level.
  bool ShowFilesAtDesktop = false;
  // The list shows large icons (the desktop's first-level rows take large icon indexes).
  bool LargeIcons = false;
  TDriveShowFlags ShowFlags;

  // The combo's entries: every top-level node; after the one above the selected folder, its
  // children with the way down to the selected folder after the first-level entry it passes.
  struct TComboEntry {
    String Text;
    Node TreeNode;
  };
  std::vector<TComboEntry> ComboEntries;
  int ComboIndex = -1;
  int ComboChainStart = -1;
  int ComboChainCount = -1;
  // The indent of an entry in the dropped-down list, for icons `iconWidth` wide.
  int ComboIndent(int entry, int iconWidth) const;

  // Fills the tree with the desktop root and its first level; false when the desktop or a
  // special folder cannot be had (the tree stays empty).
  bool InitRootData();
  // The desktop node (see the policy); null when none.
  Node DesktopNode() const;
  // The topmost ancestor of `node`, the node itself when it has no parent.
  Node RootNodeOf(Node node) const;
  // The tree's handlers. `allow` is the tree's own permission, which the explorer's events may
  // change; the collapse answers whether the node may collapse.
  void NodeExpanding(Node node) {
    bool allow = true;
    NodeExpanding(node, allow);
  }
  void NodeExpanding(Node node, bool& allow);
  bool NodeCollapsing(Node node);
  // Whether the browser frees the node's list (the explorer's host may take it over).
  bool NodeDeleted(Node node);
  void NodeSelected(Node node) { NodeSelected(node, true); }
  void NodeSelected(Node node, bool selected);
  int CompareNodes(Node a, Node b) const;
  // The viewers' in-place rename of `node` to `text` (the tree sets the text afterwards); `text`
  // comes back as the text to show.
  void NodeEdited(Node node, String& text);
  // The explorer's: the tree has already set the node's text; `oldText` is the one it had.
  void NodeEditEnd(Node node, const String& oldText);

  // The explorer's before-and-after events: first with `process` true (false takes the event
  // over), then, after the browser's own work, again with `process` false.
  std::function<void(Node node, bool& allow, bool& process)> OnNodeExpanding;
  std::function<void(Node node, bool& allow, bool& process)> OnNodeCollapsing;
  // Before only; `process` false leaves the node's list to the handler.
  std::function<void(Node node, bool& process)> OnNodeDeletion;
  std::function<void(Node node, bool selected, bool& process)> OnNodeSelect;

  bool SetListPath(LPCITEMIDLIST pidl);
  // A folder watcher's report of `pidl`: its node's level is merged with the folder, and the list
  // is listed again in reload mode when it shows that folder and no caption is being edited.
  void ReloadDir(LPCITEMIDLIST pidl, bool listEditing);
  // Whether ReloadDir(pidl, listEditing) lists the shown folder again.
  bool ListsOnReload(LPCITEMIDLIST pidl, bool listEditing) const;
  // Merges `node`'s children with its folder's sub-folders, depth first; false when the folder
  // is gone and the node was deleted.
  bool RefreshDir(Node node);
  // WM_DEVICECHANGE with a volume header in `header`: a medium came into or left a drive.
  void MediaChanged(WPARAM event, LPARAM header);
  void SetTreePath(LPCITEMIDLIST pidl);
  void SetPath(const String& path);
  // Selects the row of the file `path` names in its folder; `scroll` brings it into view.
  void SelectFile(const String& path, bool scroll);
  void Refresh();
  void LevelUp();
  void UpdateComboBoxData();

  std::function<void()> OnChangePath;
  std::function<void()> OnComboChanged;
  // A folder could not be listed (after the policy's own handling).
  std::function<void(Node node)> OnListingFailed;
  // For the folder watchers: a listing's end, whether it listed; a node whose children were read;
  // a node collapsed; a node about to be deleted.
  std::function<void(LPCITEMIDLIST pidl, bool listed)> OnListed;
  std::function<void(Node node)> OnNodeExpanded;
  std::function<void(Node node)> OnNodeCollapsed;
  std::function<void(Node node)> OnNodeGone;

 private:
  bool IsDesktop(Node node) const { return node != nullptr && node == DesktopNode(); }
  bool Explorer() const { return policy_.ProcessEvents; }
  // A list that names the desktop: the tree's first level below the desktop has no folder to bind.
  bool NamesDesktop(LPCITEMIDLIST pidl) const;
  // Reads the node's children afresh; false when its folder cannot be bound.
  bool ExpandNode(Node node);
  void ListDesktop();
  void AddNodeRecord(Node node);

  const TShellBrowserPolicy& policy_;
  TShellListCore<Record>& core_;
  TShellFileListAdapter& list_;
  TShellTreeAdapter& tree_;
  TShellFileCommands<Record>& commands_;
};

using TShellItemNavigator = TShellNavigator<TShellItem>;
using TspFVShellItemNavigator = TShellNavigator<TspFVShellItem>;
