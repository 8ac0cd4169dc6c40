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
    for (int row : list.SelectedRows())
      names.push_back(StringToUtf8(core.GetShellItem(row)->DisplayName));
    return names;
  }

  FakeFileList list;
  FakeTree tree;
  TShellListCore<TspFVShellItem> core;
  TShellFileCommands<TspFVShellItem> commands;
  TShellNavigator<TspFVShellItem> nav;
  int pathChanges = 0;
};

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
  viewer.nav.SetPath(u"");
  EXPECT_EQ(viewer.tree.selected, viewer.tree.root);
  EXPECT_THAT(viewer.Names(), ElementsAre("Home", "Computer", "Network"));
  EXPECT_EQ(viewer.list.count, 3);
  EXPECT_THAT(viewer.list.selected, ElementsAre(0));
  EXPECT_FALSE(viewer.core.GetShellItem(0)->NeedDetails);
  EXPECT_TRUE(viewer.commands.Path.empty());
  EXPECT_EQ(viewer.pathChanges, 1);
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
  EXPECT_FALSE(a->expanded);
  EXPECT_THAT(viewer.Names(), ElementsAre("B", "song.mp3"));
  EXPECT_EQ(viewer.commands.Path, Wide("home/m/A"));
  EXPECT_EQ(viewer.tree.log.back(), "visible A");
  // A file: the way to its folder opens, the selection stays.
  viewer.list.ClearSelection();
  viewer.nav.SetPath(Wide("home/m/C/../A/song.mp3"));
  EXPECT_EQ(viewer.tree.selected, a);
  viewer.nav.SelectFile(Wide("home/m/A/song.mp3"), true);
  EXPECT_THAT(viewer.SelectedNames(), ElementsAre("song.mp3"));
  EXPECT_EQ(viewer.list.focused, 1);
  EXPECT_EQ(viewer.list.log.back(), "visible 1");
  // The selected node's own path lists it again.
  Make("home/m/A/new.txt");
  LPITEMIDLIST same = Parse(Wide("home/m/A"));
  const int changes = viewer.pathChanges;
  viewer.nav.SetTreePath(same);
  EXPECT_THAT(viewer.Names(), ElementsAre("B", "new.txt", "song.mp3"));
  EXPECT_EQ(viewer.pathChanges, changes + 1);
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
  const Case cases[] = {{ExplorerPolicy, true, false},
                        {FileViewerPolicy, false, true},
                        {SkinnedViewerPolicy, false, true}};
  for (const Case& row : cases) {
    Navigation browser(row.policy);
    browser.nav.SetPath(Wide("home/m/C"));
    FakeTree::FakeNode* a = browser.tree.Find("A");
    browser.tree.Expand(a);
    EXPECT_EQ(browser.Children(a), std::vector<std::string>{"B"});
    EXPECT_TRUE(browser.nav.NodeCollapsing(a));
    EXPECT_TRUE(a->children.empty());
    EXPECT_TRUE(a->hasChildrenMark);
    EXPECT_EQ(browser.tree.selected == a, row.selectsCollapsed);
    // A collapse above the selection always moves it up.
    browser.tree.Select(browser.tree.Find("C"));
    FakeTree::FakeNode* m = browser.tree.Find("m");
    EXPECT_TRUE(browser.nav.NodeCollapsing(m));
    EXPECT_EQ(browser.tree.selected, m);
    EXPECT_THAT(browser.Names(), ElementsAre("A", "C"));
    EXPECT_EQ(browser.nav.NodeCollapsing(browser.tree.root), row.rootCollapses);
    EXPECT_EQ(browser.tree.root->children.empty(), row.rootCollapses);
  }
}

TEST_F(ShellNavigation, TheComboShowsTheWayAfterItsFirstLevelEntry) {
  Navigation viewer(SkinnedViewerPolicy);
  viewer.nav.SetPath(Wide("home/m/A/B"));
  std::vector<std::string> texts;
  for (const auto& entry : viewer.nav.ComboEntries) texts.push_back(StringToUtf8(entry.Text));
  EXPECT_THAT(texts, ElementsAre(StringToUtf8(viewer.nav.ComboEntries[0].Text), "Home", "m", "A",
                                 "B", "Computer", "Network"));
  EXPECT_EQ(viewer.nav.ComboIndex, 4);
  EXPECT_EQ(viewer.nav.ComboEntries[4].TreeNode, viewer.tree.selected);
  std::vector<int> indents;
  for (int i = 0; i < 7; ++i) indents.push_back(viewer.nav.ComboIndent(i, 16));
  EXPECT_THAT(indents, ElementsAre(0, 8, 16, 24, 32, 8, 8));
  // Level up: to A with B selected and in view, then up to the desktop from Home.
  viewer.list.log.clear();
  viewer.nav.LevelUp();
  EXPECT_EQ(viewer.tree.selected, viewer.tree.Find("A"));
  EXPECT_THAT(viewer.SelectedNames(), ElementsAre("B"));
  EXPECT_EQ(viewer.core.LevelUpMark, nullptr);
  EXPECT_EQ(viewer.nav.ComboIndex, 3);
  viewer.nav.SetPath(Wide("home"));
  EXPECT_EQ(viewer.nav.ComboIndex, 1);
  EXPECT_EQ(viewer.nav.ComboChainStart, -1);
  viewer.nav.LevelUp();
  EXPECT_EQ(viewer.tree.selected, viewer.tree.root);
  viewer.nav.LevelUp();
  EXPECT_EQ(viewer.tree.selected, viewer.tree.root);
}

TEST_F(ShellNavigation, ATreeRenameMovesTheFolderAndListsIt) {
  MakeFolder("home/m/Taken");
  Navigation viewer(SkinnedViewerPolicy);
  viewer.nav.SetPath(Wide("home/m/A"));
  FakeTree::FakeNode* a = viewer.tree.Find("A");
  String text = u"A";
  viewer.nav.NodeEdited(a, text);
  EXPECT_EQ(text, u"A");
  EXPECT_TRUE(fs::exists(Native("home/m/A")));
  text = u"Taken";
  viewer.nav.NodeEdited(a, text);
  EXPECT_EQ(text, u"A");
  EXPECT_TRUE(fs::exists(Native("home/m/A/B")));
  viewer.tree.Expand(a);
  ASSERT_EQ(viewer.Children(a), std::vector<std::string>{"B"});
  text = u"Moved";
  viewer.nav.NodeEdited(a, text);
  EXPECT_EQ(text, u"Moved");
  EXPECT_TRUE(fs::exists(Native("home/m/Moved/B")));
  EXPECT_EQ(viewer.tree.selected, a);
  EXPECT_EQ(GetShellDisplayName(viewer.core.DesktopFolder(), a->data, true, SHGDN_NORMAL),
            Wide("home/m/Moved"));
  EXPECT_EQ(viewer.commands.Path, Wide("home/m/Moved"));
  EXPECT_THAT(viewer.Names(), ElementsAre("B", "song.mp3"));
  // The level below is read again under the new name.
  EXPECT_TRUE(a->hasChildrenMark);
  viewer.nav.SetPath(Wide("home/m/Moved/B"));
  EXPECT_EQ(viewer.tree.selected, viewer.tree.Find("B"));
  // The desktop's text changes nothing on disc.
  text = u"Elsewhere";
  viewer.nav.NodeEdited(viewer.tree.root, text);
  EXPECT_EQ(text, u"Elsewhere");
}

TEST_F(ShellNavigation, AFolderThatCannotBeListedFollowsThePolicy) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  struct Case {
    const TShellBrowserPolicy& policy;
    std::size_t rowsLeft;
  };
  for (const Case& row : {Case{SkinnedViewerPolicy, 0}, Case{FileViewerPolicy, 2}}) {
    Navigation browser(row.policy);
    std::vector<TShellTreeAdapter::Node> failed;
    browser.nav.OnListingFailed = [&](TShellTreeAdapter::Node node) { failed.push_back(node); };
    browser.nav.SetPath(Wide("home/m"));
    browser.tree.Expand(browser.tree.Find("m"));
    fs::permissions(Native("home/m/C"), fs::perms::none);
    browser.tree.Select(browser.tree.Find("C"));
    fs::permissions(Native("home/m/C"), fs::perms::owner_all);
    EXPECT_EQ(browser.Names().size(), row.rowsLeft);
    EXPECT_EQ(browser.list.count, static_cast<int>(row.rowsLeft));
    EXPECT_THAT(failed, ElementsAre(browser.tree.Find("C")));
    EXPECT_EQ(browser.commands.Path, Wide("home/m"));
  }
}

TEST_F(ShellNavigation, ADeletedNodeTakesTheListedFoldersListWithIt) {
  Navigation browser(SkinnedViewerPolicy);
  browser.nav.SetPath(Wide("home/m"));
  EXPECT_NE(browser.nav.CurrentPIDL, nullptr);
  browser.tree.selected = browser.tree.root;  // as after a listing that failed
  browser.tree.DeleteNode(browser.tree.Find("m"));
  EXPECT_EQ(browser.nav.CurrentPIDL, nullptr);
  EXPECT_EQ(browser.core.ListFolder, nullptr);
}

TEST_F(ShellNavigation, RecreatingTheRootKeepsOneRoot) {
  Navigation viewer(SkinnedViewerPolicy);
  viewer.nav.SetPath(Wide("home/m"));
  ASSERT_TRUE(viewer.nav.InitRootData());
  EXPECT_EQ(viewer.nav.CurrentPIDL, nullptr);
  EXPECT_EQ(viewer.tree.selected, nullptr);
  EXPECT_THAT(viewer.Children(viewer.tree.root), ElementsAre("Home", "Computer", "Network"));
}

}  // namespace
