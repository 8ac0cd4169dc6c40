/*
 * Arrays are converted to the format of the run, queued as blocks with byte offsets in one
 * continuous stream, and written to the active sink as it has room. `queued_`, `written_` and the
 * sink's `BytesPlayed` are positions in that same stream, which is how blocks are fed, retired and
 * timed. `Advance` drives it all: it counts time, feeds, retires, ticks the timer, checks for the
 * end and raises the posted events last, when the state is consistent, so a handler may call back
 * into the player.
 */
#include "platform/engines/merrow3/AudioPlayer.h"

#include <algorithm>

namespace merrow3 {

// `active_` is set from `device_` and `silent_`, so both must stay declared before it in the
// class.
AudioPlayer::AudioPlayer(std::unique_ptr<AudioSink> sink, const AudioClock& clock)
    : device_(std::move(sink)),
      silent_(clock),
      active_(device_ ? device_.get() : &silent_),
      clock_(clock) {
  UpdateGain();
}

AudioPlayer::~AudioPlayer() { active_->Stop(); }

void AudioPlayer::ResetRun() {
  active_->Stop();
  // Each posted event carries the number of its run, which lets `RaisePending` tell old events
  // from current ones.
  ++run_;
  pending_.clear();
  queue_.clear();
  queued_ = written_ = 0;
  playing_ = paused_ = endMarked_ = ended_ = requestOpen_ = false;
  runUs_ = 0;
  converter_.Reset();
}

bool AudioPlayer::Start(int32_t sampleRate, int32_t channels, int32_t sampleSize,
                        uint32_t channelMask) {
  // Resetting before the checks means that a refused format also leaves the player stopped, with
  // the old run gone.
  ResetRun();
  if (sampleRate <= 0 || channels <= 0 || channels > UINT16_MAX || sampleSize <= 0 ||
      sampleSize > UINT16_MAX) {
    return false;
  }
  const tamsel3::PcmFormat format{static_cast<uint32_t>(sampleRate),
                                  static_cast<uint16_t>(channels),
                                  static_cast<uint16_t>(sampleSize), channelMask,
                                  tamsel3::SampleKind::Integer};
  if (!converter_.SetOutputFormat(format)) return false;
  format_ = format;
  active_ = device_ && device_->Open(format) ? device_.get() : &silent_;
  if (active_ == &silent_ && !silent_.Open(format)) return false;
  // The active sink may have just changed, so it must be given the current level.
  UpdateGain();
  playing_ = true;
  lastUs_ = clock_.NowUs();
  nextTimerUs_ = int64_t{timerIntervalMs_} * 1000;
  Post(PlayerEvent::RequestOnLoadArray);
  return true;
}

void AudioPlayer::Stop() { ResetRun(); }

void AudioPlayer::SendAudioArray(std::span<const uint8_t> array) {
  if (!playing_ || ended_ || endMarked_) return;
  const std::optional<tamsel3::AudioArray> in = tamsel3::ParseAudioArray(array);
  if (!in) return;
  // Only an array that parses answers the open request; a malformed one returns above and leaves
  // it open.
  requestOpen_ = false;
  if (in->data.empty()) endMarked_ = true;
  // The end marker goes through the converter too, and samples that come out of it are queued as a
  // last block.
  std::vector<uint8_t> out = converter_.Convert(array);
  // The 16-bit little-endian number at bytes 16 and 17 is the length of the header's extension: 22
  // there means 22 more bytes to skip before the samples.
  const size_t header = tamsel3::kWaveHeaderSize + (out[16] | out[17] << 8);
  Block block{std::vector<uint8_t>(out.begin() + static_cast<ptrdiff_t>(header), out.end()),
              queued_};
  if (in->data.empty() && block.pcm.empty()) return;
  // Gains are applied to the samples on queueing, so a new position or room size affects later
  // arrays only.
  ApplyGains(RoomBalance(listenerX_, listenerY_, roomWidth_, roomHeight_), format_, block.pcm);
  queued_ = block.End();
  queue_.push_back(std::move(block));
  FeedSink();
}

void AudioPlayer::Pause() {
  if (!playing_ || paused_) return;
  // Time up to now must be counted before the pause; `Continue` then restarts from a new
  // `lastUs_`, which leaves the pause out.
  AccountTime();
  paused_ = true;
  active_->Suspend();
}

void AudioPlayer::Continue() {
  if (!playing_ || !paused_) return;
  paused_ = false;
  active_->Resume();
  lastUs_ = clock_.NowUs();
}

void AudioPlayer::SetVolume(uint16_t volume) {
  volume_ = volume;
  UpdateGain();
}

void AudioPlayer::SetMute(bool mute) {
  mute_ = mute;
  UpdateGain();
}

void AudioPlayer::UpdateGain() { active_->SetGain(mute_ ? 0.0 : volume_ / 65535.0); }

void AudioPlayer::SetCalibratePosition(int32_t x, int32_t y) {
  listenerX_ = x;
  listenerY_ = y;
}

void AudioPlayer::SetRoomSize(int32_t width, int32_t height) {
  roomWidth_ = width;
  roomHeight_ = height;
}

int64_t AudioPlayer::CurrentTimeMs() {
  if (!playing_) return 0;
  return static_cast<int64_t>(active_->BytesPlayed() * 1000 / format_.BytesPerSecond());
}

std::vector<uint8_t> AudioPlayer::CurrentArray(int32_t frames) {
  std::vector<uint8_t> out = tamsel3::BuildWaveHeader(playing_ ? format_ : converter_.OutputFormat());
  if (!playing_ || frames <= 0) return out;
  uint64_t at = active_->BytesPlayed();
  size_t wanted = static_cast<size_t>(frames) * format_.BytesPerFrame();
  for (const Block& block : queue_) {
    if (wanted == 0) break;
    if (block.End() <= at) continue;
    // With a block starting at 1000 and 1400 bytes played, copying begins at 400; later blocks
    // follow on without a gap, so they begin at 0.
    const size_t from = static_cast<size_t>(at - block.start);
    const size_t n = std::min(wanted, block.pcm.size() - from);
    out.insert(out.end(), block.pcm.begin() + static_cast<ptrdiff_t>(from),
               block.pcm.begin() + static_cast<ptrdiff_t>(from + n));
    wanted -= n;
    at += n;
  }
  return out;
}

void AudioPlayer::Advance() {
  // A handler that runs a message loop can lead back here; the nested call must not raise events
  // out of order.
  if (raising_) return;
  if (playing_ && !paused_ && !ended_) {
    AccountTime();
    FeedSink();
    RetirePlayed();
    TickTimer();
    // A request posted at tick 5 is raised at the end of that same call, so if it is still open at
    // tick 6 the handler has had its chance. With an empty queue that ends the run just as the end
    // marker does.
    const bool unanswered = requestOpen_ && requestTick_ < tick_;
    if (queue_.empty() && (endMarked_ || unanswered)) {
      Post(PlayerEvent::EndPlay);
      ended_ = true;
    }
  }
  ++tick_;
  RaisePending();
}

void AudioPlayer::AccountTime() {
  const int64_t now = clock_.NowUs();
  runUs_ += now - lastUs_;
  lastUs_ = now;
}

void AudioPlayer::FeedSink() {
  for (const Block& block : queue_) {
    if (block.End() <= written_) continue;
    // A block may be taken in parts: with start 1000 and 1600 bytes written, the next write begins
    // at 600.
    const size_t from = static_cast<size_t>(written_ - block.start);
    const size_t taken = active_->Write(std::span(block.pcm).subspan(from));
    written_ += taken;
    // The sink is full, and later blocks must wait or the stream would lose its order.
    if (written_ < block.End()) return;
  }
}

void AudioPlayer::RetirePlayed() {
  const uint64_t played = active_->BytesPlayed();
  while (!queue_.empty() && queue_.front().End() <= played && queue_.front().End() <= written_) {
    queue_.pop_front();
    Post(PlayerEvent::EndArrayPlay);
    Post(PlayerEvent::RequestOnLoadArray);
  }
}

void AudioPlayer::TickTimer() {
  if (runUs_ < nextTimerUs_) return;
  Post(PlayerEvent::Timer);
  // With an interval of 50 ms, a due time of 50000 and a run time of 170000, two whole intervals
  // are skipped and the next event is due at 200000.
  const int64_t interval = int64_t{timerIntervalMs_} * 1000;
  // A late tick raises one event, not a burst.
  nextTimerUs_ += (runUs_ - nextTimerUs_) / interval * interval + interval;
}

void AudioPlayer::Post(PlayerEvent event) {
  if (event == PlayerEvent::RequestOnLoadArray) {
    requestOpen_ = true;
    requestTick_ = tick_;
  }
  pending_.push_back({event, run_});
}

void AudioPlayer::RaisePending() {
  raising_ = true;
  while (!pending_.empty()) {
    const Pending next = pending_.front();
    // The entry is copied and removed before the call because the handler may start or stop a run,
    // which clears this queue.
    pending_.pop_front();
    if (next.run == run_ && handler_) handler_(next.event);
  }
  raising_ = false;
}

}  // namespace merrow3
