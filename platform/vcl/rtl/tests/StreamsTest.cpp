/*
 * Checks memory and file streams: positions, short reads, open modes, file identity and saving.
 * Plain Read reports how much it got, while the buffer calls raise an exception when they cannot
 * move everything. The file tests work in a folder of their own, which is removed after each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/vcl/rtl/Streams.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinStrings.h"

namespace {

class StreamFiles : public ::testing::Test {
 protected:
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("streams-" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(folder); }
  void TearDown() override { std::filesystem::remove_all(folder); }
  String PathOf(const char* name) { return Utf8ToString((folder / name).string()); }
};

TEST(MemoryStream, ShortTransfersRaiseOnlyInTheBufferCalls) {
  TMemoryStream stream;
  const char text[] = "abcdef";
  stream.WriteBuffer(text, 6);
  EXPECT_EQ(stream.Size(), 6);
  stream.SetPosition(4);
  char out[8] = {};
  // Only 2 of the 6 bytes lie behind position 4. The read moves the position, so it is set again
  // before the next call.
  EXPECT_EQ(stream.Read(out, 8), 2);
  stream.SetPosition(4);
  EXPECT_THROW(stream.ReadBuffer(out, 3), EReadError);
  // The position becomes 8, so the z lands at index 8, the size grows to 9, and bytes 6 and 7 are
  // the gap.
  stream.Seek(2, soEnd);  // beyond the end: a write fills the gap with zeros
  stream.WriteBuffer("z", 1);
  EXPECT_EQ(stream.Size(), 9);
  EXPECT_EQ(static_cast<char*>(stream.Memory())[7], '\0');
}

TEST_F(StreamFiles, FileStreamOpensCreatesAndReportsErrors) {
  String path = PathOf("data.bin");
  EXPECT_THROW(TFileStream(path, fmOpenRead), EFOpenError);
  {
    // The block closes the file before it is opened again for reading.
    TFileStream file(path, fmCreate);
    file.WriteBuffer("hello world", 11);
    file.SetSize(5);
    EXPECT_EQ(file.Size(), 5);
  }
  TFileStream file(path, fmOpenRead | fmShareDenyWrite);
  TMemoryStream copy;
  // A count of 0 copies the whole source, here the 5 bytes left after the cut.
  EXPECT_EQ(copy.CopyFrom(&file, 0), 5);
  EXPECT_EQ(std::string(static_cast<char*>(copy.Memory()), 5), "hello");
  EXPECT_THROW(file.WriteBuffer("x", 1), EWriteError);
  EXPECT_THROW(TFileStream(PathOf("no/such/folder.bin"), fmCreate), EFCreateError);
}

// A file's identity by its name is the open file's, until the file is rewritten or replaced.
TEST_F(StreamFiles, AFileNamedHasTheIdentityOfTheFileOpen) {
  const String path = PathOf("named.bin");
  // A size of -1 stands for a file that is not there.
  EXPECT_EQ(FileIdentity(path).Size, -1);
  { TFileStream(path, fmCreate).WriteBuffer("four", 4); }
  TFileStream open(path, fmOpenRead);
  EXPECT_EQ(open.Size(), 4);
  EXPECT_EQ(FileIdentity(path), open.Identity());
  const std::filesystem::path other = folder / "other.bin";
  // The temporary closes at the end of the statement, so the bytes are written before the rename.
  // Size and content equal the first file's, so the identity must rest on more than those.
  std::ofstream(other, std::ios::binary) << "four";
  std::filesystem::rename(other, folder / "named.bin");
  EXPECT_NE(FileIdentity(path), open.Identity());  // replaced: another file now
  EXPECT_EQ(open.Size(), 4);                       // the open one is still there
}

TEST_F(StreamFiles, SaveToFileKeepsTheOldFileWhenItCannotWrite) {
  String path = PathOf("keep.bin");
  TMemoryStream stream;
  stream.WriteBuffer("new", 3);
  stream.SaveToFile(path);
  TMemoryStream loaded;
  loaded.LoadFromFile(path);
  EXPECT_EQ(loaded.Size(), 3);
  // Without write permission on the folder no new file can be created in it, though the existing
  // one can still be read.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (::access(folder.c_str(), W_OK) != 0) {  // root may write anyway
    EXPECT_THROW(stream.SaveToFile(path), EFCreateError);
    loaded.LoadFromFile(path);
    EXPECT_EQ(loaded.Size(), 3);
  }
  // Write permission has to return before TearDown, which could not remove the file otherwise.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  // A single entry shows that saving left no temporary file behind, whether it succeeded or
  // failed.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

}  // namespace
