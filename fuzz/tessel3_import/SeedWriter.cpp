// Writes images with UDF alone into the folder given, as the data writer writes them: revisions
// 1.02, 2.01 and 2.50 of a small tree with a Unicode name, an empty folder and an empty file.

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/engines/tessel3/IsoComposer.h"
#include "platform/engines/tessel3/ItemTree.h"
#include "platform/engines/tessel3/SectorStream.h"
#include "platform/engines/tessel3/SourceAdder.h"
#include "platform/engines/tessel3/Tessel3Codes.h"

namespace fs = std::filesystem;

// Lays out a small source tree inside the output folder, then for each revision adds it to a fresh
// item tree, composes an image and copies that out sector by sector. Returns 1 on a wrong argument
// count, a compose error or a failed sector read.
int main(int argc, char** argv) {
  if (argc != 2) return 1;
  const fs::path folder = argv[1];
  const fs::path tree = folder / "tree";
  fs::create_directories(tree / "Folder/Empty");
  // Each temporary stream closes at the end of its statement, so the contents are written out
  // before AddSource runs.
  std::ofstream(tree / "a.txt") << "a file\n";
  std::ofstream(tree / "Folder/Ünïcödé.txt") << "Unicode\n";
  std::ofstream(tree / "empty.bin");
  // The revision's hex digits read as major and minor: 0x0250 is 2.50.
  const struct {
    std::uint16_t revision;
    const char* name;
  } images[] = {{0x0102, "udf-1.02.img"}, {0x0201, "udf-2.01.img"}, {0x0250, "udf-2.50.img"}};
  for (const auto& [revision, name] : images) {
    tessel3::ItemTree items;
    tessel3::AddSource(items, items.root(), tree.string(), tessel3::AddOptions{});
    tessel3::ComposeRequest request;
    request.tree = &items;
    request.volume.label = "SEED";
    request.volume.fileSystem = tessel3::kFileSystemUdfBridge;
    request.volume.udfRevision = revision;
    request.volume.udfAlone = true;
    // A constant, so the requested time does not vary between runs.
    request.writeTime = 1700000000;
    tessel3::ComposedImage composed = tessel3::ComposeImage(request);
    // Must be tested before the move below hands the image to the stream.
    if (composed.error) return 1;
    const auto stream = tessel3::ComposedStream(std::move(composed));
    std::ofstream out(folder / name, std::ios::binary);
    std::vector<std::uint8_t> sector(2048);
    // One 2048-byte sector per pass: 300 sectors give a 614400-byte file.
    for (std::int64_t i = 0; i < stream->sectors(); ++i) {
      if (!stream->read(sector.data(), 1)) return 1;
      out.write(reinterpret_cast<const char*>(sector.data()), 2048);
    }
  }
  // Only after the loop, since every revision adds the same tree again.
  fs::remove_all(tree);
  return 0;
}
