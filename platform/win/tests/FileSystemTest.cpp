/*
 * Tests the file functions against real temporary folders: copying with progress and cancelling,
 * copying links, temporary and long names, drive types, virtual drives and shell folders. Drive
 * types are read from a made-up mount table and device tree, to which two environment variables
 * point. The variables and virtual drives belong to the whole process, so the tests that set them
 * take them back at the end. Progress and Record together observe a copy and can cancel it from
 * inside its callback.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win/Mounts.h"
#include "platform/win/Windows.h"
#include "platform/win/tests/TempFolder.h"

namespace {

struct Progress {
  LONGLONG total = 0;
  LONGLONG last = 0;
  int calls = 0;
  // At -1 it never equals the count, which starts at 1, so `cancel` may then stay null.
  int cancelAfter = -1;
  BOOL* cancel = nullptr;
};

// Checks on each call that the progress never runs backwards, and raises the caller's cancel flag
// on the chosen call. It still answers PROGRESS_CONTINUE, so the copy must notice the flag itself.
DWORD Record(LARGE_INTEGER total, LARGE_INTEGER transferred, LARGE_INTEGER, LARGE_INTEGER, DWORD,
             DWORD, HANDLE, HANDLE, LPVOID data) {
  auto* progress = static_cast<Progress*>(data);
  progress->total = total.QuadPart;
  EXPECT_GE(transferred.QuadPart, progress->last);
  progress->last = transferred.QuadPart;
  if (++progress->calls == progress->cancelAfter) *progress->cancel = TRUE;
  return PROGRESS_CONTINUE;
}

TEST(CopyFileExW, ProgressEndsAtTheSizeAndCancelLeavesNoTarget) {
  TempFolder folder;
  // 3 MiB and 5 bytes, 3145733 in all, so that the end of the file does not fall on a whole MiB.
  const std::string data(3 * 1024 * 1024 + 5, 'z');
  std::ofstream(folder.Native("big"), std::ios::binary) << data;
  Progress progress;
  ASSERT_TRUE(CopyFileExW((folder / "big").c_str(), (folder / "copy").c_str(), Record, &progress,
                          nullptr, 0));
  EXPECT_EQ(progress.total, static_cast<LONGLONG>(data.size()));
  EXPECT_EQ(progress.last, static_cast<LONGLONG>(data.size()));
  EXPECT_GE(progress.calls, 4);  // the start and every chunk
  std::ifstream copy(folder.Native("copy"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), data);

  // The target exists from the copy above, so the flag must refuse it.
  EXPECT_FALSE(CopyFileExW((folder / "big").c_str(), (folder / "copy").c_str(), nullptr, nullptr,
                           nullptr, COPY_FILE_FAIL_IF_EXISTS));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);

  BOOL cancel = FALSE;
  Progress cancelling;
  // The flag goes up during the second callback, when the copy has already begun, and no partial
  // target may stay behind.
  cancelling.cancelAfter = 2;
  cancelling.cancel = &cancel;
  EXPECT_FALSE(CopyFileExW((folder / "big").c_str(), (folder / "cancelled").c_str(), Record,
                           &cancelling, &cancel, 0));
  EXPECT_EQ(GetLastError(), ERROR_REQUEST_ABORTED);
  EXPECT_EQ(GetFileAttributesW(folder / "cancelled"), INVALID_FILE_ATTRIBUTES);

  // The folder exists and just the file is missing, hence ERROR_FILE_NOT_FOUND and not
  // ERROR_PATH_NOT_FOUND.
  EXPECT_FALSE(CopyFileW((folder / "missing").c_str(), (folder / "x").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(CopyFileExW, CopySymlinkCopiesEveryKindOfLinkAsALink) {
  TempFolder folder;
  std::ofstream(folder.Native("file")) << "data";
  ::mkdir(folder.Native("dir").c_str(), 0777);
  // Covers links to a file, to a folder, to nothing and to an absolute path; the target text must
  // be copied as it stands.
  const struct {
    const char* link;
    const char* target;
  } cases[] = {{"to-file", "file"}, {"to-dir", "dir"}, {"dangling", "missing"}, {"abs", "/tmp"}};
  for (const auto& c : cases) {
    ASSERT_EQ(symlink(c.target, folder.Native(c.link).c_str()), 0);
    const std::string copy = std::string(c.link) + "-copy";
    Progress progress;
    ASSERT_TRUE(CopyFileExW((folder / c.link).c_str(), (folder / copy).c_str(), Record, &progress,
                            nullptr, COPY_FILE_COPY_SYMLINK))
        << c.link;
    std::string target(64, '\0');
    // readlink writes no terminator, so the string is cut to the count it answers. A failure, -1,
    // becomes an empty string and fails the comparison below.
    target.resize(std::max<ssize_t>(0, readlink(folder.Native(copy).c_str(), target.data(), 64)));
    EXPECT_EQ(target, c.target) << c.link;
    // A link has no chunks to report, so a single call is expected.
    EXPECT_EQ(progress.calls, 1) << c.link;
    // Once more onto the copy: refused with FAIL_IF_EXISTS, replaced without.
    EXPECT_FALSE(CopyFileExW((folder / c.link).c_str(), (folder / copy).c_str(), nullptr, nullptr,
                             nullptr, COPY_FILE_COPY_SYMLINK | COPY_FILE_FAIL_IF_EXISTS));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_TRUE(CopyFileExW((folder / c.link).c_str(), (folder / copy).c_str(), nullptr, nullptr,
                            nullptr, COPY_FILE_COPY_SYMLINK));
  }
  // A set cancel flag makes no link; without the flag a link to a file copies the file's bytes.
  BOOL cancel = TRUE;
  EXPECT_FALSE(CopyFileExW((folder / "to-file").c_str(), (folder / "cancelled").c_str(), nullptr,
                           nullptr, &cancel, COPY_FILE_COPY_SYMLINK));
  EXPECT_EQ(GetLastError(), ERROR_REQUEST_ABORTED);
  struct stat info {};
  // lstat looks at the name itself, so even a link that leads nowhere would be found.
  EXPECT_NE(lstat(folder.Native("cancelled").c_str(), &info), 0);
  ASSERT_TRUE(CopyFileW((folder / "to-file").c_str(), (folder / "followed").c_str(), FALSE));
  ASSERT_EQ(lstat(folder.Native("followed").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
}

TEST(TempPaths, FolderUniqueNamesAndLongNames) {
  TempFolder folder;
  // The folder is given without a final slash; GetTempPathW has to add it.
  setenv("TMPDIR", folder.Path().c_str(), 1);
  WCHAR path[MAX_PATH];
  const DWORD length = GetTempPathW(MAX_PATH, path);
  EXPECT_EQ(String(path, length), Utf8ToString(folder.Path() + "/"));
  // Three characters are too few, so the answer is the size needed with the terminator, while
  // success answers the length without it.
  EXPECT_EQ(GetTempPathW(3, path), length + 1);
  unsetenv("TMPDIR");

  WCHAR name[MAX_PATH];
  // Number 0 asks for a fresh number and for the file to be made.
  const UINT number = GetTempFileNameW(Utf8ToString(folder.Path()).c_str(), u"Zorb", 0, name);
  ASSERT_NE(number, 0u);
  const String made = name;
  // Three letters of the prefix are used: "Zorb" gives "Zor".
  EXPECT_NE(made.find(u"/Zor"), String::npos);
  EXPECT_EQ(made.substr(made.size() - 4), u".tmp");
  EXPECT_EQ(GetFileAttributesW(made), FILE_ATTRIBUTE_NORMAL);  // made, empty
  // A given number is used as it is, in capital hex digits, and comes back as the answer.
  EXPECT_EQ(GetTempFileNameW(u"/x", u"Zorb", 0x1A2B, name), 0x1A2Bu);
  EXPECT_EQ(String(name), u"/x/Zor1A2B.tmp");

  WCHAR longName[MAX_PATH];
  // Success answers the length without the terminator; a missing file answers 0.
  EXPECT_EQ(GetLongPathNameW(made.c_str(), longName, MAX_PATH), made.size());
  EXPECT_EQ(String(longName), made);
  EXPECT_EQ(GetLongPathNameW((folder / "missing").c_str(), longName, MAX_PATH), 0u);
}

// Builds one mount of every kind and checks the drive type of each. The mount points are real
// folders, but the devices exist just in the made-up table and tree.
TEST(Drives, EveryRowOfAMountTableFixture) {
  TempFolder folder;
  const char* points[] = {"root", "cd", "dvd", "stick", "usb", "nfs", "share", "ram", "disk"};
  for (const char* point : points) mkdir(folder.Native(point).c_str(), 0755);
  mkdir(folder.Native("sys").c_str(), 0755);
  mkdir(folder.Native("sys/block").c_str(), 0755);
  mkdir(folder.Native("sys/block/sdb").c_str(), 0755);
  // The table mounts the partition sdb1; the mark that makes it removable sits at its disk, sdb.
  std::ofstream(folder.Native("sys/block/sdb/removable")) << "1\n";
  mkdir(folder.Native("sys/devices").c_str(), 0755);
  mkdir(folder.Native("sys/devices/usb1").c_str(), 0755);
  mkdir(folder.Native("sys/devices/usb1/sdc").c_str(), 0755);
  // sdc has no "removable" file; the usb1 in the path its link leads to is what tells it is
  // removable.
  symlink("../devices/usb1/sdc", folder.Native("sys/block/sdc").c_str());
  const std::string base = folder.Path();
  // The fifth field is the mount point, and the file system type and source follow the lone "-".
  // The last row has an extra field before the "-", so the type cannot be found by counting from
  // the start.
  std::ofstream(folder.Native("mountinfo"))
      << "1 0 8:1 / " << base << "/root rw - ext4 /dev/sda1 rw\n"
      << "2 1 11:0 / " << base << "/cd ro - iso9660 /dev/sr0 ro\n"
      << "3 1 11:1 / " << base << "/dvd ro - udf /dev/loop3 ro\n"
      << "4 1 8:17 / " << base << "/stick rw - vfat /dev/sdb1 rw\n"
      << "5 1 8:33 / " << base << "/usb rw - exfat /dev/sdc1 rw\n"
      << "6 1 0:50 / " << base << "/nfs rw - nfs4 server:/export rw\n"
      << "7 1 0:51 / " << base << "/share rw - cifs //server/share rw\n"
      << "8 1 0:52 / " << base << "/ram rw - tmpfs tmpfs rw\n"
      << "9 1 259:1 / " << base << "/disk rw shared:1 - ext4 /dev/nvme0n1p1 rw\n";
  // Both must be set before the first question about a drive, so that the answers come from the
  // fixture and not from this machine.
  setenv("ZORB_MOUNTINFO", folder.Native("mountinfo").c_str(), 1);
  setenv("ZORB_SYSFS", folder.Native("sys").c_str(), 1);
  // The dvd row is a loop device, so its file system, udf, has to decide. "missing" has no folder
  // at all.
  const std::pair<const char*, UINT> rows[] = {
      {"root", DRIVE_FIXED},          {"cd", DRIVE_CDROM},      {"dvd", DRIVE_CDROM},
      {"stick", DRIVE_REMOVABLE},     {"usb", DRIVE_REMOVABLE}, {"nfs", DRIVE_REMOTE},
      {"share", DRIVE_REMOTE},        {"ram", DRIVE_RAMDISK},   {"disk", DRIVE_FIXED},
      {"missing", DRIVE_NO_ROOT_DIR},
  };
  for (const auto& [point, type] : rows) {
    EXPECT_EQ(GetDriveTypeW((folder / point).c_str()), type) << point;
  }
  // A path that starts with a server name is remote, though the table has no such mount point.
  EXPECT_EQ(GetDriveTypeW(u"//server/share/file"), DRIVE_REMOTE);
  unsetenv("ZORB_MOUNTINFO");
  unsetenv("ZORB_SYSFS");
}

TEST(Drives, TheMountTableDecodesEscapesAndSkipsBrokenLines) {
  // "\040" is octal, 4 * 8 = 32, a space. "\09" is not octal, since 9 is no octal digit, so it
  // stays as written. The last three lines lack the separator, the type or most fields, which
  // leaves three mounts.
  const std::vector<Mount> mounts = ParseMounts(
      "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "2 1 8:17 / /media/My\\040Stick rw shared:1 - vfat /dev/sdb1 rw\n"
      "3 1 8:18 / /media/odd\\09x rw - vfat /dev/sdb2 rw\n"
      "4 1 0:1 / /no/separator rw ext4 /dev/sdc1\n"
      "5 1 0:1 / /no/type rw -\n"
      "6 1 0:1 /\n");
  ASSERT_EQ(mounts.size(), 3u);
  EXPECT_EQ(mounts[1].point, "/media/My Stick");
  EXPECT_EQ(mounts[1].type, "vfat");
  EXPECT_EQ(mounts[1].source, "/dev/sdb1");
  EXPECT_EQ(mounts[2].point, "/media/odd\\09x");
  EXPECT_EQ(MountOf(mounts, "/media/My Stick/a")->source, "/dev/sdb1");
  // The mount point is a prefix of this name but does not end at a slash, so the root mount
  // answers.
  EXPECT_EQ(MountOf(mounts, "/media/My Stickier")->source, "/dev/sda1");
}

TEST(Drives, AnOpticalDeviceIsADiscDriveAndAnEmptyPathNoDrive) {
  EXPECT_EQ(GetDriveTypeW(u"/dev/sr0"), DRIVE_CDROM);
  EXPECT_EQ(GetDriveTypeW(u"/dev/sr12"), DRIVE_CDROM);
  EXPECT_EQ(GetDriveTypeW(u""), DRIVE_NO_ROOT_DIR);
  // A null path is not the same as an empty one.
  EXPECT_NE(GetDriveTypeW(nullptr), DRIVE_NO_ROOT_DIR);
  // "sr" has to be followed by digits.
  EXPECT_FALSE(IsOpticalDevice("/dev/srx"));
}

TEST(Drives, AVirtualDriveAnswersItsTypeAndLabel) {
  TempFolder folder;
  RegisterVirtualDrive(Utf8ToString(folder.Path()), DRIVE_CDROM, u"ZORB_DISC");
  // Nothing exists at this path; lying below the registered folder is enough.
  EXPECT_EQ(GetDriveTypeW((folder / "tray/inside").c_str()), DRIVE_CDROM);
  WCHAR label[32];
  ASSERT_TRUE(GetVolumeInformationW((folder / "").c_str(), label, 32, nullptr, nullptr, nullptr,
                                    nullptr, 0));
  EXPECT_EQ(String(label), u"ZORB_DISC");
  UnregisterVirtualDrive(Utf8ToString(folder.Path()));
  // Once unregistered, the folder answers for the disk it really lies on.
  EXPECT_NE(GetDriveTypeW(Utf8ToString(folder.Path()).c_str()), DRIVE_CDROM);

  ULARGE_INTEGER free{}, total{};
  ASSERT_TRUE(GetDiskFreeSpaceExW(Utf8ToString(folder.Path()).c_str(), &free, &total, nullptr));
  EXPECT_GT(total.QuadPart, 0u);
  EXPECT_LE(free.QuadPart, total.QuadPart);
}

TEST(Drives, AnEnginesDriveLettersAnswerAsDiscDrives) {
  // The callback knows just the capital letter, so the "v:" below also checks that letters reach
  // it as capitals.
  RegisterVirtualDrives([](WCHAR letter) {
    return letter == u'V' ? VirtualDriveAnswer{true, u"ZORB_DISC"} : VirtualDriveAnswer{};
  });
  for (const char16_t* root : {u"V:\\", u"v:", u"V:/"}) {
    EXPECT_EQ(GetDriveTypeW(root), DRIVE_CDROM) << StringToUtf8(root);
  }
  WCHAR label[32];
  ASSERT_TRUE(GetVolumeInformationW(u"V:\\", label, 32, nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(String(label), u"ZORB_DISC");
  // The callback's default answer means that there is no such drive.
  EXPECT_EQ(GetDriveTypeW(u"W:\\"), DRIVE_NO_ROOT_DIR);
  // An empty callback takes the letters away again.
  RegisterVirtualDrives({});
  EXPECT_EQ(GetDriveTypeW(u"V:\\"), DRIVE_NO_ROOT_DIR);
}

TEST(ShellFolders, FollowTheXdgVariables) {
  TempFolder folder;
  setenv("XDG_DATA_HOME", folder.Native("data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", folder.Native("config").c_str(), 1);
  setenv("XDG_MUSIC_DIR", folder.Native("music").c_str(), 1);
  mkdir(folder.Native("config").c_str(), 0755);
  // The pictures folder comes from this file, as no variable is set for it here; the music folder
  // comes from its variable.
  std::ofstream(folder.Native("config/user-dirs.dirs")) << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  WCHAR path[MAX_PATH];
  // "data" does not exist yet; the create flag has to make it, which the attributes below confirm.
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path), 0);
  EXPECT_EQ(String(path), folder / "data");
  EXPECT_EQ(GetFileAttributesW(path), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_MYMUSIC, nullptr, 0, path), 0);
  EXPECT_EQ(String(path), folder / "music");
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_MYPICTURES, nullptr, 0, path), 0);
  // $HOME inside the file must be replaced by its value.
  EXPECT_EQ(String(path), Utf8ToString(std::string(std::getenv("HOME")) + "/Bilder"));
  // An unknown folder number answers E_INVALIDARG.
  EXPECT_EQ(SHGetFolderPathW(nullptr, 0x1234, nullptr, 0, path), static_cast<HRESULT>(0x80070057));
  for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_MUSIC_DIR"}) unsetenv(name);
}

}  // namespace
