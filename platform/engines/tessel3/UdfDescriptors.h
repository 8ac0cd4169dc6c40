#pragma once
// The UDF descriptors the bridge writer lays down, each into one 2048-byte sector: tags with
// their checksum and CRC, OSTA compressed names, timestamps and entity identifiers.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace tessel3 {

constexpr std::uint32_t kUdfBlock = 2048;

// Descriptor tag identifiers.
enum UdfTagId : std::uint16_t {
  kUdfTagPrimaryVolume = 1,
  kUdfTagAnchor = 2,
  kUdfTagImplementationUse = 4,
  kUdfTagPartition = 5,
  kUdfTagLogicalVolume = 6,
  kUdfTagUnallocatedSpace = 7,
  kUdfTagTerminator = 8,
  kUdfTagIntegrity = 9,
  kUdfTagFileSet = 256,
  kUdfTagFileIdentifier = 257,
  kUdfTagAllocationExtent = 258,
  kUdfTagFileEntry = 261,
  kUdfTagExtendedFileEntry = 266,
};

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

// Partition references of the logical volume: the physical partition, and from revision 2.50
// the metadata partition that holds the file set, the entries and the folders.
constexpr std::uint16_t kUdfPhysical = 0;
constexpr std::uint16_t kUdfMetadata = 1;

// The metadata partition's map: where its file and mirror entries lie in the physical partition.
struct UdfMetadataMap {
  std::uint32_t fileBlock = 0;
  std::uint32_t mirrorBlock = 0;
  std::uint32_t unitBlocks = 32;  // allocation and alignment unit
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
// `metadata` adds the metadata partition's map, and the file set lies in that partition.
void UdfLogicalVolume(std::uint8_t* sector, const UdfVolumeInfo& info, std::uint32_t location,
                      std::uint32_t sequenceNumber, std::uint32_t fileSetBlock,
                      std::uint32_t integrityLocation, const UdfMetadataMap* metadata = nullptr);
void UdfUnallocatedSpace(std::uint8_t* sector, std::uint16_t revision, std::uint32_t location,
                         std::uint32_t sequenceNumber);
void UdfTerminator(std::uint8_t* sector, std::uint16_t revision, std::uint32_t location);

struct UdfIntegrity {
  std::vector<std::uint32_t> partitionLengths;  // blocks, by partition reference
  std::uint64_t nextUniqueId = 0;
  std::uint32_t files = 0;
  std::uint32_t directories = 0;
};
void UdfLogicalVolumeIntegrity(std::uint8_t* sector, const UdfVolumeInfo& info,
                               std::uint32_t location, const UdfIntegrity& integrity);

// Partition contents; `block` is the logical block in the partition.
void UdfFileSet(std::uint8_t* sector, const UdfVolumeInfo& info, std::uint32_t block,
                std::uint32_t rootBlock, std::uint16_t rootPartition = kUdfPhysical);

// File types of an entry's ICB tag.
constexpr std::uint8_t kUdfTypeDirectory = 4;
constexpr std::uint8_t kUdfTypeFile = 5;
constexpr std::uint8_t kUdfTypeMetadata = 250;
constexpr std::uint8_t kUdfTypeMetadataMirror = 251;

struct UdfEntry {
  std::uint8_t type = kUdfTypeFile;
  std::uint64_t bytes = 0;
  std::vector<UdfExtent> extents;
  // Extents of the entry's own partition (short allocation descriptors), or, when set, of this
  // partition reference (long ones): file content lies outside the metadata partition.
  std::optional<std::uint16_t> extentPartition;
  std::uint16_t links = 1;
  std::time_t modified = 0;
  std::uint64_t uniqueId = 0;
};
void UdfFileEntry(std::uint8_t* sector, const UdfVolumeInfo& info, std::uint32_t block,
                  const UdfEntry& entry);
// Allocation descriptors one file entry holds, short or long.
std::size_t UdfMaxExtentsPerEntry(bool longDescriptors);
// Longest extent a short allocation descriptor records, a whole number of blocks.
constexpr std::uint32_t kUdfMaxExtentBytes = (1u << 30) - kUdfBlock;

// A file identifier descriptor; `block` is where it begins. Empty `name` is the parent entry.
struct UdfIdentifier {
  std::string name;
  bool directory = false;
  bool parent = false;
  std::uint32_t icbBlock = 0;
  std::uint64_t uniqueId = 0;
  std::uint16_t icbPartition = kUdfPhysical;
};
std::vector<std::uint8_t> UdfFileIdentifier(const UdfIdentifier& identifier,
                                            std::uint16_t revision, std::uint32_t block);
std::size_t UdfFileIdentifierBytes(const std::string& name);

}  // namespace tessel3
