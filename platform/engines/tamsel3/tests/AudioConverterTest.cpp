/*
 * Checks the converter on whole streams and on single odd arrays. ConvertInChunks is the shared
 * path: it cuts samples into arrays, converts them in order, flushes, and joins the sample bytes
 * that come back. The converter keeps state between arrays, so tests that use one object for
 * several streams call Reset between them. Where no output format is set, the tests expect 44100
 * Hz, stereo, 16 bits.
 */
#include "platform/engines/tamsel3/AudioConverter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engines/tamsel3/tests/AudioFixtures.h"

namespace {

using audiofixtures::Format;
using audiofixtures::MakeArray;
using audiofixtures::SinePcm;
using tamsel3::AudioConverter;
using tamsel3::PcmFormat;

constexpr size_t kHeader = 18;
const PcmFormat kCd = Format(44100, 2, 16);

// Converts `pcm` in arrays of `chunkFrames` frames, then flushes; returns the output samples.
std::vector<uint8_t> ConvertInChunks(AudioConverter& converter, const PcmFormat& format,
                                     const std::vector<uint8_t>& pcm, size_t chunkFrames) {
  std::vector<uint8_t> samples;
  // Counted in whole frames so that no array ends inside one; ParseAudioArray would drop the
  // partial frame and the stream would lose samples. `chunkFrames` must not be 0, or the loop
  // below would never advance.
  const size_t step = chunkFrames * format.BytesPerFrame();
  auto append = [&](std::span<const uint8_t> array) {
    std::vector<uint8_t> out = converter.Convert(array);
    auto parsed = tamsel3::ParseAudioArray(out);
    EXPECT_TRUE(parsed);
    if (parsed) samples.insert(samples.end(), parsed->data.begin(), parsed->data.end());
  };
  for (size_t at = 0; at < pcm.size(); at += step) {
    const size_t n = std::min(step, pcm.size() - at);
    append(MakeArray(format, std::span(pcm).subspan(at, n)));
  }
  // A header without samples makes the converter give out the resampler's tail. Without it the
  // joined output would be short by the frames still held back.
  append(tamsel3::BuildWaveHeader(format));
  return samples;
}

TEST(AudioConverter, CdInputPassesThroughByteExact) {
  AudioConverter converter;
  const auto pcm = SinePcm(kCd, 4410, 440.0, 0.9);
  const auto in = MakeArray(kCd, pcm);
  EXPECT_EQ(converter.Convert(in), in);
}

TEST(AudioConverter, ResamplesMonoToCdWithTheExpectedLength) {
  const PcmFormat mono48 = Format(48000, 1, 16);
  const size_t frames = 48000 * 2 + 123;
  const auto pcm = SinePcm(mono48, frames);
  AudioConverter converter;
  ASSERT_TRUE(converter.SetOutputFormat(kCd));

  // 240000 frames per array is more than the 96123 there are, so everything goes through in one
  // array and a flush.
  const auto first = ConvertInChunks(converter, mono48, pcm, 48000 * 5);
  // 96123 * 44100 / 48000 = 88313.006, so 88313 frames are expected, and dividing by 4 turns
  // output bytes into stereo 16-bit frames.
  const double expected = std::round(frames * 44100.0 / 48000.0);
  EXPECT_NEAR(first.size() / 4.0, expected, 1.0);

  converter.Reset();
  // After a reset the same input must give the same bytes, which shows that no state leaks from
  // the first pass.
  EXPECT_EQ(ConvertInChunks(converter, mono48, pcm, 48000 * 5), first) << "second pass differs";

  const auto header = converter.Convert(MakeArray(mono48, std::span(pcm).first(960)));
  const auto parsed = tamsel3::ParseAudioArray(header);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->format, kCd);
}

TEST(AudioConverter, OutputDoesNotDependOnHowTheInputIsSplit) {
  const PcmFormat source = Format(48000, 2, 16);
  const auto pcm = SinePcm(source, 48000 * 3 + 7, 997.0);
  AudioConverter converter;
  // The byte count is passed as a frame count; it is larger than the number of frames, so the
  // input stays in one piece.
  const auto whole = ConvertInChunks(converter, source, pcm, pcm.size());
  converter.Reset();
  EXPECT_EQ(ConvertInChunks(converter, source, pcm, 48000 * 4 / 10), whole);
  converter.Reset();
  // 24001 frames per array: six arrays take 144006 of the 144007 frames and the last holds a
  // single frame, the smallest piece that can still carry sound.
  EXPECT_EQ(ConvertInChunks(converter, source, pcm, 48000 / 2 + 1), whole);
}

TEST(AudioConverter, MonoReachesBothChannelsAtFullLevel) {
  const PcmFormat mono = Format(44100, 1, 16);
  const auto pcm = SinePcm(mono, 4410);
  AudioConverter converter;
  const auto samples = ConvertInChunks(converter, mono, pcm, 4410);
  ASSERT_EQ(samples.size(), pcm.size() * 2);
  // `i` walks the mono bytes, and each 2-byte sample becomes a 4-byte stereo frame: the sample at
  // 2 must appear at 4 for the left channel and again at 6 for the right.
  for (size_t i = 0; i < pcm.size(); i += 2) {
    ASSERT_EQ(samples[i * 2], pcm[i]);
    ASSERT_EQ(samples[i * 2 + 1], pcm[i + 1]);
    ASSERT_EQ(samples[i * 2 + 2], pcm[i]);
    ASSERT_EQ(samples[i * 2 + 3], pcm[i + 1]);
  }
}

struct ToneCase {
  const char* name;
  PcmFormat format;
};

class KeepsPitch : public testing::TestWithParam<ToneCase> {};

TEST_P(KeepsPitch, OneKilohertzStaysOneKilohertz) {
  const PcmFormat& format = GetParam().format;
  const auto pcm = SinePcm(format, format.sampleRate * 2, 1000.0, 0.8);
  AudioConverter converter;
  // Thirds of a second do not always divide evenly: 32000 / 3 gives 10666 frames, so six arrays
  // leave a last one of 4 frames.
  const auto samples = ConvertInChunks(converter, format, pcm, format.sampleRate / 3);
  // Two seconds of 1 kHz cross zero 4000 times.
  EXPECT_NEAR(static_cast<double>(audiofixtures::ZeroCrossings(samples, 2)), 4000.0, 3.0);
}

// The names become part of the test names, where gtest allows only letters, digits and
// underscores, each name once.
INSTANTIATE_TEST_SUITE_P(
    Table, KeepsPitch,
    testing::Values(ToneCase{"u8_22k_stereo", Format(22050, 2, 8)},
                    ToneCase{"s16_48k_mono", Format(48000, 1, 16)},
                    ToneCase{"s24_96k_stereo", Format(96000, 2, 24)},
                    ToneCase{"s32_32k_stereo", Format(32000, 2, 32)},
                    ToneCase{"float_48k_stereo",
                             PcmFormat{48000, 2, 32, 0, tamsel3::SampleKind::Float}},
                    ToneCase{"s16_48k_surround", PcmFormat{48000, 6, 16, 0x3F}}),
    [](const testing::TestParamInfo<ToneCase>& info) { return info.param.name; });

// One 16-bit header field to overwrite, given by its byte offset.
struct BadArrayCase {
  const char* name;
  size_t offset;
  uint16_t value;
};

class BadArray : public testing::TestWithParam<BadArrayCase> {};

TEST_P(BadArray, GivesTheHeaderAlone) {
  // The array is valid before the change, so the overwritten field alone causes the refusal.
  auto array = MakeArray(Format(48000, 2, 16), SinePcm(Format(48000, 2, 16), 480));
  array[GetParam().offset] = static_cast<uint8_t>(GetParam().value);
  array[GetParam().offset + 1] = static_cast<uint8_t>(GetParam().value >> 8);
  AudioConverter converter;
  EXPECT_EQ(converter.Convert(array), tamsel3::BuildWaveHeader(kCd));
}

// Clearing two bytes is enough for the 4-byte rate, as 48000 is 0xBB80 and its upper half is
// already 0. The extra size of 65535 runs far past the 1920 sample bytes.
INSTANTIATE_TEST_SUITE_P(Table, BadArray,
                         testing::Values(BadArrayCase{"cbsize_past_array", 16, 0xFFFF},
                                         BadArrayCase{"zero_channels", 2, 0},
                                         BadArrayCase{"zero_bits", 14, 0},
                                         BadArrayCase{"zero_rate", 4, 0}),
                         [](const testing::TestParamInfo<BadArrayCase>& info) {
                           return info.param.name;
                         });

TEST(AudioConverter, ShortArraysGiveTheHeaderAlone) {
  AudioConverter converter;
  // All these lengths are below the 18 bytes of a header; 17 is the longest that must still be
  // refused.
  for (size_t n : {0, 1, 17}) {
    EXPECT_EQ(converter.Convert(std::vector<uint8_t>(n, 0)), tamsel3::BuildWaveHeader(kCd));
  }
}

}  // namespace
