#pragma once
// Caching of slow sources: files on removable, optical or network file systems are copied to a
// folder of the computer before a write and read from there.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "platform/engines/tessel3/ItemTree.h"

namespace tessel3 {

// Whether an existing path lies on a removable, optical or remote drive (GetDriveTypeW).
bool IsSlowSource(const std::string& path);

class SourceCache {
 public:
  // Copies the tree's slow own files under `<folder>/ZorbTessel3/<item id>/<name>` while the
  // folder's file system has room; stops at the next file when `stop` is set, removing a partial
  // copy. Returns 0 or 7941 when the cache folder cannot be made.
  int fill(const ItemTree& tree, const std::string& folder, const std::atomic<bool>& stop);
  // Where an item is read from: its copy, or its source.
  std::string readPathOf(const Item& item) const;
  bool empty() const { return copies_.empty(); }
  // Deletes `<folder>/ZorbTessel3` without following links, and forgets the copies.
  void clear(const std::string& folder);

 private:
  std::map<std::uint32_t, std::string> copies_;
};

}  // namespace tessel3
