// The file version text of one language block and the empty folder test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "faltis/Myutils.h"
#include "platform/win/Modules.h"
#include "platform/win/tests/TempFolder.h"

namespace {

// Checks the version text read from a program file and the test for empty folders, using the
// running test program and files made in a temporary folder.
TEST(MyutilsFiles, FileVersionOfTheEnglishBlockOnly) {
  TempFolder folder;
  std::ofstream(folder.Native("plain.txt")) << "no record";
  WCHAR program[4096] = {};
  // The test program carries a version record itself, so its own path serves as the good case.
  GetModuleFileNameW(nullptr, program, 4096);
  EXPECT_EQ(Myutils::GetFileVersionString(program), u"1.3.1.96");
  EXPECT_EQ(Myutils::GetFileVersionString(folder / "missing"), u"0.0.0.0");
  EXPECT_EQ(Myutils::GetFileVersionString(folder / "plain.txt"), u"0.0.0.0");
  // This file has no English block to read, so it gives the same zeros as a missing file.
  EXPECT_EQ(Myutils::GetFileVersionString(Utf8ToString(ZORB_SHARED_TEST_GERMAN)), u"0.0.0.0");
}

TEST(MyutilsFiles, EmptyFolders) {
  TempFolder folder;
  std::filesystem::create_directories(folder.Native("empty"));
  std::filesystem::create_directories(folder.Native("withfile"));
  std::ofstream(folder.Native("withfile/a")) << "a";
  std::filesystem::create_directories(folder.Native("withfolder/sub"));
  // A missing folder counts as empty, so true does not prove that the folder exists.
  EXPECT_TRUE(ZorbUTILS::IsDirectoryEmpty(folder / "missing"));
  EXPECT_TRUE(ZorbUTILS::IsDirectoryEmpty(folder / "empty"));
  EXPECT_TRUE(ZorbUTILS::IsDirectoryEmpty(folder / "empty/"));
  EXPECT_FALSE(ZorbUTILS::IsDirectoryEmpty(folder / "withfile"));
  EXPECT_FALSE(ZorbUTILS::IsDirectoryEmpty(folder / "withfolder"));
}

}  // namespace
