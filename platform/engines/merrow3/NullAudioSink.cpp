/*
 * Playing is simulated from the clock alone: `CatchUp` turns the time since the last call into
 * frames and moves `played_` forward, never past `written_`. The other methods call it before they
 * use or change the state, so no timer or thread is needed.
 */
#include "platform/engines/merrow3/NullAudioSink.h"

#include <algorithm>

namespace merrow3 {

NullAudioSink::NullAudioSink(const AudioClock& clock, int64_t bufferMs)
    : clock_(clock), bufferMs_(bufferMs) {}

bool NullAudioSink::Open(const tamsel3::PcmFormat& format) {
  if (!format.IsUsable()) return false;
  format_ = format;
  open_ = true;
  suspended_ = false;
  lastUs_ = clock_.NowUs();
  carry_ = 0;
  written_ = played_ = 0;
  return true;
}

void NullAudioSink::Stop() {
  open_ = false;
  written_ = played_ = 0;
}

void NullAudioSink::CatchUp() {
  const int64_t now = clock_.NowUs();
  if (open_ && !suspended_) {
    // The remainder is carried so that short steps don't lose time: at 44100 Hz, 1 ms gives 44
    // frames and carries 100000, and ten such steps add up to the full 441.
    const int64_t due = (now - lastUs_) * format_.sampleRate + carry_;
    carry_ = due % 1000000;
    const uint64_t frames = static_cast<uint64_t>(due / 1000000);
    // What the buffer lacks is silence on a real device: time passes, nothing is played.
    played_ = std::min(written_, played_ + frames * format_.BytesPerFrame());
  }
  lastUs_ = now;
}

size_t NullAudioSink::Write(std::span<const uint8_t> pcm) {
  if (!open_) return 0;
  CatchUp();
  const uint64_t capacity = format_.BytesPerSecond() * bufferMs_ / 1000;
  // The inner minimum keeps the unsigned subtraction from wrapping below zero.
  const uint64_t free = capacity - std::min(capacity, written_ - played_);
  const size_t frame = format_.BytesPerFrame();
  // Rounds down to whole frames: 10 free bytes with 4-byte frames take 8.
  const size_t taken = static_cast<size_t>(std::min<uint64_t>(free, pcm.size())) / frame * frame;
  written_ += taken;
  return taken;
}

uint64_t NullAudioSink::BytesPlayed() {
  CatchUp();
  return played_;
}

void NullAudioSink::Suspend() {
  CatchUp();
  suspended_ = true;
}

void NullAudioSink::Resume() {
  // Still suspended here, so this only moves `lastUs_` and the pause is not played.
  CatchUp();
  suspended_ = false;
}

}  // namespace merrow3
