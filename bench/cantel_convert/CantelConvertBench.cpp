// Conversion throughput of the audio CD writer's data side (five-second reads, conversion to CD
// PCM, block cutting) with a drain in place of the disc, against a peer on the same file: the
// ffmpeg command when it is installed, else FFmpeg's own decode loop. The data side is timed with
// the 10 ms pause after each block that paces a recorder, and without it (a test clock makes the
// pause return at once). Also times the measuring pass of a session-at-once write on the same file.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "cantel/AudioFeeder.h"
#include "platform/engines/sabrel3/AudioFile3.h"
#include "platform/engines/tamsel3/AudioCompress3CE.h"
#include "platform/engines/tamsel3/tests/AudioFixtures.h"
#include "platform/win/Clock.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

audiofixtures::TempDir& Folder() {
  static audiofixtures::TempDir folder;
  return folder;
}

// Ten minutes of a sine: an MP3 at 44.1 kHz (decoding only), a FLAC at 48 kHz (decoding and
// resampling) and a WAV at 44.1 kHz (neither).
const char* Label(int which) {
  static const char* const labels[] = {"mp3 44.1 kHz", "flac 48 kHz", "wav 44.1 kHz"};
  return labels[which];
}

const std::string& Source(int which) {
  static const std::string mp3 = [] {
    const auto format = audiofixtures::Format(44100, 2, 16);
    const std::string file = Folder().File("ten-minutes.mp3");
    audiofixtures::EncodeFile(file, "libmp3lame", format, audiofixtures::SinePcm(format, 44100 * 600, 440.0));
    return file;
  }();
  static const std::string flac = [] {
    const auto format = audiofixtures::Format(48000, 2, 16);
    const std::string file = Folder().File("ten-minutes.flac");
    audiofixtures::EncodeFile(file, "flac", format, audiofixtures::SinePcm(format, 48000 * 600, 440.0));
    return file;
  }();
  static const std::string wav = [] {
    const auto format = audiofixtures::Format(44100, 2, 16);
    const std::string file = Folder().File("ten-minutes.wav");
    audiofixtures::WriteWav(file, format, audiofixtures::SinePcm(format, 44100 * 600, 440.0));
    return file;
  }();
  return which == 0 ? mp3 : which == 1 ? flac : wav;
}

bool HasFfmpegCommand() {
  static const bool has = std::system("command -v ffmpeg > /dev/null 2>&1") == 0;
  return has;
}

struct Components {
  Components() {
    if (FAILED(CAudioFile3::Create(reader)) || FAILED(CAudioCompress3CE::Create(compressor)))
      throw std::runtime_error("components");
    reader->put_VariantTypeRangeMode(1);
  }
  ComPtr<CAudioFile3> reader;
  ComPtr<CAudioCompress3CE> compressor;
};

// The data side of one write of `path`, with a thread draining the queue; PCM bytes made.
int64_t FeedOnce(const std::string& path) {
  Components components;
  std::atomic<LONG> used{0}, cancel{0}, limit{31457280};
  cantel::BlockQueue queue(used);
  cantel::WriteStatus status;
  cantel::AudioFeeder feeder(components.reader.Get(), components.compressor.Get(), queue, status,
                             cancel, limit);
  std::atomic<bool> fed{false};
  std::atomic<int64_t> drained{0};
  std::thread drain([&] {
    for (;;) {
      LONG bytes = 0;
      if (queue.Head(&bytes) != nullptr) {
        drained += bytes;
        queue.RemoveHead();
      } else if (fed) {
        return;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  });
  if (!feeder.Prepare() || !feeder.FeedTrack(Utf8ToString(path), 0, false)) status.Fail(1);
  fed = true;
  drain.join();
  if (status.Failed()) throw std::runtime_error("feed failed");
  return drained;
}

int64_t PeerOnce(const std::string& path) {
  if (HasFfmpegCommand()) {
    const std::string command = "ffmpeg -v error -i '" + path + "' -f s16le -ar 44100 -ac 2 -y /dev/null";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("ffmpeg failed");
    return 0;
  }
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0 ||
      avformat_find_stream_info(format, nullptr) < 0)
    throw std::runtime_error("open failed");
  const int stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  const AVCodec* codec = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
  AVCodecContext* context = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(context, format->streams[stream]->codecpar);
  avcodec_open2(context, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  int64_t frames = 0;
  const auto drain = [&] {
    while (avcodec_receive_frame(context, frame) >= 0) frames += frame->nb_samples;
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == stream) avcodec_send_packet(context, packet);
    av_packet_unref(packet);
    drain();
  }
  avcodec_send_packet(context, nullptr);
  drain();
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&context);
  avformat_close_input(&format);
  return frames;
}

// Both sides are measured in the PCM bytes of CD audio the file makes.
int64_t CdBytes(int which) {
  static int64_t bytes[3] = {FeedOnce(Source(0)), FeedOnce(Source(1)), FeedOnce(Source(2))};
  return bytes[which];
}

// The data side without the pause after each block.
int64_t FeedUnpacedOnce(const std::string& path) {
  TestClock clock;
  SetClock(&clock);
  const int64_t bytes = FeedOnce(path);
  SetClock(nullptr);
  return bytes;
}

void Feeding(benchmark::State& state, int64_t (*feed)(const std::string&)) {
  const std::string& path = Source(static_cast<int>(state.range(0)));
  int64_t bytes = 0;
  for (auto _ : state) bytes += feed(path);
  state.SetBytesProcessed(bytes);
  state.SetLabel(Label(static_cast<int>(state.range(0))));
}

void DataSide(benchmark::State& state) { Feeding(state, FeedOnce); }
void DataSideUnpaced(benchmark::State& state) { Feeding(state, FeedUnpacedOnce); }

void Peer(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  for (auto _ : state) PeerOnce(Source(which));
  state.SetBytesProcessed(CdBytes(which) * static_cast<int64_t>(state.iterations()));
  state.SetLabel(std::string(HasFfmpegCommand() ? "ffmpeg command" : "FFmpeg decode loop") + ", " +
                 Label(which));
}

void MeasureTracks(benchmark::State& state) {
  const std::string& path = Source(static_cast<int>(state.range(0)));
  Components components;
  std::atomic<LONG> used{0}, cancel{0}, limit{31457280};
  cantel::BlockQueue queue(used);
  for (auto _ : state) {
    cantel::WriteStatus status;
    cantel::AudioFeeder feeder(components.reader.Get(), components.compressor.Get(), queue, status,
                               cancel, limit);
    if (!feeder.Prepare() || !feeder.Measure(Utf8ToString(path))) throw std::runtime_error("measure failed");
  }
  state.SetLabel(Label(static_cast<int>(state.range(0))));
}

BENCHMARK(DataSide)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DataSideUnpaced)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Peer)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MeasureTracks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// The sources are made before any timing starts; the ratio to the peer is printed at the end.
int main(int argc, char** argv) {
  for (int which = 0; which < 3; ++which) CdBytes(which);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (int which = 0; which < 3; ++which) {
    const double ours = Seconds([&] { FeedOnce(Source(which)); });
    const double unpaced = Seconds([&] { FeedUnpacedOnce(Source(which)); });
    const double peer = Seconds([&] { PeerOnce(Source(which)); });
    const double mib = CdBytes(which) / 1048576.0;
    std::printf("%s: data side %.1f MiB/s, without the pause %.1f MiB/s, peer (%s) %.1f MiB/s, "
                "ratios %.2fx and %.2fx\n",
                Label(which), mib / ours, mib / unpaced,
                HasFfmpegCommand() ? "ffmpeg command" : "FFmpeg decode loop", mib / peer,
                peer / ours, peer / unpaced);
  }
  return 0;
}
