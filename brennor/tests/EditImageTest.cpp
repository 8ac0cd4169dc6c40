/*
 * Tests saving a disc image that was opened in the task window and then edited. SetUp builds a
 * small ISO image and opens the window; a test imports an image, edits it through the window's own
 * handlers, saves, and then compares the message boxes and the file on disk. Questions are
 * answered from answers_, in the order in which they come up. The failure tests compare the bytes
 * of the old file before and after.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "brennor/tests/ImageTaskTesting.h"

namespace {

class EditImageTest : public ImageTaskTest {
 protected:
  void SetUp() override {
    ImageTaskTest::SetUp();
    MakeImageTree();
    iso_ = MakeIso("img", "holiday.iso");
    OpenWith(27, "CD-R");
  }
  void Save() {
    // Empties seen_ so that it holds nothing from an earlier save.
    seen_ = {};
    window_->acBurnExecute(window_->btnBurn);
  }
  void Delete(const String& Name) {
    // The delete works on the selection, so anything left selected by an earlier step would go
    // too.
    window_->lvFolders->ClearSelection();
    EntryNamed(Name)->SetSelected(true);
    window_->acDeleteExecute(window_->acDelete);
  }
  std::string iso_;
  const String saved_ = u"The creating ISO image finished successfully !";
};

TEST_F(EditImageTest, AnEditedImageIsSavedOverItselfAgainAndAgain) {
  Import(iso_);
  // This edit matters: an image that was merely opened brings up a question at the save, as the
  // next test shows.
  Delete(u"a.txt");
  Save();
  EXPECT_EQ(BoxTexts(), std::vector<String>{saved_});
  EXPECT_EQ(ImageListing(iso_), (std::vector<std::string>{"/b.bin", "/docs", "/docs/c.txt"}));
  // These files were imported from the very image that the save replaces, so intact bytes show
  // that the source was still readable while the new image was made.
  EXPECT_EQ(ExtractFromImage(iso_, "/b.bin"), std::string(70000, 'x'));
  EXPECT_EQ(ExtractFromImage(iso_, "/docs/c.txt"), std::string(33, 'x'));

  // A rename and a new folder count as edits, and the renamed item still reads after a save.
  String renamed = u"big.bin";
  window_->lvFoldersEdited(window_->lvFolders, EntryNamed(u"b.bin"), renamed);
  Save();
  EXPECT_EQ(BoxTexts(), std::vector<String>{saved_});
  window_->acCreateExecute(window_->acCreate);
  Save();
  EXPECT_EQ(BoxTexts(), std::vector<String>{saved_});
  EXPECT_EQ(ImageListing(iso_), (std::vector<std::string>{"/My New Folder", "/big.bin", "/docs",
                                                          "/docs/c.txt"}));
  EXPECT_EQ(ExtractFromImage(iso_, "/big.bin"), std::string(70000, 'x'));
  EXPECT_EQ(window_->imageFileName, Utf8ToString(iso_));
  // The label came with the image, and a rebuild of the views keeps it.
  window_->RebuildViews();
  EXPECT_EQ(window_->tvFolders->Items()->GetFirstNode()->Text(), u"HOLIDAY");
  Delete(u"big.bin");
  Save();
  EXPECT_NE(Output("isoinfo -d -i '" + iso_ + "'").find("Volume id: HOLIDAY"), std::string::npos);
}

TEST_F(EditImageTest, AnImageOnlyOpenedAsksBeforeItIsSaved) {
  Import(iso_);
  const std::string before = Bytes(iso_);
  // With No the save stops before it touches the file, which the byte comparison confirms.
  answers_ = {mrNo};
  Save();
  EXPECT_EQ(BoxTexts(),
            std::vector<String>{u"ISO-image has not been edited. Continue with saving?"});
  EXPECT_EQ(Bytes(iso_), before);
}

// Another format is saved as ".iso" beside it, and a file of that name is asked about first.
TEST_F(EditImageTest, AnotherFormatIsSavedAsIsoBesideItAfterTheQuestions) {
  const std::string daa = folder_.Path() + "/packed.daa";
  ImageFixtures::WriteBytes(daa, ImageFixtures::DaaFile(Volume(iso_)));
  const std::string target = folder_.Path() + "/packed.iso";
  std::ofstream(target) << "someone else's file";
  const String changeExt =
      u"This disc image will be saved in a new file with ISO format. Continue with saving?";
  const String exists = u"The destination image file already exists.\nDo you want to replace it?";
  Import(daa);
  Delete(u"a.txt");
  // Yes accepts the new format, No refuses to replace packed.iso. Both the foreign file and the
  // window's file name must then stay as they were.
  answers_ = {mrYes, mrNo};
  Save();
  EXPECT_EQ(BoxTexts(), (std::vector<String>{changeExt, exists}));
  EXPECT_EQ(Bytes(target), "someone else's file");
  EXPECT_EQ(window_->imageFileName, Utf8ToString(daa));

  // The refused save keeps the edit, so the same two questions come again. After two Yes answers
  // the window goes on with packed.iso as its image.
  answers_ = {mrYes, mrYes};
  Save();
  EXPECT_EQ(BoxTexts(), (std::vector<String>{changeExt, exists, saved_}));
  EXPECT_EQ(window_->imageFileName, Utf8ToString(target));
  EXPECT_EQ(ImageListing(target), (std::vector<std::string>{"/b.bin", "/docs", "/docs/c.txt"}));
  EXPECT_EQ(ExtractFromImage(target, "/b.bin"), std::string(70000, 'x'));
}

TEST_F(EditImageTest, ASaveThatRunsOutOfRoomOrIsCancelledKeepsTheOldFile) {
  Import(iso_);
  Delete(u"a.txt");
  const std::string before = Bytes(iso_);
  // The limit is 40960 bytes, and b.bin alone has 70000, so the new image cannot be completed.
  WithFileSizeLimit(40 * 1024, [&] { Save(); });
  const auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"No free disc space.");
  EXPECT_EQ(boxes[0].icon, 0);
  EXPECT_EQ(Bytes(iso_), before);

  bool pressed = false;
  during_ = [&](TfrmWrite* write) {
    // The hook can run many times during a save. It waits until the write is under way and the
    // button can be pressed, then presses it once.
    if (pressed || !window_->writing || !write->btnBurn->Enabled()) return;
    pressed = true;
    write->btnBurnClick(write->btnBurn);
  };
  // Big enough that the save is still running when Cancel comes.
  Make("big/huge.bin", 48 << 20);
  TStringList folders;
  folders.Add(MakeFolder("big"));
  window_->AddFilesToImage(nullptr, &folders, nullptr);
  Save();
  ASSERT_TRUE(pressed);
  // Whatever else is shown after the cancel, success must not be reported.
  for (const String& text : BoxTexts()) EXPECT_NE(text, saved_);
  EXPECT_EQ(Bytes(iso_), before);
}

}  // namespace
