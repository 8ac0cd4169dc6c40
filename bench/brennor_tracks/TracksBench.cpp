// Adding audio tracks through the audio CD frame against opening the same files with the audio
// reader alone. The frame opens each file, waits on the writer before and after its ItemAdd and
// fills a row; the reader only opens and measures. Reported: files per second of both, in the
// same run, over 100 generated files (WAV, MP3 and Ogg in turn).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/brennor_bench_main/BrennorBench.h"
#include "brennor/Createcda.h"
#include "brennor/Main.h"
#include "interfaces/ZorbSabrel3Lib.h"
#include "platform/engines/tamsel3/tests/AudioFixtures.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/win/WinStrings.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// 100 files of two seconds: WAV, MP3 and Ogg in turn.
std::vector<String> AudioFiles() {
  const fs::path folder = BenchRoot() / "tracks";
  fs::create_directories(folder);
  const auto format = audiofixtures::Format(44100, 2, 16);
  const auto pcm = audiofixtures::SinePcm(format, 44100 * 2);
  std::vector<String> files;
  for (int i = 0; i < 100; ++i) {
    const char* kinds[] = {".wav", ".mp3", ".ogg"};
    const fs::path path = folder / ("track" + std::to_string(i) + kinds[i % 3]);
    if (!fs::exists(path)) {
      if (i % 3 == 0)
        audiofixtures::WriteWav(path.string(), format, pcm);
      else
        audiofixtures::EncodeFile(path.string(), i % 3 == 1 ? "libmp3lame" : "libvorbis", format, pcm);
    }
    files.push_back(Utf8ToString(path.string()));
  }
  return files;
}

void BM_FrameAgainstReader(benchmark::State& state) {
  const std::vector<String> files = AudioFiles();
  TStringList list;
  for (const String& file : files) list.Add(file);
  TfrmMainB window(nullptr);
  TframeCreateCDA* frame = window.frameCreateCDA1;
  frame->FinishDetectDrives();
  TAudioFile3 reader;
  double frameTotal = 0, readerTotal = 0;
  for (auto _ : state) {
    frame->DeleteAllTracks();
    const auto start = Clock::now();
    frame->AddFiles(&list, nullptr);
    const auto frameDone = Clock::now();
    for (const String& file : files) {
      LONG result = 0;
      reader->OpenFile(Bstr(file).Get(), &result);
      ComPtr<IAudioInfo> info;
      reader->get_AudioInfo(info.GetAddressOf());
      Variant duration;
      if (info) info->get_Duration(&duration);
      benchmark::DoNotOptimize(duration.lVal);
      reader->CloseFile();
    }
    const auto readerDone = Clock::now();
    frameTotal += Seconds(frameDone - start);
    readerTotal += Seconds(readerDone - frameDone);
    state.SetIterationTime(Seconds(frameDone - start));
  }
  const double count = static_cast<double>(files.size()) * state.iterations();
  state.counters["frame_files_per_s"] = frameTotal > 0 ? count / frameTotal : 0;
  state.counters["reader_files_per_s"] = readerTotal > 0 ? count / readerTotal : 0;
  state.counters["rows"] = frame->lvMain->Items()->Count();
}
BENCHMARK(BM_FrameAgainstReader)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
