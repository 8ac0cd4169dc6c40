/*
 * Turns a disc image into a tree of items. The volume descriptors are probed first, and a medium
 * with UDF alone goes to the UDF reader. Everything else, even an unknown kind, is offered to
 * libisofs, whose failed import is then reported as an unknown format. The probe and the reader
 * each open a data source of their own from the tree.
 */
#include "platform/engines/tessel3/ImageImport.h"

#include <cstring>

#include "platform/engines/tessel3/Tessel3Codes.h"
#include "platform/engines/tessel3/UdfImport.h"

namespace tessel3 {

namespace {

constexpr std::uint32_t kFirstDescriptor = 16;
constexpr std::uint32_t kDescriptorLimit = 64;

struct DataSourceOpen {
  IsoDataSource* source;
  bool open;
  // A negative result means the open failed; the destructor then skips the close. This covers each
  // early return in ProbeImage.
  explicit DataSourceOpen(IsoDataSource* held) : source(held), open(held->open(held) >= 0) {}
  ~DataSourceOpen() {
    if (open) source->close(source);
  }
};

void AddChildren(IsoDir* dir, const std::string& path, ItemOrigin origin,
                 std::vector<std::unique_ptr<Item>>& into, int depth) {
  IsoDirIter* iter = nullptr;
  // A folder that cannot be listed stays in the result without children; no error is reported.
  if (iso_dir_get_children(dir, &iter) < 0) return;
  IsoNode* node = nullptr;
  // Both the end of the list and an iteration error stop the loop, and the items gathered so far
  // are kept.
  while (iso_dir_iter_next(iter, &node) == 1) {
    const auto type = iso_node_get_type(node);
    if (type != LIBISO_DIR && type != LIBISO_FILE) continue;  // links and devices stay behind
    auto item = std::make_unique<Item>();
    item->name = iso_node_get_name(node);
    item->origin = origin;
    // The root's path is empty, so its folder DOCS becomes /DOCS and a file in it /DOCS/A.TXT.
    item->innerPath = path + "/" + item->name;
    item->mtime = iso_node_get_mtime(node);
    if (type == LIBISO_DIR) {
      item->folder = true;
      // libisofs bounds the depth of what it loads; this guards our own recursion as well.
      if (depth < 1024) {
        // The type check above is what permits this cast: libisofs node structs begin with their
        // IsoNode part.
        AddChildren(reinterpret_cast<IsoDir*>(node), item->innerPath, origin, item->children,
                    depth + 1);
      }
    } else {
      item->size = static_cast<std::uint64_t>(iso_file_get_size(reinterpret_cast<IsoFile*>(node)));
    }
    into.push_back(std::move(item));
  }
  iso_dir_iter_free(iter);
}

void AddUdfChildren(const UdfNode& folder, const std::string& path, ItemOrigin origin,
                    std::vector<std::unique_ptr<Item>>& into) {
  for (const UdfNode& node : folder.children) {
    auto item = std::make_unique<Item>();
    item->name = node.name;
    item->origin = origin;
    item->innerPath = path + "/" + node.name;
    item->mtime = node.modified;
    item->folder = node.folder;
    if (node.folder) {
      AddUdfChildren(node, item->innerPath, origin, item->children);  // the reader bounds the depth
    } else {
      item->size = node.bytes;
    }
    into.push_back(std::move(item));
  }
}

ImportedImage ReadUdfTree(ImportedTree& tree, ItemOrigin origin) {
  ImportedImage result;
  const OpenDataSource source(tree.openSource(), tree.startBlock());
  if (!source.ok()) {
    result.error = kImageOpenError;
    return result;
  }
  const UdfVolume volume = ReadUdfVolume(source);
  if (!volume.ok) {
    result.error = kUnknownFormat;
    return result;
  }
  result.volumeId = volume.label;
  AddUdfChildren(volume.root, "", origin, result.items);
  return result;
}

}  // namespace

// Scans blocks 16 to 63, counted from the start block. ISO 9660 takes precedence: a primary
// descriptor returns at once, while a UDF mark is only remembered, so a disc carrying both is
// reported as Iso9660 whichever comes first.
ImageKind ProbeImage(IsoDataSource* source, std::uint32_t startBlock) {
  DataSourceOpen opened(source);
  if (!opened.open) return ImageKind::Unknown;
  std::uint8_t block[kSectorSize];
  bool udf = false;
  for (std::uint32_t i = kFirstDescriptor; i < kDescriptorLimit; ++i) {
    if (source->read_block(source, startBlock + i, block) < 0) break;
    // Byte 0 holds the descriptor type, and the five-character identifier follows it.
    const char* id = reinterpret_cast<const char*>(block + 1);
    if (std::memcmp(id, "CD001", 5) == 0) {
      if (block[0] == 1) return ImageKind::Iso9660;
      if (block[0] == 255) break;  // set terminator without a primary descriptor
      continue;
    }
    if (std::memcmp(id, "NSR02", 5) == 0 || std::memcmp(id, "NSR03", 5) == 0) udf = true;
    // An identifier outside the recognition sequence ends the scan, and a UDF mark found before it
    // still counts.
    if (std::memcmp(id, "BEA01", 5) != 0 && std::memcmp(id, "NSR0", 4) != 0 &&
        std::memcmp(id, "TEA01", 5) != 0) {
      break;
    }
  }
  return udf ? ImageKind::UdfOnly : ImageKind::Unknown;
}

ImageKind ProbeTree(ImportedTree& tree) {
  IsoDataSource* source = tree.openSource();
  const ImageKind kind = source ? ProbeImage(source, tree.startBlock()) : ImageKind::Unknown;
  // The probe has closed the source by now; this gives back the reference that openSource
  // returned.
  if (source) iso_data_source_unref(source);
  return kind;
}

ImportedImage ReadImageTree(ImportedTree& tree, ItemOrigin origin) {
  // Comes first because the calls that follow need libisofs to be initialised.
  EnsureLibisofs();
  if (ProbeTree(tree) == ImageKind::UdfOnly) return ReadUdfTree(tree, origin);
  ImportedImage result;
  IsoDataSource* source = tree.openSource();
  if (!source) {
    result.error = kImageOpenError;
    return result;
  }
  IsoImage* image = nullptr;
  iso_image_new("", &image);
  IsoReadOpts* opts = nullptr;
  iso_read_opts_new(&opts, 0);
  iso_read_opts_set_start_block(opts, tree.startBlock());
  IsoReadImageFeatures* features = nullptr;
  const int imported = iso_image_import(image, source, opts, &features);
  iso_read_opts_free(opts);
  // Our reference is given back whether or not the import worked.
  iso_data_source_unref(source);
  if (imported < 0) {
    result.error = kUnknownFormat;
  } else {
    const char* id = iso_image_get_volume_id(image);
    // The id may be null, which a std::string cannot be built from.
    result.volumeId = id ? id : "";
    result.bootable = iso_read_image_features_has_eltorito(features) == 1;
    AddChildren(iso_image_get_root(image), "", origin, result.items, 0);
  }
  // Stays null when the import fails before it creates the features.
  if (features) iso_read_image_features_destroy(features);
  // The items hold copies of names, sizes and times, so the image can go before they are used.
  iso_image_unref(image);
  return result;
}

}  // namespace tessel3
