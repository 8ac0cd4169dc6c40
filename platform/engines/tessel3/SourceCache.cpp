/*
 * Copies files from slow drives into a local cache folder and tells readers which path to use.
 * fill walks the tree and records each finished copy under its item's id; readPathOf looks there
 * and falls back to the source. A file that cannot be copied is therefore no error. clear deletes
 * the folder and empties the map, so items are read from their sources again.
 */
#include "platform/engines/tessel3/SourceCache.h"

#include <sys/statvfs.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>

#include "platform/engines/tessel3/Tessel3Codes.h"
#include "platform/win/Drives.h"
#include "platform/win/WinStrings.h"

namespace tessel3 {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCacheFolder = "ZorbTessel3";
constexpr std::uint64_t kSpareBytes = 16u << 20;  // left free on the cache's file system

}  // namespace

bool IsSlowSource(const std::string& path) {
  const UINT type = GetDriveTypeW(Utf8ToString(path).c_str());
  return type == DRIVE_REMOVABLE || type == DRIVE_CDROM || type == DRIVE_REMOTE;
}

// Being stopped still returns 0, and the copies finished by then stay in use. A later call skips
// the ids already copied.
int SourceCache::fill(const ItemTree& tree, const std::string& folder,
                      const std::atomic<bool>& stop) {
  const fs::path base = fs::path(folder) / kCacheFolder;
  std::error_code error;
  fs::create_directories(base, error);
  if (error) return kOperationError;
  std::function<void(const Item&)> visit = [&](const Item& at) {
    for (const auto& child : at.children) {
      if (stop) return;
      if (child->folder) {
        visit(*child);
        continue;
      }
      if (child->origin != ItemOrigin::Own || copies_.count(child->id) ||
          !IsSlowSource(child->source)) {
        continue;
      }
      // Measured anew for each file, since every copy uses up room. A 100 MiB file needs 116 MiB
      // available; when it is passed over, smaller ones after it may still fit.
      struct statvfs space {};
      if (statvfs(base.c_str(), &space) != 0 ||
          static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize < child->size + kSpareBytes) {
        continue;  // no room: this file is read from its source
      }
      // The id folder keeps apart files of the same name from different folders of the tree.
      const fs::path copy = base / std::to_string(child->id) / child->name;
      fs::create_directories(copy.parent_path(), error);
      std::ifstream from(child->source, std::ios::binary);
      std::ofstream to(copy, std::ios::binary | std::ios::trunc);
      char buffer[1 << 16];
      while (from && to && !stop) {
        from.read(buffer, sizeof buffer);
        // The final read sets eof and fail but may still have delivered bytes, so they are written
        // before the loop tests the stream again.
        to.write(buffer, from.gcount());
      }
      // Closing flushes the last buffered bytes, so a disk that fills up at this point shows in
      // the test of `to` below.
      to.close();
      if (stop || !from.eof() || !to) {
        fs::remove_all(copy.parent_path(), error);  // a partial copy is no copy
        continue;
      }
      copies_[child->id] = copy.string();
    }
  };
  visit(tree.root());
  return 0;
}

std::string SourceCache::readPathOf(const Item& item) const {
  const auto found = copies_.find(item.id);
  return found == copies_.end() ? item.source : found->second;
}

void SourceCache::clear(const std::string& folder) {
  std::error_code error;
  // remove_all removes links themselves and never what they point to.
  fs::remove_all(fs::path(folder) / kCacheFolder, error);
  copies_.clear();
}

}  // namespace tessel3
