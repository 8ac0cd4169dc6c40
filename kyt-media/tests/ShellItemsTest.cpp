/*
 * Checks the texts and facts the browsers show for shell items. The first tests call pure helpers
 * with fixed values: sizes, attribute letters, drive letters, paths and index order. The fixture
 * tests make real folders and files, parse their paths into item lists and ask the shell for
 * names, icons, types and order. Lists obtained there are owned by the test and disposed at its
 * end.
 */
#include <gtest/gtest.h>

#include "kyt-media/ShellItemIds.h"
#include "kyt-media/ShellItems.h"
#include "platform/shell/tests/ShellFixture.h"
#include "platform/win/FileNames.h"

namespace {

struct SizeCase {
  unsigned long long bytes;
  const char16_t* explorer;
  const char16_t* viewer;
};

TEST(ShellItemTexts, SizesOfEachBrowser) {
  constexpr unsigned long long KB = 1024;
  // The explorer column rounds bytes up to units of 1024, then rounds to the nearest larger unit
  // once past 1024 kB: 1500 bytes give 2 kB, 1025 kB give 1 MB and 1536 kB give 2 MB. The viewer
  // column divides by 1000, drops the rest and shows at least 1KB: 2500 bytes give 2KB, 1048576
  // give 1048KB and 0 gives 1KB.
  const SizeCase cases[] = {
      {1536, u"2 kB", u"1KB"},
      {0, u"0 kB", u"1KB"},
      {1500, u"2 kB", u"1KB"},
      {2500, u"3 kB", u"2KB"},
      {1024 * KB, u"1024 kB", u"1048KB"},
      {1025 * KB, u"1 MB", u"1049KB"},
      {1536 * KB, u"2 MB", u"1572KB"},
      {5368709120ull, u"5 GB", u"5368709KB"},
      {5000000000ull, u"5 GB", u"5000000KB"},
      {3ull * KB * KB * KB * KB, u"3 TB", u"3298534883KB"},
  };
  for (const SizeCase& row : cases) {
    EXPECT_EQ(ExplorerSizeText(ExplorerSizeKB(row.bytes)), row.explorer) << row.bytes;
    EXPECT_EQ(ViewerSizeText(ViewerSizeKB(row.bytes)), row.viewer) << row.bytes;
  }
}

TEST(ShellItemTexts, AttributeLettersInTheirOrder) {
  // Letters come out in the order R, H, A whatever the order of the flags, and the directory bit
  // adds no letter.
  const std::pair<DWORD, const char16_t*> cases[] = {
      {FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, u"RHA"},
      {FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, u"RA"},
      {FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY, u"S"},
      {FILE_ATTRIBUTE_DIRECTORY, u""},
      {0, u""},
  };
  for (const auto& [bits, letters] : cases) EXPECT_EQ(AttributeLetters(bits), letters) << bits;
}

TEST(ShellItemTexts, ZeroTimeHasNoText) {
  EXPECT_EQ(ModifiedTextOf(FILETIME{0, 0}), u"");
  // FILETIME takes its low half first, so the high half is the second number here.
  const FILETIME y2000{0xD53E8000, 0x01BF53EB};  // 2000-01-01 00:00 UTC
  EXPECT_FALSE(ModifiedTextOf(y2000).empty());
}

TEST(ShellItemTexts, UnitsPathsAndIndexOrder) {
  EXPECT_EQ(DriveLetterFromUnitMask(0x4), u'C');
  // Bits 2 and 3 are both set and the lowest one decides, giving C.
  EXPECT_EQ(DriveLetterFromUnitMask(0x0C), u'C');
  // With none of the 26 letter bits set the result is the character after Z, which is '['; bit 26
  // alone counts as none.
  EXPECT_EQ(DriveLetterFromUnitMask(0), u'[');
  EXPECT_EQ(DriveLetterFromUnitMask(1u << 26), u'[');
  EXPECT_EQ(CollapseBackslashes(u"C:\\\\dir\\\\\\name"), u"C:\\dir\\name");
  EXPECT_EQ(CollapseBackslashes(u"\\\\server\\share"), u"\\server\\share");
  // A separator is added only where the folder does not already end in one.
  EXPECT_EQ(JoinPath(u"/", u"New Folder"), u"/New Folder");
  EXPECT_EQ(JoinPath(u"/a/", u"b"), u"/a/b");
  EXPECT_EQ(JoinPath(u"/a", u"b"), u"/a/b");
  // The larger index sorts first, so comparing 1 with 2 gives 1.
  EXPECT_EQ(CompareIndexesDescending(1, 2), 1);
  EXPECT_EQ(CompareIndexesDescending(2, 2), 0);
  EXPECT_EQ(CompareIndexesDescending(3, 2), -1);
  EXPECT_TRUE(EitherNonZero(0, 1));
  EXPECT_FALSE(EitherNonZero(0, 0));
}

using ShellItemQueries = ShellFixture;

TEST_F(ShellItemQueries, NamesOfListsWithoutWritingThem) {
  MakeFolder("home/docs/sub");
  Make("home/docs/a file.txt");
  LPITEMIDLIST file = Parse(Wide("home/docs/a file.txt"));
  ASSERT_NE(file, nullptr);
  const int size = GetPidlSize(file);
  // This copy is compared with the list after the name queries, to show that they leave its bytes
  // alone.
  LPITEMIDLIST before = CopyPidl(file);
  // With the third argument true, SHGDN_NORMAL gives the full path; with false, as for Home below,
  // it gives the display name.
  EXPECT_EQ(GetShellDisplayName(desktop_.Get(), file, true, SHGDN_NORMAL),
            Wide("home/docs/a file.txt"));
  EXPECT_EQ(GetShellDisplayName(desktop_.Get(), file, false, SHGDN_INFOLDER), u"a file.txt");
  EXPECT_EQ(std::memcmp(before, file, static_cast<std::size_t>(size)), 0);
  LPITEMIDLIST home = Parse(Wide("home"));
  EXPECT_EQ(GetShellDisplayName(desktop_.Get(), home, false, SHGDN_NORMAL), u"Home");
  LPITEMIDLIST broken = CopyPidl(file);
  reinterpret_cast<unsigned char*>(broken)[5] = 42;  // the kind of its second item
  // A list the desktop cannot name yields the text "0", not an empty string.
  EXPECT_EQ(GetShellDisplayName(desktop_.Get(), broken, true, SHGDN_NORMAL), u"0");
  for (LPITEMIDLIST list : {file, before, home, broken}) DisposePIDL(list);
}

TEST_F(ShellItemQueries, FolderAttributesIconsAndTypes) {
  MakeFolder("home/docs/sub");
  Make("home/docs/notes.txt");
  ComPtr<IShellFolder> docs = Bind(Parse(Wide("home/docs")));
  ASSERT_TRUE(docs);
  PIDLIST_RELATIVE sub = nullptr, notes = nullptr;
  // ParseDisplayName takes a pointer to writable text, so the name lives in a String and not in a
  // literal.
  String name = u"sub";
  ASSERT_EQ(docs->ParseDisplayName(nullptr, nullptr, name.data(), nullptr, &sub, nullptr), S_OK);
  name = u"notes.txt";
  ASSERT_EQ(docs->ParseDisplayName(nullptr, nullptr, name.data(), nullptr, &notes, nullptr), S_OK);
  EXPECT_TRUE(ShellItemIsFolder(docs.Get(), sub));
  EXPECT_FALSE(ShellItemHasSubfolders(docs.Get(), sub));
  EXPECT_FALSE(ShellItemIsFolder(docs.Get(), notes));
  // Without a folder to ask, the answer is false.
  EXPECT_FALSE(ShellItemIsFolder(nullptr, notes));
  LPITEMIDLIST absolute = Parse(Wide("home/docs/notes.txt"));
  LPITEMIDLIST folder = Parse(Wide("home/docs/sub"));
  EXPECT_NE(GetShellIconIndex(absolute, false, false), GetShellIconIndex(folder, false, false));
  // For this folder both functions, and both values of the second argument, lead to the same icon.
  EXPECT_EQ(GetShellIconIndex(folder, true, false), ShellIconIndex(folder, false, false));
  EXPECT_FALSE(GetShellTypeName(absolute).empty());
  EXPECT_TRUE(SameShellItem(desktop_.Get(), absolute, absolute));
  EXPECT_FALSE(SameShellItem(desktop_.Get(), absolute, folder));
  // The folder sorts before the file.
  EXPECT_EQ(CompareShellIds(desktop_.Get(), folder, absolute), -1);
  for (LPITEMIDLIST list :
       {static_cast<LPITEMIDLIST>(sub), static_cast<LPITEMIDLIST>(notes), absolute, folder})
    DisposePIDL(list);
}

}  // namespace
