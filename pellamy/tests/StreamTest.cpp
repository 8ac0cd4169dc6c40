// Every readable format streams the volume it holds: size, whole stream, and reads after seeks.

#include <gtest/gtest.h>

#include "pellamy/tests/PellamyTestSupport.h"

using namespace ImageFixtures;

// Runs the same three checks over every name FixtureNames returns: the reported size, the whole
// stream, and slices read after seeks. SetUp writes the fixture to a temporary folder, opens it
// and, where the fixture has a password, sets it on the open image before anything is read. The
// expected bytes come from the fixture's own stream, so a new format is covered as soon as its
// name is listed.
class EveryFixture : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    fixture = MakeFixture(GetParam());
    ASSERT_EQ(OpenImage(pellamy, WriteFixture(folder.path(), fixture), &handle), S_OK);
    if (!fixture.password.empty()) {
      Bstr password(Utf8ToString(fixture.password));
      ASSERT_EQ(pellamy.SetPassword(password.Get(), nullptr), S_OK);
    }
  }
  void TearDown() override { pellamy.CloseHandle(handle, nullptr); }

  TempFolder folder;
  Fixture fixture;
  CPellamy pellamy;
  HANDLE handle = INVALID_HANDLE_VALUE;
};

TEST_P(EveryFixture, ReportsTheSizeOfItsFormat) {
  EXPECT_EQ(StreamSize(pellamy, handle), fixture.size);
}

TEST_P(EveryFixture, StreamsTheWholeVolumeFromPositionZero) {
  // Images of type 0 do not seek, so they are read from where opening left them.
  if (fixture.imageType != 0) Seek(pellamy, handle, 0);
  EXPECT_TRUE(ReadToEnd(pellamy, handle) == fixture.stream);
}

TEST_P(EveryFixture, ReadsTheRightSliceAfterAlignedAndUnalignedSeeks) {
  if (fixture.imageType == 0) GTEST_SKIP() << "an unknown format does not seek";
  const std::uint64_t end = fixture.stream.size();
  const struct {
    std::uint64_t position;
    DWORD count;
  } reads[] = {{0, 1},          {1, 2047},       {2047, 2},       {2048, 2048},      {4096 + 17, 6000},
               {32768, 8},      {32760, 100},    {end / 2, 4097}, {end - 1, 10},     {end - 3000, 2048},
               {100, 0},        {end, 10},       {77777, 1},      {2048 * 19 + 5, 3 * 2048}};
  for (const auto& read : reads) {
    Seek(pellamy, handle, read.position);
    EXPECT_TRUE(Read(pellamy, handle, read.count) == Slice(fixture.stream, read.position, read.count))
        << "position " << read.position << ", count " << read.count;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryFixture, ::testing::ValuesIn(FixtureNames()),
                         [](const auto& info) {
                           std::string name = info.param;
                           // Test names allow only letters, digits and underscores.
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });
