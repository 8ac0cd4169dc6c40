/*
 * Folder change notifications in the Win32 style are built on inotify. Each handle holds a
 * ChangeObject with its own inotify descriptor and, for a subtree, one watch per folder, because
 * inotify does not look below a watched folder. Nothing runs in the background: queued events are
 * read when a wait polls the object or the handle is re-armed. A matching event signals the
 * handle, and it stays signalled until FindNextChangeNotification clears it.
 */
#include "platform/win/ChangeNotifications.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/win/WinErrors.h"
#include "platform/win/internal/NativePaths.h"
#include "platform/win/internal/Waits.h"

namespace {

// Counts watched folders per handle, the root included. It is atomic because the setter changes it
// without the wait lock.
std::atomic<DWORD> watchLimit{8192};

// Added for a subtree so that new folders are noticed even if the filter did not ask for names.
// These events are not part of mask_, so on their own they do not signal the handle.
constexpr uint32_t kFolderEvents = IN_CREATE | IN_MOVED_TO | IN_DONT_FOLLOW | IN_ONLYDIR;

// Gives 0 when the filter holds none of the flags handled here, which the caller rejects as an
// invalid parameter.
uint32_t MaskFor(DWORD filter) {
  uint32_t mask = 0;
  if (filter & (FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME)) {
    mask |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
  }
  if (filter & (FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SECURITY)) mask |= IN_ATTRIB;
  if (filter & (FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE)) {
    mask |= IN_MODIFY | IN_CLOSE_WRITE;
  }
  return mask;
}

// The state lives under the wait lock; waits poll it, reading what inotify has queued.
class ChangeObject : public KernelObject {
 public:
  ChangeObject(int fd, bool subtree, uint32_t mask, dev_t device)
      : fd_(fd), subtree_(subtree), mask_(mask), device_(device) {}
  ~ChangeObject() override { ::close(fd_); }

  bool IsWaitable() const override { return true; }
  bool NeedsPolling() const override { return true; }
  bool IsSignaled(DWORD) const override {
    Drain();
    return signaled_;
  }

  // Watches `folder` and, for a subtree, the folders below it; false beyond the cap.
  bool Watch(const std::string& folder, bool root) const {
    if (watched_.size() >= watchLimit) return false;
    const uint32_t mask = mask_ | (subtree_ ? kFolderEvents : 0) |
                          (root ? IN_DELETE_SELF | IN_MOVE_SELF : IN_DONT_FOLLOW);
    // The watch is set before the folder is read, so a sub-folder made in between is found by the
    // listing or by its event. Finding it twice does no harm, as inotify returns the same number
    // for the same folder.
    const int wd = ::inotify_add_watch(fd_, folder.c_str(), mask);
    if (wd < 0) return root ? false : true;  // a sub-folder that vanished meanwhile is no error
    if (root) root_ = wd;
    watched_[wd] = folder;
    if (!subtree_) return true;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return true;
    bool ok = true;
    while (const dirent* entry = ::readdir(dir)) {
      if (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, "..")) continue;
      const std::string child = folder + "/" + entry->d_name;
      struct stat info {};
      // lstat keeps symbolic links out, which could lead in circles, and the device check keeps
      // the walk on the root's file system.
      if (::lstat(child.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_dev == device_) {
        ok = Watch(child, false);
        if (!ok) break;
      }
    }
    ::closedir(dir);
    return ok;
  }

  // Re-arms the handle; false once the watched folder is gone. A change that came after the
  // last wait saw the handle signalled signals it again at once, as it is not lost.
  bool Rearm() {
    // Cleared before draining, so that events still in the queue can set it again.
    signaled_ = false;
    Drain();
    return !rootGone_;
  }

 private:
  // Reads until the queue is empty. The descriptor does not block, so read then fails and ends the
  // loop.
  void Drain() const {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t length = ::read(fd_, buffer, sizeof buffer);
      if (length <= 0) return;
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // Records vary in length: a header followed by event->len bytes of name.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        Handle(*event);
      }
    }
  }

  void Handle(const inotify_event& event) const {
    if (event.wd == root_ && (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED))) {
      // Losing the root signals once. The IN_IGNORED that may follow a deletion finds rootGone_
      // set and does not signal a re-armed handle again.
      if (!rootGone_) signaled_ = true;
      rootGone_ = true;
      return;
    }
    if (event.mask & IN_IGNORED) {
      // The kernel has dropped this watch, so its entry goes too and makes room under the cap.
      watched_.erase(event.wd);
      return;
    }
    const auto folder = watched_.find(event.wd);
    if (subtree_ && (event.mask & IN_ISDIR) && (event.mask & (IN_CREATE | IN_MOVED_TO)) &&
        folder != watched_.end() && event.len > 0) {
      Watch(folder->second + "/" + event.name, false);
    }
    // Tests the caller's filter, not the wider mask given to inotify.
    if (event.mask & mask_) signaled_ = true;
  }

  const int fd_;
  const bool subtree_;
  const uint32_t mask_;
  const dev_t device_;
  // The state is mutable because IsSignaled is const but has to drain the queue first.
  mutable int root_ = -1;
  mutable std::map<int, std::string> watched_;
  mutable bool signaled_ = false;
  mutable bool rootGone_ = false;
};

}  // namespace

DWORD SubtreeWatchLimit() { return watchLimit; }

void SetSubtreeWatchLimit(DWORD folders) { watchLimit = folders; }

HANDLE FindFirstChangeNotificationW(LPCWSTR pathName, BOOL watchSubtree, DWORD notifyFilter) {
  const std::string path = NativePath(pathName ? pathName : u"");
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    SetLastErrorForPath(path);
    return INVALID_HANDLE_VALUE;
  }
  if (!S_ISDIR(info.st_mode) || MaskFor(notifyFilter) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    SetLastErrorFromErrno();
    return INVALID_HANDLE_VALUE;
  }
  // The object owns the descriptor from here on, so the early return below closes it as well.
  auto change =
      std::make_shared<ChangeObject>(fd, watchSubtree, MaskFor(notifyFilter), info.st_dev);
  {
    std::lock_guard guard(WaitMutex());
    if (!change->Watch(path, true)) {
      SetLastError(ERROR_NOT_ENOUGH_QUOTA);
      return INVALID_HANDLE_VALUE;
    }
  }
  return AddHandle(std::move(change));
}

BOOL FindNextChangeNotification(HANDLE changeHandle) {
  const auto change = LookupHandleOf<ChangeObject>(changeHandle);
  if (!change) return FALSE;
  std::lock_guard guard(WaitMutex());
  if (!change->Rearm()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  return TRUE;
}

BOOL FindCloseChangeNotification(HANDLE changeHandle) {
  // Makes sure the handle is a change notification, so that no other kind of handle is closed
  // through this call.
  if (!LookupHandleOf<ChangeObject>(changeHandle)) return FALSE;
  return CloseHandle(changeHandle);
}
