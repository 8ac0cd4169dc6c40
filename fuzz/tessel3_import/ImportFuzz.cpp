// ISOFileImport's readers, ISO 9660 and UDF, on arbitrary bytes taken as a disc image file.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/engines/tessel3/ImageImport.h"

namespace {

// The input is handed to the reader as a file, removed when the fuzzer exits.
const std::string& InputPath() {
  static const std::string path = "/tmp/tessel3-import-fuzz-" + std::to_string(getpid()) + ".iso";
  // Registered once the path is made, so the removal runs before the path is destroyed.
  [[maybe_unused]] static const int registered = std::atexit([] { std::remove(InputPath().c_str()); });
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = InputPath();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  tessel3::ImageFileTree tree(path);
  if (IsoDataSource* source = tree.openSource()) {
    const auto kind = tessel3::ProbeImage(source, 0);
    iso_data_source_unref(source);
    if (kind != tessel3::ImageKind::Unknown) {
      tessel3::ReadImageTree(tree, tessel3::ItemOrigin::Image);
    }
  }
  return 0;
}
