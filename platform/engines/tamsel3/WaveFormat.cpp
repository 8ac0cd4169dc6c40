/*
 * Writes and reads the little-endian header that stands before the samples of an audio array.
 * BuildWaveHeader turns a PcmFormat into 18 bytes, or 40 above two channels, and ParseAudioArray
 * goes the other way. Parsing lets through only formats that pass IsUsable, so callers get a frame
 * size they can divide by.
 */
#include "platform/engines/tamsel3/WaveFormat.h"

#include <algorithm>
#include <array>

namespace tamsel3 {
namespace {

constexpr uint32_t kMaxSampleRate = 768000;
constexpr uint16_t kMaxChannels = 32;

// The tail shared by the PCM and IEEE float sub-format GUIDs of WAVE_FORMAT_EXTENSIBLE; the first
// two bytes name the format tag.
constexpr std::array<uint8_t, 14> kSubFormatTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                    0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

// The limits also bound the arithmetic: accepted depths are whole bytes, so a frame has 1 to 128
// bytes, and the highest byte rate, 768000 * 128 = 98304000, fits the header's 32-bit field.
bool PcmFormat::IsUsable() const {
  if (sampleRate == 0 || sampleRate > kMaxSampleRate) return false;
  if (channels == 0 || channels > kMaxChannels) return false;
  if (kind == SampleKind::Float) return bitsPerSample == 32;
  return bitsPerSample == 8 || bitsPerSample == 16 || bitsPerSample == 24 || bitsPerSample == 32;
}

uint32_t DefaultChannelMask(uint16_t channels) {
  switch (channels) {
    case 1: return 0x4;    // front centre
    case 2: return 0x3;    // front left, front right
    case 4: return 0x33;   // fronts and backs
    case 5: return 0x37;   // fronts, centre and backs
    case 6: return 0x3F;   // 5.1
    case 8: return 0x63F;  // 7.1
    // Sets the lowest `channels` bits, so 3 channels give 0x7. From 32 up the shift would be as
    // wide as the type, which is undefined, hence the separate value.
    default: return channels >= 32 ? 0xFFFFFFFFu : (1u << channels) - 1;
  }
}

std::vector<uint8_t> BuildWaveHeader(const PcmFormat& format) {
  const bool extensible = format.channels > 2;
  const uint16_t tag = format.kind == SampleKind::Float ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM;
  std::vector<uint8_t> out;
  out.reserve(kWaveHeaderSize + kExtensibleExtraSize);
  Put16(out, extensible ? WAVE_FORMAT_EXTENSIBLE : tag);
  Put16(out, format.channels);
  Put32(out, format.sampleRate);
  Put32(out, static_cast<uint32_t>(format.BytesPerSecond()));
  Put16(out, static_cast<uint16_t>(format.BytesPerFrame()));
  Put16(out, format.bitsPerSample);
  Put16(out, extensible ? kExtensibleExtraSize : 0);
  if (extensible) {
    Put16(out, format.bitsPerSample);
    // A mask of 0 is written out as the default one, so six channels with mask 0 parse back with
    // 0x3F and no longer compare equal to the format that was passed in.
    Put32(out, format.channelMask ? format.channelMask : DefaultChannelMask(format.channels));
    Put16(out, tag);
    out.insert(out.end(), kSubFormatTail.begin(), kSubFormatTail.end());
  }
  return out;
}

std::optional<AudioArray> ParseAudioArray(std::span<const uint8_t> bytes) {
  if (bytes.size() < kWaveHeaderSize) return std::nullopt;
  const uint8_t* p = bytes.data();
  const size_t extra = Get16(p + 16);
  if (extra > bytes.size() - kWaveHeaderSize) return std::nullopt;

  PcmFormat format;
  uint16_t tag = Get16(p);
  format.channels = Get16(p + 2);
  format.sampleRate = Get32(p + 4);
  format.bitsPerSample = Get16(p + 14);
  if (tag == WAVE_FORMAT_EXTENSIBLE) {
    if (extra < kExtensibleExtraSize) return std::nullopt;
    format.channelMask = Get32(p + kWaveHeaderSize + 2);
    const uint8_t* guid = p + kWaveHeaderSize + 6;
    if (!std::equal(kSubFormatTail.begin(), kSubFormatTail.end(), guid + 2)) return std::nullopt;
    // From here the GUID's tag stands in for the outer one, so the checks below serve both header
    // kinds.
    tag = Get16(guid);
  }
  if (tag == WAVE_FORMAT_IEEE_FLOAT) {
    format.kind = SampleKind::Float;
  } else if (tag != WAVE_FORMAT_PCM) {
    return std::nullopt;
  }
  if (!format.IsUsable()) return std::nullopt;

  std::span<const uint8_t> data = bytes.subspan(kWaveHeaderSize + extra);
  // With 4-byte frames, 10 bytes of data keep 8.
  return AudioArray{format, data.first(data.size() - data.size() % format.BytesPerFrame())};
}

}  // namespace tamsel3
