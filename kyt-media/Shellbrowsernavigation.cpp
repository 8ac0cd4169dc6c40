/*
 * Ties the folder tree, the file list and the combo box together around the tree's selected node.
 * Setting a path, going a level up and most tree changes end in selecting a node; NodeSelected
 * then lists that node's folder through the list core, and the combo entries are rebuilt from the
 * tree during the listing. InitRootData has to run first, since it fills the place lists that
 * other methods compare with. CurrentPIDL and the core's ListFolder are borrowed from the listed
 * node, so NodeDeleted must be called while a node's data is still alive, before its list is
 * freed.
 */
#include "kyt-media/Shellbrowsernavigation.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "kyt-media/ShellItemIds.h"
#include "platform/shell/ShlObj.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/win/DeviceBroadcasts.h"
#include "platform/win/WinErrors.h"

namespace {

// Takes ownership of `value` and frees what `list` held; the new value is stored before the old
// one is freed.
void Replace(LPITEMIDLIST& list, LPITEMIDLIST value) { DisposePIDL(std::exchange(list, value)); }

// A view into the list's own memory, not a copy: it is valid only while that list lives.
std::string_view PidlBytes(LPCITEMIDLIST list) {
  return {reinterpret_cast<const char*>(list), static_cast<std::size_t>(GetPidlSize(list))};
}

}  // namespace

// The core, the list and the tree are used by reference, so they must outlive the navigator.
template <class Record>
TShellNavigator<Record>::TShellNavigator(const TShellBrowserPolicy& policy,
                                         TShellListCore<Record>& core,
                                         TShellFileListAdapter& list, TShellTreeAdapter& tree,
                                         TShellFileCommands<Record>& commands)
    : policy_(policy), core_(core), list_(list), tree_(tree), commands_(commands) {}

// Frees the five place lists only. CurrentPIDL is left alone because it points into a tree node's
// data.
template <class Record>
TShellNavigator<Record>::~TShellNavigator() {
  for (LPITEMIDLIST list : {DesktopPIDL, DrivesPIDL, NetworkPIDL, ControlsPIDL, BitBucketPIDL})
    DisposePIDL(list);
}

// Can be called again when the window is recreated. False when there is no desktop folder or one
// of the places cannot be located; the tree then stays empty, while places found before the
// failure stay stored.
template <class Record>
bool TShellNavigator<Record>::InitRootData() {
  // The three borrowed pointers are dropped before Clear frees the nodes whose lists they point
  // to.
  CurrentPIDL = nullptr;
  core_.ListFolder = nullptr;
  core_.LevelUpMark = nullptr;
  // A window created again fills the tree afresh, never beside the old root.
  tree_.Clear();
  IShellFolder* desktop = core_.DesktopFolder();
  if (desktop == nullptr) return false;
  const std::pair<LPITEMIDLIST*, int> places[] = {{&DesktopPIDL, CSIDL_DESKTOP},
                                                  {&DrivesPIDL, CSIDL_DRIVES},
                                                  {&NetworkPIDL, CSIDL_NETWORK},
                                                  {&ControlsPIDL, CSIDL_CONTROLS},
                                                  {&BitBucketPIDL, CSIDL_BITBUCKET}};
  for (const auto& [list, place] : places) {
    LPITEMIDLIST found = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, place, &found))) return false;
    // On a second call this frees the list found by the first.
    Replace(*list, found);
  }
  core_.SetCurrentFolder(desktop);
  // The root gets a copy because a node frees its own data, while DesktopPIDL stays with the
  // navigator. It is added with its children mark set; without the mark NodeExpanding would read
  // nothing.
  Node root = tree_.AddChild(nullptr, GetShellDisplayName(desktop, DesktopPIDL, false,
                                                          SHGDN_INFOLDER),
                             CopyPidl(DesktopPIDL), GetShellIconIndex(DesktopPIDL, false, false),
                             GetShellIconIndex(DesktopPIDL, false, true), true);
  // Runs the tree's expanding handler, which reads the first level through ExpandNode, so the
  // place lists and the current folder must be set by now.
  tree_.Expand(root);
  return true;
}

// With DesktopByData the search runs backwards, so the last top-level node that names the desktop
// wins; null when none does.
template <class Record>
TShellTreeAdapter::Node TShellNavigator<Record>::DesktopNode() const {
  if (!policy_.DesktopByData) return tree_.Root();
  for (int i = tree_.TopLevelCount(); i-- > 0;) {
    Node node = tree_.TopLevel(i);
    if (node && NamesDesktop(tree_.NodeData(node))) return node;
  }
  return nullptr;
}

// Climbs to the ancestor without a parent; a top-level node gives itself and null gives null.
template <class Record>
TShellTreeAdapter::Node TShellNavigator<Record>::RootNodeOf(Node node) const {
  while (node && tree_.Parent(node)) node = tree_.Parent(node);
  return node;
}

// False for a null list, and also before InitRootData has located the desktop.
template <class Record>
bool TShellNavigator<Record>::NamesDesktop(LPCITEMIDLIST pidl) const {
  return pidl != nullptr && DesktopPIDL != nullptr &&
         SameShellItem(core_.DesktopFolder(), pidl, DesktopPIDL);
}

// The explorer's event fires before the work with `process` true and after it with `process`
// false. Children are read only for a node that is not expanded and still has its mark, so a level
// already read is not added twice.
template <class Record>
void TShellNavigator<Record>::NodeExpanding(Node node, bool& allow) {
  if (node == nullptr) return;
  bool process = true;
  if (Explorer() && OnNodeExpanding) OnNodeExpanding(node, allow, process);
  // A handler that clears `process` takes the expansion over: neither the reading nor the second
  // call follows.
  if (!process) return;
  // The viewers expand whatever the tree allowed.
  const bool work = (!Explorer() || allow) && !tree_.Expanded(node) && tree_.HasChildrenMark(node);
  if (work && !ExpandNode(node)) return;  // a folder that cannot be bound: no after-notice
  process = false;
  if (Explorer() && OnNodeExpanding) OnNodeExpanding(node, allow, process);
}

// Reads one level of children into the tree. False only when the folder cannot be bound; a folder
// with nothing to list counts as success and merely loses its expand button. OnNodeExpanded fires
// only after a level was really read.
template <class Record>
bool TShellNavigator<Record>::ExpandNode(Node node) {
  IShellFolder* desktop = core_.DesktopFolder();
  LPCITEMIDLIST data = tree_.NodeData(node);
  tree_.BeginUpdate();
  ComPtr<IShellFolder> folder;
  // Binding starts from the desktop folder, so the desktop's own node uses that folder directly.
  if (NamesDesktop(data)) {
    folder = desktop;
  } else if (FAILED(desktop->BindToObject(
                 data, nullptr, IID_IShellFolder,
                 reinterpret_cast<void**>(folder.ReleaseAndGetAddressOf())))) {
    tree_.EndUpdate();
    return false;
  }
  ComPtr<IEnumIDList> children;
  // Only S_OK is accepted, as the shell may answer S_FALSE with no enumerator when there is
  // nothing to enumerate.
  if (folder->EnumObjects(nullptr, policy_.TreeFlags, children.ReleaseAndGetAddressOf()) != S_OK ||
      !children) {
    tree_.SetHasChildrenMark(node, false);
    tree_.EndUpdate();
    return true;
  }
  const int cursor = list_.ScreenCursor();
  list_.SetScreenCursor(crHourGlass);
  // From here the level counts as read; NodeCollapsing sets the mark again when it drops the
  // children.
  tree_.SetHasChildrenMark(node, false);
  TDriveFilter drives(ShowFlags, policy_.VirtualFolderTest);
  const bool inComputer = SameShellItem(desktop, data, DrivesPIDL);
  // Each `child` is freed at the end of its turn. `absolute` either passes to the new node or is
  // freed when the entry is left out.
  for (PITEMID_CHILD child = nullptr; children->Next(1, &child, nullptr) == S_OK;) {
    LPITEMIDLIST absolute = ConcatPidls(data, child);
    // The null test comes first because the comparisons need a list, and the name is fetched for
    // the drive filter only when that filter is active.
    const bool shown =
        absolute != nullptr && !SameShellItem(desktop, absolute, ControlsPIDL) &&
        !SameShellItem(desktop, absolute, BitBucketPIDL) &&
        (!drives.Active() ||
         drives.Passes(GetItemDisplayName(folder.Get(), child, true, SHGDN_NORMAL), inComputer));
    if (shown) {
      tree_.AddChild(node, GetItemDisplayName(folder.Get(), child, false, SHGDN_INFOLDER),
                     absolute, GetShellIconIndex(absolute, false, false),
                     GetShellIconIndex(absolute, false, true),
                     ShellItemHasSubfolders(folder.Get(), child));
    } else {
      DisposePIDL(absolute);
    }
    DisposePIDL(child);
  }
  tree_.SortChildren(node);
  list_.SetScreenCursor(cursor);
  tree_.EndUpdate();
  if (OnNodeExpanded) OnNodeExpanded(node);
  return true;
}

// Returns whether the tree may collapse the node. An allowed collapse deletes the children, so the
// next expansion reads the folder afresh.
template <class Record>
bool TShellNavigator<Record>::NodeCollapsing(Node node) {
  if (node == nullptr || (IsDesktop(node) && !policy_.DesktopCollapses)) return false;
  bool allow = true;
  bool process = true;
  if (Explorer() && OnNodeCollapsing) OnNodeCollapsing(node, allow, process);
  if (!process) return allow;
  if (allow) {
    // Climbs from the selected node, so the answer is true when the selection is `node` itself or
    // anything below it.
    bool holdsSelection = false;
    for (Node at = tree_.Selected(); at && !holdsSelection; at = tree_.Parent(at))
      holdsSelection = at == node;
    tree_.BeginUpdate();
    // Selecting comes before the deletion: the selection and the listed folder move to a node that
    // survives, rather than staying on a child about to be freed.
    if (policy_.CollapseAlwaysSelects || holdsSelection) tree_.Select(node);
    tree_.DeleteChildren(node);
    // Without the mark the childless node would have no expand button, and NodeExpanding would
    // refuse to read it again.
    tree_.SetHasChildrenMark(node, true);
    tree_.EndUpdate();
    if (OnNodeCollapsed) OnNodeCollapsed(node);
  }
  if (Explorer() && OnNodeCollapsing) {
    process = false;
    OnNodeCollapsing(node, allow, process);
  }
  return allow;
}

// To be called while the node's data still exists. The result is false only when the explorer's
// handler clears `process`.
template <class Record>
bool TShellNavigator<Record>::NodeDeleted(Node node) {
  LPCITEMIDLIST data = tree_.NodeData(node);
  // The listed folder's and the level-up mark's lists are the node's own; they go with the node
  // whoever frees the list.
  if (data != nullptr) {
    // Runs before the pointers are reset, so the handler can still tell whether the listed folder
    // is the one going.
    if (OnNodeGone) OnNodeGone(node);
    // Addresses are compared, not folders: another node may name the same folder, but only the
    // list about to be freed would leave a dangling pointer.
    if (CurrentPIDL == data) CurrentPIDL = nullptr;
    if (core_.ListFolder == data) core_.ListFolder = nullptr;
    if (core_.LevelUpMark == data) core_.LevelUpMark = nullptr;
  }
  bool process = true;
  if (Explorer() && OnNodeDeletion) OnNodeDeletion(node, process);
  return process;
}

template <class Record>
int TShellNavigator<Record>::CompareNodes(Node a, Node b) const {
  return CompareShellIds(core_.DesktopFolder(), tree_.NodeData(a), tree_.NodeData(b));
}

// The hub of navigation: lists the folder of a newly selected node. While Reloading is set it does
// nothing, so selection moves caused by ReloadDir's deletions do not each start a listing;
// ReloadDir lists once itself.
template <class Record>
void TShellNavigator<Record>::NodeSelected(Node node, bool selected) {
  if (node == nullptr || Reloading) return;
  bool process = true;
  if (Explorer() && OnNodeSelect) OnNodeSelect(node, selected, process);
  if (!process) return;
  if (selected) {
    // The old folder's selection and focus go before the new records arrive. Refresh and ReloadDir
    // skip this step, which leaves the core a selection to carry over.
    list_.ClearSelection();
    list_.SetFocusedRow(-1);
    if (IsDesktop(node))
      ListDesktop();
    else
      SetListPath(tree_.NodeData(node));
    if (OnChangePath) OnChangePath();
  }
  if (Explorer() && OnNodeSelect) {
    process = false;
    OnNodeSelect(node, selected, process);
  }
}

// Builds a finished record from a tree node, for the desktop shown without files.
template <class Record>
void TShellNavigator<Record>::AddNodeRecord(Node node) {
  using Fields = ShellRecordFields<Record>;
  LPCITEMIDLIST data = tree_.NodeData(node);
  auto record = std::make_unique<Record>();
  record.get()->*Fields::Absolute = CopyPidl(data);
  // The current folder is the desktop here, so the absolute list of its child also serves as the
  // relative one. Two copies are made so that the record shares no memory with the node.
  record.get()->*Fields::Relative = CopyPidl(data);
  record->DisplayName = tree_.NodeText(node);
  record->IconIndex = GetShellIconIndex(data, LargeIcons, false);
  record->TypeName = GetShellTypeName(data);
  // Type and icon are already filled in, so no later reading of details is due.
  record.get()->*Fields::Pending = false;
  core_.AppendRecord(std::move(record));
}

// Shows either the desktop folder with its files or, without ShowFilesAtDesktop, the tree's first
// level, one record per child node.
template <class Record>
void TShellNavigator<Record>::ListDesktop() {
  Node root = DesktopNode();
  IShellFolder* desktop = core_.DesktopFolder();
  const int cursor = list_.ScreenCursor();
  list_.SetScreenCursor(crHourGlass);
  list_.BeginUpdate();
  // Set before the records are made, because their relative lists are read against the current
  // folder.
  core_.SetCurrentFolder(desktop);
  core_.ClearIDList();
  if (ShowFilesAtDesktop) {
    core_.PopulateIDList(desktop, tree_.NodeData(root));
  } else {
    for (int i = 0; i < tree_.ChildCount(root); ++i) AddNodeRecord(tree_.Child(root, i));
    // The count follows the records, as row i shows record i.
    list_.SetItemCount(core_.Count());
    // PopulateIDList is not used on this branch, so the first row is selected and reported here.
    if (core_.Count() > 0) {
      list_.SelectRow(0);
      if (core_.OnRowSelected) core_.OnRowSelected(0);
      list_.SetFocusedRow(0);
      list_.MakeVisible(0);
    }
  }
  list_.EndUpdate();
  list_.SetScreenCursor(cursor);
  // The desktop is represented by an empty path, which SetPath turns back into the desktop node.
  commands_.Path.clear();
  // Borrowed from the root node; NodeDeleted resets both pointers if that node goes.
  CurrentPIDL = tree_.NodeData(root);
  core_.ListFolder = CurrentPIDL;
  UpdateComboBoxData();
}

// `pidl` must be a list owned by a tree node, since its address is kept in CurrentPIDL and
// ListFolder after the call. A temporary list belongs in SetTreePath instead. A folder that cannot
// be bound returns false before anything is touched.
template <class Record>
bool TShellNavigator<Record>::SetListPath(LPCITEMIDLIST pidl) {
  IShellFolder* desktop = core_.DesktopFolder();
  ComPtr<IShellFolder> folder;
  if (NamesDesktop(pidl)) {
    folder = desktop;
  } else if (FAILED(desktop->BindToObject(
                 pidl, nullptr, IID_IShellFolder,
                 reinterpret_cast<void**>(folder.ReleaseAndGetAddressOf())))) {
    return false;
  }
  list_.BeginUpdate();
  UpdateComboBoxData();
  // CurrentPIDL and ListFolder move only after a successful listing, so while the core lists they
  // still name the previous folder.
  const bool listed = core_.PopulateIDList(folder.Get(), pidl);
  list_.EndUpdate();
  core_.SetCurrentFolder(folder.Get());
  if (listed) {
    CurrentPIDL = pidl;
    core_.ListFolder = pidl;
    commands_.Path = NamesDesktop(pidl)
                         ? String()
                         : GetShellDisplayName(desktop, pidl, true, SHGDN_NORMAL);
    if (OnListed) OnListed(pidl, true);
    return true;
  }
  if (OnListed) OnListed(pidl, false);
  // Records and row count are emptied together to keep them matched. Under DeleteNode they are
  // left as they are, and OnListingFailed gets the selected node to act on.
  if (policy_.FailedListing != TShellBrowserPolicy::DeleteNode) {
    core_.ClearIDList();
    list_.SetItemCount(0);
  }
  if (OnListingFailed) OnListingFailed(tree_.Selected());
  return false;
}

// Walks down from the desktop node, expanding each level on the way, then selects the node that
// names `pidl`. The list is only compared with node data, never kept, so the caller may free it
// afterwards.
template <class Record>
void TShellNavigator<Record>::SetTreePath(LPCITEMIDLIST pidl) {
  IShellFolder* desktop = core_.DesktopFolder();
  Node node = DesktopNode();
  if (node == nullptr || pidl == nullptr) return;
  const auto childNamed = [&](Node parent, LPCITEMIDLIST list) -> Node {
    for (int i = 0; i < tree_.ChildCount(parent); ++i) {
      if (SameShellItem(desktop, tree_.NodeData(tree_.Child(parent, i)), list))
        return tree_.Child(parent, i);
    }
    return nullptr;
  };
  const int count = PidlItemCount(pidl);
  // For a list of 3 items the prefixes of 1 and 2 items are looked up and expanded, and the full
  // list is matched after the loop. A prefix without a node is skipped, and the search goes on
  // from the same parent.
  for (int i = 1; i < count; ++i) {
    LPITEMIDLIST prefix = CopyPidlPrefix(pidl, i);
    if (Node found = childNamed(node, prefix)) {
      node = found;
      tree_.Expand(node);
    }
    DisposePIDL(prefix);
  }
  if (Node match = childNamed(node, pidl)) {
    // Selecting the node that is already selected changes nothing in the tree, so its listing is
    // asked for directly.
    if (match == tree_.Selected())
      NodeSelected(match);
    else
      tree_.Select(match);
  }
  // Also reached when no node matched; the selection is then still the earlier one.
  if (tree_.Selected()) tree_.MakeVisible(tree_.Selected());
}

// An empty path means the desktop. A path the shell cannot parse leaves the selection alone,
// falling back to the desktop only when nothing is selected.
template <class Record>
void TShellNavigator<Record>::SetPath(const String& path) {
  Node root = DesktopNode();
  if (root == nullptr) return;
  if (path.empty()) {
    tree_.Select(root);
    return;
  }
  // ParseDisplayName takes a writable buffer, hence the copy.
  String text = path;
  LPITEMIDLIST list = nullptr;
  if (SUCCEEDED(core_.DesktopFolder()->ParseDisplayName(
          nullptr, nullptr, text.data(), nullptr, reinterpret_cast<PIDLIST_RELATIVE*>(&list),
          nullptr))) {
    SetTreePath(list);
    DisposePIDL(list);
  } else if (tree_.Selected() == nullptr) {
    tree_.Select(root);
  }
}

// First goes to the file's folder, which fills the records, then looks for the record whose
// absolute list names the file. When the path does not parse or no record matches, the folder
// stays shown as SetPath left it.
template <class Record>
void TShellNavigator<Record>::SelectFile(const String& path, bool scroll) {
  using Fields = ShellRecordFields<Record>;
  SetPath(ExtractFileDir(path));
  String text = path;
  LPITEMIDLIST list = nullptr;
  if (FAILED(core_.DesktopFolder()->ParseDisplayName(
          nullptr, nullptr, text.data(), nullptr, reinterpret_cast<PIDLIST_RELATIVE*>(&list),
          nullptr)))
    return;
  for (int row = 0; row < core_.Count(); ++row) {
    if (!SameShellItem(core_.DesktopFolder(), core_.GetShellItem(row)->*Fields::Absolute, list))
      continue;
    // The old selection is cleared first so that the found row ends up as the only one selected.
    list_.ClearSelection();
    list_.SetFocusedRow(row);
    list_.SelectRow(row);
    if (core_.OnRowSelected) core_.OnRowSelected(row);
    if (scroll) list_.MakeVisible(row);
    break;
  }
  DisposePIDL(list);
}

// Lists again without passing through NodeSelected, so neither the select events nor OnChangePath
// fire. Does nothing when no folder is listed and the desktop is not selected.
template <class Record>
void TShellNavigator<Record>::Refresh() {
  // The desktop without files lists the tree's first level, not the desktop folder.
  if (IsDesktop(tree_.Selected()))
    ListDesktop();
  else if (CurrentPIDL)
    SetListPath(CurrentPIDL);
}

// Does nothing at the first combo entry, without a selection, or on a node without a parent.
template <class Record>
void TShellNavigator<Record>::LevelUp() {
  Node selected = tree_.Selected();
  if (selected == nullptr || ComboIndex <= 0 || tree_.Parent(selected) == nullptr) return;
  // Lets the parent's listing select the folder just left. The mark borrows the node's list and is
  // reset below, because a desktop shown without files never goes through the listing that would
  // use it up.
  core_.LevelUpMark = tree_.NodeData(selected);
  tree_.Select(tree_.Parent(selected));
  core_.LevelUpMark = nullptr;
  if (tree_.Selected()) tree_.MakeVisible(tree_.Selected());
}

// Lists the top-level nodes, the children of the selected branch's top node, and the path down to
// the selection. With Desktop > Computer > C: > Work selected and Network beside Computer, the
// entries are Desktop, Computer, C:, Work, Network; ComboIndex is 3, ComboChainStart 1 and
// ComboChainCount 2. The entries hold bare nodes, so they are valid only as long as those nodes.
template <class Record>
void TShellNavigator<Record>::UpdateComboBoxData() {
  ComboEntries.clear();
  ComboIndex = ComboChainStart = ComboChainCount = -1;
  Node selected = tree_.Selected();
  std::vector<Node> chain;  // from the selected node up to a child of its top-level node
  for (Node at = selected; at != nullptr && tree_.Parent(at) != nullptr; at = tree_.Parent(at))
    chain.push_back(at);
  // Nothing selected: the desktop's level is shown.
  Node top = selected ? RootNodeOf(selected) : DesktopNode();
  for (int t = 0; t < tree_.TopLevelCount(); ++t) {
    Node root = tree_.TopLevel(t);
    ComboEntries.push_back({tree_.NodeText(root), root});
    if (root == selected) ComboIndex = static_cast<int>(ComboEntries.size()) - 1;
    // Other top-level nodes get their own entry but none of their children.
    if (root != top) continue;
    for (int i = 0; i < tree_.ChildCount(root); ++i) {
      Node child = tree_.Child(root, i);
      ComboEntries.push_back({tree_.NodeText(child), child});
      if (chain.empty() || child != chain.back()) continue;
      // A chain of one means the selection is itself a first-level child: there are no nested
      // entries, and ComboChainStart stays -1.
      if (chain.size() > 1) {
        ComboChainStart = static_cast<int>(ComboEntries.size()) - 1;
        ComboChainCount = static_cast<int>(chain.size()) - 1;
        // The chain runs upwards from the selection, so it is read backwards, skipping its last
        // element, which is the child just added.
        for (std::size_t j = chain.size() - 1; j-- > 0;)
          ComboEntries.push_back({tree_.NodeText(chain[j]), chain[j]});
      }
      // The last entry added is the selected node, with or without a chain.
      ComboIndex = static_cast<int>(ComboEntries.size()) - 1;
    }
  }
  if (OnComboChanged) OnComboChanged();
}

// Half an icon per level. With 16-pixel icons and the chain start at 1 with count 2, entries 0 to
// 4 are indented 0, 8, 16, 24 and 8.
template <class Record>
int TShellNavigator<Record>::ComboIndent(int entry, int iconWidth) const {
  if (entry <= 0) return 0;
  const int half = iconWidth / 2;
  int indent = half;
  if (ComboChainStart >= 0 && entry > ComboChainStart && entry <= ComboChainStart + ComboChainCount)
    indent += (entry - ComboChainStart) * half;
  return indent;
}

// Handles an edit before the tree takes the text: `text` goes back to the old name when the move
// fails. On success the node is kept and given the new folder's list.
template <class Record>
void TShellNavigator<Record>::NodeEdited(Node node, String& text) {
  if (node == nullptr || IsDesktop(node)) return;
  const String oldText = tree_.NodeText(node);
  String newPath;
  if (commands_.MoveTreeFolder(node, text, newPath) != 0) {
    text = oldText;
  } else if (!newPath.empty()) {
    LPITEMIDLIST list = nullptr;
    if (FAILED(core_.DesktopFolder()->ParseDisplayName(
            nullptr, nullptr, newPath.data(), nullptr,
            reinterpret_cast<PIDLIST_RELATIVE*>(&list), nullptr))) {
      // The folder has moved but its new path cannot be parsed, so the node has no valid list to
      // hold and is removed.
      tree_.BeginUpdate();
      tree_.DeleteNode(node);
      tree_.EndUpdate();
    } else {
      // The level below names the old folder: it is read afresh at the next expansion.
      if (tree_.Expanded(node)) tree_.Collapse(node);
      // Must come before SetNodeData, which frees the old list that CurrentPIDL or ListFolder may
      // still point to.
      NodeDeleted(node);  // its old list goes
      // Ownership of `list` passes to the node, so it is not freed here.
      tree_.SetNodeData(node, list);
      tree_.SetNodeText(node, text);
      SetPath(newPath);
    }
  }
  list_.Repaint();
}

// Handles an edit the tree has already taken, so a veto or a failure writes `oldText` back. A veto
// ends without OnRename; every other outcome for a real node is reported through it, with error 0
// when a handler cleared `process`.
template <class Record>
void TShellNavigator<Record>::NodeEditEnd(Node node, const String& oldText) {
  if (node == nullptr) return;
  const String newText = tree_.NodeText(node);
  bool allow = true;
  bool process = true;
  if (commands_.OnRenameBefore) commands_.OnRenameBefore(node, -1, oldText, allow, process);
  if (!allow) {
    tree_.SetNodeText(node, oldText);
    return;
  }
  DWORD error = 0;
  // The node OnRename will receive; replaced below because reading the parent again destroys the
  // edited node.
  Node reported = node;
  if (IsDesktop(node)) {
    tree_.SetNodeText(node, oldText);  // the desktop keeps its name
  } else if (process) {
    Node parent = tree_.Parent(node);
    String newPath;
    // A node without a parent cannot be moved and counts as a failure.
    error = parent ? commands_.MoveTreeFolder(node, newText, newPath) : ERROR_INVALID_FUNCTION;
    if (error != 0) {
      tree_.SetNodeText(node, oldText);
    } else if (!newPath.empty()) {
      commands_.PendingRenamePath = newPath;
      // The parent's level is read again: the edited node goes with it.
      tree_.BeginUpdate();
      // Collapsing deletes the children, `node` among them, so `node` must not be used after this.
      tree_.Collapse(parent);
      tree_.Expand(parent);
      Node found = nullptr;
      // The new node is found by its text, searching from the last child.
      for (int i = tree_.ChildCount(parent); i-- > 0 && !found;) {
        if (tree_.NodeText(tree_.Child(parent, i)) == newText) found = tree_.Child(parent, i);
      }
      if (found) {
        tree_.Select(found);
        reported = found;
      } else {
        // The folder was moved but no child bears the typed text, so the tree goes there by path,
        // and OnRename gets an error together with whichever node is then selected.
        SetPath(newPath);
        error = ERROR_INVALID_FUNCTION;
        reported = tree_.Selected();
      }
      tree_.EndUpdate();
    }
    list_.Repaint();
  }
  String reportedOld = oldText;
  if (commands_.OnRename) commands_.OnRename(error, reported, -1, reportedOld);
}

// Brings the tree below a folder up to date and relists the file list once if it shows that
// folder. A folder with no node in the tree is ignored.
template <class Record>
void TShellNavigator<Record>::ReloadDir(LPCITEMIDLIST pidl, bool listEditing) {
  IShellFolder* desktop = core_.DesktopFolder();
  Node node = FindDir(tree_, desktop, pidl, DesktopNode());
  if (node == nullptr) return;
  Reloading = true;
  tree_.BeginUpdate();
  list_.BeginUpdate();
  // Decided before RefreshDir, which may delete the listed node and thereby reset CurrentPIDL.
  const bool same = ListsOnReload(pidl, listEditing);
  RefreshDir(node);
  // Cleared before the listing so that selections made from here on are handled again.
  Reloading = false;
  if (Node current = same ? tree_.Selected() : nullptr) {
    // Tells the core this is a reload, and is reset afterwards so that no later listing is taken
    // for one.
    core_.ReloadFlag = true;
    if (IsDesktop(current))
      ListDesktop();
    else
      SetListPath(tree_.NodeData(current));
    core_.ReloadFlag = false;
  }
  list_.EndUpdate();
  tree_.EndUpdate();
}

// An edit in progress in the list holds the relisting off; so does having no listed folder.
template <class Record>
bool TShellNavigator<Record>::ListsOnReload(LPCITEMIDLIST pidl, bool listEditing) const {
  return CurrentPIDL != nullptr && !listEditing &&
         SameShellItem(core_.DesktopFolder(), pidl, CurrentPIDL);
}

// Updates a node and its existing children, deepest first. False when the folder is gone and its
// node was deleted, after which the caller must not use `node`.
template <class Record>
bool TShellNavigator<Record>::RefreshDir(Node node) {
  IShellFolder* desktop = core_.DesktopFolder();
  LPCITEMIDLIST data = tree_.NodeData(node);
  const int count = SubDirCount(desktop, data);
  if (count == -1) {
    tree_.DeleteNode(node);
    return false;
  }
  // Taken before the children are refreshed, since they may all be deleted. A level never read has
  // no children to compare and is left to its first expansion.
  const bool unexpanded = tree_.ChildCount(node) == 0 && tree_.HasChildrenMark(node);
  // Runs backwards because a call may delete its child, which would shift the indices of those
  // after it.
  for (int i = tree_.ChildCount(node); i-- > 0;) RefreshDir(tree_.Child(node, i));
  // Vanished children are gone by now. If a node had 5, lost one and the folder gained one, 4
  // remain against a count of 5, so the merge below runs.
  if (unexpanded || tree_.ChildCount(node) == count) return true;
  ComPtr<IShellFolder> folder;
  if (FAILED(desktop->BindToObject(data, nullptr, IID_IShellFolder,
                                   reinterpret_cast<void**>(folder.ReleaseAndGetAddressOf()))))
    return true;
  ComPtr<IEnumIDList> children;
  if (folder->EnumObjects(nullptr, SHCONTF_FOLDERS, children.ReleaseAndGetAddressOf()) != S_OK ||
      !children)
    return true;
  // The children met by their bytes, so that a large folder merges in one pass.
  std::unordered_multimap<std::string_view, Node> present;
  // The keys point into the nodes' own lists, so no child may be deleted while `present` is in
  // use; the loop below only adds.
  for (int i = 0; i < tree_.ChildCount(node); ++i) {
    Node child = tree_.Child(node, i);
    present.emplace(PidlBytes(tree_.NodeData(child)), child);
  }
  bool added = false;
  for (PITEMID_CHILD child = nullptr; children->Next(1, &child, nullptr) == S_OK;) {
    LPITEMIDLIST absolute = ConcatPidls(data, child);
    const auto [first, last] = present.equal_range(PidlBytes(absolute));
    const bool known = std::any_of(first, last, [&](const auto& entry) {
      return SameShellItem(desktop, tree_.NodeData(entry.second), absolute);
    });
    if (absolute != nullptr && !known && !SameShellItem(desktop, absolute, ControlsPIDL) &&
        !SameShellItem(desktop, absolute, BitBucketPIDL)) {
      tree_.AddChild(node, GetItemDisplayName(folder.Get(), child, false, SHGDN_INFOLDER),
                     absolute, GetShellIconIndex(absolute, false, false),
                     GetShellIconIndex(absolute, false, true),
                     ShellItemHasSubfolders(folder.Get(), child));
      added = true;
    } else {
      // Only an added node takes `absolute` over; otherwise it is freed here.
      DisposePIDL(absolute);
    }
    DisposePIDL(child);
  }
  // New nodes go in at the end, so the level is sorted again only when there are some.
  if (added) tree_.SortChildren(node);
  return true;
}

// Reacts to a medium entering or leaving a drive that already has a node; FindDir expands nothing,
// so other drives are left alone.
template <class Record>
void TShellNavigator<Record>::MediaChanged(WPARAM event, LPARAM header) {
  const auto* volume = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(header);
  IShellFolder* desktop = core_.DesktopFolder();
  // The device type is tested before the flags because the volume fields exist only in a volume
  // broadcast. DBTF_MEDIA marks a change of the medium rather than of the drive.
  if (volume == nullptr || desktop == nullptr || volume->dbcv_devicetype != DBT_DEVTYP_VOLUME ||
      (volume->dbcv_flags & DBTF_MEDIA) == 0)
    return;
  // Bit 0 of the mask is drive A, so a mask of 8 (bit 3) gives "D:\".
  String path{DriveLetterFromUnitMask(volume->dbcv_unitmask), u':', u'\\'};
  LPITEMIDLIST drive = nullptr;
  if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, path.data(), nullptr,
                                       reinterpret_cast<PIDLIST_RELATIVE*>(&drive), nullptr)))
    return;
  if (Node node = FindDir(tree_, desktop, drive, DesktopNode())) {
    tree_.BeginUpdate();
    if (event == DBT_DEVICEARRIVAL) {
      // Drops the children read from the previous medium; the mark then lets the next expansion
      // read the new one, even if the drive was empty before.
      if (tree_.Expanded(node)) tree_.Collapse(node);
      tree_.SetHasChildrenMark(node, true);
      if (node == tree_.Selected()) SetListPath(tree_.NodeData(node));
    } else if (event == DBT_DEVICEREMOVECOMPLETE) {
      // A selection below goes to the drive, which is listed, rather than nowhere.
      bool below = false;
      // Looks for an ancestor of the selection equal to `node`; the drive itself being selected
      // does not count as below.
      for (Node at = tree_.Selected(); at && !below; at = tree_.Parent(at))
        below = tree_.Parent(at) == node;
      // Has to precede DeleteChildren, so that the listed folder's list is no longer one of those
      // being freed.
      if (below) tree_.Select(node);
      tree_.DeleteChildren(node);
    }
    tree_.EndUpdate();
  }
  DisposePIDL(drive);
}

// The template bodies are in this source file, so each record type needs its instantiation here;
// another type would compile elsewhere but fail to link.
template class TShellNavigator<TShellItem>;
template class TShellNavigator<TspFVShellItem>;
