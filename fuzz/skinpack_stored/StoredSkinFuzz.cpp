// Bytes as a stored skin: it decodes or is refused, names stay inside the skin's folder, a
// decoded skin encodes to bytes that decode to the same files, and the container loads it (its
// INI, pictures and control sections) or stays empty.
#include <cstddef>
#include <cstdint>

#include "platform/skinpack/CompressedSkin.h"
#include "platform/skinpack/SpSkinData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TspCompressedStoredSkin stored(nullptr);
  if (!stored.LoadFromBytes(data, size)) {
    if (!stored.Empty() || stored.LoadError().empty()) __builtin_trap();
    return 0;
  }
  for (const storedskin::File& file : stored.Files())
    if (!storedskin::IsSafeName(file.name)) __builtin_trap();
  const std::vector<std::uint8_t> again = storedskin::Encode(stored.Files());
  std::vector<storedskin::File> files;
  std::string error;
  if (!storedskin::Decode(again.data(), again.size(), files, error) || files != stored.Files()) __builtin_trap();

  TspSkinData skin(nullptr);
  if (!skin.LoadCompressedStoredSkin(&stored) && !skin.Empty()) __builtin_trap();
  return 0;
}
