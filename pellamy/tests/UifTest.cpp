// Block-compressed images: block types, seeks, the end of the image, the trailer's kind and size,
// and broken lists and blocks.

#include <gtest/gtest.h>

#include <functional>

#include "pellamy/tests/PellamyTestSupport.h"

using namespace ImageFixtures;

namespace {

// Builds small .uif images with UifFile, damages some of them by hand, and checks how opening,
// seeking and reading respond. A block is given as its type, its sector count and its stored
// bytes: type 3 reads as zeros, type 1 holds plain bytes and type 5 holds zlib data. Tests with
// one image use Open and the shared reader, which TearDown closes. Those that loop over several
// images use a fresh reader for each, so no state carries over.
class Uif : public ::testing::Test {
 protected:
  HRESULT Open(const Bytes& uif) {
    WriteBytes(folder / "image.uif", uif);
    return OpenImage(pellamy, folder / "image.uif", &handle);
  }
  void TearDown() override { pellamy.CloseHandle(handle, nullptr); }

  TempFolder folder;
  CPellamy pellamy;
  HANDLE handle = nullptr;
};

Bytes Filled(std::size_t size, std::uint8_t value) { return Bytes(size, value); }

TEST_F(Uif, BlockTypesDecodeToTheirSectors) {
  Bytes stored = Filled(1000, 0x5A);
  // The blocks hold 16, 1 and 2 sectors, 19 in all, or 38,912 bytes.
  ASSERT_EQ(Open(UifFile({{3, 16, {}}, {1, 1, stored}, {5, 2, ZlibCompress(Filled(4096, 0x77))}})), S_OK);
  EXPECT_EQ(StreamSize(pellamy, handle), 19u * 2048);
  Seek(pellamy, handle, 0);
  EXPECT_TRUE(Read(pellamy, handle, 32768) == Filled(32768, 0));
  // The block stores 1000 bytes for a 2048-byte sector, and the remainder reads as zeros.
  Bytes expected = stored;
  expected.resize(2048, 0);
  EXPECT_TRUE(Read(pellamy, handle, 2048) == expected);
  EXPECT_TRUE(Read(pellamy, handle, 100) == Filled(100, 0x77));
  // Going back to the first block after the last one was decoded must not return bytes of the
  // later block.
  Seek(pellamy, handle, 0);
  EXPECT_TRUE(Read(pellamy, handle, 10) == Filled(10, 0));
}

TEST_F(Uif, ASeekPastTheEndAnswersSFalse) {
  ASSERT_EQ(Open(UifFile({{3, 4, {}}})), S_OK);
  LONG high = 0;
  DWORD result = 0;
  // 4 * 2048 is the exact end of the image, and even that position is refused. The read after it
  // fails too and delivers nothing.
  EXPECT_EQ(pellamy.SetFilePointer(handle, 4 * 2048, &high, FILE_BEGIN, &result), S_FALSE);
  Bytes buffer(10);
  DWORD got = 0;
  EXPECT_EQ(pellamy.ReadFile(handle, buffer.data(), 10, &got, nullptr, nullptr), S_FALSE);
  EXPECT_EQ(got, 0u);
}

TEST_F(Uif, TheTrailerGivesTheSizeAndTheSessionsOfKindNine) {
  ASSERT_EQ(Open(UifFile({{3, 1000, {}}}, 9)), S_OK);
  EXPECT_EQ(StreamSize(pellamy, handle), 2048000u);
  LONG error = 0, sessions = 0, type = 0;
  pellamy.get_lastError(&error);
  pellamy.get_sessionCount(&sessions);
  pellamy.get_imageType(&type);
  // The last error is 104 here even though opening answered S_OK, so it cannot be used alone to
  // tell whether an image opened.
  EXPECT_EQ(error, 104);
  EXPECT_EQ(sessions, 2);
  EXPECT_EQ(type, 10);
}

TEST_F(Uif, BrokenTrailersAndListsAreRefused) {
  const Bytes good = UifFile({{5, 2, ZlibCompress(Filled(4096, 1))}});
  // The edits count back from the end of the file, where the 64-byte trailer sits with the
  // compressed block list in front of it. Cutting the file to 40 bytes leaves no room for a
  // trailer.
  const struct {
    const char* what;
    std::function<void(Bytes&)> breakIt;
  } cases[] = {
      {"no trailer magic", [](Bytes& u) { u[u.size() - 64] = 'x'; }},
      {"a list offset past the file", [](Bytes& u) { u[u.size() - 64 + 35] = 0x7F; }},
      {"no sector size", [](Bytes& u) { std::fill_n(u.end() - 64 + 20, 4, 0); }},
      {"a list that does not inflate", [](Bytes& u) { u[u.size() - 64 - 3] ^= 0xFF; }},
      {"too short", [](Bytes& u) { u.resize(40); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each edit works in place, so it gets its own copy of the good image.
    Bytes uif = good;
    c.breakIt(uif);
    TempFolder images;
    WriteBytes(images / "image.uif", uif);
    CPellamy fresh;
    HANDLE file = nullptr;
    EXPECT_EQ(OpenImage(fresh, images / "image.uif", &file), S_FALSE);
    LONG error = 0;
    fresh.get_lastError(&error);
    EXPECT_EQ(error, 104);
    fresh.CloseHandle(file, nullptr);
  }
}

TEST_F(Uif, BlocksThatCannotBeDecodedAreReadErrors) {
  // The first block has a type that is not decoded, and the second claims zlib data but holds
  // bytes that do not inflate.
  for (const UifBlockSpec& bad : {UifBlockSpec{7, 1, Filled(10, 1)}, UifBlockSpec{5, 1, Filled(50, 0xFF)}}) {
    SCOPED_TRACE(bad.type);
    TempFolder images;
    WriteBytes(images / "image.uif", UifFile({{3, 1, {}}, bad}));
    CPellamy fresh;
    HANDLE file = nullptr;
    // Opening still succeeds, since a block's contents matter only when it is read.
    ASSERT_EQ(OpenImage(fresh, images / "image.uif", &file), S_OK);
    Seek(fresh, file, 0);
    Bytes buffer(4096);
    DWORD got = 0;
    EXPECT_EQ(fresh.ReadFile(file, buffer.data(), 4096, &got, nullptr, nullptr), S_FALSE);
    // The good sector before the bad block is delivered and counted although the call as a whole
    // fails.
    EXPECT_EQ(got, 2048u);
    VARIANT_BOOL damaged = VARIANT_FALSE;
    fresh.IsDamagedImage(&damaged);
    EXPECT_EQ(damaged, VARIANT_TRUE);
    fresh.CloseHandle(file, nullptr);
  }
}

TEST_F(Uif, AfterABlockThatCannotBeDecodedReadsFail) {
  for (const UifBlockSpec& bad : {UifBlockSpec{7, 1, Filled(10, 1)}, UifBlockSpec{5, 1, Filled(50, 0xFF)}}) {
    SCOPED_TRACE(bad.type);
    TempFolder images;
    // The bad block stands between two good ones, so the test can tell whether reading wrongly
    // carries on into the third.
    WriteBytes(images / "image.uif", UifFile({{1, 1, Filled(2048, 9)}, bad, {1, 1, Filled(2048, 8)}}));
    CPellamy fresh;
    HANDLE file = nullptr;
    ASSERT_EQ(OpenImage(fresh, images / "image.uif", &file), S_OK);
    Seek(fresh, file, 0);
    Bytes buffer(2048);
    DWORD got = 0;
    // The first sector arrives complete, yet the call already answers S_FALSE, so callers have to
    // look at the count as well as the result.
    EXPECT_EQ(fresh.ReadFile(file, buffer.data(), 2048, &got, nullptr, nullptr), S_FALSE);
    EXPECT_EQ(got, 2048u);
    // Neither the bad block's zeros nor the block after it come as a success.
    EXPECT_EQ(fresh.ReadFile(file, buffer.data(), 2048, &got, nullptr, nullptr), S_FALSE);
    EXPECT_EQ(got, 0u);
    LONG error = 0;
    fresh.get_lastError(&error);
    EXPECT_EQ(error, 104);
    fresh.CloseHandle(file, nullptr);
  }
}

TEST_F(Uif, ASizeBeyondSixtyFourBitsIsRefused) {
  // Sector count and sector size both 0xFFFFFFFF; the one block holds no sector, so only the
  // product of the two is wrong.
  Bytes uif = UifFile({{3, 0, {}}});
  // The two fields lie side by side at 16 and 20 in the trailer, so eight bytes cover both. Their
  // product is above the largest signed 64-bit value.
  std::fill_n(uif.end() - 64 + 16, 8, 0xFF);
  EXPECT_EQ(Open(uif), S_FALSE);
  LONG error = 0;
  pellamy.get_lastError(&error);
  EXPECT_EQ(error, 104);
}

TEST_F(Uif, StoredBytesOutsideTheFileAreRefused) {
  Bytes uif = UifFile({{1, 1, Filled(100, 1)}});
  // The stored length in the list cannot be patched in place (the list is compressed), so the
  // list is rebuilt with a length beyond the file.
  Bytes list(24, 0);
  // The bytes are in little-endian order and read as 0x0FFFFF, far more than the 100 bytes stored.
  list[8] = 0xFF, list[9] = 0xFF, list[10] = 0x0F;  // stored length 1 MiB
  // These set the sector count at 16 and the block type at 20, leaving the stored length as the
  // only wrong value.
  list[16] = 1, list[20] = 1;
  const Bytes packed = ZlibCompress(list);
  Bytes header{'b', 'l', 'h', 'r', 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
  // The length field also counts the 8 header bytes that follow it. One byte is enough because the
  // packed list is tiny; above 247 packed bytes it would overflow.
  header[4] = static_cast<std::uint8_t>(packed.size() + 8);
  // The same 100 stored bytes come first, so the header lands where the trailer copied from uif
  // expects it.
  Bytes file = Filled(100, 1);
  file.insert(file.end(), header.begin(), header.end());
  file.insert(file.end(), packed.begin(), packed.end());
  file.insert(file.end(), uif.end() - 64, uif.end());
  EXPECT_EQ(Open(file), S_FALSE);
}

TEST_F(Uif, ReadsPastFourGiB) {
  // 64 zero blocks of 64 MiB, then one stored sector that starts exactly at 4 GiB.
  std::vector<UifBlockSpec> blocks(64, UifBlockSpec{3, 32768, {}});
  Bytes sector(2048);
  for (std::size_t i = 0; i < sector.size(); ++i) sector[i] = static_cast<std::uint8_t>(i * 7 + 1);
  blocks.push_back({1, 1, sector});
  ASSERT_EQ(Open(UifFile(blocks)), S_OK);
  EXPECT_EQ(StreamSize(pellamy, handle), (4ull << 30) + 2048);
  const std::uint64_t fourGiB = 4ull << 30;
  Seek(pellamy, handle, fourGiB + 5);
  EXPECT_TRUE(Read(pellamy, handle, 100) == Slice(sector, 5, 100));
  // This read crosses from the last zero block into the stored sector, taking 10 bytes from each.
  Seek(pellamy, handle, fourGiB - 10);
  Bytes expected(10, 0);
  expected.insert(expected.end(), sector.begin(), sector.begin() + 10);
  EXPECT_TRUE(Read(pellamy, handle, 20) == expected);
}

TEST_F(Uif, AProtectedImageSaysSo) {
  Bytes uif = UifFile({{3, 1, {}}});
  // Only the list header's marker changes and nothing is encrypted, so the marker alone must make
  // the image count as protected. Opening it needs no password.
  std::copy_n("bsdr", 4, uif.begin());  // with nothing stored, the list header is at offset 0
  ASSERT_EQ(Open(uif), S_OK);
  VARIANT_BOOL protectedImage = VARIANT_FALSE;
  pellamy.IsEncrypted(&protectedImage);
  EXPECT_EQ(protectedImage, VARIANT_TRUE);
}

}  // namespace
