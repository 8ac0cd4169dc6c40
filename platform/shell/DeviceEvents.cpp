/*
 * Turns changes of the mount table into device messages by comparing snapshots of the mounted
 * drives. StartDeviceNotifications takes the first snapshot and starts a thread that waits for
 * changes and posts a message to a hidden window. That window's procedure runs on the starting
 * thread, takes a new snapshot and announces the differences. StopDeviceNotifications wakes the
 * thread through an eventfd and joins it before the window and the shared state go away.
 */
#include "platform/shell/DeviceEvents.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <map>
#include <thread>

#include "platform/shell/ShellDrives.h"
#include "platform/win/DeviceBroadcasts.h"
#include "platform/win/Messages.h"
#include "platform/win/Threads.h"
#include "platform/win/WindowHandles.h"

namespace {

constexpr UINT kMountsChanged = WM_APP + 0x219;

// Kept from the snapshot because a drive that is gone can no longer be asked for its letter or
// kind.
struct DriveState {
  WCHAR letter;
  bool optical;
};

struct Watcher {
  HWND window = nullptr;
  int stop = -1;
  std::thread thread;
  std::map<std::string, DriveState> mounted;  // by drive key; touched on the GUI thread only
};

Watcher* watcher = nullptr;

std::map<std::string, DriveState> MountedDrives() {
  std::map<std::string, DriveState> mounted;
  for (const shell::ShellDrive& drive : shell::ComputerDrives(ReadMounts())) {
    // An unmounted drive is left out, so its key vanishes from the map and the comparison sees a
    // removal.
    if (!drive.mountPoint.empty() && drive.letter) {
      mounted[drive.key] = {drive.letter, IsOpticalDevice(drive.device)};
    }
  }
  return mounted;
}

struct Broadcast {
  HWND self;
  WPARAM event;
  DEV_BROADCAST_VOLUME* volume;
};

BOOL SendToWindow(HWND hwnd, LPARAM lParam) {
  const auto* broadcast = reinterpret_cast<const Broadcast*>(lParam);
  // The hidden window belongs to the same thread and would otherwise be sent its own announcement.
  if (hwnd != broadcast->self) {
    SendMessageW(hwnd, WM_DEVICECHANGE, broadcast->event,
                 reinterpret_cast<LPARAM>(broadcast->volume));
  }
  return TRUE;
}

void Announce(HWND self, WPARAM event, const DriveState& drive) {
  // The unit mask has one bit for each letter from A: drive D gives 1 << 3, which is 8.
  DEV_BROADCAST_VOLUME volume{sizeof(DEV_BROADCAST_VOLUME), DBT_DEVTYP_VOLUME, 0,
                              1u << (drive.letter - u'A'),
                              static_cast<WORD>(drive.optical ? DBTF_MEDIA : 0)};
  Broadcast broadcast{self, event, &volume};
  EnumThreadWindows(GetCurrentThreadId(), SendToWindow, reinterpret_cast<LPARAM>(&broadcast));
}

LRESULT DeviceWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kMountsChanged || watcher == nullptr) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  std::map<std::string, DriveState> now = MountedDrives();
  const std::map<std::string, DriveState> before = std::move(watcher->mounted);
  // Stored before anything is announced: a receiver that pumps messages can re-enter this
  // procedure, and must then compare with the new state, not announce the same change twice.
  watcher->mounted = now;
  for (const auto& [key, drive] : before) {
    if (!now.contains(key)) Announce(hwnd, DBT_DEVICEREMOVECOMPLETE, drive);
  }
  for (const auto& [key, drive] : now) {
    if (!before.contains(key)) Announce(hwnd, DBT_DEVICEARRIVAL, drive);
  }
  return 0;
}

struct Source {
  int fd = -1;
  bool real = false;
  std::string name;  // of the watched file, for inotify
};

// The real table signals POLLPRI; a file that tests replace is followed through its folder.
Source OpenSource(const std::string& table) {
  Source source;
  source.real = table == "/proc/self/mountinfo";
  if (source.real) {
    source.fd = ::open(table.c_str(), O_RDONLY | O_CLOEXEC);
    return source;
  }
  const std::size_t slash = table.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : table.substr(0, slash);
  // Without a slash, npos + 1 wraps to 0 and the whole text is the name; "/tmp/mounts" splits into
  // "/tmp" and "mounts".
  source.name = table.substr(slash + 1);
  source.fd = ::inotify_init1(IN_CLOEXEC);
  if (source.fd >= 0 &&
      ::inotify_add_watch(source.fd, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
    ::close(source.fd);
    source.fd = -1;
  }
  return source;
}

// Posts each change of the table to `window` until `stop` is signalled.
void Watch(HWND window, int stop, Source source) {
  for (;;) {
    pollfd fds[2] = {{stop, POLLIN, 0},
                     {source.fd, static_cast<short>(source.real ? POLLPRI : POLLIN), 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[0].revents) break;
    bool changed = source.real;
    if (!source.real) {
      alignas(inotify_event) char buffer[4096];
      const ssize_t length = ::read(source.fd, buffer, sizeof buffer);
      // One read can return several events of varying length, so each step skips the header and
      // the padded name. A failed read gives -1 and the loop does not run.
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len && source.name == event->name) changed = true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    // Posting does not wait for the GUI thread, which may itself be blocked joining this one.
    if (changed) PostMessageW(window, kMountsChanged, 0, 0);
  }
  ::close(source.fd);
}

}  // namespace

BOOL StartDeviceNotifications() {
  if (watcher != nullptr) return TRUE;
  auto* started = new Watcher;
  started->window =
      CreateWindowExW(0, u"ZorbShellDevices", u"", 0, nullptr, DeviceWindowProc, nullptr);
  started->stop = ::eventfd(0, EFD_CLOEXEC);
  // Opened before the first snapshot, so a mount that happens between the two still wakes the
  // thread.
  const Source source = OpenSource(MountInfoPath());
  if (started->window == nullptr || started->stop < 0 || source.fd < 0) {
    if (started->window) DestroyWindow(started->window);
    if (started->stop >= 0) ::close(started->stop);
    if (source.fd >= 0) ::close(source.fd);
    delete started;
    return FALSE;
  }
  started->mounted = MountedDrives();
  // From here the thread owns source.fd and closes it when it ends.
  started->thread = std::thread(Watch, started->window, started->stop, source);
  watcher = started;
  return TRUE;
}

void StopDeviceNotifications() {
  if (watcher == nullptr) return;
  const std::uint64_t one = 1;
  // The thread uses both the eventfd and the window, so it is signalled and joined before either
  // is destroyed.
  [[maybe_unused]] const ssize_t written = ::write(watcher->stop, &one, sizeof one);
  watcher->thread.join();
  ::close(watcher->stop);
  DestroyWindow(watcher->window);
  delete watcher;
  watcher = nullptr;
}
