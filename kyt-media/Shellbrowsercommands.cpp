/*
 * Carries out renames, new folders and deletions on disk, then brings records, rows and tree back
 * into step. Paths come from the absolute lists through ParsingName, and Path decides whether the
 * listed folder is on the file system at all. The explorer's rename and new folder list the folder
 * again through Refresh and look the entry up by caption; the viewers' counterparts patch the
 * record, the row and the tree node themselves. Since a record owns its lists, whatever needs
 * them, such as finding the tree node, must come before the record is removed or relisted.
 */
#include "kyt-media/Shellbrowsercommands.h"

#include <algorithm>
#include <utility>

#include "kyt-media/ShellItemIds.h"
#include "platform/shell/ShlObj.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/win/FileNames.h"
#include "platform/win/WinErrors.h"

template <class Record>
TShellFileCommands<Record>::TShellFileCommands(const TShellBrowserPolicy& policy,
                                               TShellListCore<Record>& core,
                                               TShellFileListAdapter& list,
                                               TShellTreeAdapter& tree)
    : policy_(policy), core_(core), list_(list), tree_(tree) {
  // Kept for the object's lifetime so that FillFileList can recognise the Network folder by
  // comparison.
  SHGetSpecialFolderLocation(nullptr, CSIDL_NETWORK, &network_);
}

template <class Record>
TShellFileCommands<Record>::~TShellFileCommands() {
  DisposePIDL(network_);
}

template <class Record>
String TShellFileCommands<Record>::ParsingName(LPCITEMIDLIST absolute) const {
  return GetShellDisplayName(core_.DesktopFolder(), absolute, true, SHGDN_NORMAL);
}

template <class Record>
int TShellFileCommands<Record>::RowWithCaption(const String& caption) const {
  // Captions are compared exactly and the first match wins, so of two rows with the same caption
  // the upper one is found.
  for (int row = 0; row < core_.Count(); ++row) {
    if (core_.GetShellItem(row)->DisplayName == caption) return row;
  }
  return -1;
}

template <class Record>
TShellTreeAdapter::Node TShellFileCommands<Record>::ChildNamed(Node node,
                                                                LPCITEMIDLIST absolute) const {
  // Only direct children are looked at, and a null node ends the loop before its first pass.
  for (int i = 0; node && i < tree_.ChildCount(node); ++i) {
    Node child = tree_.Child(node, i);
    if (SameShellItem(core_.DesktopFolder(), tree_.NodeData(child), absolute)) return child;
  }
  return nullptr;
}

template <class Record>
void TShellFileCommands<Record>::ListViewEndEdit(int row, String& text) {
  using Fields = ShellRecordFields<Record>;
  if (row < 0 || row >= core_.Count()) return;
  Record* record = core_.GetShellItem(row);
  // Copied now because Refresh below may destroy the record; `record` is not used after that call.
  const String oldName = record->DisplayName;
  if (!policy_.ProcessEvents) {
    // Nothing of the desktop's is renamed.
    if (!InFileSystem()) {
      text = oldName;
      return;
    }
    RenameInPlace(row, text);
    list_.Repaint();
    return;
  }
  bool allow = true;
  bool process = true;
  if (OnRenameBefore) OnRenameBefore(nullptr, row, oldName, allow, process);
  if (!allow) {
    text = oldName;
    return;
  }
  DWORD error = 0;
  int found = row;
  if (process) {
    const String oldPath = ParsingName(record->*Fields::Absolute);
    String newPath;
    error = RenameEntry(oldPath, text, newPath);
    if (error != 0) {
      // After a failed move the caption goes back to the last part of the path, which is the name
      // still on disk.
      text = ExtractFileName(oldPath);
    } else if (!newPath.empty()) {
      if (Refresh) Refresh();
      found = RowWithCaption(text);
      if (found >= 0) {
        list_.ClearSelection();
        list_.SelectRow(found);
        list_.SetFocusedRow(found);
        list_.MakeVisible(found);
      }
    }
  } else {
    // With `process` off nothing is moved here; the record just takes the edited text as its
    // caption.
    record->DisplayName = text;
  }
  list_.Repaint();
  String reported = oldName;
  if (OnRename) OnRename(error, nullptr, found, reported);
}

// The viewers keep the records and the tree node in place after a move.
template <class Record>
void TShellFileCommands<Record>::RenameInPlace(int row, String& text) {
  using Fields = ShellRecordFields<Record>;
  Record* record = core_.GetShellItem(row);
  String newPath;
  // The mark is set from the callback, so a refused or unchanged name, which moves nothing, leaves
  // no mark behind.
  const DWORD error = RenameEntry(ParsingName(record->*Fields::Absolute), text, newPath,
                                  [this] { SetChangedItem(Path); });
  if (error != 0) {
    text = record->DisplayName;
    return;
  }
  // No error and no new path means the name was already the entry's own.
  if (newPath.empty()) return;
  LPITEMIDLIST relative = nullptr;
  // ParseDisplayName takes a writable buffer, so it gets a copy of the text.
  String name = text;
  IShellFolder* folder = core_.CurrentFolder();
  if (folder == nullptr ||
      FAILED(folder->ParseDisplayName(nullptr, nullptr, name.data(), nullptr,
                                      reinterpret_cast<PIDLIST_RELATIVE*>(&relative), nullptr))) {
    // The row goes with its record, so that rows and records stay in step.
    core_.RemoveRecord(row);
    list_.SetItemCount(core_.Count());
    return;
  }
  // The node must be found while the record still holds its old absolute list, since the node's
  // data still names the old item. Node and record then each get a joined list of their own.
  if (Node child = ChildNamed(tree_.Selected(), record->*Fields::Absolute)) {
    tree_.BeginUpdate();
    tree_.SetNodeText(child, text);
    tree_.SetNodeData(child, ConcatPidls(core_.ListFolder, relative));
    tree_.SortChildren(tree_.Selected());
    tree_.EndUpdate();
  }
  {
    // Both lists are swapped under the items lock, so that a thread holding it never meets a freed
    // one. `relative` belongs to the record from here on.
    std::lock_guard guard(core_.ItemsLock());
    DisposePIDL(std::exchange(record->*Fields::Relative, relative));
    DisposePIDL(std::exchange(record->*Fields::Absolute, ConcatPidls(core_.ListFolder, relative)));
  }
  record->DisplayName = text;
  // Makes CheckShellItems read icon, type, size and date again, as a new extension may change
  // them.
  record->*Fields::Pending = true;
}

template <class Record>
DWORD TShellFileCommands<Record>::MoveTreeFolder(Node node, const String& text, String& newPath) {
  newPath.clear();
  if (node == nullptr || tree_.Parent(node) == nullptr) return ERROR_INVALID_FUNCTION;
  const String oldPath = ParsingName(tree_.NodeData(node));
  // Refuses places whose parsing name is not a path, and the file-system root "/" itself.
  if (!oldPath.starts_with(PathDelim) || oldPath.size() == 1) return ERROR_INVALID_FUNCTION;
  // The folder marked is the one that contains the entry, since that is where the name changes.
  return RenameEntry(oldPath, text, newPath,
                     [&] { SetChangedItem(ExtractFileDir(oldPath)); });
}

template <class Record>
void TShellFileCommands<Record>::NewFolder(const String& name) {
  DWORD error = 0;
  String path;
  int found = -1;
  bool process = true;
  if (OnCreateBefore) OnCreateBefore(tree_.Selected(), process);
  if (process && InFileSystem()) {
    SetChangedItem(Path);
    error = CreateNewFolder(policy_, Path, name.empty() ? StrNewFolder : name, path);
    if (error == 0) {
      // Set before Refresh, because the reload that Refresh starts is the one meant to see it.
      KeepSelection = true;
      if (Refresh) Refresh();
      found = RowWithCaption(ExtractFileName(path));
      if (found >= 0) list_.MakeVisible(found);
    }
  }
  // Reported even when nothing was tried: the error is then 0, the path empty and the row -1.
  if (OnCreate) OnCreate(error, path, tree_.Selected(), found);
  if (found >= 0 && error == 0) list_.EditCaption(found);
}

template <class Record>
void TShellFileCommands<Record>::BtnNewFolderClick() {
  using Fields = ShellRecordFields<Record>;
  Node selected = tree_.Selected();
  if (selected == nullptr || selected == tree_.Root() || !InFileSystem()) return;
  SetChangedItem(Path);
  String path;
  if (CreateNewFolder(policy_, Path, u"New Folder", path) != 0) return;
  LPITEMIDLIST absolute = nullptr;
  // Parsing a full path from the desktop folder gives a list that is already absolute.
  if (FAILED(core_.DesktopFolder()->ParseDisplayName(
          nullptr, nullptr, path.data(), nullptr, reinterpret_cast<PIDLIST_RELATIVE*>(&absolute),
          nullptr)))
    return;
  auto record = std::make_unique<Record>();
  record.get()->*Fields::Absolute = absolute;
  // GetLastItemID points into `absolute`; the record frees its two lists separately, so the
  // relative one must be a copy.
  record.get()->*Fields::Relative = CopyPidl(GetLastItemID(absolute));
  record->DisplayName = ExtractFileName(path);
  record.get()->*Fields::Pending = true;
  const bool hasSubfolders =
      ShellItemHasSubfolders(core_.CurrentFolder(), record.get()->*Fields::Relative);
  // Skipped when the node is marked as having children but holds no child nodes yet: a single node
  // added there would stand for the whole set.
  if (tree_.ChildCount(selected) > 0 || !tree_.HasChildrenMark(selected)) {
    tree_.BeginUpdate();
    tree_.AddChild(selected, record->DisplayName, CopyPidl(absolute),
                   GetShellIconIndex(absolute, false, false),
                   GetShellIconIndex(absolute, false, true), hasSubfolders);
    tree_.SortChildren(selected);
    tree_.EndUpdate();
  }
  // The record goes to the end unsorted, so its row is the last one. `record` is empty after the
  // move, and everything read from it comes before.
  core_.AppendRecord(std::move(record));
  const int last = core_.Count() - 1;
  list_.BeginUpdate();
  list_.ClearSelection();
  list_.SetItemCount(core_.Count());
  list_.EndUpdate();
  list_.MakeVisible(last);
  list_.SetFocusedRow(last);
  if (list_.Showing()) {
    list_.TakeFocus();
    list_.EditCaption(last);
  }
}

// OnMultiDelete answers once for all; else OnDeletion for each path. Without either nothing goes.
template <class Record>
bool TShellFileCommands<Record>::AllowedToDelete(const String& path) {
  if (OnMultiDelete) return true;
  bool allow = false;
  if (OnDeletion) OnDeletion(path, allow);
  return allow;
}

template <class Record>
void TShellFileCommands<Record>::DeleteItem() {
  using Fields = ShellRecordFields<Record>;
  std::vector<int> rows = list_.SelectedRows();
  if (ReadOnly || !InFileSystem() || rows.empty() || (!OnDeletion && !OnMultiDelete)) return;
  if (OnMultiDelete) {
    bool process = false;
    OnMultiDelete(process);
    if (!process) return;
  }
  list_.BeginUpdate();
  list_.ClearSelection();
  // Rows go from the largest index down, so a removal does not shift those still to come: of 2, 4
  // and 7, removing 7 first leaves 2 and 4 valid.
  std::sort(rows.begin(), rows.end(),
            [](int a, int b) { return CompareIndexDescending(a, b) < 0; });
  bool relist = false;
  for (int row : rows) {
    if (row < 0 || row >= core_.Count()) continue;
    Record* record = core_.GetShellItem(row);
    const String path = ParsingName(record->*Fields::Absolute);
    if (!AllowedToDelete(path)) continue;
    if (ShellItemIsFolder(core_.CurrentFolder(), record->*Fields::Relative)) {
      SetChangedItem(Path);
      if (!DeleteFolderTree(path)) {
        // Listed again once the rest is done: relisting now would move the rows to come.
        relist = true;
        continue;
      }
      // Looked up before RemoveRecord, which frees the absolute list being compared.
      if (Node child = ChildNamed(tree_.Selected(), record->*Fields::Absolute)) {
        tree_.BeginUpdate();
        tree_.DeleteNode(child);
        tree_.EndUpdate();
      }
      core_.RemoveRecord(row);
    } else if (DeleteFileW(path)) {
      // A file that could not be deleted keeps its record and so its row.
      core_.RemoveRecord(row);
    }
  }
  // The row count is set once, after all removals, while the list's updates are still held back.
  list_.SetItemCount(core_.Count());
  list_.EndUpdate();
  if (relist && SetPath) SetPath(Path);
}

template <class Record>
void TShellFileCommands<Record>::DeleteTreeItem() {
  Node selected = tree_.Selected();
  if (ReadOnly || selected == nullptr || selected == tree_.Root()) return;
  // The selected node's own folder: Path still names the folder listed before when the
  // selected one could not be listed.
  const String folder = ParsingName(tree_.NodeData(selected));
  if (!folder.starts_with(PathDelim) || folder.size() == 1) return;
  if (OnMultiDelete) {
    bool process = false;
    OnMultiDelete(process);
    if (!process) return;
  } else if (!AllowedToDelete(folder)) {
    return;
  }
  // Deleting the folder changes its parent, so the parent is marked, and before the deletion
  // starts.
  SetChangedItem(ExtractFileDir(folder));
  if (DeleteFolderTree(folder)) {
    tree_.BeginUpdate();
    tree_.DeleteNode(selected);
    tree_.EndUpdate();
  } else if (SetPath) {
    // Part of the content may be gone already, so the folder is listed again to show what is left.
    SetPath(folder);
  }
}

template <class Record>
void TShellFileCommands<Record>::FillFileList(std::vector<String>& files,
                                              std::vector<String>& directories) {
  using Fields = ShellRecordFields<Record>;
  files.clear();
  directories.clear();
  Node selected = tree_.Selected();
  if (selected == nullptr || selected == tree_.Root()) return;
  // Asked once for the whole selection. In Network the folders are still collected and only the
  // files are left out.
  const bool network = SameShellItem(core_.DesktopFolder(), tree_.NodeData(selected), network_);
  for (int row : list_.SelectedRows()) {
    if (row < 0 || row >= core_.Count()) continue;
    bool process = true;
    if (policy_.ProcessEvents && core_.OnCheckItem) core_.OnCheckItem(row, process);
    if (!process) continue;
    Record* record = core_.GetShellItem(row);
    if (ShellItemIsFolder(core_.CurrentFolder(), record->*Fields::Relative))
      directories.push_back(ParsingName(record->*Fields::Absolute));
    else if (!network)
      files.push_back(ParsingName(record->*Fields::Absolute));
  }
}

// The member templates are defined in this source file, so each record type that other sources use
// must be instantiated here.
template class TShellFileCommands<TShellItem>;
template class TShellFileCommands<TspFVShellItem>;
