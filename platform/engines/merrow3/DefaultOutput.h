#pragma once
// What the player plays into and what drives it, chosen by the build and the machine.
//
// The sink: the desktop's sound output through Qt Multimedia where the build has it, an
// application object exists and a device is there; otherwise null, for the silent sink.
// ZORB_AUDIO_SINK=null always chooses the silent sink.
//
// The pump: a timer on the calling thread's Qt event loop that calls `tick` every few
// milliseconds; null where there is no such loop, and the owner then calls the player's
// `Advance` itself.

#include <functional>
#include <memory>

#include "platform/engines/merrow3/AudioSink.h"

namespace merrow3 {

std::unique_ptr<AudioSink> CreateDefaultAudioSink();

class PlayerPump {
 public:
  virtual ~PlayerPump() = default;
};

std::unique_ptr<PlayerPump> CreatePlayerPump(std::function<void()> tick);

}  // namespace merrow3
