#include "shared/Zorbshell.h"

#include <gtest/gtest.h>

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
  for (const char* name : {"Disc_001.iso", "Disc_002.iso", "my.disc_001.icd", "Disc_004.iso"})
    std::ofstream(folder.Path() + "/" + name) << "x";
  // The same numbers with another extension are free.
  EXPECT_EQ(GenerateFileName(folder / "", u"Disc", u".iso"), folder / "Disc_003.iso");
  EXPECT_EQ(GenerateFileName(Utf8ToString(folder.Path()), u"Disc", u".bin"),
            folder / "Disc_001.bin");
  // A dot in the base stays, and the number with it.
  EXPECT_EQ(GenerateFileName(folder / "", u"my.disc", u".icd"), folder / "my.disc_002.icd");
}

TEST(ZorbShell, GenerateFileNameIsEmptyWhenAllNinetyNineExist) {
  TempFolder folder;
  char name[32];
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

}  // namespace
