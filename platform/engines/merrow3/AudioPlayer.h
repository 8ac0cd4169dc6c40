#pragma once
// The player: takes audio arrays in any format, converts each to the format given at `Start`,
// queues them to a sink and raises its events on the owner's thread. The owner calls `Advance`
// every few milliseconds from that thread; all events are raised from there.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/engines/merrow3/AudioClock.h"
#include "platform/engines/merrow3/AudioSink.h"
#include "platform/engines/merrow3/NullAudioSink.h"
#include "platform/engines/merrow3/RoomBalance.h"
#include "platform/engines/tamsel3/AudioConverter.h"

namespace merrow3 {

// The values are the dispatch ids of the player's event interface.
enum class PlayerEvent : int32_t {
  EndArrayPlay = 1,        // a queued array has been played
  Timer = 3,               // every timer interval while playing and not paused
  RequestOnLoadArray = 4,  // the player wants another array
  EndPlay = 5,             // the last data has been played
};

class AudioPlayer {
 public:
  using EventHandler = std::function<void(PlayerEvent)>;

  // `sink` may be null: the player then plays into a silent sink on `clock`. A sink that
  // refuses a format is replaced by the silent sink for that run.
  AudioPlayer(std::unique_ptr<AudioSink> sink, const AudioClock& clock);
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  void SetEventHandler(EventHandler handler) { handler_ = std::move(handler); }
  void SetTimerInterval(int32_t ms) { timerIntervalMs_ = ms > 0 ? ms : 1; }
  int32_t TimerInterval() const { return timerIntervalMs_; }

  // Stops output, clears the queue, restarts the time at 0, opens the sink in the format and
  // asks for data. False (and stopped) for a format it cannot play.
  bool Start(int32_t sampleRate, int32_t channels, int32_t sampleSize, uint32_t channelMask);
  // Silence; no event of the run that was playing is raised any more.
  void Stop();

  // Queues one array (header + samples). The header alone marks the end of the data.
  void SendAudioArray(std::span<const uint8_t> array);

  void Pause();
  void Continue();
  bool IsPaused() const { return paused_; }

  void SetVolume(uint16_t volume);  // linear, 65535 full
  uint16_t Volume() const { return volume_; }
  void SetMute(bool mute);
  bool Mute() const { return mute_; }
  void SetVolumeVersion(int32_t version) { volumeVersion_ = version; }
  int32_t VolumeVersion() const { return volumeVersion_; }
  void SetCalibratePosition(int32_t x, int32_t y);
  void SetRoomSize(int32_t width, int32_t height);

  // Milliseconds played since `Start`.
  int64_t CurrentTimeMs();
  // The header of the playing format and up to `frames` sample frames now audible.
  std::vector<uint8_t> CurrentArray(int32_t frames);

  // Feeds the sink, retires played arrays and raises the events that are due.
  void Advance();

  AudioSink& ActiveSink() { return *active_; }

 private:
  struct Block {
    std::vector<uint8_t> pcm;
    uint64_t start = 0;  // byte offset of the block in the run's stream
    uint64_t End() const { return start + pcm.size(); }
  };
  struct Pending {
    PlayerEvent event;
    uint64_t run;
  };

  void ResetRun();
  void Post(PlayerEvent event);
  void RaisePending();
  void AccountTime();
  void FeedSink();
  void RetirePlayed();
  void TickTimer();
  void UpdateGain();

  std::unique_ptr<AudioSink> device_;
  NullAudioSink silent_;
  AudioSink* active_;
  const AudioClock& clock_;
  EventHandler handler_;
  tamsel3::AudioConverter converter_;
  tamsel3::PcmFormat format_;

  int32_t timerIntervalMs_ = 50;
  uint16_t volume_ = 65535;
  bool mute_ = false;
  int32_t volumeVersion_ = 1;
  int32_t listenerX_ = -1, listenerY_ = -1, roomWidth_ = 1, roomHeight_ = 1;

  uint64_t run_ = 0;  // raised events must belong to the current run
  bool playing_ = false;
  bool paused_ = false;
  bool endMarked_ = false;
  bool ended_ = false;
  std::deque<Block> queue_;
  uint64_t queued_ = 0;   // bytes queued in this run
  uint64_t written_ = 0;  // bytes handed to the sink
  bool requestOpen_ = false;
  uint64_t requestTick_ = 0;
  uint64_t tick_ = 0;
  int64_t lastUs_ = 0;
  int64_t runUs_ = 0;  // time played in this run, pauses left out
  int64_t nextTimerUs_ = 0;
  std::deque<Pending> pending_;
  bool raising_ = false;
};

}  // namespace merrow3
