/*
 * Reads a UDF volume into a tree of nodes whose content is described by runs of sectors, without
 * reading file data except what an entry embeds. Reader::volume() goes from the anchor to a
 * descriptor sequence, which yields the partitions and their maps, then resolves metadata
 * partitions, and last follows the file set to the root and its folders. The order matters,
 * because sectorOf() translates every partition address through those maps. A failure before the
 * root is read rejects the volume, while later damage only leaves out the folders or files it
 * touches.
 */
#include "platform/engines/tessel3/UdfReader.h"

#include <cstring>
#include <set>
#include <utility>

#include "platform/engines/tessel3/UdfDescriptors.h"

namespace tessel3 {

namespace {

constexpr std::uint32_t kAnchorSector = 256;
constexpr std::uint8_t kFidDeleted = 0x04;
constexpr std::uint8_t kFidParent = 0x08;

// Bounds that keep a damaged or hostile volume from costing without end.
constexpr std::uint32_t kMaxSequence = 64;
constexpr std::uint64_t kMaxFolderBytes = 16u << 20;
constexpr std::size_t kMaxNodes = 1u << 20;
// Folders are read by recursion, so this also bounds the stack.
constexpr int kMaxDepth = 1000;
constexpr int kMaxAllocationExtents = 4096;

// UDF numbers are little-endian; putting them together from bytes works at odd offsets and on any
// host.
std::uint16_t Get16(const std::uint8_t* at) {
  return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}
std::uint32_t Get32(const std::uint8_t* at) {
  return Get16(at) | (static_cast<std::uint32_t>(Get16(at + 2)) << 16);
}
std::uint64_t Get64(const std::uint8_t* at) {
  return Get32(at) | (static_cast<std::uint64_t>(Get32(at + 4)) << 32);
}

// Accepts a descriptor by its identifier and tag checksum, the sum of the tag's 16 bytes without
// the checksum byte itself. The CRC over the body is not compared, so callers still check the
// lengths they read.
bool TagIs(const std::uint8_t* tag, std::uint16_t id) {
  if (Get16(tag) != id) return false;
  std::uint8_t sum = 0;
  for (int i = 0; i < 16; ++i) {
    if (i != 4) sum = static_cast<std::uint8_t>(sum + tag[i]);
  }
  return sum == tag[4];
}

// `point` must be at most 0x10FFFF and no surrogate, which DecodeName() sees to. 0xE9 becomes C3
// A9.
void AppendUtf8(std::string& out, std::uint32_t point) {
  if (point < 0x80) {
    out.push_back(static_cast<char>(point));
  } else if (point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (point >> 6)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else if (point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  }
}

// OSTA compressed unicode to UTF-8; empty for another compression. A NUL or "/" would cut the
// name or make a path of it, so each becomes "_".
std::string DecodeName(const std::uint8_t* at, std::size_t bytes) {
  if (bytes < 2) return {};
  std::vector<std::uint32_t> units;
  if (at[0] == 8) {
    for (std::size_t i = 1; i < bytes; ++i) units.push_back(at[i]);
  } else if (at[0] == 16) {
    // Pairs are big-endian, unlike the numbers elsewhere in UDF; an odd last byte is dropped.
    for (std::size_t i = 1; i + 1 < bytes; i += 2) units.push_back((at[i] << 8) | at[i + 1]);
  } else {
    return {};
  }
  std::string name;
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::uint32_t point = units[i];
    if (point >= 0xD800 && point < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] < 0xE000) {
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A half without
      // its partner becomes the replacement character below.
      point = 0x10000 + ((point - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (point >= 0xD800 && point < 0xE000) {
      point = 0xFFFD;
    }
    if (point == 0 || point == '/') point = '_';
    AppendUtf8(name, point);
  }
  // These would name the folder itself or its parent once used in a path.
  if (name == "." || name == "..") name = "_";
  return name;
}

std::string DString(const std::uint8_t* field, std::size_t fieldBytes) {
  // The last byte holds the length, compression byte included; it is capped so that a wrong one
  // cannot lead past the field.
  return DecodeName(field, std::min<std::size_t>(field[fieldBytes - 1], fieldBytes - 1));
}

// Gives UTC seconds, or 0 when a field is out of range, as in a stamp left blank.
std::time_t Timestamp(const std::uint8_t* at) {
  const std::uint16_t typeAndZone = Get16(at);
  std::tm utc{};
  utc.tm_year = Get16(at + 2) - 1900;
  utc.tm_mon = at[4] - 1;
  utc.tm_mday = at[5];
  utc.tm_hour = at[6];
  utc.tm_min = at[7];
  utc.tm_sec = at[8];
  if (utc.tm_mon < 0 || utc.tm_mon > 11 || utc.tm_mday < 1 || utc.tm_mday > 31 ||
      utc.tm_hour > 23 || utc.tm_min > 59 || utc.tm_sec > 60) {
    return 0;
  }
  std::time_t time = timegm(&utc);
  int zone = typeAndZone & 0x0FFF;
  // The zone is a signed 12-bit count of minutes east of UTC: 0x03C is +60 and takes an hour off,
  // 0xFC4 is -60 and adds one. -2047 means that no zone was given, and the time is then taken as
  // UTC.
  if (zone & 0x0800) zone -= 0x1000;
  if ((typeAndZone >> 12) == 1 && zone != -2047) time -= zone * 60;
  return time;
}

// Unix permissions of a UDF entry's: other, group and owner in groups of five bits.
std::uint32_t Mode(std::uint32_t permissions) {
  std::uint32_t mode = 0;
  for (int who = 0; who < 3; ++who) {
    const std::uint32_t bits = permissions >> (5 * who);
    const std::uint32_t unix = ((bits & 4) ? 4 : 0) | ((bits & 2) ? 2 : 0) | ((bits & 1) ? 1 : 0);
    mode |= unix << (3 * who);
  }
  return mode;
}

// Holds what one pass over a volume learns. The maps' order is part of the data, since a partition
// reference on the medium is an index into `maps_`.
class Reader {
 public:
  explicit Reader(const SectorFetch& fetch) : fetch_(fetch) {}

  bool volume(UdfVolume& out) {
    std::vector<std::uint8_t> block(kUdfBlock);
    if (!fetch_(kAnchorSector, block.data()) || !TagIs(block.data(), kUdfTagAnchor)) return false;
    // The anchor stores length before location; these pairs are turned round to suit sequence().
    const std::uint32_t main[2] = {Get32(block.data() + 20), Get32(block.data() + 16)};
    const std::uint32_t reserve[2] = {Get32(block.data() + 28), Get32(block.data() + 24)};
    // The reserve sequence is tried only when the main one gives no usable volume.
    if (!sequence(main[0], main[1], out) && !sequence(reserve[0], reserve[1], out)) return false;
    if (!resolveMetadata()) return false;
    std::uint32_t sector = 0;
    if (!sectorOf(fileSetRef_, fileSetBlock_, sector) || !fetch_(sector, block.data()) ||
        !TagIs(block.data(), kUdfTagFileSet)) {
      return false;
    }
    const std::uint32_t rootBlock = Get32(block.data() + 404);
    const std::uint16_t rootRef = Get16(block.data() + 408);
    if (!entry(rootRef, rootBlock, out.root) || !out.root.folder) return false;
    // Marked before the descent, so a folder that lists the root again is not followed.
    visited_.insert({rootRef, rootBlock});
    folder(out.root, 0);
    out.ok = true;
    return true;
  }

 private:
  // One partition reference. A physical map leads to the partition with that `number`; a metadata
  // map leads to a file inside it, whose pieces stand for the partition's blocks.
  struct Map {
    bool physical = true;
    bool usable = true;
    std::uint16_t number = 0;
    std::uint32_t fileBlock = 0;
    std::uint32_t mirrorBlock = 0;
    std::vector<UdfPiece> extents;  // metadata: its file's content
  };
  struct Partition {
    std::uint16_t number;
    std::uint32_t start;
    std::uint32_t length;
  };

  // Collects partitions and the first logical volume descriptor, up to a terminator, an unreadable
  // sector or the limit. It succeeds only with both kinds found and a logical block size of 2048,
  // on which all the address arithmetic here relies.
  bool sequence(std::uint32_t first, std::uint32_t bytes, UdfVolume& out) {
    std::vector<std::uint8_t> block(kUdfBlock);
    bool logical = false;
    for (std::uint32_t i = 0; i < std::min(bytes / kUdfBlock, kMaxSequence); ++i) {
      if (!fetch_(first + i, block.data())) break;
      const std::uint8_t* d = block.data();
      if (TagIs(d, kUdfTagTerminator)) break;
      if (TagIs(d, kUdfTagPartition)) {
        partitions_.push_back({Get16(d + 22), Get32(d + 188), Get32(d + 192)});
      } else if (TagIs(d, kUdfTagLogicalVolume) && !logical) {
        if (Get32(d + 212) != kUdfBlock) return false;
        logical = true;
        out.label = DString(d + 84, 128);
        fileSetBlock_ = Get32(d + 252);
        fileSetRef_ = Get16(d + 256);
        maps(d);
      }
    }
    return logical && !partitions_.empty();
  }

  void maps(const std::uint8_t* d) {
    const std::uint32_t count = Get32(d + 268);
    std::size_t at = 440;
    for (std::uint32_t i = 0; i < count && i < 64 && at + 2 <= kUdfBlock; ++i) {
      const std::uint8_t* map = d + at;
      const std::uint8_t length = map[1];
      // A length below 6 could stall the loop or cut the fields short, and one past the sector
      // would read outside it.
      if (length < 6 || at + length > kUdfBlock) break;
      Map entry;
      if (map[0] == 1) {
        entry.number = Get16(map + 4);
      } else {
        entry.physical = false;
        entry.usable = length >= 64 && std::memcmp(map + 5, "*UDF Metadata Partition", 23) == 0;
        if (entry.usable) {
          entry.number = Get16(map + 38);
          entry.fileBlock = Get32(map + 40);
          entry.mirrorBlock = Get32(map + 44);
        }
      }
      // Unknown maps are kept too, marked unusable, so that later references keep their index.
      maps_.push_back(std::move(entry));
      at += length;
    }
  }

  const Partition* partition(std::uint16_t number) const {
    for (const Partition& p : partitions_) {
      if (p.number == number) return &p;
    }
    return nullptr;
  }

  // Reference of a physical map of the partition `number`, made when the volume has none.
  std::uint16_t physicalRef(std::uint16_t number) {
    for (std::size_t i = 0; i < maps_.size(); ++i) {
      if (maps_[i].physical && maps_[i].number == number) return static_cast<std::uint16_t>(i);
    }
    Map made;
    made.number = number;
    // Appended at the end, so the references the volume uses do not shift. This may move `maps_`,
    // which is why resolveMetadata() works by index.
    maps_.push_back(made);
    return static_cast<std::uint16_t>(maps_.size() - 1);
  }

  // Finds each metadata partition's content through its file's entry, or the mirror's if that
  // fails. A map with neither becomes unusable, and the volume fails later only if its file set or
  // root needs it.
  bool resolveMetadata() {
    for (std::size_t i = 0; i < maps_.size(); ++i) {
      if (maps_[i].physical || !maps_[i].usable) continue;
      const std::uint16_t ref = physicalRef(maps_[i].number);
      UdfNode file;
      if (!(entry(ref, maps_[i].fileBlock, file) || entry(ref, maps_[i].mirrorBlock, file)) ||
          !file.embedded.empty()) {
        maps_[i].usable = false;
        continue;
      }
      maps_[i].extents = std::move(file.pieces);
    }
    return true;
  }

  // Turns a block of partition `ref` into an absolute sector; false when it lies outside the
  // partition or in an unrecorded part. With metadata pieces of 65536 bytes at sectors 1000 and
  // 5000, block 40 is at byte 81920, which is 16384 into the second piece: sector 5008.
  bool sectorOf(std::uint16_t ref, std::uint32_t block, std::uint32_t& sector) const {
    if (ref >= maps_.size() || !maps_[ref].usable) return false;
    const Map& map = maps_[ref];
    if (map.physical) {
      const Partition* p = partition(map.number);
      if (!p || block >= p->length) return false;
      const std::uint64_t at = std::uint64_t{p->start} + block;
      if (at > 0xFFFFFFFFu) return false;
      sector = static_cast<std::uint32_t>(at);
      return true;
    }
    std::uint64_t offset = std::uint64_t{block} * kUdfBlock;
    for (const UdfPiece& piece : map.extents) {
      if (offset < piece.bytes) {
        if (piece.zeros) return false;
        sector = piece.sector + static_cast<std::uint32_t>(offset / kUdfBlock);
        return true;
      }
      offset -= piece.bytes;
    }
    return false;
  }

  // Adds an extent of partition `ref` to `pieces`, split where the partition is not contiguous.
  bool extent(std::uint16_t ref, std::uint32_t block, std::uint32_t bytes,
              std::vector<UdfPiece>& pieces) const {
    while (bytes > 0) {
      std::uint32_t sector = 0;
      if (!sectorOf(ref, block, sector)) return false;
      // A physical partition is contiguous, so there the whole extent is one run. With the
      // metadata pieces of the example at sectorOf(), 8192 bytes from block 30 become 4096 at
      // sector 1030 and 4096 at sector 5000.
      std::uint32_t run = bytes;
      if (!maps_[ref].physical) {
        // To the end of the metadata file's extent that holds this block.
        std::uint64_t offset = std::uint64_t{block} * kUdfBlock;
        for (const UdfPiece& piece : maps_[ref].extents) {
          if (offset < piece.bytes) {
            run = static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, piece.bytes - offset));
            break;
          }
          offset -= piece.bytes;
        }
      }
      pieces.push_back({sector, run, false});
      bytes -= run;
      block += (run + kUdfBlock - 1) / kUdfBlock;
    }
    return true;
  }

  // Reads the entry at `block` of `ref` into `node` (not its children); false for anything but
  // a file or folder entry.
  bool entry(std::uint16_t ref, std::uint32_t block, UdfNode& node) {
    std::vector<std::uint8_t> data(kUdfBlock);
    std::uint32_t sector = 0;
    if (!sectorOf(ref, block, sector) || !fetch_(sector, data.data())) return false;
    const std::uint8_t* d = data.data();
    const bool extended = TagIs(d, kUdfTagExtendedFileEntry);
    if (!extended && !TagIs(d, kUdfTagFileEntry)) return false;
    const std::uint8_t type = d[16 + 11];
    if (type != kUdfTypeDirectory && type != kUdfTypeFile && type != kUdfTypeMetadata &&
        type != kUdfTypeMetadataMirror) {
      return false;
    }
    node.folder = type == kUdfTypeDirectory;
    node.entrySector = sector;
    node.bytes = Get64(d + 56);
    node.mode = Mode(Get32(d + 44));
    node.modified = Timestamp(d + (extended ? 92 : 84));
    // Extended entries have more fixed fields, so the lengths and what follows them lie further
    // on. The extended attributes come first, then the allocation descriptors.
    const std::size_t header = extended ? 216 : 176;
    const std::uint32_t eaBytes = Get32(d + (extended ? 208 : 168));
    const std::uint32_t adBytes = Get32(d + (extended ? 212 : 172));
    // Both areas must end within the sector, as everything after this reads from that one buffer.
    if (eaBytes > kUdfBlock || adBytes > kUdfBlock || header + eaBytes + adBytes > kUdfBlock)
      return false;
    const std::uint8_t* ads = d + header + eaBytes;
    // The low three bits of the flags tell what the allocation area holds: 0 short descriptors, 1
    // long ones, 3 the content itself. Other forms are refused.
    const int form = Get16(d + 16 + 18) & 7;
    if (form == 3) {
      node.embedded.assign(reinterpret_cast<const char*>(ads),
                           std::min<std::uint64_t>(adBytes, node.bytes));
      node.bytes = node.embedded.size();
      return true;
    }
    if (form > 1) return false;
    return allocations(ref, form == 1, std::vector<std::uint8_t>(ads, ads + adBytes), node);
  }

  // Turns descriptors into pieces until they cover `node.bytes`. Short ones refer to the entry's
  // own partition, long ones name theirs. Each outer pass handles one batch of descriptors, and
  // the limit on passes ends a chain that leads back to itself.
  bool allocations(std::uint16_t ref, bool longForm, std::vector<std::uint8_t> ads, UdfNode& node) {
    const std::size_t each = longForm ? 16 : 8;
    std::uint64_t total = 0;
    for (int extents = 0; extents < kMaxAllocationExtents; ++extents) {
      bool next = false;
      for (std::size_t at = 0; at + each <= ads.size() && total < node.bytes; at += each) {
        const std::uint8_t* ad = ads.data() + at;
        // The top two bits are the extent's kind and the low 30 its length: 0 is recorded data, 1
        // and 2 have no recorded content and read as zeros, 3 continues the list.
        const std::uint32_t kind = Get32(ad) >> 30;
        const std::uint32_t bytes = Get32(ad) & 0x3FFFFFFF;
        const std::uint32_t block = Get32(ad + 4);
        const std::uint16_t partRef = longForm ? Get16(ad + 8) : ref;
        if (bytes == 0) break;
        if (kind == 3) {  // the descriptors go on in an allocation extent
          std::vector<std::uint8_t> more(kUdfBlock);
          std::uint32_t sector = 0;
          if (!sectorOf(partRef, block, sector) || !fetch_(sector, more.data()) ||
              !TagIs(more.data(), kUdfTagAllocationExtent)) {
            return false;
          }
          // The descriptors follow a 24-byte header, so at most 2024 bytes of them fit in the
          // sector.
          const std::uint32_t length =
              std::min<std::uint32_t>(Get32(more.data() + 20), kUdfBlock - 24);
          ads.assign(more.begin() + 24, more.begin() + 24 + length);
          next = true;
          break;
        }
        // Extents may reach past the content's end: of 6144 bytes for a file of 5000, 5000 are
        // used.
        const std::uint32_t used =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, node.bytes - total));
        if (kind == 0) {
          if (!extent(partRef, block, used, node.pieces)) return false;
        } else {
          node.pieces.push_back({0, used, true});
        }
        total += used;
      }
      if (!next) break;
    }
    if (total < node.bytes) node.bytes = total;  // a short allocation: what is there
    return true;
  }

  // Reads the folder's content whole, because identifiers may cross blocks and pieces, then adds a
  // child for each usable one. Too deep or too large a folder, or one with an unreadable sector,
  // is left without children.
  void folder(UdfNode& node, int depth) {
    if (depth > kMaxDepth || node.bytes > kMaxFolderBytes) return;
    std::vector<std::uint8_t> data;
    if (!node.embedded.empty()) {
      data.assign(node.embedded.begin(), node.embedded.end());
    } else {
      std::vector<std::uint8_t> block(kUdfBlock);
      for (const UdfPiece& piece : node.pieces) {
        for (std::uint32_t done = 0; done < piece.bytes; done += kUdfBlock) {
          if (piece.zeros) {
            block.assign(kUdfBlock, 0);
          } else if (!fetch_(piece.sector + done / kUdfBlock, block.data())) {
            return;
          }
          data.insert(data.end(), block.begin(),
                      block.begin() + std::min(kUdfBlock, piece.bytes - done));
        }
      }
    }
    // A folder's content has served its purpose once it is in `data`.
    node.pieces.clear();
    node.embedded.clear();
    std::set<std::string> names;
    for (std::size_t at = 0; at + 38 <= data.size() && nodes_ < kMaxNodes;) {
      const std::uint8_t* fid = data.data() + at;
      // Each identifier's position comes from the length of the one before, so after a broken one
      // the rest cannot be found.
      if (!TagIs(fid, kUdfTagFileIdentifier)) break;
      const std::uint8_t nameBytes = fid[19];
      const std::uint16_t useBytes = Get16(fid + 36);
      if (at + 38 + useBytes + nameBytes > data.size()) break;
      // Identifiers are padded to four bytes: with no implementation use and 6 name bytes, 44 take
      // the place of 38 + 6 = 44, and 7 take 48. Moving on before the checks below lets them skip
      // an identifier with `continue`.
      at += (38 + useBytes + nameBytes + 3) & ~std::size_t{3};
      if (fid[18] & (kFidDeleted | kFidParent)) continue;
      UdfNode child;
      child.name = DecodeName(fid + 38 + useBytes, nameBytes);
      const std::uint32_t block = Get32(fid + 24);
      const std::uint16_t ref = Get16(fid + 28);
      // The first child of a name wins, so paths in the tree stay unique.
      if (child.name.empty() || !names.insert(child.name).second || !entry(ref, block, child))
        continue;
      // A folder is taken only where it is met first. Files are not recorded here, so one entry
      // may appear under several names.
      if (child.folder && !visited_.insert({ref, block}).second) continue;  // a loop
      ++nodes_;
      // Filled before it is moved into its parent, while it is still a local object that nothing
      // can relocate.
      if (child.folder) folder(child, depth + 1);
      node.children.push_back(std::move(child));
    }
  }

  // Held by reference, so the fetch function must outlive the reader.
  const SectorFetch& fetch_;
  std::vector<Partition> partitions_;
  std::vector<Map> maps_;
  std::uint32_t fileSetBlock_ = 0;
  std::uint16_t fileSetRef_ = 0;
  std::set<std::pair<std::uint16_t, std::uint32_t>> visited_;
  // Counted over the whole volume, not for each folder.
  std::size_t nodes_ = 0;
};

}  // namespace

UdfVolume ReadUdfVolume(const SectorFetch& fetch) {
  UdfVolume volume;
  Reader reader(fetch);
  // A failed attempt may already have set the label, so the result starts afresh and `ok` keeps
  // its default.
  if (!reader.volume(volume)) volume = UdfVolume{};
  return volume;
}

}  // namespace tessel3
