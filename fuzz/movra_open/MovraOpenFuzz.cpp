// Arbitrary bytes opened as a video through a reader over memory, and a frame read at the
// position the first byte picks; the frame cap keeps each run short.

#include <cstdint>
#include <cstdlib>

#include "platform/engines/movra/VideoFrameReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  movra::VideoFrameReader reader;
  if (reader.OpenBytes(data + 1, size - 1) != movra::kOpened) return 0;
  const auto frame = reader.ReadFrame(std::int32_t(data[0]) * movra::kRateScale / 255);
  if (frame && frame->bgra.size() != std::size_t(frame->width) * frame->height * 4) std::abort();
  return 0;
}
