#pragma once
// The audio array shared by the reader, the converter, the player and the visualisation: a
// WAVEFORMATEX header (18 bytes, little-endian, `cbSize` extra bytes after it) followed by
// interleaved samples.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/win/UninitializedAllocator.h"

namespace tamsel3 {

constexpr uint16_t WAVE_FORMAT_PCM = 0x0001;
constexpr uint16_t WAVE_FORMAT_IEEE_FLOAT = 0x0003;
constexpr uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;
constexpr size_t kWaveHeaderSize = 18;
constexpr uint16_t kExtensibleExtraSize = 22;

enum class SampleKind { Integer, Float };

struct PcmFormat {
  uint32_t sampleRate = 0;
  uint16_t channels = 0;
  uint16_t bitsPerSample = 0;
  uint32_t channelMask = 0;  // 0: the default placement for the channel count
  SampleKind kind = SampleKind::Integer;

  uint32_t BytesPerFrame() const { return channels * (bitsPerSample / 8u); }
  uint64_t BytesPerSecond() const { return uint64_t{sampleRate} * BytesPerFrame(); }
  // Rates, channel counts and sample sizes the converter and the player can take.
  bool IsUsable() const;
  bool operator==(const PcmFormat&) const = default;
};

// The header for `format`: plain PCM (or IEEE float) up to two channels, WAVE_FORMAT_EXTENSIBLE
// with 22 extra bytes above two channels.
std::vector<uint8_t> BuildWaveHeader(const PcmFormat& format);

// Growing leaves new bytes unset: audio arrays are written right after they grow.
using AudioBytes = std::vector<uint8_t, UninitializedAllocator<uint8_t>>;

// One array split into its format and its sample bytes.
struct AudioArray {
  PcmFormat format;
  std::span<const uint8_t> data;  // whole frames only; a trailing partial frame is left out
};

// Nothing when the header is cut short, its extra bytes run past the array, or its values are
// unusable (0 channels, 0 bits, an unknown format tag).
std::optional<AudioArray> ParseAudioArray(std::span<const uint8_t> bytes);

// The channel mask a device would use for `channels` when the file names none.
uint32_t DefaultChannelMask(uint16_t channels);

}  // namespace tamsel3
