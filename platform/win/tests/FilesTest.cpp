/*
 * Checks that file calls with Windows signatures, running on a POSIX system, give the results and
 * last error codes that Windows programs rely on. Tests that need files build them in a TempFolder
 * and reach the same entry by two routes: Native() gives the path for streams and POSIX calls, the
 * / operator the name for the Windows calls. Setting up by one route and checking by the other
 * keeps an error in name handling from cancelling itself out. GetLastError is read before any
 * further Windows call, which could replace the code. The create dispositions are driven by a
 * table; the other tests are single scenarios.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/win/Windows.h"
#include "platform/win/tests/TempFolder.h"

namespace {

// The temporary stream is destroyed at the end of the statement, so the text is flushed and the
// file closed before the next call looks at it.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A file that cannot be opened and an empty one both give an empty string, so a caller who cares
// has to test for existence first.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One row of the CreateFileW table: the starting state and disposition, then the outcome expected
// from the call.
struct DispositionCase {
  const char* name;
  DWORD disposition;
  // True puts a file holding "old" in place before the call, false leaves the name free.
  bool exists;
  bool opens;
  DWORD error;        // last error after the call
  std::string after;  // file contents afterwards ("-" for no file)
};

// gtest finds this overload through the argument's namespace and prints the row's name in its
// output instead of the raw bytes of the struct.
void PrintTo(const DispositionCase& c, std::ostream* os) { *os << c.name; }

class Dispositions : public testing::TestWithParam<DispositionCase> {};

TEST_P(Dispositions, OpenCreateOrFailAsWindows) {
  const DispositionCase& c = GetParam();
  TempFolder folder;
  // The old text tells the outcomes apart: "old" afterwards means opened untouched or refused,
  // empty means created or truncated, and "-" means that there is no file.
  if (c.exists) WriteText(folder.Native("f"), "old");
  HANDLE file = CreateFileW(folder / "f", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            c.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
  // The code is checked on success too. CREATE_ALWAYS and OPEN_ALWAYS succeed on an existing file
  // but report ERROR_ALREADY_EXISTS, while the other successful rows demand ERROR_SUCCESS, so a
  // code left over from an earlier call would fail here.
  EXPECT_EQ(GetLastError(), c.error);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  EXPECT_EQ(access(folder.Native("f").c_str(), F_OK) == 0 ? ReadText(folder.Native("f")) : "-",
            c.after);
}

// The five dispositions each meet a missing and an existing file. The value 9 is none of them and
// has to be refused without touching the existing text.
INSTANTIATE_TEST_SUITE_P(
    Table, Dispositions,
    testing::Values(
        DispositionCase{"create_new_missing", CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        DispositionCase{"create_new_existing", CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        DispositionCase{"create_always_missing", CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        DispositionCase{"create_always_existing", CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS,
                        ""},
        DispositionCase{"open_existing_missing", OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND,
                        "-"},
        DispositionCase{"open_existing_existing", OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        DispositionCase{"open_always_missing", OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        DispositionCase{"open_always_existing", OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS,
                        "old"},
        DispositionCase{"truncate_missing", TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND,
                        "-"},
        DispositionCase{"truncate_existing", TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
        DispositionCase{"bad_disposition", 9, true, false, ERROR_INVALID_PARAMETER, "old"}));

TEST(CreateFileW, MissingFolderAndFolderTargetsFailAsWindows) {
  TempFolder folder;
  // A missing parent folder is not the same error as a missing file: it gives "path not found",
  // whether the call wants to open or to create.
  EXPECT_EQ(CreateFileW(folder / "none/f", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(CreateFileW(folder / "none/f", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  const String self = Utf8ToString(folder.Path());
  // A folder opens only when FILE_FLAG_BACKUP_SEMANTICS is passed; the same call without the flag
  // is refused with access denied.
  EXPECT_EQ(CreateFileW(self, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  HANDLE dir = CreateFileW(self, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  EXPECT_NE(dir, INVALID_HANDLE_VALUE);
  CloseHandle(dir);
}

TEST(ReadWriteFile, ReadAndWriteWithCountsAndEndOfFile) {
  TempFolder folder;
  HANDLE file = CreateFileW(folder / "data", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, "abcdef", 6, &written, nullptr));
  EXPECT_EQ(written, 6u);
  // Writing left the position at 6. Going back to 2 leaves 4 bytes, "cdef", so the read that asks
  // for 16 succeeds with a count of 4.
  EXPECT_EQ(SetFilePointer(file, 2, nullptr, FILE_BEGIN), 2u);
  char buffer[16] = {};
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(read, 4u);
  EXPECT_EQ(std::string(buffer, read), "cdef");
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(read, 0u);  // end of file is success with nothing read

  // Counted from the end, 6 - 3 = 3. SetEndOfFile then cuts the file at that position and leaves
  // "abc".
  EXPECT_EQ(SetFilePointer(file, -3, nullptr, FILE_END), 3u);
  ASSERT_TRUE(SetEndOfFile(file));
  EXPECT_EQ(GetFileSize(file, nullptr), 3u);
  // From position 3 a move by -4 would end at -1, before the start of the file.
  EXPECT_EQ(SetFilePointer(file, -4, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  EXPECT_TRUE(FlushFileBuffers(file));

  // The offset in the OVERLAPPED decides where this read starts, not the file position: 2 bytes
  // from offset 1 of "abc" are "bc".
  OVERLAPPED at1{};
  at1.Offset = 1;
  ASSERT_TRUE(ReadFile(file, buffer, 2, &read, &at1));
  EXPECT_EQ(std::string(buffer, read), "bc");
  CloseHandle(file);
}

TEST(SetFilePointer, HighPartsOfASparseFileAboveFourGiB) {
  TempFolder folder;
  HANDLE file = CreateFileW(folder / "sparse", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const LONGLONG target = 5LL * 1024 * 1024 * 1024 + 17;  // 5 GiB + 17
  // The target is 0x140000011, so the high part is 1 and the low part 0x40000011. The variable
  // carries the high part in and brings the high part of the new position back.
  LONG high = static_cast<LONG>(target >> 32);
  EXPECT_EQ(SetFilePointer(file, static_cast<LONG>(target & 0xFFFFFFFF), &high, FILE_BEGIN),
            static_cast<DWORD>(target));
  EXPECT_EQ(high, 1);
  // One byte written at the target makes the file target + 1 bytes long; where the file system
  // supports holes, the space before it takes up next to no disk.
  ASSERT_TRUE(WriteFile(file, "z", 1, nullptr, nullptr));

  DWORD sizeHigh = 0;
  EXPECT_EQ(GetFileSize(file, &sizeHigh), static_cast<DWORD>(target + 1));
  EXPECT_EQ(sizeHigh, 1u);
  LARGE_INTEGER size;
  ASSERT_TRUE(GetFileSizeEx(file, &size));
  EXPECT_EQ(size.QuadPart, target + 1);

  // Without a high part pointer a position above 4 GiB cannot be answered.
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  LARGE_INTEGER back{}, now{};
  // The file is target + 1 bytes long, so this distance from its end lands exactly on 0. It does
  // not fit in 32 bits, hence the Ex call.
  back.QuadPart = -(target + 1);
  ASSERT_TRUE(SetFilePointerEx(file, back, &now, FILE_END));
  EXPECT_EQ(now.QuadPart, 0);
  char byte = 1;
  DWORD read = 0;
  // Holds the target's high part, 1, in spite of its name; with the low part it leads back to the
  // byte written above.
  LONG zeroHigh = 1;
  SetFilePointer(file, static_cast<LONG>(target & 0xFFFFFFFF), &zeroHigh, FILE_BEGIN);
  ASSERT_TRUE(ReadFile(file, &byte, 1, &read, nullptr));
  EXPECT_EQ(byte, 'z');
  CloseHandle(file);
}

TEST(WriteFile, AFullDiskGivesDiskFull) {
  // On Linux this device opens like a file and fails writes with ENOSPC, which gives a full disk
  // without filling one.
  HANDLE full = CreateFileW(u"/dev/full", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(full, INVALID_HANDLE_VALUE);
  // Starts at 9 so that the 0 expected below has to come from the failing call.
  DWORD written = 9;
  EXPECT_FALSE(WriteFile(full, "x", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  EXPECT_EQ(written, 0u);
  CloseHandle(full);
}

TEST(FileNames, AttributesCreateRemoveAndMove) {
  TempFolder folder;
  WriteText(folder.Native("plain"), "x");
  WriteText(folder.Native(".hidden"), "x");
  WriteText(folder.Native("locked"), "x");
  ASSERT_TRUE(SetFileAttributesW(folder / "locked", FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(CreateDirectoryW(folder / "sub", nullptr));
  EXPECT_FALSE(CreateDirectoryW(folder / "sub", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDirectoryW(folder / "none/sub", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  EXPECT_EQ(GetFileAttributesW(folder / "plain"), FILE_ATTRIBUTE_NORMAL);
  // A leading dot is what makes this file hidden; FILE_ATTRIBUTE_NORMAL stands alone and is not
  // combined with the other attributes.
  EXPECT_EQ(GetFileAttributesW(folder / ".hidden"), FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(GetFileAttributesW(folder / "locked"), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(GetFileAttributesW(folder / "sub"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesW(folder / "missing"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  // With a file inside, the folder is no longer empty and RemoveDirectoryW has to refuse it.
  WriteText(folder.Native("sub/inner"), "x");
  EXPECT_FALSE(RemoveDirectoryW(folder / "sub"));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  // Files and folders have separate calls, and each refuses the other kind with its own code.
  EXPECT_FALSE(DeleteFileW(folder / "sub"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(RemoveDirectoryW(folder / "plain"));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);

  // A plain move does not overwrite; the replacing flag permits it. From here one file goes from
  // "plain" to "locked" to "moved" and is deleted, so the second delete finds nothing.
  EXPECT_FALSE(MoveFileW(folder / "plain", folder / "locked"));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(MoveFileExW(folder / "plain", folder / "locked", MOVEFILE_REPLACE_EXISTING));
  EXPECT_TRUE(MoveFileW(folder / "locked", folder / "moved"));
  EXPECT_TRUE(DeleteFileW(folder / "moved"));
  EXPECT_FALSE(DeleteFileW(folder / "moved"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(FileNames, RemovingALinkToAFolderLeavesItsTarget) {
  TempFolder folder;
  ASSERT_TRUE(CreateDirectoryW(folder / "target", nullptr));
  // Makes the target non-empty, so following the link could not pass as a removal, and the last
  // check can show that the contents survived.
  std::ofstream(folder.Native("target/keep")) << "x";
  ASSERT_EQ(symlink(folder.Native("target").c_str(), folder.Native("link").c_str()), 0);
  EXPECT_EQ(GetFileAttributesW(folder / "link"),
            FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(RemoveDirectoryW(folder / "link"));
  EXPECT_EQ(GetFileAttributesW(folder / "link"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesW(folder / "target/keep"), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace

namespace {

TEST(GetFileType, DisksDevicesAndAFifoThatOpensWithoutAWriter) {
  TempFolder folder;
  std::ofstream(folder.Native("plain")) << "x";
  // POSIX lets a blocking open of a FIFO for reading wait until a writer comes. There is none
  // here, so a CreateFileW that waited would hang the test.
  ASSERT_EQ(mkfifo(folder.Native("fifo").c_str(), 0600), 0);
  const std::pair<String, DWORD> cases[] = {{folder / "plain", FILE_TYPE_DISK},
                                            {u"/dev/null", FILE_TYPE_CHAR},
                                            {folder / "fifo", FILE_TYPE_PIPE}};
  for (const auto& [path, type] : cases) {
    HANDLE file =
        CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << StringToUtf8(path);
    EXPECT_EQ(GetFileType(file), type) << StringToUtf8(path);
    CloseHandle(file);
  }
  EXPECT_EQ(GetFileType(INVALID_HANDLE_VALUE), FILE_TYPE_UNKNOWN);
}

}  // namespace
