/*
 * Checks `AudioFileReader` itself against three-second tones in several formats, without the COM
 * layer. `Fixtures` makes the files once and keeps the PCM they were made from, so the tests can
 * compare what is decoded with what was encoded. Table tests cover opening, measuring and reading
 * each format and refusing broken input; single tests cover read sizes, seeking, cut files and the
 * switches. The fixture files are shared, so a test that needs a damaged one works on a copy in
 * its own directory.
 */
#include "platform/engines/sabrel3/AudioFileReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/engines/tamsel3/WaveFormat.h"
#include "platform/engines/tamsel3/tests/AudioFixtures.h"

namespace {

using audiofixtures::Format;
using sabrel3::AudioFileReader;
using tamsel3::PcmFormat;

constexpr size_t kSeconds = 3;

// `source` describes what is encoded, not what is delivered: the 8-bit and 24-bit rows come out of
// the reader as 16-bit samples too.
struct FixtureCase {
  const char* name;
  const char* file;
  PcmFormat source;
  const char* encoder;  // nullptr: written as WAV
  int64_t tolerance;    // sample frames the decoded length may differ by (one codec frame)
};

const FixtureCase kFixtures[] = {
    {"wav_cd", "cd.wav", Format(44100, 2, 16), nullptr, 0},
    {"wav_48k_mono", "mono.wav", Format(48000, 1, 16), nullptr, 0},
    {"wav_22k_8bit", "u8.wav", Format(22050, 2, 8), nullptr, 0},
    {"wav_96k_24bit", "s24.wav", Format(96000, 2, 24), nullptr, 0},
    {"mp3", "tone.mp3", Format(44100, 2, 16), "libmp3lame", 1152},
    {"ogg", "tone.ogg", Format(44100, 2, 16), "libvorbis", 2048},
    {"flac", "tone.flac", Format(44100, 2, 16), "flac", 0},
    {"m4a", "tone.m4a", Format(48000, 1, 16), "aac", 1024},
    {"wma", "tone.wma", Format(44100, 2, 16), "wmav2", 2048},
};

// Every fixture file, made once for the whole program.
class Fixtures {
 public:
  // Built at the first call, not at program start, and then shared by the tests that follow.
  static Fixtures& Get() {
    static Fixtures fixtures;
    return fixtures;
  }
  std::string Path(const char* file) const { return dir_.File(file); }
  // Gives the PCM in the source format, so it equals the reader's output only for lossless 16-bit
  // files. A name that is not in the table throws.
  const std::vector<uint8_t>& Pcm(const char* file) const { return pcm_.at(file); }

 private:
  Fixtures() {
    for (const FixtureCase& c : kFixtures) {
      std::vector<uint8_t> pcm = audiofixtures::SinePcm(c.source, c.source.sampleRate * kSeconds);
      if (c.encoder) {
        audiofixtures::EncodeFile(Path(c.file), c.encoder, c.source, pcm);
      } else {
        audiofixtures::WriteWav(Path(c.file), c.source, pcm);
      }
      pcm_[c.file] = std::move(pcm);
    }
  }
  audiofixtures::TempDir dir_;
  std::map<std::string, std::vector<uint8_t>> pcm_;
};

// Bytes 16 and 17 hold, low byte first, the count of extra header bytes: 0 puts the samples at
// byte 18, 22 puts them at byte 40. The array must hold at least 18 bytes, and the result points
// into it, so the array has to outlive the span.
std::span<const uint8_t> DataOf(const std::vector<uint8_t>& array) {
  const size_t extra = array[16] | array[17] << 8;
  return std::span(array).subspan(18 + extra);
}

// Reads to the end in pieces of `sourceBytes`; gives the PCM.
std::vector<uint8_t> ReadAll(AudioFileReader& reader, int64_t sourceBytes) {
  std::vector<uint8_t> pcm;
  for (int guard = 0; guard < 100000; ++guard) {
    const std::vector<uint8_t> array = reader.Read(sourceBytes);
    const auto data = DataOf(array);
    // `Read` goes on until some samples come out, so an array without any can only mean the end.
    if (data.empty()) break;
    pcm.insert(pcm.end(), data.begin(), data.end());
  }
  return pcm;
}

class ReaderTable : public testing::TestWithParam<FixtureCase> {};

TEST_P(ReaderTable, OpensMeasuresAndReadsToTheEnd) {
  const FixtureCase& c = GetParam();
  AudioFileReader reader;
  // Needed for the WMA row, which would otherwise be refused at open.
  reader.SetWmaEnabled(true);
  ASSERT_EQ(reader.Open(Fixtures::Get().Path(c.file)), sabrel3::kOpened);
  ASSERT_TRUE(reader.IsOpen());

  const sabrel3::AudioInfo info = reader.Info();
  EXPECT_EQ(info.sampleRate, static_cast<int32_t>(c.source.sampleRate));
  EXPECT_EQ(info.channels, c.source.channels);
  EXPECT_EQ(info.sampleSize, 16);
  EXPECT_NE(info.channelMask, 0u);
  EXPECT_GT(info.compressRate, 0.0);
  const int64_t frames = c.source.sampleRate * kSeconds;
  EXPECT_NEAR(info.samples, frames, c.tolerance);
  // Converts the tolerance from frames to milliseconds: 1152 frames at 44100 Hz are about 26 ms.
  // The extra 1 allows for rounding.
  EXPECT_NEAR(info.durationMs, 1000 * kSeconds, c.tolerance * 1000.0 / c.source.sampleRate + 1);
  EXPECT_EQ(info.size, static_cast<int64_t>(std::filesystem::file_size(Fixtures::Get().Path(c.file))));
  // WAV states its length exactly, so here the millisecond of slack above is taken away again.
  if (!c.encoder) {
    EXPECT_EQ(info.samples, frames);
    EXPECT_EQ(info.durationMs, 1000 * static_cast<int64_t>(kSeconds));
  }
  // Only 16-bit WAV has as many source bytes as delivered ones. By the same ratio 8-bit samples
  // double in size and 24-bit ones shrink to two thirds.
  if (!c.encoder && c.source.bitsPerSample == 16) {
    EXPECT_DOUBLE_EQ(info.compressRate, 1.0);
  }

  const int64_t bytesPerSecond = info.sampleRate * info.channels * 2;
  // Reads about one second at a time: the PCM bytes per second divided by the compress rate are
  // the file's bytes per second.
  const auto pcm = ReadAll(reader, static_cast<int64_t>(bytesPerSecond / info.compressRate));
  const int64_t frameBytes = info.channels * 2;
  EXPECT_EQ(pcm.size() % frameBytes, 0u);
  EXPECT_NEAR(static_cast<double>(pcm.size() / frameBytes), static_cast<double>(info.samples),
              static_cast<double>(c.tolerance));
  // At the end the position must equal the file size, even where headers or trailing data hold no
  // sound.
  EXPECT_EQ(reader.Info().position, info.size);

  // Reads twice past the end, since the end must stay repeatable and still carry a valid header.
  for (int i = 0; i < 2; ++i) {
    const auto tail = reader.Read(100000);
    const auto parsed = tamsel3::ParseAudioArray(tail);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->data.empty());
    EXPECT_EQ(parsed->format.sampleRate, c.source.sampleRate);
    EXPECT_EQ(parsed->format.channels, c.source.channels);
    EXPECT_EQ(parsed->format.bitsPerSample, 16);
  }
  // The delivered samples hold the tone, not silence or noise.
  EXPECT_NEAR(static_cast<double>(audiofixtures::ZeroCrossings(pcm, info.channels)),
              2000.0 * kSeconds, 4 + 2000.0 * c.tolerance / c.source.sampleRate);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ReaderTable, testing::ValuesIn(kFixtures),
                         [](const testing::TestParamInfo<FixtureCase>& info) {
                           // The row's name becomes part of the test's name, so it may hold only
                           // letters, digits and underscores.
                           return info.param.name;
                         });

TEST(AudioFileReader, WavDataComesOutByteExactInAnyReadSize) {
  for (const char* file : {"cd.wav", "mono.wav"}) {
    // One byte makes each read stop at its first packet with samples; 1 << 20 exceeds the 529200
    // PCM bytes of the CD file, so one read can take it whole.
    for (int64_t size : {1, 4096, 1 << 20}) {
      AudioFileReader reader;
      ASSERT_EQ(reader.Open(Fixtures::Get().Path(file)), sabrel3::kOpened);
      EXPECT_EQ(ReadAll(reader, size), Fixtures::Get().Pcm(file)) << file << " in " << size;
    }
  }
}

TEST(AudioFileReader, SeekContinuesSampleExactForWavAndFlac) {
  for (const char* file : {"cd.wav", "tone.flac"}) {
    AudioFileReader reader;
    ASSERT_EQ(reader.Open(Fixtures::Get().Path(file)), sabrel3::kOpened);
    // Moves the reader into the file first, so the seek has to discard a position and decoder
    // state already in use.
    reader.Read(50000);
    EXPECT_EQ(reader.SeekToMs(1000, sabrel3::kFromStartAlt), 1000);
    const auto pcm = ReadAll(reader, 65536);
    // The FLAC fixture was encoded from a tone of the same format and length, so the WAV's PCM
    // serves as the reference for both files.
    const auto& source = Fixtures::Get().Pcm("cd.wav");
    ASSERT_EQ(pcm.size(), source.size() - 44100 * 4) << file;
    // Skipping 1000 ms drops 44100 frames of 4 bytes, so the rest must start at byte 176400 of the
    // source.
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), source.begin() + 44100 * 4)) << file;

    // A second seek, back to the start, gives the whole file again.
    EXPECT_EQ(reader.SeekToMs(0, sabrel3::kFromStart), 0);
    EXPECT_EQ(ReadAll(reader, 65536), source) << file;
  }
}

TEST(AudioFileReader, WmaOpensOnlyWhenEnabled) {
  AudioFileReader reader;
  EXPECT_FALSE(reader.WmaEnabled());
  EXPECT_EQ(reader.Open(Fixtures::Get().Path("tone.wma")), sabrel3::kWmaDisabled);
  EXPECT_FALSE(reader.IsOpen());
  // The refused open left the reader closed but usable: the same object opens the file once the
  // switch is on.
  reader.SetWmaEnabled(true);
  // Tells an FFmpeg built without the WMA decoders apart from a fault in the reader.
  ASSERT_TRUE(AudioFileReader::WmaDecodersAvailable());
  EXPECT_TRUE(reader.WmaEnabled());
  EXPECT_EQ(reader.Open(Fixtures::Get().Path("tone.wma")), sabrel3::kOpened);
}

TEST(AudioFileReader, ExactMpegAnalysisCountsTheFrames) {
  AudioFileReader reader;
  // Has to be set before `Open`, because that is where the frames are counted.
  reader.SetMpegAnalyzingExact(true);
  ASSERT_EQ(reader.Open(Fixtures::Get().Path("tone.mp3")), sabrel3::kOpened);
  const sabrel3::AudioInfo info = reader.Info();
  // Counting read the file once; reading starts again at its beginning and delivers as many
  // frames as were counted.
  const auto pcm = ReadAll(reader, 16384);
  // Compared without tolerance, unlike in the table test: a counted length must match the
  // delivered one to the frame.
  EXPECT_EQ(info.samples, static_cast<int64_t>(pcm.size() / 4));
  EXPECT_NEAR(info.samples, 44100 * kSeconds, 1152);
}

// The first half of a file whose header states its length: the sound before the cut comes out,
// then the read that would report the end fails, as do later ones.
TEST(AudioFileReader, FileCutShortFailsOnceItsSoundIsDelivered) {
  for (const char* file : {"tone.mp3", "tone.flac"}) {
    SCOPED_TRACE(file);
    audiofixtures::TempDir dir;
    const std::string cut = dir.File(std::string("cut-") + file);
    const auto bytes = std::filesystem::file_size(Fixtures::Get().Path(file));
    std::filesystem::copy_file(Fixtures::Get().Path(file), cut);
    std::filesystem::resize_file(cut, bytes / 2);
    AudioFileReader reader;
    ASSERT_EQ(reader.Open(cut), sabrel3::kOpened);
    tamsel3::AudioBytes array;
    size_t frames = 0;
    int guard = 0;
    // Ends when a read fails. Should the guard run out first, `array` still holds a successful
    // read and the check for an empty array below fails.
    while (reader.Read(16384, array) && ++guard < 10000) {
      const auto parsed = tamsel3::ParseAudioArray(std::vector<uint8_t>(array.begin(), array.end()));
      ASSERT_TRUE(parsed);
      ASSERT_FALSE(parsed->data.empty()) << "the cut file ended as a whole one";
      frames += parsed->data.size() / 4;
    }
    EXPECT_TRUE(array.empty());
    // Half the bytes hold less than half the sound where metadata leads the file (FLAC padding).
    EXPECT_GT(frames, 44100u * kSeconds / 4);
    // The whole tone is 132300 frames, so the bounds are 33075 and 79380 around a nominal half of
    // 66150.
    EXPECT_LT(frames, 44100u * kSeconds * 6 / 10);
    // The failure must last: a later read may not turn into an ordinary end of file.
    EXPECT_FALSE(reader.Read(16384, array));
  }
}

TEST(AudioFileReader, ClosedReaderReportsNothing) {
  AudioFileReader reader;
  ASSERT_EQ(reader.Open(Fixtures::Get().Path("cd.wav")), sabrel3::kOpened);
  reader.Close();
  EXPECT_FALSE(reader.IsOpen());
  // A closed reader gives no bytes at all, where an open one at its end gives the header.
  EXPECT_TRUE(reader.Read(1000).empty());
  EXPECT_EQ(reader.SeekToMs(0, sabrel3::kFromStart), -1);
  EXPECT_EQ(reader.Info().durationMs, 0);
}

// The bytes come from a function, not a stored vector, so the table can be set up at program start
// without building the fixtures.
struct BrokenCase {
  const char* name;
  const char* file;
  // Writes the broken file from the fixtures.
  std::vector<uint8_t> (*make)();
};

// Gives exactly `n` bytes; were the file shorter, the rest would stay zero.
std::vector<uint8_t> Prefix(const char* file, size_t n) {
  std::ifstream in(Fixtures::Get().Path(file), std::ios::binary);
  std::vector<uint8_t> bytes(n);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(n));
  return bytes;
}

const BrokenCase kBroken[] = {
    {"empty", "empty.wav", [] { return std::vector<uint8_t>{}; }},
    {"truncated_wav_header", "cut.wav", [] { return Prefix("cd.wav", 30); }},
    {"wav_without_samples", "nosamples.wav", [] { return Prefix("cd.wav", 44); }},
    {"truncated_mp3", "cut.mp3", [] { return Prefix("tone.mp3", 10); }},
    {"text_named_mp3", "text.mp3",
     [] {
       const std::string text = "This is not an MP3 file, only a few words of text.\n";
       return std::vector<uint8_t>(text.begin(), text.end());
     }},
    {"wav_zero_channels", "zero.wav",
     [] {
       auto bytes = Prefix("cd.wav", 44 + 4000);
       // Bytes 22 and 23 of a WAV header hold the channel count; the 4000 bytes of samples after
       // the header stay valid, so the zero count alone is wrong.
       bytes[22] = bytes[23] = 0;
       return bytes;
     }},
};

class BrokenInput : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenInput, IsRefused) {
  audiofixtures::TempDir dir;
  const auto bytes = GetParam().make();
  const std::string path = dir.File(GetParam().file);
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // reader opens the file.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  AudioFileReader reader;
  // Accepts any failure code, as the inputs break at different stages of opening. The missing file
  // below is held to one exact code.
  EXPECT_LT(reader.Open(path), 0);
  EXPECT_FALSE(reader.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenInput, testing::ValuesIn(kBroken),
                         [](const testing::TestParamInfo<BrokenCase>& info) {
                           return info.param.name;
                         });

TEST(AudioFileReader, MissingFileIsUnreadable) {
  AudioFileReader reader;
  EXPECT_EQ(reader.Open("/nonexistent/zorb/tone.mp3"), sabrel3::kUnreadable);
}

}  // namespace
