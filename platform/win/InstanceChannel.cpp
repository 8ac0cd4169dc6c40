/*
 * Lets a second start of a program reach the first over a Unix socket whose path is derived from a
 * name. CreateInstanceChannel binds the socket and puts an object with a serving thread behind a
 * handle; SignalInstanceChannel connects, writes one byte and waits for one back. The thread turns
 * an accepted request into a posted window message. Both sides build the path with ChannelAddress
 * and check the peer's user id. When the last reference to the object goes, the thread ends and
 * the socket file is removed.
 */
#include "platform/win/InstanceChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/win/Messages.h"
#include "platform/win/WinErrors.h"
#include "platform/win/WinStrings.h"

namespace {

constexpr char kRequest = 'R';
constexpr char kTaken = 'T';

// A folder only this user may enter: owned by us, no rights for group and others.
bool IsPrivateFolder(const std::string& folder) {
  // lstat does not follow links, so a symbolic link fails S_ISDIR even when its target is private.
  // Mode 0700 passes, 0750 does not.
  struct stat info {};
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
         (info.st_mode & 077) == 0;
}

// The socket's folder: $XDG_RUNTIME_DIR when it is private, else "zorb-<uid>" in the temporary
// folder, made private; empty when neither can be had.
std::string ChannelFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime && IsPrivateFolder(runtime)) {
    return runtime;
  }
  std::error_code error;
  const std::string folder =
      (std::filesystem::temp_directory_path(error) / ("zorb-" + std::to_string(::getuid()))).string();
  ::mkdir(folder.c_str(), 0700);
  // The result of mkdir is not needed: the folder may exist from an earlier run, and this check
  // decides in either case.
  return IsPrivateFolder(folder) ? folder : std::string();
}

// "zorb-<hash of the name>.socket": any name, a short path.
bool ChannelAddress(LPCWSTR name, sockaddr_un& address) {
  const std::string folder = ChannelFolder();
  if (folder.empty() || !name) return false;
  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (const char16_t* c = name; *c; ++c) {
    // Each UTF-16 unit goes in low byte first. Both instances must compute the same hash, or they
    // would look for each other under different paths.
    for (int shift : {0, 8}) {
      hash ^= (*c >> shift) & 0xFF;
      hash *= 1099511628211ull;
    }
  }
  char file[40];
  std::snprintf(file, sizeof file, "/zorb-%016llx.socket", static_cast<unsigned long long>(hash));
  const std::string path = folder + file;
  address = {};
  address.sun_family = AF_UNIX;
  // sun_path is a short fixed array and must also hold the final zero, so a very long folder name
  // makes the address fail here.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool PeerIsThisUser(int socket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

// Connected to the listener of `address`, or -1 (none listens there, or it is another user's).
int Connect(const sockaddr_un& address) {
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return -1;
  const timeval patience{5, 0};  // a listener that hangs does not hang this start
  ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      !PeerIsThisUser(socket)) {
    ::close(socket);
    return -1;
  }
  return socket;
}

class InstanceChannel : public KernelObject {
 public:
  InstanceChannel(int listener, const sockaddr_un& address, ino_t inode, HWND window, UINT message)
      : listener_(listener), wake_(::eventfd(0, EFD_CLOEXEC)), address_(address), inode_(inode), window_(window),
        message_(message) {
    thread_ = std::thread([this] { Serve(); });
  }
  ~InstanceChannel() override {
    // Writing to the eventfd ends the poll, which has no timeout; without it the join would not
    // return. Serve may be inside PostMessageW at this moment, so the last reference must not be
    // dropped while WaitMutex is held.
    const std::uint64_t one = 1;
    const ssize_t woken = ::write(wake_, &one, sizeof one);
    (void)woken;
    thread_.join();
    struct stat now {};
    // Remove our socket only, never one a later listener bound meanwhile.
    if (::stat(address_.sun_path, &now) == 0 && now.st_ino == inode_) ::unlink(address_.sun_path);
    ::close(listener_);
    ::close(wake_);
  }

 private:
  void Serve() {
    for (;;) {
      pollfd waits[2] = {{listener_, POLLIN, 0}, {wake_, POLLIN, 0}};
      if (::poll(waits, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      // Tested before the listener, so closing wins over a request that arrives at the same time.
      if (waits[1].revents) return;
      const int peer = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (peer < 0) continue;
      // A peer that connects and stays silent would otherwise block this thread in read, and with
      // it the destructor's join.
      const timeval patience{5, 0};
      ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
      char request = 0;
      // The answer is sent only once the message is queued. In the other cases the peer sees the
      // connection close without a byte and reports FALSE.
      if (PeerIsThisUser(peer) && ::read(peer, &request, 1) == 1 && request == kRequest &&
          PostMessageW(window_, message_, 0, 0)) {
        const ssize_t answered = ::write(peer, &kTaken, 1);
        (void)answered;
      }
      ::close(peer);
    }
  }

  const int listener_;
  const int wake_;
  const sockaddr_un address_;
  const ino_t inode_;
  const HWND window_;
  const UINT message_;
  std::thread thread_;
};

}  // namespace

HANDLE CreateInstanceChannel(LPCWSTR name, HWND window, UINT message) {
  sockaddr_un address{};
  if (!ChannelAddress(name, address)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return nullptr;
  }
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) {
    SetLastError(WinErrorFromErrno(errno));
    return nullptr;
  }
  const auto bind = [&] { return ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address); };
  int bound = bind();
  // A socket file stays on disk after its process has ended, so the address being in use does not
  // prove that somebody listens. A trial connection does; it sends no request, so the other
  // instance posts nothing.
  if (bound != 0 && errno == EADDRINUSE) {
    if (const int other = Connect(address); other >= 0) {
      ::close(other);
      ::close(listener);
      SetLastError(ERROR_ALREADY_EXISTS);
      return nullptr;
    }
    ::unlink(address.sun_path);  // left behind by an instance that ended without closing
    bound = bind();
  }
  // The inode identifies the file bound here; the destructor compares it before unlinking.
  struct stat socketFile {};
  if (bound != 0 || ::listen(listener, 8) != 0 || ::stat(address.sun_path, &socketFile) != 0) {
    SetLastError(WinErrorFromErrno(errno));
    ::close(listener);
    return nullptr;
  }
  return AddHandle(std::make_shared<InstanceChannel>(listener, address, socketFile.st_ino, window, message));
}

BOOL SignalInstanceChannel(LPCWSTR name) {
  sockaddr_un address{};
  if (!ChannelAddress(name, address)) return FALSE;
  const int socket = Connect(address);
  if (socket < 0) return FALSE;
  char answer = 0;
  // TRUE means that the message was queued, not that the window has handled it.
  const bool taken = ::write(socket, &kRequest, 1) == 1 && ::read(socket, &answer, 1) == 1 && answer == kTaken;
  ::close(socket);
  return taken ? TRUE : FALSE;
}
