/*
 * Takes disc images through the main window's image tasks from end to end: images are written to
 * the test folder, a task is opened, the image is imported, and the list, folder tree, burn
 * options, boxes and burnt bytes are compared with the source. Answers are queued before the
 * import that asks for them (answers_ for boxes, passwords_ for the password form), because the
 * import does not return until its questions are dealt with. Boxes are collected after each step,
 * so a leftover one would be charged to the next step.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "brennor/tests/ImageTaskTesting.h"

namespace {

using MainImagesTest = ImageTaskTest;

TEST_F(MainImagesTest, AnOpenedIsoShowsItsTreeAndBurnsByteForByteToADvd) {
  MakeImageTree();
  const std::string iso = MakeIso("img", "holiday.iso");
  OpenWith(26, "DVD+R");
  ASSERT_EQ(window_->mode, 4);
  Import(iso);
  EXPECT_EQ(window_->imageFileName, Utf8ToString(iso));
  // The list shows the top level with files and folders alike, the tree just the root and its
  // folders, so a.txt and b.bin do not appear in the tree. Sorted keeps the check independent of
  // list order.
  EXPECT_EQ(Sorted(ListCaptions()), (std::vector<String>{u"a.txt", u"b.bin", u"docs"}));
  EXPECT_EQ(TreeTexts(), (std::vector<String>{u"HOLIDAY", u"docs"}));
  EXPECT_TRUE(frmBurnOptions->rbJoliet->Checked());
  EXPECT_FALSE(frmBurnOptions->rbUDF->Checked());
  EXPECT_TRUE(window_->acAdd->Enabled());
  EXPECT_TRUE(BoxTexts().empty());
  window_->acBurnExecute(window_->btnBurn);
  EXPECT_EQ(BoxTexts(), std::vector<String>{u"The recording finished successfully !"});
  EXPECT_EQ(BurntTrack(iso), Bytes(iso));
}

// A bootable image: burnt whole it keeps its boot area; edited it would lose it.
TEST_F(MainImagesTest, ABootableImageIsTakenWholeOnNoAndOnlyNoticedWhenEdited) {
  MakeImageTree();
  std::ofstream(Source("img/boot.img"), std::ios::binary) << std::string(1474560, '\xF6');
  const std::string iso = MakeIso("img", "boot.iso", "-V BOOTABLE -b boot.img -c boot.cat");
  OpenWith(25, "CD-R");
  answers_ = {mrNo};
  // The queued No answers the question msgAddISOBootable. The image then stands in the list as one
  // entry, and adding and creating are off because nothing may go into an image that is burnt
  // whole.
  Import(iso);
  auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, window_->msgAddISOBootable);
  EXPECT_EQ(boxes[0].icon, 5);  // warning
  EXPECT_EQ(ListCaptions(), std::vector<String>{u"boot.iso"});
  EXPECT_FALSE(window_->acAdd->Enabled());
  EXPECT_FALSE(window_->acCreate->Enabled());
  window_->acBurnExecute(window_->btnBurn);
  EXPECT_EQ(BoxTexts(), std::vector<String>{u"The recording finished successfully !"});
  EXPECT_EQ(BurntTrack(iso), Bytes(iso));

  // Deleting the image makes room for files again.
  EntryNamed(u"boot.iso")->SetSelected(true);
  window_->acDeleteExecute(window_->acDelete);
  EXPECT_TRUE(window_->acAdd->Enabled());
  EXPECT_TRUE(window_->imageFileName.empty());

  // Task 27 edits, so there is no choice to offer: no answer is queued, the box is a notice, and
  // the tree opens at once.
  Open(27);
  Import(iso);
  boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, window_->msgAddISOEditBootable);
  // boot.img appears as an ordinary file, while the catalogue boot.cat named by -c is not listed.
  EXPECT_EQ(Sorted(ListCaptions()),
            (std::vector<String>{u"a.txt", u"b.bin", u"boot.img", u"docs"}));
}

// What cannot be opened leaves no image; an image whose file system does not come through is
// burnt whole, but cannot be edited.
TEST_F(MainImagesTest, ImagesWithoutAReadableTreeAreBurntWholeOrRefused) {
  std::ofstream(folder_.Path() + "/notes.iso") << "just some text, no image at all";
  const ImageFixtures::Bytes udf = ImageFixtures::UdfVolume();
  ImageFixtures::WriteBytes(folder_.Path() + "/udf.img", udf);
  // The same bytes under two names, so the different boxes task 26 gives for udf.img and udf.xyz
  // can come from the extension alone.
  ImageFixtures::WriteBytes(folder_.Path() + "/udf.xyz", udf);
  OpenWith(26, "DVD+R");
  const String wrongFormat = u"Wrong or unknown format.";
  const struct {
    TaskNumber task;
    std::string file;
    String box;
    bool opened;
  } cases[] = {
      {26, "notes.iso", wrongFormat, false},
      {27, "notes.iso", wrongFormat, false},
      {26, "udf.img", window_->msgAddISOFailure, true},
      {26, "udf.xyz", window_->msgAddISOEditFailure, true},
      {27, "udf.img", window_->msgAddISOEditFailure, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + " in task " + std::to_string(c.task));
    Open(c.task);
    Import(folder_.Path() + "/" + c.file);
    EXPECT_EQ(BoxTexts(), std::vector<String>{c.box});
    // A refused file must leave neither a name nor a list entry. The last row follows one that
    // left an image open, so it also shows that nothing of that image stays.
    EXPECT_EQ(window_->imageFileName.empty(), !c.opened);
    EXPECT_EQ(ListCaptions(), c.opened ? std::vector<String>{Utf8ToString(c.file)}
                                       : std::vector<String>{});
    if (c.opened) {
      EXPECT_FALSE(window_->acAdd->Enabled());
      EXPECT_TRUE(frmBurnOptions->rbUDF->Checked());
    }
  }
}

TEST_F(MainImagesTest, AProtectedImageAsksUntilTheRightPasswordOrCancel) {
  MakeImageTree();
  const std::string iso = MakeIso("img", "plain.iso");
  const std::string daa = folder_.Path() + "/locked.daa";
  const std::string secret = "Opal-7 secret";
  ImageFixtures::WriteBytes(daa, ImageFixtures::ProtectedDaaFile(Volume(iso), secret, 3));
  OpenWith(26, "DVD+R");
  const String question = u"The file 'locked.daa' is password-protected.\n\nPlease enter the password:";

  // Two wrong passwords and a cancel put the same question three times. Cancelling is not an
  // error: no image is left and no box appears.
  passwords_ = {{u"wrong", mrOk}, {u"also wrong", mrOk}, {u"", mrCancel}};
  Import(daa);
  EXPECT_EQ(questions_, (std::vector<String>(3, question)));
  ASSERT_EQ(askedAt_.size(), 3u);
  // Two wrong tries give two gaps, and each must be at least 500 on the clock askedAt_ uses, so
  // passwords cannot be tried in quick succession.
  EXPECT_GE(askedAt_[1] - askedAt_[0], 500u);
  EXPECT_GE(askedAt_[2] - askedAt_[1], 500u);
  EXPECT_TRUE(window_->imageFileName.empty());
  EXPECT_TRUE(ListCaptions().empty());
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(frmPassword, nullptr);

  // Questions add up over imports; without the clear the two asked here would count as five.
  questions_.clear();
  passwords_ = {{u"nope", mrOk}, {Utf8ToString(secret), mrOk}};
  Import(daa);
  EXPECT_EQ(questions_.size(), 2u);
  EXPECT_EQ(window_->imageFileName, Utf8ToString(daa));
  EXPECT_EQ(Sorted(ListCaptions()), (std::vector<String>{u"a.txt", u"b.bin", u"docs"}));
  EXPECT_TRUE(BoxTexts().empty());

  // Nothing kept the password: the next import asks again, and the engine log never saw it.
  IDataWriter3* dw = window_->writer->DefaultInterface();
  // This goes straight to the writer, past the window's question, so it could succeed only if the
  // password had been kept somewhere.
  dw->ISOFileImport(Bstr(Utf8ToString(daa)).Get());
  window_->WaitWriterOperation();
  EXPECT_EQ(window_->lastWriterError, 3884);
  const std::string logs = folder_.Path() + "/data";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(logs)) {
    if (!entry.is_regular_file()) continue;
    EXPECT_EQ(Bytes(entry.path().string()).find("Opal-7"), std::string::npos) << entry.path();
  }
}

TEST_F(MainImagesTest, FilesAddedOrDroppedIntoAnOpenedImage) {
  MakeImageTree();
  const std::string iso = MakeIso("img", "holiday.iso");
  const std::string other = MakeIso("img", "other.iso");
  Make("extra/more.txt", 5);
  OpenWith(26, "DVD+R");
  Open(27);
  Import(iso);
  EXPECT_FALSE(window_->imageEdited);
  TStringList folders;
  folders.Add(MakeFolder("extra"));
  window_->AddFilesToImage(nullptr, &folders, nullptr);
  EXPECT_TRUE(window_->imageEdited);
  EXPECT_EQ(Sorted(WriterNames()), (std::vector<String>{u"a.txt", u"b.bin", u"docs", u"extra"}));

  // A shell drop: an ".iso" first is opened; otherwise its names are added, other ".iso" left.
  Drop(window_->lvFolders, {Utf8ToString(other)});
  EXPECT_EQ(window_->imageFileName, Utf8ToString(other));
  EXPECT_EQ(Sorted(WriterNames()), (std::vector<String>{u"a.txt", u"b.bin", u"docs"}));
  const String packed = Make("packed.daa", 40);
  // note.txt comes first, so this drop adds: holiday.iso is passed over, and packed.daa goes in as
  // a plain file although a .daa can also be imported.
  Drop(window_->lvFolders, {Make("note.txt"), Utf8ToString(iso), packed, MakeFolder("extra")});
  EXPECT_EQ(window_->imageFileName, Utf8ToString(other));
  EXPECT_EQ(Sorted(WriterNames()), (std::vector<String>{u"a.txt", u"b.bin", u"docs", u"extra",
                                                       u"note.txt", u"packed.daa"}));
  EXPECT_TRUE(BoxTexts().empty());
}

}  // namespace
