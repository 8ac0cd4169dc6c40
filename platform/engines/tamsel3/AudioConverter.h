#pragma once
// Converts audio arrays (header + interleaved samples, see WaveFormat.h) from the format their own
// header names into one output format, with libswresample. The converter keeps the resampler's
// state between arrays, so a stream cut into arrays anywhere converts to the same bytes.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/engines/tamsel3/WaveFormat.h"

struct SwrContext;

namespace tamsel3 {

class AudioConverter {
 public:
  AudioConverter();
  ~AudioConverter();
  AudioConverter(const AudioConverter&) = delete;
  AudioConverter& operator=(const AudioConverter&) = delete;

  // Integer PCM of 8, 16, 24 or 32 bits; false (and no change) for anything else.
  bool SetOutputFormat(const PcmFormat& format);
  const PcmFormat& OutputFormat() const { return output_; }

  // Drops buffered samples; the next array starts a new stream.
  void Reset();

  // The output header followed by the converted samples. An array of the header alone flushes
  // the resampler's tail; an array whose header cannot be used gives the header alone.
  // `out`'s storage is reused from call to call.
  void Convert(std::span<const uint8_t> array, AudioBytes& out);
  std::vector<uint8_t> Convert(std::span<const uint8_t> array);
  // Whether converting `array` gives back the array itself: samples already in the output
  // format, under the very header the output starts with, and no resampler tail pending.
  bool PassesThrough(std::span<const uint8_t> array) const;

 private:
  bool Configure(const PcmFormat& input);
  void AppendResampled(const AudioArray& in, AudioBytes& out);
  void AppendFlushed(AudioBytes& out);
  void Resample(const uint8_t** source, int frames, AudioBytes& out);
  void Pack24(const uint8_t* samples, int frames, AudioBytes& out);

  PcmFormat output_;
  PcmFormat input_;  // the format the resampler is set up for
  SwrContext* swr_ = nullptr;
  AudioBytes scratchIn_;
  AudioBytes scratchOut_;
};

}  // namespace tamsel3
