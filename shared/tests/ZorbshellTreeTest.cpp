#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/win/WinStrings.h"
#include "platform/win/tests/TempFolder.h"
#include "shared/Zorbshell.h"

namespace {

using namespace ZorbUTILS;
namespace fs = std::filesystem;

void Write(const std::string& path, std::size_t size) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << std::string(size, 'b');
}

std::string LinkTarget(const std::string& path) {
  std::error_code error;
  return fs::read_symlink(path, error).string();
}

struct Call {
  LONGLONG total, transferred;
};
std::vector<Call> calls;

DWORD Record(LARGE_INTEGER total, LARGE_INTEGER transferred, LARGE_INTEGER, LARGE_INTEGER, DWORD, DWORD, HANDLE,
             HANDLE, LPVOID) {
  calls.push_back({total.QuadPart, transferred.QuadPart});
  return PROGRESS_CANCEL;  // not heeded: only the cancel flag stops a tree copy
}

TEST(ZorbShellTree, ProgressRunsOverTheWholeTree) {
  TempFolder folder;
  Write(folder.Native("src/a.bin"), 3000);
  Write(folder.Native("src/sub/b.bin"), 5000);
  calls.clear();
  ASSERT_TRUE(CopyDirectory(folder / "src", folder / "dst", Record, nullptr, 0));
  // The start and the one chunk of each file; during the second the count goes on from the first
  // file's size, against the total of the tree.
  std::vector<LONGLONG> transferred;
  for (const Call& call : calls) {
    EXPECT_EQ(call.total, 8000);
    transferred.push_back(call.transferred);
  }
  EXPECT_EQ(transferred, (std::vector<LONGLONG>{0, 3000, 3000, 8000}));
  EXPECT_EQ(fs::file_size(folder.Native("dst/sub/b.bin")), 5000u);
  EXPECT_EQ(fs::file_size(folder.Native("dst/a.bin")), 3000u);
}

TEST(ZorbShellTree, DotFoldersAndLinksAreCopiedMeasuredAndDeletedAsTheyAre) {
  TempFolder folder;
  Write(folder.Native("outside/big.bin"), 100000);
  Write(folder.Native("src/.cache/c.bin"), 700);
  Write(folder.Native("src/.hidden"), 11);
  Write(folder.Native("src/top.bin"), 20);
  fs::create_directory_symlink(folder.Native("outside"), folder.Native("src/folder-link"));
  fs::create_symlink("top.bin", folder.Native("src/file-link"));
  fs::create_symlink("missing", folder.Native("src/dangling"));

  EXPECT_EQ(DirectorySize(folder / "src"), 731u);  // the links count 0, the outside folder nothing
  EXPECT_EQ(FileCount(folder / "src", true), 6);   // c.bin, .hidden, top.bin and the three links
  EXPECT_EQ(FileCount(folder / "src", false), 5);
  EXPECT_EQ(FileSize(folder / "src/top.bin"), 20u);
  EXPECT_EQ(FileSize(folder / "src/*.bin"), 20u);
  EXPECT_EQ(FileSize(folder / "src/none"), 0u);

  ASSERT_TRUE(CopyDirectory(folder / "src", folder / "deep/er/dst/", nullptr, nullptr, 0));
  EXPECT_EQ(fs::file_size(folder.Native("deep/er/dst/.cache/c.bin")), 700u);
  EXPECT_TRUE(fs::exists(folder.Native("deep/er/dst/.hidden")));
  EXPECT_EQ(LinkTarget(folder.Native("deep/er/dst/folder-link")), folder.Native("outside"));
  EXPECT_EQ(LinkTarget(folder.Native("deep/er/dst/file-link")), "top.bin");
  EXPECT_EQ(LinkTarget(folder.Native("deep/er/dst/dangling")), "missing");

  // Deleting the copy removes the links and leaves what they point to.
  EXPECT_TRUE(DeleteDirectory(folder / "deep/er/dst", false));
  EXPECT_FALSE(fs::exists(folder.Native("deep/er/dst")));
  EXPECT_EQ(fs::file_size(folder.Native("outside/big.bin")), 100000u);
  // A link named as the folder goes itself.
  EXPECT_TRUE(DeleteDirectory(folder / "src/folder-link", false));
  EXPECT_FALSE(fs::is_symlink(folder.Native("src/folder-link")));
  EXPECT_TRUE(fs::exists(folder.Native("outside/big.bin")));
}

TEST(ZorbShellTree, MissingSourcesContentsOnlyAndFailures) {
  TempFolder folder;
  // A missing source gives a created, empty destination.
  EXPECT_TRUE(CopyDirectory(folder / "missing", folder / "made/here", nullptr, nullptr, 0));
  EXPECT_TRUE(fs::is_directory(folder.Native("made/here")));
  EXPECT_TRUE(fs::is_empty(folder.Native("made/here")));
  EXPECT_EQ(DirectorySize(folder / "missing"), 0u);
  EXPECT_EQ(FileCount(folder / "missing", true), 0);

  Write(folder.Native("tree/a"), 1);
  Write(folder.Native("tree/sub/b"), 1);
  EXPECT_TRUE(DeleteDirectory(folder / "tree/", true));
  EXPECT_TRUE(fs::is_directory(folder.Native("tree")));
  EXPECT_TRUE(fs::is_empty(folder.Native("tree")));
  EXPECT_TRUE(DeleteDirectory(folder / "tree", false));
  EXPECT_FALSE(fs::exists(folder.Native("tree")));
  EXPECT_TRUE(DeleteDirectory(folder / "never", false));  // cannot be listed: nothing to do

  // A file already at the destination stops the copy with FAIL_IF_EXISTS.
  Write(folder.Native("src/a"), 1);
  Write(folder.Native("src/b"), 1);
  Write(folder.Native("dst/a"), 1);
  EXPECT_FALSE(CopyDirectory(folder / "src", folder / "dst", nullptr, nullptr, COPY_FILE_FAIL_IF_EXISTS));
  EXPECT_FALSE(fs::exists(folder.Native("dst/b")));
  // A set cancel flag stops it.
  BOOL cancel = TRUE;
  EXPECT_FALSE(CopyDirectory(folder / "src", folder / "cancelled", nullptr, &cancel, 0));
  // A destination under a file cannot be made.
  EXPECT_FALSE(CopyDirectory(folder / "src", folder / "src/a/dst", nullptr, nullptr, 0));
}

TEST(ZorbShellTree, DeleteGoesOnAfterAFailureAndReportsIt) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may delete in a locked folder";
  TempFolder folder;
  Write(folder.Native("tree/locked/x"), 1);
  Write(folder.Native("tree/z"), 1);
  ::chmod(folder.Native("tree/locked").c_str(), 0555);
  EXPECT_FALSE(DeleteDirectory(folder / "tree", false));
  EXPECT_FALSE(fs::exists(folder.Native("tree/z")));  // tried after the failure
  ::chmod(folder.Native("tree/locked").c_str(), 0755);
}

}  // namespace
