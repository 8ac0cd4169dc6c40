#pragma once
// Reads the file tree of a UDF volume (revisions 1.02 to 2.50, with or without a metadata
// partition): names, sizes, times, and where each file's content lies, so that an image written
// with UDF alone can be listed, edited and written again.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/engines/tessel3/IsoFileStarts.h"

namespace tessel3 {

// A run of a file's content: `bytes` from `sector` (relative to the volume), or zeros.
struct UdfPiece {
  std::uint32_t sector = 0;
  std::uint32_t bytes = 0;
  bool zeros = false;
};

struct UdfNode {
  std::string name;  // UTF-8
  bool folder = false;
  std::uint64_t bytes = 0;
  std::time_t modified = 0;
  std::uint32_t mode = 0444;      // Unix permissions from the entry's
  std::uint32_t entrySector = 0;  // the entry's sector: entries shared by two names share content
  std::vector<UdfPiece> pieces;
  std::string embedded;  // the content, when the entry holds it itself
  std::vector<UdfNode> children;
};

struct UdfVolume {
  bool ok = false;
  std::string label;  // the logical volume identifier
  UdfNode root;
};

// Reads through `fetch`, whose sector numbers are relative to the volume's start.
UdfVolume ReadUdfVolume(const SectorFetch& fetch);

}  // namespace tessel3
