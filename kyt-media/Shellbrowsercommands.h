#pragma once
// The file commands the three shell browsers share: renaming a row or a tree folder, a new
// folder, deleting rows or the tree folder, and the paths of the selected rows. They work on the
// core's records and on the browser's list and tree adapters; the browser passes its events and
// how it lists a folder again.

#include <functional>
#include <vector>

#include "kyt-media/ShellFileOperations.h"
#include "kyt-media/Shellbrowsercore.h"

template <class Record>
class TShellFileCommands {
 public:
  using Node = TShellTreeAdapter::Node;
  TShellFileCommands(const TShellBrowserPolicy& policy, TShellListCore<Record>& core,
                     TShellFileListAdapter& list, TShellTreeAdapter& tree);
  ~TShellFileCommands();
  TShellFileCommands(const TShellFileCommands&) = delete;
  TShellFileCommands& operator=(const TShellFileCommands&) = delete;

  // The listed folder's parsing name; empty while the desktop is listed. Nothing is made, moved
  // or deleted unless it names a file-system folder.
  String Path;
  bool ReadOnly = false;
  // The explorer's name of new folders.
  String StrNewFolder = u"New Folder";
  // Explorer: set when a folder was made, so that the next reload keeps the tree's selection.
  bool KeepSelection = false;
  // Explorer: the new path of a folder renamed in the tree, for the reload that follows.
  String PendingRenamePath;
  TChangedFolderMark ChangedItem;
  void SetChangedItem(const String& folder) { ChangedItem.Set(folder); }

  // The caption of `row` was edited to `text`; `text` comes back as the caption to show.
  void ListViewEndEdit(int row, String& text);
  // Moves the folder of `node` to the name `text` beside it: 0 with `newPath` set when moved,
  // 0 with `newPath` empty when the name is its own, else the error (ERROR_INVALID_FUNCTION for
  // the desktop and the places without a path).
  DWORD MoveTreeFolder(Node node, const String& text, String& newPath);
  // The explorer's new folder in the listed folder (`name` empty: StrNewFolder).
  void NewFolder(const String& name);
  // The viewers' new folder, appended to the records and named in place.
  void BtnNewFolderClick();
  // Deletes the selected rows, or the tree's selected folder.
  void DeleteItem();
  void DeleteListItem() { DeleteItem(); }
  void DeleteTreeItem();
  // The parsing names of the selected rows: folders and files (files not in Network). Empty
  // while the desktop is selected in the tree.
  void FillFileList(std::vector<String>& files, std::vector<String>& directories);

  std::function<void(const String& fileName, bool& allow)> OnDeletion;
  std::function<void(bool& process)> OnMultiDelete;
  // The explorer's before-and-after events.
  std::function<void(Node node, int row, const String& oldName, bool& allow, bool& process)>
      OnRenameBefore;
  std::function<void(DWORD error, Node node, int row, String& oldName)> OnRename;
  std::function<void(Node activeNode, bool& process)> OnCreateBefore;
  std::function<void(DWORD error, const String& path, Node node, int row)> OnCreate;
  // The browser lists its folder again (Refresh), or navigates to a path (SetPath).
  std::function<void()> Refresh;
  std::function<void(const String& path)> SetPath;

 private:
  bool InFileSystem() const { return Path.starts_with(u'/'); }
  String ParsingName(LPCITEMIDLIST absolute) const;
  int RowWithCaption(const String& caption) const;
  // The child of `node` whose data names `absolute`; null when none.
  Node ChildNamed(Node node, LPCITEMIDLIST absolute) const;
  void RenameInPlace(int row, String& text);
  bool AllowedToDelete(const String& path);

  const TShellBrowserPolicy& policy_;
  TShellListCore<Record>& core_;
  TShellFileListAdapter& list_;
  TShellTreeAdapter& tree_;
  LPITEMIDLIST network_ = nullptr;
};

using TShellItemCommands = TShellFileCommands<TShellItem>;
using TspFVShellItemCommands = TShellFileCommands<TspFVShellItem>;

// The deletion order of row indexes: 1 when a < b, so the largest comes first.
inline int CompareIndexDescending(int a, int b) { return CompareIndexesDescending(a, b); }
