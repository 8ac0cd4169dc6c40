/*
 * Checks that closed, invalid and wrong-kind handles are refused, and that the last error belongs
 * to the thread that set it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/win/Windows.h"
#include "platform/win/tests/TempFolder.h"

namespace {

TEST(Handles, ClosedHandleFailsWithInvalidHandleAndIsNeverReused) {
  TempFolder folder;
  HANDLE first = CreateFileW(folder / "a", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(CloseHandle(first));

  HANDLE second = CreateFileW(folder / "a", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(second, INVALID_HANDLE_VALUE);
  // If the value were reused, code still holding the closed handle would act on the new file.
  EXPECT_NE(second, first);

  char byte;
  // Starts at 7 so that the expected 0 has to be written by the failing call.
  DWORD read = 7;
  EXPECT_FALSE(ReadFile(first, &byte, 1, &read, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(read, 0u);
  EXPECT_FALSE(CloseHandle(first));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(CloseHandle(second));
}

TEST(Handles, InvalidAndForeignKindsAreRefused) {
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(CloseHandle(nullptr));

  TempFolder folder;
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW(folder / "*", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  DWORD size = 0;
  // The search handle is open but does not stand for a file, so a file call must not accept it.
  EXPECT_FALSE(GetFileSizeEx(search, reinterpret_cast<PLARGE_INTEGER>(&size)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(FindClose(search));
}

TEST(LastError, IsKeptPerThread) {
  SetLastError(ERROR_DISK_FULL);
  DWORD seenByOther = 1;
  // The new thread has to start without an error, and the code it sets must not replace ours.
  std::thread other([&] {
    seenByOther = GetLastError();
    SetLastError(ERROR_ACCESS_DENIED);
  });
  other.join();
  EXPECT_EQ(seenByOther, ERROR_SUCCESS);
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
}

}  // namespace
