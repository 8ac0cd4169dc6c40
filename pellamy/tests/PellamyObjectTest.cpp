// The object's own members: the ".iso" path end to end with its log, failures, and the members
// that answer fixed values.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "pellamy/tests/PellamyTestSupport.h"

using namespace ImageFixtures;

namespace {

// A file that cannot be opened gives an empty vector, so a missing log fails a comparison with
// expected text instead of throwing.
Bytes FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Low byte first and no byte order mark, as the log is compared: "F" becomes 46 00.
Bytes Utf16Le(std::u16string_view text) {
  Bytes bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return bytes;
}

// The moment of the call matters: set before the open, the log gets the entries of opening; set
// after it, the log starts with what comes later.
void SetLog(CPellamy& pellamy, const std::filesystem::path& log) {
  Bstr name(PathString(log));
  pellamy.put_logFileName(name.Get());
}

// There is no TearDown, so a test that opens an image closes it itself. `folder` stands before
// `pellamy` and so outlives it.
class PellamyObject : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& fixture) {
    return WriteFixture(folder.path(), MakeFixture(fixture));
  }

  TempFolder folder;
  CPellamy pellamy;
  HANDLE handle = nullptr;
};

TEST_F(PellamyObject, IsoPathEndToEndWritesTheLogEntryByEntry) {
  const auto log = folder / "pellamy.log";
  SetLog(pellamy, log);
  ASSERT_EQ(OpenImage(pellamy, Write("iso"), &handle), S_OK);
  EXPECT_EQ(StreamSize(pellamy, handle), 1048576u);
  EXPECT_EQ(Seek(pellamy, handle, 4096), 4096u);
  // Calls ReadFile directly, because the Read helper hides the HRESULT, the count and the result
  // checked here.
  Bytes buffer(2048);
  DWORD got = 0;
  VARIANT_BOOL result = VARIANT_FALSE;
  EXPECT_EQ(pellamy.ReadFile(handle, buffer.data(), 2048, &got, nullptr, &result), S_OK);
  EXPECT_EQ(got, 2048u);
  EXPECT_EQ(result, VARIANT_TRUE);
  EXPECT_TRUE(buffer == Slice(IsoVolume(), 4096, 2048));
  LONG error = 0;
  pellamy.get_lastError(&error);
  EXPECT_EQ(error, 103);
  EXPECT_EQ(pellamy.CloseHandle(handle, &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);

  // The whole log is compared byte for byte, spelling and line breaks included. The entries follow
  // the calls above, and even get_lastError adds one ("Operation"), so another call in this test
  // changes the expected text.
  const std::u16string expected =
      u"\n\nStart logging:\n\nFormat: *.iso*n\n"
      u"Compress(original) image size: \t\t1048576\n\nISO image size: \t\t1048576\n\n"
      u"Position: \t\t4096\n"
      u"Readed bytes: \t\t2048\nWrited bytes: \t\t2048\n\n"
      u"Operation: \t\t103\n\n"
      u"\nClose image - Ok.\n\nClose second handle - Ok\n\n";
  EXPECT_TRUE(FileBytes(log) == Utf16Le(expected));
}

TEST_F(PellamyObject, WithoutALogNameNoFileIsWritten) {
  ASSERT_EQ(OpenImage(pellamy, Write("iso"), &handle), S_OK);
  pellamy.CloseHandle(handle, nullptr);
  // The one entry in the folder is the image itself.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST_F(PellamyObject, LogEntriesAppendAcrossObjects) {
  const auto log = folder / "shared.log";
  const auto image = Write("iso");
  for (int i = 0; i < 2; ++i) {
    CPellamy object;
    SetLog(object, log);
    LONG type = 0;
    // Called for its log entry, which it writes with no image open. Each object is gone before the
    // next begins, so two entries in the file show that a later object appends and does not
    // truncate.
    object.get_lastError(&type);
  }
  EXPECT_TRUE(FileBytes(log) == Utf16Le(u"Operation: \t\t103\n\nOperation: \t\t103\n\n"));
}

TEST_F(PellamyObject, AMissingImageGivesAnInvalidHandleAnd105) {
  const auto log = folder / "pellamy.log";
  SetLog(pellamy, log);
  EXPECT_EQ(OpenImage(pellamy, folder / "missing.iso", &handle), S_FALSE);
  EXPECT_EQ(handle, INVALID_HANDLE_VALUE);
  LONG error = 0;
  // Has to come before the log is compared, since this call writes the closing "Operation: 105"
  // entry.
  pellamy.get_lastError(&error);
  EXPECT_EQ(error, 105);
  EXPECT_TRUE(FileBytes(log) ==
              Utf16Le(u"\n\nStart logging:\n\nFormat: *.iso*n\nCan't create file\nOperation: \t\t105\n\n"));
}

TEST_F(PellamyObject, AFolderFifoOrDeviceIsNoImage) {
  std::filesystem::create_directory(folder / "folder.iso");
  // The return value is asserted because a fifo that was not created would give the same 105 as a
  // missing file and prove nothing.
  ASSERT_EQ(::mkfifo((folder / "fifo.iso").c_str(), 0600), 0);  // no writer: a blocking open hangs
  // A symbolic link, so the kind of file has to be judged by its target; reading /dev/zero would
  // never reach an end.
  std::filesystem::create_symlink("/dev/zero", folder / "device.iso");
  for (const char* name : {"folder.iso", "fifo.iso", "device.iso"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(OpenImage(pellamy, folder / name, &handle), S_FALSE);
    EXPECT_EQ(handle, INVALID_HANDLE_VALUE);
    LONG error = 0;
    pellamy.get_lastError(&error);
    EXPECT_EQ(error, 105);
  }
}

TEST_F(PellamyObject, AnUnknownExtensionIsReadAsAPlainFileThatDoesNotSeek) {
  const Fixture fixture = MakeFixture("unknown");
  ASSERT_EQ(OpenImage(pellamy, WriteFixture(folder.path(), fixture), &handle), S_OK);
  EXPECT_TRUE(Read(pellamy, handle, 100) == Slice(fixture.stream, 0, 100));
  DWORD result = 0;
  LONG high = 0;
  // The HRESULT is S_OK although nothing moved; only `result` tells. The next read therefore goes
  // on at byte 100, not 5000, and the size is reported as 0.
  EXPECT_EQ(pellamy.SetFilePointer(handle, 5000, &high, FILE_BEGIN, &result), S_OK);
  EXPECT_EQ(result, INVALID_SET_FILE_POINTER);
  EXPECT_TRUE(Read(pellamy, handle, 100) == Slice(fixture.stream, 100, 100));
  EXPECT_EQ(StreamSize(pellamy, handle), 0u);
  pellamy.CloseHandle(handle, nullptr);
}

TEST_F(PellamyObject, ClosingAnInvalidHandleStillClosesTheLibrarysOwn) {
  const auto log = folder / "pellamy.log";
  ASSERT_EQ(OpenImage(pellamy, Write("iso"), &handle), S_OK);
  SetLog(pellamy, log);
  VARIANT_BOOL result = VARIANT_TRUE;
  // An image is held by two handles, the caller's and one of the library's own. This call fails on
  // the first and closes the second, so the next call closes the first and finds the second
  // already gone. `result` follows the caller's handle alone, and the HRESULT is S_OK both times.
  EXPECT_EQ(pellamy.CloseHandle(INVALID_HANDLE_VALUE, &result), S_OK);
  EXPECT_EQ(result, VARIANT_FALSE);
  EXPECT_EQ(pellamy.CloseHandle(handle, &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
  EXPECT_TRUE(FileBytes(log) == Utf16Le(u"Error! Close image handle - False\n\nClose second handle - Ok\n\n"
                                        u"\nClose image - Ok.\n\nError! Close second handle - False\n\n"));
}

TEST_F(PellamyObject, MembersWithFixedAnswers) {
  ASSERT_EQ(OpenImage(pellamy, Write("iso"), &handle), S_OK);
  // The presets show which members write: GetSessionCount must replace 77 and the table pointer
  // with 0 and null, whereas get_sessionCount below must leave 42 alone although it answers S_OK.
  LONG sessions = 77;
  DWORD table = 0;
  DWORD* distances = &table;
  VARIANT_BOOL result = VARIANT_TRUE;
  EXPECT_EQ(pellamy.GetSessionCount(handle, &sessions, &distances, &result), S_OK);
  EXPECT_EQ(sessions, 0);
  EXPECT_EQ(distances, nullptr);
  EXPECT_EQ(result, VARIANT_FALSE);

  Variant value;
  value.vt = VT_I4;
  Bstr name(u"any");
  EXPECT_EQ(pellamy.SetAdditionalParam(name.Get(), value), S_OK);
  EXPECT_EQ(pellamy.GetAdditionalParam(name.Get(), &value), S_OK);
  EXPECT_EQ(value.vt, VT_EMPTY);

  VARIANT_BOOL answer = VARIANT_TRUE;
  EXPECT_EQ(pellamy.IsEncrypted(&answer), S_OK);
  EXPECT_EQ(answer, VARIANT_FALSE);
  // 5 is no valid VARIANT_BOOL, so finding it again shows that SetPassword leaves the result
  // unwritten for an image without protection.
  answer = static_cast<VARIANT_BOOL>(5);
  EXPECT_EQ(pellamy.SetPassword(name.Get(), &answer), S_OK);
  EXPECT_EQ(answer, static_cast<VARIANT_BOOL>(5));
  answer = VARIANT_TRUE;
  EXPECT_EQ(pellamy.IsDamagedImage(&answer), S_OK);
  EXPECT_EQ(answer, VARIANT_FALSE);
  LONG count = 42;
  EXPECT_EQ(pellamy.get_sessionCount(&count), S_OK);
  EXPECT_EQ(count, 42);
  pellamy.CloseHandle(handle, nullptr);
}

TEST_F(PellamyObject, TheCallersMoveMethodAppliesToTheMappedOffset) {
  ASSERT_EQ(OpenImage(pellamy, Write("iso"), &handle), S_OK);
  EXPECT_EQ(Seek(pellamy, handle, 2048), 2048u);
  // FILE_CURRENT counts from where the file stands: 2048 + 10 = 2058. In a plain ".iso" the
  // position in the stream and the offset in the file are the same.
  EXPECT_EQ(Seek(pellamy, handle, 10, FILE_CURRENT), 2058u);
  EXPECT_TRUE(Read(pellamy, handle, 16) == Slice(IsoVolume(), 2058, 16));
  pellamy.CloseHandle(handle, nullptr);
}

TEST_F(PellamyObject, SeekResultIsTheFileOffset) {
  ASSERT_EQ(OpenImage(pellamy, Write("bin-mode1"), &handle), S_OK);
  // Position 4096 is the start of sector 2. Raw sectors take 2352 bytes, with 16 of sync and
  // header before the user data: 2 * 2352 + 16 = 4720.
  EXPECT_EQ(Seek(pellamy, handle, 4096), 4720u);
  pellamy.CloseHandle(handle, nullptr);
}

}  // namespace
