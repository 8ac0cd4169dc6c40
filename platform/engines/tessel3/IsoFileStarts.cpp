/*
 * Walks the directory tree of an ISO 9660 image and fills a map from path to first sector.
 * ReadIsoFileStarts checks the volume descriptor and hands the root's extent to Walker, which goes
 * through the directory records sector by sector and calls itself for subfolders. A name comes
 * from the record's Rock Ridge entries, or from its plain identifier when they give none. A
 * failure anywhere ends the whole walk with false, and the map then keeps what was added before
 * it.
 */
#include "platform/engines/tessel3/IsoFileStarts.h"

#include <cstring>
#include <vector>

namespace tessel3 {

namespace {

constexpr std::uint32_t kSector = 2048;
constexpr std::uint8_t kFlagDirectory = 0x02;
constexpr int kMaxDepth = 1000;  // far beyond what the writer makes; stops a looping tree

// The top byte is widened first: as an int, a value of 0x80 or more shifted by 24 would reach the
// sign bit.
std::uint32_t Le32(const std::uint8_t* at) {
  return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

class Walker {
 public:
  Walker(const SectorFetch& fetch, std::map<std::string, std::uint32_t>& starts)
      : fetch_(fetch), starts_(starts) {}

  bool folder(std::uint32_t extent, std::uint32_t bytes, const std::string& path, int depth) {
    if (depth > kMaxDepth) return false;
    std::vector<std::uint8_t> sector(kSector);
    for (std::uint32_t done = 0; done < bytes; done += kSector) {
      if (!fetch_(extent + done / kSector, sector.data())) return false;
      for (std::uint32_t at = 0; at < kSector;) {
        const std::uint8_t* record = sector.data() + at;
        const std::uint8_t length = record[0];
        if (length == 0) break;  // the rest of the sector is padding
        // The order of the tests matters: the first two establish that at least 34 bytes lie
        // inside the sector before record[32] is read.
        if (length < 34 || at + length > kSector || 33 + record[32] > length) return false;
        at += length;
        const std::uint8_t idLength = record[32];
        if (idLength == 1 && record[33] <= 1) continue;  // "." and ".."
        std::string name;
        if (!rockRidgeName(record, length, name)) return false;
        if (name.empty()) {
          name.assign(reinterpret_cast<const char*>(record + 33), idLength);
          // "README.TXT;1" becomes "README.TXT"; without a ';' the whole identifier stays.
          name = name.substr(0, name.find(';'));
        }
        const std::string child = path + "/" + name;
        if (record[25] & kFlagDirectory) {
          if (!folder(Le32(record + 2), Le32(record + 10), child, depth + 1)) return false;
        } else {
          starts_.emplace(child, Le32(record + 2));  // a file in several extents: its first
        }
      }
    }
    return true;
  }

 private:
  // The "NM" entries of the system use area and of its continuation areas.
  bool rockRidgeName(const std::uint8_t* record, std::uint8_t length, std::string& name) {
    // The identifier is padded to an even offset: 4 bytes give 33 + 4 + 1 = 38, 5 bytes give 38
    // with no pad. The clamp below yields an empty area when a record ends before its pad byte.
    std::size_t at = 33 + record[32] + ((record[32] % 2 == 0) ? 1 : 0);
    std::vector<std::uint8_t> area(record + std::min<std::size_t>(at, length), record + length);
    for (int continuation = 0; continuation < 16; ++continuation) {
      std::uint32_t nextBlock = 0, nextOffset = 0, nextLength = 0;
      for (std::size_t i = 0; i + 4 <= area.size();) {
        const std::uint8_t* entry = area.data() + i;
        const std::uint8_t entryLength = entry[2];
        // An entry length of zero would leave `i` in place and loop forever.
        if (entryLength < 4 || i + entryLength > area.size()) break;
        if (entry[0] == 'N' && entry[1] == 'M' && entryLength >= 5) {
          // The text follows a flags byte, and a long name may be split over several entries, so
          // the pieces are joined.
          name.append(reinterpret_cast<const char*>(entry + 5), entryLength - 5);
        } else if (entry[0] == 'C' && entry[1] == 'E' && entryLength >= 28) {
          nextBlock = Le32(entry + 4);
          nextOffset = Le32(entry + 12);
          nextLength = Le32(entry + 20);
        } else if (entry[0] == 'S' && entry[1] == 'T') {
          break;
        }
        i += entryLength;
      }
      if (nextLength == 0) return true;
      // The offset is tested first so that the subtraction cannot wrap; an offset of 2000 leaves
      // room for 48 bytes.
      if (nextOffset >= kSector || nextLength > kSector - nextOffset) return false;
      std::vector<std::uint8_t> sector(kSector);
      if (!fetch_(nextBlock, sector.data())) return false;
      area.assign(sector.begin() + nextOffset, sector.begin() + nextOffset + nextLength);
    }
    return true;
  }

  const SectorFetch& fetch_;
  std::map<std::string, std::uint32_t>& starts_;
};

}  // namespace

bool ReadIsoFileStarts(const SectorFetch& fetch, std::uint32_t descriptorSector,
                       std::map<std::string, std::uint32_t>& starts) {
  std::vector<std::uint8_t> descriptor(kSector);
  if (!fetch(descriptorSector, descriptor.data())) return false;
  if (descriptor[0] != 1 || std::memcmp(descriptor.data() + 1, "CD001", 5) != 0) return false;
  const std::uint8_t* root = descriptor.data() + 156;
  return Walker(fetch, starts).folder(Le32(root + 2), Le32(root + 10), "", 0);
}

}  // namespace tessel3
