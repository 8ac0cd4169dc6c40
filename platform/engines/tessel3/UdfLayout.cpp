/*
 * Plans where the UDF structures of a bridge image go and produces their sectors on demand. The
 * constructor walks the item tree once and gives each entry and identifier block a slot in
 * `blocks_`, which fixes the size of the structures and so where file data may start. place() then
 * takes the files' sectors and the image's end, and must succeed before sector() or
 * closingAnchor() is used. sector() sends low numbers to the volume structures and the rest to
 * partitionBlock(), which looks the slot up and builds its descriptor from the node.
 */
#include "platform/engines/tessel3/UdfLayout.h"

#include <cstring>

namespace tessel3 {

namespace {

constexpr std::uint32_t kMainSequence = 32;
constexpr std::uint32_t kReserveSequence = 48;
constexpr std::uint32_t kIntegrity = 64;
constexpr std::uint32_t kAnchor = 256;
constexpr std::uint32_t kIsoHeadSectors = 32;
constexpr std::uint8_t kIsoTerminator = 255;
// Partition 0 from 2.50: the metadata file's entry, its mirror's, then at one unit the metadata.
constexpr std::uint32_t kMetadataEntry = 0;
constexpr std::uint32_t kMirrorEntry = 1;
constexpr std::uint32_t kMetadataUnit = 32;
constexpr std::uint32_t kMetadataStart = kMetadataUnit;
constexpr std::uint16_t kFirstMetadataRevision = 0x0250;

// Rounds up: 0 bytes take no block, 2048 take one and 2049 take two.
std::uint32_t BlocksFor(std::uint64_t bytes) {
  return static_cast<std::uint32_t>((bytes + kUdfBlock - 1) / kUdfBlock);
}

// Splits a contiguous run into extents a descriptor can record. 2 GiB become two of 1073739776
// bytes and one of 4096, starting 0, 524287 and 1048574 blocks after `firstBlock`. An empty file
// gets none.
std::vector<UdfExtent> Extents(std::uint32_t firstBlock, std::uint64_t bytes) {
  std::vector<UdfExtent> extents;
  for (std::uint64_t done = 0; done < bytes;) {
    const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(kUdfMaxExtentBytes, bytes - done));
    extents.push_back({firstBlock + static_cast<std::uint32_t>(done / kUdfBlock), length});
    done += length;
  }
  return extents;
}

}  // namespace

// The file set has to be slot 0, since volumeSequence() passes 0 as its block. The root follows as
// node 0 and is its own parent.
UdfLayout::UdfLayout(const Item& root, UdfVolumeInfo info)
    : info_(std::move(info)), metadata_(info_.revision >= kFirstMetadataRevision) {
  blocks_.push_back({Use::FileSet, 0, 0});
  blocks_.push_back({Use::Terminator, 0, 0});
  addNode(root, 0, "");
}

// Slots are given out depth first: the entry, the folder's identifier blocks, then each child with
// its whole subtree. Node and block numbers are final once assigned, so entries can refer to one
// another by them.
std::size_t UdfLayout::addNode(const Item& item, std::size_t parent, const std::string& path) {
  const std::size_t index = nodes_.size();
  nodes_.push_back({});
  Node node;
  // Only the address is kept, so the item tree must outlive the layout and stay unchanged.
  node.item = &item;
  node.path = path;
  node.parent = parent;
  // The root has unique ID 0; the others count up from 16, and the next free one goes into the
  // integrity descriptor.
  node.uniqueId = index == 0 ? 0 : nextUniqueId_++;
  node.entryBlock = static_cast<std::uint32_t>(blocks_.size());
  blocks_.push_back({Use::Entry, static_cast<std::uint32_t>(index), 0});
  if (item.folder) {
    ++folders_;
    // The size is needed before the children have blocks of their own. It must match what
    // identifiers() builds later: the parent's identifier first, then one for each child.
    std::size_t bytes = UdfFileIdentifierBytes("");
    for (const auto& child : item.children) {
      bytes += UdfFileIdentifierBytes(child->name);
      // Each subfolder's parent identifier refers back here, so a folder with two subfolders has 3
      // links.
      if (child->folder) ++node.links;
    }
    node.identifierBytes = static_cast<std::uint32_t>(bytes);
    node.identifierBlock = static_cast<std::uint32_t>(blocks_.size());
    for (std::uint32_t i = 0; i < BlocksFor(bytes); ++i) {
      blocks_.push_back({Use::Identifiers, static_cast<std::uint32_t>(index), i});
    }
  } else {
    ++files_;
  }
  // Stored before the recursion, which grows `nodes_` and may move it; that is also why the
  // children are added by index and not through a reference.
  nodes_[index] = std::move(node);
  if (item.folder) {
    for (const auto& child : item.children) {
      const std::size_t added = addNode(*child, index, path + "/" + child->name);
      nodes_[index].children.push_back(added);
    }
  }
  return index;
}

std::uint32_t UdfLayout::metadataBlocks() const {
  const auto blocks = static_cast<std::uint32_t>(blocks_.size());
  // With 33 slots this gives 64 blocks, and dataStart() is then 257 + 32 + 64 = 353.
  return (blocks + kMetadataUnit - 1) / kMetadataUnit * kMetadataUnit;
}

std::uint32_t UdfLayout::structureBlocks() const {
  return metadata_ ? kMetadataStart + metadataBlocks() : static_cast<std::uint32_t>(blocks_.size());
}

std::vector<std::string> UdfLayout::filePaths() const {
  std::vector<std::string> paths;
  for (const Node& node : nodes_) {
    if (!node.item->folder) paths.push_back(node.path);
  }
  return paths;
}

bool UdfLayout::place(const std::map<std::string, std::uint32_t>& starts,
                      std::vector<std::uint8_t> isoHead, std::uint32_t endSector) {
  for (Node& node : nodes_) {
    if (node.item->folder) continue;
    const auto found = starts.find(node.path);
    // A file may not begin inside the structures. Empty files need a start too.
    if (found == starts.end() || found->second < dataStart()) return false;
    node.start = found->second;
    // Long descriptors, used with a metadata partition, take more room, so fewer extents fit in an
    // entry.
    if (Extents(0, node.item->size).size() > UdfMaxExtentsPerEntry(metadata_)) return false;
  }
  isoHead_ = std::move(isoHead);
  endSector_ = endSector;
  // The recognition sequence follows the ISO descriptors' terminator.
  recognition_ = 16;
  // The bound leaves room for all three recognition sectors before the main sequence at 32. A
  // terminator in sector 17 puts them in 18 to 20; without a full ISO head they stay at 16.
  for (std::uint32_t n = 16; n + 3 < kIsoHeadSectors && isoHead_.size() >= kIsoHeadSectors * kUdfBlock; ++n) {
    if (isoHead_[n * kUdfBlock] == kIsoTerminator) {
      recognition_ = n + 1;
      break;
    }
  }
  return true;
}

// Main and reserve sequences have the same members and differ only in the location written into
// each tag. Offsets past the terminator are blank.
void UdfLayout::volumeSequence(std::uint32_t first, std::uint32_t offset, std::uint8_t* out) const {
  const std::uint32_t location = first + offset;
  const std::uint32_t partitionLength = endSector_ - kPartitionStart;
  switch (offset) {
    case 0: return UdfPrimaryVolume(out, info_, location, 0);
    case 1: return UdfImplementationUse(out, info_, location, 1);
    case 2: return UdfPartition(out, info_, location, 2, kPartitionStart, partitionLength);
    case 3: {
      const UdfMetadataMap map{kMetadataEntry, kMirrorEntry, kMetadataUnit};
      return UdfLogicalVolume(out, info_, location, 3, 0, kIntegrity, metadata_ ? &map : nullptr);
    }
    case 4: return UdfUnallocatedSpace(out, info_.revision, location, 4);
    case 5: return UdfTerminator(out, info_.revision, location);
    default: std::memset(out, 0, kUdfBlock);
  }
}

void UdfLayout::sector(std::uint32_t number, std::uint8_t* out) const {
  std::memset(out, 0, kUdfBlock);
  // Sectors past the structures also come here and stay zero.
  if (number >= kPartitionStart) return partitionBlock(number - kPartitionStart, out);
  if (number < kIsoHeadSectors && (number + 1) * kUdfBlock <= isoHead_.size()) {
    // Copied first, so that the recognition sectors below replace whatever the ISO head holds
    // there.
    std::memcpy(out, isoHead_.data() + number * kUdfBlock, kUdfBlock);
  }
  if (number == recognition_) return UdfRecognition(out, "BEA01");
  if (number == recognition_ + 1) return UdfRecognition(out, info_.revision > 0x0150 ? "NSR03" : "NSR02");
  if (number == recognition_ + 2) return UdfRecognition(out, "TEA01");
  if (number >= kMainSequence && number < kMainSequence + 16) {
    return volumeSequence(kMainSequence, number - kMainSequence, out);
  }
  if (number >= kReserveSequence && number < kReserveSequence + 16) {
    return volumeSequence(kReserveSequence, number - kReserveSequence, out);
  }
  if (number == kIntegrity) {
    UdfIntegrity integrity;
    integrity.partitionLengths.push_back(endSector_ - kPartitionStart);
    if (metadata_) integrity.partitionLengths.push_back(metadataBlocks());
    integrity.nextUniqueId = nextUniqueId_;
    integrity.files = files_;
    integrity.directories = folders_;
    return UdfLogicalVolumeIntegrity(out, info_, number, integrity);
  }
  if (number == kIntegrity + 1) return UdfTerminator(out, info_.revision, number);
  if (number == kAnchor) return UdfAnchor(out, info_.revision, number, kMainSequence, kReserveSequence);
}

void UdfLayout::closingAnchor(std::uint8_t* out) const {
  UdfAnchor(out, info_.revision, endSector_, kMainSequence, kReserveSequence);
}

void UdfLayout::metadataFileEntry(std::uint32_t block, std::uint8_t type, std::uint8_t* out) const {
  UdfEntry entry;
  entry.type = type;
  entry.bytes = std::uint64_t{metadataBlocks()} * kUdfBlock;
  // Written once, the mirror need not be a copy: both entries name the same extent.
  entry.extents.push_back({kMetadataStart, metadataBlocks() * kUdfBlock});
  entry.modified = info_.recorded;
  UdfFileEntry(out, info_, block, entry);
}

void UdfLayout::partitionBlock(std::uint32_t block, std::uint8_t* out) const {
  if (metadata_) {
    if (block == kMetadataEntry) return metadataFileEntry(block, kUdfTypeMetadata, out);
    if (block == kMirrorEntry) return metadataFileEntry(block, kUdfTypeMetadataMirror, out);
    // The blocks between the mirror's entry and the metadata stay zero. From here `block` counts
    // within the metadata partition, as the slots and the descriptors' locations do.
    if (block < kMetadataStart) return;
    block -= kMetadataStart;
  }
  // Padding up to a whole unit has no slot.
  if (block >= blocks_.size()) return;
  const Block& use = blocks_[block];
  switch (use.use) {
    case Use::FileSet:
      return UdfFileSet(out, info_, block, nodes_.front().entryBlock, treePartition());
    case Use::Terminator:
      return UdfTerminator(out, info_.revision, block);
    case Use::Identifiers:
      return identifiers(use.node, use.index, out);
    case Use::Entry:
      break;
  }
  const Node& node = nodes_[use.node];
  UdfEntry entry;
  entry.type = node.item->folder ? kUdfTypeDirectory : kUdfTypeFile;
  entry.links = node.links;
  entry.modified = node.item->mtime ? node.item->mtime : info_.recorded;
  entry.uniqueId = node.uniqueId;
  if (node.item->folder) {
    entry.bytes = node.identifierBytes;
    entry.extents.push_back({node.identifierBlock, node.identifierBytes});
  } else {
    entry.bytes = node.item->size;
    // Starts are absolute sectors, while extents count from the partition's start at 257.
    entry.extents = Extents(node.start - kPartitionStart, node.item->size);
    // A short descriptor would mean the entry's own partition, here the metadata one, where no
    // file content lies.
    if (metadata_) entry.extentPartition = kUdfPhysical;
  }
  UdfFileEntry(out, info_, block, entry);
}

// Builds all of a folder's identifiers on the first block asked for and serves later blocks from
// that copy. The cache changes under const methods, so calls on one layout must not overlap.
void UdfLayout::identifiers(std::size_t folder, std::uint32_t index, std::uint8_t* out) const {
  const Node& node = nodes_[folder];
  if (cachedFolder_ != folder) {
    cachedIdentifiers_.clear();
    auto append = [&](const UdfIdentifier& identifier) {
      const auto at = static_cast<std::uint32_t>(cachedIdentifiers_.size());
      const std::vector<std::uint8_t> fid =
          UdfFileIdentifier(identifier, info_.revision, node.identifierBlock + at / kUdfBlock);
      cachedIdentifiers_.insert(cachedIdentifiers_.end(), fid.begin(), fid.end());
    };
    const Node& parent = nodes_[node.parent];
    append({"", true, true, parent.entryBlock, parent.uniqueId, treePartition()});
    for (std::size_t child : node.children) {
      const Node& entry = nodes_[child];
      append({entry.item->name, entry.item->folder, false, entry.entryBlock, entry.uniqueId,
              treePartition()});
    }
    cachedIdentifiers_.resize(BlocksFor(cachedIdentifiers_.size()) * kUdfBlock, 0);
    cachedFolder_ = folder;
  }
  std::memcpy(out, cachedIdentifiers_.data() + std::size_t{index} * kUdfBlock, kUdfBlock);
}

}  // namespace tessel3
