/*
 * Checks the path from the burn button to the burn options: the checks made beforehand, the
 * questions they ask, and whether the options are reached. The fixture answers the options form
 * with Cancel and notes the captions of its two buttons, so the size of optionsShown_ tells how
 * often the form came up. A test inserts a disc, opens a task, adds sources, queues replies in
 * answers_ and then runs the burn action or CheckBeforeBurn directly.
 */
#include <gtest/gtest.h>

#include "brennor/Burnoptions.h"
#include "brennor/DiscTypes.h"
#include "brennor/tests/CompilationTesting.h"
#include "kyt-media/SpKytScale.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/rtl/StringList.h"

namespace {

class MainBurnTest : public CompilationTest {
 protected:
  void SetUp() override {
    CompilationTest::SetUp();
    // The options are seen and cancelled: no write starts in these tests.
    SetModalFormHandler(u"frmBurnOptions", [this](TCustomForm* form) {
      auto* options = static_cast<TfrmBurnOptions*>(form);
      optionsShown_.push_back({options->btnBurn->Caption(), options->btnClose->Caption()});
      form->SetModalResult(mrCancel);
    });
  }
  void TearDown() override {
    SetModalFormHandler(u"frmBurnOptions", nullptr);
    CompilationTest::TearDown();
  }
  void OpenWith(TaskNumber Task, const std::string& Disc) {
    if (!window_) Prepared();
    // The disc goes in before the task opens, so the window starts out with the medium present.
    Insert(Disc);
    Open(Task);
  }
  void AddSources(std::initializer_list<String> Files, std::initializer_list<String> Folders) {
    TStringList files, folders;
    for (const String& file : Files) files.Add(file);
    for (const String& folder : Folders) folders.Add(folder);
    window_->AddFoldersAndFiles(&files, &folders, nullptr);
    // Boxes raised while adding are thrown away, so the later counts cover only what the burn
    // check shows.
    TakeBoxes();
  }
  std::vector<std::pair<String, String>> optionsShown_;
};

TEST_F(MainBurnTest, TheCheckTellsTheFirstProblemAndStopsTheBurn) {
  // An empty data compilation on a writable disc: no burn, no options.
  OpenWith(1, "CD-R");
  window_->acBurnExecute(window_->btnBurn);
  auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"No files for burning!\n\nAdd files.");
  EXPECT_TRUE(optionsShown_.empty());
  // The same in a boot task passes: the boot image is the content.
  Open(13);
  EXPECT_TRUE(window_->CheckBeforeBurn());
  EXPECT_TRUE(TakeBoxes().empty());
  // No medium.
  window_.reset();
  ASSERT_EQ(Drive("eject " + letter_), 0);
  Open(1);
  EXPECT_FALSE(window_->CheckBeforeBurn());
  boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"No disc!\n\nInsert disc.");
  EXPECT_EQ(boxes[0].icon, 5);
}

TEST_F(MainBurnTest, ASlightlyTooFullDVDMayBeOverburnedAndAFullerOneIsRefused) {
  OpenWith(2, "DVD-R");
  AddSources({Make("a.txt")}, {});
  // A null text expects the overburn question, an empty one no box, and other text that exact
  // refusal. An end 38 over the critical position (4400 against 4362) is asked about, 42 over
  // (4404) is refused, and 4400 under 4482 fits.
  const struct {
    int critical, end;
    int answer;
    bool passes;
    const char16_t* text;
  } rows[] = {
      {4362, 4400, mrYes, true, nullptr},
      {4362, 4400, mrNo, false, nullptr},
      {4362, 4404, mrOk, false,
       u"The selected files size exceeds the available space on the disc."},
      {4482, 4400, mrOk, true, u""},  // an ATIP size that holds it
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.critical) + " " + std::to_string(row.end));
    // The positions are set by hand because the check goes by the scale; a.txt is there only to
    // keep the compilation from being empty.
    window_->scSize->SetMaxPos(5120);
    window_->scSize->SetCriticalPos(row.critical);
    window_->scSize->SetEndSelect(row.end);
    answers_ = {row.answer};
    EXPECT_EQ(window_->CheckBeforeBurn(), row.passes);
    const auto boxes = TakeBoxes();
    if (row.text && !*row.text) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    if (row.text) {
      EXPECT_EQ(boxes[0].text, row.text);
    } else {
      // With start position 0, rfind can match only at the beginning, so this is a prefix test.
      EXPECT_EQ(boxes[0].text.rfind(u"The added data exceed the disc capacity.", 0), 0u);
      EXPECT_EQ(boxes[0].icon, 5);
    }
  }
  // The last row shows no box and so leaves its answer in the queue.
  answers_.clear();
}

TEST_F(MainBurnTest, AnExistingImageFileIsReplacedOnlyOnYesAndNeedsNoOptions) {
  OpenWith(1, "CD-R");
  AddSources({Make("a.txt")}, {});
  const String image = Make("out.iso");
  // Queued before the selection below, because picking the last drive entry, the image file, asks
  // for the file name at once. Make has already created that file, which is what brings up the
  // replace question.
  QueueDialogAnswer({1, {image}});
  window_->cmbDrive->SetItemIndex(window_->cmbDrive->Items()->Count() - 1);
  ASSERT_TRUE(window_->toImageFile);
  answers_ = {mrNo};
  window_->acBurnExecute(window_->btnBurn);
  const auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            u"The destination image file already exists.\nDo you want to replace it?");
  EXPECT_TRUE(optionsShown_.empty());
}

TEST_F(MainBurnTest, AFolderAtTheRootOfAnMP3DiscAsksForTheRootLevel) {
  OpenWith(5, "CD-R");
  const String song = Make("album/song.mp3");
  AddSources({Make("loose.mp3")}, {MakeFolder("album")});
  IDataWriter3* dw = window_->writer->DefaultInterface();
  LONG before = 0;
  // Taken after the sources are added; the same value after Cancel is the sign that the writer's
  // items were left alone.
  dw->get_itemID(&before);
  // Cancel: nothing changes and the burn stops before the options.
  answers_ = {mrCancel};
  window_->acBurnExecute(window_->btnBurn);
  auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.rfind(u"Would you like to move all files to the root level?", 0), 0u);
  EXPECT_TRUE(optionsShown_.empty());
  LONG after = 0;
  dw->get_itemID(&after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(Sorted(WriterNames()), (std::vector<String>{u"album", u"loose.mp3"}));
  // Yes: every file at the root, then the options.
  answers_ = {mrYes};
  window_->acBurnExecute(window_->btnBurn);
  EXPECT_EQ(TakeBoxes().size(), 1u);
  // The song now sits beside loose.mp3 and the album folder is gone, which is why the next burn
  // has nothing to ask.
  EXPECT_EQ(Sorted(WriterNames()), (std::vector<String>{u"loose.mp3", u"song.mp3"}));
  EXPECT_EQ(optionsShown_.size(), 1u);
  // No folder left: no question.
  window_->acBurnExecute(window_->btnBurn);
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(optionsShown_.size(), 2u);
}

TEST_F(MainBurnTest, TheOptionsConfirmWithBurnBeforeABurnAndWithOKAsSettings) {
  OpenWith(3, "BD-R");
  AddSources({Make("a.txt")}, {});
  // The second round shows that a notice already given, and a burn cancelled in the options, do
  // not silence the next notice.
  for (int run = 0; run < 2; ++run) {
    window_->acBurnExecute(window_->btnBurn);
    const auto boxes = TakeBoxes();
    // A BD-R is closed after every burn, and the user hears it every time.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              u"This disc type does not allow multisession. The disc will be closed after "
              u"burning is done.");
  }
  window_->acSettingsExecute(window_->btnOptions);
  ASSERT_EQ(optionsShown_.size(), 3u);
  EXPECT_EQ(optionsShown_[0], (std::pair<String, String>{u"Burn", u"Cancel"}));
  EXPECT_EQ(optionsShown_[1], (std::pair<String, String>{u"Burn", u"Cancel"}));
  EXPECT_EQ(optionsShown_[2], (std::pair<String, String>{u"OK", u"Cancel"}));
  // The caption stays on the global form after it closes, so both ways of opening it have to set
  // their own.
  EXPECT_EQ(frmBurnOptions->btnBurn->Caption(), u"OK");
}

}  // namespace
