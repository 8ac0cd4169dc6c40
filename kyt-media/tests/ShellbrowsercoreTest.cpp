/*
 * Runs TShellListCore and the tree helper functions against folders that a fixture makes on disk.
 * ShellListing fills home/m, and Browser joins a core to a fake list control, so a test lists a
 * folder by name and reads back records, selected rows and logged list calls. Tests that loop over
 * policies share one tree, so files added or deleted within a round are put back. ID lists are
 * freed by whoever parsed them: Browser frees its own, the tests the rest.
 */
#include "kyt-media/ShellItemIds.h"
#include "kyt-media/Shellbrowsercore.h"
#include "kyt-media/tests/ShellListFakes.h"
#include "platform/shell/tests/ShellFixture.h"
#include "platform/vcl/Controls.h"

namespace {

using ::testing::ElementsAre;

// Lists folders through the core as the browsers' SetListPath does: bind, populate, and the
// listed folder's list becomes the list folder.
template <class Record>
class Browser {
 public:
  // The core receives list here, so list must stay declared before core: members are built in
  // declaration order. The fixture is kept by reference and must outlive the browser.
  Browser(ShellFixture& shell, const TShellBrowserPolicy& policy)
      : core(policy, list), shell_(shell) {}
  ~Browser() {
    for (LPITEMIDLIST pidl : folders_) DisposePIDL(pidl);
  }

  // Gives false when the name does not parse or the core cannot populate. The ID list is stored
  // before binding, so it is freed even after a failure, and it lives until the destructor because
  // ListFolder is set to it.
  bool List(const std::string& name) {
    LPITEMIDLIST pidl = shell_.Parse(shell_.Wide(name));
    if (pidl == nullptr) return false;
    folders_.push_back(pidl);
    ComPtr<IShellFolder> folder = shell_.Bind(pidl);
    if (!core.PopulateIDList(folder.Get(), pidl)) return false;
    core.ListFolder = pidl;
    return true;
  }
  // The reload test expects the listing to lower the flag again, so a later List is a plain one.
  bool Reload(const std::string& name) {
    core.ReloadFlag = true;
    return List(name);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (Record* record : core.Records()) names.push_back(StringToUtf8(record->DisplayName));
    return names;
  }
  std::vector<std::string> SelectedNames() const {
    std::vector<std::string> names;
    for (int row : list.SelectedRows())
      names.push_back(StringToUtf8(core.GetShellItem(row)->DisplayName));
    return names;
  }
  // For a name that is not listed this gives the number of records, one past the last valid row.
  int RowOf(const std::string& name) const {
    const std::vector<std::string> names = Names();
    return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
  }

  FakeFileList list;
  TShellListCore<Record> core;

 private:
  ShellFixture& shell_;
  std::vector<LPITEMIDLIST> folders_;
};

// Unfiltered, home/m lists A, b, .hidden, noext, notes.txt and Song.MP3 in rows 0 to 5; expected
// row numbers in the tests rest on this order.
class ShellListing : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    for (const char* folder : {"home/m/A", "home/m/b"}) MakeFolder(folder);
    for (const char* file :
         {"home/m/Song.MP3", "home/m/notes.txt", "home/m/noext", "home/m/.hidden"})
      Make(file);
  }
};

struct PolicyCase {
  const char* name;
  const TShellBrowserPolicy& policy;
};
const PolicyCase kPolicies[] = {{"explorer", ExplorerPolicy},
                                {"viewer", FileViewerPolicy},
                                {"skinned viewer", SkinnedViewerPolicy}};

TEST_F(ShellListing, FoldersFirstInShellOrderAndFilesThroughTheFilter) {
  for (const PolicyCase& row : kPolicies) {
    Browser<TShellItem> browser(*this, row.policy);
    // The pattern is lower case and the file is Song.MP3, so this also needs matching that ignores
    // case.
    browser.core.SetFilters(u"Audio|*.mp3;*.wav");
    std::vector<String> offered;
    // Records the full paths offered. Folders and files the filter rejects must not reach this
    // handler.
    browser.core.OnAddition = [&](const String& path, bool&) { offered.push_back(path); };
    ASSERT_TRUE(browser.List("home/m")) << row.name;
    EXPECT_THAT(browser.Names(), ElementsAre("A", "b", "Song.MP3")) << row.name;
    EXPECT_EQ(offered, std::vector<String>{Wide("home/m/Song.MP3")}) << row.name;
    EXPECT_EQ(browser.list.count, 3);
    EXPECT_THAT(browser.SelectedNames(), ElementsAre("A"));
    EXPECT_EQ(browser.list.focused, 0);
    EXPECT_EQ(browser.list.cursors, (std::vector<int>{crHourGlass, 0})) << row.name;
    EXPECT_EQ(browser.list.updates, 0);
    TShellItem* song = browser.core.GetShellItem(2);
    // Listing leaves the details unread until CheckShellItems is called for the row.
    EXPECT_TRUE(song->DetailsPending);
    EXPECT_EQ(GetShellDisplayName(browser.core.DesktopFolder(), song->FullPidl, true, SHGDN_NORMAL),
              Wide("home/m/Song.MP3"));
  }
  // Without filters every file is listed, the hidden one included; OnAddition can hide one.
  Browser<TspFVShellItem> skinned(*this, SkinnedViewerPolicy);
  skinned.core.OnAddition = [](const String& path, bool& allow) {
    allow = !path.ends_with(u"notes.txt");
  };
  ASSERT_TRUE(skinned.List("home/m"));
  EXPECT_THAT(skinned.Names(), ElementsAre("A", "b", ".hidden", "noext", "Song.MP3"));
  EXPECT_TRUE(skinned.core.GetShellItem(0)->NeedDetails);
}

TEST_F(ShellListing, ASameFolderListingKeepsTheSelectionAnotherSelectsRowZero) {
  for (const PolicyCase& row : kPolicies) {
    Browser<TShellItem> browser(*this, row.policy);
    ASSERT_TRUE(browser.List("home/m"));
    browser.list.ClearSelection();
    browser.list.SelectRow(browser.RowOf("notes.txt"));
    browser.list.SelectRow(browser.RowOf("Song.MP3"));
    Make("home/m/0 first.txt");  // sorts before both
    // The new file takes row 3, which moves notes.txt from row 4 to 5 and Song.MP3 from 5 to 6, so
    // the selection has to follow the items and not their row numbers.
    ASSERT_TRUE(browser.List("home/m"));
    EXPECT_THAT(browser.SelectedNames(), ElementsAre("notes.txt", "Song.MP3")) << row.name;
    std::filesystem::remove(Native("home/m/0 first.txt"));
    ASSERT_TRUE(browser.List("home/m/A"));
    EXPECT_TRUE(browser.Names().empty());
    EXPECT_TRUE(browser.list.selected.empty());
    MakeFolder("home/m/b/inner");
    ASSERT_TRUE(browser.List("home/m/b"));
    EXPECT_THAT(browser.SelectedNames(), ElementsAre("inner"));
  }
}

TEST_F(ShellListing, TheExplorerAsksBeforeCarryingASelectedRow) {
  Browser<TShellItem> browser(*this, ExplorerPolicy);
  ASSERT_TRUE(browser.List("home/m"));
  browser.list.ClearSelection();
  browser.list.SelectRow(browser.RowOf("A"));
  browser.list.SelectRow(browser.RowOf("noext"));
  // Setting process to false keeps a row out of the carried selection. A was selected too, so its
  // absence afterwards comes from this handler.
  browser.core.OnCheckItem = [&](int row, bool& process) {
    process = browser.core.GetShellItem(row)->DisplayName != u"A";
  };
  ASSERT_TRUE(browser.List("home/m"));
  EXPECT_THAT(browser.SelectedNames(), ElementsAre("noext"));
}

TEST_F(ShellListing, TheLevelUpMarkSelectsTheFolderLeft) {
  MakeFolder("home/m/c");
  Browser<TShellItem> browser(*this, FileViewerPolicy);
  LPITEMIDLIST left = Parse(Wide("home/m/b"));
  // The listing clears the mark without freeing the ID list: the test sets the same one three
  // times and disposes of it at the end.
  browser.core.LevelUpMark = left;
  ASSERT_TRUE(browser.List("home/m"));
  EXPECT_THAT(browser.SelectedNames(), ElementsAre("b"));
  EXPECT_EQ(browser.list.focused, 1);
  EXPECT_EQ(browser.core.LevelUpMark, nullptr);
  EXPECT_THAT(browser.list.log, ElementsAre("visible 1", "relayout"));
  // The skinned viewer lays the list out again only when the row is not in view.
  Browser<TspFVShellItem> skinned(*this, SkinnedViewerPolicy);
  skinned.core.LevelUpMark = left;
  ASSERT_TRUE(skinned.List("home/m"));
  EXPECT_TRUE(skinned.list.log.empty());
  // With one row in view, b at row 1 has to be scrolled to. The mark is set before home is listed,
  // where b is no item, and must still be set when home/m follows.
  skinned.list.visibleRows = 1;
  skinned.core.LevelUpMark = left;
  ASSERT_TRUE(skinned.List("home"));
  ASSERT_TRUE(skinned.List("home/m"));
  EXPECT_THAT(skinned.list.log, ElementsAre("visible 0", "visible 1", "relayout"));
  DisposePIDL(left);
}

TEST_F(ShellListing, AFolderThatCannotBeListedLeavesTheRecords) {
  MakeFolder("home/gone");
  Browser<TShellItem> browser(*this, ExplorerPolicy);
  ASSERT_TRUE(browser.List("home/m"));
  // Parsed and bound while the folder exists, so that after the deletion the failure comes from
  // PopulateIDList itself and not from an earlier step.
  LPITEMIDLIST gone = Parse(Wide("home/gone"));
  ComPtr<IShellFolder> folder = Bind(gone);
  IShellFolder* before = browser.core.CurrentFolder();
  std::filesystem::remove(Native("home/gone"));
  EXPECT_FALSE(browser.core.PopulateIDList(folder.Get(), gone));
  EXPECT_EQ(browser.Names().size(), 6u);
  EXPECT_EQ(browser.core.CurrentFolder(), before);
  EXPECT_EQ(browser.list.cursor, 0);
  DisposePIDL(gone);
}

TEST_F(ShellListing, ReloadAppendsNewFilesAndDropsDeletedOnes) {
  for (const TShellBrowserPolicy* policy : {&ExplorerPolicy, &FileViewerPolicy}) {
    Browser<TShellItem> browser(*this, *policy);
    browser.list.thumbnails = true;
    std::vector<int> removed, queued;
    browser.core.OnThumbnailRemoved = [&](int at) { removed.push_back(at); };
    browser.core.OnThumbnailAdded = [&](int at) { queued.push_back(at); };
    ASSERT_TRUE(browser.List("home/m"));
    browser.list.ClearSelection();
    browser.list.SelectRow(browser.RowOf("noext"));
    browser.list.SelectRow(browser.RowOf("Song.MP3"));
    Make("home/m/0 new.txt");
    Make("home/m/zz new.txt");
    std::filesystem::remove(Native("home/m/notes.txt"));
    // A reload edits the records in place: notes.txt leaves row 4, Song.MP3 moves up from 5 to 4,
    // and the new files go to rows 5 and 6, although sorting would put 0 new.txt at row 3.
    ASSERT_TRUE(browser.Reload("home/m"));
    EXPECT_THAT(browser.Names(),
                ElementsAre("A", "b", ".hidden", "noext", "Song.MP3", "0 new.txt", "zz new.txt"));
    EXPECT_EQ(browser.list.count, 7);
    EXPECT_THAT(browser.SelectedNames(), ElementsAre("noext", "Song.MP3"));
    EXPECT_THAT(removed, ElementsAre(4));
    // Thumbnails of added files are queued from the last row upward.
    EXPECT_THAT(queued, ElementsAre(6, 5));
    EXPECT_FALSE(browser.core.ReloadFlag);
    // The next plain listing sorts again.
    ASSERT_TRUE(browser.List("home/m"));
    EXPECT_EQ(browser.Names()[2], ".hidden");
    EXPECT_EQ(browser.Names()[3], "0 new.txt");
    std::filesystem::remove(Native("home/m/0 new.txt"));
    std::filesystem::remove(Native("home/m/zz new.txt"));
    Make("home/m/notes.txt");
  }
}

TEST_F(ShellListing, DetailsAreReadOnceInEachBrowsersUnits) {
  // 1536 bytes are 1.5 KB, which tells the two units apart: the explorer shows 2, the skinned
  // viewer 1. The temporary stream closes at the end of the statement, so the bytes are written
  // before anything reads the size.
  std::ofstream(Native("home/m/Song.MP3")) << std::string(1536, 'x');
  Browser<TShellItem> explorer(*this, ExplorerPolicy);
  Browser<TspFVShellItem> skinned(*this, SkinnedViewerPolicy);
  ASSERT_TRUE(explorer.List("home/m"));
  ASSERT_TRUE(skinned.List("home/m"));
  const int row = explorer.RowOf("Song.MP3");
  explorer.core.CheckShellItems(row, false);
  skinned.core.CheckShellItems(skinned.RowOf("Song.MP3"), false);
  TShellItem* song = explorer.core.GetShellItem(row);
  EXPECT_FALSE(song->DetailsPending);
  EXPECT_EQ(song->SizeKB, 2);
  EXPECT_EQ(ShellSizeText(ExplorerPolicy, song->SizeKB), u"2 kB");
  EXPECT_EQ(skinned.core.GetShellItem(skinned.RowOf("Song.MP3"))->SizeK, 1);
  EXPECT_FALSE(song->ModifiedText.empty());
  EXPECT_FALSE(song->TypeName.empty());
  EXPECT_EQ(song->Attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  // The new size would give another number, but DetailsPending is already false, so the next check
  // leaves the record as it is.
  std::ofstream(Native("home/m/Song.MP3")) << std::string(5000, 'x');
  explorer.core.CheckShellItems(row, false);
  EXPECT_EQ(song->SizeKB, 2);  // read once
  explorer.core.CheckShellItems(0, false);
  EXPECT_EQ(explorer.core.GetShellItem(0)->Attributes & FILE_ATTRIBUTE_DIRECTORY,
            FILE_ATTRIBUTE_DIRECTORY);
}

// The index counts name and pattern pairs from 1. Setting an equal string returns false and keeps
// index 3; a string with one pair returns true and gives 1. Asking for 7 when there is one pair
// leaves 1.
TEST_F(ShellListing, FilterIndexStaysInRange) {
  Browser<TShellItem> browser(*this, ExplorerPolicy);
  EXPECT_TRUE(browser.core.SetFilters(u"A|*.a|B|*.b|C|*.c"));
  browser.core.SetFilterIndex(3);
  EXPECT_FALSE(browser.core.SetFilters(u"A|*.a|B|*.b|C|*.c"));
  EXPECT_EQ(browser.core.FilterIndex(), 3);
  EXPECT_TRUE(browser.core.SetFilters(u"Audio|*.mp3"));
  EXPECT_EQ(browser.core.FilterIndex(), 1);
  ASSERT_TRUE(browser.List("home/m"));
  EXPECT_THAT(browser.Names(), ElementsAre("A", "b", "Song.MP3"));
  browser.core.SetFilterIndex(7);
  EXPECT_EQ(browser.core.FilterIndex(), 1);
}

struct DriveCase {
  const char* name;
  const TShellBrowserPolicy& policy;
  TDriveShowFlags flags;
  std::vector<std::string> drives;
};

TEST_F(ShellListing, TheDriveFilterHidesKindsOfDrive) {
  // The RAM disk here is no user volume, so Computer does not list it.
  WriteMounts({"cd", "stick", "ram"});
  const TDriveShowFlags all;
  const TDriveShowFlags noCd{.CD = false};
  const TDriveShowFlags noRemovable{.Removable = false};
  const TDriveShowFlags noRam{.RAM = false};
  const DriveCase cases[] = {
      {"all", ExplorerPolicy, all, {"File System", "cd", "stick"}},
      {"no CD", ExplorerPolicy, noCd, {"File System", "stick"}},
      {"no CD", SkinnedViewerPolicy, noCd, {"File System", "stick"}},
      {"no removable", FileViewerPolicy, noRemovable, {"File System", "cd"}},
      {"no RAM", ExplorerPolicy, noRam, {"File System", "cd", "stick"}},
  };
  for (const DriveCase& row : cases) {
    Browser<TShellItem> browser(*this, row.policy);
    browser.core.ShowFlags = row.flags;
    LPITEMIDLIST computer = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer), S_OK);
    ComPtr<IShellFolder> folder = Bind(computer);
    ASSERT_TRUE(browser.core.PopulateIDList(folder.Get(), computer));
    EXPECT_EQ(browser.Names(), row.drives) << row.name;
    DisposePIDL(computer);
  }
  // Inside a hidden kind of drive nothing is listed; places without a path pass.
  Make("stick/song.mp3");
  Browser<TShellItem> browser(*this, FileViewerPolicy);
  browser.core.ShowFlags = noRemovable;
  // The listing succeeds with no records, unlike a failed one, which returns false and keeps the
  // old records.
  ASSERT_TRUE(browser.List("stick"));
  EXPECT_TRUE(browser.Names().empty());
  // An empty ID list stands for the desktop itself. This one is on the stack, so it is not
  // disposed of.
  const ITEMIDLIST desktop{};
  ASSERT_TRUE(browser.core.PopulateIDList(desktop_.Get(), &desktop));
  EXPECT_THAT(browser.Names(), ElementsAre("Home", "Computer", "Network"));
}

TEST_F(ShellListing, TreeSearchesAndEntryCounts) {
  FakeTree tree;
  FakeTree::FakeNode b, a, m, home;
  b.data = Parse(Wide("home/m/b"));
  a.data = Parse(Wide("home/m/A"));
  m.data = Parse(Wide("home/m"));
  m.children = {&a, &b};
  home.data = Parse(Wide("home"));
  home.children = {&m};
  // Parsed apart from b.data, so FindDir has to compare the contents of ID lists and not their
  // pointers.
  LPITEMIDLIST wanted = Parse(Wide("home/m/b"));
  LPITEMIDLIST absent = Parse(Wide("home/m/Song.MP3"));
  EXPECT_EQ(FindDir(tree, desktop_.Get(), wanted, &home), &b);
  EXPECT_EQ(FindDir(tree, desktop_.Get(), absent, &home), nullptr);
  // Direct children count and deeper ones do not: b is a child of m but a grandchild of home.
  EXPECT_TRUE(IsInNode(tree, desktop_.Get(), &m, wanted));
  EXPECT_FALSE(IsInNode(tree, desktop_.Get(), &home, wanted));
  // Files count as well as folders: A, b, noext, notes.txt and Song.MP3 make 5. A file given in
  // place of a folder yields -1, which cannot be taken for an empty folder.
  EXPECT_EQ(SubDirCount(desktop_.Get(), m.data), 5);  // .hidden is not counted
  EXPECT_EQ(SubDirCount(desktop_.Get(), absent), -1);
  for (LPITEMIDLIST list : {a.data, b.data, m.data, home.data, wanted, absent}) DisposePIDL(list);
}

}  // namespace
