// The damage check and the session count.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "pellamy/tests/PellamyTestSupport.h"

using namespace ImageFixtures;

namespace {

// Checks two queries on an opened image: whether it looks damaged, and how many sessions it has.
// Both helpers preset the output variable to a value no normal answer would give, so a call that
// leaves it alone can be told from one that answers. DamageCheck works on an image the test has
// already opened and reads the last error straight after the query, while SessionCount writes its
// files to a fresh folder and opens and closes the image itself.
Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

struct Answer {
  HRESULT result;
  VARIANT_BOOL damaged;
  LONG error;
};

Answer DamageCheck(CPellamy& pellamy) {
  // 7 is neither VARIANT_TRUE nor VARIANT_FALSE, so an output that was not written fails either
  // comparison.
  VARIANT_BOOL damaged = static_cast<VARIANT_BOOL>(7);
  const HRESULT result = pellamy.IsDamagedImage(&damaged);
  LONG error = 0;
  pellamy.get_lastError(&error);
  return {result, damaged, error};
}

TEST(DamageCheck, ImagesWithDataAreNotDamagedAndReadingGoesOn) {
  for (const char* name : {"iso", "cue", "set-c00", "b5i-mode1", "nrg", "vaporcd"}) {
    SCOPED_TRACE(name);
    TempFolder folder;
    const Fixture fixture = MakeFixture(name);
    CPellamy pellamy;
    HANDLE handle = nullptr;
    ASSERT_EQ(OpenImage(pellamy, WriteFixture(folder.path(), fixture), &handle), S_OK);
    // The read leaves the position at 40100. The second read starts there without a seek, so it
    // fails if the damage check moves the position and does not restore it.
    Seek(pellamy, handle, 40000);
    EXPECT_TRUE(Read(pellamy, handle, 100) == Slice(fixture.stream, 40000, 100));
    const Answer answer = DamageCheck(pellamy);
    EXPECT_EQ(answer.result, S_OK);
    EXPECT_EQ(answer.damaged, VARIANT_FALSE);
    EXPECT_EQ(answer.error, 103);
    EXPECT_TRUE(Read(pellamy, handle, 100) == Slice(fixture.stream, 40100, 100));
    pellamy.CloseHandle(handle, nullptr);
  }
}

TEST(DamageCheck, FilesWithoutDataInTheirFirst1000KiBAreDamaged) {
  TempFolder folder;
  const auto log = folder / "pellamy.log";
  // 1000 KiB is 1,024,000 bytes, so the data of the first file, at 1,048,576, lies just beyond it.
  // The other two have their data at offset 0 and are expected to count as damaged all the same.
  const struct {
    const char* name;
    std::uint64_t size;
    std::uint64_t dataAt;
  } files[] = {{"zeros.iso", 10'000'000, 1'048'576}, {"short.iso", 512, 0}, {"other.xyz", 100000, 0}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    const auto path = folder / file.name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(::pwrite(fd, "data", 4, static_cast<off_t>(file.dataAt)), 4);
    // Growing the file after the write fills the rest with zeros, so the four letters are its only
    // non-zero bytes.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(file.size)), 0);
    ::close(fd);
    CPellamy pellamy;
    HANDLE handle = nullptr;
    // The result of opening is deliberately left unchecked here; the damage answer is what counts.
    OpenImage(pellamy, path, &handle);
    Bstr logName(PathString(log));
    pellamy.put_logFileName(logName.Get());
    const Answer answer = DamageCheck(pellamy);
    EXPECT_EQ(answer.result, S_OK);
    EXPECT_EQ(answer.damaged, VARIANT_TRUE);
    EXPECT_EQ(answer.error, 104);
    pellamy.CloseHandle(handle, nullptr);
  }
}

TEST(DamageCheck, ExaminesTheNamedCompanion) {
  TempFolder folder;
  Fixture set = MakeFixture("set-c00");
  // The added part holds nine bytes of text, and the set is then opened through that part.
  set.files.push_back({"image.C04", Text("last part")});
  WriteFixture(folder.path(), set);
  CPellamy pellamy;
  HANDLE handle = nullptr;
  ASSERT_EQ(OpenImage(pellamy, folder / "image.C04", &handle), S_OK);
  EXPECT_EQ(DamageCheck(pellamy).damaged, VARIANT_FALSE);
  pellamy.CloseHandle(handle, nullptr);

  TempFolder other;
  const Fixture cue = MakeFixture("cue");
  ASSERT_EQ(OpenImage(pellamy, WriteFixture(other.path(), cue), &handle), S_OK);
  // The data file goes away while the image is open. The query itself then fails with 105, and the
  // image is not reported as damaged.
  std::filesystem::remove(other / "image.bin");
  const Answer answer = DamageCheck(pellamy);
  EXPECT_EQ(answer.result, S_FALSE);
  EXPECT_EQ(answer.damaged, VARIANT_FALSE);
  EXPECT_EQ(answer.error, 105);
  pellamy.CloseHandle(handle, nullptr);
}

LONG SessionCount(const std::vector<FixtureFile>& files, const std::string& open) {
  TempFolder folder;
  for (const FixtureFile& file : files) WriteBytes(folder / file.name, file.bytes);
  CPellamy pellamy;
  HANDLE handle = nullptr;
  OpenImage(pellamy, folder / open, &handle);
  // Callers expect -77 back where the query succeeds without setting a count.
  LONG count = -77;
  EXPECT_EQ(pellamy.get_sessionCount(&count), S_OK);
  pellamy.CloseHandle(handle, nullptr);
  return count;
}

TEST(SessionCount, CountsCueLinesAndReadsTheLayoutNumber) {
  const Bytes raw = MakeFixture("bin-mode1").files[0].bytes;
  // The remark here sits behind 10,000 other characters on the same line. The sheet also has one
  // remark in lower case and one that ends without a line break; of the four, two are to be
  // counted.
  const std::string longLine = std::string(10000, 'x') + "REM SESSION 03\n";
  const Bytes sheet = Text("FILE \"image.bin\" BINARY\nREM SESSION 01\nrem session 02\n" + longLine +
                           "REM SESSION 04");
  EXPECT_EQ(SessionCount({{"image.cue", sheet}, {"image.bin", raw}}, "image.cue"), 2);

  const Bytes plain = IsoVolume(20);
  // The number may follow a space and a sign, may end with the file instead of a tag, and is
  // capped at 2147483647, the largest LONG. Without the SessionCount tag the count stays at -77.
  const struct {
    const char* layout;
    LONG count;
  } layouts[] = {{"<DiscLayout><SessionCount>3</SessionCount>", 3},
                 {"<DiscLayout><SessionCount> -12<", -12},
                 {"<DiscLayout><SessionCount>99999999999999</SessionCount>", 2147483647},
                 {"<DiscLayout><SessionCount>7", 7},
                 {"<DiscLayout><Sessions>3</Sessions>", -77}};
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.layout);
    EXPECT_EQ(SessionCount({{"image.icd", Text(layout.layout)}, {"image.bin", plain}}, "image.bin"),
              layout.count);
  }
}

TEST(SessionCount, OtherFormatsLeaveTheCountUntouched) {
  EXPECT_EQ(SessionCount(MakeFixture("iso").files, "image.iso"), -77);
  EXPECT_EQ(SessionCount({{"image.bin", IsoVolume(20)}}, "image.bin"), -77);
}

}  // namespace
