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

  // The combo's entries: the desktop, the first level, and the way down to the selected folder
  // after its first-level entry.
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
  // The tree's handlers.
  void NodeExpanding(Node node);
  bool NodeCollapsing(Node node);
  void NodeDeleted(Node node);
  void NodeSelected(Node node);
  int CompareNodes(Node a, Node b) const;
  // The tree's in-place rename of `node` to `text`; `text` comes back as the text to show.
  void NodeEdited(Node node, String& text);

  bool SetListPath(LPCITEMIDLIST pidl);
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

 private:
  bool IsRoot(Node node) const { return node != nullptr && node == tree_.Root(); }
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
