#pragma once
// The UDF side of a bridge image: where the volume structures, the file set, the file entries and
// the folders' identifiers go, and their sectors. File content is not ours: it lies in the ISO
// 9660 image that starts at `dataStart()`, and both trees point at the same extents.
// From revision 2.50 the file set, entries and identifiers lie in a metadata partition: the
// content of a metadata file whose entry, and its mirror's, open the physical partition.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/engines/tessel3/ItemTree.h"
#include "platform/engines/tessel3/UdfDescriptors.h"

namespace tessel3 {

class UdfLayout {
 public:
  UdfLayout(const Item& root, UdfVolumeInfo info);

  // First sector after the UDF structures, where the ISO 9660 image begins.
  std::uint32_t dataStart() const { return kPartitionStart + structureBlocks(); }
  // The folder paths ("/a/b") of every file, in tree order.
  std::vector<std::string> filePaths() const;

  // Gives every file its first sector (by path) once the ISO image is laid out; `isoHead` is the
  // ISO system area and volume descriptors (32 sectors, empty for UDF alone) and `endSector` the
  // first sector after the ISO image. False when a file has no place or too many extents.
  bool place(const std::map<std::string, std::uint32_t>& starts, std::vector<std::uint8_t> isoHead,
             std::uint32_t endSector);

  // Sectors [0, dataStart()) and the closing anchor, which follows the ISO image.
  void sector(std::uint32_t number, std::uint8_t* out) const;
  void closingAnchor(std::uint8_t* out) const;

  static constexpr std::uint32_t kPartitionStart = 257;

 private:
  struct Node {
    const Item* item = nullptr;
    std::string path;
    std::uint32_t entryBlock = 0;
    std::uint32_t identifierBlock = 0;  // folders: their identifiers' first block
    std::uint32_t identifierBytes = 0;
    std::uint32_t start = 0;            // files: first sector of the content
    std::uint64_t uniqueId = 0;
    std::size_t parent = 0;
    std::vector<std::size_t> children;
    std::uint16_t links = 1;
  };
  enum class Use : std::uint8_t { FileSet, Terminator, Entry, Identifiers };
  struct Block {
    Use use;
    std::uint32_t node;
    std::uint32_t index;  // block within a folder's identifiers
  };

  std::size_t addNode(const Item& item, std::size_t parent, const std::string& path);
  // Blocks of the metadata partition, whole units of it; and of all structures in partition 0.
  std::uint32_t metadataBlocks() const;
  std::uint32_t structureBlocks() const;
  void partitionBlock(std::uint32_t block, std::uint8_t* out) const;
  void metadataFileEntry(std::uint32_t block, std::uint8_t type, std::uint8_t* out) const;
  // The partition reference of the file set, entries and identifiers.
  std::uint16_t treePartition() const { return metadata_ ? kUdfMetadata : kUdfPhysical; }
  void identifiers(std::size_t folder, std::uint32_t index, std::uint8_t* out) const;
  void volumeSequence(std::uint32_t first, std::uint32_t offset, std::uint8_t* out) const;

  UdfVolumeInfo info_;
  bool metadata_ = false;
  std::vector<Node> nodes_;
  std::vector<Block> blocks_;  // of the metadata partition, or of partition 0 before 2.50
  std::vector<std::uint8_t> isoHead_;
  std::uint32_t endSector_ = 0;
  std::uint32_t recognition_ = 16;  // first sector of "BEA01"
  std::uint64_t nextUniqueId_ = 16;
  std::uint32_t files_ = 0;
  std::uint32_t folders_ = 0;
  // The folder whose identifiers were built last, since they are read block after block.
  mutable std::size_t cachedFolder_ = ~std::size_t{0};
  mutable std::vector<std::uint8_t> cachedIdentifiers_;
};

}  // namespace tessel3
