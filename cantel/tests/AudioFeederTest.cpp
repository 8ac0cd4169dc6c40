// The data side's blocks against the audio as the reader and the converter make it, array by
// array: the blocks hold exactly those bytes, cut at block boundaries, and then the pause.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "cantel/AudioFeeder.h"
#include "platform/engines/sabrel3/AudioFile3.h"
#include "platform/engines/sabrel3/AudioFileReader.h"
#include "platform/engines/tamsel3/AudioCompress3CE.h"
#include "platform/engines/tamsel3/AudioConverter.h"
#include "platform/engines/tamsel3/tests/AudioFixtures.h"
#include "platform/win/WinStrings.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// What the reader and the converter give for `path`, read `seconds` at a time as the feeder does,
// through their own classes rather than their COM faces.
Bytes Reference(const std::string& path, int seconds) {
  sabrel3::AudioFileReader reader;
  EXPECT_EQ(reader.Open(path), sabrel3::kOpened);
  tamsel3::AudioConverter converter;
  converter.SetOutputFormat(tamsel3::PcmFormat{44100, 2, 16, 0, tamsel3::SampleKind::Integer});
  const sabrel3::AudioInfo info = reader.Info();
  // Bytes of file per second of sound: 16 bits, 2 channels and 44,100 Hz give 176,400, divided by
  // compressRate. The fraction is cut before multiplying by the seconds, so at a rate of 1 five
  // seconds read 882,000 bytes.
  const double perSecond = std::trunc(
      static_cast<double>(std::int64_t{info.sampleSize} * info.channels * info.sampleRate / 8) /
      info.compressRate);
  const auto readSize = static_cast<std::int64_t>(perSecond * seconds);
  Bytes pcm;
  tamsel3::AudioBytes read, converted;
  for (;;) {
    reader.Read(readSize, read);
    converter.Convert(read, converted);
    // An array starts with a wave format of 18 bytes, whose last two hold, low byte first, the
    // length of the extra format data. With no extra data the audio starts at byte 18.
    const std::size_t header = 18 + (converted[16] | (converted[17] << 8));
    pcm.insert(pcm.end(), converted.begin() + static_cast<std::ptrdiff_t>(header), converted.end());
    const std::size_t readHeader = 18 + (read[16] | (read[17] << 8));
    // Both arrays must be down to their headers. Output that the converter still gives after the
    // reader has run dry is kept, and a read that converts to nothing does not end the loop early.
    if (converted.size() == header && read.size() == readHeader) return pcm;
  }
}

struct Fed {
  std::vector<Bytes> blocks;
  bool ok = false;
};

Fed Feed(const std::string& path, LONG pauseBytes) {
  ComPtr<CAudioFile3> reader;
  ComPtr<CAudioCompress3CE> compressor;
  EXPECT_TRUE(SUCCEEDED(CAudioFile3::Create(reader)) && SUCCEEDED(CAudioCompress3CE::Create(compressor)));
  reader->put_VariantTypeRangeMode(1);
  // The blocks are taken out only after FeedTrack has returned, so the queue must hold a whole
  // track. The limit of 268,435,456 bytes leaves ample room for the few seconds used here, and
  // cancel stays 0.
  std::atomic<LONG> used{0}, cancel{0}, limit{1 << 28};
  cantel::BlockQueue queue(used);
  cantel::WriteStatus status;
  cantel::AudioFeeder feeder(reader.Get(), compressor.Get(), queue, status, cancel, limit);
  Fed fed;
  fed.ok = feeder.Prepare() && feeder.FeedTrack(Utf8ToString(path), pauseBytes, true);
  LONG bytes = 0;
  while (SAFEARRAY* head = queue.Head(&bytes)) {
    void* data = nullptr;
    SafeArrayAccessData(head, &data);
    const auto* begin = static_cast<const std::uint8_t*>(data);
    // The data is copied, and only as far as the byte count Head gave, before RemoveHead gives up
    // the array.
    fed.blocks.emplace_back(begin, begin + bytes);
    SafeArrayUnaccessData(head);
    queue.RemoveHead();
  }
  return fed;
}

// The blocks a stream of `pcm` followed by `pauseBytes` of silence makes.
std::vector<Bytes> Cut(const Bytes& pcm, LONG pauseBytes) {
  std::vector<Bytes> blocks;
  std::size_t at = 0;
  for (; pcm.size() - at >= static_cast<std::size_t>(cantel::kBlockBytes); at += cantel::kBlockBytes) {
    blocks.emplace_back(pcm.begin() + at, pcm.begin() + at + cantel::kBlockBytes);
  }
  Bytes last(pcm.begin() + at, pcm.end());
  // The silence joins the remainder in one last block, which may be longer than kBlockBytes. When
  // the audio ends on a block boundary, that block is silence alone; without a remainder or a
  // pause there is none.
  last.resize(last.size() + pauseBytes, 0);
  if (!last.empty()) blocks.push_back(last);
  return blocks;
}

TEST(AudioFeeder, BlocksHoldTheConvertedAudioByteForByteThenThePause) {
  audiofixtures::TempDir folder;
  struct Case {
    const char* name;
    std::uint32_t rate;
    const char* encoder;  // null: a WAV
    std::size_t frames;
  };
  const Case cases[] = {
      {"sine.mp3", 44100, "libmp3lame", 44100 * 8},
      {"sine.flac", 48000, "flac", 48000 * 8},  // resampled
      {"sine.wav", 44100, nullptr, 44100 * 8},  // passed through
      {"block.wav", 44100, nullptr, cantel::kBlockBytes / 4 * 2},  // ends on a block boundary
  };
  // Two seconds of silence: 2 * 44,100 frames * 4 bytes = 352,800 bytes.
  const LONG pause = 2 * 44100 * 4;
  for (const Case& c : cases) {
    const auto format = audiofixtures::Format(c.rate, 2, 16);
    const Bytes pcm = audiofixtures::SinePcm(format, c.frames, 523.25);
    const std::string path = folder.File(c.name);
    if (c.encoder != nullptr) {
      audiofixtures::EncodeFile(path, c.encoder, format, pcm);
    } else {
      audiofixtures::WriteWav(path, format, pcm);
    }
    const Fed fed = Feed(path, pause);
    ASSERT_TRUE(fed.ok) << c.name;
    const Bytes reference = Reference(path, 5);
    // Ensures that at least one full block is cut, so that an empty or very short reference cannot
    // make the comparison pass.
    EXPECT_GT(reference.size(), static_cast<std::size_t>(cantel::kBlockBytes)) << c.name;
    const std::vector<Bytes> expected = Cut(reference, pause);
    // The loop below indexes both lists by the same i, so a difference in count has to end the
    // test here.
    ASSERT_EQ(fed.blocks.size(), expected.size()) << c.name;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_TRUE(fed.blocks[i] == expected[i]) << c.name << " block " << i;
    }
    // The WAV files are already in the output format, so the reference must equal the generated
    // samples. This checks the reference itself against something that neither the reader nor the
    // converter made.
    if (c.encoder == nullptr) {
      EXPECT_TRUE(reference == pcm) << c.name;
    }
  }
}

}  // namespace
