/*
 * Converts wave arrays to one output format with libswresample, giving each result its own header.
 * `Convert` picks one of three ways: plain copying when the formats agree, resampling, or flushing
 * when an array has no samples. `swr_` and `input_` describe the running stream and are set and
 * cleared together, so arrays of one stream must arrive in order. 24-bit samples are widened to 32
 * bits on the way in and packed again on the way out.
 */
#include "platform/engines/tamsel3/AudioConverter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace tamsel3 {
namespace {

constexpr int kSliceFrames = 4096;

// 24-bit samples have no packed libswresample format: they travel as 32-bit, left-aligned.
AVSampleFormat SwrFormat(const PcmFormat& f) {
  if (f.kind == SampleKind::Float) return AV_SAMPLE_FMT_FLT;
  switch (f.bitsPerSample) {
    case 8: return AV_SAMPLE_FMT_U8;
    case 16: return AV_SAMPLE_FMT_S16;
    default: return AV_SAMPLE_FMT_S32;
  }
}

int SwrBytesPerSample(const PcmFormat& f) { return f.bitsPerSample == 24 ? 4 : f.bitsPerSample / 8; }

AVChannelLayout Layout(const PcmFormat& f) {
  AVChannelLayout layout{};
  // The mask counts only if it names as many speakers as there are channels: 0x3 fits two
  // channels, but with six the default layout is used.
  if (f.channelMask != 0 && std::popcount(f.channelMask) == f.channels) {
    av_channel_layout_from_mask(&layout, f.channelMask);
  } else {
    av_channel_layout_default(&layout, f.channels);
  }
  return layout;
}

// The channel mask is left out, so two streams that differ only in it count as the same.
bool SameStream(const PcmFormat& a, const PcmFormat& b) {
  return a.sampleRate == b.sampleRate && a.channels == b.channels &&
         a.bitsPerSample == b.bitsPerSample && a.kind == b.kind;
}

}  // namespace

AudioConverter::AudioConverter() {
  output_ = PcmFormat{44100, 2, 16, 0, SampleKind::Integer};
}

AudioConverter::~AudioConverter() { swr_free(&swr_); }

bool AudioConverter::SetOutputFormat(const PcmFormat& format) {
  // A refused format leaves the current one and the running stream untouched.
  if (format.kind != SampleKind::Integer || !format.IsUsable()) return false;
  output_ = format;
  Reset();
  return true;
}

void AudioConverter::Reset() {
  swr_free(&swr_);
  // Must be cleared along with `swr_`: `Convert` takes a match with `input_` to mean that the
  // resampler is ready.
  input_ = PcmFormat{};
}

std::vector<uint8_t> AudioConverter::Convert(std::span<const uint8_t> array) {
  AudioBytes out;
  Convert(array, out);
  return std::vector<uint8_t>(out.begin(), out.end());
}

void AudioConverter::Convert(std::span<const uint8_t> array, AudioBytes& out) {
  const std::vector<uint8_t> header = BuildWaveHeader(output_);
  out.assign(header.begin(), header.end());
  const std::optional<AudioArray> in = ParseAudioArray(array);
  // Input that cannot be parsed still yields the output header, with no samples behind it.
  if (!in) return;
  if (in->data.empty()) {
    AppendFlushed(out);
  } else if (!swr_ && SameStream(in->format, output_)) {
    // Without a resampler no earlier samples are waiting, so the data can follow the header
    // directly.
    out.insert(out.end(), in->data.begin(), in->data.end());
  } else if (SameStream(in->format, input_) || Configure(in->format)) {
    AppendResampled(*in, out);
  }
}

// True only when `Convert` would return the very same bytes. The header is compared as well, since
// an equal stream may come with a longer header or another mask.
bool AudioConverter::PassesThrough(std::span<const uint8_t> array) const {
  if (swr_) return false;
  const std::optional<AudioArray> in = ParseAudioArray(array);
  if (!in || in->data.empty() || !SameStream(in->format, output_)) return false;
  const std::vector<uint8_t> header = BuildWaveHeader(output_);
  return array.size() - in->data.size() == header.size() &&
         std::equal(header.begin(), header.end(), array.begin());
}

bool AudioConverter::Configure(const PcmFormat& input) {
  swr_free(&swr_);
  input_ = PcmFormat{};
  AVChannelLayout inLayout = Layout(input);
  AVChannelLayout outLayout = Layout(output_);
  int rc = swr_alloc_set_opts2(&swr_, &outLayout, SwrFormat(output_),
                               static_cast<int>(output_.sampleRate), &inLayout, SwrFormat(input),
                               static_cast<int>(input.sampleRate), 0, nullptr);
  if (rc >= 0 && input.channels == 1) {
    // A mono source plays at full level on every output channel rather than being split.
    std::vector<double> matrix(output_.channels, 1.0);
    // The matrix has to be set between allocation and swr_init, which would otherwise build its
    // own.
    rc = swr_set_matrix(swr_, matrix.data(), 1);
  }
  if (rc >= 0) rc = swr_init(swr_);
  av_channel_layout_uninit(&inLayout);
  av_channel_layout_uninit(&outLayout);
  if (rc < 0) {
    swr_free(&swr_);
    return false;
  }
  input_ = input;
  return true;
}

void AudioConverter::AppendResampled(const AudioArray& in, AudioBytes& out) {
  const size_t samples = in.data.size() / (in.format.bitsPerSample / 8);
  // Only whole frames count: 10 bytes of 16-bit stereo are 5 samples, so 2 frames, and the odd
  // sample is dropped.
  const int frames = static_cast<int>(std::min<size_t>(
      samples / in.format.channels, static_cast<size_t>(std::numeric_limits<int>::max() / 8)));
  const uint8_t* source = in.data.data();
  if (in.format.bitsPerSample == 24) {
    scratchIn_.resize(samples * 4);
    for (size_t i = 0; i < samples; ++i) {
      uint8_t* s = &scratchIn_[i * 4];
      // The zero goes into the lowest byte, so 56 34 12 becomes 00 56 34 12: the value 0x123456
      // turns into 0x12345600 at full 32-bit scale.
      s[0] = 0;
      std::memcpy(s + 1, source + i * 3, 3);
    }
    source = scratchIn_.data();
  }
  // Slices small enough for the resampler's buffers to stay in cache; the output does not depend
  // on how the input is cut.
  const size_t frameBytes = in.format.bitsPerSample == 24 ? in.format.channels * 4u
                                                          : in.format.BytesPerFrame();
  // 10000 frames go through as 4096, 4096 and 1808.
  for (int done = 0; done < frames;) {
    const int n = std::min(frames - done, kSliceFrames);
    const uint8_t* slice = source + static_cast<size_t>(done) * frameBytes;
    Resample(&slice, n, out);
    done += n;
  }
}

void AudioConverter::AppendFlushed(AudioBytes& out) {
  if (!swr_) return;
  // A null source with no frames makes the resampler hand out the samples it still holds.
  Resample(nullptr, 0, out);
  // The stream has ended: the next array starts a fresh one.
  Reset();
}

// Appends to `out`. The room is made for the most frames the resampler may give and cut back
// afterwards to those it did give.
void AudioConverter::Resample(const uint8_t** source, int frames, AudioBytes& out) {
  const int capacity = swr_get_out_samples(swr_, frames);
  if (capacity <= 0) return;
  const size_t frameBytes = static_cast<size_t>(output_.channels) * SwrBytesPerSample(output_);
  // Packed formats are written in place; 24-bit samples are packed from 32-bit ones.
  const bool inPlace = output_.bitsPerSample != 24;
  // Kept as an offset, because the resize may move the storage.
  const size_t at = out.size();
  uint8_t* dest;
  if (inPlace) {
    out.resize(at + static_cast<size_t>(capacity) * frameBytes);
    dest = out.data() + at;
  } else {
    scratchOut_.resize(static_cast<size_t>(capacity) * frameBytes);
    dest = scratchOut_.data();
  }
  // An error code is negative and counts as zero frames, so `out` keeps its earlier content.
  const int produced = std::max(swr_convert(swr_, &dest, capacity, source, frames), 0);
  if (inPlace) {
    out.resize(at + static_cast<size_t>(produced) * frameBytes);
  } else {
    Pack24(scratchOut_.data(), produced, out);
  }
}

void AudioConverter::Pack24(const uint8_t* samples, int frames, AudioBytes& out) {
  const size_t count = static_cast<size_t>(frames) * output_.channels;
  const size_t start = out.size();
  out.resize(start + count * 3);
  // Skips the lowest of each four bytes, undoing the widening: 00 56 34 12 is stored as 56 34 12.
  for (size_t i = 0; i < count; ++i) std::memcpy(&out[start + i * 3], samples + i * 4 + 1, 3);
}

}  // namespace tamsel3
