// The audio player on fake engines: what it calls and fires for each operation in each state.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "kyt-media/Zorbaudioplayer.h"
#include "kyt-media/testing/AudioEngineFakes.h"
#include "platform/engines/tamsel3/tests/AudioFixtures.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/WinStrings.h"

namespace {

using audiofakes::Log;

// Every test compares one shared log, into which the fakes write their calls and the handlers
// their events, so the order between the two is checked as well. `fakes` is declared before
// `player`: the player is made while the fakes' factory is installed and destroyed before they go.
class AudioPlayerTest : public testing::Test {
 protected:
  AudioPlayerTest() {
    // The file has to exist on disk although its content is never used, because Play does nothing
    // for a missing file.
    std::ofstream(dir.File("a.wav")) << "the fake reader reads nothing";
    file = Utf8ToString(dir.File("a.wav"));
    Remake();
  }

  // A new player on new fakes, its events written into the log.
  void Remake() {
    // The old player is destroyed before the new one is made, and the log is cleared after both,
    // so neither the teardown nor the construction calls reach a test's expectations.
    player.reset();
    player = std::make_unique<TZorbAudioPlayer>(nullptr);
    fakes.log.clear();
    const auto sender = [this](TObject* Sender) {
      // A wrong sender fails no check here; the extra line makes the log comparison in the test
      // fail instead.
      if (Sender != player.get()) fakes.log.push_back("wrong sender");
    };
    // `sender` is captured by value, since the handlers live on in the player after Remake has
    // returned.
    player->OnPlayBegin = [this, sender](TObject* Sender) {
      sender(Sender);
      fakes.log.push_back("OnPlayBegin");
    };
    player->OnChangePlayPos = [this, sender](TObject* Sender, int Left) {
      sender(Sender);
      fakes.log.push_back("OnChangePlayPos " + std::to_string(Left));
    };
    player->OnStopPlay = [this, sender](TObject* Sender) {
      sender(Sender);
      fakes.log.push_back("OnStopPlay");
    };
    player->OnNotLoad = [this, sender](TObject* Sender, const String& Name) {
      sender(Sender);
      fakes.log.push_back("OnNotLoad " + StringToUtf8(Name));
    };
  }
  // A new player in `State` (0 stopped, 1 playing, 2 paused), the log cleared.
  void In(int State) {
    Remake();
    player->SetFileName(file);
    // The paused state is reached through the playing one, so state 2 runs both of these lines.
    if (State >= 1) player->Play(0);
    if (State == 2) player->Pause();
    // A failed ASSERT leaves only this helper, not the test that called it; the log then stays
    // uncleared and the test goes on.
    ASSERT_EQ(player->Status(), State);
    fakes.log.clear();
  }
  std::string Open() const { return "OpenFile " + StringToUtf8(file); }

  audiofixtures::TempDir dir;
  String file;
  audiofakes::ScopedAudioFakes fakes;
  std::unique_ptr<TZorbAudioPlayer> player;
};

// What follows every successful Start: the volume, then two blocks queued ahead. A block is one
// second of the fake's format, 44,100 × 2 × 16 / 8 = 176,400 bytes, and the array sent is longer
// by the 18-byte header.
const Log kQueued = {"Volume 50000", "ReadFile 176400", "SendAudioArray 176418", "ReadFile 176400",
                     "SendAudioArray 176418"};
// The player engine is stopped before the file is closed, and the host hears of it only after
// both.
const Log kStopped = {"Stop", "CloseFile", "OnChangePlayPos 0", "OnStopPlay"};

Log Join(std::initializer_list<Log> parts) {
  Log joined;
  for (const Log& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

TEST_F(AudioPlayerTest, ConstructionSetsUpBothEngines) {
  fakes.log.clear();
  TZorbAudioPlayer made(nullptr);
  // The -1 is VARIANT_TRUE, the COM form of true.
  EXPECT_EQ(fakes.log, (Log{"Reader VariantTypeRangeMode 1", "wmaFormatEnabled -1",
                            "Player VariantTypeRangeMode 1", "TimerInterval 50",
                            "SetAdditionalParam VolumeVersion VT_I4 2"}));
  EXPECT_EQ(made.Tag(), -1);
  EXPECT_EQ(made.Volume(), 50000);
  EXPECT_EQ(made.Status(), 0);
}

// Each row names a starting state, an action, the exact calls and events in their order, and the
// status afterwards; an empty list means that nothing at all may happen. The actions reach
// `player` and `fakes` through the fixture when they run, so they work on the objects that In has
// just remade.
TEST_F(AudioPlayerTest, EachOperationInEachState) {
  // 500 thousandths of the fake's 3000 ms duration.
  const std::string seek1500 = "SeekFileToMs VT_I4 1500 3";
  const struct {
    const char* what;
    int state;
    std::function<void()> act;
    Log calls;
    int status;
  } cases[] = {
      {"Play(0)", 0, [&] { player->Play(0); },
       Join({{Open(), "OnPlayBegin", "Start 44100 2 16 3"}, kQueued}), 1},
      {"Play(500)", 0, [&] { player->Play(500); },
       Join({{Open(), seek1500, "OnPlayBegin", "Start 44100 2 16 3"}, kQueued}), 1},
      {"Play(700) restarts at 0", 1, [&] { player->Play(700); },
       Join({kStopped, {Open(), "OnPlayBegin", "Start 44100 2 16 3"}, kQueued}), 1},
      {"Play resumes", 2, [&] { player->Play(300); }, {"SetAdditionalParam Continue"}, 1},
      {"Pause stopped", 0, [&] { player->Pause(); }, {}, 0},
      {"Pause playing", 1, [&] { player->Pause(); }, {"SetAdditionalParam Pause"}, 2},
      {"Pause resumes", 2, [&] { player->Pause(); }, {"SetAdditionalParam Continue"}, 1},
      {"Seek stopped", 0, [&] { player->Seek(500); }, {}, 0},
      {"Seek(500) playing", 1, [&] { player->Seek(500); },
       Join({{"Stop", seek1500, "Start 44100 2 16 3"}, kQueued}), 1},
      {"Seek(0) paused", 2, [&] { player->Seek(0); },
       Join({{"Stop", "SeekFileToMs VT_I4 0 3", "Start 44100 2 16 3"}, kQueued}), 1},
      {"Stop stopped", 0, [&] { player->Stop(); }, {}, 0},
      {"Stop playing", 1, [&] { player->Stop(); }, kStopped, 0},
      {"Stop paused", 2, [&] { player->Stop(); }, kStopped, 0},
      {"end of file", 1, [&] { fakes.player->Raise(DISPID_Merrow3OnEndPlay); },
       Join({kStopped, {"OnChangePlayPos -1"}}), 0},
      {"more data wanted",
       1,
       [&] { fakes.player->Raise(DISPID_Merrow3OnRequestOnLoadArray); },
       {"ReadFile 176400", "SendAudioArray 176418"},
       1},
      {"a block played", 1, [&] { fakes.player->Raise(DISPID_Merrow3OnEndArrayPlay); }, {}, 1},
      {"same FileName", 1, [&] { player->SetFileName(file); }, {}, 1},
      {"other FileName", 1, [&] { player->SetFileName(file + u"x"); }, kStopped, 0},
      {"Mute stopped", 0, [&] { player->SetMute(true); }, {"SetAdditionalParam Mute VT_BOOL 1"}, 0},
      {"Mute playing", 1, [&] { player->SetMute(true); }, {"SetAdditionalParam Mute VT_BOOL 1"}, 1},
      {"Mute off paused",
       2,
       [&] { player->SetMute(false); },
       {"SetAdditionalParam Mute VT_BOOL 0"},
       2},
      {"Volume paused", 2, [&] { player->SetVolume(1234); }, {"Volume 1234"}, 2},
      {"CalibratePosition stopped",
       0,
       [&] { player->SetCalibratePosition(3, 5); },
       {"SetAdditionalParam CalibratePosition VT_CY 12884901893", "Volume 50000"},
       0},
      {"RoomWidthHeight paused",
       2,
       [&] { player->SetRoomSize(400, 300); },
       {"SetAdditionalParam RoomWidthHeight VT_CY 1717986918700", "Volume 50000"},
       2},
      {"AudioSetting playing at 1.5 s", 1,
       [&] {
         // The timer event is how the player learns the time, so it is raised before the setting
         // changes. Its own log lines are then dropped, leaving just the restart at 1500 ms with
         // the new channels and mask.
         fakes.player->currentTime = 1500;
         fakes.player->Raise(DISPID_Merrow3OnTimer);
         fakes.log.clear();
         player->SetAudioSetting(1, 4);
       },
       Join({{"Stop", seek1500, "Start 44100 1 16 4"}, kQueued, {"Volume 50000"}}), 1},
      {"Play after a setting changed in the pause", 2,
       [&] {
         // Whatever the change itself calls is cleared away. The point is that Play then needs a
         // full Start with the new format, where an unchanged pause would only send Continue.
         player->SetAudioSetting(6, 63);
         fakes.log.clear();
         player->Play(0);
       },
       Join({{"Start 44100 6 16 63"}, kQueued}), 1},
      {"timer",
       1,
       [&] {
         // 1500 of 3000 ms gives 500 thousandths. The samples are fetched before the position is
         // reported.
         fakes.player->currentTime = 1500;
         fakes.player->Raise(DISPID_Merrow3OnTimer);
       },
       {"GetCurrentArray 4096", "OnChangePlayPos 500"},
       1},
  };
  for (const auto& c : cases) {
    // Each row gets a new player and new fakes, so no row depends on the ones before it.
    In(c.state);
    c.act();
    EXPECT_EQ(fakes.log, c.calls) << c.what;
    EXPECT_EQ(player->Status(), c.status) << c.what;
  }
}

TEST_F(AudioPlayerTest, FilesThatDoNotPlay) {
  In(0);
  player->SetFileName(file + u".gone");
  player->Play(0);
  EXPECT_EQ(fakes.log, Log{});  // a missing file is silent

  player->SetFileName(file);
  // Here the file exists, so the open is tried; its failure is reported through OnNotLoad, and
  // neither OnPlayBegin nor Start follows.
  fakes.reader->openResult = -1;
  player->Play(0);
  EXPECT_EQ(fakes.log, (Log{Open(), "OnNotLoad " + StringToUtf8(file)}));
  EXPECT_EQ(player->Status(), 0);
}

TEST_F(AudioPlayerTest, BlockSizeFollowsTheFilesFormatAndCompression) {
  In(0);
  // The format is set after In, because In replaces the fakes and with them any values set
  // earlier.
  fakes.reader->info->sampleRate = 22050;
  fakes.reader->info->channels = 1;
  fakes.reader->info->sampleSize = 8;
  fakes.reader->info->compressRate = 3.0;
  player->Play(0);
  // Index 4 is the first read, after OpenFile, OnPlayBegin, Start and Volume.
  EXPECT_EQ(fakes.log.at(4), "ReadFile 7350");  // 22,050 × 1 × 8 / (3.0 × 8)
}

TEST_F(AudioPlayerTest, PositionTimeAndPausedSettingsContinueFromTheReachedTime) {
  In(1);
  EXPECT_EQ(player->CountMSec(), 3000);
  fakes.player->currentTime = 600;
  fakes.player->Raise(DISPID_Merrow3OnTimer);
  player->Pause();
  // A setting changed in the pause makes the next Play restart the engine, whose own time then
  // begins at 0 again. The time reached has to survive that, or the position would jump back.
  player->SetCalibratePosition(1, 1);
  EXPECT_EQ(player->CurrentTime(), 600);
  player->Play(0);
  // The player restarted at 0: its time counts on from 600 ms.
  fakes.player->currentTime = 300;
  fakes.log.clear();
  fakes.player->Raise(DISPID_Merrow3OnTimer);
  // 600 + 300 = 900 of 3000 ms, which is 300 thousandths.
  EXPECT_EQ(fakes.log.back(), "OnChangePlayPos 300");
  EXPECT_EQ(player->CurrentTime(), 900);
}

TEST_F(AudioPlayerTest, AFileWithoutDurationReportsZero) {
  In(0);
  // With a zero duration there is nothing to divide the time by, so the position stays 0 although
  // 100 ms have passed.
  fakes.reader->info->durationMs = 0;
  player->Play(500);
  fakes.player->currentTime = 100;
  fakes.log.clear();
  fakes.player->Raise(DISPID_Merrow3OnTimer);
  EXPECT_EQ(fakes.log.back(), "OnChangePlayPos 0");
}

TEST_F(AudioPlayerTest, EngineFailures) {
  // A Start the player refuses leaves the player stopped.
  In(0);
  fakes.player->failing = "Start";
  player->Play(0);
  EXPECT_EQ(player->Status(), 0);
  // The refused call is still logged, and nothing comes after it: no volume is set and no block is
  // read.
  EXPECT_EQ(fakes.log.back(), "Start 44100 2 16 3");

  // The setters let the failure reach their caller.
  In(1);
  // In has made new fakes, so the failing Start from above no longer applies.
  fakes.player->failing = "SetAdditionalParam";
  EXPECT_THROW(player->SetMute(true), EOleSysError);
  fakes.player->failing = "Volume";
  EXPECT_THROW(player->SetVolume(1), EOleSysError);
  // SetAudioSetting fails here too, because it also sets the volume.
  EXPECT_THROW(player->SetAudioSetting(1, 1), EOleSysError);

  // Operations swallow it and keep the status they had reached.
  In(1);
  fakes.player->failing = "SetAdditionalParam";
  player->Pause();
  // The status changes only when the engine has accepted the pause.
  EXPECT_EQ(player->Status(), 1);
  fakes.reader->failing = "CloseFile";
  player->Stop();
  // The same holds for a stop whose CloseFile fails: the player still counts as playing.
  EXPECT_EQ(player->Status(), 1);
  fakes.reader->failing = "ReadFile";
  // No check follows; the event has to return without an exception from the failed read.
  fakes.player->Raise(DISPID_Merrow3OnRequestOnLoadArray);
}

// The events run in the event loop: nothing a host throws from them gets out.
TEST_F(AudioPlayerTest, EventsKeepExceptionsOfTheirHandlers) {
  In(1);
  // Replaces the logging handler that Remake installed; the timer and the stop at the end of the
  // file both call it.
  player->OnChangePlayPos = [](TObject*, int) { throw std::runtime_error("host"); };
  EXPECT_NO_THROW(fakes.player->Raise(DISPID_Merrow3OnTimer));
  EXPECT_NO_THROW(fakes.player->Raise(DISPID_Merrow3OnEndPlay));
  // The stop reports position 0 through the throwing handler, yet the player still ends up
  // stopped.
  EXPECT_EQ(player->Status(), 0);
}

// Both visualisations on real controls: the bars of the playing samples, cleared at the stop;
// the animation started by a tick, stopped by a pause and by a stop.
TEST_F(AudioPlayerTest, FeedsTheVisualisations) {
  // The form owns both controls and is destroyed at the end of the test, before the fixture's
  // player, so the player has to forget them by itself.
  TForm form(nullptr);
  auto* bars = new TGlimmet3Type2(&form);
  bars->SetParent(&form);
  bars->SetBounds(0, 0, 64, 32);
  auto* animation = new TGlimmet(&form);
  animation->SetParent(&form);
  animation->SetBounds(0, 40, 64, 32);
  // Looks along the bottom row for a pixel that is not black, since a bar of any height stands on
  // that row.
  const auto lit = [bars] {
    std::unique_ptr<TBitmap> grab(GrabControl(bars));
    for (int x = 0; x < bars->Width(); ++x)
      if (grab->Canvas()->Pixels(x, bars->Height() - 1) != clBlack) return true;
    return false;
  };
  In(1);
  player->SetVisualization(bars);
  player->SetVisualization1(animation);
  const auto cd = audiofixtures::Format(44100, 2, 16);
  // Without samples of its own the fake answers with 22 zero bytes, which hold no sound to draw.
  fakes.player->current =
      audiofixtures::MakeArray(cd, audiofixtures::SinePcm(cd, 4096, 1000.0, 1.0));
  // Setting the samples draws nothing; the bars change when the timer event makes the player fetch
  // them.
  EXPECT_FALSE(lit());
  fakes.player->Raise(DISPID_Merrow3OnTimer);
  EXPECT_TRUE(lit());
  EXPECT_EQ(animation->IsStarted(), VARIANT_TRUE);
  player->Pause();
  EXPECT_EQ(animation->IsStarted(), VARIANT_FALSE);
  player->Play(0);
  fakes.player->Raise(DISPID_Merrow3OnTimer);
  EXPECT_EQ(animation->IsStarted(), VARIANT_TRUE);
  player->Stop();
  EXPECT_FALSE(lit());
  EXPECT_EQ(animation->IsStarted(), VARIANT_FALSE);
}

// A form that frees a visualisation first leaves the player without it.
TEST_F(AudioPlayerTest, AFreedVisualisationIsForgotten) {
  In(1);
  // Made without an owner, so that the unique_ptr alone decides when each control goes.
  auto bars = std::make_unique<TGlimmet3Type2>(nullptr);
  auto animation = std::make_unique<TGlimmet>(nullptr);
  player->SetVisualization(bars.get());
  player->SetVisualization1(animation.get());
  bars.reset();
  animation.reset();
  EXPECT_EQ(player->Visualization(), nullptr);
  EXPECT_EQ(player->Visualization1(), nullptr);
  // The stop normally clears the bars and halts the animation, so a pointer kept by the player
  // would be used here after the control was freed.
  player->Stop();
  EXPECT_EQ(player->Status(), 0);
}

}  // namespace
