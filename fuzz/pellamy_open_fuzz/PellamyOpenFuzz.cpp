// Opens arbitrary bytes under every extension rule and reads the stream at places the input picks.

#include "fuzz/pellamy_open_fuzz/OpenFuzzInput.h"

// Writes the image, and its companion if the rule has one, under the rule's extensions, then opens
// the image and reads it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace OpenFuzzInput;
  if (size < kHeaderSize) return 0;
  const Rule& rule = kRules[data[0] % kRules.size()];
  const std::size_t companionSize =
      std::min(PellamyFuzz::DecodeLength(data + 1 + PellamyFuzz::kReadsSize), size - kHeaderSize);
  const std::uint8_t* companion = data + kHeaderSize;
  const auto image =
      PellamyFuzz::Write(std::string("image") + rule.extension, companion + companionSize,
                         size - kHeaderSize - companionSize);
  // Without a companion its bytes are still skipped, and belong to no file.
  if (*rule.companion)
    PellamyFuzz::Write(std::string("image") + rule.companion, companion, companionSize);

  HANDLE handle = nullptr;
  ComPtr<CPellamy> pellamy = PellamyFuzz::Open(image, &handle);
  PellamyFuzz::SizeAndReads(*pellamy, handle, PellamyFuzz::DecodeReads(data + 1));
  pellamy->CloseHandle(handle, nullptr);
  // Rules share the stem "image", so a file left behind could become a later run's companion.
  PellamyFuzz::ClearFolder();
  return 0;
}
