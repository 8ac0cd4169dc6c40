#include "platform/engines/merrow3/DefaultAudioSink.h"

namespace merrow3 {

// Builds without Qt Multimedia have no sound output: the player plays into its silent sink.
std::unique_ptr<AudioSink> CreateDefaultAudioSink() { return nullptr; }

}  // namespace merrow3
