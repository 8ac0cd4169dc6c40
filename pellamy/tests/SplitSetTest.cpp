// Split images: a set opened through any of its parts streams as one volume, across every part
// boundary, with the end-of-set answers of each format.

#include <gtest/gtest.h>

#include "pellamy/tests/PellamyTestSupport.h"

using namespace ImageFixtures;

namespace {

// Stream positions where one part's data ends and the next one's begins.
std::vector<std::uint64_t> Boundaries(const Fixture& set) {
  std::vector<std::uint64_t> boundaries;
  const std::uint64_t raw = set.geometry.rawSectorSize, user = set.geometry.userDataSize;
  const bool rawSectors = set.geometry.skipBefore != 0;
  std::uint64_t end = 0;
  // The last part is left out because nothing follows it: n parts have n - 1 boundaries.
  for (std::size_t i = 0; i + 1 < set.files.size(); ++i) {
    // For type 16, 264 bytes of each part after the first do not count towards the running end.
    end += set.files[i].bytes.size() - (set.imageType == 16 && i > 0 ? 264 : 0);
    std::uint64_t position = end;
    if (rawSectors) {
      const std::uint64_t origin = set.imageType == 4 ? 304 : set.imageType == 5 ? 150 * raw : 0;
      // Only whole sectors before the boundary count, so a boundary inside a sector gives the
      // stream position where that sector starts. For type 4 with raw = 2352 and user = 2048, an
      // end of 235504 gives (235504 - 304) / 2352 = 100 sectors, hence 204800.
      position = (end - origin) / raw * user;
    } else if (set.imageType == 16) {
      // The first 4096 bytes counted in the running end are not part of the stream.
      position = end - 4096;
    }
    boundaries.push_back(position);
  }
  return boundaries;
}

// There is no TearDown, so a test closes the handle itself before it opens the next part with the
// same reader.
class SplitSet : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { set = MakeFixture(GetParam()); }
  TempFolder folder;
  Fixture set;
  CPellamy pellamy;
  HANDLE handle = nullptr;
};

TEST_P(SplitSet, OpensThroughEveryPartAndReadsAcrossEachBoundary) {
  WriteFixture(folder.path(), set);
  // A ".B5I" set is opened through a later part by way of its ".B5T".
  if (set.imageType == 5) WriteBytes(folder / "image.B5T", Bytes{'B', 'W', 'T', '5', ' ', 'S', 'T', 'R', 'E', 'A', 'M', ' ', 'S', 'I', 'G', 'N'});
  for (const FixtureFile& part : set.files) {
    SCOPED_TRACE(part.name);
    // Whichever part is named, the type, the size and the stream must be those of the whole set.
    ASSERT_EQ(OpenImage(pellamy, folder / part.name, &handle), S_OK);
    LONG type = 0;
    pellamy.get_imageType(&type);
    EXPECT_EQ(type, set.imageType);
    EXPECT_EQ(StreamSize(pellamy, handle), set.size);
    for (std::uint64_t boundary : Boundaries(set)) {
      // With 5000 bytes each, the first two reads start before the boundary and run over it, and
      // the other two start at or just after it. The subtraction is unsigned, so a boundary has to
      // lie at least 3000 bytes into the stream.
      for (std::uint64_t position : {boundary - 3000, boundary - 1, boundary, boundary + 1}) {
        Seek(pellamy, handle, position);
        EXPECT_TRUE(Read(pellamy, handle, 5000) == Slice(set.stream, position, 5000)) << "position " << position;
      }
    }
    // The reads above leave the position near the last boundary, so the full pass has to go back
    // to the start.
    Seek(pellamy, handle, 0);
    EXPECT_TRUE(ReadToEnd(pellamy, handle, 7777) == set.stream);
    pellamy.CloseHandle(handle, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, SplitSet,
                         ::testing::Values("set-c00", "set-ibq", "set-di", "set-000-search", "set-pdi", "set-pdi-plain",
                                           "set-b5i", "set-000-raw"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

VARIANT_BOOL ReadResult(CPellamy& pellamy, HANDLE handle, DWORD count, DWORD* got) {
  Bytes buffer(count);
  // As 7 is no valid truth value, a result that was never written matches neither expected answer.
  VARIANT_BOOL result = static_cast<VARIANT_BOOL>(7);
  pellamy.ReadFile(handle, buffer.data(), count, got, nullptr, &result);
  return result;
}

TEST(SplitSets, ReadingPastTheLastPartAnswersByFormat) {
  for (const char* name : {"set-c00", "set-ibq"}) {
    SCOPED_TRACE(name);
    TempFolder folder;
    const Fixture set = MakeFixture(name);
    CPellamy pellamy;
    HANDLE handle = nullptr;
    ASSERT_EQ(OpenImage(pellamy, WriteFixture(folder.path(), set), &handle), S_OK);
    // Only 10 of the 100 bytes asked for exist. Both formats deliver them, but type 14 calls the
    // short read a success and the other a failure.
    Seek(pellamy, handle, set.size - 10);
    DWORD got = 0;
    const VARIANT_BOOL result = ReadResult(pellamy, handle, 100, &got);
    EXPECT_EQ(got, 10u);
    EXPECT_EQ(result, set.imageType == 14 ? VARIANT_TRUE : VARIANT_FALSE);
    pellamy.CloseHandle(handle, nullptr);
  }
}

TEST(SplitSets, APlainSetReadsPastFourGiB) {
  TempFolder folder;
  // The first part is 4,294,968,296 bytes long, so the second one starts at a position that does
  // not fit in 32 bits and is not a multiple of 2048.
  const std::uint64_t firstSize = (4ull << 30) + 1000;
  WriteBytes(folder / "image.C00", IsoVolume());
  std::filesystem::resize_file(folder / "image.C00", firstSize);  // sparse
  Bytes second(5000);
  // The pattern starts 3, 16, 29, which sets it apart from the zeros that end the first part.
  for (std::size_t i = 0; i < second.size(); ++i) second[i] = static_cast<std::uint8_t>(i * 13 + 3);
  WriteBytes(folder / "image.C01", second);
  CPellamy pellamy;
  HANDLE handle = nullptr;
  ASSERT_EQ(OpenImage(pellamy, folder / "image.C01", &handle), S_OK);
  EXPECT_EQ(StreamSize(pellamy, handle), firstSize + second.size());
  // Of these 30 bytes, 10 are zeros from the end of the first part and 20 are the start of the
  // second.
  Seek(pellamy, handle, firstSize - 10);
  Bytes expected(10, 0);
  expected.insert(expected.end(), second.begin(), second.begin() + 20);
  EXPECT_TRUE(Read(pellamy, handle, 30) == expected);
  Seek(pellamy, handle, firstSize + 4000);
  EXPECT_TRUE(Read(pellamy, handle, 100) == Slice(second, 4000, 100));
  pellamy.CloseHandle(handle, nullptr);
}

TEST(SplitSets, AMissingMiddlePartEndsTheSet) {
  TempFolder folder;
  Fixture set = MakeFixture("set-c00");
  // The later parts are still written, but the stream must stop after the first part rather than
  // skip the gap.
  set.files.erase(set.files.begin() + 1);
  CPellamy pellamy;
  HANDLE handle = nullptr;
  ASSERT_EQ(OpenImage(pellamy, WriteFixture(folder.path(), set), &handle), S_OK);
  EXPECT_EQ(StreamSize(pellamy, handle), set.files[0].bytes.size());
  Seek(pellamy, handle, 0);
  EXPECT_TRUE(ReadToEnd(pellamy, handle) == set.files[0].bytes);
  pellamy.CloseHandle(handle, nullptr);
}

TEST(SplitSets, APartDeletedAfterOpeningGives105) {
  TempFolder folder;
  const Fixture set = MakeFixture("set-c00");
  CPellamy pellamy;
  HANDLE handle = nullptr;
  ASSERT_EQ(OpenImage(pellamy, WriteFixture(folder.path(), set), &handle), S_OK);
  // The set was complete when it was opened, so the loss can only show once a seek or read needs
  // the part.
  std::filesystem::remove(folder / "image.C01");
  LONG high = 0;
  DWORD result = 0;
  EXPECT_EQ(pellamy.SetFilePointer(handle, 400000, &high, FILE_BEGIN, &result), S_FALSE);
  LONG error = 0;
  pellamy.get_lastError(&error);
  EXPECT_EQ(error, 105);
  // This seek lands before the point the failed one aimed at, and the read fails once it needs the
  // removed part. The number of bytes delivered before that is not checked.
  Seek(pellamy, handle, 299990);
  Bytes buffer(100);
  DWORD got = 0;
  VARIANT_BOOL ok = VARIANT_FALSE;
  EXPECT_EQ(pellamy.ReadFile(handle, buffer.data(), 100, &got, nullptr, &ok), S_FALSE);
  pellamy.CloseHandle(handle, nullptr);
}

TEST(SplitSets, PartNamesAreFoundInEitherCase) {
  TempFolder folder;
  Fixture set = MakeFixture("set-c00");
  // substr(6) drops "image.", so only the first part's extension turns to lower case and the
  // others keep their names. The set therefore mixes both cases, and openName has to follow the
  // renamed part.
  for (FixtureFile& file : set.files) file.name = "image." + std::string(file.name == "image.C00" ? "c00" : file.name.substr(6));
  set.openName = "image.c00";
  CPellamy pellamy;
  HANDLE handle = nullptr;
  ASSERT_EQ(OpenImage(pellamy, WriteFixture(folder.path(), set), &handle), S_OK);
  Seek(pellamy, handle, 0);
  EXPECT_TRUE(ReadToEnd(pellamy, handle) == set.stream);
  pellamy.CloseHandle(handle, nullptr);
}

}  // namespace
