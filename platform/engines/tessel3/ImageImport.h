#pragma once
// Reads a disc image (or an imported session) into items of the compilation.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engines/tessel3/IsoComposer.h"
#include "platform/engines/tessel3/ItemTree.h"

namespace tessel3 {

enum class ImageKind { Unknown, Iso9660, UdfOnly };

// Looks at the volume descriptors of the data source: ISO 9660, UDF without ISO 9660, or neither.
ImageKind ProbeImage(IsoDataSource* source, std::uint32_t startBlock);

struct ImportedImage {
  int error = 0;                  // 0, 104 unknown format, 105 cannot open
  std::string volumeId;           // the primary volume descriptor's id
  bool bootable = false;          // an El Torito boot record is present
  std::vector<std::unique_ptr<Item>> items;  // the root's children, origin `origin`
};

// ProbeImage of the tree's medium from its start block.
ImageKind ProbeTree(ImportedTree& tree);

// Reads the directory tree of `tree` (ISO 9660, or UDF when that is all it has) as items of
// `origin`, each with its inner path.
ImportedImage ReadImageTree(ImportedTree& tree, ItemOrigin origin);

}  // namespace tessel3
