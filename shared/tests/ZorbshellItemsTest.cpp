/*
 * Covers the item id list helpers at two levels. The first test builds lists byte by byte and
 * checks sizes, pointers and copies without touching a file. The others use the shell fixture's
 * folder tree: they parse names into lists, ask for display names and attributes, and split paths
 * into drive and rest. Lists live in task memory and belong to the test that made them, so each
 * one ends in DisposePIDL.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/com/TaskMemory.h"
#include "platform/shell/tests/ShellFixture.h"
#include "shared/Zorbheader.h"
#include "shared/Zorbshell.h"

namespace {

using namespace ZorbUTILS;

// A list in task memory with exactly these bytes.
LPITEMIDLIST Block(const std::vector<unsigned char>& bytes) {
  // The block is exactly as long as the data, with no spare bytes behind the list. The caller
  // frees it with DisposePIDL.
  void* block = CoTaskMemAlloc(bytes.size());
  std::memcpy(block, bytes.data(), bytes.size());
  return static_cast<LPITEMIDLIST>(block);
}

std::vector<unsigned char> BytesOf(LPCITEMIDLIST list, int size) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(list);
  return {bytes, bytes + size};
}

// An item starts with a two-byte length, low byte first, that counts itself: 4 covers "ab" and 3
// covers "c". A zero length ends the list, so the size is 4 + 3 + 2 = 9.
const std::vector<unsigned char> kTwo = {4, 0, 'a', 'b', 3, 0, 'c', 0, 0};

TEST(ZorbShellItemIds, SizesCopiesAndJoins) {
  LPITEMIDLIST empty = Block({0, 0});
  LPITEMIDLIST two = Block(kTwo);
  EXPECT_EQ(PIDLSize(nullptr), 0);
  EXPECT_EQ(PIDLSize(empty), 2);
  EXPECT_EQ(PIDLSize(two), 9);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(NextPIDL(two)), reinterpret_cast<unsigned char*>(two) + 4);
  // The result points at the last item inside the same list, or at the list itself if that is
  // empty. Nothing is cut off: the copy of the list made below still has both items.
  EXPECT_EQ(StripLastID(empty), empty);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(StripLastID(two)), reinterpret_cast<unsigned char*>(two) + 4);

  LPITEMIDLIST copy = CopyPIDL(two);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, two);
  EXPECT_EQ(BytesOf(copy, 9), kTwo);

  // A null first list gives a copy of the second one.
  LPITEMIDLIST alone = ConcatPIDLs(nullptr, two);
  EXPECT_EQ(BytesOf(alone, PIDLSize(alone)), kTwo);
  // The first list loses its terminator and the second brings its own: 7 + 3 + 2 = 12 bytes.
  LPITEMIDLIST joined = ConcatPIDLs(two, StripLastID(two));
  EXPECT_EQ(BytesOf(joined, PIDLSize(joined)),
            (std::vector<unsigned char>{4, 0, 'a', 'b', 3, 0, 'c', 3, 0, 'c', 0, 0}));

  ComPtr<IMalloc> allocator;
  ASSERT_EQ(SHGetMalloc(allocator.ReleaseAndGetAddressOf()), S_OK);
  // Copies a single item and adds a terminator, 3 + 2 = 5 bytes, so the result is a list in its
  // own right.
  LPITEMIDLIST last = CopyITEMID(allocator.Get(), StripLastID(two));
  EXPECT_EQ(BytesOf(last, PIDLSize(last)), (std::vector<unsigned char>{3, 0, 'c', 0, 0}));

  LPITEMIDLIST made = CreatePIDL(3);
  ASSERT_NE(made, nullptr);
  // New lists come zeroed, so they already read as empty.
  EXPECT_EQ(BytesOf(made, 3), (std::vector<unsigned char>{0, 0, 0}));
  for (LPITEMIDLIST list : {empty, two, copy, alone, joined, last, made}) DisposePIDL(list);
  DisposePIDL(nullptr);
}

class ZorbShellItems : public ShellFixture {};

TEST_F(ZorbShellItems, NamesAttributesAndIcons) {
  MakeFolder("home/Music/Albums/Live");
  Make("home/Music/song.mp3");
  LPITEMIDLIST music = Parse(Wide("home/Music"));
  ASSERT_NE(music, nullptr);
  ComPtr<IShellFolder> folder = Bind(music);
  ASSERT_TRUE(folder);
  // A variable and not a literal, because ParseDisplayName takes a pointer to writable text.
  String name = u"Albums";
  // This list is relative to the Music folder, so it has a meaning only together with that folder.
  LPITEMIDLIST albums = nullptr;
  ASSERT_EQ(folder->ParseDisplayName(nullptr, nullptr, name.data(), nullptr, &albums, nullptr), S_OK);
  name = u"song.mp3";
  LPITEMIDLIST song = nullptr;
  ASSERT_EQ(folder->ParseDisplayName(nullptr, nullptr, name.data(), nullptr, &song, nullptr), S_OK);

  EXPECT_EQ(DisplayName(folder.Get(), albums, true), Wide("home/Music/Albums"));
  EXPECT_EQ(FolderItemDisplayName(folder.Get(), song, true), Wide("home/Music/song.mp3"));
  EXPECT_EQ(DisplayName(folder.Get(), albums, false), u"Albums");
  EXPECT_EQ(DisplayName(nullptr, albums, false), u"");
  EXPECT_TRUE(IsFolder(folder.Get(), albums));
  EXPECT_FALSE(IsFolder(folder.Get(), song));
  // True because Albums contains the folder Live.
  EXPECT_TRUE(HasChildrenFolders(folder.Get(), albums));
  EXPECT_FALSE(HasChildrenFolders(folder.Get(), song));

  // The name of the last item of a longer list, which stays as it was.
  std::vector<unsigned char> before(static_cast<std::size_t>(PIDLSize(music)));
  std::memcpy(before.data(), music, before.size());
  EXPECT_EQ(DisplayNameABS(desktop_.Get(), music, true), Wide("home/Music"));
  EXPECT_EQ(DisplayNameABS(desktop_.Get(), music, false), u"Music");
  EXPECT_EQ(BytesOf(music, PIDLSize(music)), before);
  EXPECT_EQ(DisplayNameABS(folder.Get(), albums, false), u"Albums");

  EXPECT_GT(ImageIndex(music, false, false), 0);
  for (LPITEMIDLIST list : {music, albums, song}) DisposePIDL(list);
}

TEST_F(ZorbShellItems, DrivesOfPaths) {
  MakeFolder("stick/photos");
  // The stick's letter is the next free one the first time the process sees it.
  const String stick = ExtractDrive(Wide("stick/photos"));
  ASSERT_EQ(stick.size(), 1u);
  // The letter depends on what the process has seen before, so only its range is checked and the
  // cases below use the value found.
  EXPECT_GT(stick[0], u'C');
  EXPECT_EQ(ExtractDrive(Wide("stick")), stick);
  const struct {
    String path;
    String drive;
    String rest;
  } cases[] = {
      {Wide("home/Music"), u"C", Wide("home/Music")},  // on "/"
      {Wide("stick/photos"), stick, u"/photos"},
      {Wide("stick"), stick, u""},
      {u"relative/path", u"", u"relative/path"},
      {u"", u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractDrive(c.path), c.drive) << StringToUtf8(c.path);
    EXPECT_EQ(ExcludeDrive(c.path), c.rest) << StringToUtf8(c.path);
  }
}

}  // namespace
