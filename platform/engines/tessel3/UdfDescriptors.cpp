/*
 * Encodes the records of a read-only UDF volume, from the volume descriptors down to file entries
 * and directory records, as bytes at fixed offsets. Most builders clear the caller's block, fill
 * in the fields with the small writers at the top, and call UdfTag last, because the tag carries a
 * checksum of the finished body. Text passes through UdfName, which picks the character width and
 * cuts at the field's limit. Nothing is kept between calls: the caller chooses all positions and
 * must pass matching ones to the records that refer to each other.
 */
#include "platform/engines/tessel3/UdfDescriptors.h"

#include <cstdio>
#include <cstring>

namespace tessel3 {

namespace {

// A file entry's fixed part; the allocation descriptors follow directly after it in the same
// block.
constexpr std::size_t kFileEntryHeader = 176;
constexpr std::size_t kShortAdBytes = 8;
constexpr std::size_t kLongAdBytes = 16;
constexpr std::uint8_t kOsClassUnix = 4;  // OS class and identifier in identifier suffixes
constexpr std::uint8_t kOsLinux = 5;

// Descriptor tag version: 2 up to revision 1.50, 3 after.
std::uint16_t TagVersion(std::uint16_t revision) { return revision > 0x0150 ? 3 : 2; }

// Writes 24 bytes of a 64-byte field; the rest must already be zero, which the callers ensure by
// clearing the sector first.
void CharSpec(std::uint8_t* at) {
  at[0] = 0;  // CS0
  std::memcpy(at + 1, "OSTA Compressed Unicode", 23);
}

// Fills a 32-byte field: a flags byte, up to 23 characters of identifier, and 8 suffix bytes from
// offset 24. It clears the whole field, so a suffix has to be written after this call.
void EntityId(std::uint8_t* at, const char* id) {
  std::memset(at, 0, 32);
  std::memcpy(at + 1, id, std::strlen(id));
}

void Implementation(std::uint8_t* at) {
  EntityId(at, "*Zorb");
  at[24] = kOsClassUnix;
  at[25] = kOsLinux;
}

// Unlike the suffix written by Implementation, this one starts with the UDF revision, which moves
// the OS class and identifier to bytes 26 and 27.
void UdfIdentifierSuffix(std::uint8_t* at, const char* id, std::uint16_t revision) {
  EntityId(at, id);
  UdfPut16(at + 24, revision);
  at[26] = kOsClassUnix;
  at[27] = kOsLinux;
}

void Domain(std::uint8_t* at, std::uint16_t revision) {
  EntityId(at, "*OSTA UDF Compliant");
  UdfPut16(at + 24, revision);
  at[26] = 0x03;  // hard and soft write protected: the medium is read-only
}

// A long allocation descriptor: length, block within the partition, partition reference, then six
// bytes of implementation use. Bytes 10 and 11 are not written, so the target must be zeroed
// beforehand. Only the low 32 bits of the unique id fit.
void LongAd(std::uint8_t* at, std::uint32_t bytes, std::uint32_t block, std::uint16_t partition,
            std::uint64_t uniqueId = 0) {
  UdfPut32(at, bytes);
  UdfPut32(at + 4, block);
  UdfPut16(at + 8, partition);
  UdfPut32(at + 12, static_cast<std::uint32_t>(uniqueId));
}

// Decodes UTF-8 without ever failing: a byte that cannot start a character, or a sequence running
// past the end of the string, becomes U+FFFD and decoding resumes at the next byte.
std::vector<std::uint32_t> CodePoints(const std::string& utf8) {
  std::vector<std::uint32_t> points;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + extra > utf8.size() - 1) {
      points.push_back(0xFFFD);  // a stray byte
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits: 0x1F for one extra byte, 0x0F for two, 0x07 for
    // three. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    std::uint32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) point = (point << 6) | (static_cast<std::uint8_t>(utf8[i + k]) & 0x3F);
    points.push_back(point);
    i += 1 + extra;
  }
  return points;
}

}  // namespace

// Stores the low byte first whatever the host's byte order, and needs no alignment; the wider
// writers build on it.
void UdfPut16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void UdfPut32(std::uint8_t* at, std::uint32_t value) {
  UdfPut16(at, static_cast<std::uint16_t>(value));
  UdfPut16(at + 2, static_cast<std::uint16_t>(value >> 16));
}

void UdfPut64(std::uint8_t* at, std::uint64_t value) {
  UdfPut32(at, static_cast<std::uint32_t>(value));
  UdfPut32(at + 4, static_cast<std::uint32_t>(value >> 32));
}

// CRC-16 with polynomial 0x1021, start value 0, highest bit first. The single byte 0x01 enters as
// 0x0100, reaches 0x8000 after seven shifts and ends as 0x1021.
std::uint16_t UdfCrc(const std::uint8_t* data, std::size_t bytes) {
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < bytes; ++i) {
    crc ^= static_cast<std::uint16_t>(data[i] << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                           : static_cast<std::uint16_t>(crc << 1);
    }
  }
  return crc;
}

// Writes the 16-byte tag in front of a finished descriptor. `bytes` counts the tag too and must be
// at least 16: 512 gives a CRC over 496 bytes. Any change to the body after this call makes the
// CRC wrong. `location` is the descriptor's own address, an absolute sector for volume descriptors
// and a partition block for the file structures.
void UdfTag(std::uint8_t* descriptor, std::uint16_t id, std::uint16_t revision,
            std::uint32_t location, std::size_t bytes) {
  UdfPut16(descriptor, id);
  UdfPut16(descriptor + 2, TagVersion(revision));
  descriptor[5] = 0;
  UdfPut16(descriptor + 6, 1);  // serial number
  const auto crcBytes = static_cast<std::uint16_t>(bytes - 16);
  UdfPut16(descriptor + 8, UdfCrc(descriptor + 16, crcBytes));
  UdfPut16(descriptor + 10, crcBytes);
  UdfPut32(descriptor + 12, location);
  // The checksum adds up the tag's bytes except its own at offset 4, so it must come after the CRC
  // fields are set.
  std::uint8_t sum = 0;
  for (int i = 0; i < 16; ++i) {
    if (i != 4) sum = static_cast<std::uint8_t>(sum + descriptor[i]);
  }
  descriptor[4] = sum;
}

// Returns a compression id, 8 or 16, followed by one or two bytes per UTF-16 unit. A single unit
// of 0x100 or more makes the whole name wide. `maxBytes` includes the id: 255 leaves room for 254
// narrow characters or 127 wide units, and what does not fit is cut off.
std::vector<std::uint8_t> UdfName(const std::string& utf8, std::size_t maxBytes) {
  std::vector<std::uint16_t> units;
  for (std::uint32_t point : CodePoints(utf8)) {
    if (point >= 0x10000) {
      // U+1F600 leaves 0xF600 here, which splits into D83D and DE00.
      point -= 0x10000;
      units.push_back(static_cast<std::uint16_t>(0xD800 + (point >> 10)));
      units.push_back(static_cast<std::uint16_t>(0xDC00 + (point & 0x3FF)));
    } else {
      units.push_back(static_cast<std::uint16_t>(point));
    }
  }
  bool narrow = true;
  for (std::uint16_t unit : units) narrow = narrow && unit < 0x100;
  std::vector<std::uint8_t> name{static_cast<std::uint8_t>(narrow ? 8 : 16)};
  for (std::size_t i = 0; i < units.size(); ++i) {
    const std::uint16_t unit = units[i];
    if (narrow) {
      if (name.size() + 1 > maxBytes) break;
      name.push_back(static_cast<std::uint8_t>(unit));
    } else {
      // Never split a surrogate pair at the limit.
      const bool pair = unit >= 0xD800 && unit < 0xDC00;
      if (name.size() + (pair ? 4 : 2) > maxBytes) break;
      // The wide form is high byte first, unlike the numbers in the descriptors.
      name.push_back(static_cast<std::uint8_t>(unit >> 8));
      name.push_back(static_cast<std::uint8_t>(unit));
    }
  }
  return name;
}

// A fixed-size text field whose last byte holds the used length, compression id included. "DATA"
// becomes 08 44 41 54 41 with a final 5. An empty string leaves the field all zero, length
// included, rather than storing a lone compression id.
void UdfDString(std::uint8_t* field, std::size_t fieldBytes, const std::string& utf8) {
  std::memset(field, 0, fieldBytes);
  if (utf8.empty()) return;
  const std::vector<std::uint8_t> name = UdfName(utf8, fieldBytes - 1);
  std::memcpy(field, name.data(), name.size());
  field[fieldBytes - 1] = static_cast<std::uint8_t>(name.size());
}

void UdfTimestamp(std::uint8_t* at, std::time_t time) {
  std::tm utc{};
  gmtime_r(&time, &utc);
  // The top four bits are the time type, 1 for local time; the low twelve are the offset in
  // minutes.
  UdfPut16(at, 0x1000);  // local time, offset 0: UTC
  UdfPut16(at + 2, static_cast<std::uint16_t>(utc.tm_year + 1900));
  at[4] = static_cast<std::uint8_t>(utc.tm_mon + 1);
  at[5] = static_cast<std::uint8_t>(utc.tm_mday);
  at[6] = static_cast<std::uint8_t>(utc.tm_hour);
  at[7] = static_cast<std::uint8_t>(utc.tm_min);
  at[8] = static_cast<std::uint8_t>(utc.tm_sec);
  at[9] = at[10] = at[11] = 0;
}

// A volume recognition record carries no tag, only a zero type byte, five identifier characters
// and version 1. `id` must have at least five characters.
void UdfRecognition(std::uint8_t* sector, const char* id) {
  std::memset(sector, 0, kUdfBlock);
  std::memcpy(sector + 1, id, 5);
  sector[6] = 1;
}

void UdfAnchor(std::uint8_t* sector, std::uint16_t revision, std::uint32_t location,
               std::uint32_t mainVds, std::uint32_t reserveVds) {
  std::memset(sector, 0, kUdfBlock);
  // Two extents, each a length in bytes followed by a sector: 16 blocks for the main descriptor
  // sequence and 16 for its reserve copy.
  UdfPut32(sector + 16, 16 * kUdfBlock);
  UdfPut32(sector + 20, mainVds);
  UdfPut32(sector + 24, 16 * kUdfBlock);
  UdfPut32(sector + 28, reserveVds);
  UdfTag(sector, kUdfTagAnchor, revision, location, 512);
}

void UdfPrimaryVolume(std::uint8_t* sector, const UdfVolumeInfo& info, std::uint32_t location,
                      std::uint32_t sequenceNumber) {
  std::memset(sector, 0, kUdfBlock);
  UdfPut32(sector + 16, sequenceNumber);
  UdfDString(sector + 24, 32, info.label);
  UdfPut16(sector + 56, 1);
  UdfPut16(sector + 58, 1);
  UdfPut16(sector + 60, 2);  // interchange level: a single volume
  UdfPut16(sector + 62, 2);
  UdfPut32(sector + 64, 1);  // character set list: CS0
  UdfPut32(sector + 68, 1);
  // The volume set identifier starts with 16 hex digits that make it unique.
  char unique[17];
  // The digits are the recording time in seconds. With the compression id they take 17 of the
  // field's 127 text bytes, so a narrow label keeps up to 110 characters.
  std::snprintf(unique, sizeof unique, "%016llX", static_cast<unsigned long long>(info.recorded));
  UdfDString(sector + 72, 128, std::string(unique) + info.label);
  CharSpec(sector + 200);
  CharSpec(sector + 264);
  Implementation(sector + 344);
  UdfTimestamp(sector + 376, info.recorded);
  Implementation(sector + 388);
  UdfTag(sector, kUdfTagPrimaryVolume, info.revision, location, 512);
}

void UdfImplementationUse(std::uint8_t* sector, const UdfVolumeInfo& info,
                          std::uint32_t location, std::uint32_t sequenceNumber) {
  std::memset(sector, 0, kUdfBlock);
  UdfPut32(sector + 16, sequenceNumber);
  UdfIdentifierSuffix(sector + 20, "*UDF LV Info", info.revision);
  CharSpec(sector + 52);
  UdfDString(sector + 116, 128, info.label);
  Implementation(sector + 352);
  UdfTag(sector, kUdfTagImplementationUse, info.revision, location, 512);
}

// `start` is an absolute sector and `length` a count of blocks; block numbers inside the partition
// count from `start`.
void UdfPartition(std::uint8_t* sector, const UdfVolumeInfo& info, std::uint32_t location,
                  std::uint32_t sequenceNumber, std::uint32_t start, std::uint32_t length) {
  std::memset(sector, 0, kUdfBlock);
  UdfPut32(sector + 16, sequenceNumber);
  UdfPut16(sector + 20, 1);  // allocated
  UdfPut16(sector + 22, 0);  // partition number
  EntityId(sector + 24, info.revision > 0x0150 ? "+NSR03" : "+NSR02");
  UdfPut32(sector + 184, 1);  // read-only access
  UdfPut32(sector + 188, start);
  UdfPut32(sector + 192, length);
  Implementation(sector + 196);
  UdfTag(sector, kUdfTagPartition, info.revision, location, 512);
}

void UdfLogicalVolume(std::uint8_t* sector, const UdfVolumeInfo& info, std::uint32_t location,
                      std::uint32_t sequenceNumber, std::uint32_t fileSetBlock,
                      std::uint32_t integrityLocation, const UdfMetadataMap* metadata) {
  std::memset(sector, 0, kUdfBlock);
  UdfPut32(sector + 16, sequenceNumber);
  CharSpec(sector + 20);
  UdfDString(sector + 84, 128, info.label);
  UdfPut32(sector + 212, kUdfBlock);
  Domain(sector + 216, info.revision);
  // The file set is addressed by partition reference: in the metadata partition when there is one,
  // otherwise in the physical one.
  LongAd(sector + 248, kUdfBlock, fileSetBlock, metadata ? kUdfMetadata : kUdfPhysical);
  // The map table is 6 bytes for the plain partition, plus 64 for the metadata one, so the tag
  // covers 446 or 510 bytes.
  const std::uint32_t mapBytes = metadata ? 6 + 64 : 6;
  UdfPut32(sector + 264, mapBytes);
  UdfPut32(sector + 268, metadata ? 2 : 1);
  Implementation(sector + 272);
  UdfPut32(sector + 432, 2 * kUdfBlock);  // integrity sequence: the descriptor and a terminator
  UdfPut32(sector + 436, integrityLocation);
  sector[440] = 1;  // type 1 partition map
  sector[441] = 6;
  UdfPut16(sector + 442, 1);  // volume sequence number
  UdfPut16(sector + 444, 0);  // partition number
  if (metadata) {
    std::uint8_t* map = sector + 446;  // type 2: the metadata partition over partition 0
    map[0] = 2;
    map[1] = 64;
    UdfIdentifierSuffix(map + 4, "*UDF Metadata Partition", info.revision);
    UdfPut16(map + 36, 1);
    UdfPut16(map + 38, 0);
    UdfPut32(map + 40, metadata->fileBlock);
    UdfPut32(map + 44, metadata->mirrorBlock);
    UdfPut32(map + 48, 0xFFFFFFFFu);  // no bitmap: nothing is ever allocated later
    UdfPut32(map + 52, metadata->unitBlocks);
    UdfPut16(map + 56, static_cast<std::uint16_t>(metadata->unitBlocks));
    map[58] = 0;  // the mirror shares the metadata file's extent
  }
  UdfTag(sector, kUdfTagLogicalVolume, info.revision, location, 440 + mapBytes);
}

// The extent count at offset 20 stays zero, as a read-only medium has no free space to list; the
// descriptor therefore ends after 24 bytes.
void UdfUnallocatedSpace(std::uint8_t* sector, std::uint16_t revision, std::uint32_t location,
                         std::uint32_t sequenceNumber) {
  std::memset(sector, 0, kUdfBlock);
  UdfPut32(sector + 16, sequenceNumber);
  UdfTag(sector, kUdfTagUnallocatedSpace, revision, location, 24);
}

void UdfTerminator(std::uint8_t* sector, std::uint16_t revision, std::uint32_t location) {
  std::memset(sector, 0, kUdfBlock);
  UdfTag(sector, kUdfTagTerminator, revision, location, 512);
}

// The layout shifts with the number of partitions, since two tables of 4-byte entries precede the
// implementation use. With two partitions the sizes start at 88, the implementation use at 96, and
// the tag covers 142 bytes.
void UdfLogicalVolumeIntegrity(std::uint8_t* sector, const UdfVolumeInfo& info,
                               std::uint32_t location, const UdfIntegrity& integrity) {
  std::memset(sector, 0, kUdfBlock);
  UdfTimestamp(sector + 16, info.recorded);
  UdfPut32(sector + 28, 1);  // closed
  UdfPut64(sector + 40, integrity.nextUniqueId);
  const auto partitions = static_cast<std::uint32_t>(integrity.partitionLengths.size());
  UdfPut32(sector + 72, partitions);
  UdfPut32(sector + 76, 46);  // implementation use bytes
  // Free space tables (all 0), then the sizes.
  for (std::uint32_t i = 0; i < partitions; ++i) {
    UdfPut32(sector + 80 + 4 * (partitions + i), integrity.partitionLengths[i]);
  }
  std::uint8_t* use = sector + 80 + 8 * partitions;
  Implementation(use);
  UdfPut32(use + 32, integrity.files);
  UdfPut32(use + 36, integrity.directories);
  UdfPut16(use + 40, info.revision);  // minimum read revision
  UdfPut16(use + 42, info.revision);  // minimum write revision
  UdfPut16(use + 44, info.revision);  // maximum write revision
  UdfTag(sector, kUdfTagIntegrity, info.revision, location, 80 + 8 * partitions + 46);
}

// The tag takes a partition block, not an absolute sector. The label is stored twice, and the
// 32-byte field at 304 cuts it to 30 narrow characters.
void UdfFileSet(std::uint8_t* sector, const UdfVolumeInfo& info, std::uint32_t block,
                std::uint32_t rootBlock, std::uint16_t rootPartition) {
  std::memset(sector, 0, kUdfBlock);
  UdfTimestamp(sector + 16, info.recorded);
  UdfPut16(sector + 28, 3);
  UdfPut16(sector + 30, 3);
  UdfPut32(sector + 32, 1);
  UdfPut32(sector + 36, 1);
  CharSpec(sector + 48);
  UdfDString(sector + 112, 128, info.label);
  CharSpec(sector + 240);
  UdfDString(sector + 304, 32, info.label);
  LongAd(sector + 400, kUdfBlock, rootBlock, rootPartition);
  Domain(sector + 416, info.revision);
  UdfTag(sector, kUdfTagFileSet, info.revision, block, 512);
}

// With 2048-byte blocks, 1872 bytes remain after the header: 234 short descriptors or 117 long
// ones.
std::size_t UdfMaxExtentsPerEntry(bool longDescriptors) {
  return (kUdfBlock - kFileEntryHeader) / (longDescriptors ? kLongAdBytes : kShortAdBytes);
}

// Builds the entry for a file, folder or other typed object in one block. Callers must keep
// entry.extents within UdfMaxExtentsPerEntry, because the descriptors have only the rest of this
// block. Setting extentPartition selects long descriptors that name the partition; without it,
// extents lie in the partition that holds the entry.
void UdfFileEntry(std::uint8_t* sector, const UdfVolumeInfo& info, std::uint32_t block,
                  const UdfEntry& entry) {
  std::memset(sector, 0, kUdfBlock);
  std::uint8_t* icb = sector + 16;
  const bool longAds = entry.extentPartition.has_value();
  UdfPut16(icb + 4, 4);  // strategy 4: a single entry
  UdfPut16(icb + 8, 1);
  icb[11] = entry.type;
  UdfPut16(icb + 18, longAds ? 1 : 0);  // short or long allocation descriptors
  UdfPut32(sector + 36, 0xFFFFFFFFu);  // no owner
  UdfPut32(sector + 40, 0xFFFFFFFFu);
  // Read (and for folders, search) for everyone; the medium is read-only.
  const bool directory = entry.type == kUdfTypeDirectory;
  const std::uint32_t access = directory ? 0x05 : entry.type == kUdfTypeFile ? 0x04 : 0;
  // The same five-bit group is repeated for other, group and owner: a folder gets 0x14A5, a file
  // 0x1084.
  UdfPut32(sector + 44, access | (access << 5) | (access << 10));
  UdfPut16(sector + 48, entry.links);
  UdfPut64(sector + 56, entry.bytes);
  std::uint64_t blocks = 0;
  // Rounded up per extent, not on the total: extents of 2048 bytes and 1 byte occupy two blocks.
  for (const UdfExtent& extent : entry.extents) blocks += (extent.bytes + kUdfBlock - 1) / kUdfBlock;
  UdfPut64(sector + 64, blocks);
  UdfTimestamp(sector + 72, entry.modified);
  UdfTimestamp(sector + 84, entry.modified);
  UdfTimestamp(sector + 96, entry.modified);
  UdfPut32(sector + 108, 1);  // checkpoint
  Implementation(sector + 128);
  UdfPut64(sector + 160, entry.uniqueId);
  const std::size_t each = longAds ? kLongAdBytes : kShortAdBytes;
  const auto adBytes = static_cast<std::uint32_t>(entry.extents.size() * each);
  UdfPut32(sector + 172, adBytes);
  std::uint8_t* ad = sector + kFileEntryHeader;
  for (const UdfExtent& extent : entry.extents) {
    if (longAds) {
      LongAd(ad, extent.bytes, extent.block, *entry.extentPartition);
    } else {
      UdfPut32(ad, extent.bytes);
      UdfPut32(ad + 4, extent.block);
    }
    ad += each;
  }
  UdfTag(sector, kUdfTagFileEntry, info.revision, block, kFileEntryHeader + adBytes);
}

// Gives the size of a record before it is built, so it must round exactly as UdfFileIdentifier
// does. "readme" takes 7 name bytes, and 38 + 7 = 45 is padded to 48; an empty name, as for the
// parent entry, gives 40.
std::size_t UdfFileIdentifierBytes(const std::string& name) {
  const std::size_t nameBytes = name.empty() ? 0 : UdfName(name, 255).size();
  return (38 + nameBytes + 3) & ~std::size_t{3};
}

// Builds one directory record. The parent entry has no name, whatever identifier.name holds, and
// is marked by flag 0x08; 0x02 marks a folder.
std::vector<std::uint8_t> UdfFileIdentifier(const UdfIdentifier& identifier,
                                            std::uint16_t revision, std::uint32_t block) {
  const std::vector<std::uint8_t> name =
      identifier.parent ? std::vector<std::uint8_t>{} : UdfName(identifier.name, 255);
  std::vector<std::uint8_t> fid((38 + name.size() + 3) & ~std::size_t{3}, 0);
  UdfPut16(fid.data() + 16, 1);  // file version
  fid[18] = static_cast<std::uint8_t>((identifier.directory ? 0x02 : 0) |
                                      (identifier.parent ? 0x08 : 0));
  fid[19] = static_cast<std::uint8_t>(name.size());
  // The unique id is stored only for revisions above 1.50; earlier ones get zero there.
  LongAd(fid.data() + 20, kUdfBlock, identifier.icbBlock, identifier.icbPartition,
         revision > 0x0150 ? identifier.uniqueId : 0);
  if (!name.empty()) std::memcpy(fid.data() + 38, name.data(), name.size());
  UdfTag(fid.data(), kUdfTagFileIdentifier, revision, block, fid.size());
  return fid;
}

}  // namespace tessel3
