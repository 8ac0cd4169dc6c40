/*
 * Keeps inotify watches on the folders above source paths and turns queued kernel events into path
 * names. watch() walks down from the root and registers each folder once; takeChanges() later
 * drains the queue without blocking. Two maps must agree: folder name to watch descriptor, and
 * descriptor back to the names it serves. When an event shows that a name may lead elsewhere,
 * drop() takes it and everything below it out of both, so the caller must call watch() again to
 * keep following such a path.
 */
#include "platform/engines/tessel3/SourceWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace tessel3 {

namespace {

constexpr std::uint32_t kEntryEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB;
constexpr std::uint32_t kSelfEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;
// Events after which a name no longer leads to the folder that was watched under it.
constexpr std::uint32_t kGoneEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | kSelfEvents | IN_IGNORED;

}  // namespace

SourceWatch::~SourceWatch() {
  if (fd_ >= 0) close(fd_);
}

bool SourceWatch::watchFolder(const std::string& folder) {
  if (watches_.count(folder)) return true;
  if (fd_ < 0 && !failed_) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    failed_ = fd_ < 0;
  }
  if (fd_ < 0) return false;
  const int wd = inotify_add_watch(fd_, folder.c_str(), kEntryEvents | kSelfEvents | IN_ONLYDIR);
  if (wd < 0) return false;
  // The kernel returns the same descriptor for a folder reached under two names, so names are
  // appended.
  folders_[wd].push_back(folder);
  watches_.emplace(folder, wd);
  return true;
}

bool SourceWatch::watch(const std::string& path) {
  if (path.empty() || path.front() != '/') return false;
  // Every folder on the way: renaming or removing any of them loses the path.
  if (!watchFolder("/")) return false;
  // For /a/b/c.txt this watches /, /a and /a/b; the file itself is reported through events of
  // /a/b.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    if (!watchFolder(path.substr(0, slash))) return false;
  }
  return true;
}

void SourceWatch::drop(const std::string& folder) {
  std::vector<std::string> gone;
  // Looked up apart from the range below, because /a-b sorts between /a and /a/ and must not be
  // dropped with /a.
  if (watches_.count(folder)) gone.push_back(folder);
  const std::string below = folder == "/" ? folder : folder + "/";
  for (auto at = watches_.lower_bound(below);
       at != watches_.end() && at->first.compare(0, below.size(), below) == 0; ++at) {
    gone.push_back(at->first);
  }
  for (const std::string& path : gone) {
    const int wd = watches_[path];
    watches_.erase(path);
    const auto served = folders_.find(wd);
    if (served == folders_.end()) continue;
    auto& paths = served->second;
    paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
    if (paths.empty()) {
      inotify_rm_watch(fd_, wd);
      folders_.erase(served);
    }
  }
}

bool SourceWatch::takeChanges(std::vector<std::string>& paths) {
  if (fd_ < 0) return true;
  bool complete = true;
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        complete = false;
        continue;
      }
      const auto found = folders_.find(event->wd);
      // Events still queued for a dropped watch, such as the IN_IGNORED after its removal, end
      // here.
      if (found == folders_.end()) continue;
      // Copied first, because drop() may erase the very entry that found points to.
      std::vector<std::string> changed;
      for (const std::string& folder : found->second) {
        changed.push_back(event->len == 0 ? folder
                                          : (folder == "/" ? folder : folder + "/") + event->name);
      }
      for (const std::string& path : changed) {
        if (event->mask & kGoneEvents) drop(path);
        paths.push_back(path);
      }
    }
  }
  return complete;
}

}  // namespace tessel3
