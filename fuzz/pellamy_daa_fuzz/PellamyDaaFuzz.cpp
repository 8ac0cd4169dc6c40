// A ".daa" image from the input, opened, unlocked with the password at the input's end, and read.

#include "fuzz/pellamy_common/PellamyFuzzInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PellamyFuzz::RunProtected(data, size, ".daa");
  return 0;
}
