#pragma once
// The sink the player uses: the desktop's sound output through Qt Multimedia where the build has
// it, an application object exists and a device is there; otherwise null, for the silent sink.
// ZORB_AUDIO_SINK=null always chooses the silent sink.

#include <memory>

#include "platform/engines/merrow3/AudioSink.h"

namespace merrow3 {

std::unique_ptr<AudioSink> CreateDefaultAudioSink();

}  // namespace merrow3
