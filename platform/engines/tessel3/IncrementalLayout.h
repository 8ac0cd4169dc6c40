#pragma once
// The size of the image that the composer would make of a compilation of own files and folders,
// kept current edit by edit, so that reading it after every add costs little: each folder's
// directory records (ISO 9660 with Rock Ridge, and Joliet), the path tables, and the sectors of
// each distinct file content, computed as libisofs lays them out, clashing ISO 9660 names numbered
// as it numbers them. What it does not follow exactly (Joliet names clashing, Rock Ridge names
// spilling into a continuation area, files needing several extents, names that are not UTF-8,
// items of imported media, a source that is gone) makes it answer "unknown", and the caller
// composes the image instead.

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engines/tessel3/ItemTree.h"
#include "platform/engines/tessel3/SourceWatch.h"

namespace tessel3 {

class IncrementalLayout : public ItemTreeObserver {
 public:
  explicit IncrementalLayout(ItemTree& tree);
  ~IncrementalLayout() override;
  IncrementalLayout(const IncrementalLayout&) = delete;
  IncrementalLayout& operator=(const IncrementalLayout&) = delete;

  // Sectors of a first session of ISO 9660 + Joliet + Rock Ridge without a boot record, or
  // nothing when only composing the image tells.
  std::optional<std::int64_t> sectors();

  void itemAdded(const Item& item) override;
  void itemRemoving(const Item& item) override;

 private:
  struct Record {
    std::string name;      // ISO 9660 name, or the Joliet name's big-endian UTF-16 bytes
    std::string original;  // the item's name: libisofs' order among equal names
    bool folder = false;
    int length = 0;        // the directory record's bytes, names unmangled
    int pathEntry = 0;     // folders: the path table entry's bytes
    bool spills = false;   // its Rock Ridge name would go to a continuation area
    bool operator<(const Record& other) const {
      return name != other.name ? name < other.name : original < other.original;
    }
  };
  // A folder's records in libisofs' order. Packing them into sectors resumes at the first one
  // changed, so that adding to a large folder does not pack all of it again.
  struct SortedRecords {
    std::vector<std::unique_ptr<Record>> records;  // pointers: an insert moves little
    std::vector<std::uint16_t> lengths;            // the records' lengths, in the same order
    std::vector<std::int64_t> packed;              // bytes to the end of each record
    std::size_t valid = 0;                         // how many of `packed` still hold
    int clashes = 0;  // records whose name the previous record has too
    int spills = 0;
    std::int64_t pathBytes = 0;
    void insert(Record record);
    void erase(const Record& record);
    std::int64_t bytes(int dotRecords);
  };
  // What a folder's directories add to the image, as last counted into the totals.
  struct Counted {
    std::int64_t sectors = 0;
    std::int64_t isoPathBytes = 0;     // its subfolders' path table entries
    std::int64_t jolietPathBytes = 0;
    int odd = 0;                       // records only a compose settles
  };
  struct Folder {
    SortedRecords iso;
    SortedRecords joliet;
    std::unordered_set<std::uint32_t> children;
    Counted counted;
  };
  struct ContentKey {
    dev_t device = 0;
    ino_t inode = 0;
    std::uint64_t size = 0;
    bool operator<(const ContentKey& other) const;
  };
  struct Node {
    std::uint32_t parent = 0;
    bool odd = false;  // something only a compose settles
    Record iso;
    Record joliet;
    std::uint64_t size = 0;
    std::string source;
    bool present = false;  // files: the source is a regular file now
    ContentKey content;
    std::unique_ptr<Folder> records;  // folders
  };

  void addTree(const Item& item, std::uint32_t parent);
  void removeTree(std::uint32_t id, bool top);
  void describe(const Item& item, Node& node);
  Counted count(Folder& folder, bool root);
  void look(std::uint32_t id, Node& node);  // stats a file's source
  void countContent(const Node& node, int delta);
  void dirty(std::uint32_t folder) { dirty_.insert(folder); }
  void takeChanges();

  ItemTree& tree_;
  std::unordered_map<std::uint32_t, Node> nodes_;
  std::unordered_set<std::uint32_t> dirty_;
  Counted total_;  // every folder's, and the root's own path table entries
  std::map<ContentKey, int> contents_;  // files sharing a content are stored once
  std::int64_t contentSectors_ = 0;
  int odd_ = 0;      // odd nodes
  int missing_ = 0;  // files whose source is not a regular file
  SourceWatch watch_;
  std::multimap<std::string, std::uint32_t> bySource_;
  std::unordered_set<std::uint32_t> unwatched_;  // looked at again at every read
  std::unordered_set<std::uint32_t> stale_;      // to look at again at the next read
};

}  // namespace tessel3
