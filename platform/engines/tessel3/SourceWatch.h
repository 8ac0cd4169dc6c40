#pragma once
// Which source paths may have changed since the last look: inotify watches on every folder on the
// way to each path, so that a file deleted, renamed, replaced or made unreachable is known without
// asking the file system about every file again. Events are queued by the kernel before the change
// returns, so a change that has happened is seen at the next look.

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessel3 {

class SourceWatch {
 public:
  SourceWatch() = default;
  ~SourceWatch();
  SourceWatch(const SourceWatch&) = delete;
  SourceWatch& operator=(const SourceWatch&) = delete;

  // Watches the folders leading to `path` (an absolute path); false when one of them cannot be
  // watched, and then the caller looks at the path itself every time.
  bool watch(const std::string& path);

  // The paths changed since the last call: entries of a watched folder, or watched folders
  // themselves. Returns false when events were lost and anything may have changed.
  bool takeChanges(std::vector<std::string>& paths);

 private:
  bool watchFolder(const std::string& folder);
  // Forgets the watches of `folder` and below: that name may now lead elsewhere.
  void drop(const std::string& folder);

  int fd_ = -1;
  bool failed_ = false;
  std::unordered_map<int, std::vector<std::string>> folders_;  // one watch may serve linked paths
  std::map<std::string, int> watches_;
};

}  // namespace tessel3
