// The PNG reader that tools use on pictures from outside: it must refuse or decode, never read
// outside the input, and a decoded picture must hold exactly width x height words.

#include <cstdint>
#include <cstdlib>

#include "platform/vcl/rtl/PngCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto pixels = png::Decode(data, size);
  if (pixels && pixels->words.size() != static_cast<std::size_t>(pixels->width) * pixels->height) std::abort();
  return 0;
}
