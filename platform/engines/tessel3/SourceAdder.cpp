#include "platform/engines/tessel3/SourceAdder.h"

#include "platform/engines/tessel3/Tessel3Codes.h"

#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace tessel3 {

namespace fs = std::filesystem;

namespace {

enum class SourceKind { File, Folder, Unusable };

// What a path gives to the compilation: a link is judged by its target for files only.
SourceKind Classify(const std::string& path, struct stat& info) {
  struct stat own {};
  if (lstat(path.c_str(), &own) != 0) return SourceKind::Unusable;
  if (S_ISDIR(own.st_mode)) {
    info = own;
    return access(path.c_str(), R_OK | X_OK) == 0 ? SourceKind::Folder : SourceKind::Unusable;
  }
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return SourceKind::Unusable;
  return access(path.c_str(), R_OK) == 0 ? SourceKind::File : SourceKind::Unusable;
}

std::unique_ptr<Item> FileItem(const std::string& path, const std::string& name,
                               const struct stat& info) {
  auto item = std::make_unique<Item>();
  item->name = name;
  item->source = path;
  item->size = static_cast<std::uint64_t>(info.st_size);
  item->mtime = info.st_mtime;
  return item;
}

std::string NameOf(const std::string& path) { return fs::path(path).filename().string(); }

class FolderWalk {
 public:
  FolderWalk(ItemTree& tree, const AddOptions& options) : tree_(tree), options_(options) {}

  // Adds the content of local folder `path` into `folder`; returns whether anything was added.
  bool fill(Item& folder, const std::string& path) {
    std::vector<std::string> entries;
    std::error_code error;
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
      entries.push_back(it->path().filename().string());
    }
    if (error) unreadable_ = true;
    std::sort(entries.begin(), entries.end());
    bool added = false;
    for (const auto& name : entries) {
      const std::string child = path + "/" + name;
      struct stat info {};
      switch (Classify(child, info)) {
        case SourceKind::Unusable: {
          struct stat own {};
          // A link to a folder is passed over on purpose; anything else unreadable is reported.
          if (lstat(child.c_str(), &own) != 0 || !S_ISLNK(own.st_mode) ||
              stat(child.c_str(), &own) != 0 || !S_ISDIR(own.st_mode)) {
            unreadable_ = true;
          }
          break;
        }
        case SourceKind::File:
          if (!MatchesMask(name, options_.mask) || tree_.childNamed(folder, name)) break;
          tree_.add(folder, FileItem(child, name, info));
          added = true;
          break;
        case SourceKind::Folder:
          added |= addFolder(folder, child, name, info);
          break;
      }
    }
    return added;
  }

  // Adds local folder `path` as `name` under `folder`, or merges into the one already there.
  bool addFolder(Item& folder, const std::string& path, const std::string& name,
                 const struct stat& info) {
    if (Item* existing = tree_.childNamed(folder, name); existing && existing->folder) {
      return fill(*existing, path);
    }
    auto made = std::make_unique<Item>();
    made->folder = true;
    made->name = name;
    made->source = path;
    made->mtime = info.st_mtime;
    Item& created = tree_.add(folder, std::move(made));
    // Under a mask, a folder with no matching file below it is not created.
    if (!fill(created, path) && !MatchesMask("", options_.mask)) {
      tree_.remove(created);
      return false;
    }
    return true;
  }

  bool unreadable() const { return unreadable_; }

 private:
  ItemTree& tree_;
  const AddOptions& options_;
  bool unreadable_ = false;
};

}  // namespace

bool MatchesMask(const std::string& name, const std::string& mask) {
  if (mask.empty() || mask == "*" || mask == "*.*") return true;
  return fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

int AddSource(ItemTree& tree, Item& folder, const std::string& given, const AddOptions& options,
              Item** added) {
  std::string path = given;
  const bool contentsOnly = path.size() > 1 && path.back() == '/';
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat info {};
  const SourceKind kind = Classify(path, info);
  if (kind == SourceKind::Unusable) return kCannotAddFile;
  // "folder/" stands for what the folder holds: it goes into `folder` itself, merged by name.
  if (contentsOnly && kind == SourceKind::Folder) {
    FolderWalk walk(tree, options);
    walk.fill(folder, path);
    if (added) *added = &folder;
    return walk.unreadable() ? kCannotAddFile : 0;
  }
  const std::string name = NameOf(path);
  Item* existing = tree.childNamed(folder, name);
  if (kind == SourceKind::File) {
    if (existing) return kNameExists;
    Item& item = tree.add(folder, FileItem(path, name, info));
    if (added) *added = &item;
    return 0;
  }
  if (existing && !(options.merge && existing->folder)) return kNameExists;
  FolderWalk walk(tree, options);
  walk.addFolder(folder, path, name, info);
  if (added) *added = tree.childNamed(folder, name);
  return walk.unreadable() ? kCannotAddFile : 0;
}

}  // namespace tessel3
