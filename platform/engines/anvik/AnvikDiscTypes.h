#pragma once
// The disc-type bit set, the sector types and the figures of each medium: which family it belongs
// to, whether it can be written or erased, its capacity and the gap before a later session.

#include <cstdint>
#include <string_view>

namespace anvik {

enum DiscType : std::int32_t {
  kNoDisc = 0,
  kCdRom = 0x2,
  kCdR = 0x4,
  kCdRw = 0x8,
  kDvdRom = 0x10,
  kDvdRam = 0x20,
  kDvdPlusR = 0x40,
  kDvdPlusRw = 0x80,
  kDvdMinusR = 0x100,
  kDvdMinusRw = 0x200,
  kDvdPlusRDl = 0x400,
  kBdRom = 0x800,
  kBdR = 0x1000,
  kBdRe = 0x2000,
  kBdRDl = 0x4000,
  kBdReDl = 0x8000,
  kDvdPlusRwDl = 0x10000,
  kDvdMinusRDl = 0x1000000,
  kUnreadableDisc = 99,
};

enum class DiscFamily { None, Cd, Dvd, Bd };

// Sector types of a track, as `ReadCDSectors` and `WriteSectors` take them.
constexpr std::int32_t kAudioSector = 1;  // 2352 bytes
constexpr std::int32_t kDataSector = 2;   // 2048 bytes
constexpr std::int32_t kMode2Sector = 3;  // 2336 bytes; 4 and 5 are the same size

constexpr std::int32_t kDataSectorSize = 2048;

bool IsKnownDiscType(std::int32_t type);
DiscFamily FamilyOf(std::int32_t type);
bool IsRecordable(std::int32_t type);
bool IsRewritable(std::int32_t type);
// Capacity in 2048-byte sectors of a blank medium of this type; 0 for read-only types.
std::int32_t CapacityOf(std::int32_t type);
// Sectors between the end of a closed session and the start of the next one.
std::int32_t SessionGapOf(DiscFamily family);
// The read-only type that holds an image of this many 2048-byte sectors.
std::int32_t RomTypeForSectors(std::int64_t sectors);
// 2352, 2048 or 2336 for a valid sector type, 0 otherwise.
std::int32_t SectorSizeOf(std::int32_t sectorType);
// Types 3, 4 and 5 all name mode 2 sectors.
std::int32_t CanonicalSectorType(std::int32_t sectorType);
// Kilobytes per second at 1x for the family (CD 176.4).
double SpeedUnitOf(DiscFamily family);
std::string_view DiscTypeName(std::int32_t type);
// The type named by `name` ("CD-RW", "cdrw", "BD-R DL"...), or 0 when none matches.
std::int32_t DiscTypeFromName(std::string_view name);

std::int32_t AllReadableMask();
std::int32_t AllWritableMask();

}  // namespace anvik
