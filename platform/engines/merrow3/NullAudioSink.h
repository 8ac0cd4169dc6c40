#pragma once
// A silent sink: it takes PCM into a short buffer and consumes it at real-time pace on its
// clock, as a sound card would, so the player's timing and events work without a device.

#include "platform/engines/merrow3/AudioClock.h"
#include "platform/engines/merrow3/AudioSink.h"

namespace merrow3 {

class NullAudioSink : public AudioSink {
 public:
  explicit NullAudioSink(const AudioClock& clock, int64_t bufferMs = 200);

  bool Open(const tamsel3::PcmFormat& format) override;
  void Stop() override;
  size_t Write(std::span<const uint8_t> pcm) override;
  uint64_t BytesPlayed() override;
  void Suspend() override;
  void Resume() override;
  void SetGain(double gain) override { gain_ = gain; }
  double Gain() const override { return gain_; }

 private:
  void CatchUp();

  const AudioClock& clock_;
  int64_t bufferMs_;
  tamsel3::PcmFormat format_;
  bool open_ = false;
  bool suspended_ = false;
  int64_t lastUs_ = 0;
  int64_t carry_ = 0;  // microsecond-frames not yet a whole frame
  uint64_t written_ = 0;
  uint64_t played_ = 0;
  double gain_ = 1.0;
};

}  // namespace merrow3
