/*
 * Drives the viewer's small-icon view over a folder of four files and waits for thumbnails to
 * arrive. The style is set before the path. ServeUntil then polls the thumbnail count, and an
 * item's StateIndex tells which thumbnail it got. The last test checks nothing by value: it passes
 * if destroying a viewer in mid-work neither crashes nor hangs.
 */
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "kyt-media/Kytfileviewer.h"
#include "kyt-media/tests/ThumbReaderFakes.h"
#include "platform/shell/ShellLink.h"
#include "platform/shell/tests/ShellFixture.h"
#include "platform/vcl/Forms.h"

namespace {

using thumbfakes::ServeUntil;

// The viewer's thumbnail view over a folder of fake pictures: its own thread, started by the
// listing, hands every picture to the list.
class KytFileViewerThumbnails : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // A function-local static runs the registration once per process; later tests reuse its
    // result.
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
    // The form is the owner, so resetting it in TearDown also frees the viewer. Code that deletes
    // the viewer itself must call NewViewer again before using the pointer.
    viewer = new TKytFileViewer(form_.get());
    viewer->SetBounds(0, 0, 600, 300);
    viewer->SetParent(form_.get());
    viewer->HandleNeeded();
  }
  void TearDown() override {
    form_.reset();
    ShellFixture::TearDown();
  }
  int StateIndexOf(const std::string& caption) const {
    TKytListItems* items = viewer->ListView()->Items();
    for (int i = 0; i < items->Count(); ++i)
      if (StringToUtf8(items->GetItem(i)->Caption()) == caption) return items->GetItem(i)->StateIndex();
    // Differs from -1, which the tests expect for an item without a thumbnail, so a missing
    // caption can't pass as one.
    return -2;
  }

  TKytFileViewer* viewer = nullptr;

 private:
  std::unique_ptr<TForm> form_;
};

TEST_F(KytFileViewerThumbnails, PicturesAndVideosOfTheListedFolderGetTheirThumbnails) {
  thumbfakes::FakeThumbReaders readers;
  viewer->SetListViewStyle(vsSmallIcon);
  viewer->SetPath(Wide("home/pics"));
  ASSERT_TRUE(ServeUntil([&] { return viewer->ThumbImages()->Count() == 3; }));
  // The items drawn first come first, so the order of the pictures is the drawing's.
  EXPECT_THAT((std::vector<int>{StateIndexOf("a-200x100.jpg"), StateIndexOf("b-30x30.png"),
                                StateIndexOf("c-64x48.avi")}),
              ::testing::UnorderedElementsAre(0, 1, 2))
      << ::testing::PrintToString(thumbfakes::Calls().Calls());
  EXPECT_EQ(StateIndexOf("d.txt"), -1);
  // Leaving the thumbnail view drops the pictures; coming back makes them again.
  viewer->SetListViewStyle(vsList);
  // Checked without waiting, so the pictures must be gone when SetListViewStyle returns.
  EXPECT_EQ(viewer->ThumbImages()->Count(), 0);
  viewer->SetListViewStyle(vsSmallIcon);
  ASSERT_TRUE(ServeUntil([&] { return viewer->ThumbImages()->Count() == 3; }));
}

TEST_F(KytFileViewerThumbnails, ThumbStyleChoosesPicturesOrVideos) {
  thumbfakes::FakeThumbReaders readers;
  viewer->SetThumbStyle(TKytThumbStyles() << tsThumbVisible << tsThumbVideo);
  viewer->SetListViewStyle(vsSmallIcon);
  viewer->SetPath(Wide("home/pics"));
  ASSERT_TRUE(ServeUntil([&] { return viewer->ThumbImages()->Count() == 1; }));
  EXPECT_EQ(StateIndexOf("c-64x48.avi"), 0);
  EXPECT_EQ(StateIndexOf("a-200x100.jpg"), -1);
}

TEST_F(KytFileViewerThumbnails, TheViewerGoesWhileItsThreadWorks) {
  thumbfakes::FakeThumbReaders readers;
  for (int i = 0; i < 20; ++i) Make("home/pics/p" + std::to_string(i) + "-300x200.jpg");
  for (int round = 0; round < 10; ++round) {
    viewer->SetListViewStyle(vsSmallIcon);
    viewer->SetPath(Wide("home/pics"));
    // Round 0 deletes at once and round 9 after nine calls, so the deletion meets the thread at
    // different stages.
    for (int i = 0; i < round; ++i) CheckSynchronize();
    delete viewer;
    NewViewer();
  }
}

}  // namespace
