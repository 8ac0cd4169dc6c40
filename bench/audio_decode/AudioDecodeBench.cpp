// Decoding a 10-minute 48 kHz MP3 to CD PCM: the reader and the converter as the audio CD writer
// drives them (five-second reads), against a plain libavcodec + libswresample loop.

#include <benchmark/benchmark.h>

#include <stdexcept>

#include "platform/engines/sabrel3/AudioFileReader.h"
#include "platform/engines/tamsel3/AudioConverter.h"
#include "platform/engines/tamsel3/tests/AudioFixtures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace {

// The encoding runs once, in the initializer of the static path. The directory is declared first
// so that it is destroyed last and outlives the path. At 48000 samples a second, 48000 * 600
// samples make the ten minutes.
const std::string& Mp3File() {
  static audiofixtures::TempDir dir;
  static const std::string path = [] {
    const auto format = audiofixtures::Format(48000, 2, 16);
    const std::string file = dir.File("ten-minutes.mp3");
    audiofixtures::EncodeFile(file, "libmp3lame", format,
                              audiofixtures::SinePcm(format, 48000 * 600, 440.0));
    return file;
  }();
  return path;
}

void ReaderAndConverter(benchmark::State& state) {
  int64_t bytes = 0;
  for (auto _ : state) {
    sabrel3::AudioFileReader reader;
    if (reader.Open(Mp3File()) != sabrel3::kOpened) throw std::runtime_error("open failed");
    tamsel3::AudioConverter converter;
    const sabrel3::AudioInfo info = reader.Info();
    // Five seconds of compressed input: the PCM rate divided by the compression rate, times 5. For
    // 48 kHz stereo that is 192000 bytes a second; at a rate of 12 it gives 16000 * 5 = 80000
    // bytes.
    const auto readSize =
        static_cast<int64_t>(info.sampleRate * info.channels * 2 / info.compressRate) * 5;
    tamsel3::AudioBytes array;
    tamsel3::AudioBytes out;
    while (true) {
      reader.Read(readSize, array);
      converter.Convert(array, out);
      // An array of 18 bytes carries no audio, so that much is taken off every output before
      // counting.
      bytes += static_cast<int64_t>(out.size()) - 18;
      // Both arrays have to be empty before the loop ends. When the reader has run out, the
      // converter may still return samples, and further calls with empty input collect them.
      if (array.size() == 18 && out.size() == 18) break;
    }
  }
  state.SetBytesProcessed(bytes);
}

// Opening, decoding and freeing all happen inside the timed loop, as the other benchmark also
// opens its file there. Output is 16-bit stereo at 44100 Hz, and the bytes counted are decoded
// PCM, not MP3 input.
void DirectFfmpeg(benchmark::State& state) {
  int64_t bytes = 0;
  for (auto _ : state) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, Mp3File().c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(format, nullptr) < 0) {
      throw std::runtime_error("open failed");
    }
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    const AVCodec* codec = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx, format->streams[stream]->codecpar);
    avcodec_open2(ctx, codec, nullptr);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* swr = nullptr;
    swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, 44100, &ctx->ch_layout, ctx->sample_fmt,
                        ctx->sample_rate, 0, nullptr);
    swr_init(swr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<uint8_t> out;
    // One packet can yield no frame or several, so frames are taken until the decoder returns a
    // negative code, either for more input or for the end of the stream.
    auto drain = [&] {
      while (avcodec_receive_frame(ctx, frame) >= 0) {
        // This is an upper bound used to size the buffer; swr_convert returns the real count. A
        // 1152-sample frame becomes about 1058 samples at 44100 Hz, each 4 bytes for two 16-bit
        // channels.
        const int capacity = swr_get_out_samples(swr, frame->nb_samples);
        out.resize(static_cast<size_t>(capacity) * 4);
        uint8_t* dest = out.data();
        const int n = swr_convert(swr, &dest, capacity,
                                  const_cast<const uint8_t**>(frame->extended_data),
                                  frame->nb_samples);
        bytes += int64_t{n} * 4;
      }
    };
    while (av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == stream) avcodec_send_packet(ctx, packet);
      // Every packet read holds a reference, including those of other streams, so it is released
      // whether or not it was sent.
      av_packet_unref(packet);
      drain();
    }
    // A null packet puts the decoder into draining mode, and the last drain collects the frames it
    // still held back.
    avcodec_send_packet(ctx, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&swr);
    avcodec_free_context(&ctx);
    avformat_close_input(&format);
  }
  state.SetBytesProcessed(bytes);
}

BENCHMARK(ReaderAndConverter)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectFfmpeg)->Unit(benchmark::kMillisecond);

}  // namespace

// The file is made before any timing starts.
int main(int argc, char** argv) {
  Mp3File();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
