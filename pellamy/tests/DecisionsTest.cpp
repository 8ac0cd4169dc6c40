// Where the library is safer or sounder than a literal reading: read-only opens, a clean state
// per image, 64-bit positions, handles that are never reused, and the zero-fill count.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "pellamy/tests/PellamyTestSupport.h"

using namespace ImageFixtures;

namespace {

// Checks behaviour at the edges of CPellamy: opening must not change an image, one object must
// serve many images in turn, an old handle must stay dead, and positions must work beyond 32 bits.
// Most tests write a ready-made fixture, open it through the shared object and compare the stream
// with the expected bytes. The tests past 4 GiB build sparse files instead with WriteAt and
// Pattern, so that only a few kilobytes are really written.
class PellamyDecisions : public ::testing::Test {
 protected:
  TempFolder folder;
  CPellamy pellamy;
  HANDLE handle = nullptr;
};

TEST_F(PellamyDecisions, DestructiveDispositionsLeaveTheImageAsItWas) {
  const Fixture fixture = MakeFixture("bin-mode1");
  const auto path = WriteFixture(folder.path(), fixture);
  // In Win32 the first two of these would empty the file and CREATE_NEW would fail because it
  // exists. Here each one must open the image and read it whole.
  for (DWORD disposition : {CREATE_ALWAYS, TRUNCATE_EXISTING, CREATE_NEW, OPEN_ALWAYS}) {
    EXPECT_EQ(OpenImage(pellamy, path, &handle, disposition), S_OK);
    Seek(pellamy, handle, 0);
    EXPECT_TRUE(ReadToEnd(pellamy, handle) == fixture.stream);
    pellamy.CloseHandle(handle, nullptr);
  }
  EXPECT_EQ(std::filesystem::file_size(path), fixture.files[0].bytes.size());
}

TEST_F(PellamyDecisions, AReusedObjectReadsEachImageAsAFreshOneDoes) {
  for (const char* name : {"bin-mode1", "b6i-plain", "pdi-nomark", "nrg", "b5i-subchannel", "000-search",
                           "dat", "iso"}) {
    SCOPED_TRACE(name);
    const Fixture fixture = MakeFixture(name);
    TempFolder images;
    const auto path = WriteFixture(images.path(), fixture);
    // The passes never call the object's own CloseHandle, so each open meets the state of the
    // previous image. Anything left over would show in the geometry, the size or the stream.
    ASSERT_EQ(OpenImage(pellamy, path, &handle), S_OK);
    EXPECT_EQ(pellamy.Geometry(), fixture.geometry);
    EXPECT_EQ(StreamSize(pellamy, handle), fixture.size);
    Seek(pellamy, handle, 0);
    EXPECT_TRUE(ReadToEnd(pellamy, handle) == fixture.stream);
    ::CloseHandle(handle);  // the library's own handle goes with the next CreateFile
  }
}

TEST_F(PellamyDecisions, AStaleHandleClosesNothingElse) {
  ASSERT_EQ(OpenImage(pellamy, WriteFixture(folder.path(), MakeFixture("iso")), &handle), S_OK);
  VARIANT_BOOL result = VARIANT_FALSE;
  pellamy.CloseHandle(handle, &result);
  EXPECT_EQ(result, VARIANT_TRUE);

  // Opened after the first close, so this handle would be the one hit if the closed handle's value
  // were given out again.
  HANDLE other = CreateFileW(PathString(folder / "image.iso"), GENERIC_READ, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  pellamy.CloseHandle(handle, &result);
  EXPECT_EQ(result, VARIANT_FALSE);
  char byte = 0;
  DWORD got = 0;
  // The read proves that the second close did not reach this handle.
  EXPECT_TRUE(::ReadFile(other, &byte, 1, &got, nullptr));
  EXPECT_EQ(got, 1u);
  ::CloseHandle(other);
}

TEST_F(PellamyDecisions, AZeroFillCountsItsZerosWhenTheFileHasNoMore) {
  const Fixture fixture = MakeFixture("fcd");
  const auto path = WriteFixture(folder.path(), fixture);
  ASSERT_EQ(OpenImage(pellamy, path, &handle), S_OK);
  // The file is cut only after the open, so the open still sees the complete image.
  std::filesystem::resize_file(path, 512);
  Seek(pellamy, handle, 32768 - 100);
  // The 0xCC filling tells zeros written by the read from bytes it never touched.
  Bytes buffer(300, 0xCC);
  DWORD got = 0;
  VARIANT_BOOL result = VARIANT_FALSE;
  pellamy.ReadFile(handle, buffer.data(), 300, &got, nullptr, &result);
  // The read starts 100 bytes before 32768. Those 100 zeros are delivered and counted, the file
  // has nothing for the other 200, and the call still reports success.
  EXPECT_EQ(got, 100u);
  EXPECT_EQ(result, VARIANT_TRUE);
  EXPECT_TRUE(std::all_of(buffer.begin(), buffer.begin() + 100, [](auto b) { return b == 0; }));
  pellamy.CloseHandle(handle, nullptr);
}

TEST_F(PellamyDecisions, SubchannelB6iSeeksInsideASector) {
  const Fixture fixture = MakeFixture("b6i-subchannel");
  ASSERT_EQ(OpenImage(pellamy, WriteFixture(folder.path(), fixture), &handle), S_OK);
  Seek(pellamy, handle, 1000);
  EXPECT_TRUE(Read(pellamy, handle, 100) == Slice(fixture.stream, 1000, 100));
  pellamy.CloseHandle(handle, nullptr);
}

// Sparse files: only the bytes the probes and the reads touch are written.
void WriteAt(const std::filesystem::path& path, std::int64_t offset, const Bytes& bytes) {
  // Without O_TRUNC, repeated calls add to the same file. Writing beyond the end leaves a hole
  // that reads as zeros and takes no space on file systems with sparse files.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), offset), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

// i * 7 alone would repeat every 256 bytes. Adding i / 256 makes byte 256 a 1 where byte 0 is 0,
// so a read that is off by 256 is noticed.
Bytes Pattern(std::size_t count) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  return bytes;
}

constexpr std::int64_t k4GiB = 1ll << 32;

TEST_F(PellamyDecisions, PlainAndOffsetImagesReadPastFourGiB) {
  // Offset 32768 is sector 16, where ISO 9660 places its first volume descriptor; its first 8
  // bytes are enough for these images to be opened.
  const Bytes descriptor = Slice(IsoVolume(20), 32768, 8);
  const Bytes data = Pattern(5000);
  const struct {
    const char* name;
    std::int64_t descriptorAt;
    std::int64_t dataOffset;
  } images[] = {{"big.iso", 32768, 0}, {"big.nrg", 307200 + 32768, 307200}};
  for (const auto& image : images) {
    SCOPED_TRACE(image.name);
    const auto path = folder / image.name;
    WriteAt(path, image.descriptorAt, descriptor);
    const std::int64_t position = k4GiB + 12345;
    WriteAt(path, image.dataOffset + position, data);
    // Leaves 4 GiB + 1 MiB behind the data offset, hence the size of high 1 and low 1048576 for
    // both images.
    std::filesystem::resize_file(path, image.dataOffset + k4GiB + 1048576);

    ASSERT_EQ(OpenImage(pellamy, path, &handle), S_OK);
    DWORD high = 0, low = 0;
    pellamy.GetFileSize(handle, &high, &low);
    EXPECT_EQ(high, 1u);
    EXPECT_EQ(low, 1048576u);
    LONG moveHigh = 1;
    DWORD result = 0;
    pellamy.SetFilePointer(handle, 12345, &moveHigh, FILE_BEGIN, &result);
    EXPECT_EQ(moveHigh, 1);
    // The returned position counts from the start of the file: 12345 for the first image, 307200 +
    // 12345 = 319545 for the second. Neither sum carries into the high half, so moveHigh stays 1.
    EXPECT_EQ(result, static_cast<DWORD>(image.dataOffset + 12345));
    EXPECT_TRUE(Read(pellamy, handle, 5000) == data);
    pellamy.CloseHandle(handle, nullptr);
  }
}

TEST_F(PellamyDecisions, RawImagesReadPastFourGiB) {
  const auto path = folder / "big.bin";
  WriteAt(path, 0, EncodeSectors(Bytes(2048, 0), Layout::Mode1Raw));
  // The division gives 1826091, so the sector is 1826101 and starts at byte 4294989552, just past
  // 4 GiB.
  const std::int64_t sector = k4GiB / 2352 + 10;
  const Bytes user = Pattern(3 * 2048);
  WriteAt(path, sector * 2352, EncodeSectors(user, Layout::Mode1Raw, static_cast<std::uint32_t>(150 + sector)));
  ASSERT_EQ(OpenImage(pellamy, path, &handle), S_OK);
  // The stream counts 2048 bytes per sector and so stays below 4 GiB, at 3739860992. Only the
  // position in the file, at 2352 bytes per sector, passes the limit.
  EXPECT_EQ(StreamSize(pellamy, handle), static_cast<std::uint64_t>(sector + 3) * 2048);
  Seek(pellamy, handle, static_cast<std::uint64_t>(sector) * 2048 + 100);
  EXPECT_TRUE(Read(pellamy, handle, 3000) == Slice(user, 100, 3000));
  pellamy.CloseHandle(handle, nullptr);
}

}  // namespace
