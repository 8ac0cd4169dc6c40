/*
 * Checks the byte layout of item lists and that damaged or foreign ones are refused. A list is a
 * run of items, each a two-byte count of its own length, a kind byte and an optional name, closed
 * by a zero count. Good lists come from parsing paths and must turn back into the same paths; bad
 * ones are made by cutting or altering a good list, or written out by hand.
 */
#include <cstring>

#include "platform/shell/tests/ShellFixture.h"

namespace {

using ShellLists = ShellFixture;

// A copy of a list's first `bytes` bytes in a task-memory block of exactly that size.
LPITEMIDLIST CutCopy(LPCITEMIDLIST list, std::size_t bytes) {
  void* block = CoTaskMemAlloc(bytes);
  std::memcpy(block, list, bytes);
  return static_cast<LPITEMIDLIST>(block);
}

// Adds up the counts until the zero one, then 2 for that terminator: items of 3 and 8 bytes give 3
// + 8 + 2 = 13. The list must be well formed, as nothing bounds the walk.
std::size_t SizeOf(LPCITEMIDLIST list) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(list);
  std::size_t size = 0;
  for (USHORT count; std::memcpy(&count, bytes + size, 2), count != 0;) size += count;
  return size + 2;
}

TEST_F(ShellLists, ParsingNamesRoundTrip) {
  MakeFolder("home/with blank");
  Make("home/with blank/Grüße ✓.txt");
  Make("home/back\\slash");
  // The literal is split because a hex escape takes every hex digit that follows, and the "b" of
  // "byte" is one.
  Make(std::string("home/bad\xff") + "byte");
  MakeFolder("ram/outside");
  ::symlink(Native("ram/outside").c_str(), Native("home/link").c_str());
  const std::string names[] = {"home/with blank",
                               "home/with blank/Grüße ✓.txt",
                               "home/back\\slash",
                               std::string("home/bad\xff") + "byte",
                               "home/link",
                               "ram/outside",
                               "home"};
  for (const std::string& name : names) {
    LPITEMIDLIST list = Parse(Wide(name));
    ASSERT_NE(list, nullptr) << name;
    // The link must come back under its own name, not as the folder it points to.
    EXPECT_EQ(NameOf(desktop_.Get(), list, SHGDN_FORPARSING), Wide(name)) << name;
    WCHAR path[MAX_PATH];
    EXPECT_TRUE(SHGetPathFromIDListW(list, path)) << name;
    EXPECT_EQ(String(path), Wide(name));
    LPITEMIDLIST again = Parse(path);
    EXPECT_EQ(desktop_->CompareIDs(0, list, again), 0) << name;
    CoTaskMemFree(again);
    CoTaskMemFree(list);
  }
}

TEST_F(ShellLists, AListHoldsAKindAndTheNameOfEachItem) {
  Make("home/a.txt");
  LPITEMIDLIST list = Parse(Wide("home/a.txt"));
  ASSERT_NE(list, nullptr);
  // The second count is 8: two bytes of count, one of kind and five of name.
  const unsigned char expected[] = {3, 0, 1, 8, 0, 9, 'a', '.', 't', 'x', 't', 0, 0};
  ASSERT_EQ(SizeOf(list), sizeof expected);
  EXPECT_EQ(std::memcmp(list, expected, sizeof expected), 0);
  EXPECT_EQ(TaskMemorySize(list), sizeof expected);
  CoTaskMemFree(list);
}

TEST_F(ShellLists, ACutOrOverlongListIsRefused) {
  MakeFolder("home/a/b");
  LPITEMIDLIST list = Parse(Wide("home/a/b"));
  ASSERT_NE(list, nullptr);
  const std::size_t size = SizeOf(list);
  std::vector<LPITEMIDLIST> bad;
  // For home/a/b the size is 3 + 4 + 4 + 2 = 13, so the copies run from 1 to 12 bytes; the longest
  // lacks only the second byte of the terminator.
  for (std::size_t cut = 0; cut < size - 1; ++cut) bad.push_back(CutCopy(list, cut + 1));
  // The last item's count runs past the end.
  LPITEMIDLIST overlong = CutCopy(list, size);
  const auto* bytes = reinterpret_cast<unsigned char*>(overlong);
  const std::size_t lastAt = 3 + 4;  // Home, then "a"
  const USHORT past = 200;
  std::memcpy(const_cast<unsigned char*>(bytes) + lastAt, &past, 2);
  bad.push_back(overlong);
  for (LPITEMIDLIST cutList : bad) {
    // The loop variable is a reference into the vector, so its address gives the index.
    const std::size_t at = &cutList - bad.data();
    EXPECT_EQ(desktop_->CompareIDs(0, cutList, list), E_INVALIDARG) << at;
    ComPtr<IShellFolder> folder;
    EXPECT_EQ(desktop_->BindToObject(cutList, nullptr, IID_IShellFolder,
                                     reinterpret_cast<void**>(folder.ReleaseAndGetAddressOf())),
              E_INVALIDARG);
    STRRET name{};
    EXPECT_EQ(desktop_->GetDisplayNameOf(cutList, SHGDN_FORPARSING, &name), E_INVALIDARG);
    WCHAR path[MAX_PATH];
    EXPECT_FALSE(SHGetPathFromIDListW(cutList, path));
    CoTaskMemFree(cutList);
  }
  CoTaskMemFree(list);
}

TEST_F(ShellLists, ListsOfUnknownKindsOrNamesThatLeaveTheFolderAreRefused) {
  const unsigned char unknownKind[] = {3, 0, 42, 0, 0};
  const unsigned char dotDot[] = {3, 0, 1, 5, 0, 8, '.', '.', 0, 0};
  const unsigned char slash[] = {3, 0, 1, 6, 0, 9, 'a', '/', 'b', 0, 0};
  const unsigned char driveAfterHome[] = {3, 0, 1, 4, 0, 6, '/', 0, 0};
  // The counts in these lists all add up, so a refusal can only come from the kind, the name or
  // the order of items.
  for (const auto* bytes : {unknownKind, dotDot, slash, driveAfterHome}) {
    const auto* list = reinterpret_cast<LPCITEMIDLIST>(bytes);
    STRRET name{};
    EXPECT_EQ(desktop_->GetDisplayNameOf(list, SHGDN_FORPARSING, &name), E_INVALIDARG);
  }
}

}  // namespace
