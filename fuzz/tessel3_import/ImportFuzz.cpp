// ISOFileImport's reader on arbitrary bytes taken as a disc image file.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/engines/tessel3/ImageImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/tessel3-import-fuzz-" + std::to_string(getpid()) + ".iso";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  tessel3::ImageFileTree tree(path);
  if (IsoDataSource* source = tree.openSource()) {
    const auto kind = tessel3::ProbeImage(source, 0);
    iso_data_source_unref(source);
    if (kind == tessel3::ImageKind::Iso9660) {
      tessel3::ReadImageTree(tree, tessel3::ItemOrigin::Image);
    }
  }
  return 0;
}
