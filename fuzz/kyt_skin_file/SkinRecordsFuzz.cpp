// Bytes as a skin file, read record by record with every picture composed, without the controls
// that paint them: thousands of inputs a second where the painting target manages tens.

#include <cstdint>

#include "fuzz/kyt_skin_file/SkinRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kytfuzz::ReadSkinRecords(data, size);
  return 0;
}
