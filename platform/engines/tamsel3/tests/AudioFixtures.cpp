/*
 * Makes the input for the audio tests and measures their output. SinePcm produces raw samples,
 * which MakeArray wraps in an array header, WriteWav puts in a WAV file and EncodeFile runs
 * through an FFmpeg encoder into the container its path suggests. ZeroCrossings counts sign
 * changes in 16-bit output, from which a test can tell the pitch. Failures while making files or
 * folders are thrown as runtime_error, and TempDir removes its folder when it goes out of scope.
 */
#include "platform/engines/tamsel3/tests/AudioFixtures.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace audiofixtures {
namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

void Check(int rc, const char* what) {
  if (rc < 0) throw std::runtime_error(std::string("audio fixture: ") + what + " failed");
}

// 24-bit samples count as 32-bit here because EncodeFile widens them before they reach the
// resampler.
AVSampleFormat PackedFormat(const PcmFormat& f) {
  if (f.kind == tamsel3::SampleKind::Float) return AV_SAMPLE_FMT_FLT;
  return f.bitsPerSample == 8 ? AV_SAMPLE_FMT_U8 : f.bitsPerSample == 16 ? AV_SAMPLE_FMT_S16
                                                                         : AV_SAMPLE_FMT_S32;
}

// Drains the encoder's packets into the file.
void WritePackets(AVCodecContext* ctx, AVFormatContext* oc, AVStream* st, AVPacket* pkt) {
  while (true) {
    int rc = avcodec_receive_packet(ctx, pkt);
    // EAGAIN means the encoder wants another frame first, and EOF comes once it has been flushed
    // and emptied; neither is a failure.
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return;
    Check(rc, "encode");
    // The encoder stamps packets in samples, while the muxer may have chosen another time base for
    // the stream when the header was written.
    av_packet_rescale_ts(pkt, ctx->time_base, st->time_base);
    pkt->stream_index = st->index;
    Check(av_interleaved_write_frame(oc, pkt), "write packet");
  }
}

// Everything one encoding holds, freed on every way out.
struct EncoderState {
  AVFormatContext* oc = nullptr;
  AVCodecContext* ctx = nullptr;
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  SwrContext* swr = nullptr;
  ~EncoderState() {
    swr_free(&swr);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    // The file handle hangs off the container context, so it is closed before that context is
    // freed. The test is needed because `oc` is still null when creating the container failed.
    if (oc) avio_closep(&oc->pb);
    avformat_free_context(oc);
  }
};

}  // namespace

PcmFormat Format(uint32_t rate, uint16_t channels, uint16_t bits) {
  return PcmFormat{rate, channels, bits, 0, tamsel3::SampleKind::Integer};
}

std::vector<uint8_t> SinePcm(const PcmFormat& format, size_t frames, double frequency,
                             double level) {
  const size_t bytes = format.bitsPerSample / 8;
  std::vector<uint8_t> out(frames * format.channels * bytes);
  uint8_t* p = out.data();
  for (size_t i = 0; i < frames; ++i) {
    // Time comes from the frame index, so every channel of a frame gets the same value.
    const double v = level * std::sin(2 * std::numbers::pi * frequency * i / format.sampleRate);
    for (uint16_t c = 0; c < format.channels; ++c, p += bytes) {
      if (format.kind == tamsel3::SampleKind::Float) {
        const float f = static_cast<float>(v);
        std::memcpy(p, &f, 4);
      } else if (bytes == 1) {
        *p = static_cast<uint8_t>(std::lround(128 + v * 127));
      } else {
        // For 16 bits the scale is 2^15 - 1 = 32767, so a level of 1 peaks at 32767 and -32767.
        // 8-bit samples are unsigned instead, centred on 128.
        const double scale = std::ldexp(1.0, format.bitsPerSample - 1) - 1;
        const int64_t s = std::llround(v * scale);
        // Lowest byte first: the 24-bit value 0x123456 is stored as 56 34 12.
        for (size_t b = 0; b < bytes; ++b) p[b] = static_cast<uint8_t>(s >> (8 * b));
      }
    }
  }
  return out;
}

std::vector<uint8_t> MakeArray(const PcmFormat& format, std::span<const uint8_t> pcm) {
  std::vector<uint8_t> out = tamsel3::BuildWaveHeader(format);
  out.insert(out.end(), pcm.begin(), pcm.end());
  return out;
}

void WriteWav(const std::string& path, const PcmFormat& format, std::span<const uint8_t> pcm) {
  std::vector<uint8_t> header;
  PutTag(header, "RIFF");
  // The RIFF size leaves out its own 8 bytes: 4 for the WAVE tag, 24 for the format chunk and 8
  // for the data chunk's header make 36. With 400 sample bytes the field says 436 and the file has
  // 444.
  Put32(header, static_cast<uint32_t>(36 + pcm.size()));
  PutTag(header, "WAVE");
  PutTag(header, "fmt ");
  Put32(header, 16);
  Put16(header, format.kind == tamsel3::SampleKind::Float ? 3 : 1);
  Put16(header, format.channels);
  Put32(header, format.sampleRate);
  Put32(header, static_cast<uint32_t>(format.BytesPerSecond()));
  Put16(header, format.BytesPerFrame());
  Put16(header, format.bitsPerSample);
  PutTag(header, "data");
  Put32(header, static_cast<uint32_t>(pcm.size()));
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(header.data()), header.size());
  file.write(reinterpret_cast<const char*>(pcm.data()), pcm.size());
  // A failed open shows up here too, since writing to an unopened stream leaves it in the failed
  // state.
  if (!file) throw std::runtime_error("audio fixture: cannot write " + path);
}

void EncodeFile(const std::string& path, const std::string& encoder, const PcmFormat& format,
                std::span<const uint8_t> pcm) {
  const AVCodec* codec = avcodec_find_encoder_by_name(encoder.c_str());
  if (!codec) throw std::runtime_error("audio fixture: no encoder " + encoder);
  EncoderState e;
  Check(avformat_alloc_output_context2(&e.oc, nullptr, nullptr, path.c_str()), "container");
  e.ctx = avcodec_alloc_context3(codec);
  AVFormatContext* oc = e.oc;
  AVCodecContext* ctx = e.ctx;
  AVStream* st = avformat_new_stream(oc, nullptr);
  ctx->sample_rate = static_cast<int>(format.sampleRate);
  av_channel_layout_default(&ctx->ch_layout, format.channels);
  // Takes the first sample format the encoder lists; the resampler below converts to whatever that
  // is.
  ctx->sample_fmt = codec->sample_fmts[0];
  if (encoder == "flac") {
    // FLAC has no 24-bit sample format in FFmpeg: deeper samples travel in 32-bit ones, and the
    // raw sample size tells the encoder that 24 bits count.
    ctx->sample_fmt = format.bitsPerSample > 16 ? AV_SAMPLE_FMT_S32 : AV_SAMPLE_FMT_S16;
    ctx->bits_per_raw_sample = format.bitsPerSample > 16 ? 24 : 16;
  } else {
    // 64 kbit/s for each channel, so stereo gets 128000.
    ctx->bit_rate = 64000 * format.channels;
  }
  ctx->time_base = AVRational{1, ctx->sample_rate};
  // Some containers keep the codec's setup data in their own header. The flag has to be set before
  // the encoder is opened, as that is when the data is made.
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Check(avcodec_open2(ctx, codec, nullptr), "open encoder");
  Check(avcodec_parameters_from_context(st->codecpar, ctx), "stream parameters");
  // Only a wish: avformat_write_header may replace it, which is why WritePackets rescales.
  st->time_base = ctx->time_base;
  Check(avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE), "open file");
  Check(avformat_write_header(oc, nullptr), "header");

  // Layout and rate are the same on both sides, so only the sample format changes and n frames in
  // give n frames out, with no tail to flush.
  Check(swr_alloc_set_opts2(&e.swr, &ctx->ch_layout, ctx->sample_fmt, ctx->sample_rate,
                            &ctx->ch_layout, PackedFormat(format), ctx->sample_rate, 0, nullptr),
        "resampler");
  Check(swr_init(e.swr), "resampler");
  // Encoders that accept frames of any length report 0, and 1024 is used for them.
  const int frameSize = ctx->frame_size > 0 ? ctx->frame_size : 1024;
  const size_t frameBytes = format.BytesPerFrame();
  std::vector<uint8_t> wide;  // 24-bit samples widened to 32 bits
  const size_t total = pcm.size() / frameBytes;
  for (size_t done = 0; done < total;) {
    const int n = static_cast<int>(std::min<size_t>(frameSize, total - done));
    const uint8_t* in = pcm.data() + done * frameBytes;
    if (format.bitsPerSample == 24) {
      // The three bytes go into the upper part of a little-endian 32-bit sample and the lowest
      // byte stays 0, so 0x123456 becomes 0x12345600 and keeps its level relative to full scale.
      wide.assign(static_cast<size_t>(n) * format.channels * 4, 0);
      for (size_t i = 0; i < static_cast<size_t>(n) * format.channels; ++i)
        std::memcpy(&wide[i * 4 + 1], in + i * 3, 3);
      in = wide.data();
    }
    // Drops the last round's buffer, to which the encoder may still hold its own reference, and
    // clears the fields, so they are all set again below.
    av_frame_unref(e.frame);
    e.frame->nb_samples = n;
    e.frame->format = ctx->sample_fmt;
    e.frame->sample_rate = ctx->sample_rate;
    Check(av_channel_layout_copy(&e.frame->ch_layout, &ctx->ch_layout), "layout");
    Check(av_frame_get_buffer(e.frame, 0), "frame");
    Check(swr_convert(e.swr, e.frame->data, n, &in, n), "convert");
    // The time base is one sample, so the timestamp is the number of frames already sent: 0, 1024,
    // 2048 for frames of 1024.
    e.frame->pts = static_cast<int64_t>(done);
    Check(avcodec_send_frame(ctx, e.frame), "encode");
    WritePackets(ctx, oc, st, e.pkt);
    done += n;
  }
  // A null frame tells the encoder that input has ended. The packets it still holds must be
  // written before the trailer closes the container.
  Check(avcodec_send_frame(ctx, nullptr), "flush");
  WritePackets(ctx, oc, st, e.pkt);
  Check(av_write_trailer(oc), "trailer");
}

size_t ZeroCrossings(std::span<const uint8_t> pcm16, uint16_t channels) {
  // A crossing counts once the signal passed 1% of full scale on the other side, so that
  // codec noise around zero does not count.
  constexpr int kThreshold = 328;
  size_t crossings = 0;
  int side = 0;
  // Steps a whole frame at a time and so looks at the first channel only; `pcm16` must start at a
  // sample, without a header.
  for (size_t i = 0; i + 1 < pcm16.size(); i += 2u * channels) {
    const auto s = static_cast<int16_t>(pcm16[i] | pcm16[i + 1] << 8);
    const int now = s > kThreshold ? 1 : s < -kThreshold ? -1 : 0;
    // Values within the threshold leave `side` as it was: 500, 100, -200, -400 count as one
    // crossing, made at -400.
    if (now != 0 && side != 0 && now != side) ++crossings;
    if (now != 0) side = now;
  }
  return crossings;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zorb-audio-XXXXXX").string();
  // mkdtemp writes the chosen name over the X characters, so it needs the string's own buffer, and
  // `pattern` holds the real path afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("audio fixture: no temporary folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The overload with an error code reports a failed removal through it instead of throwing, which
  // in a destructor would end the program.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace audiofixtures
