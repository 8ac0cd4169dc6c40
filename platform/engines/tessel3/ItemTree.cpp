/*
 * Keeps the compilation's items in an owning tree, with two lookup tables beside it: one by id,
 * one by folder id and name. Edits are built from a few private steps: index and unindex maintain
 * the ids, detach takes an item out of its folder, and added and removing update the name table
 * and tell the observer. The name table's key is computed from an item's parent and name, so an
 * item has to leave the table before either changes and enter it after. Moving and renaming keep
 * the id, while adding and copying give new ones.
 */
#include "platform/engines/tessel3/ItemTree.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>

namespace tessel3 {

namespace {

std::string Lower(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The result includes the dot. A leading dot starts no extension, so ".profile" has none, and
// "a.tar.gz" gives ".gz".
std::string Extension(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

// Items equal under the key compare as neither before the other, which leaves them in their
// present order under the stable sort. Type falls back to the name when the extensions match.
bool Before(const Item& a, const Item& b, SortKey key) {
  switch (key) {
    case SortKey::Size:
      return a.size < b.size;
    case SortKey::Date:
      return a.mtime < b.mtime;
    case SortKey::Type: {
      const auto ea = Lower(Extension(a.name)), eb = Lower(Extension(b.name));
      if (ea != eb) return ea < eb;
      return Lower(a.name) < Lower(b.name);
    }
    case SortKey::Name:
      break;
  }
  return Lower(a.name) < Lower(b.name);
}

// Sort rank of a child: folders before files, imported items before own ones.
int Rank(const Item& item) {
  // Imported folders get 0, own folders 1, imported files 2 and own files 3.
  return (item.folder ? 0 : 2) + (item.origin == ItemOrigin::Own ? 1 : 0);
}

}  // namespace

std::unique_ptr<Item> CloneItem(const Item& from) {
  auto to = std::make_unique<Item>();
  to->id = from.id;
  to->folder = from.folder;
  to->name = from.name;
  to->origin = from.origin;
  to->source = from.source;
  to->innerPath = from.innerPath;
  to->size = from.size;
  to->mtime = from.mtime;
  to->madeFolder = from.madeFolder;
  // The copied ids duplicate those of the source, so a clone needs the fresh ids that add() gives
  // before it can stand in the tree.
  for (const auto& child : from.children) {
    to->children.push_back(CloneItem(*child));
    to->children.back()->parent = to.get();
  }
  return to;
}

// The root has id 0 and no parent. It is left out of the name table, whose key needs a parent, and
// the ids handed out start at 1.
ItemTree::ItemTree() : root_(std::make_unique<Item>()) {
  root_->folder = true;
  byId_[0] = root_.get();
}

Item* ItemTree::find(std::uint32_t id) const {
  const auto found = byId_.find(id);
  return found == byId_.end() ? nullptr : found->second;
}

namespace {

// The id goes in as a fixed number of raw bytes ahead of the name, so two different pairs of
// folder and name cannot form the same key.
std::string NameKey(const Item& folder, const std::string& name) {
  std::string key(reinterpret_cast<const char*>(&folder.id), sizeof folder.id);
  return key + name;
}

}  // namespace

// The match is exact, case included. If several children share the name, which of them is returned
// is not defined.
Item* ItemTree::childNamed(const Item& folder, const std::string& name) const {
  const auto found = byName_.find(NameKey(folder, name));
  return found == byName_.end() ? nullptr : found->second;
}

void ItemTree::nameIndex(const Item& item, bool add) {
  const std::string key = NameKey(*item.parent, item.name);
  if (add) {
    byName_.emplace(key, const_cast<Item*>(&item));
  } else {
    // Siblings may have equal names, so the entry is picked by its pointer; erasing by key would
    // drop the others too.
    const auto [first, last] = byName_.equal_range(key);
    for (auto at = first; at != last; ++at) {
      if (at->second == &item) {
        byName_.erase(at);
        break;
      }
    }
  }
  for (const auto& child : item.children) nameIndex(*child, add);
}

void ItemTree::added(const Item& item) {
  nameIndex(item, true);
  if (observer_) observer_->itemAdded(item);
}

void ItemTree::removing(const Item& item) {
  nameIndex(item, false);
  if (observer_) observer_->itemRemoving(item);
}

// Ids count upwards and are not handed out again after a removal. The parent pointers below are
// set here as well, so a subtree built by hand needs none.
void ItemTree::index(Item& item) {
  item.id = nextId_++;
  byId_[item.id] = &item;
  for (auto& child : item.children) {
    child->parent = &item;
    index(*child);
  }
}

void ItemTree::unindex(const Item& item) {
  byId_.erase(item.id);
  for (const auto& child : item.children) unindex(*child);
}

// The parent and the ids must be in place before added(), which forms the keys from them. The
// returned reference survives later growth of the children, since the vector moves pointers and
// not items.
Item& ItemTree::add(Item& folder, std::unique_ptr<Item> item) {
  item->parent = &folder;
  index(*item);
  folder.children.push_back(std::move(item));
  touch();
  added(*folder.children.back());
  return *folder.children.back();
}

// With "a.txt" taken the result is "a (2).txt"; a folder "v1.2" becomes "v1.2 (2)", as its dot
// marks no extension.
std::string ItemTree::freeName(const Item& folder, const std::string& name, bool forFile) const {
  if (!childNamed(folder, name)) return name;
  const std::string extension = forFile ? Extension(name) : std::string();
  const std::string stem = name.substr(0, name.size() - extension.size());
  for (int n = 2;; ++n) {
    std::string candidate = stem + " (" + std::to_string(n) + ")" + extension;
    if (!childNamed(folder, candidate)) return candidate;
  }
}

// Needs an item with a parent, so not the root. The ids stay registered and the item's parent
// still points to the old folder; the caller sets a new one or lets the item go.
std::unique_ptr<Item> ItemTree::detach(Item& item) {
  removing(item);
  auto& siblings = item.parent->children;
  const auto at = std::find_if(siblings.begin(), siblings.end(),
                               [&](const auto& child) { return child.get() == &item; });
  std::unique_ptr<Item> owned = std::move(*at);
  siblings.erase(at);
  touch();
  return owned;
}

void ItemTree::remove(Item& item) {
  if (&item == root_.get()) return;
  // Done while the item still exists: the result of detach is dropped on the next line, which
  // destroys the item and all below it.
  unindex(item);
  detach(item);
}

void ItemTree::clear() {
  for (const auto& child : root_->children) {
    removing(*child);
    unindex(*child);
  }
  root_->children.clear();
  touch();
}

bool ItemTree::isSameOrBelow(const Item& item, const Item& ancestor) const {
  for (const Item* at = &item; at; at = at->parent) {
    if (at == &ancestor) return true;
  }
  return false;
}

// `folder` must not be `item` or lie below it, which isSameOrBelow can tell; the item would end up
// inside itself.
void ItemTree::move(Item& item, Item& folder) {
  auto owned = detach(item);
  owned->parent = &folder;
  folder.children.push_back(std::move(owned));
  added(*folder.children.back());
}

// The clone is complete before add() changes anything, so a folder can be copied into itself
// without the copy growing endlessly.
Item& ItemTree::copy(const Item& item, Item& folder) { return add(folder, CloneItem(item)); }

void ItemTree::rename(Item& item, const std::string& name) {
  removing(item);
  item.name = name;
  touch();
  added(item);
}

void ItemTree::sort(Item& folder, SortKey key) {
  std::stable_sort(folder.children.begin(), folder.children.end(),
                   [key](const auto& a, const auto& b) {
                     const int ra = Rank(*a), rb = Rank(*b);
                     if (ra != rb) return ra < rb;
                     // Equal ranks mean that both are own or both imported, so looking at `a` is
                     // enough.
                     if (a->origin != ItemOrigin::Own) return false;  // imported keep their order
                     return Before(*a, *b, key);
                   });
  touch();
}

bool ItemTree::insertBefore(Item& item, Item& target) {
  if (&item == &target || !item.parent || item.parent != target.parent) return false;
  auto owned = detach(item);
  auto& siblings = target.parent->children;
  // Searched after the detach, because erasing from the same vector invalidates earlier iterators.
  const auto at = std::find_if(siblings.begin(), siblings.end(),
                               [&](const auto& child) { return child.get() == &target; });
  added(**siblings.insert(at, std::move(owned)));
  return true;
}

void ItemTree::moveOwnFilesToRoot() {
  std::vector<Item*> files;
  // The files are gathered before any is moved, since moving changes the child lists this walk
  // runs through.
  std::function<void(Item&)> collect = [&](Item& folder) {
    for (auto& child : folder.children) {
      if (child->folder) {
        collect(*child);
      } else if (child->origin == ItemOrigin::Own && &folder != root_.get()) {
        files.push_back(child.get());
      }
    }
  };
  collect(*root_);
  // Folders that held a moved file, and their folders, are dropped when left empty.
  std::set<const Item*> emptied;
  for (Item* file : files) {
    for (const Item* at = file->parent; at && at != root_.get(); at = at->parent) {
      emptied.insert(at);
    }
    auto owned = detach(*file);
    // The name changes while the file is out of the name table. Files moved earlier count as
    // taken: two files "a.txt" from different folders become "a.txt" and "a (2).txt".
    owned->name = freeName(*root_, owned->name, true);
    owned->parent = root_.get();
    root_->children.push_back(std::move(owned));
    added(*root_->children.back());
  }
  std::function<void(Item&)> prune = [&](Item& folder) {
    for (std::size_t i = folder.children.size(); i-- > 0;) {
      Item& child = *folder.children[i];
      // The ancestors of a listed folder are listed too, so skipping an unlisted one misses
      // nothing, and folders that were empty from the start stay.
      if (!child.folder || !emptied.count(&child)) continue;
      // Children go first, so that in "a/b/file" the removal of b leaves a empty and lets it go as
      // well.
      prune(child);
      if (child.children.empty()) remove(child);
    }
  };
  prune(*root_);
  touch();
}

std::uint64_t ItemTree::sizeOf(const Item& item) const {
  if (!item.folder) return item.size;
  std::uint64_t total = 0;
  for (const auto& child : item.children) total += sizeOf(*child);
  return total;
}

std::string ItemTree::discPath(const Item& item) const {
  if (&item == root_.get()) return "\\";
  std::string path;
  for (const Item* at = &item; at && at != root_.get(); at = at->parent) {
    path.insert(0, "\\" + at->name);
  }
  return path;
}

bool ItemTree::hasItemsOf(ItemOrigin origin) const {
  std::function<bool(const Item&)> has = [&](const Item& folder) {
    for (const auto& child : folder.children) {
      if (child->origin == origin || (child->folder && has(*child))) return true;
    }
    return false;
  };
  return has(*root_);
}

void ItemTree::removeItemsOf(ItemOrigin origin) {
  // A folder of that origin that holds other items stays, as a folder of the compilation.
  std::function<bool(const Item&)> holdsOthers = [&](const Item& folder) {
    for (const auto& child : folder.children) {
      if (child->origin != origin || (child->folder && holdsOthers(*child))) return true;
    }
    return false;
  };
  std::function<void(Item&)> drop = [&](Item& folder) {
    // Counting down keeps the remaining indexes valid when a child is removed.
    for (std::size_t i = folder.children.size(); i-- > 0;) {
      Item& child = *folder.children[i];
      if (child.origin == origin && !(child.folder && holdsOthers(child))) {
        remove(child);
        continue;
      }
      if (child.origin != origin) {
        if (child.folder) drop(child);
        continue;
      }
      removing(child);
      child.origin = ItemOrigin::Own;
      child.madeFolder = true;
      child.source = child.name;
      child.innerPath.clear();
      drop(child);
      added(child);
    }
  };
  drop(*root_);
  touch();
}

}  // namespace tessel3
