#pragma once
// Where the player's PCM goes: a sound device, or the silent sink when there is none.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/engines/tamsel3/WaveFormat.h"

namespace merrow3 {

class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // Starts a new stream in `format`, dropping anything buffered; false when it cannot play it.
  virtual bool Open(const tamsel3::PcmFormat& format) = 0;
  // Ends the stream and drops what is buffered.
  virtual void Stop() = 0;
  // Takes as many whole frames of `pcm` as fit its buffer; gives the bytes taken.
  virtual size_t Write(std::span<const uint8_t> pcm) = 0;
  // Bytes of the stream played since `Open`.
  virtual uint64_t BytesPlayed() = 0;
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // Linear level, 0 silent to 1 full.
  virtual void SetGain(double gain) = 0;
  virtual double Gain() const = 0;
};

}  // namespace merrow3
