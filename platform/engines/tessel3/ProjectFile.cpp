/*
 * Writes a compilation's own items and volume settings as XML and rebuilds them from it. Saving
 * builds the whole document in memory, then passes it to AtomicFile in one write followed by a
 * commit. Loading gathers the file's bytes, parses them, checks root and version, fills the volume
 * settings and lets Loader rebuild the tree by recursion. Items join the tree as they are read, so
 * after an error the tree and volume may hold part of a project.
 */
#include "platform/engines/tessel3/ProjectFile.h"

#include <sys/stat.h>

#include <fstream>
#include <pugixml.hpp>

#include "platform/engines/tessel3/AtomicFile.h"
#include "platform/engines/tessel3/Tessel3Codes.h"

namespace tessel3 {

namespace {

constexpr const char* kRoot = "ZorbDataProject";
// The loader accepts this exact number only, and a missing version attribute reads as 0 and is
// refused. Raising it shuts out projects saved before.
constexpr int kVersion = 1;
constexpr int kMaxDepth = 64;  // deeper than any disc file system allows
// 256 MiB. LoadProject checks it after each chunk, so a huge file is refused without being read to
// its end.
constexpr std::size_t kMaxProjectBytes = 256u << 20;

void SaveChildren(pugi::xml_node into, const Item& folder) {
  for (const auto& child : folder.children) {
    if (child->origin != ItemOrigin::Own) continue;
    pugi::xml_node node = into.append_child(child->folder ? "folder" : "file");
    node.append_attribute("name") = child->name.c_str();
    node.append_attribute("source") = child->source.c_str();
    // For readers of the file only: Loader ignores it and takes the size the source has on disk at
    // load time.
    if (!child->folder) node.append_attribute("size") = child->size;
    node.append_attribute("date") = static_cast<long long>(child->mtime);
    if (child->folder) {
      if (child->madeFolder) node.append_attribute("made") = true;
      SaveChildren(node, *child);
    }
  }
}

// pugixml hands over its output in pieces, so each call appends to the text gathered so far.
struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override {
    text.append(static_cast<const char*>(data), size);
  }
};

class Loader {
 public:
  explicit Loader(ItemTree& tree) : tree_(tree) {}

  bool load(pugi::xml_node from, Item& folder, int depth) {
    // The items element is depth 0 and a top-level folder's content depth 1, so 64 nested folders
    // load and a 65th fails the project, even when empty. This also bounds the recursion.
    if (depth > kMaxDepth) return false;
    for (pugi::xml_node node : from.children()) {
      if (node.type() != pugi::node_element) continue;
      const std::string kind = node.name();
      const bool isFolder = kind == "folder";
      if (!isFolder && kind != "file") return false;
      auto item = std::make_unique<Item>();
      item->folder = isFolder;
      item->name = node.attribute("name").as_string();
      item->source = node.attribute("source").as_string();
      item->mtime = node.attribute("date").as_llong();
      item->madeFolder = isFolder && node.attribute("made").as_bool();
      // A missing name attribute reads as empty and is refused too. A separator would make the
      // name a path, and a name already present in this folder would make lookups by name
      // ambiguous.
      if (item->name.empty() || item->name.find_first_of("/\\") != std::string::npos ||
          tree_.childNamed(folder, item->name)) {
        return false;
      }
      if (!isFolder) {
        struct stat info {};
        // A lost source costs only its own file: loading goes on, and the flag later becomes
        // kSourceMissing. Folder sources are not checked.
        if (stat(item->source.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
          dropped_ = true;
          continue;
        }
        item->size = static_cast<std::uint64_t>(info.st_size);
        tree_.add(folder, std::move(item));
        continue;
      }
      // The folder joins the tree before its children are read, because ownership moves to the
      // tree and the recursion needs the item that add returns.
      Item& added = tree_.add(folder, std::move(item));
      if (!load(node, added, depth + 1)) return false;
    }
    return true;
  }

  bool dropped() const { return dropped_; }

 private:
  ItemTree& tree_;
  bool dropped_ = false;
};

}  // namespace

int SaveProject(const std::string& path, const ItemTree& tree, const ProjectVolume& volume) {
  pugi::xml_document document;
  pugi::xml_node root = document.append_child(kRoot);
  root.append_attribute("version") = kVersion;
  pugi::xml_node settings = root.append_child("volume");
  settings.append_attribute("label") = volume.label.c_str();
  settings.append_attribute("fileSystem") = volume.fileSystem;
  settings.append_attribute("boot") = volume.bootEnabled;
  settings.append_attribute("bootImage") = volume.bootImagePath.c_str();
  SaveChildren(root.append_child("items"), tree.root());
  StringWriter text;
  document.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
  AtomicFile file(path);
  if (!file.write(text.text.data(), text.text.size()) || !file.commit()) return kOperationError;
  return 0;
}

int LoadProjectText(const char* data, std::size_t size, ItemTree& tree, ProjectVolume& volume) {
  pugi::xml_document document;
  const auto parsed = document.load_buffer(data, size, pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) return kOperationError;
  pugi::xml_node root = document.child(kRoot);
  if (!root || root.attribute("version").as_int() != kVersion) return kOperationError;
  pugi::xml_node settings = root.child("volume");
  volume.label = settings.attribute("label").as_string();
  // The fallback 2 matches ProjectVolume's own default. A missing volume element is no error,
  // since pugixml's null nodes yield these defaults.
  volume.fileSystem = settings.attribute("fileSystem").as_int(2);
  volume.bootEnabled = settings.attribute("boot").as_bool();
  volume.bootImagePath = settings.attribute("bootImage").as_string();
  Loader loader(tree);
  if (!loader.load(root.child("items"), tree.root(), 0)) return kOperationError;
  return loader.dropped() ? kSourceMissing : 0;
}

int LoadProject(const std::string& path, ItemTree& tree, ProjectVolume& volume) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return kOperationError;
  std::string text;
  char chunk[65536];
  // The last chunk is usually short, which fails the read but still leaves bytes to count. With
  // 100,000 bytes the loop appends 65,536, then 34,464, and ends when gcount is 0.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxProjectBytes) return kOperationError;
  }
  return LoadProjectText(text.data(), text.size(), tree, volume);
}

}  // namespace tessel3
