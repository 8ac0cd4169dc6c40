#pragma once
// The compilation as a tree of items: ids, parents, names on the disc, and the edits that keep
// the tree consistent (add, remove, move, copy, sort, reorder, flatten).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessel3 {

// Where an item's content comes from.
enum class ItemOrigin {
  Own,         // a file or folder of the computer, or a folder made in the compilation
  Session,     // the imported last session of the disc
  Image,       // the file tree of an imported disc image
  WholeImage,  // a disc image taken whole, written sector by sector
};

enum class SortKey { Name, Size, Type, Date };

struct Item {
  std::uint32_t id = 0;
  bool folder = false;
  std::string name;  // UTF-8, the name on the disc
  ItemOrigin origin = ItemOrigin::Own;
  std::string source;     // own: the local path, or the name given to a made folder; images: the image
  std::string innerPath;  // session and image items: the path inside the imported tree ("/a/b")
  std::uint64_t size = 0;  // files only
  std::int64_t mtime = 0;  // seconds since the epoch
  bool madeFolder = false;  // created by ItemCreateFolder, not taken from a local folder
  Item* parent = nullptr;
  std::vector<std::unique_ptr<Item>> children;
};

// A deep copy of `from`, ids and all; its parent is left unset.
std::unique_ptr<Item> CloneItem(const Item& from);

// Hears every item that enters or leaves the tree, with all below it. A rename, a move or a change
// of origin is heard as the item leaving (before the change) and entering again (after it); the
// order of a folder's children is not reported.
class ItemTreeObserver {
 public:
  virtual ~ItemTreeObserver() = default;
  virtual void itemAdded(const Item& item) = 0;
  virtual void itemRemoving(const Item& item) = 0;
};

class ItemTree {
 public:
  ItemTree();

  Item& root() { return *root_; }
  const Item& root() const { return *root_; }
  Item* find(std::uint32_t id) const;
  Item* childNamed(const Item& folder, const std::string& name) const;

  // Adds `item` as the last child of `folder`, giving it (and its children) fresh ids.
  Item& add(Item& folder, std::unique_ptr<Item> item);
  // A name not yet used in `folder`: `name`, else "name (2)", "name (3)"... before a file's extension.
  std::string freeName(const Item& folder, const std::string& name, bool forFile) const;

  void remove(Item& item);  // not the root
  void clear();             // every item but the root
  bool isSameOrBelow(const Item& item, const Item& ancestor) const;
  void move(Item& item, Item& folder);
  Item& copy(const Item& item, Item& folder);
  void rename(Item& item, const std::string& name);

  // Sorts a folder's children: folders first, then imported items in their order, then the key.
  void sort(Item& folder, SortKey key);
  // Moves `item` just before `target`, both in one folder.
  bool insertBefore(Item& item, Item& target);
  // Moves every own file to the root, renaming on a clash, and drops folders left empty.
  void moveOwnFilesToRoot();

  std::uint64_t sizeOf(const Item& item) const;
  std::string discPath(const Item& item) const;  // "\a\b", the root is "\"
  bool hasItemsOf(ItemOrigin origin) const;
  void removeItemsOf(ItemOrigin origin);

  // Bumped by every change, so that derived values (the image layout) know when to recompute.
  std::uint64_t generation() const { return generation_; }
  void touch() { ++generation_; }

  void setObserver(ItemTreeObserver* observer) { observer_ = observer; }

 private:
  // Every item entering or leaving, with all below it: the name index, then the observer.
  void added(const Item& item);
  void removing(const Item& item);
  void nameIndex(const Item& item, bool add);
  void index(Item& item);
  void unindex(const Item& item);
  std::unique_ptr<Item> detach(Item& item);

  std::unique_ptr<Item> root_;
  std::unordered_map<std::uint32_t, Item*> byId_;
  // Children by their folder's id and their name, so that adding to a large folder is not
  // slowed by looking through its children for a name.
  std::unordered_multimap<std::string, Item*> byName_;
  std::uint32_t nextId_ = 1;
  std::uint64_t generation_ = 0;
  ItemTreeObserver* observer_ = nullptr;
};

}  // namespace tessel3
