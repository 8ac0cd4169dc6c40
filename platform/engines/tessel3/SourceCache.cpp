#include "platform/engines/tessel3/SourceCache.h"

#include <sys/statvfs.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <system_error>

#include "platform/engines/tessel3/Tessel3Codes.h"

namespace tessel3 {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCacheFolder = "ZorbTessel3";
constexpr std::uint64_t kSpareBytes = 16u << 20;  // left free on the cache's file system

const std::set<std::string>& SlowFileSystems() {
  static const std::set<std::string> kinds{"iso9660", "udf",   "vfat", "exfat", "msdos",
                                           "nfs",     "nfs4",  "cifs", "smb3",  "smbfs",
                                           "9p",      "fuse.sshfs", "sshfs", "davfs"};
  return kinds;
}

// mountinfo escapes blanks and backslashes as octal.
std::string Unescape(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size()) {
      plain.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 3), nullptr, 8)));
      i += 3;
    } else {
      plain.push_back(text[i]);
    }
  }
  return plain;
}

bool Below(const std::string& path, const std::string& mountPoint) {
  if (mountPoint == "/") return true;
  return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
         (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

}  // namespace

bool IsSlowSource(const std::string& given) {
  const char* table = std::getenv("ZORB_MOUNTINFO");
  std::ifstream in(table ? table : "/proc/self/mountinfo");
  std::error_code error;
  const std::string path = fs::weakly_canonical(given, error).string();
  std::size_t bestLength = 0;
  bool slow = false;
  for (std::string line; std::getline(in, line);) {
    // id parent major:minor root mount-point options [optional...] - fstype source super-options
    std::istringstream fields(line);
    std::string id, parent, device, root, mountPoint, options, word;
    fields >> id >> parent >> device >> root >> mountPoint >> options;
    while (fields >> word && word != "-") {
    }
    std::string type, source;
    fields >> type >> source;
    mountPoint = Unescape(mountPoint);
    if (!Below(path, mountPoint) || mountPoint.size() < bestLength) continue;
    bestLength = mountPoint.size();
    slow = SlowFileSystems().count(type) > 0 || source.rfind("/dev/sr", 0) == 0;
  }
  return slow;
}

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
      struct statvfs space {};
      if (statvfs(base.c_str(), &space) != 0 ||
          static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize < child->size + kSpareBytes) {
        continue;  // no room: this file is read from its source
      }
      const fs::path copy = base / std::to_string(child->id) / child->name;
      fs::create_directories(copy.parent_path(), error);
      std::ifstream from(child->source, std::ios::binary);
      std::ofstream to(copy, std::ios::binary | std::ios::trunc);
      char buffer[1 << 16];
      while (from && to && !stop) {
        from.read(buffer, sizeof buffer);
        to.write(buffer, from.gcount());
      }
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
