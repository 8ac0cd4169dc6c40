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
  if (f.channelMask != 0 && std::popcount(f.channelMask) == f.channels) {
    av_channel_layout_from_mask(&layout, f.channelMask);
  } else {
    av_channel_layout_default(&layout, f.channels);
  }
  return layout;
}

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
  if (format.kind != SampleKind::Integer || !format.IsUsable()) return false;
  output_ = format;
  Reset();
  return true;
}

void AudioConverter::Reset() {
  swr_free(&swr_);
  input_ = PcmFormat{};
}

std::vector<uint8_t> AudioConverter::Convert(std::span<const uint8_t> array) {
  std::vector<uint8_t> out = BuildWaveHeader(output_);
  const std::optional<AudioArray> in = ParseAudioArray(array);
  if (!in) return out;
  if (in->data.empty()) {
    AppendFlushed(out);
    return out;
  }
  if (!swr_ && SameStream(in->format, output_)) {
    out.insert(out.end(), in->data.begin(), in->data.end());
    return out;
  }
  if (!SameStream(in->format, input_) && !Configure(in->format)) return out;
  AppendResampled(*in, out);
  return out;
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

void AudioConverter::AppendResampled(const AudioArray& in, std::vector<uint8_t>& out) {
  const size_t samples = in.data.size() / (in.format.bitsPerSample / 8);
  const int frames = static_cast<int>(std::min<size_t>(
      samples / in.format.channels, static_cast<size_t>(std::numeric_limits<int>::max() / 8)));
  const uint8_t* source = in.data.data();
  if (in.format.bitsPerSample == 24) {
    scratchIn_.resize(samples * 4);
    for (size_t i = 0; i < samples; ++i) {
      uint8_t* s = &scratchIn_[i * 4];
      s[0] = 0;
      std::memcpy(s + 1, source + i * 3, 3);
    }
    source = scratchIn_.data();
  }
  const int capacity = swr_get_out_samples(swr_, frames);
  if (capacity <= 0) return;
  scratchOut_.resize(static_cast<size_t>(capacity) * output_.channels * SwrBytesPerSample(output_));
  uint8_t* outPlane = scratchOut_.data();
  const int produced = swr_convert(swr_, &outPlane, capacity, &source, frames);
  if (produced > 0) AppendOutputSamples(outPlane, produced, out);
}

void AudioConverter::AppendFlushed(std::vector<uint8_t>& out) {
  if (!swr_) return;
  const int capacity = swr_get_out_samples(swr_, 0);
  if (capacity > 0) {
    scratchOut_.resize(static_cast<size_t>(capacity) * output_.channels *
                       SwrBytesPerSample(output_));
    uint8_t* outPlane = scratchOut_.data();
    const int produced = swr_convert(swr_, &outPlane, capacity, nullptr, 0);
    if (produced > 0) AppendOutputSamples(outPlane, produced, out);
  }
  // The stream has ended: the next array starts a fresh one.
  Reset();
}

void AudioConverter::AppendOutputSamples(const uint8_t* samples, int frames,
                                         std::vector<uint8_t>& out) {
  const size_t count = static_cast<size_t>(frames) * output_.channels;
  if (output_.bitsPerSample != 24) {
    out.insert(out.end(), samples, samples + count * (output_.bitsPerSample / 8));
    return;
  }
  const size_t start = out.size();
  out.resize(start + count * 3);
  for (size_t i = 0; i < count; ++i) std::memcpy(&out[start + i * 3], samples + i * 4 + 1, 3);
}

}  // namespace tamsel3
