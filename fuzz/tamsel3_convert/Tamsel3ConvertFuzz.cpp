// Converts arbitrary arrays: the whole input, then its two halves as a stream, then the flush.

#include <cstdint>
#include <span>

#include "platform/engines/tamsel3/AudioConverter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamsel3::AudioConverter converter;
  const std::span<const uint8_t> input(data, size);
  converter.Convert(input);
  converter.Convert(input.first(size / 2));
  converter.Convert(input.subspan(size / 2));
  converter.Convert(tamsel3::BuildWaveHeader(converter.OutputFormat()));
  return 0;
}
