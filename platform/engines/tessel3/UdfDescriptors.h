#pragma once
// The UDF descriptors the bridge writer lays down, each into one 2048-byte sector: tags with
// their checksum and CRC, OSTA compressed names, timestamps and entity identifiers.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace tessel3 {

constexpr std::uint32_t kUdfBlock = 2048;

// Revision as UDF writes it: 0x0102, 0x0201, 0x0250.
struct UdfVolumeInfo {
  std::uint16_t revision = 0x0201;
  std::string label;  // UTF-8
  std::time_t recorded = 0;
};

// An extent of a partition: logical block and bytes.
struct UdfExtent {
  std::uint32_t block = 0;
  std::uint32_t bytes = 0;
};

void UdfPut16(std::uint8_t* at, std::uint16_t value);
void UdfPut32(std::uint8_t* at, std::uint32_t value);
void UdfPut64(std::uint8_t* at, std::uint64_t value);

// Fills the tag at the start of `descriptor` (`bytes` long, tag included) for `location`.
void UdfTag(std::uint8_t* descriptor, std::uint16_t id, std::uint16_t revision,
            std::uint32_t location, std::size_t bytes);
std::uint16_t UdfCrc(const std::uint8_t* data, std::size_t bytes);

// OSTA compressed unicode of `utf8` (8-bit when every character fits, else 16-bit), at most
// `maxBytes` long with its compression byte.
std::vector<std::uint8_t> UdfName(const std::string& utf8, std::size_t maxBytes);
// A fixed-size dstring field: the name, then its length in the last byte.
void UdfDString(std::uint8_t* field, std::size_t fieldBytes, const std::string& utf8);
void UdfTimestamp(std::uint8_t* at, std::time_t time);

// Volume recognition: "BEA01", "NSR02"/"NSR03", "TEA01".
void UdfRecognition(std::uint8_t* sector, const char* id);

// Volume descriptor sequence members; `location` is the absolute sector.
void UdfAnchor(std::uint8_t* sector, std::uint16_t revision, std::uint32_t location,
               std::uint32_t mainVds, std::uint32_t reserveVds);
void UdfPrimaryVolume(std::uint8_t* sector, const UdfVolumeInfo& info, std::uint32_t location,
                      std::uint32_t sequenceNumber);
void UdfImplementationUse(std::uint8_t* sector, const UdfVolumeInfo& info,
                          std::uint32_t location, std::uint32_t sequenceNumber);
void UdfPartition(std::uint8_t* sector, const UdfVolumeInfo& info, std::uint32_t location,
                  std::uint32_t sequenceNumber, std::uint32_t start, std::uint32_t length);
void UdfLogicalVolume(std::uint8_t* sector, const UdfVolumeInfo& info, std::uint32_t location,
                      std::uint32_t sequenceNumber, std::uint32_t fileSetBlock,
                      std::uint32_t integrityLocation);
void UdfUnallocatedSpace(std::uint8_t* sector, std::uint16_t revision, std::uint32_t location,
                         std::uint32_t sequenceNumber);
void UdfTerminator(std::uint8_t* sector, std::uint16_t revision, std::uint32_t location);

struct UdfIntegrity {
  std::uint32_t partitionLength = 0;
  std::uint64_t nextUniqueId = 0;
  std::uint32_t files = 0;
  std::uint32_t directories = 0;
};
void UdfLogicalVolumeIntegrity(std::uint8_t* sector, const UdfVolumeInfo& info,
                               std::uint32_t location, const UdfIntegrity& integrity);

// Partition contents; `block` is the logical block in the partition.
void UdfFileSet(std::uint8_t* sector, const UdfVolumeInfo& info, std::uint32_t block,
                std::uint32_t rootBlock);

struct UdfEntry {
  bool directory = false;
  std::uint64_t bytes = 0;
  std::vector<UdfExtent> extents;  // short allocation descriptors
  std::uint16_t links = 1;
  std::time_t modified = 0;
  std::uint64_t uniqueId = 0;
};
void UdfFileEntry(std::uint8_t* sector, const UdfVolumeInfo& info, std::uint32_t block,
                  const UdfEntry& entry);
// Short allocation descriptors one file entry holds.
std::size_t UdfMaxExtentsPerEntry();
// Longest extent a short allocation descriptor records, a whole number of blocks.
constexpr std::uint32_t kUdfMaxExtentBytes = (1u << 30) - kUdfBlock;

// A file identifier descriptor; `block` is where it begins. Empty `name` is the parent entry.
struct UdfIdentifier {
  std::string name;
  bool directory = false;
  bool parent = false;
  std::uint32_t icbBlock = 0;
  std::uint64_t uniqueId = 0;
};
std::vector<std::uint8_t> UdfFileIdentifier(const UdfIdentifier& identifier,
                                            std::uint16_t revision, std::uint32_t block);
std::size_t UdfFileIdentifierBytes(const std::string& name);

}  // namespace tessel3
