// Bytes as a skin file: the records and pictures read as the container and the drawing helpers
// do, then the first records bound, one after another, to a skinned button, check box, radio
// button, group box and form frame, which paint themselves.

#include <cstdint>

#include "fuzz/kyt_skin_file/SkinRecords.h"
#include "fuzz/kyt_skin_file/SkinnedControls.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kytfuzz::InitSkinnedControls();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kytfuzz::PaintSkinnedControls(data, kytfuzz::ReadSkinRecords(data, size));
  return 0;
}
