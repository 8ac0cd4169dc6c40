// OpenFile and ReadVideo at 7.373 % of a 1080p MP4, as the thumbnail thread calls them, against
// libav opening, seeking to the key frame before the same time and decoding forward directly.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/engines/movra/VideoFile.h"
#include "platform/engines/tamsel3/tests/AudioFixtures.h"
#include "platform/win/WinStrings.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// Compares fetching one frame from a generated clip through CVideoFile and through libav. Both
// benchmarks share the clip, which VideoFile encodes on its first call, and both open and close it
// in each iteration, so opening is part of the time. The rate is in thousandths of a percent,
// hence the divisor 100000 in the libav path.
constexpr LONG kRate = 7373;

const std::string& VideoFile() {
  static audiofixtures::TempDir dir;
  static const std::string path = [] {
    const std::string file = dir.File("clip.mp4");
    const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=s=1920x1080:r=25:d=20 "
                                "-c:v mpeg4 -q:v 4 -g 250 " + file;
    // A throw leaves the static uninitialised, so a later call would run ffmpeg again.
    if (std::system(command.c_str()) != 0) throw std::runtime_error("ffmpeg failed");
    return file;
  }();
  return path;
}

void VideoFileFrame(benchmark::State& state) {
  // Built before the loop, which keeps the encoding of the clip out of the measured time.
  Bstr path(Utf8ToString(VideoFile()));
  for (auto _ : state) {
    ComPtr<CVideoFile> object;
    CVideoFile::Create(object);
    object->put_InterleavingRate(kRate);
    LONG result = -1;
    object->OpenFile(path.Get(), &result);
    SAFEARRAY* frame = nullptr;
    object->ReadVideo(&frame, &result);
    if (result != 0) throw std::runtime_error("no frame");
    // The array belongs to the caller and is released in each iteration, or every pass would leave
    // a picture behind.
    SafeArrayDestroy(frame);
    object->CloseFile();
  }
}

void LibavSeekAndDecode(benchmark::State& state) {
  for (auto _ : state) {
    AVFormatContext* format = nullptr;
    avformat_open_input(&format, VideoFile().c_str(), nullptr, nullptr);
    avformat_find_stream_info(format, nullptr);
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    AVStream* stream = format->streams[index];
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codec, stream->codecpar);
    avcodec_open2(codec, decoder, nullptr);
    // In the stream's time base, as the seek and the frame timestamps are. For 20 s this is 1.4746
    // s, between frame 36 (1.44 s) and frame 37 (1.48 s), so decoding stops at frame 37.
    const std::int64_t target = av_rescale(stream->duration, kRate, 100000);
    av_seek_frame(format, index, target, AVSEEK_FLAG_BACKWARD);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool done = false;
    while (!done && av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == index) avcodec_send_packet(codec, packet);
      av_packet_unref(packet);
      // One packet may yield no frame or several, so the decoder is drained before the next packet
      // is read.
      while (avcodec_receive_frame(codec, frame) == 0)
        if (frame->best_effort_timestamp >= target) done = true;
    }
    benchmark::DoNotOptimize(frame->data[0]);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }
}

BENCHMARK(VideoFileFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(LibavSeekAndDecode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
