/*
 * Decodes the best audio stream of a file through FFmpeg and delivers it as 16-bit PCM in chunks,
 * each starting with a wave header. Opening picks the stream, fixes the output format and works
 * out length and bit rate. Each read then feeds packets to the decoder, and the frames that come
 * out are converted and appended. Seeking lands at or before the target, and the next frames are
 * trimmed up to it. Both paths share nextSample, the running position in sample frames.
 * AudioFileReader holds the decoder of the open file and answers with neutral values when there is
 * none.
 */
#include "platform/engines/sabrel3/AudioFileReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engines/tamsel3/WaveFormat.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/intreadwrite.h>
#include <libswresample/swresample.h>
}

namespace sabrel3 {
namespace {

// The converter's S16 output and the two bytes per sample in AppendFrame must agree with this.
constexpr int kDeliveredBits = 16;

bool IsWma(AVCodecID id) {
  return id == AV_CODEC_ID_WMAV1 || id == AV_CODEC_ID_WMAV2 || id == AV_CODEC_ID_WMAPRO ||
         id == AV_CODEC_ID_WMAVOICE || id == AV_CODEC_ID_WMALOSSLESS;
}

bool IsMpegAudio(AVCodecID id) {
  return id == AV_CODEC_ID_MP1 || id == AV_CODEC_ID_MP2 || id == AV_CODEC_ID_MP3;
}

// The static initialiser runs once per process, and the log level it sets applies to all FFmpeg
// use in the process.
void QuietFfmpeg() {
  static const bool once = [] {
    av_log_set_level(AV_LOG_FATAL);
    return true;
  }();
  (void)once;
}

}  // namespace

// One open file: demuxer, decoder and the conversion of decoded frames to packed 16-bit samples.
struct AudioFileReader::Decoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  SwrContext* swr = nullptr;
  int swrFormat = -1;  // the frame format, layout and rate `swr` is set up for
  AVChannelLayout swrLayout{};
  int swrRate = 0;

  int stream = -1;
  AVChannelLayout layout{};  // the delivered layout
  AudioInfo info;
  std::vector<uint8_t> header;

  int64_t nextSample = 0;  // sample frame of the next delivered sample
  int64_t skipUntil = 0;   // after a seek: frames before this one are dropped
  bool seeking = false;
  bool ended = false;  // the demuxer ran out and the decoder is drained
  int64_t statedSamples = 0;  // the length the file's header states, priming included; 0 unknown
  int largestFrame = 0;       // samples of the longest decoded frame

  // Also runs after an Open that stopped halfway; the FFmpeg free functions accept members that
  // are still null.
  ~Decoder() {
    swr_free(&swr);
    av_channel_layout_uninit(&swrLayout);
    av_channel_layout_uninit(&layout);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }

  AVStream* Stream() const { return format->streams[stream]; }

  int64_t StreamStart() const {
    return Stream()->start_time == AV_NOPTS_VALUE ? 0 : Stream()->start_time;
  }

  // Needs info.sampleRate and the stream index to be set. With a time base of 1/14112000 and 44100
  // Hz, 368640 becomes 1152 samples.
  int64_t ToSamples(int64_t ts) const {
    return av_rescale_q(ts, Stream()->time_base, AVRational{1, info.sampleRate});
  }

  int64_t FromSamples(int64_t samples) const {
    return av_rescale_q(samples, AVRational{1, info.sampleRate}, Stream()->time_base);
  }

  OpenResult Open(const std::string& path, bool wmaEnabled, bool mpegExact) {
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return kUnreadable;
    if (avformat_find_stream_info(format, nullptr) < 0) return kUnreadable;
    stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream < 0) return kNoAudioStream;
    // Lets the demuxer drop the other streams, such as cover art or video, early.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
      if (static_cast<int>(i) != stream) format->streams[i]->discard = AVDISCARD_ALL;
    }
    const AVCodecParameters* par = Stream()->codecpar;
    // Checked before the decoder lookup, so a disabled WMA file is reported as such even when
    // FFmpeg has no decoder for it.
    if (IsWma(par->codec_id) && !wmaEnabled) return kWmaDisabled;
    const AVCodec* decoderCodec = avcodec_find_decoder(par->codec_id);
    if (!decoderCodec) return kUnreadable;
    codec = avcodec_alloc_context3(decoderCodec);
    if (!codec || avcodec_parameters_to_context(codec, par) < 0) return kUnreadable;
    // Gives the decoder the unit of the packet timestamps, which it needs to shift them when it
    // drops priming samples.
    codec->pkt_timebase = Stream()->time_base;
    if (avcodec_open2(codec, decoderCodec, nullptr) < 0) return kUnreadable;

    const int channels = par->ch_layout.nb_channels;
    if (par->sample_rate <= 0 || channels <= 0) return kUnusable;
    tamsel3::PcmFormat delivered{static_cast<uint32_t>(par->sample_rate),
                                 static_cast<uint16_t>(channels), kDeliveredBits, 0,
                                 tamsel3::SampleKind::Integer};
    // Tests the original int, because the cast above would turn 65537 channels into 1.
    if (channels > UINT16_MAX || !delivered.IsUsable()) return kUnusable;
    // Only a native-order layout carries a speaker mask, and the wave header has 32 bits for it.
    // Otherwise the default layout for the channel count is used.
    if (par->ch_layout.order == AV_CHANNEL_ORDER_NATIVE && par->ch_layout.u.mask <= UINT32_MAX) {
      av_channel_layout_copy(&layout, &par->ch_layout);
      delivered.channelMask = static_cast<uint32_t>(par->ch_layout.u.mask);
    } else {
      av_channel_layout_default(&layout, channels);
      delivered.channelMask = tamsel3::DefaultChannelMask(delivered.channels);
    }
    // Has to be set before the sample counting below, which converts timestamps with it.
    info.sampleRate = par->sample_rate;
    info.channels = channels;
    info.sampleSize = kDeliveredBits;
    info.channelMask = delivered.channelMask;
    header = tamsel3::BuildWaveHeader(delivered);

    // Durations estimated by other means, such as from the bit rate, are left out, since
    // EndedShort could take a complete file for a cut one.
    if (format->duration_estimation_method == AVFMT_DURATION_FROM_STREAM && Stream()->duration > 0)
      statedSamples = ToSamples(Stream()->duration);
    info.samples = CountSamples(mpegExact && IsMpegAudio(par->codec_id));
    if (info.samples <= 0) return kUnusable;
    // Rounds to the nearest millisecond: 100000 samples at 44100 Hz give 2268, not 2267. The
    // minimum of 1 keeps the division in SourceBytesPerSecond valid.
    info.durationMs = std::max<int64_t>(1, (info.samples * 1000 + info.sampleRate / 2) /
                                                   info.sampleRate);
    // avio_size gives a negative error when the size is unknown; that becomes 0.
    info.size = std::max<int64_t>(0, avio_size(format->pb));
    const double sourceBytesPerSecond = SourceBytesPerSecond(par);
    // Written as a negation so that NaN is refused along with zero and negative rates.
    if (!(sourceBytesPerSecond > 0)) return kUnusable;
    // 16-bit stereo at 44100 Hz is 176400 bytes a second; from a source of 16000 that gives
    // 11.025.
    info.compressRate = delivered.BytesPerSecond() / sourceBytesPerSecond;
    info.position = avio_tell(format->pb);
    return kOpened;
  }

  // The container's duration where it gives one, else every packet counted. Both leave out the
  // encoder's priming and padding that the decoder skips.
  int64_t CountSamples(bool countPackets) {
    if (!countPackets) {
      int64_t total = 0;
      if (Stream()->duration != AV_NOPTS_VALUE && Stream()->duration > 0) {
        total = ToSamples(Stream()->duration);
      } else if (format->duration != AV_NOPTS_VALUE && format->duration > 0) {
        total = av_rescale(format->duration, info.sampleRate, AV_TIME_BASE);
      }
      if (total > 0 && IsMpegAudio(codec->codec_id)) {
        // MPEG durations count whole frames; the first packet names the priming to skip.
        total -= ScanPackets(1).skipped;
        // The scan consumed a packet that decoding still needs. If the file can't be rewound, the
        // 0 makes Open fail as unusable.
        if (!Rewind()) return 0;
      }
      if (total > 0) return total;
    }
    // Reached when exact counting is asked for or no usable duration was found. It reads the file
    // to its end, so opening takes longer for long files.
    const PacketCount count = ScanPackets(INT64_MAX);
    return Rewind() ? count.samples - count.skipped : 0;
  }

  struct PacketCount {
    int64_t samples = 0;
    int64_t skipped = 0;  // what the packets' side data tells the decoder to drop
  };

  PacketCount ScanPackets(int64_t limit) {
    PacketCount count;
    // The limit counts packets of the chosen stream only, and is tested first so that no extra
    // packet is read.
    for (int64_t n = 0; n < limit && av_read_frame(format, packet) >= 0;) {
      if (packet->stream_index == stream) {
        ++n;
        count.samples += ToSamples(packet->duration);
        size_t size = 0;
        const uint8_t* skip = av_packet_get_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
        // The side data begins with two little-endian counts, samples to drop at the start and at
        // the end. Widening the first makes the sum 64-bit, so it can't wrap.
        if (skip && size >= 8) count.skipped += int64_t{AV_RL32(skip)} + AV_RL32(skip + 4);
      }
      av_packet_unref(packet);
    }
    return count;
  }

  bool Rewind() {
    // The upper bound is the start itself, so the demuxer may not land after it. The decoder needs
    // no flush, as scanning sends it nothing.
    return avformat_seek_file(format, stream, INT64_MIN, StreamStart(), StreamStart(), 0) >= 0;
  }

  // Bytes of the source per second of sound: exact for uncompressed PCM, the file's average
  // otherwise.
  double SourceBytesPerSecond(const AVCodecParameters* par) const {
    // Compressed codecs give 0 bits per sample here and go on to the average: 4,000,000 bytes over
    // 250,000 ms are 16000 bytes a second.
    if (av_get_bits_per_sample(par->codec_id) > 0 && par->bit_rate > 0) {
      return par->bit_rate / 8.0;
    }
    if (info.size > 0) return info.size * 1000.0 / info.durationMs;
    return par->bit_rate / 8.0;
  }

  // Sends one packet of the stream to the decoder; at the end of the file, drains it.
  // Gives the packet's bytes.
  int64_t FeedOnePacket() {
    while (true) {
      const int rc = av_read_frame(format, packet);
      if (rc < 0) {
        // A null packet starts draining, so the AppendFrames call that follows collects the frames
        // the decoder still held. Read errors end the file in the same way.
        avcodec_send_packet(codec, nullptr);
        ended = true;
        return 0;
      }
      if (packet->stream_index != stream) {
        av_packet_unref(packet);
        continue;
      }
      // Taken before the unref, which resets the packet's size.
      const int64_t bytes = packet->size;
      avcodec_send_packet(codec, packet);  // a damaged packet is skipped
      av_packet_unref(packet);
      return bytes;
    }
  }

  void AppendFrames(tamsel3::AudioBytes& out) {
    // Ends when the decoder wants more input, is fully drained or reports an error.
    while (avcodec_receive_frame(codec, frame) >= 0) {
      AppendFrame(out);
      av_frame_unref(frame);
    }
  }

  void AppendFrame(tamsel3::AudioBytes& out) {
    int64_t start = nextSample;
    // After a seek the frame's own timestamp tells where decoding really resumed. In steady
    // reading the running count is used, so timestamp jitter can't move the position.
    if (seeking && frame->best_effort_timestamp != AV_NOPTS_VALUE) {
      start = ToSamples(frame->best_effort_timestamp - StreamStart());
    }
    // With a target of 44100 and a 1152-sample frame starting at 43776, 324 samples are dropped
    // and 828 kept.
    const int64_t drop = seeking ? std::clamp<int64_t>(skipUntil - start, 0, frame->nb_samples)
                                 : 0;
    // The whole frame lies before the target, so seeking stays set and the next frame is checked
    // too.
    if (drop == frame->nb_samples) return;
    seeking = false;
    // Advanced before the conversion, so a frame that can't be converted still counts towards the
    // position.
    nextSample = start + frame->nb_samples;
    largestFrame = std::max(largestFrame, frame->nb_samples);
    if (!ConfigureFor(frame)) return;

    const size_t frameBytes = static_cast<size_t>(info.channels) * 2;
    const int inFrames = frame->nb_samples - static_cast<int>(drop);
    // An upper bound that includes samples held inside the converter. The output grows by this
    // much and is cut back afterwards to what was produced.
    const int capacity = swr_get_out_samples(swr, inFrames);
    if (capacity <= 0) return;
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(capacity) * frameBytes);
    const int sampleBytes = av_get_bytes_per_sample(static_cast<AVSampleFormat>(frame->format));
    const int planes = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame->format))
                           ? frame->ch_layout.nb_channels
                           : 1;
    const int perPlane = planes == 1 ? frame->ch_layout.nb_channels : 1;
    std::vector<const uint8_t*> in(static_cast<size_t>(planes));
    for (int p = 0; p < planes; ++p) {
      // Planar audio has one pointer per channel, packed audio a single one for all. Dropping 324
      // samples of 16-bit stereo skips 648 bytes in each plane, or 1296 bytes when packed.
      in[p] = frame->extended_data[p] + drop * sampleBytes * perPlane;
    }
    uint8_t* dest = out.data() + at;
    const int produced = swr_convert(swr, &dest, capacity, in.data(), inFrames);
    // A negative result is an error; taking it as 0 removes the space added above.
    out.resize(at + static_cast<size_t>(std::max(produced, 0)) * frameBytes);
  }

  // Sets the converter up for the frame's format, layout and rate.
  bool ConfigureFor(AVFrame* f) {
    // Keeps the converter while the input stays the same, because a new one would lose the samples
    // it holds back when resampling.
    if (swr && swrFormat == f->format && swrRate == f->sample_rate &&
        av_channel_layout_compare(&swrLayout, &f->ch_layout) == 0) {
      return true;
    }
    swr_free(&swr);
    av_channel_layout_uninit(&swrLayout);
    if (f->sample_rate <= 0 || f->ch_layout.nb_channels <= 0) return false;
    // The output side stays as Open fixed it, so a stream that changes format midway still matches
    // the wave header.
    if (swr_alloc_set_opts2(&swr, &layout, AV_SAMPLE_FMT_S16, info.sampleRate, &f->ch_layout,
                            static_cast<AVSampleFormat>(f->format), f->sample_rate, 0,
                            nullptr) < 0 ||
        swr_init(swr) < 0) {
      // Leaves swr null, so the next frame tries again and isn't sent to a half-built converter.
      swr_free(&swr);
      return false;
    }
    swrFormat = f->format;
    swrRate = f->sample_rate;
    av_channel_layout_copy(&swrLayout, &f->ch_layout);
    return true;
  }

  // The decoded sound stops short of the stated length by more than the priming and padding
  // an encoder adds (under two frames): the file was cut.
  bool EndedShort() const {
    // With 441000 stated samples and frames of 1152, a file that ends before sample 438696 counts
    // as cut.
    return ended && statedSamples > 0 && nextSample + 2 * int64_t{largestFrame} < statedSamples;
  }

  bool Read(int64_t sourceBytes, tamsel3::AudioBytes& out) {
    out.assign(header.begin(), header.end());
    int64_t consumed = 0;
    bool fedOne = false;
    // Feeds at least one packet, even for a request of 0 bytes, and goes on past the requested
    // amount until some sound follows the header, since a decoder may take several packets before
    // its first frame.
    while (!ended && (!fedOne || consumed < sourceBytes || out.size() == header.size())) {
      consumed += FeedOnePacket();
      fedOne = true;
      AppendFrames(out);
    }
    info.position = ended ? info.size : std::min(avio_tell(format->pb), info.size);
    // Fails only when this call produced no sound, so everything before the cut is delivered
    // first. At a normal end the header alone is returned.
    if (out.size() == header.size() && EndedShort()) {
      out.clear();
      return false;
    }
    return true;
  }

  int64_t SeekToMs(int64_t ms, SeekOrigin origin) {
    // Counts from the next sample to be delivered, not from where the demuxer has read to.
    if (origin == kFromCurrent) ms += nextSample * 1000 / info.sampleRate;
    if (origin == kFromEnd) ms += info.durationMs;
    ms = std::clamp<int64_t>(ms, 0, info.durationMs);
    const int64_t target = ms * info.sampleRate / 1000;
    const int64_t ts = FromSamples(target) + StreamStart();
    // The target is the latest position allowed; AppendFrame drops what comes before it. Failure
    // returns before the decoder state below is touched.
    if (avformat_seek_file(format, stream, INT64_MIN, ts, ts, 0) < 0) return -1;
    // Discards frames from the old position and lets a drained decoder take packets again.
    avcodec_flush_buffers(codec);
    // Drops samples the converter still holds, which would otherwise be heard at the new position.
    swr_free(&swr);
    ended = false;
    seeking = true;
    skipUntil = target;
    nextSample = target;
    info.position = std::min(avio_tell(format->pb), info.size);
    // Gives the clamped target, since trimming makes the sound start there and not at the packet
    // the demuxer landed on.
    return ms;
  }
};

AudioFileReader::AudioFileReader() { QuietFfmpeg(); }
AudioFileReader::~AudioFileReader() = default;

OpenResult AudioFileReader::Open(const std::string& path) {
  // The old file is closed first, so after a failed open no file is open.
  Close();
  auto decoder = std::make_unique<Decoder>();
  const OpenResult result = decoder->Open(path, WmaEnabled(), mpegExact_);
  // A decoder that failed to open is destroyed on return and its code passed on.
  if (result == kOpened) decoder_ = std::move(decoder);
  return result;
}

bool AudioFileReader::IsOpen() const { return decoder_ != nullptr; }

void AudioFileReader::Close() { decoder_.reset(); }

bool AudioFileReader::Read(int64_t sourceBytes, tamsel3::AudioBytes& array) {
  if (decoder_) return decoder_->Read(sourceBytes, array);
  // With no file open a read succeeds and gives no bytes, not even a header.
  array.clear();
  return true;
}

std::vector<uint8_t> AudioFileReader::Read(int64_t sourceBytes) {
  tamsel3::AudioBytes array;
  // The result is dropped here, so a cut file and a closed reader both give an empty vector.
  Read(sourceBytes, array);
  return std::vector<uint8_t>(array.begin(), array.end());
}

int64_t AudioFileReader::SeekToMs(int64_t ms, SeekOrigin origin) {
  return decoder_ ? decoder_->SeekToMs(ms, origin) : -1;
}

AudioInfo AudioFileReader::Info() const { return decoder_ ? decoder_->info : AudioInfo{}; }

bool AudioFileReader::WmaEnabled() const { return wmaRequested_ && WmaDecodersAvailable(); }

bool AudioFileReader::WmaDecodersAvailable() {
  // Both WMA 1 and 2 decoders must be present; the other WMA variants aren't checked.
  return avcodec_find_decoder(AV_CODEC_ID_WMAV1) && avcodec_find_decoder(AV_CODEC_ID_WMAV2);
}

}  // namespace sabrel3
