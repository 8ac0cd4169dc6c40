/*
 * Tests the folder chooser without a user: a hook installed beforehand selects folders, reads the
 * OK state and the status text, and presses a button while BrowseForFolder runs. The tests then
 * check the returned value and the path variable, which changes on OK and stays on Cancel.
 */
#include "brennor/BrowseFolder.h"
#include "platform/shell/FolderChooser.h"
#include "platform/shell/tests/ShellFixture.h"
#include "platform/vcl/VclTesting.h"

namespace {

class BrowseFolderTest : public ShellFixture {
 protected:
  void SetUp() override {
    InitVclTesting();
    ShellFixture::SetUp();
    WriteMounts({"cd", "stick", "ram"});
    MakeFolder("stick/music");
    MakeFolder("ram/cache");
  }
  void TearDown() override {
    // The hooks capture locals of the test or of Walk by reference, so none may stay installed
    // once the test is over.
    SetFolderChooserHook(nullptr);
    ShellFixture::TearDown();
  }
  // Selects each folder in turn and notes whether OK may be pressed and what the status says.
  struct Seen {
    bool ok;
    String status;
  };
  // Adds one entry per folder even when a selection fails, so that entry i belongs to folders[i].
  std::vector<Seen> Walk(bool notRoot, bool fixedDrive, const std::vector<std::string>& folders) {
    std::vector<Seen> seen;
    SetFolderChooserHook([&](FolderChooserDriver& chooser) {
      for (const std::string& folder : folders) {
        EXPECT_TRUE(chooser.SelectPath(Wide(folder))) << folder;
        seen.push_back({chooser.OkEnabled(), chooser.StatusText()});
      }
      chooser.PressCancel();
    });
    String path = Wide("home");
    EXPECT_EQ(BrowseForFolder(u"Cache folder", path, notRoot, fixedDrive, nullptr), 0);
    EXPECT_EQ(path, Wide("home"));  // cancelled: the path stays
    return seen;
  }
};

TEST_F(BrowseFolderTest, EachRuleAcceptsItsFolders) {
  const std::vector<std::string> folders = {"home/Documents", "stick", "stick/music", "ram",
                                            "ram/cache",      "cd"};
  const struct {
    bool notRoot, fixedDrive;
    std::vector<bool> ok;
  } cases[] = {
      {false, false, {true, true, true, true, true, true}},
      // mount roots, the removable stick and the RAM disk are refused
      {true, false, {true, false, false, false, false, false}},
      // only existing folders on fixed drives and RAM disks; the fixed-drive rule wins
      {false, true, {true, false, false, true, true, false}},
      {true, true, {true, false, false, true, true, false}},
  };
  for (const auto& row : cases) {
    // The trace shows the rule pair as a number: notRoot alone gives 10, fixedDrive alone 1, both
    // 11.
    SCOPED_TRACE(row.notRoot * 10 + row.fixedDrive);
    const std::vector<Seen> seen = Walk(row.notRoot, row.fixedDrive, folders);
    ASSERT_EQ(seen.size(), folders.size());
    for (std::size_t i = 0; i < folders.size(); ++i) {
      SCOPED_TRACE(folders[i]);
      EXPECT_EQ(seen[i].ok, row.ok[i]);
      // The status is checked for accepted folders only; the text for a refused one is left open.
      if (row.ok[i]) {
        EXPECT_EQ(seen[i].status, Wide(folders[i]));
      }
    }
  }
}

TEST_F(BrowseFolderTest, OkGivesTheChosenFolderAndTheInitialPathIsSelected) {
  SetFolderChooserHook([&](FolderChooserDriver& chooser) {
    // Read before anything is selected, so this is the path passed in.
    EXPECT_EQ(chooser.StatusText(), Wide("home/Documents"));
    EXPECT_TRUE(chooser.SelectPath(Wide("home/Music")));
    chooser.PressOk();
  });
  String path = Wide("home/Documents");
  EXPECT_EQ(BrowseForFolder(u"Cache folder", path, false, true, nullptr), 1);
  EXPECT_EQ(path, Wide("home/Music"));
}

}  // namespace
