/*
 * Builds wave headers from a format, parses them back and compares the fields, then damages a
 * header one way at a time and expects the parser to refuse it. Both sets of cases are tables, so
 * a new format or defect is a new row, whose first field becomes the name of the test.
 */
#include "platform/engines/tamsel3/WaveFormat.h"

#include <gtest/gtest.h>

namespace {

using tamsel3::PcmFormat;
using tamsel3::SampleKind;

struct FormatCase {
  const char* name;
  PcmFormat format;
  size_t headerSize;
  uint16_t tag;
};

class HeaderRoundTrip : public testing::TestWithParam<FormatCase> {};

TEST_P(HeaderRoundTrip, ParsesWhatItBuilt) {
  const FormatCase& c = GetParam();
  std::vector<uint8_t> array = tamsel3::BuildWaveHeader(c.format);
  ASSERT_EQ(array.size(), c.headerSize);
  // Fields are stored low byte first. Bytes 16 and 17 count what follows the first 18 bytes: 0 for
  // a header of 18 bytes, 22 for one of 40.
  EXPECT_EQ(array[0] | array[1] << 8, c.tag);
  EXPECT_EQ(array[16] | array[17] << 8, c.headerSize - 18);
  // One byte more than three frames: 16-bit stereo gives 13 bytes, of which 12 must come back.
  // With 8-bit mono the extra byte is a whole frame, so all 4 do.
  const std::vector<uint8_t> samples(c.format.BytesPerFrame() * 3 + 1, 0x11);
  array.insert(array.end(), samples.begin(), samples.end());

  auto parsed = tamsel3::ParseAudioArray(array);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->format.sampleRate, c.format.sampleRate);
  EXPECT_EQ(parsed->format.channels, c.format.channels);
  EXPECT_EQ(parsed->format.bitsPerSample, c.format.bitsPerSample);
  EXPECT_EQ(parsed->format.kind, c.format.kind);
  const size_t frame = c.format.BytesPerFrame();
  EXPECT_EQ(parsed->data.size(), samples.size() / frame * frame) << "partial frame left out";
}

INSTANTIATE_TEST_SUITE_P(
    Table, HeaderRoundTrip,
    testing::Values(
        FormatCase{"cd", {44100, 2, 16, 0, SampleKind::Integer}, 18, 1},
        FormatCase{"mono8", {22050, 1, 8, 0, SampleKind::Integer}, 18, 1},
        FormatCase{"stereo24", {96000, 2, 24, 0, SampleKind::Integer}, 18, 1},
        FormatCase{"float", {48000, 2, 32, 0, SampleKind::Float}, 18, 3},
        FormatCase{"surround", {48000, 6, 16, 0x3F, SampleKind::Integer}, 40, 0xFFFE},
        FormatCase{"surround_float", {48000, 6, 32, 0, SampleKind::Float}, 40, 0xFFFE}),
    [](const testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

// The format asks for mask 0, yet the parsed header must hold the default mask for four channels.
TEST(WaveFormat, ExtensibleHeaderCarriesTheChannelMask) {
  const auto header = tamsel3::BuildWaveHeader({48000, 4, 16, 0, SampleKind::Integer});
  auto parsed = tamsel3::ParseAudioArray(header);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->format.channelMask, tamsel3::DefaultChannelMask(4));
}

struct BadCase {
  const char* name;
  size_t offset;  // byte of the CD header to change, or SIZE_MAX to cut the array
  uint16_t value;  // written little-endian
};

class BadHeader : public testing::TestWithParam<BadCase> {};

TEST_P(BadHeader, IsRefused) {
  std::vector<uint8_t> array = tamsel3::BuildWaveHeader({44100, 2, 16, 0, SampleKind::Integer});
  // Eight bytes of samples follow the header, 26 bytes in all, so that an altered field is the
  // only thing wrong with the array.
  array.resize(array.size() + 8, 0);
  const BadCase& c = GetParam();
  if (c.offset == SIZE_MAX) {
    // One byte less than the shortest header of 18 bytes.
    array.resize(17);
  } else {
    array[c.offset] = static_cast<uint8_t>(c.value);
    array[c.offset + 1] = static_cast<uint8_t>(c.value >> 8);
  }
  EXPECT_FALSE(tamsel3::ParseAudioArray(array));
}

// The size row claims 9 extra bytes after the first 18, which ends at 27, one past the 26-byte
// array.
INSTANTIATE_TEST_SUITE_P(Table, BadHeader,
                         testing::Values(BadCase{"short", SIZE_MAX, 0},
                                         BadCase{"cbsize_past_array", 16, 9},
                                         BadCase{"zero_channels", 2, 0},
                                         BadCase{"zero_bits", 14, 0},
                                         BadCase{"odd_bits", 14, 12},
                                         BadCase{"unknown_tag", 0, 2},
                                         BadCase{"extensible_without_extra", 0, 0xFFFE}),
                         [](const testing::TestParamInfo<BadCase>& info) {
                           return info.param.name;
                         });

}  // namespace
