#include "platform/engines/merrow3/DefaultOutput.h"

namespace merrow3 {

// Builds without Qt have no sound output and no event loop of their own: the player plays into
// its silent sink and its owner drives it.
std::unique_ptr<AudioSink> CreateDefaultAudioSink() { return nullptr; }

std::unique_ptr<PlayerPump> CreatePlayerPump(std::function<void()>) { return nullptr; }

}  // namespace merrow3
