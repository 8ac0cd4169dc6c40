// The "Add files" window in the image, video and audio CD tasks: an image opened from it, files
// added into an opened image without the images among them, the video folder that closes the
// window, and the audio CD task's track list.

#include <gtest/gtest.h>

#include "brennor/tests/AudioTesting.h"
#include "brennor/tests/ImageTaskTesting.h"
#include "brennor/tests/SourceTesting.h"
#include "platform/vcl/Timer.h"

namespace {

using SourceImageTest = BrowserTest<ImageTaskTest>;

TEST_F(SourceImageTest, AnImageTaskOpensTheSelectedImageAndNothingWithoutOne) {
  MakeImageTree();
  const std::string image = MakeIso("img", "holiday.iso");
  OpenWith(26, "DVD+R");
  window_->acAddImage->Execute();
  Tick();
  ASSERT_TRUE(frmSource->Visible());
  EXPECT_EQ(frmSource->Caption(), u"Select ISO-image file");
  EXPECT_FALSE(frmSource->addIntoImage);
  ShowFolder(Utf8ToString(folder_.Path()));
  // With nothing selected, Add must do nothing: the window stays open, its closing timer stays off
  // and no image name is set.
  frmSource->fvFiles->FileList->ClearSelection();
  frmSource->acAdd->Execute();
  Tick();
  EXPECT_TRUE(frmSource->Visible());
  EXPECT_FALSE(frmSource->tmrClose->Enabled());
  EXPECT_TRUE(window_->imageFileName.empty());
  Select({u"holiday.iso"});
  // Now an image is selected, so Add passes its full path to the task window, and the "Add files"
  // window is gone after the next tick.
  frmSource->btnAdd->Click();
  Tick();
  EXPECT_EQ(window_->imageFileName, Utf8ToString(image));
  EXPECT_FALSE(frmSource->Visible());
}

TEST_F(SourceImageTest, FilesAddedIntoAnOpenedImageLeaveEveryImageOut) {
  MakeImageTree();
  const std::string image = MakeIso("img", "holiday.iso");
  MakeIso("img", "other.iso");
  Make("more/new.txt");
  Make("more/track.bin");
  OpenWith(27, "CD-R");
  Import(image);
  // Drops the boxes that opening the image may have raised, so they do not mix with later ones.
  TakeBoxes();
  window_->acAdd->Execute();
  Tick();
  ASSERT_TRUE(frmSource->Visible());
  EXPECT_TRUE(frmSource->addIntoImage);
  EXPECT_EQ(FilterEntries(), (std::vector<String>{u"All Files (*.*)", u"ISO Images (*.iso)"}));
  ShowFolder(Utf8ToString(folder_.Path()));
  // Two images and a folder are selected together: only the folder may go in, beside a.txt, b.bin
  // and docs from the opened image. That b.bin stays shows that the filter looks at files being
  // added, not at the image's own content.
  Select({u"holiday.iso", u"other.iso", u"src"});
  frmSource->btnAdd->Click();
  Tick();
  // The folder went in whole, the disc images (".bin" among them) stayed out.
  EXPECT_EQ(Sorted(WriterNames()), (std::vector<String>{u"a.txt", u"b.bin", u"docs", u"src"}));
  ShowFolder(Utf8ToString(Source("more").string()));
  // Of these two only new.txt arrives, as ".bin" counts as a disc image here.
  Select({u"new.txt", u"track.bin"});
  frmSource->btnAdd->Click();
  Tick();
  EXPECT_EQ(Sorted(WriterNames()),
            (std::vector<String>{u"a.txt", u"b.bin", u"docs", u"new.txt", u"src"}));
  // Adding files leaves the window open for more, unlike choosing an image to open.
  EXPECT_TRUE(frmSource->Visible());
}

TEST_F(SourceImageTest, TheVideoFolderTaskAddsTheShownFolderAndTheWindowClosesOnTheNextTick) {
  Make("movie/VIDEO_TS/VTS_01_0.IFO", 2048);
  Make("movie/VIDEO_TS/VTS_01_1.VOB", 4096);
  OpenWith(9, "DVD+R");
  window_->acAdd->Execute();
  Tick();
  ASSERT_TRUE(frmSource->Visible());
  EXPECT_EQ(frmSource->Caption(), u"Select DVD-video folder");
  EXPECT_FALSE(frmSource->cmbFilter->Enabled());
  // This task picks a folder and not files, so the file list is hidden and the filter is switched
  // off.
  EXPECT_FALSE(frmSource->fvFiles->ViewStyle().Contains(spfvsListVisible));
  ShowFolder(Utf8ToString(Source("movie").string()));
  frmSource->btnAdd->Click();
  EXPECT_EQ(WriterNames(), std::vector<String>{u"VIDEO_TS"});
  // The click only starts the closing timer. The window is still visible here, and it is the next
  // tick that hides it and stops the timer.
  EXPECT_TRUE(frmSource->tmrClose->Enabled());
  EXPECT_TRUE(frmSource->Visible());
  Tick();
  EXPECT_FALSE(frmSource->Visible());
  EXPECT_FALSE(frmSource->tmrClose->Enabled());
}

using SourceAudioTest = BrowserTest<AudioTest>;

TEST_F(SourceAudioTest, TheAudioCdTaskTakesTheChosenFilesAsTracks) {
  Wav("one.wav", 300);
  Wav("two.wav", 300);
  Open(4);
  window_->frameCreateCDA1->btnAddData->Click();
  Tick();
  ASSERT_TRUE(frmSource->Visible());
  EXPECT_EQ(FilterEntries().front(), u"All Supported Audio Files");
  ShowFolder(Utf8ToString(folder_.Path()));
  Select({u"one.wav", u"two.wav"});
  frmSource->btnAdd->Click();
  Tick();
  std::vector<String> tracks;
  TListItems* items = window_->frameCreateCDA1->lvMain->Items();
  for (int i = 0; i < items->Count(); ++i) tracks.push_back(items->Item(i)->Caption());
  // Sorted before comparing, so the test does not depend on the order in which the files were
  // added.
  EXPECT_EQ(Sorted(tracks), (std::vector<String>{u"one.wav", u"two.wav"}));
  // The files are only rows in the track list at this point; none has been handed to the writer.
  EXPECT_TRUE(WriterNames().empty());
}

}  // namespace
