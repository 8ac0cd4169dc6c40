/*
 * Runs the navigator together with the real list core and file commands over a fake list and tree,
 * against folders made on disc for each test. A path set on the navigator expands and selects tree
 * nodes; the fake tree's handlers call back into the navigator, which fills the core's records,
 * the combo entries and the current path. The tests compare these results across the browser
 * policies. The later ones also record the explorer's host events, to check their order, what is
 * already done at each call, and what happens when the host refuses an action or takes it over.
 */
#include <unistd.h>

#include "kyt-media/ShellItemIds.h"
#include "kyt-media/Shellbrowsernavigation.h"
#include "kyt-media/tests/ShellListFakes.h"
#include "platform/shell/tests/ShellFixture.h"

namespace {

using ::testing::ElementsAre;
namespace fs = std::filesystem;

// A browser's navigation over the fakes; the fake tree's expansion, selection and deletion run
// the navigator's handlers as a real tree's events would.
struct Navigation {
  // The handlers and settings have to be in place before InitRootData, because that call already
  // expands the root. They capture this, so the object must stay where it was built.
  explicit Navigation(const TShellBrowserPolicy& policy, bool filesAtDesktop = false)
      : core(policy, list), commands(policy, core, list, tree),
        nav(policy, core, list, tree, commands) {
    tree.onExpanding = [this](TShellTreeAdapter::Node node) { nav.NodeExpanding(node); };
    tree.onSelect = [this](TShellTreeAdapter::Node node) { nav.NodeSelected(node); };
    tree.onCollapsing = [this](TShellTreeAdapter::Node node) { return nav.NodeCollapsing(node); };
    tree.onDeleted = [this](TShellTreeAdapter::Node node) { nav.NodeDeleted(node); };
    tree.compare = [this](TShellTreeAdapter::Node a, TShellTreeAdapter::Node b) {
      return nav.CompareNodes(a, b);
    };
    nav.OnChangePath = [this] { ++pathChanges; };
    nav.ShowFilesAtDesktop = filesAtDesktop;
    EXPECT_TRUE(nav.InitRootData());
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (auto* record : core.Records()) names.push_back(StringToUtf8(record->DisplayName));
    return names;
  }
  std::vector<std::string> Children(FakeTree::FakeNode* node) const {
    std::vector<std::string> names;
    for (auto* child : node->children) names.push_back(child->text);
    return names;
  }
  std::vector<std::string> SelectedNames() const {
    std::vector<std::string> names;
    // The list knows only row numbers; the names come from the core's item at the same row.
    for (int row : list.SelectedRows())
      names.push_back(StringToUtf8(core.GetShellItem(row)->DisplayName));
    return names;
  }

  // Members are built in this order and the later ones are constructed from the earlier ones: core
  // needs list, commands needs core, and nav needs all four.
  FakeFileList list;
  FakeTree tree;
  TShellListCore<TspFVShellItem> core;
  TShellFileCommands<TspFVShellItem> commands;
  TShellNavigator<TspFVShellItem> nav;
  int pathChanges = 0;
};

// The common ground is home/m with two folders: A, which holds the folder B and song.mp3, and C,
// which is empty.
class ShellNavigation : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    MakeFolder("home/m/A/B");
    MakeFolder("home/m/C");
    Make("home/m/A/song.mp3");
  }
};

TEST_F(ShellNavigation, TheDesktopListsTheFirstLevelOrEverything) {
  Navigation viewer(SkinnedViewerPolicy);
  ASSERT_NE(viewer.tree.root, nullptr);
  EXPECT_TRUE(viewer.tree.root->expanded);
  EXPECT_THAT(viewer.Children(viewer.tree.root), ElementsAre("Home", "Computer", "Network"));
  // An empty path means the desktop.
  viewer.nav.SetPath(u"");
  EXPECT_EQ(viewer.tree.selected, viewer.tree.root);
  EXPECT_THAT(viewer.Names(), ElementsAre("Home", "Computer", "Network"));
  EXPECT_EQ(viewer.list.count, 3);
  // Listing the desktop leaves its first row selected.
  EXPECT_THAT(viewer.list.selected, ElementsAre(0));
  EXPECT_FALSE(viewer.core.GetShellItem(0)->NeedDetails);
  EXPECT_TRUE(viewer.commands.Path.empty());
  // The count covers construction too, so building the root reports no path change and SetPath
  // reports one.
  EXPECT_EQ(viewer.pathChanges, 1);
  // The four entries are the desktop itself and its three first-level nodes.
  EXPECT_THAT(viewer.nav.ComboEntries.size(), 4u);
  EXPECT_EQ(viewer.nav.ComboIndex, 0);
  // Listing the desktop folder itself shows its files too, never the control panel.
  Make("home/Desktop/note.txt");
  Navigation all(SkinnedViewerPolicy, true);
  all.tree.Select(all.tree.root);
  EXPECT_THAT(all.Names(), ElementsAre("Home", "Computer", "Network", "note.txt"));
}

TEST_F(ShellNavigation, SetPathExpandsTheWayAndAFilePathOnlyOpensItsFolder) {
  Navigation viewer(SkinnedViewerPolicy);
  viewer.nav.SetPath(Wide("home/m/A"));
  FakeTree::FakeNode* a = viewer.tree.Find("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(viewer.tree.selected, a);
  EXPECT_TRUE(viewer.tree.Find("Home")->expanded);
  EXPECT_TRUE(viewer.tree.Find("m")->expanded);
  // Only the folders on the way are expanded; the target is selected but stays closed.
  EXPECT_FALSE(a->expanded);
  EXPECT_THAT(viewer.Names(), ElementsAre("B", "song.mp3"));
  EXPECT_EQ(viewer.commands.Path, Wide("home/m/A"));
  EXPECT_EQ(viewer.tree.log.back(), "visible A");
  // A file: the way to its folder opens, the selection stays.
  viewer.list.ClearSelection();
  // The path goes through C and back up, and still leads to A.
  viewer.nav.SetPath(Wide("home/m/C/../A/song.mp3"));
  EXPECT_EQ(viewer.tree.selected, a);
  viewer.nav.SelectFile(Wide("home/m/A/song.mp3"), true);
  EXPECT_THAT(viewer.SelectedNames(), ElementsAre("song.mp3"));
  // Folders are listed first, so B takes row 0 and the song row 1.
  EXPECT_EQ(viewer.list.focused, 1);
  EXPECT_EQ(viewer.list.log.back(), "visible 1");
  // The selected node's own path lists it again.
  Make("home/m/A/new.txt");
  LPITEMIDLIST same = Parse(Wide("home/m/A"));
  const int changes = viewer.pathChanges;
  // The fake's Select does nothing for the node already selected, so the new file can only show up
  // if the navigator lists the folder itself.
  viewer.nav.SetTreePath(same);
  EXPECT_THAT(viewer.Names(), ElementsAre("B", "new.txt", "song.mp3"));
  EXPECT_EQ(viewer.pathChanges, changes + 1);
  // The navigator does not take over the list passed to SetTreePath; the caller still frees it.
  DisposePIDL(same);
  // A path that does not parse leaves the selection.
  viewer.nav.SetPath(Wide("home/missing/x"));
  EXPECT_EQ(viewer.tree.selected, a);
}

TEST_F(ShellNavigation, CollapsingForgetsTheLevelAndTheRootRefusesInTheViewers) {
  struct Case {
    const TShellBrowserPolicy& policy;
    bool rootCollapses;
    bool selectsCollapsed;  // when the selection lies elsewhere
  };
  // The explorer lets its root collapse and leaves a selection elsewhere alone. Both viewers
  // refuse to collapse the root and select the node that was collapsed.
  const Case cases[] = {{ExplorerPolicy, true, false},
                        {FileViewerPolicy, false, true},
                        {SkinnedViewerPolicy, false, true}};
  for (const Case& row : cases) {
    Navigation browser(row.policy);
    browser.nav.SetPath(Wide("home/m/C"));
    FakeTree::FakeNode* a = browser.tree.Find("A");
    browser.tree.Expand(a);
    EXPECT_EQ(browser.Children(a), std::vector<std::string>{"B"});
    // Calls the navigator directly, so the result is its own answer and the tree's expanded flag
    // plays no part.
    EXPECT_TRUE(browser.nav.NodeCollapsing(a));
    EXPECT_TRUE(a->children.empty());
    // The mark has to survive the loss of the children, or the node would look like one with
    // nothing to expand.
    EXPECT_TRUE(a->hasChildrenMark);
    EXPECT_EQ(browser.tree.selected == a, row.selectsCollapsed);
    // A collapse above the selection always moves it up.
    browser.tree.Select(browser.tree.Find("C"));
    FakeTree::FakeNode* m = browser.tree.Find("m");
    EXPECT_TRUE(browser.nav.NodeCollapsing(m));
    EXPECT_EQ(browser.tree.selected, m);
    EXPECT_THAT(browser.Names(), ElementsAre("A", "C"));
    EXPECT_EQ(browser.nav.NodeCollapsing(browser.tree.root), row.rootCollapses);
    // A refused collapse must also keep the children, so the level is empty only where the root
    // may collapse.
    EXPECT_EQ(browser.tree.root->children.empty(), row.rootCollapses);
  }
}

TEST_F(ShellNavigation, TheComboShowsTheWayAfterItsFirstLevelEntry) {
  Navigation viewer(SkinnedViewerPolicy);
  viewer.nav.SetPath(Wide("home/m/A/B"));
  std::vector<std::string> texts;
  for (const auto& entry : viewer.nav.ComboEntries) texts.push_back(StringToUtf8(entry.Text));
  // The first text is compared with itself, so the check does not depend on what the desktop is
  // called. Computer and Network follow after the whole way down to B.
  EXPECT_THAT(texts, ElementsAre(StringToUtf8(viewer.nav.ComboEntries[0].Text), "Home", "m", "A",
                                 "B", "Computer", "Network"));
  EXPECT_EQ(viewer.nav.ComboIndex, 4);
  EXPECT_EQ(viewer.nav.ComboEntries[4].TreeNode, viewer.tree.selected);
  std::vector<int> indents;
  for (int i = 0; i < 7; ++i) indents.push_back(viewer.nav.ComboIndent(i, 16));
  // A step of 16 indents by 8 for each level: B, four levels down, gets 32, and Computer falls
  // back to 8.
  EXPECT_THAT(indents, ElementsAre(0, 8, 16, 24, 32, 8, 8));
  // Level up: to A with B selected and in view, then up to the desktop from Home.
  viewer.list.log.clear();
  viewer.nav.LevelUp();
  EXPECT_EQ(viewer.tree.selected, viewer.tree.Find("A"));
  EXPECT_THAT(viewer.SelectedNames(), ElementsAre("B"));
  // The mark that carried B over to the new listing is cleared once it has been used.
  EXPECT_EQ(viewer.core.LevelUpMark, nullptr);
  EXPECT_EQ(viewer.nav.ComboIndex, 3);
  viewer.nav.SetPath(Wide("home"));
  EXPECT_EQ(viewer.nav.ComboIndex, 1);
  // Home is itself a first-level entry, so no chain of folders is inserted below it and the start
  // is -1.
  EXPECT_EQ(viewer.nav.ComboChainStart, -1);
  viewer.nav.LevelUp();
  EXPECT_EQ(viewer.tree.selected, viewer.tree.root);
  // At the desktop there is nothing above, and a further step up leaves the selection alone.
  viewer.nav.LevelUp();
  EXPECT_EQ(viewer.tree.selected, viewer.tree.root);
}

TEST_F(ShellNavigation, ATreeRenameMovesTheFolderAndListsIt) {
  MakeFolder("home/m/Taken");
  Navigation viewer(SkinnedViewerPolicy);
  viewer.nav.SetPath(Wide("home/m/A"));
  FakeTree::FakeNode* a = viewer.tree.Find("A");
  String text = u"A";
  // The text is passed in and out: it holds the edited name on entry and the name the node should
  // show on return. An unchanged name leaves the disc alone.
  viewer.nav.NodeEdited(a, text);
  EXPECT_EQ(text, u"A");
  EXPECT_TRUE(fs::exists(Native("home/m/A")));
  text = u"Taken";
  viewer.nav.NodeEdited(a, text);
  // Taken already exists, so the old name is handed back and the folder stays where it is.
  EXPECT_EQ(text, u"A");
  EXPECT_TRUE(fs::exists(Native("home/m/A/B")));
  // The level below A has to be loaded before the rename, or the later check that it is read again
  // would prove nothing.
  viewer.tree.Expand(a);
  ASSERT_EQ(viewer.Children(a), std::vector<std::string>{"B"});
  text = u"Moved";
  viewer.nav.NodeEdited(a, text);
  EXPECT_EQ(text, u"Moved");
  EXPECT_TRUE(fs::exists(Native("home/m/Moved/B")));
  // The same node stays selected and is given a new item list, so a remains valid after the move.
  EXPECT_EQ(viewer.tree.selected, a);
  EXPECT_EQ(GetShellDisplayName(viewer.core.DesktopFolder(), a->data, true, SHGDN_NORMAL),
            Wide("home/m/Moved"));
  EXPECT_EQ(viewer.commands.Path, Wide("home/m/Moved"));
  EXPECT_THAT(viewer.Names(), ElementsAre("B", "song.mp3"));
  // The level below is read again under the new name.
  EXPECT_TRUE(a->hasChildrenMark);
  viewer.nav.SetPath(Wide("home/m/Moved/B"));
  // Find passes over deleted nodes, so a B dropped by the rename cannot be matched here.
  EXPECT_EQ(viewer.tree.selected, viewer.tree.Find("B"));
  // The desktop's text changes nothing on disc.
  text = u"Elsewhere";
  viewer.nav.NodeEdited(viewer.tree.root, text);
  EXPECT_EQ(text, u"Elsewhere");
}

TEST_F(ShellNavigation, AFolderThatCannotBeListedFollowsThePolicy) {
  // Root can read a folder without permissions, so the listing would not fail and the test would
  // have nothing to observe.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  struct Case {
    const TShellBrowserPolicy& policy;
    std::size_t rowsLeft;
  };
  // After the failed listing the skinned viewer shows no rows, while the file viewer keeps the two
  // rows of home/m.
  for (const Case& row : {Case{SkinnedViewerPolicy, 0}, Case{FileViewerPolicy, 2}}) {
    Navigation browser(row.policy);
    std::vector<TShellTreeAdapter::Node> failed;
    browser.nav.OnListingFailed = [&](TShellTreeAdapter::Node node) { failed.push_back(node); };
    browser.nav.SetPath(Wide("home/m"));
    // The node for C has to exist before its permissions are taken away.
    browser.tree.Expand(browser.tree.Find("m"));
    fs::permissions(Native("home/m/C"), fs::perms::none);
    browser.tree.Select(browser.tree.Find("C"));
    // The permissions come back before any check, so the folder can be read again by the next
    // case.
    fs::permissions(Native("home/m/C"), fs::perms::owner_all);
    EXPECT_EQ(browser.Names().size(), row.rowsLeft);
    EXPECT_EQ(browser.list.count, static_cast<int>(row.rowsLeft));
    EXPECT_THAT(failed, ElementsAre(browser.tree.Find("C")));
    // The path stays at the last folder that could be listed, under both policies.
    EXPECT_EQ(browser.commands.Path, Wide("home/m"));
  }
}

TEST_F(ShellNavigation, ADeletedNodeTakesTheListedFoldersListWithIt) {
  Navigation browser(SkinnedViewerPolicy);
  browser.nav.SetPath(Wide("home/m"));
  EXPECT_NE(browser.nav.CurrentPIDL, nullptr);
  // The field is set directly so that no selection event runs. The deletion then does not move the
  // selection either, and only the deletion handler is left to drop the listed folder.
  browser.tree.selected = browser.tree.root;  // as after a listing that failed
  browser.tree.DeleteNode(browser.tree.Find("m"));
  EXPECT_EQ(browser.nav.CurrentPIDL, nullptr);
  EXPECT_EQ(browser.core.ListFolder, nullptr);
}

// The explorer's tree events as a host sees them: each node event before the browser's work with
// Process true and after it with Process false, the node's children or rows counted at each call.
struct ExplorerEvents {
  explicit ExplorerEvents(Navigation& browser) : b(browser) {
    b.nav.OnNodeExpanding = [this](TShellTreeAdapter::Node node, bool& allow, bool& process) {
      Note("expanding", node, process);
      // Process tells the two calls apart on the way in and carries the host's answer on the way
      // out. The answers are therefore written only in the call made before the work.
      if (process) {
        allow = allowExpand;
        process = processExpand;
      }
    };
    b.nav.OnNodeCollapsing = [this](TShellTreeAdapter::Node node, bool& allow, bool& process) {
      Note("collapsing", node, process);
      if (process) {
        allow = allowCollapse;
        process = processCollapse;
      }
    };
    // Selections log the number of listed rows instead of children, which shows whether the new
    // folder has been listed yet.
    b.nav.OnNodeSelect = [this](TShellTreeAdapter::Node node, bool selected, bool& process) {
      log.push_back("select " + Text(node) + (selected ? "" : " off") + (process ? " 1" : " 0") +
                    " rows=" + std::to_string(b.core.Count()));
      if (process) process = processSelect;
    };
    b.nav.OnNodeDeletion = [this](TShellTreeAdapter::Node node, bool& process) {
      Note("deleting", node, process);
      // A deletion is reported once, before the work, so the answer is written without looking at
      // the phase.
      process = processDelete;
    };
  }
  static std::string Text(TShellTreeAdapter::Node node) {
    return static_cast<FakeTree::FakeNode*>(node)->text;
  }
  void Note(const char* event, TShellTreeAdapter::Node node, bool process) {
    log.push_back(std::string(event) + " " + Text(node) + (process ? " 1" : " 0") + " children=" +
                  std::to_string(static_cast<FakeTree::FakeNode*>(node)->children.size()));
  }
  Navigation& b;
  std::vector<std::string> log;
  bool allowExpand = true, processExpand = true;
  bool allowCollapse = true, processCollapse = true;
  bool processSelect = true, processDelete = true;
};

TEST_F(ShellNavigation, TheExplorersTreeEventsComeBeforeAndAfterItsWork) {
  Navigation explorer(ExplorerPolicy);
  ExplorerEvents events(explorer);
  explorer.nav.SetPath(Wide("home/m"));
  FakeTree::FakeNode* m = explorer.tree.Find("m");
  ASSERT_NE(m, nullptr);
  // The root was expanded before the events were attached, so the log begins with Home. Its
  // children go from 0 to 4 and the rows from 0 to 2 between the two calls, which shows that the
  // work happens in between.
  EXPECT_THAT(events.log, ElementsAre("expanding Home 1 children=0", "expanding Home 0 children=4",
                                      "select m 1 rows=0", "select m 0 rows=2"));
  EXPECT_EQ(explorer.pathChanges, 1);
  events.log.clear();
  explorer.tree.Expand(m);
  explorer.tree.Select(explorer.tree.Find("A"));
  // A lies below m, so the collapse first selects and lists m. The children then go from the last
  // one backwards, C before A, and the closing call finds none left.
  explorer.tree.Collapse(m);
  EXPECT_THAT(events.log,
              ElementsAre("expanding m 1 children=0", "expanding m 0 children=2",
                          "select A 1 rows=2", "select A 0 rows=2", "collapsing m 1 children=2",
                          // the selection below moves up to the collapsed node first
                          "select m 1 rows=2", "select m 0 rows=2", "deleting C 1 children=0",
                          "deleting A 1 children=0", "collapsing m 0 children=0"));
  EXPECT_EQ(explorer.tree.selected, m);
  // A node without the mark still reports both halves; the deselection too.
  events.log.clear();
  m->hasChildrenMark = false;
  explorer.tree.Expand(m);
  // The fake tree does not report a deselection, so the navigator is called directly with false.
  explorer.nav.NodeSelected(m, false);
  EXPECT_THAT(events.log, ElementsAre("expanding m 1 children=0", "expanding m 0 children=0",
                                      "select m off 1 rows=2", "select m off 0 rows=2"));
}

TEST_F(ShellNavigation, TheExplorersHostTakesAnEventOverWithProcessFalse) {
  enum Event { Expand, Collapse, Select, Delete };
  struct Case {
    const char* name;
    Event event;
    bool allow;    // what the handler leaves in AllowChange
    bool process;  // what it leaves in Process
    std::vector<std::string> log;
  };
  // With Process false the host has done the work: the navigator does nothing and makes no second
  // call. With AllowChange false the action is dropped too, but the second call still comes, with
  // the counts unchanged. The selection and the deletion have no AllowChange, so only Process is
  // tried for them.
  const Case cases[] = {
      {"expansion taken over", Expand, true, false, {"expanding A 1 children=0"}},
      {"expansion refused", Expand, false, true,
       {"expanding A 1 children=0", "expanding A 0 children=0"}},
      {"collapse taken over", Collapse, true, false, {"collapsing m 1 children=2"}},
      {"collapse refused", Collapse, false, true,
       {"collapsing m 1 children=2", "collapsing m 0 children=2"}},
      {"selection taken over", Select, true, false, {"select A 1 rows=2"}},
      {"deletion taken over", Delete, true, false, {"deleting m 1 children=2"}},
  };
  for (const Case& row : cases) {
    Navigation explorer(ExplorerPolicy);
    explorer.nav.SetPath(Wide("home/m"));
    FakeTree::FakeNode* m = explorer.tree.Find("m");
    explorer.tree.Expand(m);
    FakeTree::FakeNode* a = explorer.tree.Find("A");
    // Attached after the path is set and m is expanded, so the log holds only the event under
    // test.
    ExplorerEvents events(explorer);
    const int changes = explorer.pathChanges;
    switch (row.event) {
      case Expand:
        events.allowExpand = row.allow;
        events.processExpand = row.process;
        explorer.tree.Expand(a);
        // In both cases A is not read and keeps its mark, so it can still be expanded later.
        EXPECT_TRUE(a->children.empty()) << row.name;
        EXPECT_TRUE(a->hasChildrenMark) << row.name;
        break;
      case Collapse:
        events.allowCollapse = row.allow;
        events.processCollapse = row.process;
        // The return value follows AllowChange even when the host took the work over: true lets
        // the tree collapse the node although its children were not removed.
        EXPECT_EQ(explorer.nav.NodeCollapsing(m), row.allow) << row.name;
        EXPECT_EQ(m->children.size(), 2u) << row.name;
        break;
      case Select:
        events.processSelect = row.process;
        explorer.tree.Select(a);
        // The tree has moved to A, but the rows are still those of m and no path change is
        // reported.
        EXPECT_THAT(explorer.Names(), ElementsAre("A", "C")) << row.name;
        EXPECT_EQ(explorer.pathChanges, changes) << row.name;
        break;
      case Delete:
        events.processDelete = row.process;
        // The result passes the host's Process back. The handler is called directly, so the node
        // itself remains in the tree.
        EXPECT_FALSE(explorer.nav.NodeDeleted(m)) << row.name;
        // The listed folder's list is forgotten all the same: the node goes.
        EXPECT_EQ(explorer.core.ListFolder, nullptr) << row.name;
        break;
    }
    EXPECT_EQ(events.log, row.log) << row.name;
  }
}

TEST_F(ShellNavigation, TheExplorersComboListsEveryTopLevelNodeAndTheWayInItsOwn) {
  Navigation explorer(ExplorerPolicy);
  FakeTree::FakeNode* desktop = explorer.tree.root;
  // A top level node before and one after the desktop, as a host may add them.
  LPITEMIDLIST music = Parse(Wide("home/Music"));
  LPITEMIDLIST m = Parse(Wide("home/m"));
  // The tree takes ownership of both lists, so the test does not dispose them.
  explorer.tree.AddChild(nullptr, u"Music", music, 0, 0, false);
  auto& tops = explorer.tree.tops;
  // AddChild appends, so the rotation moves Music from the end to the front. The desktop remains
  // the root because it was added first.
  std::rotate(tops.begin(), tops.end() - 1, tops.end());
  auto* extra =
      static_cast<FakeTree::FakeNode*>(explorer.tree.AddChild(nullptr, u"Extra", m, 0, 0, true));
  EXPECT_EQ(explorer.nav.DesktopNode(), desktop);
  // Reads the navigator's entries anew at each call, so it can be used after every change of
  // selection.
  auto texts = [&] {
    std::vector<std::string> out;
    for (const auto& entry : explorer.nav.ComboEntries) out.push_back(StringToUtf8(entry.Text));
    return out;
  };
  const std::string top = desktop->text;
  struct Case {
    const char* path;  // selected through the desktop's tree ("" the desktop); null: Extra's A
    std::vector<std::string> entries;
    int index;
  };
  // The way is inserted only under the top-level node that holds the selection. For A/B the
  // entries run Music 0, desktop 1, Home 2, m 3, A 4, B 5. For the node below Extra, the desktop's
  // first level disappears and Extra's own first level, A and C, is shown instead.
  const Case cases[] = {
      {"", {"Music", top, "Home", "Computer", "Network", "Extra"}, 1},
      {"home/m/A/B", {"Music", top, "Home", "m", "A", "B", "Computer", "Network", "Extra"}, 5},
      {"home", {"Music", top, "Home", "Computer", "Network", "Extra"}, 2},
      {nullptr, {"Music", top, "Extra", "A", "C"}, 3},
  };
  for (const Case& row : cases) {
    if (row.path) {
      explorer.nav.SetPath(*row.path ? Wide(row.path) : String());
    } else {
      // Extra points at home/m, so expanding it reads A and C, and its first child is a second
      // node for A, separate from any under the desktop.
      explorer.tree.Expand(extra);
      explorer.tree.Select(extra->children[0]);
      EXPECT_EQ(explorer.nav.RootNodeOf(explorer.tree.selected), extra);
    }
    EXPECT_EQ(texts(), row.entries) << (row.path ? row.path : "Extra/A");
    EXPECT_EQ(explorer.nav.ComboIndex, row.index) << (row.path ? row.path : "Extra/A");
    // The index must name the entry of the selected node itself, not merely one with the same
    // text.
    EXPECT_EQ(explorer.nav.ComboEntries[static_cast<std::size_t>(row.index)].TreeNode,
              explorer.tree.selected);
  }
  // A top-level node other than the desktop: its own entry, nothing below it.
  explorer.tree.Select(extra);
  EXPECT_EQ(texts(), (std::vector<std::string>{"Music", top, "Extra", "A", "C"}));
  EXPECT_EQ(explorer.nav.ComboIndex, 2);
}

// One rename in the explorer's tree. The fields allow and process are what the host leaves in the
// call before the move; the event texts give the error number and the node's text at the time of
// the call after it.
struct TreeRenameCase {
  const char* name;
  bool desktop;       // the desktop node is edited, else A
  std::string to;
  bool allow, process;
  std::string shown;  // the node's text afterwards (of the node reported)
  bool moved;
  std::vector<std::string> events;
};

TEST_F(ShellNavigation, TheExplorersTreeRenameReportsAroundTheMove) {
  MakeFolder("home/m/Taken");
  // An existing target still gets the second call, with error 183 and the old text back. A refusal
  // restores the text and gets no second call. When the host takes the rename over, nothing moves
  // on disc, yet the new text stays and the second call reports 0. The desktop gets both calls,
  // but its text is put back.
  const TreeRenameCase cases[] = {
      {"free", false, "Moved", true, true, "Moved", true, {"before A", "after 0 Moved"}},
      {"existing", false, "Taken", true, true, "A", false, {"before A", "after 183 A"}},
      {"refused", false, "Moved", false, true, "A", false, {"before A"}},
      {"taken over", false, "Moved", true, false, "Moved", false, {"before A", "after 0 Moved"}},
      {"desktop", true, "Elsewhere", true, true, "", false, {"before ", "after 0 "}},
  };
  for (const TreeRenameCase& row : cases) {
    Navigation explorer(ExplorerPolicy);
    explorer.nav.SetPath(Wide("home/m/A"));
    FakeTree::FakeNode* node = row.desktop ? explorer.tree.root : explorer.tree.Find("A");
    const std::string old = node->text;
    std::vector<std::string> events;
    explorer.commands.OnRenameBefore = [&](TShellTreeAdapter::Node, int item, const String& name,
                                           bool& allow, bool& process) {
      // A rename in the tree has no list row, so the item number is -1.
      EXPECT_EQ(item, -1);
      events.push_back("before " + (row.desktop ? std::string() : StringToUtf8(name)));
      allow = row.allow;
      process = row.process;
    };
    TShellTreeAdapter::Node reported = nullptr;
    explorer.commands.OnRename = [&](DWORD error, TShellTreeAdapter::Node at, int, String& name) {
      // The call after the work still passes the old name, even when the folder has moved.
      EXPECT_EQ(StringToUtf8(name), old);
      // After a move this is a different node from the one edited, so it is kept for the checks
      // below.
      reported = at;
      events.push_back("after " + std::to_string(error) + " " +
                       (row.desktop ? std::string() : ExplorerEvents::Text(at)));
    };
    node->text = row.to;  // as the tree sets it before it reports the edit
    // The navigator reads the new name from the node and needs the old one passed in to be able to
    // restore it.
    explorer.nav.NodeEditEnd(node, Utf8ToString(old));
    EXPECT_EQ(events, row.events) << row.name;
    EXPECT_EQ(fs::exists(Native("home/m/Moved")), row.moved) << row.name;
    EXPECT_EQ(fs::exists(Native("home/m/A/B")), !row.moved) << row.name;
    if (row.desktop) {
      EXPECT_EQ(node->text, old) << row.name;
      // The checks below concern a folder on disc, which the desktop row does not have.
      continue;
    }
    if (row.moved) {
      // The parent's level was read again; the new node is selected and listed.
      auto* found = static_cast<FakeTree::FakeNode*>(reported);
      EXPECT_EQ(found, explorer.tree.selected) << row.name;
      EXPECT_EQ(found->text, "Moved") << row.name;
      EXPECT_EQ(explorer.commands.Path, Wide("home/m/Moved")) << row.name;
      EXPECT_EQ(explorer.commands.PendingRenamePath, Wide("home/m/Moved")) << row.name;
      // The next row starts from home/m/A again, so the one case that really moves the folder has
      // to move it back.
      fs::rename(Native("home/m/Moved"), Native("home/m/A"));
    } else {
      EXPECT_EQ(node->text, row.shown) << row.name;
      EXPECT_TRUE(explorer.commands.PendingRenamePath.empty()) << row.name;
    }
  }
}

TEST_F(ShellNavigation, RecreatingTheRootKeepsOneRoot) {
  Navigation viewer(SkinnedViewerPolicy);
  viewer.nav.SetPath(Wide("home/m"));
  // The second call starts over: the listed folder and the selection are dropped, and the first
  // level must hold its three nodes once, not twice.
  ASSERT_TRUE(viewer.nav.InitRootData());
  EXPECT_EQ(viewer.nav.CurrentPIDL, nullptr);
  EXPECT_EQ(viewer.tree.selected, nullptr);
  EXPECT_THAT(viewer.Children(viewer.tree.root), ElementsAre("Home", "Computer", "Network"));
}

}  // namespace
