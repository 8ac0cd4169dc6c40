// The shadow's pixels alone, without the form and the component: fast enough to see thousands of
// inputs.

#include "fuzz/kyt_media_shadow/ShadowPixels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  shadowfuzz::Bytes in(data, size);
  shadowfuzz::ThroughThePixels(in);
  return 0;
}
