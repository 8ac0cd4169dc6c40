#pragma once
// The desktop's sound output through Qt Multimedia's QAudioSink, in push mode. Lives on the
// owner's thread, which runs a Qt event loop.

#include <memory>

#include "platform/engines/merrow3/AudioSink.h"

class QAudioSink;
class QIODevice;

namespace merrow3 {

class QtAudioSink : public AudioSink {
 public:
  QtAudioSink();
  ~QtAudioSink() override;

  bool Open(const tamsel3::PcmFormat& format) override;
  void Stop() override;
  size_t Write(std::span<const uint8_t> pcm) override;
  uint64_t BytesPlayed() override;
  void Suspend() override;
  void Resume() override;
  void SetGain(double gain) override;
  double Gain() const override { return gain_; }

 private:
  std::unique_ptr<QAudioSink> sink_;
  QIODevice* io_ = nullptr;
  tamsel3::PcmFormat format_;
  double gain_ = 1.0;
};

}  // namespace merrow3
