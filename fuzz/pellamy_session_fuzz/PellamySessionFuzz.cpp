// A ".cue" or ".icd" beside a ".bin" from the input, through sessionCount, the damage check and
// reads.

#include "fuzz/pellamy_common/PellamyFuzzInputs.h"

// Cuts the input into three files, opens the sheet that byte 0 picks (even for the ".cue") and
// queries and reads it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace PellamyFuzz;
  if (size < kSessionHeader) return 0;
  std::size_t at = kSessionHeader;
  for (const std::size_t offset : {std::size_t{0}, std::size_t{4}}) {
    // Clipping to the remaining bytes keeps `at` within the input; a first length that is too
    // large leaves the other two files empty.
    const std::size_t length = std::min(DecodeLength(data + 1 + kReadsSize + offset), size - at);
    Write(offset == 0 ? "image.cue" : "image.icd", data + at, length);
    at += length;
  }
  Write("image.bin", data + at, size - at);
  HANDLE handle = nullptr;
  ComPtr<CPellamy> pellamy =
      Open(Folder() / (data[0] % 2 == 0 ? "image.cue" : "image.icd"), &handle);
  LONG sessions = 0;
  pellamy->get_sessionCount(&sessions);
  VARIANT_BOOL damaged = VARIANT_FALSE;
  pellamy->IsDamagedImage(&damaged);
  SizeAndReads(*pellamy, handle, DecodeReads(data + 1));
  pellamy->CloseHandle(handle, nullptr);
  ClearFolder();
  return 0;
}
