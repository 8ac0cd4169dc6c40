// Hands arbitrary arrays to a playing player and lets it play them into the silent sink.

#include <cstdint>
#include <span>

#include "platform/engines/merrow3/AudioPlayer.h"

namespace {

class StepClock : public merrow3::AudioClock {
 public:
  int64_t NowUs() const override { return now; }
  int64_t now = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StepClock clock;
  merrow3::AudioPlayer player(nullptr, clock);
  player.SetEventHandler([](merrow3::PlayerEvent) {});
  if (!player.Start(44100, 2, 16, 0)) return 0;
  player.SendAudioArray(std::span(data, size));
  for (int i = 0; i < 20; ++i) {
    clock.now += 50'000;
    player.Advance();
    player.CurrentArray(4096);
  }
  return 0;
}
