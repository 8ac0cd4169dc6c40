// Every picture reader on arbitrary bytes, the first byte choosing the reader: each must refuse
// or decode within its limits, never read outside the input, and a decoded picture must be
// whole and turn into a pixel array.

#include <cstdint>
#include <cstdlib>

#include "platform/engines/picra/Codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto format = static_cast<picra::Format>(data[0] % picra::kFormatCount);
  const auto picture = picra::Decode(format, data + 1, size - 1);
  if (!picture) return 0;
  if (!picra::SizeAllowed(picture->width, picture->height) ||
      picture->bgra.size() != std::size_t(picture->width) * picture->height * 4)
    std::abort();
  if (picture->bgra.size() <= (std::size_t{1} << 24)) {
    SAFEARRAY* array = picra::ToArray(*picture);
    if (array == nullptr) std::abort();
    SafeArrayDestroy(array);
  }
  return 0;
}
