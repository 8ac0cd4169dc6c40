// Caching slow sources before a write, and clearing the cache folder.

#include <cstdlib>

#include "platform/engines/tessel3/SourceCache.h"
#include "platform/engines/tessel3/Tessel3Codes.h"
#include "platform/engines/tessel3/tests/Tessel3TestSupport.h"

namespace tessel3::test {
namespace {

// Points the mount table and sysfs lookups at made-up files, so plain temp folders pass for a
// stick, a CD-ROM and a network share. On that ground the tests classify paths, write an image
// from cached copies and clear the cache folder. Setting a parameter starts the caching, and
// WaitIdle must come before the copies are used. The two environment variables belong to the whole
// process, so TearDown unsets them.
class SourceCaching : public ::testing::Test {
 protected:
  void SetUp() override {
    // The stick is an ordinary folder that the mount table fixture places on a removable disk.
    stick = temp.folder("stick");
    const std::string table = temp.write(
        "mountinfo",
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "90 22 8:17 / " + stick + " rw,nosuid - vfat /dev/sdb1 rw\n"
        "91 22 11:0 / " + temp.folder("cdrom") + " ro - iso9660 /dev/sr0 ro\n"
        "92 22 0:50 / " + temp.folder("share") + " rw - nfs4 server:/music rw\n");
    // The flag belongs to the whole disk, not the partition: /dev/sdb1 in the table is judged by
    // sdb, and the root's /dev/sda1 by sda.
    temp.write("sys/block/sdb/removable", "1\n");
    temp.write("sys/block/sda/removable", "0\n");
    setenv("ZORB_MOUNTINFO", table.c_str(), 1);
    setenv("ZORB_SYSFS", (temp / "sys").c_str(), 1);
    cacheFolder = temp.folder("cache");
  }
  void TearDown() override {
    unsetenv("ZORB_MOUNTINFO");
    unsetenv("ZORB_SYSFS");
  }

  TempFolder temp;
  std::string stick;
  std::string cacheFolder;
  DataWriter writer;
};

TEST_F(SourceCaching, RemovableOpticalAndRemoteDrivesAreSlow) {
  const struct {
    std::string path;
    bool slow;
  } cases[] = {
      {temp.write("stick/song.mp3", "s"), true},
      {temp.folder("cdrom"), true},
      {temp.write("share/track.flac", "t"), true},
      {temp.write("elsewhere/file", "e"), false},
      {temp.write("stick-not/file", "n"), false},
  };
  // The path under stick-not begins with the same text as the mount point stick, so a plain prefix
  // match would wrongly call it slow; it belongs to the root mount, like elsewhere.
  for (const auto& c : cases) EXPECT_EQ(IsSlowSource(c.path), c.slow) << c.path;
}

TEST_F(SourceCaching, SlowSourceIsWrittenFromItsCopy) {
  const std::string song = temp.write("stick/song.mp3", "original on the stick");
  writer.ItemAdd(S(song));
  writer.ItemAdd(S(temp.write("local.txt", "local")));
  writer.SetAdditionalParam(u"Temp folder", S(cacheFolder));
  writer.SetAdditionalParam(u"Cashing", S(cacheFolder));
  // A file this small may be copied before this line runs, so idle is as good an answer as
  // caching.
  EXPECT_TRUE(writer.operation() == kOperationCaching || writer.operation() == 0);
  WaitIdle(writer);
  ASSERT_EQ(writer.operationLastError(), 0);
  const auto copies = Shell("find " + Quote(cacheFolder) + " -type f");
  EXPECT_NE(copies.find("/ZorbTessel3/"), std::string::npos) << copies;
  EXPECT_NE(copies.find("/song.mp3"), std::string::npos) << copies;
  // The local file is not on a slow drive, so it gets no copy.
  EXPECT_EQ(copies.find("local.txt"), std::string::npos) << copies;

  // The stick is gone: the image still gets the song, from the copy.
  fs::remove(song);
  const std::string image = temp / "cached.iso";
  writer.ISOFileSaveStart(S(image));
  WaitIdle(writer);
  ASSERT_EQ(writer.operationLastError(), 0);
  const std::string out = temp / "out";
  Shell("xorriso -osirrox on -indev " + Quote(image) + " -extract / " + Quote(out));
  EXPECT_EQ(ReadFile(out + "/song.mp3"), "original on the stick");
}

TEST_F(SourceCaching, ClearSparesWhatLinksPointTo) {
  writer.ItemAdd(S(temp.write("stick/a.bin", "a")));
  writer.SetAdditionalParam(u"Cashing", S(cacheFolder));
  // The symlink below needs ZorbTessel3 to exist already, and the finished caching has made it.
  WaitIdle(writer);
  const std::string precious = temp.write("precious/keep.txt", "keep me");
  // A clear that followed this link would delete keep.txt, and ReadFile would then return an empty
  // string.
  fs::create_directory_symlink(temp / "precious", cacheFolder + "/ZorbTessel3/planted");
  const std::string other = temp.write("cache/other-program.tmp", "not ours");
  // No wait follows, so the clearing must be complete when this call returns.
  writer.SetAdditionalParam(u"Clear temp folder", S(cacheFolder));
  EXPECT_FALSE(fs::exists(cacheFolder + "/ZorbTessel3"));
  EXPECT_EQ(ReadFile(precious), "keep me");
  EXPECT_EQ(ReadFile(other), "not ours");
}

}  // namespace
}  // namespace tessel3::test
