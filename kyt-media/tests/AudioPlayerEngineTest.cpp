// The audio player on the real reader and player: the player on a clock the test moves and a
// sink that keeps what it was given.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "kyt-media/Zorbaudioplayer.h"
#include "platform/com/Apartment.h"
#include "platform/engines/merrow3/Merrow3.h"
#include "platform/engines/tamsel3/tests/AudioFixtures.h"
#include "platform/win/WinStrings.h"

namespace {

// Time stands still until Run adds microseconds to `now`, so the sink and the player see the same
// instant and no test waits for real time.
class AudioTestClock : public merrow3::AudioClock {
 public:
  int64_t NowUs() const override { return now; }
  int64_t now = 0;
};

// The silent sink's timing, keeping the bytes written since the last Open.
class RecordingSink : public merrow3::AudioSink {
 public:
  // Both references belong to the fixture and have to outlive the sink, which the engine owns.
  RecordingSink(const merrow3::AudioClock& clock, std::vector<uint8_t>& received)
      : inner_(clock), received_(received) {}
  bool Open(const tamsel3::PcmFormat& format) override {
    // Every Open starts a new record, so after a seek the bytes are those from the seek point on,
    // without the ones played before it.
    received_.clear();
    return inner_.Open(format);
  }
  void Stop() override { inner_.Stop(); }
  size_t Write(std::span<const uint8_t> pcm) override {
    const size_t taken = inner_.Write(pcm);
    // The sink may take fewer bytes than it is offered. Only the part taken is kept, since bytes
    // offered again later would otherwise appear twice and the comparison with `pcm` would fail.
    received_.insert(received_.end(), pcm.begin(),
                     pcm.begin() + static_cast<std::ptrdiff_t>(taken));
    return taken;
  }
  uint64_t BytesPlayed() override { return inner_.BytesPlayed(); }
  void Suspend() override { inner_.Suspend(); }
  void Resume() override { inner_.Resume(); }
  void SetGain(double gain) override { inner_.SetGain(gain); }
  double Gain() const override { return inner_.Gain(); }

 private:
  merrow3::NullAudioSink inner_;
  std::vector<uint8_t>& received_;
};

class AudioPlayerEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("ZORB_AUDIO_SINK", "null", 1);  // no device is looked for
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    ASSERT_EQ(CMerrow3::Create(engine), S_OK);
    engine->UsePlayer(std::make_unique<merrow3::AudioPlayer>(
        std::make_unique<RecordingSink>(clock, received), clock));
    // The factory has to be in place before the player below is constructed, because it supplies
    // that player's engines.
    previous = SetZorbAudioEnginesFactory([this](TZorbAudioPlayer*) {
      TZorbAudioEngines engines{std::make_unique<TAudioFile3>(), std::make_unique<TMerrow3>()};
      // The wrapper is joined to the fixture's own engine, so Pump in Run drives the very object
      // the player talks to.
      engines.Player->ConnectTo(static_cast<IMerrow3*>(engine.Get()));
      return engines;
    });
    player = std::make_unique<TZorbAudioPlayer>(nullptr);
    player->OnChangePlayPos = [this](TObject*, int Left) { positions.push_back(Left); };
    player->OnStopPlay = [this](TObject*) { positions.push_back(kStopped); };
    pcm = audiofixtures::SinePcm(cd, 2 * 44100);
    audiofixtures::WriteWav(dir.File("two.wav"), cd, pcm);
    player->SetFileName(Utf8ToString(dir.File("two.wav")));
  }
  void TearDown() override {
    // The player goes first, while its engine still exists, and the fixture's engine reference is
    // dropped before CoUninitialize closes the apartment.
    player.reset();
    SetZorbAudioEnginesFactory(std::move(previous));
    engine = nullptr;
    CoUninitialize();
  }
  // Moves the clock in steps of 10 ms, the player following.
  void Run(int64_t Ms) {
    for (int64_t t = 0; t < Ms; t += 10) {
      clock.now += 10'000;
      engine->Pump();
    }
  }

  // Marks OnStopPlay among the positions. It must differ from every reported value: those are
  // thousandths of the duration, or -1 at the end of the file.
  static constexpr int kStopped = -100;
  const tamsel3::PcmFormat cd = audiofixtures::Format(44100, 2, 16);
  audiofixtures::TempDir dir;
  AudioTestClock clock;
  std::vector<uint8_t> received;
  ComPtr<CMerrow3> engine;
  TZorbAudioEnginesFactory previous;
  std::unique_ptr<TZorbAudioPlayer> player;
  std::vector<int> positions;
  std::vector<uint8_t> pcm;
};

TEST_F(AudioPlayerEngineTest, PlaysToTheEndReportingRisingPositions) {
  player->Play(0);
  ASSERT_EQ(player->Status(), 1);
  EXPECT_EQ(player->CountMSec(), 2000);
  Run(3000);
  EXPECT_EQ(player->Status(), 0);
  ASSERT_GE(positions.size(), 30u);
  const std::vector<int> end(positions.end() - 3, positions.end());
  // The stop reports 0 and fires OnStopPlay, then the end of the file adds -1.
  EXPECT_EQ(end, (std::vector<int>{0, kStopped, -1}));
  // A report every 50 ms of the two seconds, each later than the one before.
  const std::vector<int> running(positions.begin(), positions.end() - 3);
  EXPECT_NEAR(static_cast<double>(running.size()), 40.0, 3.0);
  for (size_t i = 1; i < running.size(); ++i) EXPECT_GT(running[i], running[i - 1]) << i;
  // A report every 50 ms of 2000 ms advances 25 thousandths, so the last one before the end has to
  // lie in the final 100 ms.
  EXPECT_GE(running.back(), 950);
  EXPECT_EQ(received, pcm);
}

TEST_F(AudioPlayerEngineTest, SeekContinuesFromThatPoint) {
  player->Play(0);
  Run(400);
  ASSERT_FALSE(positions.empty());
  EXPECT_LT(positions.back(), 250);
  // The argument is in thousandths: 750 of 2000 ms is 1500 ms.
  player->Seek(750);
  positions.clear();
  Run(1000);
  ASSERT_FALSE(positions.empty());
  EXPECT_GE(positions.front(), 750);
  EXPECT_EQ(positions.back(), -1);
  // 44,100 frames of 4 bytes over 1.5 s are 264,600 bytes, which leaves 88,200 of the file's
  // 352,800 to be received.
  const size_t from = 44100 * 4 * 3 / 2;  // 1.5 s of CD audio
  ASSERT_EQ(received.size(), pcm.size() - from);
  EXPECT_TRUE(std::equal(received.begin(), received.end(),
                         pcm.begin() + static_cast<std::ptrdiff_t>(from)));
}

}  // namespace
