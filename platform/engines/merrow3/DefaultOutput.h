#pragma once
// What the player plays into and what drives it, chosen by the build and the machine.
//
// The sink: the desktop's sound output through Qt Multimedia where the build has it, an
// application object exists and a device is there; otherwise null, for the silent sink.
// ZORB_AUDIO_SINK=null always chooses the silent sink.
//
// The pump calls `tick` every few milliseconds on the creating thread: a timer on its Qt event
// loop where an application object exists, else a thread timer whose WM_TIMER the thread's
// message loop (GetMessage/PeekMessage and DispatchMessage) dispatches.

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
std::unique_ptr<PlayerPump> CreateThreadTimerPump(std::function<void()> tick);

}  // namespace merrow3
