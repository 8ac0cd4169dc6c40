// Chunk-compressed images: the header and table checks, chunk seeks and reads, the end of the
// image, and damaged chunks.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include <zlib.h>

#include "pellamy/tests/PellamyTestSupport.h"

using namespace ImageFixtures;

namespace {

// Builds chunk-compressed images in memory, damages chosen bytes, and checks what CPellamy answers
// when it opens, seeks and reads them. An image is a 76-byte header whose last four bytes are a
// checksum, a table of three-byte chunk sizes, and the compressed chunks. Changes to the
// checksummed part need Reseal afterwards, or the checksum alone would refuse the image. The Daa
// fixture writes the image and names a log file before opening, so that LogHas can look for
// messages from the open as well as from later reads.
void PutLe32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  // The lowest byte goes first: 256 is stored as 00 01 00 00.
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The checksum covers bytes 0 to 71 and sits right behind them at 72, so it covers neither itself
// nor the chunk table from 76 on.
void Reseal(Bytes& daa) { PutLe32(daa, 72, crc32(0, daa.data(), 72)); }

// The log holds two bytes per character, low byte first; keeping every second byte turns 41 00 42
// 00 into "AB". An odd byte at the end is dropped, and a log that cannot be opened gives an empty
// result.
Bytes LogBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  Bytes bytes(std::istreambuf_iterator<char>(in), {});
  Bytes narrow;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) narrow.push_back(bytes[i]);
  return narrow;
}

bool LogHas(const std::filesystem::path& path, std::string_view text) {
  const Bytes log = LogBytes(path);
  return std::search(log.begin(), log.end(), text.begin(), text.end()) != log.end();
}

class Daa : public ::testing::Test {
 protected:
  // The log name is set before the open, as otherwise the messages of the header checks would not
  // land in this file.
  HRESULT Open(const Bytes& daa) {
    WriteBytes(folder / "image.daa", daa);
    Bstr log(PathString(folder / "pellamy.log"));
    pellamy.put_logFileName(log.Get());
    return OpenImage(pellamy, folder / "image.daa", &handle);
  }
  LONG Error() {
    LONG error = 0;
    pellamy.get_lastError(&error);
    return error;
  }
  // Runs after a failed ASSERT too, so the handle may still be null here.
  void TearDown() override { pellamy.CloseHandle(handle, nullptr); }

  // Declared before pellamy and so destroyed after it: the object is gone before its image and log
  // are deleted.
  TempFolder folder;
  CPellamy pellamy;
  HANDLE handle = nullptr;
};

TEST_F(Daa, SeeksIntoAChunkAndReadsOnFromThere) {
  ASSERT_EQ(Open(DaaFile(IsoVolume())), S_OK);
  LONG high = 0;
  DWORD result = 0;
  EXPECT_EQ(pellamy.SetFilePointer(handle, 70000, &high, FILE_BEGIN, &result), S_OK);
  // For these images the seek succeeds but gives no position in result, so the HRESULT is what
  // tells success from failure.
  EXPECT_EQ(result, INVALID_SET_FILE_POINTER);
  EXPECT_TRUE(Read(pellamy, handle, 2048) == Slice(IsoVolume(), 70000, 2048));
  // No seek in between: the first read ended at 70000 + 2048 = 72048, and this one must go on from
  // there.
  EXPECT_TRUE(Read(pellamy, handle, 65536) == Slice(IsoVolume(), 72048, 65536));
}

TEST_F(Daa, AReadEndingAtTheLastChunksEndAnswersSFalseWithTheFullCount) {
  ASSERT_EQ(Open(DaaFile(IsoVolume())), S_OK);
  Seek(pellamy, handle, 1048576 - 1000);
  Bytes buffer(1000);
  DWORD got = 0;
  // S_FALSE does not mean a short read here. The full 1000 bytes arrive and the code only tells
  // that the image has ended, so a caller has to look at the count as well.
  EXPECT_EQ(pellamy.ReadFile(handle, buffer.data(), 1000, &got, nullptr, nullptr), S_FALSE);
  EXPECT_EQ(got, 1000u);
  EXPECT_TRUE(buffer == Slice(IsoVolume(), 1048576 - 1000, 1000));
  EXPECT_TRUE(LogHas(folder / "pellamy.log", "End cashing of crypted image"));
  LONG high = 0;
  DWORD result = 0;
  // The end itself, one past the last byte, is already refused as a seek target.
  EXPECT_EQ(pellamy.SetFilePointer(handle, 1048576, &high, FILE_BEGIN, &result), S_FALSE);
}

TEST_F(Daa, ATableOf30BytesGivesTenChunks) {
  // 20 sectors of 2048 bytes are 40960 bytes, which makes ten chunks and, at three bytes each, a
  // table of 30 bytes.
  Bytes daa = DaaFile(IsoVolume(20), 4096);  // 10 chunks of 4096
  ASSERT_EQ(Open(daa), S_OK);
  // Chunk 9 is the last one, so reading from it shows that the whole table was used; offset 40960
  // below would need a chunk 10.
  Seek(pellamy, handle, 9 * 4096 + 5);
  EXPECT_TRUE(Read(pellamy, handle, 100) == Slice(IsoVolume(20), 9 * 4096 + 5, 100));
  LONG high = 0;
  DWORD result = 0;
  EXPECT_EQ(pellamy.SetFilePointer(handle, 10 * 4096, &high, FILE_BEGIN, &result), S_FALSE);
}

TEST_F(Daa, BrokenHeadersAndTablesAreRefused) {
  const Bytes good = DaaFile(IsoVolume(20), 4096);
  // Each case spoils one thing in a good image. Two do not reseal: the first breaks the checksum
  // itself, and the last changes the table, which the checksum does not cover. There the top byte
  // of the first entry becomes 0xFF, a chunk of at least 16711680 bytes. Setting offset 44 to 1
  // adds 4 GiB to the image size, far more than ten chunks hold.
  const struct {
    const char* what;
    std::function<void(Bytes&)> breakIt;
    const char* logged;
  } cases[] = {
      {"one checksum bit", [](Bytes& d) { d[72] ^= 1; }, "Wrong image!!!"},
      {"a volume of a set", [](Bytes& d) { std::memcpy(d.data(), "DAA VOL", 7), Reseal(d); }, ""},
      {"format value", [](Bytes& d) { PutLe32(d, 20, 255), Reseal(d); }, "Wrong image!!!"},
      {"stored file size", [](Bytes& d) { PutLe32(d, 48, 5), Reseal(d); }, "WARNING!!! CRASH!!! Unzip ERROR!!!"},
      {"data offset past the file", [](Bytes& d) { PutLe32(d, 24, 0x7FFFFFFF), Reseal(d); }, ""},
      {"table before the header's end", [](Bytes& d) { PutLe32(d, 16, 40), Reseal(d); }, ""},
      {"no chunk size", [](Bytes& d) { PutLe32(d, 36, 0), Reseal(d); }, ""},
      {"a huge chunk size", [](Bytes& d) { PutLe32(d, 36, 0x7FFFFFFF), Reseal(d); }, ""},
      {"an image larger than its chunks", [](Bytes& d) { PutLe32(d, 44, 1), Reseal(d); }, ""},
      {"chunks beyond the file", [](Bytes& d) { d[76] = 0xFF; }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes daa = good;
    c.breakIt(daa);
    // A new object for each case, so the error and type checked below cannot be left over from the
    // case before.
    CPellamy fresh;
    TempFolder images;
    WriteBytes(images / "image.daa", daa);
    Bstr log(PathString(images / "pellamy.log"));
    fresh.put_logFileName(log.Get());
    HANDLE file = nullptr;
    EXPECT_EQ(OpenImage(fresh, images / "image.daa", &file), S_FALSE);
    LONG error = 0, type = 0;
    fresh.get_lastError(&error);
    fresh.get_imageType(&type);
    EXPECT_EQ(error, 104);
    EXPECT_EQ(type, 0);
    // An empty text stands for a case without an expected message.
    if (*c.logged) {
      EXPECT_TRUE(LogHas(images / "pellamy.log", c.logged));
    }
    fresh.CloseHandle(file, nullptr);
  }
}

TEST_F(Daa, AChunkThatDoesNotInflateEndsTheReadAndMarksTheImageDamaged) {
  Bytes daa = DaaFile(IsoVolume(20), 4096);
  // The data starts behind the 76-byte header and the table of ten three-byte entries.
  const std::size_t dataOffset = 76 + 30;
  // An entry stores its bytes in the order high, low, middle: 0x012345 is 01 45 23.
  const std::size_t firstChunk = (daa[76] << 16) + daa[77] + (daa[78] << 8);
  const std::size_t secondChunk = (daa[79] << 16) + daa[80] + (daa[81] << 8);
  // In raw deflate a first byte of 0xFF announces the reserved block type, so inflating fails at
  // once. The sizes in the table stay as they were, which is why the open still succeeds.
  for (std::size_t i = 0; i < secondChunk; ++i) daa[dataOffset + firstChunk + i] = 0xFF;
  ASSERT_EQ(Open(daa), S_OK);
  Seek(pellamy, handle, 100);
  Bytes buffer(8192);
  DWORD got = 0;
  EXPECT_EQ(pellamy.ReadFile(handle, buffer.data(), 8192, &got, nullptr, nullptr), S_FALSE);
  // Only the rest of chunk 0 arrives: 4096 - 100 = 3996 bytes, although 8192 were asked for.
  EXPECT_EQ(got, 4096u - 100);
  EXPECT_TRUE(LogHas(folder / "pellamy.log", "Bad return value = "));
  LONG high = 0;
  DWORD result = 0;
  // Offset 4106 lies in the bad chunk, so the seek itself already fails.
  EXPECT_EQ(pellamy.SetFilePointer(handle, 4096 + 10, &high, FILE_BEGIN, &result), S_FALSE);

  VARIANT_BOOL damaged = VARIANT_FALSE;
  pellamy.IsDamagedImage(&damaged);
  EXPECT_EQ(damaged, VARIANT_TRUE);
}

TEST_F(Daa, AfterAChunkThatDoesNotInflateReadsFailUntilASeek) {
  Bytes daa = DaaFile(IsoVolume(20), 4096);
  const std::size_t dataOffset = 76 + 30;
  const std::size_t firstChunk = (daa[76] << 16) + daa[77] + (daa[78] << 8);
  const std::size_t secondChunk = (daa[79] << 16) + daa[80] + (daa[81] << 8);
  for (std::size_t i = 0; i < secondChunk; ++i) daa[dataOffset + firstChunk + i] = 0xFF;
  ASSERT_EQ(Open(daa), S_OK);
  Seek(pellamy, handle, 0);
  Bytes buffer(4096);
  DWORD got = 0;
  // The first chunk, and the second decoded at once and found bad.
  EXPECT_EQ(pellamy.ReadFile(handle, buffer.data(), 4096, &got, nullptr, nullptr), S_FALSE);
  EXPECT_EQ(got, 4096u);
  // The bad chunk is neither skipped nor read as zeros: the next read delivers nothing.
  EXPECT_EQ(pellamy.ReadFile(handle, buffer.data(), 4096, &got, nullptr, nullptr), S_FALSE);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(pellamy.ReadFile(handle, buffer.data(), 4096, &got, nullptr, nullptr), S_FALSE);
  EXPECT_EQ(got, 0u);
  LONG error = 0;
  pellamy.get_lastError(&error);
  EXPECT_EQ(error, 104);
  // A seek past the bad chunk reads on.
  Seek(pellamy, handle, 2 * 4096);
  // Chunks are compressed separately, so chunk 2 can be decoded without the bad one before it.
  EXPECT_TRUE(Read(pellamy, handle, 100) == Slice(IsoVolume(20), 2 * 4096, 100));
}

TEST_F(Daa, TheDamageCheckLeavesTheStreamWhereItWas) {
  ASSERT_EQ(Open(DaaFile(IsoVolume())), S_OK);
  Seek(pellamy, handle, 300000);
  EXPECT_TRUE(Read(pellamy, handle, 100) == Slice(IsoVolume(), 300000, 100));
  // Starts as true, so the false below has to come from the call.
  VARIANT_BOOL damaged = VARIANT_TRUE;
  EXPECT_EQ(pellamy.IsDamagedImage(&damaged), S_OK);
  EXPECT_EQ(damaged, VARIANT_FALSE);
  EXPECT_TRUE(Read(pellamy, handle, 100) == Slice(IsoVolume(), 300100, 100));
}

TEST_F(Daa, ReadsPastFourGiB) {
  // 4097 chunks of 1 MiB: zeros, then the volume's first MiB.
  constexpr std::uint32_t kChunk = 1 << 20;
  const Bytes zeros(kChunk, 0);
  const Bytes last = IsoVolume(512);
  Bytes table, data;
  // Packs one chunk as raw deflate, which the negative window size selects, and appends its size
  // to the table and its bytes to the data. deflateBound makes the buffer large enough for a
  // single call with Z_FINISH.
  auto add = [&](const Bytes& chunk) {
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    Bytes packed(deflateBound(&stream, chunk.size()));
    stream.next_in = const_cast<Bytef*>(chunk.data());
    stream.avail_in = static_cast<uInt>(chunk.size());
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    table.insert(table.end(), {static_cast<std::uint8_t>(packed.size() >> 16), static_cast<std::uint8_t>(packed.size()),
                               static_cast<std::uint8_t>(packed.size() >> 8)});
    data.insert(data.end(), packed.begin(), packed.end());
  };
  // The zero chunk is compressed once and its bytes are kept, to be repeated below instead of
  // being compressed thousands of times.
  const Bytes zeroChunk = [&] {
    add(zeros);
    return Bytes(data);
  }();
  // Counting starts at 1 because add has already stored chunk 0. With 4096 zero chunks of 1 MiB,
  // the last chunk begins at exactly 4 GiB.
  for (int i = 1; i < 4096; ++i) {
    data.insert(data.end(), zeroChunk.begin(), zeroChunk.end());
    table.insert(table.end(), table.begin(), table.begin() + 3);
  }
  add(last);
  Bytes header(76, 0);
  std::memcpy(header.data(), "DAA", 3);
  // The image size is 0x100100000, so it is split into 0x00100000 at offset 40 and 1 at offset 44.
  const std::uint64_t imageSize = 4097ull * kChunk, fileSize = 76 + table.size() + data.size();
  PutLe32(header, 16, 76);
  PutLe32(header, 20, 256);
  PutLe32(header, 24, static_cast<std::uint32_t>(76 + table.size()));
  PutLe32(header, 28, 1);
  PutLe32(header, 36, kChunk);
  PutLe32(header, 40, static_cast<std::uint32_t>(imageSize));
  PutLe32(header, 44, static_cast<std::uint32_t>(imageSize >> 32));
  PutLe32(header, 48, static_cast<std::uint32_t>(fileSize));
  Reseal(header);
  Bytes daa = header;
  daa.insert(daa.end(), table.begin(), table.end());
  daa.insert(daa.end(), data.begin(), data.end());
  ASSERT_EQ(Open(daa), S_OK);
  EXPECT_EQ(StreamSize(pellamy, handle), imageSize);
  Seek(pellamy, handle, (4096ull << 20) + 32768);
  EXPECT_TRUE(Read(pellamy, handle, 4096) == Slice(last, 32768, 4096));
  // Ten bytes before the 4 GiB mark, so the 20-byte read crosses both a chunk boundary and the
  // limit of a 32-bit position.
  Seek(pellamy, handle, (4096ull << 20) - 10);
  Bytes expected(10, 0);
  expected.insert(expected.end(), last.begin(), last.begin() + 10);
  EXPECT_TRUE(Read(pellamy, handle, 20) == expected);
}

}  // namespace
