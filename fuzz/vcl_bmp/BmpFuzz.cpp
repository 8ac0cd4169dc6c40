// The BMP reader behind TBitmap::LoadFromStream on arbitrary bytes: it must refuse or decode,
// never read outside the input, and a decoded picture must write and read back the same.

#include <cstdint>
#include <cstdlib>

#include "platform/vcl/rtl/BmpCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto pixels = bmp::Decode(data, size);
  if (!pixels) return 0;
  const auto encoded = bmp::Encode(reinterpret_cast<const std::uint8_t*>(pixels->words.data()), pixels->width,
                                   pixels->height, static_cast<std::size_t>(pixels->width) * 4, 32);
  auto again = bmp::Decode(encoded.data(), encoded.size());
  if (!again || again->words != pixels->words) std::abort();
  return 0;
}
