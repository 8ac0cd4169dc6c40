// Opens arbitrary bytes as an audio file and reads it to the end.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/engines/sabrel3/AudioFileReader.h"

namespace {

// Reads stop after this much output or this many calls, so that a file claiming hours of audio
// does not stall the run.
constexpr size_t kOutputBudget = 16 << 20;
constexpr int kReadBudget = 2000;

const std::string& InputPath() {
  static const std::string path = "/tmp/zorb-sabrel3-fuzz-" + std::to_string(getpid());
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(InputPath().c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  sabrel3::AudioFileReader reader;
  reader.SetWmaEnabled(true);
  reader.SetMpegAnalyzingExact(size > 0 && data[0] & 1);
  if (reader.Open(InputPath()) == sabrel3::kOpened) {
    size_t produced = 0;
    for (int i = 0; i < kReadBudget && produced < kOutputBudget; ++i) {
      const size_t n = reader.Read(4096).size();
      if (n <= 40) break;  // the header alone
      produced += n;
      if (i == 3) reader.SeekToMs(reader.Info().durationMs / 2, sabrel3::kFromStartAlt);
    }
  }
  std::remove(InputPath().c_str());
  return 0;
}
