/*
 * Reduces an audio array to a fixed number of peak levels. PeakLevels parses the header, walks the
 * frames once and keeps the largest magnitude per stretch over all channels, while Magnitude
 * decodes a single sample by its kind and width. Input that can't be parsed leaves the levels at
 * zero.
 */
#include "platform/engines/glimmet/AudioLevels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engines/tamsel3/WaveFormat.h"

namespace glimmet {
namespace {

// One sample's magnitude in 0..1.
double Magnitude(const uint8_t* sample, const tamsel3::PcmFormat& format) {
  if (format.kind == tamsel3::SampleKind::Float) {
    float value;
    std::memcpy(&value, sample, sizeof value);
    // NaN and infinity count as silence, and values beyond full scale are cut to 1.
    return std::isfinite(value) ? std::min(1.0, std::fabs(static_cast<double>(value))) : 0.0;
  }
  switch (format.bitsPerSample) {
    case 8:  // unsigned, centred on 128
      return std::fabs(static_cast<double>(sample[0]) - 128.0) / 128.0;
    case 16: {
      const int16_t value = static_cast<int16_t>(sample[0] | (sample[1] << 8));
      return std::fabs(static_cast<double>(value)) / 32768.0;
    }
    case 24: {
      int32_t value = sample[0] | (sample[1] << 8) | (sample[2] << 16);
      // Extends the sign of a 24-bit value: 0xFFFFFF becomes -1.
      if (value & 0x800000) value -= 0x1000000;
      return std::fabs(static_cast<double>(value)) / 8388608.0;
    }
    case 32: {
      int32_t value;
      std::memcpy(&value, sample, sizeof value);
      return std::fabs(static_cast<double>(value)) / 2147483648.0;
    }
    default:
      return 0.0;
  }
}

}  // namespace

std::vector<double> PeakLevels(std::span<const uint8_t> audioArray, int count) {
  std::vector<double> levels(static_cast<size_t>(std::max(count, 0)), 0.0);
  const auto array = tamsel3::ParseAudioArray(audioArray);
  if (!array || levels.empty()) return levels;
  const tamsel3::PcmFormat& format = array->format;
  const size_t frameBytes = format.BytesPerFrame();
  const size_t sampleBytes = format.bitsPerSample / 8u;
  if (frameBytes == 0) return levels;
  // An incomplete last frame is dropped. With no frames the loop doesn't run, so the division by
  // frames is never reached.
  const size_t frames = array->data.size() / frameBytes;
  for (size_t frame = 0; frame < frames; ++frame) {
    // With 1600 frames and 4 levels, frame 799 falls in level 1 and frame 800 in level 2.
    const size_t bar = frame * levels.size() / frames;
    const uint8_t* samples = array->data.data() + frame * frameBytes;
    for (size_t channel = 0; channel < format.channels; ++channel)
      levels[bar] = std::max(levels[bar], Magnitude(samples + channel * sampleBytes, format));
  }
  return levels;
}

}  // namespace glimmet
