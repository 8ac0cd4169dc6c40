#pragma once
// The folder watchers of a shell browser: one per expanded tree node but the root (each watching
// its own folder) and one for the listed folder, their reports (MSG_FOLDER_WATCHER) and the
// messenger's batches, which merge each reported folder's node and relist the list in reload
// mode. The browser passes its window, whether its list is editing a caption, and its
// MSG_FOLDER_WATCHER messages; the watchers follow the navigator by its hooks.

#include <functional>
#include <memory>
#include <vector>

#include "kyt-media/Folderwatcher.h"
#include "kyt-media/Fwmessenger.h"
#include "kyt-media/Shellbrowsercommands.h"
#include "kyt-media/Shellbrowsernavigation.h"

template <class Record>
class TShellWatchers {
 public:
  using Node = TShellTreeAdapter::Node;
  TShellWatchers(TComponent* Browser, TShellListCore<Record>& core,
                 TShellNavigator<Record>& navigator, TShellTreeAdapter& tree,
                 TShellFileCommands<Record>& commands);
  // Stops every watcher.
  ~TShellWatchers();
  TShellWatchers(const TShellWatchers&) = delete;
  TShellWatchers& operator=(const TShellWatchers&) = delete;

  std::function<HWND()> Window;
  std::function<bool()> ListEditing;
  // Explorer: after a tree rename (whose reports are batched after 10 ms) a batch selects the
  // renamed folder's node; the keep-selection flag is used up.
  bool RestoresTreeSelection = false;
  // Around a batch's reload that lists the shown folder again (the browsers with a thumbnail
  // thread hold it meanwhile).
  std::function<void()> BeforeRelist;
  std::function<void()> AfterRelist;

  std::vector<std::unique_ptr<TKytFolderWatcher>> TreeWatchers;
  std::unique_ptr<TKytFolderWatcher> FolderWatcher;
  TKytFWMessenger* const Messenger;

  bool NeedWatch(Node node) const;
  int FindWatch(Node node) const;
  void MSGFolderWatcher(WPARAM wParam, LPARAM lParam);
  void StopFolderWatcher() { FolderWatcher.reset(); }
  // Explorer: the watcher of `node` or of its nearest watched ancestor holds its next report
  // until resumed.
  void SuspendWatch(Node node);
  void ResumeWatch(Node node);
  // Tree watchers from the last to the first, then the list's; none starts afterwards (the
  // browser's teardown).
  void StopAll();

 private:
  TKytFolderWatcher* WatcherOf(LPARAM id) const;
  TKytFolderWatcher* WatcherAbove(Node node) const;
  std::unique_ptr<TKytFolderWatcher> Start(LPCITEMIDLIST pidl);
  void NodeExpanded(Node node);
  void StopTreeWatch(Node node);
  void Listed(LPCITEMIDLIST pidl, bool listed);
  void Batch(const std::vector<LPARAM>& ids);
  void RestoreTreeSelection(LPCITEMIDLIST lastTree);

  TShellListCore<Record>& core_;
  TShellNavigator<Record>& navigator_;
  TShellTreeAdapter& tree_;
  TShellFileCommands<Record>& commands_;
  bool stopped_ = false;
};

using TShellItemWatchers = TShellWatchers<TShellItem>;
using TspFVShellItemWatchers = TShellWatchers<TspFVShellItem>;
