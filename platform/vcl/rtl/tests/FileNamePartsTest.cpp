/*
 * Checks how file names are split into path, folder, name, extension and drive, with the slash as
 * the one separator. The first two tests work on the text of the name alone. The drive test
 * depends on a mount table, so its fixture writes an invented one and points the environment at it
 * before the lookups run.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/win/WinStrings.h"

namespace {

struct PartsCase {
  const char16_t* name;
  const char16_t* path;
  const char16_t* dir;
  const char16_t* file;
};

TEST(FileNameParts, PathDirAndNameSplitAtTheLastSeparator) {
  const PartsCase cases[] = {
      {u"/home/u/notes.txt", u"/home/u/", u"/home/u", u"notes.txt"},
      {u"/home/u/", u"/home/u/", u"/home/u", u""},
      {u"/notes.txt", u"/", u"/", u"notes.txt"},
      {u"/", u"/", u"/", u""},
      {u"//twice", u"//", u"//", u"twice"},
      {u"notes.txt", u"", u"", u"notes.txt"},
      {u"a\\b.txt", u"", u"", u"a\\b.txt"},  // a backslash belongs to the name
      {u"", u"", u"", u""},
  };
  // The folder is the path without its last slash, except where the path is nothing but slashes:
  // "/home/u/" gives "/home/u", while "/" and "//" stay whole.
  for (const PartsCase& row : cases) {
    const std::string name = StringToUtf8(row.name);
    EXPECT_EQ(ExtractFilePath(row.name), row.path) << name;
    EXPECT_EQ(ExtractFileDir(row.name), row.dir) << name;
    EXPECT_EQ(ExtractFileName(row.name), row.file) << name;
  }
}

TEST(FileNameParts, ExtensionIsThatOfTheNamePart) {
  const struct {
    const char16_t* name;
    const char16_t* extension;
    const char16_t* changed;  // to ".bin"
  } cases[] = {
      {u"/d/x.icd", u".icd", u"/d/x.bin"},
      {u"/d/x.bin.icd", u".icd", u"/d/x.bin.bin"},
      {u"/d.v/x", u"", u"/d.v/x.bin"},  // a dot in a folder is no extension
      {u"x", u"", u"x.bin"},
      {u"/d/.hidden", u".hidden", u"/d/.bin"},
      {u"", u"", u".bin"},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(ExtractFileExt(row.name), row.extension) << StringToUtf8(row.name);
    // Only the last extension is replaced, so "/d/x.bin.icd" becomes "/d/x.bin.bin", and a name
    // without one gets it appended.
    EXPECT_EQ(ChangeFileExt(row.name, u".bin"), row.changed) << StringToUtf8(row.name);
  }
}

class FileDrive : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folders.
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("file-drive-" + std::to_string(::getpid()));
  void SetUp() override {
    std::filesystem::create_directories(folder / "sys");
    // The fifth field of each row is the mount point. The kernel writes a blank there as the octal
    // escape \040, so the reader has to turn it back to find "My Disc".
    std::ofstream(folder / "mountinfo") << "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                           "2 1 8:17 / /media/u/STICK rw - vfat /dev/sdb1 rw\n"
                                           "3 1 11:0 / /media/u/My\\040Disc ro - iso9660 /dev/sr0 ro\n"
                                           "4 1 0:60 / /srv/share rw - nfs4 server:/export rw\n"
                                           "5 1 0:52 / /srv/cache rw - tmpfs tmpfs rw\n";
    ::setenv("ZORB_MOUNTINFO", (folder / "mountinfo").c_str(), 1);
    ::setenv("ZORB_SYSFS", (folder / "sys").c_str(), 1);
  }
  // The variables are process-wide, so they are cleared here to keep later tests from looking in a
  // folder that is gone.
  void TearDown() override {
    ::unsetenv("ZORB_MOUNTINFO");
    ::unsetenv("ZORB_SYSFS");
    std::filesystem::remove_all(folder);
  }
};

TEST_F(FileDrive, IsTheRootOfTheDriveOrShareHoldingTheName) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"/", u"/"},
      {u"/home/u/notes.txt", u"/"},
      {u"/media/u/STICK", u"/media/u/STICK"},
      {u"/media/u/STICK/photos/a.jpg", u"/media/u/STICK"},
      {u"/media/u/STICKER/a.jpg", u"/"},  // a longer name is no folder of the stick
      {u"/media/u/My Disc/track.wav", u"/media/u/My Disc"},
      {u"/srv/share/docs", u"/srv/share"},  // a network share, wherever it is mounted
      {u"/srv/cache/x", u"/"},              // a system mount is no drive of its own
      {u"relative/notes.txt", u""},
      {u"", u""},
  };
  // The root mount holds every absolute name, so the deeper mount has to win, and it must match
  // whole folder names. A relative name has no drive.
  for (const auto& [name, drive] : cases) {
    EXPECT_EQ(ExtractFileDrive(name), drive) << StringToUtf8(name);
  }
}

}  // namespace
