#include <gtest/gtest.h>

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

}  // namespace
