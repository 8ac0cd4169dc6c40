#pragma once
// Stereo balance for a listener who is not midway between the speakers: the speakers stand at
// the front corners of a room of width x height; the nearer one is turned down so that both
// reach the listener at the level of the farther one, which plays at full level.

#include <cstdint>
#include <span>

#include "platform/engines/tamsel3/WaveFormat.h"

namespace merrow3 {

struct ChannelGains {
  double left = 1.0;
  double right = 1.0;
  bool IsUnity() const { return left == 1.0 && right == 1.0; }
};

// Unity for an unset place (negative coordinates) or an empty room; places outside the room
// count as its nearest edge.
ChannelGains RoomBalance(int32_t x, int32_t y, int32_t width, int32_t height);

// Scales the first two channels of integer PCM in place.
void ApplyGains(const ChannelGains& gains, const tamsel3::PcmFormat& format,
                std::span<uint8_t> pcm);

}  // namespace merrow3
