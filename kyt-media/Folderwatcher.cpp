/*
 * Runs one change notification per watcher thread and turns each signal into a posted window
 * message. Execute alternates between two waits, one for a change and one for ReportHandled, and
 * arms the notification again only after the second. Both go through WaitOrStop, so Stop ends
 * either of them.
 */
#include "kyt-media/Folderwatcher.h"

#include "kyt-media/ShellItemIds.h"
#include "platform/win/Clock.h"
#include "platform/win/Messages.h"
#include "platform/win/Sync.h"

namespace {

std::atomic<LPARAM> lastId{0};

}  // namespace

TKytFolderWatcher::TKytFolderWatcher(HWND Window, bool CreateSuspended, DWORD Filter,
                                     LPCITEMIDLIST Pidl, const String& Path)
    : TThread(CreateSuspended),
      FId(++lastId),
      FTargetWindow(Window),
      FWatchPath(Path),
      FNotifyFilter(Filter),
      FWatchPIDL(CopyPidl(Pidl)),
      FStopEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      FHandledEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

TKytFolderWatcher::~TKytFolderWatcher() {
  // The thread must have ended before the handles it waits on are closed.
  Stop();
  WaitFor();
  if (FNotifyHandle != INVALID_HANDLE_VALUE) FindCloseChangeNotification(FNotifyHandle);
  DisposePIDL(FWatchPIDL);
  CloseHandle(FStopEvent);
  CloseHandle(FHandledEvent);
}

void TKytFolderWatcher::Stop() {
  FStopping = true;
  Terminate();
  SetEvent(FStopEvent);
}

void TKytFolderWatcher::ReportHandled() { SetEvent(FHandledEvent); }

bool TKytFolderWatcher::WaitOrStop(HANDLE Handle) {
  // The stop event comes first because the lowest signalled index is returned: when both are set,
  // stop wins. It is manual-reset, so it stays set for later waits too.
  const HANDLE handles[] = {FStopEvent, Handle};
  return WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1 &&
         !Terminated();
}

void TKytFolderWatcher::Execute() {
  if (Terminated()) return;
  FNotifyHandle = FindFirstChangeNotificationW(FWatchPath.c_str(), WatchSubtree, FNotifyFilter);
  if (FNotifyHandle == INVALID_HANDLE_VALUE) {
    PostMessageW(FTargetWindow, MSG_FOLDER_WATCHER, FOLDER_NOT_WATCHED, FId);
    return;
  }
  FWatching = true;
  while (WaitOrStop(FNotifyHandle)) {
    // A window gone takes no more reports.
    if (!PostMessageW(FTargetWindow, MSG_FOLDER_WATCHER, FOLDER_CHANGED, FId)) return;
    if (!WaitOrStop(FHandledEvent) || !FindNextChangeNotification(FNotifyHandle)) return;
  }
}
