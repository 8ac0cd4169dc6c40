#pragma once
// TKytFolderWatcher: a thread that waits for names to appear, vanish or change in one folder and
// posts MSG_FOLDER_WATCHER to the browser's window, lParam its id: wParam 0 for a change, 1 when
// the folder cannot be watched (the thread has then ended). After a change report it waits until
// the browser has handled it (ReportHandled) before it watches again, so a burst posts one report
// at a time; a stop request ends it whatever the window does.

#include <atomic>

#include "platform/vcl/rtl/Thread.h"
#include "platform/win/ChangeNotifications.h"
#include "platform/shell/ItemIdLists.h"

constexpr UINT MSG_FOLDER_WATCHER = 0x8067;
constexpr WPARAM FOLDER_CHANGED = 0;
constexpr WPARAM FOLDER_NOT_WATCHED = 1;

class TKytFolderWatcher : public TThread {
 public:
  TKytFolderWatcher(HWND Window, bool CreateSuspended, DWORD Filter, LPCITEMIDLIST Pidl,
                    const String& Path);
  // Stops the thread, waits for it, then closes the handle and frees the list copy.
  ~TKytFolderWatcher() override;

  // Asks the thread to end: it does within its current wait.
  void Stop();
  bool Stopping() const { return FStopping; }
  // The browser has handled the last change report.
  void ReportHandled();
  // The change handle is open: changes from now on are reported.
  bool Watching() const { return FWatching; }

  // The watcher's identity in its reports; never reused in the process.
  LPARAM Id() const { return FId; }
  LPCITEMIDLIST WatchPIDL() const { return FWatchPIDL; }
  const String& WatchPath() const { return FWatchPath; }
  HWND TargetWindow() const { return FTargetWindow; }
  DWORD NotifyFilter() const { return FNotifyFilter; }
  // Set before the thread starts; the folder alone when false.
  bool WatchSubtree = true;

 protected:
  void Execute() override;

 private:
  // Waits for `handle` or the stop event; true for `handle`.
  bool WaitOrStop(HANDLE Handle);

  const LPARAM FId;
  HANDLE FNotifyHandle = INVALID_HANDLE_VALUE;
  const HWND FTargetWindow;
  const String FWatchPath;
  const DWORD FNotifyFilter;
  LPITEMIDLIST FWatchPIDL;
  const HANDLE FStopEvent;
  const HANDLE FHandledEvent;
  std::atomic<bool> FStopping{false};
  std::atomic<bool> FWatching{false};
};

// The three browsers' names of the one class.
using TKytFolderWatcherExp = TKytFolderWatcher;
using TKytspFolderWatcher = TKytFolderWatcher;

// Only names appearing, vanishing or changing.
constexpr DWORD FOLDER_WATCH_FILTER = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME;
