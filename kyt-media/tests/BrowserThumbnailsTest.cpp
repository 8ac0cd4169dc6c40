/*
 * Runs the same thumbnail tests on two shell browsers, TKytFileViewer and TZorbFileExplorer,
 * through one typed fixture. The fixture makes a folder of three media files and a text file and
 * puts the browser on a visible form. Each test installs fake thumbnail readers before it selects
 * the small-icon view and the path, because the listing starts the work. Results arrive from
 * another thread, so a test waits with ServeUntil for the expected number of images and then reads
 * each item's state index, which is its image or -1 for none.
 */
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "kyt-media/Kytfileviewer.h"
#include "kyt-media/Zorbfileexplorer.h"
#include "kyt-media/tests/ThumbReaderFakes.h"
#include "platform/shell/ShellLink.h"
#include "platform/shell/tests/ShellFixture.h"
#include "platform/vcl/Forms.h"

namespace {

using thumbfakes::ServeUntil;

// A browser's thumbnail view over a folder of fake pictures: its own thread, started by the
// listing, hands every picture to the list.
template <class Browser>
class BrowserThumbnails : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // Each instantiation of the template has its own static, so the registration runs once for
    // each browser type and not once for each test.
    static const bool registered = SUCCEEDED(RegisterShellClasses());
    ASSERT_TRUE(registered);
    MakeFolder("home/pics");
    for (const char* name : {"a-200x100.jpg", "b-30x30.png", "c-64x48.avi", "d.txt"}) Make(std::string("home/pics/") + name);
    form_ = std::make_unique<TForm>(nullptr);
    form_->SetBounds(0, 0, 700, 400);
    form_->Show();
    NewViewer();
  }
  void NewViewer() {
    // The form owns the browser and frees it in TearDown, so a test that deletes it has to make
    // another or leave `viewer` unused.
    viewer = new Browser(form_.get());
    viewer->SetBounds(0, 0, 600, 300);
    viewer->SetParent(form_.get());
    viewer->HandleNeeded();
  }
  void TearDown() override {
    // The browser goes with its form before the base class takes down the shell fixture it was
    // listing.
    form_.reset();
    ShellFixture::TearDown();
  }
  int StateIndexOf(const std::string& caption) const {
    return thumbfakes::StateIndexOf(viewer->ListView(), caption);
  }

  Browser* viewer = nullptr;  // the explorer or the viewer

 private:
  std::unique_ptr<TForm> form_;
};
using Browsers = ::testing::Types<TKytFileViewer, TZorbFileExplorer>;
TYPED_TEST_SUITE(BrowserThumbnails, Browsers);

TYPED_TEST(BrowserThumbnails, PicturesAndVideosOfTheListedFolderGetTheirThumbnails) {
  thumbfakes::FakeThumbReaders readers;
  this->viewer->SetListViewStyle(vsSmallIcon);
  this->viewer->SetPath(this->Wide("home/pics"));
  ASSERT_TRUE(ServeUntil([&] { return this->viewer->ThumbImages()->Count() == 3; }));
  // The items drawn first come first, so the order of the pictures is the drawing's.
  EXPECT_THAT((std::vector<int>{this->StateIndexOf("a-200x100.jpg"), this->StateIndexOf("b-30x30.png"),
                                this->StateIndexOf("c-64x48.avi")}),
              ::testing::UnorderedElementsAre(0, 1, 2))
      << ::testing::PrintToString(thumbfakes::Calls().Calls());
  EXPECT_EQ(this->StateIndexOf("d.txt"), -1);
  // Leaving the thumbnail view drops the pictures; coming back makes them again.
  this->viewer->SetListViewStyle(vsList);
  // The list is empty as soon as the style has changed, so nothing is awaited here.
  EXPECT_EQ(this->viewer->ThumbImages()->Count(), 0);
  this->viewer->SetListViewStyle(vsSmallIcon);
  ASSERT_TRUE(ServeUntil([&] { return this->viewer->ThumbImages()->Count() == 3; }));
}

TYPED_TEST(BrowserThumbnails, ThumbStyleChoosesPicturesOrVideos) {
  thumbfakes::FakeThumbReaders readers;
  // Set before the path, so that the first listing already leaves the pictures out and the video
  // gets index 0.
  this->viewer->SetThumbStyle(TKytThumbStyles() << tsThumbVisible << tsThumbVideo);
  this->viewer->SetListViewStyle(vsSmallIcon);
  this->viewer->SetPath(this->Wide("home/pics"));
  ASSERT_TRUE(ServeUntil([&] { return this->viewer->ThumbImages()->Count() == 1; }));
  EXPECT_EQ(this->StateIndexOf("c-64x48.avi"), 0);
  EXPECT_EQ(this->StateIndexOf("a-200x100.jpg"), -1);
}

TYPED_TEST(BrowserThumbnails, TheBrowserGoesWhileItsThreadWorks) {
  thumbfakes::FakeThumbReaders readers;
  // With the fixture's three this makes 23 images, enough work to be under way when the browser is
  // deleted.
  for (int i = 0; i < 20; ++i) this->Make("home/pics/p" + std::to_string(i) + "-300x200.jpg");
  for (int round = 0; round < 10; ++round) {
    this->viewer->SetListViewStyle(vsSmallIcon);
    this->viewer->SetPath(this->Wide("home/pics"));
    // The round number decides how many times the thread's synchronised calls are served, from 0
    // to 9, so each deletion meets the thread at a different stage.
    for (int i = 0; i < round; ++i) CheckSynchronize();
    // There is no check after this: the deletion has to return without a crash or a hang. The new
    // browser serves the next round.
    delete this->viewer;
    this->NewViewer();
  }
}

}  // namespace
