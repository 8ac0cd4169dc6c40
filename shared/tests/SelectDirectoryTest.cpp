/*
 * Plays the user in the folder dialog behind ZorbUTILS::SelectDirectory. A test installs a hook,
 * then calls SelectDirectory; the hook gets a driver for the open dialog, picks a folder and
 * presses a button, and only then does the call return. OK gives true and writes the chosen folder
 * into the path argument, while Cancel gives false and leaves it alone. The hook is shared state,
 * so it has to be set before the call and is taken out again after each test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/shell/FolderChooser.h"
#include "platform/shell/tests/ShellFixture.h"
#include "platform/vcl/VclTesting.h"
#include "shared/Zorbshell.h"

namespace {

class SelectDirectory : public ShellFixture {
 protected:
  void SetUp() override {
    InitVclTesting();
    ShellFixture::SetUp();
  }
  void TearDown() override {
    // The hooks capture locals of the test body by reference, so none may stay installed once that
    // body has ended.
    SetFolderChooserHook(nullptr);
    ShellFixture::TearDown();
  }
};

TEST_F(SelectDirectory, OpensTopmostOnThePathAndOkReturnsTheChosenFolder) {
  String path = Wide("home/Documents");
  SetFolderChooserHook([&](FolderChooserDriver& chooser) {
    EXPECT_TRUE(chooser.Topmost());
    EXPECT_EQ(chooser.SelectedName(), u"Documents");
    EXPECT_EQ(chooser.StatusText(), Wide("home/Documents"));
    EXPECT_TRUE(chooser.SelectPath(Wide("home/Music")));
    EXPECT_TRUE(chooser.OkEnabled());
    chooser.PressOk();
  });
  EXPECT_TRUE(ZorbUTILS::SelectDirectory(u"Select directory", path, {}, nullptr));
  EXPECT_EQ(path, Wide("home/Music"));
}

TEST_F(SelectDirectory, CancelLeavesThePath) {
  String path = Wide("home/Documents");
  SetFolderChooserHook([&](FolderChooserDriver& chooser) {
    EXPECT_TRUE(chooser.SelectPath(Wide("home/Music")));
    chooser.PressCancel();
  });
  EXPECT_FALSE(ZorbUTILS::SelectDirectory(u"Select directory", path, {}, nullptr));
  EXPECT_EQ(path, Wide("home/Documents"));
}

struct RefusalCase {
  ZorbSelDirParam option;
  std::string path;  // below the fixture's root; "/" for the root of the file system
};

TEST_F(SelectDirectory, EachOptionRefusesItsCase) {
  MakeFolder("stick/photos");
  MakeFolder("cd/data");
  MakeFolder("ram/cache");
  MakeFolder("net/share");
  MakeFolder("home/locked");
  ::chmod(Native("home/locked").c_str(), 0555);
  ::symlink(Native("home/Music").c_str(), Native("home/link").c_str());
  WriteMounts({"cd", "stick", "ram"});
  // Opened for appending, so the network mount is added to what the file already holds instead of
  // replacing it.
  std::ofstream(Native("mountinfo"), std::ios::app)
      << "5 1 0:60 / " << Native("net") << " rw - nfs server:/export rw\n";
  const RefusalCase cases[] = {
      {sdNoRemovable, "stick/photos"}, {sdNoCDROM, "cd/data"},    {sdNoRamDisk, "ram/cache"},
      {sdNoRemote, "net/share"},       {sdNoDriveRoot, "stick"},  {sdNoDriveRoot, "/"},
      {sdNoDriveRoot, "net"},          {sdNoLinks, "home/link"},  {sdNoReadOnly, "home/locked"},
  };
  for (const RefusalCase& row : cases) {
    const String folder = row.path == "/" ? String(u"/") : Wide(row.path);
    // Every row runs twice, with its option and with none. The second run shows that the option
    // causes the refusal, and not the folder itself: "cd/data" turns OK off under sdNoCDROM and
    // leaves it on under the empty set.
    for (const ZorbSelDirParams options : {ZorbSelDirParams{row.option}, ZorbSelDirParams{}}) {
      const bool refused = !options.Empty();
      String path = Wide("home/Documents");
      SetFolderChooserHook([&](FolderChooserDriver& chooser) {
        // A failed ASSERT leaves just this lambda, not the test, and then no button is pressed.
        ASSERT_TRUE(chooser.SelectPath(folder)) << row.path;
        EXPECT_EQ(chooser.OkEnabled(), !refused) << row.path << " with option " << row.option;
        if (refused) chooser.PressOk();  // does nothing while OK is off
        chooser.PressCancel();
      });
      // False in both runs, since even the run with OK enabled ends with Cancel.
      EXPECT_FALSE(ZorbUTILS::SelectDirectory(u"Select directory", path, options, nullptr));
      EXPECT_EQ(path, Wide("home/Documents"));
    }
  }
  // A plain folder passes every option, and its path is the status text.
  const ZorbSelDirParams all{sdNoRemovable, sdNoCDROM,  sdNoRamDisk, sdNoRemote,
                             sdNoDriveRoot, sdNoLinks, sdNoReadOnly};
  String path = Wide("home/Documents");
  SetFolderChooserHook([&](FolderChooserDriver& chooser) {
    ASSERT_TRUE(chooser.SelectPath(Wide("home/Music")));
    EXPECT_TRUE(chooser.OkEnabled());
    EXPECT_EQ(chooser.StatusText(), Wide("home/Music"));
    chooser.PressOk();
  });
  EXPECT_TRUE(ZorbUTILS::SelectDirectory(u"Select directory", path, all, nullptr));
  EXPECT_EQ(path, Wide("home/Music"));
}

}  // namespace
