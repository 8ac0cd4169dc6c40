/*
 * Runs the file commands of a shell browser (new folder, rename, delete, collecting the selection)
 * on real files and checks disk, records, list and tree together. Commands joins a TShellListCore
 * and a TShellFileCommands to a fake list and a fake tree whose logs show which calls were made.
 * The listed folder is named by Path and by the selected tree node; clearing Path or selecting the
 * root stands for the desktop. The policy passed in decides between the explorer's and the
 * viewers' behaviour. DeleteFolderTree, CreateNewFolder and TChangedFolderMark are also tested on
 * their own.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "kyt-media/ShellFileOperations.h"
#include "kyt-media/ShellItemIds.h"
#include "kyt-media/Shellbrowsercommands.h"
#include "kyt-media/tests/ShellListFakes.h"
#include "platform/shell/tests/ShellFixture.h"
#include "platform/win/Clock.h"
#include "platform/win/WinErrors.h"

namespace {

using ::testing::ElementsAre;
namespace fs = std::filesystem;

// A browser over the fakes: the desktop root, the listed folder's node selected under it, the
// core's records of that folder and the commands; Refresh and SetPath list again.
template <class Record>
class Commands {
 public:
  Commands(ShellFixture& shell, const TShellBrowserPolicy& policy, const std::string& folder)
      : core(policy, list), commands(policy, core, list, tree), shell_(shell) {
    // An empty id list stands for the desktop. Both nodes' id lists belong to this class and are
    // released in the destructor.
    root.data = CopyPidl(&empty_);
    root.text = "Desktop";
    node.data = shell.Parse(shell.Wide(folder));
    node.text = folder;
    FakeTree::Link(root, {&node});
    tree.root = &root;
    tree.selected = &node;
    commands.Refresh = [this] {
      ++refreshes;
      List();
    };
    // Only records the path and does not list again, so a test can see that a new listing was
    // requested while the records stay as the command left them.
    commands.SetPath = [this](const String& path) { paths.push_back(path); };
    List();
  }
  ~Commands() {
    DisposePIDL(root.data);
    DisposePIDL(node.data);
  }
  // Fills the core from the folder of the listed node, then sets ListFolder and Path to match. It
  // runs in the constructor and on Refresh; a test calls it again after changing the folder on
  // disk.
  void List() {
    ComPtr<IShellFolder> folder = shell_.Bind(node.data);
    ASSERT_TRUE(core.PopulateIDList(folder.Get(), node.data));
    core.ListFolder = node.data;
    commands.Path = GetShellDisplayName(core.DesktopFolder(), node.data, true, SHGDN_NORMAL);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (Record* record : core.Records()) names.push_back(StringToUtf8(record->DisplayName));
    return names;
  }
  // A name without a record gives the number of records, one past the last row. Tests compare with
  // core.Count() to say that a record is gone.
  int RowOf(const std::string& name) const {
    const std::vector<std::string> names = Names();
    return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
  }
  // Replaces the selection. The names have to be listed, since a missing one would select the row
  // past the end.
  void Select(std::initializer_list<const char*> names) {
    list.ClearSelection();
    for (const char* name : names) list.SelectRow(RowOf(name));
  }
  // A child node under the listed folder's node, as the tree shows a sub-folder.
  void AddChildNode(const std::string& name) {
    // The node's text is the part after the last slash: home/m/Sub becomes Sub.
    tree.AddChild(&node, shell_.Wide(name).substr(shell_.Wide(name).rfind(u'/') + 1),
                  shell_.Parse(shell_.Wide(name)), 0, 0, false);
    // Forgets the call just made, so the log holds only what the command under test does.
    tree.log.clear();
  }

  // The list, the tree and the nodes come before core and commands: members are built in this
  // order and those two are constructed from the fakes.
  FakeFileList list;
  FakeTree tree;
  FakeTree::FakeNode root;
  FakeTree::FakeNode node;
  TShellListCore<Record> core;
  TShellFileCommands<Record> commands;
  int refreshes = 0;
  std::vector<String> paths;

 private:
  ShellFixture& shell_;
  ITEMIDLIST empty_{};
};

class ShellCommands : public ShellFixture {
 protected:
  void SetUp() override {
    // The fixture's own set-up goes first; the folders made below lie in the place it prepares.
    ShellFixture::SetUp();
    MakeFolder("home/m/Sub/deep");
    for (const char* file : {"home/m/one.txt", "home/m/two.txt", "home/m/three.txt"}) Make(file);
  }
  // Uses lstat, so a link counts as itself: one whose target is gone still exists, and a removed
  // link is gone even if its target stays.
  bool Exists(const std::string& name) const {
    struct stat info {};
    return ::lstat(Native(name).c_str(), &info) == 0;
  }
};

TEST_F(ShellCommands, DeletingAFolderTreeRemovesDotEntriesAndLinksButNeverTheirTargets) {
  MakeFolder("outside/keep");
  Make("outside/keep/file");
  MakeFolder("home/t/.cache/inner");
  MakeFolder("home/t/.git");
  Make("home/t/.cache/inner/x");
  Make("home/t/file");
  // One link leads to a folder and the next to a file, both to things outside the tree. The file
  // under outside must survive, which shows that links are removed and not followed.
  fs::create_directory_symlink(Native("outside"), Native("home/t/link"));
  fs::create_symlink(Native("outside/keep/file"), Native("home/t/.cache/filelink"));
  EXPECT_TRUE(DeleteFolderTree(Wide("home/t")));
  EXPECT_FALSE(Exists("home/t"));
  EXPECT_TRUE(Exists("outside/keep/file"));
  // A link given as the folder goes itself.
  fs::create_directory_symlink(Native("outside"), Native("home/link"));
  EXPECT_TRUE(DeleteFolderTree(Wide("home/link")));
  EXPECT_FALSE(Exists("home/link"));
  EXPECT_TRUE(Exists("outside/keep/file"));
  // A file or nothing is no folder.
  EXPECT_FALSE(DeleteFolderTree(Wide("outside/keep/file")));
  EXPECT_FALSE(DeleteFolderTree(Wide("missing")));
  EXPECT_FALSE(DeleteFolderTree(u""));
}

TEST_F(ShellCommands, AFailedRemovalGoesOnWithTheRestAndReportsFalse) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  MakeFolder("home/t/locked");
  Make("home/t/locked/stays");
  Make("home/t/a");
  Make("home/t/z");
  // Without write permission the folder can still be read, but nothing in it can be removed, so
  // the file inside stays and so does the folder.
  fs::permissions(Native("home/t/locked"), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(DeleteFolderTree(Wide("home/t")));
  // The names a and z lie on either side of "locked", so in name order from either end one of them
  // comes after the failure.
  EXPECT_FALSE(Exists("home/t/a"));
  EXPECT_FALSE(Exists("home/t/z"));
  EXPECT_TRUE(Exists("home/t/locked/stays"));
  // The permissions are given back so that the folder can be removed afterwards.
  fs::permissions(Native("home/t/locked"), fs::perms::owner_all);
}

struct NewFolderCase {
  const char* name;
  // A reference, so the policy must outlive the table; the tests pass the global ones.
  const TShellBrowserPolicy& policy;
  std::vector<std::string> present;
  std::string made;
};

TEST_F(ShellCommands, NewFoldersAreNumberedPerBrowser) {
  // The explorer puts a blank before the number and the viewers do not. With "New Folder" and "New
  // Folder 1" present, the explorer fails on the plain name and on 1 and succeeds with 2.
  const NewFolderCase cases[] = {
      {"explorer, empty", ExplorerPolicy, {}, "New Folder"},
      {"explorer", ExplorerPolicy, {"New Folder"}, "New Folder 1"},
      {"explorer, gap", ExplorerPolicy, {"New Folder", "New Folder 1"}, "New Folder 2"},
      {"viewer", FileViewerPolicy, {"New Folder", "New Folder1"}, "New Folder2"},
      {"skinned viewer", SkinnedViewerPolicy, {"New Folder", "New Folder1"}, "New Folder2"},
      {"a file takes the name", SkinnedViewerPolicy, {"New Folder"}, "New Folder1"},
  };
  for (const NewFolderCase& row : cases) {
    // Each case starts from an empty folder, or the folders of the previous one would shift the
    // numbers.
    fs::remove_all(Native("home/n"));
    MakeFolder("home/n");
    for (const std::string& name : row.present) MakeFolder("home/n/" + name);
    String path;
    EXPECT_EQ(CreateNewFolder(row.policy, Wide("home/n/"), u"New Folder", path), 0u) << row.name;
    EXPECT_EQ(path, Wide("home/n/" + row.made)) << row.name;
    EXPECT_TRUE(fs::is_directory(Native("home/n/" + row.made))) << row.name;
  }
  // Another failure ends the tries.
  String path;
  // The parent does not exist, which no other number could cure, so the error is returned at once.
  EXPECT_EQ(CreateNewFolder(ExplorerPolicy, Wide("missing"), u"New Folder", path),
            ERROR_PATH_NOT_FOUND);
  // Number 0 is the plain name without digits. A folder that already ends in a slash gets no
  // second one.
  EXPECT_EQ(NewFolderCandidate(FileViewerPolicy, u"/", u"New Folder", 0), u"/New Folder");
  EXPECT_EQ(NewFolderCandidate(FileViewerPolicy, u"/", u"New Folder", NewFolderLastNumber),
            u"/New Folder65533");
}

TEST_F(ShellCommands, TheViewersNewFolderJoinsTheListAndAKnownTreeLevelAndIsNamedInPlace) {
  MakeFolder("home/m/New Folder");
  MakeFolder("home/m/New Folder1");
  Commands<TspFVShellItem> viewer(*this, SkinnedViewerPolicy, "home/m");
  // The new record goes to the end of the list without sorting, so the old count is its row.
  const int before = viewer.core.Count();
  // A child node shows that this tree level has been read; only such a level gets the new folder
  // added.
  viewer.AddChildNode("home/m/Sub");
  viewer.list.log.clear();
  viewer.commands.BtnNewFolderClick();
  EXPECT_TRUE(fs::is_directory(Native("home/m/New Folder2")));
  ASSERT_EQ(viewer.core.Count(), before + 1);
  TspFVShellItem* made = viewer.core.GetShellItem(before);
  EXPECT_EQ(made->DisplayName, u"New Folder2");
  // The details of the new record are still to be read.
  EXPECT_TRUE(made->NeedDetails);
  EXPECT_EQ(GetShellDisplayName(viewer.core.DesktopFolder(), made->AbsolutePIDL, true,
                                SHGDN_NORMAL),
            Wide("home/m/New Folder2"));
  EXPECT_EQ(viewer.list.count, before + 1);
  EXPECT_EQ(viewer.list.focused, before);
  // The new row takes the focus, but nothing is selected.
  EXPECT_TRUE(viewer.list.selected.empty());
  const std::string last = std::to_string(before);
  EXPECT_THAT(viewer.list.log, ElementsAre("visible " + last, "focus", "edit " + last));
  EXPECT_THAT(viewer.tree.log, ElementsAre("add New Folder2", "sort home/m"));
  EXPECT_EQ(viewer.tree.updates, 0);
  // The command notes the parent folder as changed by itself, and one report about that folder is
  // used up by the note.
  EXPECT_TRUE(viewer.commands.ChangedItem.Consume(Wide("home/m")));

  // A level never read is left to its expansion; a hidden list is not edited; nothing at the
  // desktop.
  Commands<TShellItem> other(*this, FileViewerPolicy, "home/m/Sub");
  // The node is marked as having children but has no child nodes, which is how an unread level
  // looks.
  other.node.hasChildrenMark = true;
  other.list.showing = false;
  other.list.log.clear();
  other.commands.BtnNewFolderClick();
  EXPECT_TRUE(fs::is_directory(Native("home/m/Sub/New Folder")));
  EXPECT_TRUE(other.tree.log.empty());
  // Sub lists "deep" at row 0, so the new folder is row 1. It is scrolled into view, but a hidden
  // list gets neither focus nor editing.
  EXPECT_THAT(other.list.log, ElementsAre("visible 1"));
  other.tree.selected = &other.root;
  other.commands.BtnNewFolderClick();
  EXPECT_FALSE(fs::exists(Native("home/m/Sub/New Folder1")));
}

TEST_F(ShellCommands, TheExplorersNewFolderListsAgainAndReportsBeforeAndAfter) {
  // The wanted name is taken, so the command has to go on to "Made 1".
  MakeFolder("home/m/Made");
  Commands<TShellItem> explorer(*this, ExplorerPolicy, "home/m");
  std::vector<std::string> events;
  explorer.commands.OnCreateBefore = [&](TShellTreeAdapter::Node node, bool&) {
    events.push_back(node == &explorer.node ? "before at m" : "before");
  };
  // Writes error, path and the name in the reported row into one text; a dash stands for a row
  // below 0.
  explorer.commands.OnCreate = [&](DWORD error, const String& path, TShellTreeAdapter::Node,
                                   int row) {
    events.push_back("after " + std::to_string(error) + " " + StringToUtf8(path) + " " +
                     (row >= 0 ? StringToUtf8(explorer.core.GetShellItem(row)->DisplayName) : "-"));
  };
  explorer.list.log.clear();
  explorer.commands.NewFolder(u"Made");
  // The explorer reads the folder again instead of appending a record, so the new row is looked up
  // by name and need not be the last.
  EXPECT_EQ(explorer.refreshes, 1);
  EXPECT_TRUE(explorer.commands.KeepSelection);
  const std::string row = std::to_string(explorer.RowOf("Made 1"));
  EXPECT_THAT(events, ElementsAre("before at m", "after 0 " + Native("home/m/Made 1") + " Made 1"));
  EXPECT_THAT(explorer.list.log, ElementsAre("visible " + row, "edit " + row));
  // Refused by the host, or at the desktop: no folder, an empty report.
  events.clear();
  explorer.commands.OnCreateBefore = [](TShellTreeAdapter::Node, bool& process) {
    process = false;
  };
  explorer.commands.NewFolder(u"");
  // The refusing handler is removed first, so the second empty report can only come from the
  // cleared Path.
  explorer.commands.OnCreateBefore = nullptr;
  explorer.commands.Path.clear();
  explorer.commands.NewFolder(u"");
  // Error 0 with an empty path and no row; the two blanks enclose the empty path.
  EXPECT_THAT(events, ElementsAre("after 0  -", "after 0  -"));
  EXPECT_FALSE(fs::exists(Native("home/m/New Folder")));
}

struct RenameCase {
  const char* name;
  std::string to;
  DWORD error;  // what the explorer reports
  bool moved;
};

TEST_F(ShellCommands, RenamingARowMovesOnlyToAPlainFreeName) {
  const RenameCase cases[] = {
      {"existing", "two.txt", ERROR_ALREADY_EXISTS, false},
      {"empty", "", ERROR_INVALID_NAME, false},
      {"dot", ".", ERROR_INVALID_NAME, false},
      {"dot dot", "..", ERROR_INVALID_NAME, false},
      {"up", "../x", ERROR_INVALID_NAME, false},
      {"below", "Sub/x", ERROR_INVALID_NAME, false},
      {"own name", "one.txt", 0, false},
      {"free", "uno.txt", 0, true},
  };
  for (const RenameCase& row : cases) {
    for (const TShellBrowserPolicy* policy : {&ExplorerPolicy, &SkinnedViewerPolicy}) {
      // A new browser for each policy lists the folder as it is now, with one.txt back in place.
      Commands<TShellItem> browser(*this, *policy, "home/m");
      std::vector<DWORD> errors;
      browser.commands.OnRename = [&](DWORD error, TShellTreeAdapter::Node, int, String& old) {
        errors.push_back(error);
        EXPECT_EQ(old, u"one.txt");
      };
      // The text goes in as the wanted name and comes back as what the row is to show: the old
      // name after a refusal, unchanged otherwise.
      String text = Utf8ToString(row.to);
      browser.commands.ListViewEndEdit(browser.RowOf("one.txt"), text);
      EXPECT_EQ(Exists("home/m/uno.txt"), row.moved) << row.name;
      EXPECT_TRUE(Exists("home/m/two.txt")) << row.name;
      // Keeping its own name is no error, so the text stays although nothing is moved.
      EXPECT_EQ(text, row.moved || row.error == 0 ? Utf8ToString(row.to) : u"one.txt") << row.name;
      if (policy == &ExplorerPolicy) {
        EXPECT_THAT(errors, ElementsAre(row.error)) << row.name;
      }
      // After a move the old name has no record any more. The file is then renamed back, because
      // the next policy and the next case start from one.txt.
      if (row.moved) {
        EXPECT_EQ(browser.RowOf("one.txt"), browser.core.Count()) << row.name;
        std::filesystem::rename(Native("home/m/uno.txt"), Native("home/m/one.txt"));
      }
    }
  }
}

TEST_F(ShellCommands, TheViewerRenamesTheRecordAndTheTreeChildInPlace) {
  Commands<TspFVShellItem> viewer(*this, SkinnedViewerPolicy, "home/m");
  viewer.AddChildNode("home/m/Sub");
  // The row is kept, because the viewer changes the record in place and it is not sorted to
  // another position.
  const int row = viewer.RowOf("Sub");
  String text = u"Renamed";
  viewer.commands.ListViewEndEdit(row, text);
  EXPECT_EQ(text, u"Renamed");
  EXPECT_TRUE(fs::is_directory(Native("home/m/Renamed/deep")));
  TspFVShellItem* record = viewer.core.GetShellItem(row);
  EXPECT_EQ(record->DisplayName, u"Renamed");
  EXPECT_TRUE(record->NeedDetails);
  const auto parsing = [&](LPCITEMIDLIST list) {
    return GetShellDisplayName(viewer.core.DesktopFolder(), list, true, SHGDN_NORMAL);
  };
  // The record holds an absolute and a relative id list; both must name the renamed folder.
  EXPECT_EQ(parsing(record->AbsolutePIDL), Wide("home/m/Renamed"));
  EXPECT_EQ(GetItemDisplayName(viewer.core.CurrentFolder(), record->RelativePIDL, false,
                               SHGDN_INFOLDER),
            u"Renamed");
  // Still one child: the node was renamed, not joined by a second one, and its id list was
  // replaced along with its text.
  ASSERT_EQ(viewer.node.children.size(), 1u);
  EXPECT_EQ(viewer.node.children[0]->text, "Renamed");
  EXPECT_EQ(parsing(viewer.node.children[0]->data), Wide("home/m/Renamed"));
  EXPECT_THAT(viewer.tree.log, ElementsAre("sort home/m"));
  EXPECT_TRUE(viewer.commands.ChangedItem.Consume(Wide("home/m")));
  // Nothing of the desktop's is renamed.
  viewer.commands.Path.clear();
  text = u"Other";
  viewer.commands.ListViewEndEdit(row, text);
  EXPECT_EQ(text, u"Renamed");
  EXPECT_TRUE(Exists("home/m/Renamed"));
}

TEST_F(ShellCommands, TheExplorersRowRenameWithoutAListedPathStaysInTheItemsOwnFolder) {
  Commands<TShellItem> explorer(*this, ExplorerPolicy, "home/m");
  explorer.commands.Path.clear();  // as while the desktop is listed
  String text = u"uno.txt";
  explorer.commands.ListViewEndEdit(explorer.RowOf("one.txt"), text);
  EXPECT_TRUE(Exists("home/m/uno.txt"));
  EXPECT_FALSE(Exists("home/m/one.txt"));
  // With no listed path to build on, the new name must not end up at the top of the test folder
  // either.
  EXPECT_FALSE(Exists("uno.txt"));
}

TEST_F(ShellCommands, DeletingRowsAsksTheHostFirst) {
  struct Run {
    const char* name;
    bool deletion;     // an OnDeletion allowing only two.txt
    int multi;         // -1 none, else what OnMultiDelete answers
    bool readOnly;
    bool desktop;
    std::vector<std::string> left;
    std::vector<std::string> asked;
  };
  // The rows are asked from the last to the first: two, three, one. Removing a row then leaves the
  // numbers of those still to come unchanged. Once OnMultiDelete agrees, OnDeletion is not asked,
  // so files it would refuse go as well. Without any handler nothing is deleted.
  const Run runs[] = {
      {"per file", true, -1, false, false, {"one.txt", "three.txt"}, {"two", "three", "one"}},
      {"all at once", true, 1, false, false, {}, {}},
      {"refused at once", true, 0, false, false, {"one.txt", "three.txt", "two.txt"}, {}},
      {"no handlers", false, -1, false, false, {"one.txt", "three.txt", "two.txt"}, {}},
      {"read-only", true, 1, true, false, {"one.txt", "three.txt", "two.txt"}, {}},
      {"desktop", true, 1, false, true, {"one.txt", "three.txt", "two.txt"}, {}},
  };
  for (const Run& run : runs) {
    // Puts back the files that the previous run deleted.
    for (const char* file : {"home/m/one.txt", "home/m/two.txt", "home/m/three.txt"}) Make(file);
    Commands<TShellItem> browser(*this, FileViewerPolicy, "home/m");
    std::vector<std::string> asked;
    if (run.deletion) {
      browser.commands.OnDeletion = [&](const String& path, bool& allow) {
        const std::string name = fs::path(StringToUtf8(path)).stem().string();
        asked.push_back(name);
        allow = name == "two";
      };
    }
    if (run.multi >= 0)
      browser.commands.OnMultiDelete = [&](bool& process) { process = run.multi == 1; };
    browser.commands.ReadOnly = run.readOnly;
    if (run.desktop) browser.commands.Path.clear();
    browser.Select({"one.txt", "two.txt", "three.txt"});
    browser.commands.DeleteItem();
    std::vector<std::string> left;
    for (const char* name : {"one.txt", "three.txt", "two.txt"}) {
      if (Exists(std::string("home/m/") + name)) left.push_back(name);
    }
    EXPECT_EQ(left, run.left) << run.name;
    EXPECT_EQ(asked, run.asked) << run.name;
    std::vector<std::string> records;
    for (const std::string& name : browser.Names()) {
      // Sub is listed too but is not part of the comparison.
      if (name.ends_with(".txt")) records.push_back(name);
    }
    // Sorted to match the alphabetical order in which the remaining files are collected.
    std::sort(records.begin(), records.end());
    EXPECT_EQ(records, run.left) << run.name;
    // The list must be told the new number of rows, or it would go on showing rows without a
    // record.
    EXPECT_EQ(browser.list.count, browser.core.Count()) << run.name;
  }
}

TEST_F(ShellCommands, DeletingAFolderRowTakesItsTreeChildAndAFailureListsAgain) {
  Commands<TspFVShellItem> viewer(*this, SkinnedViewerPolicy, "home/m");
  viewer.AddChildNode("home/m/Sub");
  viewer.commands.OnMultiDelete = [](bool& process) { process = true; };
  viewer.Select({"Sub"});
  viewer.commands.DeleteItem();
  EXPECT_FALSE(Exists("home/m/Sub"));
  EXPECT_TRUE(viewer.node.children.empty());
  EXPECT_THAT(viewer.tree.log, ElementsAre("delete Sub"));
  EXPECT_EQ(viewer.RowOf("Sub"), viewer.core.Count());
  // After a success the row is taken out directly and no new listing is requested.
  EXPECT_TRUE(viewer.paths.empty());
  // A folder that cannot be removed (here gone meanwhile) lists the folder again once the
  // other rows are done.
  MakeFolder("home/m/Gone");
  // Gone has to be in the records before it can be selected; it is removed from disk only
  // afterwards.
  viewer.List();
  viewer.Select({"Gone", "one.txt"});
  fs::remove(Native("home/m/Gone"));
  viewer.commands.DeleteItem();
  // The failure of one row does not stop the other from being deleted.
  EXPECT_FALSE(Exists("home/m/one.txt"));
  EXPECT_EQ(viewer.RowOf("one.txt"), viewer.core.Count());
  // The failed row leads to a single request for the folder, which the test only records.
  EXPECT_EQ(viewer.paths, std::vector<String>{Wide("home/m")});
}

TEST_F(ShellCommands, TheTreeFolderIsTheSelectedNodesOwn) {
  MakeFolder("home/m/Sub/.git/objects");
  Commands<TShellItem> browser(*this, FileViewerPolicy, "home/m");
  browser.AddChildNode("home/m/Sub");
  FakeTree::FakeNode* sub = browser.node.children[0];
  // The listing of Sub failed: Path still names home/m.
  browser.tree.selected = sub;
  // Collects the paths the host is asked about: it must be the selected node's folder, even though
  // Path names its parent.
  std::vector<String> asked;
  browser.commands.OnDeletion = [&](const String& path, bool& allow) {
    asked.push_back(path);
    allow = true;
  };
  String moved;
  // The folder's own name counts as success, but nothing is moved and the new path stays empty.
  EXPECT_EQ(browser.commands.MoveTreeFolder(sub, u"Sub", moved), 0u);
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(browser.commands.MoveTreeFolder(sub, u"Two", moved), 0u);
  EXPECT_EQ(moved, Wide("home/m/Two"));
  EXPECT_TRUE(browser.commands.ChangedItem.Consume(Wide("home/m")));
  // The node still names Sub: its own folder is gone.
  EXPECT_EQ(browser.commands.MoveTreeFolder(sub, u"Three", moved), ERROR_FILE_NOT_FOUND);
  // Gives the folder its old name back, so that the node's id list is right again for the calls
  // below.
  fs::rename(Native("home/m/Two"), Native("home/m/Sub"));
  // A file of that name blocks the move just as a folder would.
  EXPECT_EQ(browser.commands.MoveTreeFolder(sub, u"one.txt", moved), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(browser.commands.MoveTreeFolder(sub, u"a/b", moved), ERROR_INVALID_NAME);
  EXPECT_EQ(browser.commands.MoveTreeFolder(&browser.root, u"x", moved), ERROR_INVALID_FUNCTION);
  browser.commands.DeleteTreeItem();
  EXPECT_EQ(asked, std::vector<String>{Wide("home/m/Sub")});
  // The delete took the dot folder .git with it; otherwise Sub could not have been removed.
  EXPECT_FALSE(Exists("home/m/Sub"));
  EXPECT_TRUE(Exists("home/m/one.txt"));
  EXPECT_THAT(browser.tree.log, ElementsAre("delete Sub"));
  // The deleted node was selected, so the selection moves to its parent.
  EXPECT_EQ(browser.tree.selected, &browser.node);
  // Never the desktop, nothing while read-only.
  browser.tree.selected = &browser.root;
  browser.commands.DeleteTreeItem();
  browser.tree.selected = &browser.node;
  browser.commands.ReadOnly = true;
  browser.commands.DeleteTreeItem();
  // The count is still 1: for the desktop and while read-only the host is not even asked.
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_TRUE(Exists("home/m"));
}

TEST_F(ShellCommands, TheSelectedPathsAreCollectedAwayFromTheDesktop) {
  Commands<TspFVShellItem> viewer(*this, SkinnedViewerPolicy, "home/m");
  viewer.Select({"Sub", "one.txt", "two.txt"});
  // The same two vectors serve all three calls. The second must come back empty, so results of an
  // earlier call are cleared and not added to.
  std::vector<String> files, folders;
  viewer.commands.FillFileList(files, folders);
  EXPECT_EQ(folders, std::vector<String>{Wide("home/m/Sub")});
  EXPECT_EQ(files, (std::vector<String>{Wide("home/m/one.txt"), Wide("home/m/two.txt")}));
  viewer.tree.selected = &viewer.root;
  viewer.commands.FillFileList(files, folders);
  EXPECT_TRUE(files.empty());
  EXPECT_TRUE(folders.empty());
  // The explorer asks about each row first.
  Commands<TShellItem> explorer(*this, ExplorerPolicy, "home/m");
  // The handler refuses one.txt by its display name, so of the two selected rows only two.txt is
  // collected.
  explorer.core.OnCheckItem = [&](int row, bool& process) {
    process = explorer.core.GetShellItem(row)->DisplayName != u"one.txt";
  };
  explorer.Select({"one.txt", "two.txt"});
  explorer.commands.FillFileList(files, folders);
  EXPECT_EQ(files, std::vector<String>{Wide("home/m/two.txt")});
}

TEST(ChangedFolderMark, IsUsedByOneEqualReportAndLapsesAfterASecond) {
  TestClock clock(5000);
  // The mark's lifetime is measured on this clock, so the test moves the time itself and does not
  // wait.
  SetClock(&clock);
  TChangedFolderMark mark;
  EXPECT_FALSE(mark.Consume(u"/a"));
  // Set with a trailing slash and consumed without one: both spellings name the same folder.
  mark.Set(u"/a/");
  // A report about another folder does not use up the mark; an equal one does, so the second equal
  // report fails.
  EXPECT_FALSE(mark.Consume(u"/b"));
  EXPECT_TRUE(mark.Consume(u"/a"));
  EXPECT_FALSE(mark.Consume(u"/a"));
  mark.Set(u"/a");
  // At 999 ms the mark still holds; one more makes 1000 and it has lapsed.
  clock.Advance(999);
  EXPECT_TRUE(mark.Pending());
  clock.Advance(1);
  EXPECT_FALSE(mark.Consume(u"/a"));
  // For the root the slash is the whole path, so ignoring a trailing slash must not make it match
  // nothing.
  mark.Set(u"/");
  EXPECT_TRUE(mark.Consume(u"/"));
  // The clock is a local object, so it must be taken out before it goes out of scope.
  SetClock(nullptr);
}

}  // namespace
