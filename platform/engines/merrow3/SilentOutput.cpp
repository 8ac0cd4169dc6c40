#include "platform/engines/merrow3/DefaultOutput.h"

namespace merrow3 {

// Builds without Qt have no sound output and no Qt event loop: the player plays into its silent
// sink, driven by the thread's message loop.
std::unique_ptr<AudioSink> CreateDefaultAudioSink() { return nullptr; }

std::unique_ptr<PlayerPump> CreatePlayerPump(std::function<void()> tick) {
  return CreateThreadTimerPump(std::move(tick));
}

}  // namespace merrow3
