/*
 * Keeps folder watchers in step with what a shell browser shows and turns their reports into
 * reloads. The navigator's hooks start and stop watchers as nodes expand, collapse or go and as
 * folders are listed. A report reaches MSGFolderWatcher with its watcher's id, is queued in the
 * messenger and comes back in Batch, which has the navigator merge or relist the folder. That
 * reload can fire the same hooks and free or replace watchers, so ids, not pointers, are carried
 * between the steps. After StopAll no hook starts a watcher.
 */
#include "kyt-media/Shellwatchers.h"

#include <algorithm>

#include "kyt-media/ShellItemIds.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/win/FileNames.h"

namespace {

// Owns the lists put into it and disposes of them when the batch ends, by whichever way it leaves.
struct PidlCopies {
  std::vector<LPITEMIDLIST> lists;
  ~PidlCopies() {
    for (LPITEMIDLIST list : lists) DisposePIDL(list);
  }
};

}  // namespace

template <class Record>
TShellWatchers<Record>::TShellWatchers(TComponent* Browser, TShellListCore<Record>& core,
                                       TShellNavigator<Record>& navigator,
                                       TShellTreeAdapter& tree,
                                       TShellFileCommands<Record>& commands)
    : Messenger(new TKytFWMessenger(Browser)),
      core_(core),
      navigator_(navigator),
      tree_(tree),
      commands_(commands) {
  Messenger->OnBatch = [this](const std::vector<LPARAM>& ids) { Batch(ids); };
  navigator_.OnNodeExpanded = [this](Node node) { NodeExpanded(node); };
  navigator_.OnNodeCollapsed = [this](Node node) { StopTreeWatch(node); };
  navigator_.OnNodeGone = [this](Node node) { StopTreeWatch(node); };
  navigator_.OnListed = [this](LPCITEMIDLIST pidl, bool listed) { Listed(pidl, listed); };
}

template <class Record>
TShellWatchers<Record>::~TShellWatchers() {
  // Watchers end while the hooks are still set; the hooks capture this and are then cleared, so
  // neither navigator nor messenger can call into the destroyed object.
  StopAll();
  Messenger->OnBatch = nullptr;
  navigator_.OnNodeExpanded = nullptr;
  navigator_.OnNodeCollapsed = nullptr;
  navigator_.OnNodeGone = nullptr;
  navigator_.OnListed = nullptr;
}

template <class Record>
void TShellWatchers<Record>::StopAll() {
  // Set before anything is stopped, so that NodeExpanded and Listed refuse to start a watcher from
  // here on.
  stopped_ = true;
  // All are asked first, so that they end together.
  for (const auto& watcher : TreeWatchers) watcher->Stop();
  if (FolderWatcher) FolderWatcher->Stop();
  while (!TreeWatchers.empty()) TreeWatchers.pop_back();
  FolderWatcher.reset();
}

template <class Record>
bool TShellWatchers<Record>::NeedWatch(Node node) const {
  return node != nullptr && node != tree_.Root();
}

// Compares shell items, not node pointers, so a watcher is found for any node naming the same
// folder. A node without data gives -1. The index holds only until TreeWatchers next changes.
template <class Record>
int TShellWatchers<Record>::FindWatch(Node node) const {
  LPCITEMIDLIST data = tree_.NodeData(node);
  for (std::size_t i = 0; data && i < TreeWatchers.size(); ++i) {
    if (SameShellItem(core_.DesktopFolder(), TreeWatchers[i]->WatchPIDL(), data))
      return static_cast<int>(i);
  }
  return -1;
}

// A report may arrive after its watcher was freed; its id then matches nothing and the result is
// null.
template <class Record>
TKytFolderWatcher* TShellWatchers<Record>::WatcherOf(LPARAM id) const {
  for (const auto& watcher : TreeWatchers) {
    if (watcher->Id() == id) return watcher.get();
  }
  return FolderWatcher && FolderWatcher->Id() == id ? FolderWatcher.get() : nullptr;
}

// Starts at the node itself and climbs. If only C:\A is watched, the node of C:\A\B\C passes C and
// B and gets the watcher of C:\A.
template <class Record>
TKytFolderWatcher* TShellWatchers<Record>::WatcherAbove(Node node) const {
  for (; node != nullptr; node = tree_.Parent(node)) {
    const int found = FindWatch(node);
    if (found >= 0) return TreeWatchers[static_cast<std::size_t>(found)].get();
  }
  return nullptr;
}

template <class Record>
void TShellWatchers<Record>::SuspendWatch(Node node) {
  if (TKytFolderWatcher* watcher = WatcherAbove(node)) watcher->Suspend();
}

template <class Record>
void TShellWatchers<Record>::ResumeWatch(Node node) {
  TKytFolderWatcher* watcher = WatcherAbove(node);
  if (watcher && watcher->Suspended()) watcher->Resume();
}

template <class Record>
std::unique_ptr<TKytFolderWatcher> TShellWatchers<Record>::Start(LPCITEMIDLIST pidl) {
  auto watcher = std::make_unique<TKytFolderWatcher>(
      Window ? Window() : nullptr, true, FOLDER_WATCH_FILTER, pidl,
      GetShellDisplayName(core_.DesktopFolder(), pidl, true, SHGDN_NORMAL));
  // Set ahead of Resume so that the watcher runs with it: each expanded sub-folder has a watcher
  // of its own.
  watcher->WatchSubtree = false;
  watcher->Resume();
  return watcher;
}

template <class Record>
void TShellWatchers<Record>::NodeExpanded(Node node) {
  // A node expanded again keeps the watcher it has, so a folder never gets two tree watchers here.
  if (stopped_ || !NeedWatch(node) || FindWatch(node) >= 0) return;
  TreeWatchers.push_back(Start(tree_.NodeData(node)));
}

template <class Record>
void TShellWatchers<Record>::StopTreeWatch(Node node) {
  const int found = FindWatch(node);
  if (found >= 0) TreeWatchers.erase(TreeWatchers.begin() + found);
}

template <class Record>
void TShellWatchers<Record>::Listed(LPCITEMIDLIST pidl, bool listed) {
  if (!listed || stopped_) {
    StopFolderWatcher();
    return;
  }
  // A window made again needs a new watcher too.
  if (FolderWatcher && !FolderWatcher->Stopping() && !FolderWatcher->Finished() &&
      FolderWatcher->TargetWindow() == (Window ? Window() : nullptr) &&
      SameShellItem(core_.DesktopFolder(), FolderWatcher->WatchPIDL(), pidl))
    return;
  // The old watcher is destroyed before the new one is created; assigning alone would let both
  // exist for a moment.
  FolderWatcher.reset();
  FolderWatcher = Start(pidl);
}

template <class Record>
void TShellWatchers<Record>::MSGFolderWatcher(WPARAM wParam, LPARAM lParam) {
  TKytFolderWatcher* watcher = WatcherOf(lParam);
  if (watcher == nullptr) return;  // stopped meanwhile
  // The watcher is freed in either branch, so this path must return before ReportHandled touches
  // it.
  if (wParam == FOLDER_NOT_WATCHED) {
    if (watcher == FolderWatcher.get()) {
      FolderWatcher.reset();
    } else {
      std::erase_if(TreeWatchers, [&](const auto& entry) { return entry.get() == watcher; });
    }
    return;
  }
  // The browser's own change has already updated the views.
  if (!commands_.ChangedItem.Consume(watcher->WatchPath())) {
    // A list watcher reports once; the relisting makes a new one.
    if (watcher == FolderWatcher.get()) watcher->Stop();
    // Shortens the wait for the batch after a tree rename; RestoreTreeSelection sets 500 again.
    if (RestoresTreeSelection && !commands_.PendingRenamePath.empty())
      Messenger->Timer()->SetInterval(10);
    Messenger->AddWatcher(lParam);
  }
  // Reached for the browser's own changes as well as for queued reports.
  watcher->ReportHandled();
}

template <class Record>
void TShellWatchers<Record>::Batch(const std::vector<LPARAM>& ids) {
  // Copies: a reload may free the watcher whose folder it merges.
  PidlCopies reloaded;
  // Whether the folder is relisted is asked once, before ReloadDir can change the answer, so
  // BeforeRelist and AfterRelist stay paired. The watcher may be gone after ReloadDir and must not
  // be used then.
  const auto reload = [&](TKytFolderWatcher* watcher) {
    LPITEMIDLIST pidl = CopyPidl(watcher->WatchPIDL());
    reloaded.lists.push_back(pidl);
    const bool editing = ListEditing && ListEditing();
    const bool relists = navigator_.ListsOnReload(pidl, editing);
    if (relists && BeforeRelist) BeforeRelist();
    navigator_.ReloadDir(pidl, editing);
    if (relists && AfterRelist) AfterRelist();
  };
  // An expanded folder that is also listed has two watchers. If both report, the tree's reloads it
  // and the list's finds it in the copies, so it is reloaded once.
  const auto done = [&](TKytFolderWatcher* watcher) {
    return std::any_of(reloaded.lists.begin(), reloaded.lists.end(), [&](LPITEMIDLIST list) {
      return SameShellItem(core_.DesktopFolder(), list, watcher->WatchPIDL());
    });
  };
  for (LPARAM id : ids) {
    // Looked up anew on each turn, since an earlier reload may have freed this watcher.
    TKytFolderWatcher* watcher = WatcherOf(id);
    if (watcher && watcher != FolderWatcher.get() && !done(watcher)) reload(watcher);
  }
  // Taken before the list's own reload can add a copy, so it names a tree watcher's folder, or is
  // null if none was reloaded.
  LPCITEMIDLIST lastTree = reloaded.lists.empty() ? nullptr : reloaded.lists.back();
  for (LPARAM id : ids) {
    TKytFolderWatcher* watcher = WatcherOf(id);
    if (watcher == nullptr || watcher != FolderWatcher.get()) continue;
    if (!done(watcher)) reload(watcher);
    break;
  }
  if (RestoresTreeSelection) RestoreTreeSelection(lastTree);
}

template <class Record>
void TShellWatchers<Record>::RestoreTreeSelection(LPCITEMIDLIST lastTree) {
  Node selected = tree_.Selected();
  // A reference, so the clear at the end also empties the commands' pending path and the next
  // batch does not repeat the search.
  String& renamed = commands_.PendingRenamePath;
  if (!renamed.empty()) {
    Messenger->Timer()->SetInterval(500);
    while (renamed.size() > 1 && renamed.back() == PathDelim) renamed.pop_back();
    const String name = ExtractFileName(renamed);
    // The renamed folder's node, among the children of the folder reloaded last.
    Node parent = lastTree ? FindDir(tree_, core_.DesktopFolder(), lastTree,
                                     navigator_.DesktopNode())
                           : nullptr;
    for (int i = parent ? tree_.ChildCount(parent) : 0; i-- > 0;) {
      if (tree_.NodeText(tree_.Child(parent, i)) == name) {
        selected = tree_.Child(parent, i);
        break;
      }
    }
  }
  // Selecting the same node again would list its folder afresh and lose the list's selection,
  // which the reload has just kept: only another node, or a list whose folder went, is selected.
  if (selected != tree_.Selected() || navigator_.CurrentPIDL == nullptr) {
    // Cleared first so that choosing the node already selected, as when only CurrentPIDL is null,
    // still counts as a change.
    tree_.Select(nullptr);
    tree_.Select(selected);
  }
  commands_.KeepSelection = false;
  renamed.clear();
}

// The member bodies are visible only here, so a browser with another record type needs its own
// line to link.
template class TShellWatchers<TShellItem>;
template class TShellWatchers<TspFVShellItem>;
