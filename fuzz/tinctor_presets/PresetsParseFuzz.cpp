// Arbitrary text through the presets parser alone, without the painter object, its file and the
// drawing of each preset: thousands of inputs a second.

#include <cstddef>
#include <cstdint>

#include "platform/engines/tinctor3/TextPresets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tinctor3::ParsePresets(reinterpret_cast<const char*>(data), size);
  return 0;
}
