// The audio families: the calibration pad in its configurations and states, and the audio
// preview player feeding its two visualisations while it plays, after a pause and at its end.
// The player plays a generated WAV into the silent sink on clocks the builder moves, so every
// picture shows the same moment. Neither has a skin: they look the same in every look.

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "kyt-media/Zorbaudioplayer.h"
#include "kyt-media/Zorbcalibrate.h"
#include "platform/com/Apartment.h"
#include "platform/engines/merrow3/Merrow3.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinStrings.h"
#include "tools/kytshot/Gallery.h"

namespace kytshot {
namespace {

class ShotClock : public merrow3::AudioClock {
 public:
  int64_t NowUs() const override { return now; }
  int64_t now = 0;
};

// Two seconds of CD audio: a 440 Hz tone whose loudness swells 15 times a second.
std::string ToneFile() {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("kytshot-" + std::to_string(getpid()) + "-tone.wav");
  const uint32_t frames = 2 * 44100, data = frames * 4;
  std::ofstream out(file, std::ios::binary);
  const auto put32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  const auto put16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  put32(36 + data);
  out.write("WAVEfmt ", 8);
  put32(16);
  put16(1);
  put16(2);
  put32(44100);
  put32(44100 * 4);
  put16(4);
  put16(16);
  out.write("data", 4);
  put32(data);
  for (uint32_t i = 0; i < frames; ++i) {
    const double t = i / 44100.0;
    const double level = 0.55 + 0.45 * std::sin(2 * std::numbers::pi * 15 * t);
    const auto sample = static_cast<int16_t>(30000 * level * std::sin(2 * std::numbers::pi * 440 * t));
    put16(static_cast<uint16_t>(sample));
    put16(static_cast<uint16_t>(sample));
  }
  return file.string();
}

void PlacePads(Sheet& S) {
  Note(S.form, 8, 4,
       u"TZorbCalibrate: 5.1 centred; 7.1 front left; 3.0, border 6, moved; no listener mask; no speaker lists");
  TImageList* speakers = Glyphs(S, 18, TZorbCalibrate::kSpeakers, clNavy);
  TImageList* speakerMasks = GlyphMasks(S, 18, TZorbCalibrate::kSpeakers);
  TImageList* listener = Glyphs(S, 28, 1, clRed);
  TImageList* listenerMask = GlyphMasks(S, 28, 1);
  auto pad = [&](int I, int Configuration, bool Mask, bool Speakers) {
    auto* made = Place<TZorbCalibrate>(S.form, 8 + I * 212, 24, 200, 256);
    made->SetBackgroundColor(static_cast<TColor>(RGB(214, 226, 240)));
    if (Speakers) {
      made->SetImageListSpeakers(speakers);
      made->SetImageListSpeakersMask(speakerMasks);
    }
    made->SetSpeakersConfiguration(Configuration);
    made->SetImageList(listener);
    if (Mask) made->SetImageListMask(listenerMask);
    made->SetImageIndex(0);
    return made;
  };
  pad(0, 8, true, true);
  TZorbCalibrate* front = pad(1, 16, true, true);
  front->SetPositionX(-80);
  front->SetPositionY(70);
  TZorbCalibrate* bordered = pad(2, 3, true, true);
  bordered->SetBorderWidth(6);
  bordered->SetBorderColor(clTeal);
  bordered->MoveRight(40);
  bordered->MoveDown(60);
  pad(3, 16, false, true);
  pad(4, 8, true, false);
}

// A player on its own engine and clock, with both visualisations and a line of what it reports.
struct Bench {
  TZorbAudioPlayer* player;
  ComPtr<CMerrow3> engine;
  ShotClock* clock;
  TLabel* report;
  int position = 0;

  void Run(int Ms) {
    for (int t = 0; t < Ms; t += 10) {
      clock->now += 10'000;
      engine->Pump();
    }
    report->SetCaption(u"Status " + IntToStr(player->Status()) + u", position " + IntToStr(position) +
                       u", " + IntToStr(player->CurrentTime()) + u" ms");
  }
};

Bench PlaceBench(Sheet& S, int Column, const String& File) {
  static ShotClock clocks[3];  // the engines read them until the process ends
  Bench bench;
  bench.clock = &clocks[Column];
  CMerrow3::Create(bench.engine);
  bench.engine->UsePlayer(std::make_unique<merrow3::AudioPlayer>(nullptr, *bench.clock));
  ComPtr<CMerrow3> engine = bench.engine;
  TZorbAudioEnginesFactory previous = SetZorbAudioEnginesFactory([engine](TZorbAudioPlayer*) {
    TZorbAudioEngines engines{std::make_unique<TAudioFile3>(), std::make_unique<TMerrow3>()};
    engines.Player->ConnectTo(static_cast<IMerrow3*>(engine.Get()));
    return engines;
  });
  bench.player = new TZorbAudioPlayer(S.form);
  SetZorbAudioEnginesFactory(std::move(previous));
  const int left = 8 + Column * 260;
  auto* bars = Place<TGlimmet3Type2>(S.form, left, 314, 240, 70);
  auto* animation = Place<TGlimmet>(S.form, left, 390, 240, 70);
  bench.report = new TLabel(S.form);
  bench.report->SetParent(S.form);
  bench.report->SetBounds(left, 466, 240, 16);
  bench.player->SetVisualization(bars);
  bench.player->SetVisualization1(animation);
  bench.player->SetFileName(File);
  return bench;
}

}  // namespace

void BuildAudio(Sheet& S) {
  S.form->SetBounds(20, 20, 1080, 530);
  PlacePads(S);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  setenv("ZORB_AUDIO_SINK", "null", 0);  // the engines play on the builder's clocks: no device is looked for
  Note(S.form, 8, 294, u"TZorbAudioPlayer feeding its bars and animation: playing at 0.5 s, paused at 1.2 s, played to the end");
  const String file = Utf8ToString(ToneFile());
  for (int column = 0; column < 3; ++column) {
    Bench bench = PlaceBench(S, column, file);
    Bench* self = &bench;
    bench.player->OnChangePlayPos = [self](TObject*, int Left) { self->position = Left; };
    bench.player->Play(0);
    bench.Run(column == 0 ? 500 : column == 1 ? 1200 : 2600);
    if (column == 1) {
      bench.player->Pause();
      bench.Run(100);  // a pause holds the time
    }
    bench.player->OnChangePlayPos = nullptr;
  }
  std::filesystem::remove(StringToUtf8(file));
}

}  // namespace kytshot
