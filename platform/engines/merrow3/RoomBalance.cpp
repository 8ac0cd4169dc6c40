/*
 * Works out how far to turn down the nearer of two speakers and scales PCM samples by it.
 * RoomBalance divides both distances by the longer one; ApplyGains reads, scales and rewrites the
 * first two samples of a frame in place.
 */
#include "platform/engines/merrow3/RoomBalance.h"

#include <algorithm>
#include <cmath>

namespace merrow3 {
namespace {

int64_t ReadSample(const uint8_t* p, int bytes) {
  if (bytes == 1) return int64_t{p[0]} - 128;
  uint64_t v = 0;
  for (int b = 0; b < bytes; ++b) v |= uint64_t{p[b]} << (8 * b);
  const int shift = 64 - 8 * bytes;
  // Shifting the top byte up to bit 63 and back extends the sign: 16-bit 0xFFFF becomes -1.
  return static_cast<int64_t>(v << shift) >> shift;
}

void WriteSample(uint8_t* p, int bytes, int64_t v) {
  if (bytes == 1) {
    p[0] = static_cast<uint8_t>(v + 128);
    return;
  }
  for (int b = 0; b < bytes; ++b) p[b] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * b));
}

}  // namespace

ChannelGains RoomBalance(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (x < 0 || y < 0 || width <= 0 || height <= 0) return {};
  const double px = std::min(x, width);
  const double py = std::min(y, height);
  const double toLeft = std::hypot(px, py);
  const double toRight = std::hypot(width - px, py);
  const double farther = std::max(toLeft, toRight);
  // At (0, 300) in a 400 x 300 room the distances are 300 and 500, giving 0.6 and 1. A positive
  // width keeps `farther` above 0.
  return {toLeft / farther, toRight / farther};
}

void ApplyGains(const ChannelGains& gains, const tamsel3::PcmFormat& format,
                std::span<uint8_t> pcm) {
  if (gains.IsUnity() || format.channels < 2 || format.kind != tamsel3::SampleKind::Integer) {
    return;
  }
  const int bytes = format.bitsPerSample / 8;
  const size_t frame = format.BytesPerFrame();
  for (size_t at = 0; at + frame <= pcm.size(); at += frame) {
    for (int c = 0; c < 2; ++c) {
      uint8_t* p = &pcm[at + c * bytes];
      const double gain = c == 0 ? gains.left : gains.right;
      WriteSample(p, bytes, std::llround(ReadSample(p, bytes) * gain));
    }
  }
}

}  // namespace merrow3
