// The item cursor and the edits at it, as the task window drives them.

#include <sys/stat.h>

#include "platform/engines/tessel3/Tessel3Codes.h"
#include "platform/engines/tessel3/tests/Tessel3TestSupport.h"

namespace tessel3::test {
namespace {

// Tests drive one writer through its single cursor: moves place it, adds and new folders go in
// where it stands, and each action leaves its answer in operationLastError. Disc paths start with
// a backslash, and the root has ID 0. The two helpers find items by walking with that same cursor,
// so they leave it somewhere else, and a test has to place it again before an edit that depends on
// it. Adds answer at once, with no wait for a background task.
class ItemTable : public ::testing::Test {
 protected:
  void add(const std::string& path) { writer.ItemAdd(S(path)); }
  // Searches depth first and returns 0 when nothing matches, which is also the root's ID. On a
  // match the cursor stays on the item; otherwise it ends at the root.
  std::uint32_t idOf(const std::string& discPath) {
    std::uint32_t found = 0;
    std::function<bool()> walk = [&] {
      writer.ItemMoveToChild();
      // A move that fails leaves the cursor in place, so an empty folder needs no climb back.
      if (writer.operationLastError() == kNoChild) return false;
      do {
        if (U(writer.itemDestination()) == discPath) return (found = writer.itemID()), true;
        // A fruitless walk of a folder ends on that folder again, so the next move goes on among
        // its siblings.
        if (writer.itemType() == 1 && walk()) return true;
        writer.ItemMoveToNext();
      } while (writer.operationLastError() != kNoNext);
      // Undoes the descent made at the start of this level; without it the caller would go on at
      // the wrong depth.
      writer.ItemMoveToParent();
      return false;
    };
    writer.ItemMoveToRoot();
    walk();
    return found;
  }
  // Lists direct children in their current order and leaves the cursor on the last one, or on the
  // folder itself if it is empty.
  std::vector<std::string> childrenOf(std::uint32_t id) {
    std::vector<std::string> names;
    writer.ItemMoveToID(id);
    writer.ItemMoveToChild();
    if (writer.operationLastError() == kNoChild) return names;
    do {
      names.push_back(U(DataWriter::ExtractFileName(writer.itemDestination())));
      writer.ItemMoveToNext();
    } while (writer.operationLastError() != kNoNext);
    return names;
  }

  TempFolder temp;
  DataWriter writer;
};

TEST_F(ItemTable, CursorAnswers) {
  writer.ItemMoveToChild();
  EXPECT_EQ(writer.operationLastError(), kNoChild);
  EXPECT_EQ(writer.itemID(), 0u);
  add(temp.write("a.txt", "aa"));
  add(temp.write("b.txt", "bbb"));
  struct Step {
    std::function<void()> move;
    std::int32_t code;
    std::string at;
  };
  // The steps run in order, each from where the one before left the cursor. The three that fail in
  // a row all stay at \b.txt, and ID 0 leads to the root.
  const Step steps[] = {
      {[&] { writer.ItemMoveToChild(); }, kItemFound, "\\a.txt"},
      {[&] { writer.ItemMoveToNext(); }, kItemFound, "\\b.txt"},
      {[&] { writer.ItemMoveToNext(); }, kNoNext, "\\b.txt"},
      {[&] { writer.ItemMoveToChild(); }, kNoChild, "\\b.txt"},
      {[&] { writer.ItemMoveToID(987654); }, kUnknownId, "\\b.txt"},
      {[&] { writer.ItemMoveToParent(); }, kItemFound, "\\"},
      {[&] { writer.ItemMoveToID(0); }, kItemFound, "\\"},
  };
  for (const auto& step : steps) {
    step.move();
    EXPECT_EQ(writer.operationLastError(), step.code) << step.at;
    EXPECT_EQ(U(writer.itemDestination()), step.at);
  }
  // Reads never reset the answer; only the next member that acts does.
  EXPECT_EQ(writer.operationLastError(), kItemFound);
  writer.itemSize();
  EXPECT_EQ(writer.operationLastError(), kItemFound);
  // A folder's size is the sum of its files: 2 + 3 bytes.
  EXPECT_EQ(writer.itemSize(), 5);
}

TEST_F(ItemTable, IdsAreNeverReused) {
  add(temp.write("a.txt", "a"));
  const auto first = idOf("\\a.txt");
  writer.ItemMoveToID(first);
  writer.ItemDelete();
  add(temp / "a.txt");
  EXPECT_NE(idOf("\\a.txt"), first);
  // idOf gives 0 for a missing item, which would also differ from the first ID, so this proves
  // that the file was added again.
  EXPECT_NE(idOf("\\a.txt"), 0u);
}

TEST_F(ItemTable, ExistingNamesAndTheMerge) {
  temp.write("music/one.mp3", "1");
  add(temp.write("file.txt", "x"));
  add(temp / "file.txt");
  EXPECT_EQ(writer.operationLastError(), kNameExists);
  add(temp / "music");
  EXPECT_EQ(writer.operationLastError(), 0);
  // Changed on disk after it was added: a merge that replaced the item would show 15 bytes, not 1.
  temp.write("music/one.mp3", "changed, longer");
  temp.write("music/two.mp3", "22");
  add(temp / "music");
  EXPECT_EQ(writer.operationLastError(), kNameExists);
  writer.SetAdditionalParam(u"CD File Replace Mode", std::int64_t{kReplaceMerge});
  add(temp / "music");
  EXPECT_EQ(writer.operationLastError(), 0);
  // The merge adds what is new and keeps what was there.
  const auto listing = Listing(writer);
  EXPECT_EQ(listing.at("\\music\\one.mp3"), 1);
  EXPECT_EQ(listing.at("\\music\\two.mp3"), 2);
  // The listing gives folders the size -1, which tells them from empty files at 0.
  EXPECT_EQ(listing.at("\\music"), -1);
  writer.ItemMoveToID(idOf("\\music"));
  EXPECT_EQ(writer.itemSize(), 3);
}

// A folder named with its trailing separator gives its content, not itself: a video disc's
// parent folder puts VIDEO_TS at the root.
TEST_F(ItemTable, TrailingSeparatorAddsTheContent) {
  temp.write("movie/VIDEO_TS/VTS_01_1.VOB", "vob");
  temp.write("movie/AUDIO_TS/.keep", "");
  temp.write("movie/notes.txt", "n");
  temp.write("other/notes.txt", "other");
  temp.write("other/VIDEO_TS/extra.IFO", "ifo");
  add(temp / "movie/");
  EXPECT_EQ(writer.operationLastError(), 0);
  // Two separators count like one. Content added this way joins folders of the same name without
  // the merge mode, and notes.txt, already there, keeps its 1 byte without an error.
  add(temp / "other//");
  EXPECT_EQ(writer.operationLastError(), 0);
  const std::map<std::string, std::int64_t> expected{
      {"\\AUDIO_TS", -1},          {"\\AUDIO_TS\\.keep", 0},
      {"\\VIDEO_TS", -1},          {"\\VIDEO_TS\\VTS_01_1.VOB", 3},
      {"\\VIDEO_TS\\extra.IFO", 3}, {"\\notes.txt", 1}};
  EXPECT_EQ(Listing(writer), expected);
  // Without the separator the folder itself comes; a file path is a file either way.
  add(temp / "movie");
  EXPECT_EQ(writer.operationLastError(), 0);
  // The separator is dropped for a file, so this is notes.txt again, and the root already has that
  // name.
  add(temp / "other/notes.txt/");
  EXPECT_EQ(writer.operationLastError(), kNameExists);
  const auto listing = Listing(writer);
  EXPECT_EQ(listing.count("\\movie\\VIDEO_TS\\VTS_01_1.VOB"), 1u);
  // The six more are movie, its two folders and the three files in them and beside them.
  EXPECT_EQ(listing.size(), expected.size() + 6);
}

TEST_F(ItemTable, ExtensionPassesIntoOneFolder) {
  temp.write("album/a.mp3", "a");
  temp.write("album/b.WMA", "b");
  temp.write("album/c.txt", "c");
  temp.write("album/notes/readme.txt", "r");
  temp.write("album/more/d.wma", "d");
  writer.SetAdditionalParam(u"Sort File Ext", S("*.mp3"));
  writer.SetAdditionalParam(u"CD File Replace Mode", std::int64_t{kReplacePlain});
  add(temp / "album");
  EXPECT_EQ(writer.operationLastError(), 0);
  // The second pass needs the merge mode, since album exists by then and a plain add would be
  // refused.
  writer.SetAdditionalParam(u"CD File Replace Mode", std::int64_t{kReplaceMerge});
  writer.SetAdditionalParam(u"Sort File Ext", S("*.wma"));
  add(temp / "album");
  EXPECT_EQ(writer.operationLastError(), 0);
  // The pattern *.wma also takes b.WMA, so case does not count. The folder more comes with its
  // match, while notes, where neither pattern matches, does not appear.
  const std::map<std::string, std::int64_t> expected{{"\\album", -1},
                                                     {"\\album\\a.mp3", 1},
                                                     {"\\album\\b.WMA", 1},
                                                     {"\\album\\more", -1},
                                                     {"\\album\\more\\d.wma", 1}};
  EXPECT_EQ(Listing(writer), expected);
}

TEST_F(ItemTable, LinksAndUnreadableSources) {
  const std::string target = temp.write("real/content.bin", std::string(300, 'z'));
  fs::create_symlink(target, temp / "link.bin");
  temp.write("tree/plain.txt", "p");
  // Met inside a folder, a link to a folder is passed over without an error; a link to a file,
  // added by itself, gives the target's 300 bytes.
  fs::create_directory_symlink(temp / "real", temp / "tree/folder-link");
  // A pipe is neither file nor folder, and opening one to read could block, so it must be refused.
  ASSERT_EQ(mkfifo((temp / "pipe").c_str(), 0600), 0);
  add(temp / "link.bin");
  EXPECT_EQ(writer.operationLastError(), 0);
  add(temp / "pipe");
  EXPECT_EQ(writer.operationLastError(), kCannotAddFile);
  add(temp / "missing");
  EXPECT_EQ(writer.operationLastError(), kCannotAddFile);
  add(temp / "tree");
  EXPECT_EQ(writer.operationLastError(), 0);
  const std::map<std::string, std::int64_t> expected{
      {"\\link.bin", 300}, {"\\tree", -1}, {"\\tree\\plain.txt", 1}};
  EXPECT_EQ(Listing(writer), expected);
  temp.write("tree2/ok.txt", "o");
  const std::string locked = temp.write("tree2/locked.txt", "l");
  chmod(locked.c_str(), 0);
  if (access(locked.c_str(), R_OK) != 0) {  // root reads everything
    add(temp / "tree2");
    // One unreadable file sets the error but does not undo the add: ok.txt still comes in.
    EXPECT_EQ(writer.operationLastError(), kCannotAddFile);
    EXPECT_EQ(Listing(writer).count("\\tree2\\ok.txt"), 1u);
  }
}

TEST_F(ItemTable, FoldersAndRenames) {
  writer.ItemCreateFolder(u"My New Folder");
  const auto first = writer.itemID();
  EXPECT_EQ(U(writer.itemSource()), "My New Folder");
  // Creating a folder moves the cursor onto it; without this step the second folder would go
  // inside the first and need no number.
  writer.ItemMoveToRoot();
  writer.ItemCreateFolder(u"My New Folder");
  EXPECT_NE(writer.itemID(), first);
  EXPECT_EQ(U(writer.itemDestination()), "\\My New Folder (2)");
  EXPECT_EQ(U(writer.itemSource()), "My New Folder (2)");
  // A file cursor adds into its parent.
  add(temp.write("x.txt", "x"));
  writer.ItemMoveToID(idOf("\\My New Folder (2)\\x.txt"));
  writer.ItemCreateFolder(u"inner");
  EXPECT_EQ(U(writer.itemDestination()), "\\My New Folder (2)\\inner");

  // ID 0 is the root, whose name is the volume label.
  writer.ItemRename(0, u"Holiday 2026");
  EXPECT_EQ(writer.operationLastError(), 0);
  EXPECT_EQ(U(writer.volumeLabel()), "Holiday 2026");
  // Creating a folder numbers a name that is taken; renaming refuses it and changes nothing.
  writer.ItemRename(first, u"My New Folder (2)");
  EXPECT_EQ(writer.operationLastError(), kNameExists);
  writer.ItemRename(first, u"Фото");
  EXPECT_EQ(writer.operationLastError(), 0);
  writer.ItemMoveToID(first);
  EXPECT_EQ(U(writer.itemDestination()), "\\Фото");
  writer.ItemMoveToRoot();
  writer.ItemDelete();
  EXPECT_EQ(writer.operationLastError(), kCannotDeleteItem);
}

TEST_F(ItemTable, CopyAndMoveRefusals) {
  add(temp.write("top/inner/deep.txt", "d"));
  add(temp / "top");
  add(temp.write("deep.txt", "dd"));
  const auto top = idOf("\\top"), inner = idOf("\\top\\inner"), file = idOf("\\deep.txt");
  struct Case {
    std::uint32_t id, folder;
    std::int32_t mode, code;
  };
  // Mode 1 copies and mode 0 moves. The rows share one tree and build on each other: the copy made
  // in the seventh is what refuses the move in the eighth.
  const Case cases[] = {
      {top, top, 0, kMoveRefused},       // into itself
      {top, inner, 0, kMoveRefused},     // below itself
      {file, file, 0, kMoveRefused},     // a file is no folder
      {0, top, 0, kMoveRefused},         // the root stays
      {file, inner, 0, kMoveNameExists}, // "deep.txt" is there
      {file, 424242, 0, kUnknownId},
      {file, top, 1, 0},                 // a copy
      {file, top, 0, kMoveNameExists},   // the copy holds the name
      {inner, 0, 0, 0},                  // a move to the root
  };
  for (const auto& c : cases) {
    writer.ItemCopyMove(c.id, c.folder, c.mode);
    EXPECT_EQ(writer.operationLastError(), c.code) << c.id << " to " << c.folder;
  }
  // The copy left its original at the root, and the moved folder took deep.txt along.
  const auto listing = Listing(writer);
  EXPECT_EQ(listing.count("\\top\\deep.txt"), 1u);
  EXPECT_EQ(listing.count("\\deep.txt"), 1u);
  EXPECT_EQ(listing.count("\\inner\\deep.txt"), 1u);
  EXPECT_EQ(listing.count("\\top\\inner"), 0u);
}

TEST_F(ItemTable, SortInsertAndCommonLevel) {
  add(temp.write("b.txt", "bbbb"));
  add(temp.write("A.dat", "a"));
  add(temp.write("c.bin", "cc"));
  temp.write("zeta/z.txt", "z");
  add(temp / "zeta");
  writer.SetAdditionalParam(u"SortByName", std::int64_t{0});
  // Folders come first, then files by name without regard to case, so A.dat stands before b.txt.
  EXPECT_EQ(childrenOf(0), (std::vector<std::string>{"zeta", "A.dat", "b.txt", "c.bin"}));
  writer.SetAdditionalParam(u"SortBySize", std::int64_t{0});
  // Sizes 1, 2 and 4.
  EXPECT_EQ(childrenOf(0), (std::vector<std::string>{"zeta", "A.dat", "c.bin", "b.txt"}));
  writer.SetAdditionalParam(u"SortByType", std::int64_t{0});
  // Ordered by extension: bin, dat, txt.
  EXPECT_EQ(childrenOf(0), (std::vector<std::string>{"zeta", "c.bin", "A.dat", "b.txt"}));
  // Takes two calls: this one names the item to move, the next names the one it goes in front of
  // and does the move.
  writer.SetAdditionalParam(u"ItemInsertedItem", std::int64_t{idOf("\\b.txt")});
  writer.SetAdditionalParam(u"ItemInsertItemAt", std::int64_t{idOf("\\c.bin")});
  EXPECT_EQ(childrenOf(0), (std::vector<std::string>{"zeta", "b.txt", "c.bin", "A.dat"}));

  add(temp.write("other/b.txt", "other b"));
  writer.ItemMoveToRoot();
  add(temp / "other");
  writer.SetAdditionalParam(u"Common level", std::int64_t{0});
  // Files from the folders come up to the root and the folders vanish. Those already there keep
  // their order and names, so the b.txt from other becomes "b (2).txt".
  EXPECT_EQ(childrenOf(0), (std::vector<std::string>{"b.txt", "c.bin", "A.dat", "z.txt",
                                                     "b (2).txt"}));
}

TEST_F(ItemTable, NoSourceIsEmpty) {
  add(temp.write("f/g.txt", "g"));
  add(temp / "f");
  writer.ItemCreateFolder(u"made");
  // Checks the item at the cursor, then everything below it, and returns with the cursor where it
  // began.
  std::function<void()> walk = [&] {
    EXPECT_FALSE(writer.itemSource().empty()) << U(writer.itemDestination());
    writer.ItemMoveToChild();
    if (writer.operationLastError() == kNoChild) return;
    do {
      walk();
      writer.ItemMoveToNext();
    } while (writer.operationLastError() != kNoNext);
    writer.ItemMoveToParent();
  };
  writer.ItemMoveToRoot();
  walk();
  // The walk has climbed back to the root, which names no file on disk but still gives a source.
  EXPECT_EQ(U(writer.itemSource()), "My Disc");
}

}  // namespace
}  // namespace tessel3::test
