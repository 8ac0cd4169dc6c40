#include "shared/Zorbshell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/win/WinStrings.h"
#include "shared/tests/SharedTesting.h"

namespace {

using namespace ZorbUTILS;

// This test program carries a version record: 3.5.5.408, "Zorb Brennor", "Quenta".
String Self() { return Utf8ToString(std::filesystem::read_symlink("/proc/self/exe").string()); }

TEST(ZorbShell, FileExistsTellsFilesFromFolders) {
  TempFolder folder;
  std::ofstream(folder.Path() + "/disc.iso") << "x";
  std::filesystem::create_directory(folder.Path() + "/sub");
  // The kind is 1 for a file, 2 for a folder and 0 for no match. Wildcards are matched against the
  // folder's entries: "*.iso" finds disc.iso and "s?b" finds sub.
  const struct {
    String path;
    WORD kind;
  } cases[] = {
      {folder / "disc.iso", 1}, {folder / "sub", 2},     {folder / "sub/", 2},
      {folder / "missing", 0},  {folder / "*.iso", 1},   {folder / "s?b", 2},
      {folder / "*.bin", 0},    {u"", 0},                {u"/", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(FileExists(c.path), c.kind) << StringToUtf8(c.path);
  EXPECT_TRUE(DirectoryExists(folder / "sub"));
  EXPECT_TRUE(DirectoryExists(folder / "sub/"));
  EXPECT_FALSE(DirectoryExists(folder / "disc.iso"));
  EXPECT_FALSE(DirectoryExists(folder / "missing"));
}

TEST(ZorbShell, GenerateFileNameTakesTheFirstFreeNumber) {
  TempFolder folder;
  // With 001, 002 and 004 taken, Disc must get 003: the search stops at the first gap and does not
  // go on from the highest number.
  for (const char* name : {"Disc_001.iso", "Disc_002.iso", "my.disc_001.icd", "Disc_004.iso"})
    std::ofstream(folder.Path() + "/" + name) << "x";
  // The same numbers with another extension are free.
  EXPECT_EQ(GenerateFileName(folder / "", u"Disc", u".iso"), folder / "Disc_003.iso");
  // The folder is given without a closing slash here, and the result must be joined just the same.
  EXPECT_EQ(GenerateFileName(Utf8ToString(folder.Path()), u"Disc", u".bin"),
            folder / "Disc_001.bin");
  // A dot in the base stays, and the number with it.
  EXPECT_EQ(GenerateFileName(folder / "", u"my.disc", u".icd"), folder / "my.disc_002.icd");
}

TEST(ZorbShell, GenerateFileNameIsEmptyWhenAllNinetyNineExist) {
  TempFolder folder;
  char name[32];
  // Fills every number the search may try, 001 to 099; the empty result tells the caller that none
  // is left.
  for (int n = 1; n <= 99; ++n) {
    std::snprintf(name, sizeof name, "/Image_%03d.icd", n);
    std::ofstream(folder.Path() + name) << "x";
  }
  EXPECT_EQ(GenerateFileName(folder / "", u"Image", u".icd"), u"");
}

TEST(ZorbShell, GetVersionInfoReadsTheFirstLanguageBlock) {
  const String self = Self();
  EXPECT_EQ(GetVersionInfo(self, u"ProductName"), u"Zorb Brennor");
  EXPECT_EQ(GetVersionInfo(self, u"CompanyName"), u"Quenta");
  EXPECT_EQ(GetVersionInfo(self, u"FileVersion"), u"3.5.5.408");
  EXPECT_EQ(GetVersionInfo(self, u"productname"), u"0.0.0.0");  // keys match exactly
  EXPECT_EQ(GetVersionInfo(self, u"Comments"), u"0.0.0.0");     // not in the record
  EXPECT_EQ(GetVersionInfo(self, u"Language"), u"English");     // cut to seven characters
  const String german = Utf8ToString(ZORB_SHARED_TEST_GERMAN);
  EXPECT_EQ(GetVersionInfo(german, u"ProductName"), u"Zorb Test");
  EXPECT_EQ(GetVersionInfo(german, u"Language"), u"German ");  // of "German (Germany)"
  TempFolder folder;
  std::ofstream(folder.Path() + "/plain") << "no record";
  EXPECT_EQ(GetVersionInfo(folder / "plain", u"ProductName"), u"0.0.0.0");
  EXPECT_EQ(GetVersionInfo(folder / "missing", u"ProductName"), u"0.0.0.0");
  // A folder in place of a file gives the same default as a missing one.
  EXPECT_EQ(GetVersionInfo(Utf8ToString(folder.Path()), u"ProductName"), u"0.0.0.0");
}

TEST(ZorbShell, FileVersionParts) {
  const String self = Self();
  EXPECT_EQ(FileVersion(self), u"3.5.5.408");
  const struct {
    int parts;
    const char16_t* text;
  } cases[] = {{1, u"3"}, {2, u"3.5"}, {3, u"3.5.5"}, {4, u"3.5.5.408"}, {0, u"3.5.5.408"}};
  for (const auto& c : cases) EXPECT_EQ(FileVersion(self, c.parts), c.text) << c.parts;
  TempFolder folder;
  EXPECT_EQ(FileVersion(folder / "missing", 2), u"0.0");  // of "0.0.0.0"
}

TEST(ZorbShell, MinimizeFileSizeTruncatesInEachUnit) {
  // The values sit on both sides of each unit's limit. One byte below 1 Mb, 1048575 / 1024 is
  // 1023.99 and shows as 1023 kb; one byte below 1 Gb shows as 1023.99 Mb, not 1024.00. Gb is the
  // largest unit, so 5120 of them stay Gb.
  const struct {
    std::uint64_t size;
    const char16_t* text;
  } cases[] = {{0, u"0 bytes"},          {1000, u"1000 bytes"},          {1023, u"1023 bytes"},
               {1024, u"1 kb"},          {2048, u"2 kb"},                {1048575, u"1023 kb"},
               {1048576, u"1.00 Mb"},    {1101005, u"1.05 Mb"},          {1073741823, u"1023.99 Mb"},
               {1610612736, u"1.50 Gb"}, {5497558138880ull, u"5120.00 Gb"}};
  for (const auto& c : cases) EXPECT_EQ(MinimizeFileSize(c.size), c.text) << c.size;
}

TEST(ZorbShell, FileNamesDrivesAndTimes) {
  EXPECT_FALSE(CheckFileName(u"disc: one"));
  for (const char16_t* bad : {u"a\\b", u"a/b", u"a*", u"a?", u"a\"b", u"a<b", u"a>b", u"a|b"})
    EXPECT_FALSE(CheckFileName(bad)) << StringToUtf8(bad);
  EXPECT_TRUE(CheckFileName(u"My Disc 1.iso"));
  // 0x14 has bits 2 and 4 set, for C and E; the lowest one wins.
  EXPECT_EQ(FirstDriveFromMask(0x14), u'C');
  EXPECT_EQ(FirstDriveFromMask(0x1), u'A');
  EXPECT_EQ(FirstDriveFromMask(0x2000000), u'Z');
  EXPECT_EQ(FirstDriveFromMask(0x4000000), u'[');  // bit 26 is no drive
  // With none of the 26 bits set the result is "A" plus 26, the character after "Z", so callers
  // must be ready for a value that is no letter.
  EXPECT_EQ(FirstDriveFromMask(0), u'[');
  // A time is invalid only when both halves are zero; one set bit in either half is enough.
  EXPECT_FALSE(ValidFileTime(FILETIME{0, 0}));
  EXPECT_TRUE(ValidFileTime(FILETIME{1, 0}));
  EXPECT_TRUE(ValidFileTime(FILETIME{0, 1}));
  EXPECT_FALSE(ShutdownWindows(true, true));
}

TEST(ZorbShell, DiskFreeAsksThePathAsGiven) {
  TempFolder folder;
  // An empty path gives 0, while a path that cannot be asked gives -1, so the two can be told
  // apart.
  EXPECT_EQ(DiskFree(u""), 0);
  EXPECT_GT(DiskFree(Utf8ToString(folder.Path())), 0);
  EXPECT_EQ(DiskFree(folder / "missing"), -1);
  EXPECT_EQ(DiskFree(u"//server/share"), -1);  // asked like any other path
  std::uint64_t free = 0;
  EXPECT_TRUE(GetDiskFreeSpaceA(Utf8ToString(folder.Path()), free));
  EXPECT_GT(free, 0u);
  EXPECT_FALSE(GetDiskFreeSpaceA(folder / "missing", free));
}

TEST(ZorbShell, TemporaryPathAndFile) {
  TempFolder folder;
  const char* old = std::getenv("TMPDIR");
  // The text is copied because setenv may invalidate the pointer from getenv; after that the
  // pointer serves only to tell whether the variable was set.
  const std::string saved = old ? old : "";
  ::setenv("TMPDIR", folder.Path().c_str(), 1);
  String path, file;
  EXPECT_TRUE(GetTempPathA(path));
  EXPECT_TRUE(GetTempFileNameA(file));
  // Restored before the checks, since a failing ASSERT would leave the test and skip it.
  if (old) ::setenv("TMPDIR", saved.c_str(), 1); else ::unsetenv("TMPDIR");
  EXPECT_EQ(path, folder / "");
  ASSERT_EQ(file.substr(0, path.size()), path);
  EXPECT_EQ(file.substr(path.size(), 3), u"Zor");
  // The call creates the file and does not just make up a name, so an empty one must exist.
  EXPECT_EQ(std::filesystem::file_size(StringToUtf8(file)), 0u);
}

}  // namespace
