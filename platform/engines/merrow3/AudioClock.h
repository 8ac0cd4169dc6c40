#pragma once
// The time the player and its silent sink run on; tests hand in a clock they move themselves.

#include <chrono>
#include <cstdint>

namespace merrow3 {

class AudioClock {
 public:
  virtual ~AudioClock() = default;
  virtual int64_t NowUs() const = 0;  // monotonic microseconds
};

class SteadyAudioClock : public AudioClock {
 public:
  int64_t NowUs() const override {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

}  // namespace merrow3
