/*
 * Checks GlobalAlloc blocks from allocation to use after freeing: zeroed contents, counted locks
 * and the answers to handles that are no blocks.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win/Windows.h"

namespace {

TEST(GlobalMemory, BlocksAreZeroedLockedAndFreed) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 5);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 5u);
  auto* bytes = static_cast<char*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::memcmp(bytes, "\0\0\0\0\0", 5), 0);
  // Copies the terminator too, which fills the 5 bytes exactly.
  std::memcpy(bytes, "abcd", 5);
  EXPECT_EQ(GlobalLock(block), bytes);  // the same memory, a second lock
  EXPECT_TRUE(GlobalUnlock(block));
  // The unlock that brings the count to zero also returns FALSE; NO_ERROR tells it from unlocking
  // a block that is not locked.
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), NO_ERROR);
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
  EXPECT_STREQ(static_cast<char*>(GlobalLock(block)), "abcd");
  GlobalUnlock(block);

  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(GlobalLock(block), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GlobalSize(block), 0u);
  // GlobalFree returns null on success and the handle itself on failure.
  EXPECT_EQ(GlobalFree(block), block);
}

TEST(GlobalMemory, OtherHandleKindsAreNotBlocks) {
  HANDLE notABlock = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(12345));
  EXPECT_EQ(GlobalLock(notABlock), nullptr);
  EXPECT_EQ(GlobalFree(notABlock), notABlock);
  HGLOBAL empty = GlobalAlloc(GHND, 0);
  EXPECT_NE(GlobalLock(empty), nullptr);
  GlobalUnlock(empty);
  EXPECT_EQ(GlobalFree(empty), nullptr);
}

}  // namespace
