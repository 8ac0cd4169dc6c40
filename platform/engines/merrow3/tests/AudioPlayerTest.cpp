/*
 * Runs AudioPlayer against a clock moved by hand and a sink that records what it accepts, so
 * timing and samples can be checked without a device. In PlayerHarness, Run moves the clock and
 * calls Advance, the event handler notes what was raised and when, and a request is answered with
 * the next array, so one Run can carry a sound to its end. Further tests check the speaker balance
 * table and the choice of default sink.
 */
#include "platform/engines/merrow3/AudioPlayer.h"
#include "platform/engines/merrow3/DefaultOutput.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engines/tamsel3/tests/AudioFixtures.h"

namespace {

using audiofixtures::Format;
using merrow3::AudioPlayer;
using merrow3::PlayerEvent;
using tamsel3::PcmFormat;

class ManualClock : public merrow3::AudioClock {
 public:
  int64_t NowUs() const override { return now; }
  int64_t now = 1'000'000;
};

// The silent sink, keeping every byte it was given.
class RecordingSink : public merrow3::NullAudioSink {
 public:
  using NullAudioSink::NullAudioSink;
  // Records just the bytes the sink took. Keeping the refused rest as well would double it once
  // the player offers it again.
  size_t Write(std::span<const uint8_t> pcm) override {
    const size_t taken = NullAudioSink::Write(pcm);
    delivered.insert(delivered.end(), pcm.begin(), pcm.begin() + static_cast<ptrdiff_t>(taken));
    return taken;
  }
  std::vector<uint8_t> delivered;
};

struct Raised {
  PlayerEvent event;
  int64_t atMs;
};

// A 2-second sine cut into quarter-second arrays, fed the way the preview component feeds the
// player: `Start`, two arrays, then one array per request, the header alone at the end.
class PlayerHarness {
 public:
  explicit PlayerHarness(const PcmFormat& source, bool answerRequests = true)
      : source_(source), answer_(answerRequests) {
    auto sink = std::make_unique<RecordingSink>(clock);
    this->sink = sink.get();
    player = std::make_unique<AudioPlayer>(std::move(sink), clock);
    player->SetTimerInterval(50);
    player->SetEventHandler([this](PlayerEvent e) {
      // The event is noted before the hook and the answer run, so whatever they set off is
      // recorded after it. Times are milliseconds since Start.
      raised.push_back({e, (clock.now - startUs_) / 1000});
      if (onEvent) onEvent(e);
      if (e == PlayerEvent::RequestOnLoadArray && answer_) SendNext();
    });
    pcm = audiofixtures::SinePcm(source, source.sampleRate * 2);
  }

  void Start(int32_t channels) {
    startUs_ = clock.now;
    ASSERT_TRUE(player->Start(static_cast<int32_t>(source_.sampleRate), channels, 16, 0));
    SendNext();
    SendNext();
  }

  void SendNext() {
    // CD audio has 176400 bytes a second, so a step is 44100 bytes and the 2-second sound makes
    // eight arrays. After those `n` is 0 and the header goes out alone.
    const size_t step = source_.BytesPerSecond() / 4;
    const size_t n = std::min(step, pcm.size() - sent_);
    player->SendAudioArray(audiofixtures::MakeArray(source_, std::span(pcm).subspan(sent_, n)));
    sent_ += n;
  }

  // Moves the clock in 10 ms ticks.
  void Run(int64_t ms) {
    for (int64_t t = 0; t < ms; t += 10) {
      clock.now += 10'000;
      player->Advance();
    }
  }

  size_t Count(PlayerEvent e) const {
    return std::count_if(raised.begin(), raised.end(), [e](const Raised& r) { return r.event == e; });
  }

  // Declared before `player`, so it outlives the sink the player owns, which holds a reference to
  // it.
  ManualClock clock;
  // Not owned: the player holds the sink, and this pointer is good as long as the player keeps it.
  RecordingSink* sink;
  std::unique_ptr<AudioPlayer> player;
  std::vector<Raised> raised;
  std::function<void(PlayerEvent)> onEvent;
  std::vector<uint8_t> pcm;

 private:
  PcmFormat source_;
  bool answer_;
  size_t sent_ = 0;
  int64_t startUs_ = 0;
};

const PcmFormat kCd = Format(44100, 2, 16);

TEST(AudioPlayer, DeliversTheConvertedPcmAndEndsOnce) {
  PlayerHarness h(kCd);
  h.Start(2);
  h.Run(3000);
  EXPECT_EQ(h.sink->delivered, h.pcm);
  ASSERT_FALSE(h.raised.empty());
  EXPECT_EQ(h.raised.front().event, PlayerEvent::RequestOnLoadArray);
  EXPECT_EQ(h.Count(PlayerEvent::EndPlay), 1u);
  EXPECT_EQ(h.raised.back().event, PlayerEvent::EndPlay);
  EXPECT_GE(h.raised.back().atMs, 2000) << "ended before the sound was played";
  EXPECT_LE(h.raised.back().atMs, 2100);
}

TEST(AudioPlayer, RaisesEachBlockEndThenARequestAndTimesEveryInterval) {
  PlayerHarness h(kCd);
  h.Start(2);
  h.Run(3000);
  // Eight blocks of a quarter second. The last one must also be followed directly by a request,
  // with no timer event in between.
  EXPECT_EQ(h.Count(PlayerEvent::EndArrayPlay), 8u);
  for (size_t i = 0; i < h.raised.size(); ++i) {
    if (h.raised[i].event == PlayerEvent::EndArrayPlay) {
      ASSERT_LT(i + 1, h.raised.size());
      EXPECT_EQ(h.raised[i + 1].event, PlayerEvent::RequestOnLoadArray) << "after event " << i;
    }
  }
  std::vector<int64_t> timers;
  for (const Raised& r : h.raised) {
    if (r.event == PlayerEvent::Timer) timers.push_back(r.atMs);
  }
  // 2000 ms at an interval of 50 ms gives at least 40 timer events, and they must fall exactly on
  // 50, 100, 150 and so on, without drift.
  ASSERT_GE(timers.size(), 40u);
  for (size_t i = 0; i < timers.size(); ++i) EXPECT_EQ(timers[i], 50 * static_cast<int64_t>(i + 1));
}

TEST(AudioPlayer, PauseFreezesTimeAndTimers) {
  PlayerHarness h(kCd);
  h.Start(2);
  h.Run(500);
  h.player->Pause();
  const int64_t frozen = h.player->CurrentTimeMs();
  // The tolerance is two ticks of 10 ms.
  EXPECT_NEAR(frozen, 500, 20);
  const size_t timers = h.Count(PlayerEvent::Timer);
  h.Run(1000);
  EXPECT_EQ(h.player->CurrentTimeMs(), frozen);
  EXPECT_EQ(h.Count(PlayerEvent::Timer), timers);
  EXPECT_EQ(h.Count(PlayerEvent::EndPlay), 0u);

  h.player->Continue();
  h.Run(500);
  EXPECT_NEAR(h.player->CurrentTimeMs(), 1000, 20);
  // Another 500 ms of play brings exactly ten more 50 ms timers, so the paused second neither adds
  // events nor leaves any to be caught up.
  EXPECT_EQ(h.Count(PlayerEvent::Timer), timers + 10);
  h.Run(1000);
  EXPECT_EQ(h.sink->delivered, h.pcm);
  EXPECT_EQ(h.Count(PlayerEvent::EndPlay), 1u);
}

TEST(AudioPlayer, StopRaisesNothingMoreEvenWhatWasAlreadyDue) {
  PlayerHarness h(kCd);
  // Stopping inside the first block end drops the request queued with it.
  h.onEvent = [&h](PlayerEvent e) {
    if (e == PlayerEvent::EndArrayPlay) h.player->Stop();
  };
  h.Start(2);
  h.Run(2000);
  ASSERT_FALSE(h.raised.empty());
  EXPECT_EQ(h.raised.back().event, PlayerEvent::EndArrayPlay);
  EXPECT_EQ(h.Count(PlayerEvent::EndArrayPlay), 1u);
  EXPECT_EQ(h.player->CurrentTimeMs(), 0);
}

TEST(AudioPlayer, ARestartDropsTheOldRunsEvents) {
  PlayerHarness h(kCd, /*answerRequests=*/false);
  h.Start(2);
  h.Run(200);
  h.raised.clear();
  // Calls the player directly, since the harness's Start would also send two arrays. After 10 ms
  // the 50 ms timer isn't due yet, which leaves the new run's first request as the one event
  // expected.
  h.player->Start(44100, 2, 16, 0);
  h.Run(10);
  ASSERT_EQ(h.raised.size(), 1u);
  EXPECT_EQ(h.raised[0].event, PlayerEvent::RequestOnLoadArray);
}

TEST(AudioPlayer, AnUnansweredRequestEndsThePlayOnceTheQueueDrains) {
  PlayerHarness h(kCd, /*answerRequests=*/false);
  h.Start(2);
  h.Run(2000);
  // Two arrays of a quarter second are half a second of sound, so the end is expected near 500 ms.
  EXPECT_EQ(h.sink->delivered.size(), kCd.BytesPerSecond() / 2);
  EXPECT_EQ(h.Count(PlayerEvent::EndPlay), 1u);
  EXPECT_EQ(h.raised.back().event, PlayerEvent::EndPlay);
  EXPECT_NEAR(static_cast<double>(h.raised.back().atMs), 500.0, 20.0);
}

TEST(AudioPlayer, MonoSourceWithTwoChannelsFillsBoth) {
  const PcmFormat mono = Format(44100, 1, 16);
  PlayerHarness h(mono);
  h.Start(2);
  h.Run(3000);
  ASSERT_EQ(h.sink->delivered.size(), h.pcm.size() * 2);
  for (size_t i = 0; i < h.pcm.size(); i += 2) {
    // `i` steps through 2-byte mono samples, and each becomes a 4-byte frame. The sample at 2
    // lands at 4 on the left and at 6 and 7 on the right.
    ASSERT_EQ(h.sink->delivered[2 * i], h.pcm[i]);
    ASSERT_EQ(h.sink->delivered[2 * i + 2], h.pcm[i]);
    ASSERT_EQ(h.sink->delivered[2 * i + 3], h.pcm[i + 1]);
  }
}

TEST(AudioPlayer, VolumeAndMuteSetTheSinkGainAtOnce) {
  PlayerHarness h(kCd);
  h.Start(2);
  h.player->SetVolume(65535);
  EXPECT_DOUBLE_EQ(h.sink->Gain(), 1.0);
  // 65535 is full level, so 32768 comes to just over one half. The last check shows that muting
  // doesn't lose this volume.
  h.player->SetVolume(32768);
  EXPECT_NEAR(h.sink->Gain(), 0.5, 0.001);
  h.player->SetMute(true);
  EXPECT_EQ(h.sink->Gain(), 0.0);
  h.player->SetMute(false);
  EXPECT_NEAR(h.sink->Gain(), 0.5, 0.001);
}

TEST(AudioPlayer, CurrentArrayHoldsTheSamplesNowAudible) {
  PlayerHarness h(kCd);
  h.Start(2);
  h.Run(300);
  // The clock stands still between this reading and CurrentArray, so both mean the same moment. At
  // 300 ms that is byte 52920, and 4096 frames of 4 bytes end at 69304, within the 88200 bytes
  // sent at the start.
  const int64_t played = static_cast<int64_t>(h.sink->BytesPlayed());
  const auto array = h.player->CurrentArray(4096);
  ASSERT_EQ(array.size(), 18u + 4096 * 4);
  EXPECT_TRUE(std::equal(array.begin() + 18, array.end(), h.pcm.begin() + played));
}

TEST(AudioPlayer, RefusesFormatsItCannotPlay) {
  PlayerHarness h(kCd);
  EXPECT_FALSE(h.player->Start(0, 2, 16, 0));
  EXPECT_FALSE(h.player->Start(44100, 0, 16, 0));
  EXPECT_FALSE(h.player->Start(44100, 2, 12, 0));
  // A refused Start must leave no run behind, so moving the clock raises nothing.
  h.Run(100);
  EXPECT_TRUE(h.raised.empty());
}

struct BalanceCase {
  const char* name;
  int32_t x, y, width, height;
  double left, right;
};

class RoomBalanceTable : public testing::TestWithParam<BalanceCase> {};

TEST_P(RoomBalanceTable, TurnsTheNearerSpeakerDown) {
  const BalanceCase& c = GetParam();
  const merrow3::ChannelGains gains = merrow3::RoomBalance(c.x, c.y, c.width, c.height);
  EXPECT_NEAR(gains.left, c.left, 0.001);
  EXPECT_NEAR(gains.right, c.right, 0.001);
}

// At the left wall the distances are 300 and 500, hence 0.6 for the left speaker; in the centre
// they are equal. An x of 900 is pulled back to 400 and so matches the right wall.
INSTANTIATE_TEST_SUITE_P(
    Table, RoomBalanceTable,
    testing::Values(BalanceCase{"unset", -1, -1, 1, 1, 1, 1},
                    BalanceCase{"empty_room", 2, 2, 0, 4, 1, 1},
                    BalanceCase{"centre", 200, 300, 400, 300, 1, 1},
                    BalanceCase{"left_wall", 0, 300, 400, 300, 0.6, 1},
                    BalanceCase{"right_wall", 400, 300, 400, 300, 1, 0.6},
                    BalanceCase{"outside_counts_as_edge", 900, 300, 400, 300, 1, 0.6}),
    [](const testing::TestParamInfo<BalanceCase>& info) { return info.param.name; });

TEST(AudioPlayer, CalibratedPositionScalesTheNearerChannel) {
  PlayerHarness h(kCd);
  h.player->SetRoomSize(400, 300);
  h.player->SetCalibratePosition(0, 300);
  h.Start(2);
  h.Run(3000);
  ASSERT_EQ(h.sink->delivered.size(), h.pcm.size());
  // Looks at frames 100 to 119. The left sample may be off by 1 through rounding, while the right
  // one must be untouched.
  for (size_t i = 400; i < 480; i += 4) {
    const auto sample = [](const std::vector<uint8_t>& v, size_t at) {
      return static_cast<int16_t>(v[at] | v[at + 1] << 8);
    };
    EXPECT_NEAR(sample(h.sink->delivered, i), sample(h.pcm, i) * 0.6, 1.0);
    EXPECT_EQ(sample(h.sink->delivered, i + 2), sample(h.pcm, i + 2));
  }
}

}  // namespace

namespace {

TEST(DefaultAudioSink, NullChoiceGivesTheSilentSink) {
  // The final 1 overwrites a value already set in the environment. A null result is no failure
  // here: the player then uses its own silent sink.
  setenv("ZORB_AUDIO_SINK", "null", 1);
  EXPECT_EQ(merrow3::CreateDefaultAudioSink(), nullptr);
  unsetenv("ZORB_AUDIO_SINK");
  // Without an application object there is no sound output either.
  EXPECT_EQ(merrow3::CreateDefaultAudioSink(), nullptr);
}

}  // namespace
