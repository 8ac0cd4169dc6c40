#pragma once
// A UDF + ISO 9660 bridge image: the UDF structures first, then libisofs' image started at the
// sector after them (its descriptors copied to the front), then the closing UDF anchor.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engines/tessel3/UdfLayout.h"

namespace tessel3 {

class SectorStream;
struct ComposedImage;

struct UdfBridge {
  std::shared_ptr<const Item> root;  // the tree the layout points into
  std::unique_ptr<UdfLayout> layout;
  std::vector<std::uint8_t> isoHead;  // the first 32 sectors libisofs would write at sector 0
  bool udfAlone = false;              // isoHead is left out: only UDF is recognised
};

// The bridge's sectors: `composed.source` is libisofs' image for `composed.udf`.
std::unique_ptr<SectorStream> UdfBridgeStream(ComposedImage composed);

}  // namespace tessel3
