// The raw sector reader against the four raw layouts, raw audio and plain sectors: every start
// place inside a sector and every kind of request length.

#include <gtest/gtest.h>

#include "pellamy/ImageFile.h"
#include "pellamy/tests/PellamyTestSupport.h"

using namespace ImageFixtures;

namespace {

// Drives ReadRawSectors over several sector layouts and compares the bytes, the count, the result
// and the final file position with values computed here. Each case names a fixture and the file
// offset where its raw sectors begin. SetUp opens the image through the library to learn its
// geometry, then opens the same file a second time; the reader is run on that plain handle, whose
// position the tests set and inspect. FirstUserByte turns a file offset into a stream index, and
// PositionAfter turns a stream index back into a file offset once the bytes are delivered.
struct LayoutCase {
  std::string fixture;
  std::int64_t origin;  // file offset of raw sector 0
};

class RawSectorReader : public ::testing::TestWithParam<LayoutCase> {
 protected:
  void SetUp() override {
    fixture = MakeFixture(GetParam().fixture);
    const auto path = WriteFixture(folder.path(), fixture);
    ASSERT_EQ(OpenImage(pellamy, path, &image), S_OK);
    geometry = pellamy.Geometry();
    // All expected positions are computed from this geometry, so a mismatch stops the test before
    // it can mislead.
    ASSERT_EQ(geometry, fixture.geometry);
    file = CreateFileW(PathString(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
  }
  void TearDown() override {
    ::CloseHandle(file);
    pellamy.CloseHandle(image, nullptr);
  }

  // The stream index of the first user byte at or after file offset `offset`.
  std::int64_t FirstUserByte(std::int64_t offset) const {
    // Offsets in the leading bytes map to the sector's first user byte, and offsets in the
    // trailing bytes to the next sector's. With origin 0, R = 2352, B = 16 and U = 2048, offset
    // 7172 gives k = 3 and p = 116, hence index 6244; offset 9156 gives p = 2100, past B + U =
    // 2064, hence 8192.
    const std::int64_t R = geometry.rawSectorSize, B = geometry.skipBefore, U = geometry.userDataSize;
    const std::int64_t relative = offset - GetParam().origin, k = relative / R, p = relative % R;
    if (p < B) return k * U;
    if (p < B + U) return k * U + p - B;
    return (k + 1) * U;
  }

  // Where the file pointer stands after `count` user bytes were delivered from stream index `start`.
  std::int64_t PositionAfter(std::int64_t start, std::int64_t count) const {
    // When the delivery ends exactly with a sector's user data, the trailing bytes are skipped
    // too, but not the next sector's leading ones. With the same numbers and start 6144, a count
    // of 2048 ends at 4 * 2352 = 9408, while 777 ends at 7056 + 16 + 777 = 7849.
    const std::int64_t R = geometry.rawSectorSize, B = geometry.skipBefore, U = geometry.userDataSize;
    const std::int64_t end = start + count;
    if (end % U == 0) return GetParam().origin + (end / U) * R;
    return GetParam().origin + (end / U) * R + B + end % U;
  }

  TempFolder folder;
  Fixture fixture;
  CPellamy pellamy;
  SectorGeometry geometry;
  HANDLE image = INVALID_HANDLE_VALUE;
  HANDLE file = INVALID_HANDLE_VALUE;
};

TEST_P(RawSectorReader, DeliversUserBytesFromEveryPlaceInASector) {
  const std::int64_t R = geometry.rawSectorSize, B = geometry.skipBefore, U = geometry.userDataSize,
                     A = geometry.skipAfter;
  const std::int64_t sector = GetParam().origin + 3 * R;
  // The places are the sector's start, the middle of its leading bytes, its first user byte, 100
  // bytes further, its first trailing byte and the middle of the trailing ones. Where B or A is 0
  // some of them coincide.
  const std::int64_t starts[] = {sector, sector + B / 2, sector + B, sector + B + 100,
                                 sector + B + U, sector + B + U + A / 2};
  const DWORD counts[] = {0, 1, 777, static_cast<DWORD>(U), static_cast<DWORD>(3 * U)};
  for (std::int64_t start : starts) {
    for (DWORD count : counts) {
      SCOPED_TRACE("file offset " + std::to_string(start) + ", count " + std::to_string(count));
      ASSERT_TRUE(SeekFile(file, start));
      // The 16 extra bytes keep their 0xCC unless the reader writes past the requested count.
      Bytes buffer(count + 16, 0xCC);
      DWORD got = 12345;
      VARIANT_BOOL result = static_cast<VARIANT_BOOL>(7);
      pellamy.ReadRawSectors(file, buffer.data(), count, &got, nullptr, &result);

      const std::int64_t first = FirstUserByte(start);
      EXPECT_EQ(got, count);
      // A request for nothing leaves both the result and the file position as they were, even when
      // the start is not at user data.
      EXPECT_EQ(result, count == 0 ? static_cast<VARIANT_BOOL>(7) : VARIANT_TRUE);
      EXPECT_TRUE(Bytes(buffer.begin(), buffer.begin() + count) == Slice(fixture.stream, first, count));
      EXPECT_TRUE(std::all_of(buffer.begin() + count, buffer.end(), [](auto b) { return b == 0xCC; }));
      EXPECT_EQ(FilePosition(file), count == 0 ? start : PositionAfter(first, count));
    }
  }
}

TEST_P(RawSectorReader, ARequestRunningIntoTheEndDeliversWhatIsThere) {
  const std::int64_t U = geometry.userDataSize;
  const std::int64_t lastSector = static_cast<std::int64_t>(fixture.stream.size()) / U - 1;
  // Starting 100 bytes into the last sector leaves U - 100 bytes, 1948 for a U of 2048, of the
  // three sectors asked for.
  ASSERT_TRUE(SeekFile(file, GetParam().origin + lastSector * geometry.rawSectorSize +
                                 geometry.skipBefore + 100));
  Bytes buffer(3 * U + 16, 0xCC);
  DWORD got = 0;
  VARIANT_BOOL result = VARIANT_FALSE;
  pellamy.ReadRawSectors(file, buffer.data(), static_cast<DWORD>(3 * U), &got, nullptr, &result);
  EXPECT_EQ(got, U - 100);
  EXPECT_EQ(result, VARIANT_TRUE);
  EXPECT_TRUE(Bytes(buffer.begin(), buffer.begin() + got) == Slice(fixture.stream, lastSector * U + 100, U));
  // Only the bytes behind the full request are checked; those between the delivered end and 3 * U
  // are left open.
  EXPECT_TRUE(std::all_of(buffer.begin() + 3 * U, buffer.end(), [](auto b) { return b == 0xCC; }));
}

INSTANTIATE_TEST_SUITE_P(Layouts, RawSectorReader,
                         ::testing::Values(LayoutCase{"bin-mode1", 0}, LayoutCase{"bin-mode2", 0},
                                           LayoutCase{"pdi-2336", 304},
                                           LayoutCase{"mdf-subchannel", 0},
                                           LayoutCase{"mdf-audio", 0}, LayoutCase{"iso", 0}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so
                           // "bin-mode1" becomes "bin_mode1".
                           std::string name = info.param.fixture;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
