/*
 * Predicts how many sectors libisofs will need for the compilation, without composing it, and
 * keeps the figure current as items come and go. Every item is mirrored by a node; folders keep
 * their children's ISO and Joliet records sorted, and a change only marks the folder dirty. A call
 * of sectors() takes in changes to the source files, recounts the dirty folders and replaces their
 * old share in the totals. File content is counted once per device, inode and size. If an item or
 * folder falls outside the model, there is no result.
 */
#include "platform/engines/tessel3/IncrementalLayout.h"

#include <sys/stat.h>

#include <algorithm>
#include <tuple>

#include "platform/engines/tessel3/IsoNames.h"

namespace tessel3 {

namespace {

constexpr std::int64_t kSector = 2048;
// System area, primary and Joliet volume descriptors and set terminator.
constexpr std::int64_t kHeadSectors = 19;
// libisofs starts the file data no earlier than this, after the block that empty files point at.
constexpr std::int64_t kLeastTreeEnd = 32;
constexpr int kRootDots = 144 + 110;   // "." carries SP and a CE entry for the ER in the root
constexpr int kFolderDots = 110 + 110;  // PX, TF and an empty NM each
constexpr int kJolietDots = 34 + 34;
constexpr int kRootPathEntry = 10;
constexpr int kRockRidgeFixed = 44 + 26;  // PX of RRIP 1.12 and TF with three times
constexpr std::size_t kNameBytesMax = 255;
constexpr std::size_t kJolietNameMax = 103;
// The largest multiple of 2048 that fits in 32 bits, 4294965248 bytes; a bigger file would need
// more than one extent.
constexpr std::uint64_t kOneExtentMax = 0xFFFFF800ull;

std::int64_t DivUp(std::int64_t value, std::int64_t unit) { return (value + unit - 1) / unit; }

// Records never cross a sector: one that does not fit starts the next.
void Pack(std::int64_t& length, int record) {
  // At length 2000 there are 48 bytes left, so a record of 120 skips them and ends at 2168. One of
  // exactly 48 still fits.
  const std::int64_t room = kSector - length % kSector;
  length += record > room ? room + record : record;
}

// An ISO 9660 record with its Rock Ridge fields; false when the name field (NM) does not fit in
// the record and libisofs would move it to a continuation area.
bool IsoRecord(std::size_t isoName, bool folder, std::size_t nameBytes, int& length) {
  // A file with a 12-character ISO name and a 12-byte original name takes 47 bytes, padded to 48,
  // plus 87 of Rock Ridge fields, padded to 88: 136 in all. The fit is tested before the second
  // padding.
  int entry = 33 + static_cast<int>(isoName) + (folder ? 0 : 2);  // ";1"
  entry += entry % 2;
  int rockRidge = kRockRidgeFixed + 5 + static_cast<int>(nameBytes);
  const bool fits = rockRidge <= 254 - entry;
  rockRidge += rockRidge % 2;
  length = entry + rockRidge;
  return fits;
}

int JolietRecord(std::size_t nameBytes, bool folder) {
  // Joliet characters take two bytes each, so the version suffix adds 4 and the sum is even
  // without padding.
  return 34 + static_cast<int>(nameBytes) + (folder ? 0 : 4);  // ";1"
}

int PathEntry(std::size_t nameBytes) {
  const int entry = 8 + static_cast<int>(nameBytes);
  return entry + entry % 2;
}

// Joliet names sort by their big-endian code units, as bytes.
std::string JolietKey(const std::u16string& units) {
  std::string key;
  key.reserve(units.size() * 2);
  for (char16_t c : units) {
    key.push_back(static_cast<char>(c >> 8));
    key.push_back(static_cast<char>(c & 0xFF));
  }
  return key;
}

}  // namespace

// The size is the one recorded in the item, so one inode added with two different sizes counts as
// two contents.
bool IncrementalLayout::ContentKey::operator<(const ContentKey& other) const {
  return std::tie(device, inode, size) < std::tie(other.device, other.inode, other.size);
}

// Relies on the record order keeping equal names together, so that checking both neighbours finds
// a clash. Three equal names make two clashes, and erasing any one of them leaves one.
void IncrementalLayout::SortedRecords::insert(Record record) {
  const auto at = std::upper_bound(records.begin(), records.end(), record,
                                   [](const Record& r, const auto& held) { return r < *held; });
  const bool clash = (at != records.begin() && (*std::prev(at))->name == record.name) ||
                     (at != records.end() && (*at)->name == record.name);
  if (clash) ++clashes;
  if (record.spills) ++spills;
  pathBytes += record.pathEntry;
  const std::size_t index = at - records.begin();
  // lengths runs parallel to records and must change at the same index. It goes first because the
  // record is moved away in the next step.
  lengths.insert(lengths.begin() + index, static_cast<std::uint16_t>(record.length));
  records.insert(at, std::make_unique<Record>(std::move(record)));
  // Running sums before the insertion point still hold: an insert at index 5 keeps packed[0] to
  // packed[4].
  valid = std::min(valid, index);
}

void IncrementalLayout::SortedRecords::erase(const Record& record) {
  const auto at = std::lower_bound(records.begin(), records.end(), record,
                                   [](const auto& held, const Record& r) { return *held < r; });
  // Clashing records share a name, so the original name must match as well. A record that is not
  // held changes nothing.
  if (at == records.end() || (*at)->name != record.name || (*at)->original != record.original) {
    return;
  }
  const bool clash = (at != records.begin() && (*std::prev(at))->name == record.name) ||
                     (std::next(at) != records.end() && (*std::next(at))->name == record.name);
  if (clash) --clashes;
  if ((*at)->spills) --spills;
  pathBytes -= (*at)->pathEntry;
  const std::size_t index = at - records.begin();
  lengths.erase(lengths.begin() + index);
  records.erase(at);
  valid = std::min(valid, index);
}

// Where a record lands depends only on those before it, so the sum resumes at the first invalid
// index. dotRecords counts only when starting from 0, so a folder must pass the same value each
// time.
std::int64_t IncrementalLayout::SortedRecords::bytes(int dotRecords) {
  packed.resize(lengths.size());
  std::int64_t length = valid == 0 ? dotRecords : packed[valid - 1];
  for (std::size_t i = valid; i < lengths.size(); ++i) {
    Pack(length, lengths[i]);
    packed[i] = length;
  }
  valid = lengths.size();
  return length;
}

IncrementalLayout::IncrementalLayout(ItemTree& tree) : tree_(tree) {
  nodes_[tree.root().id].records = std::make_unique<Folder>();
  // The root's own path table entry is in no parent's records, so it enters the totals once here.
  // Other folders are counted by their parents.
  total_.isoPathBytes = kRootPathEntry;
  total_.jolietPathBytes = kRootPathEntry;
  dirty(tree.root().id);
  // The root node is set up by hand above, because addTree ignores an item whose parent is not
  // mirrored as a folder.
  for (const auto& child : tree.root().children) addTree(*child, tree.root().id);
  tree_.setObserver(this);
}

IncrementalLayout::~IncrementalLayout() { tree_.setObserver(nullptr); }

void IncrementalLayout::itemAdded(const Item& item) {
  if (item.parent) addTree(item, item.parent->id);
}

void IncrementalLayout::itemRemoving(const Item& item) { removeTree(item.id, true); }

void IncrementalLayout::describe(const Item& item, Node& node) {
  IsoNameForms forms;
  // An odd item is one whose size cannot be predicted here. An early condition that holds skips
  // MakeIsoNames and leaves the forms empty; the record lengths below are then meaningless, but
  // the odd count withholds the result as long as the item is present.
  node.odd = item.origin != ItemOrigin::Own || item.name.empty() ||
             item.name.size() > kNameBytesMax || (!item.folder && item.size > kOneExtentMax) ||
             !MakeIsoNames(item.name, item.folder, forms) || forms.iso.empty() ||
             forms.joliet.empty() ||
             // A truncated name might split a surrogate pair; libisofs decides that case.
             (forms.beyondBmp && forms.joliet.size() >= kJolietNameMax);
  node.iso = Record{forms.iso, item.name, item.folder};
  node.iso.spills = !IsoRecord(forms.iso.size(), item.folder, item.name.size(), node.iso.length);
  node.joliet = Record{JolietKey(forms.joliet), item.name, item.folder};
  node.joliet.length = JolietRecord(node.joliet.name.size(), item.folder);
  if (item.folder) {
    node.iso.pathEntry = PathEntry(node.iso.name.size());
    node.joliet.pathEntry = PathEntry(node.joliet.name.size());
  }
}

void IncrementalLayout::addTree(const Item& item, std::uint32_t parentId) {
  // Adding an id that is already mirrored replaces it, so it is not counted twice.
  if (nodes_.count(item.id)) removeTree(item.id, true);
  const auto parentAt = nodes_.find(parentId);
  if (parentAt == nodes_.end() || !parentAt->second.records) return;
  Node node;
  node.parent = parentId;
  describe(item, node);
  if (node.odd) ++odd_;
  Folder& siblings = *parentAt->second.records;
  // The folder gets copies; the node keeps its own records, because erase later finds the entries
  // by comparing with them.
  siblings.iso.insert(node.iso);
  siblings.joliet.insert(node.joliet);
  siblings.children.insert(item.id);
  dirty(parentId);
  if (item.folder) {
    node.records = std::make_unique<Folder>();
    dirty(item.id);
  } else {
    node.size = item.size;
    node.source = item.source;
    bySource_.emplace(node.source, item.id);
    // Must precede countContent, which uses the presence and content key set here.
    look(item.id, node);
    countContent(node, 1);
  }
  // Stored before the children are added, since each child looks up its parent in nodes_.
  nodes_.emplace(item.id, std::move(node));
  if (item.folder) {
    for (const auto& child : item.children) addTree(*child, item.id);
  }
}

// Only the top item is taken out of its parent's records. Below it the folders vanish whole, and
// leaving their child sets alone also keeps the loop over them valid.
void IncrementalLayout::removeTree(std::uint32_t id, bool top) {
  const auto at = nodes_.find(id);
  if (at == nodes_.end() || id == tree_.root().id) return;
  Node& node = at->second;
  if (node.records) {
    for (std::uint32_t child : node.records->children) removeTree(child, false);
    // Takes back what sectors() last added for this folder, not what it would count now, so a
    // pending recount is dropped along with it.
    const Counted& counted = node.records->counted;
    total_.sectors -= counted.sectors;
    total_.isoPathBytes -= counted.isoPathBytes;
    total_.jolietPathBytes -= counted.jolietPathBytes;
    total_.odd -= counted.odd;
    dirty_.erase(id);
  } else {
    countContent(node, -1);
    const auto [first, last] = bySource_.equal_range(node.source);
    // Several items can use the same source path, so the entry is picked by id.
    for (auto entry = first; entry != last; ++entry) {
      if (entry->second == id) {
        bySource_.erase(entry);
        break;
      }
    }
    unwatched_.erase(id);
    stale_.erase(id);
  }
  if (node.odd) --odd_;
  if (top) {
    const auto parent = nodes_.find(node.parent);
    if (parent != nodes_.end() && parent->second.records) {
      Folder& siblings = *parent->second.records;
      siblings.iso.erase(node.iso);
      siblings.joliet.erase(node.joliet);
      siblings.children.erase(id);
      dirty(node.parent);
    }
  }
  nodes_.erase(at);
}

IncrementalLayout::Counted IncrementalLayout::count(Folder& folder, bool root) {
  Counted counted;
  const int dots = root ? kRootDots : kFolderDots;
  std::int64_t isoBytes = 0;
  if (folder.iso.clashes == 0) {
    isoBytes = folder.iso.bytes(dots);
    counted.odd = folder.iso.spills;
    counted.isoPathBytes = folder.iso.pathBytes;
  } else {
    // libisofs numbers the clashing names, which changes their lengths and order.
    std::vector<MangledName> names;
    names.reserve(folder.iso.records.size());
    for (const auto& record : folder.iso.records) {
      // The tag carries the original name's byte length through the mangling, which may reorder
      // the names; the NM field's size depends on it.
      names.push_back({record->name, record->folder, record->original.size()});
    }
    if (!MangleIsoNames(names)) ++counted.odd;
    isoBytes = dots;
    for (const MangledName& name : names) {
      int record = 0;
      if (!IsoRecord(name.name.size(), name.folder, name.tag, record)) ++counted.odd;
      Pack(isoBytes, record);
      if (name.folder) counted.isoPathBytes += PathEntry(name.name.size());
    }
  }
  // Each tree rounds up by itself: 2049 ISO bytes and 500 Joliet bytes make 2 + 1 sectors.
  counted.sectors = DivUp(isoBytes, kSector) + DivUp(folder.joliet.bytes(kJolietDots), kSector);
  counted.jolietPathBytes = folder.joliet.pathBytes;
  if (root) ++counted.sectors;  // the continuation area holding the ER entry
  // Joliet names clashing would be mangled too.
  if (folder.joliet.clashes > 0) ++counted.odd;
  return counted;
}

void IncrementalLayout::look(std::uint32_t id, Node& node) {
  // Watch first: a change between the look and the watch would go unseen.
  const bool watched = watch_.watch(node.source);
  struct stat info {};
  node.present = stat(node.source.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  node.content = ContentKey{info.st_dev, info.st_ino, node.size};
  if (watched && node.present) {
    unwatched_.erase(id);
  } else {
    // A file that is missing or cannot be watched is looked at again on every takeChanges, since
    // no change notice can be counted on for it.
    unwatched_.insert(id);
  }
}

// Each +1 needs a later -1 made with the same presence, key and size. Two items on one file of
// 5000 bytes add 3 sectors once, and these go when the second user does.
void IncrementalLayout::countContent(const Node& node, int delta) {
  if (!node.present) {
    missing_ += delta;
    return;
  }
  int& users = contents_[node.content];
  const std::int64_t sectors = DivUp(static_cast<std::int64_t>(node.size), kSector);
  if (users == 0 && delta > 0) contentSectors_ += sectors;
  users += delta;
  if (users == 0) {
    contentSectors_ -= sectors;
    contents_.erase(node.content);
  }
}

void IncrementalLayout::takeChanges() {
  std::vector<std::string> paths;
  if (!watch_.takeChanges(paths)) {
    // Without a complete list of changed paths, every file has to be looked at again.
    for (const auto& [source, id] : bySource_) stale_.insert(id);
  }
  for (const std::string& path : paths) {
    const auto [first, last] = bySource_.equal_range(path);
    for (auto at = first; at != last; ++at) stale_.insert(at->second);
    // A changed path may be a folder, so sources below it are stale too. The trailing slash keeps
    // /data/a from matching /data/ab, and the sorted keys put all matches in one run.
    const std::string below = path == "/" ? path : path + "/";
    for (auto at = bySource_.lower_bound(below);
         at != bySource_.end() && at->first.compare(0, below.size(), below) == 0; ++at) {
      stale_.insert(at->second);
    }
  }
  // Copied instead of walked directly, because look inserts into and erases from unwatched_ during
  // the loop.
  stale_.insert(unwatched_.begin(), unwatched_.end());
  for (std::uint32_t id : stale_) {
    const auto at = nodes_.find(id);
    if (at == nodes_.end()) continue;
    // The old state must be taken out before look overwrites the key it was counted under.
    countContent(at->second, -1);
    look(id, at->second);
    countContent(at->second, 1);
  }
  stale_.clear();
}

std::optional<std::int64_t> IncrementalLayout::sectors() {
  takeChanges();
  for (std::uint32_t id : dirty_) {
    const auto at = nodes_.find(id);
    if (at == nodes_.end() || !at->second.records) continue;
    Folder& folder = *at->second.records;
    const Counted now = count(folder, id == tree_.root().id);
    // Only the difference is added: a folder going from 3 to 4 sectors raises the total by 1.
    total_.sectors += now.sectors - folder.counted.sectors;
    total_.isoPathBytes += now.isoPathBytes - folder.counted.isoPathBytes;
    total_.jolietPathBytes += now.jolietPathBytes - folder.counted.jolietPathBytes;
    total_.odd += now.odd - folder.counted.odd;
    folder.counted = now;
  }
  dirty_.clear();
  // Tested after the totals are updated, so a result returns as soon as the last odd or missing
  // item is gone.
  if (odd_ > 0 || total_.odd > 0 || missing_ > 0) return std::nullopt;
  // Each tree has two path tables, one per byte order, each rounded up to whole sectors. With no
  // items the sum is 19 + 3 + 2 + 2 = 26, raised to 32, and the block for empty files makes it 33.
  const std::int64_t trees = kHeadSectors + total_.sectors + 2 * DivUp(total_.isoPathBytes, kSector) +
                             2 * DivUp(total_.jolietPathBytes, kSector);
  return std::max(trees, kLeastTreeEnd) + 1 + contentSectors_;
}

}  // namespace tessel3
