// LoadLayout's reader on arbitrary bytes: a project either loads or is refused, never crashes.

#include <cstddef>
#include <cstdint>

#include "platform/engines/tessel3/ProjectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tessel3::ItemTree tree;
  tessel3::ProjectVolume volume;
  tessel3::LoadProjectText(reinterpret_cast<const char*>(data), size, tree, volume);
  return 0;
}
