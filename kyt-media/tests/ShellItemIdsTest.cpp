/*
 * Checks the functions that walk, copy and join item ID lists: runs of items that open with a
 * two-byte count covering the whole item, closed by a zero count. The lists are laid out byte by
 * byte in task memory, so sizes and offsets can be compared with plain numbers. The walkers are
 * given no length, and the truncation test therefore depends on blocks that end exactly where
 * their bytes do.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kyt-media/ShellItemIds.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/TaskMemoryBlocks.h"

namespace {

// A list in task memory with the given bytes, exactly that long.
LPITEMIDLIST Block(const std::vector<unsigned char>& bytes) {
  void* block = CoTaskMemAlloc(bytes.size());
  std::memcpy(block, bytes.data(), bytes.size());
  return static_cast<LPITEMIDLIST>(block);
}

// Items start at offsets 0, 4 and 7 and the closing count at 12, so the size is 4 + 3 + 5 + 2 =
// 14.
const std::vector<unsigned char> kThree = {4, 0, 'a', 'b', 3, 0, 'c', 5, 0, 'd', 'e', 'f', 0, 0};

TEST(ShellItemIds, SizesOfNullEmptyAndLongerLists) {
  LPITEMIDLIST empty = Block({0, 0});
  LPITEMIDLIST three = Block(kThree);
  EXPECT_EQ(GetPidlSize(nullptr), 0);
  EXPECT_EQ(PIDLSize(empty), 2);
  EXPECT_EQ(GetPidlSize(three), static_cast<int>(kThree.size()));
  EXPECT_EQ(PidlItemCount(three), 3);
  CoTaskMemFree(empty);
  CoTaskMemFree(three);
}

TEST(ShellItemIds, TheLastItemOfOneAndOfThree) {
  LPITEMIDLIST one = Block({3, 0, 'x', 0, 0});
  LPITEMIDLIST three = Block(kThree);
  LPITEMIDLIST empty = Block({0, 0});
  EXPECT_EQ(GetLastItemID(one), one);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(PIDLLast(three)),
            reinterpret_cast<unsigned char*>(three) + 7);
  // An empty list is its own last item: the result points at the terminator, not null.
  EXPECT_EQ(GetLastItemID(empty), empty);
  EXPECT_EQ(GetLastItemID(nullptr), nullptr);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(NextItemID(three)),
            reinterpret_cast<unsigned char*>(three) + 4);
  EXPECT_EQ(NextItemID(empty), nullptr);
  for (LPITEMIDLIST list : {one, three, empty}) CoTaskMemFree(list);
}

TEST(ShellItemIds, CopiesAndJoinsLiveInTheShellAllocator) {
  LPITEMIDLIST three = Block(kThree);
  LPITEMIDLIST one = Block({3, 0, 'x', 0, 0});
  LPITEMIDLIST copy = ConcatPidls(nullptr, three);
  ASSERT_NE(copy, nullptr);
  // The copy's block holds the list and its terminator with no spare bytes.
  EXPECT_EQ(TaskMemorySize(copy), kThree.size());
  EXPECT_EQ(std::memcmp(copy, three, kThree.size()), 0);
  LPITEMIDLIST joined = PIDLConcat(one, three);
  const std::vector<unsigned char> expected = {3,   0, 'x', 4,   0,   'a', 'b', 3, 0,
                                               'c', 5, 0,   'd', 'e', 'f', 0,   0};
  ASSERT_EQ(GetPidlSize(joined), static_cast<int>(expected.size()));
  EXPECT_EQ(std::memcmp(joined, expected.data(), expected.size()), 0);
  LPITEMIDLIST prefix = CopyPidlPrefix(three, 2);
  // Two items of 4 and 3 bytes plus a terminator of their own make 9.
  EXPECT_EQ(GetPidlSize(prefix), 9);
  LPITEMIDLIST allocated = AllocPidl(10);
  // The 10-byte block reads as an empty list, so it has to start with a zero count.
  EXPECT_EQ(GetPidlSize(allocated), 2);
  for (LPITEMIDLIST list : {three, one, copy, joined, prefix, allocated}) DisposePIDL(list);
  DisposePIDL(nullptr);
}

TEST(ShellItemIds, ATruncatedListIsRefusedByEveryWalker) {
  // Each cut of the three-item list, and a count running past the end.
  std::vector<std::vector<unsigned char>> bad;
  // The longest cut, 13 bytes, still lacks the second half of the terminator.
  for (std::size_t cut = 1; cut < kThree.size(); ++cut)
    bad.emplace_back(kThree.begin(), kThree.begin() + static_cast<long>(cut));
  bad.push_back({4, 0, 'a', 'b', 200, 0, 'c', 0, 0});
  // A count of 1 is less than the two bytes the count itself takes, so it cannot be a valid step.
  bad.push_back({1, 0, 0, 0});
  for (const auto& bytes : bad) {
    LPITEMIDLIST list = Block(bytes);
    EXPECT_EQ(GetPidlSize(list), 0) << bytes.size();
    EXPECT_EQ(GetLastItemID(list), nullptr);
    EXPECT_EQ(CopyPidl(list), nullptr);
    EXPECT_EQ(ConcatPidls(list, list), nullptr);
    EXPECT_EQ(PidlItemCount(list), -1);
    CoTaskMemFree(list);
  }
}

}  // namespace
