// A split set from the input, cut into up to five parts, opened through one of them and read.

#include "fuzz/pellamy_common/PellamyFuzzInputs.h"

// Cuts the input into the parts of one set, writes them side by side, then opens the chosen part
// and reads through it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace PellamyFuzz;
  if (size < kSplitHeader) return 0;
  const auto& names = kSets[data[0] % kSets.size()];
  std::size_t available = 0;
  while (available < kMaxParts && names[available] != nullptr) ++available;
  // Between one part and all the names the set has: with five names, byte 7 gives 1 + 7 % 5 = 3
  // parts.
  const std::size_t parts = 1 + data[1] % available;
  const std::size_t opened = data[2] % parts;
  const std::uint8_t* lengths = data + 3 + kReadsSize;
  std::size_t at = kSplitHeader;
  for (std::size_t i = 0; i < parts; ++i) {
    // The last part takes whatever remains, so no input byte after the header is dropped.
    const std::size_t length =
        i + 1 == parts ? size - at : std::min(DecodeLength(lengths + 4 * i), size - at);
    Write(std::string("image") + names[i], data + at, length);
    at += length;
  }
  HANDLE handle = nullptr;
  ComPtr<CPellamy> pellamy = Open(Folder() / (std::string("image") + names[opened]), &handle);
  SizeAndReads(*pellamy, handle, DecodeReads(data + 3));
  VARIANT_BOOL damaged = VARIANT_FALSE;
  pellamy->IsDamagedImage(&damaged);
  pellamy->CloseHandle(handle, nullptr);
  ClearFolder();
  return 0;
}
