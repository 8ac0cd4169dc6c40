// The copy frame: the option controls follow the chosen entries, recent images are kept, the
// dialogs' refusals, and the job each choice hands to the copy window.

#include <algorithm>

#include "brennor/tests/CopyTesting.h"
#include "platform/skinpack/PngImageList.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/rtl/StringList.h"
#include "shared/Zorbheader.h"

namespace {

class CopyFrameTest : public CopyTest {
 protected:
  TframeCopyCD* Frame(bool Second = false) {
    Open(16, Second);
    return window_->frameCopyCD1;
  }
  // The job the window was given; the window closes at once.
  struct Job {
    int mode = -1;
    String temp;
    bool onTheFly = false;
  };
  Job Start(TframeCopyCD* frame) {
    Job job;
    SetModalFormHandler(u"frmCopyCDProcess", [&](TCustomForm*) {
      job = {frmCopyCDProcess->mode, frmCopyCDProcess->tempImagePath, frmCopyCDProcess->onTheFly};
      // Closed before its job starts, and without the success box.
      frmCopyCDProcess->Timer1->SetEnabled(false);
      frmCopyCDProcess->done = true;
      frmCopyCDProcess->failed = true;
    });
    frame->btnStartCopyClick(frame->btnStartCopy);
    SetModalFormHandler(u"frmCopyCDProcess", nullptr);
    return job;
  }
  static void Pick(TspSkinComboBox* combo, int index) { combo->SetItemIndex(index); }
  // Which of the frame's three bookmark pictures each entry of a combo shows (-1: none of them).
  static std::vector<int> Pictures(TframeCopyCD* frame, TspSkinComboBox* combo) {
    const auto pixels = [](TCustomImageList* list, int index) {
      TBitmap picture;
      std::vector<TColor> colours;
      if (!list->GetBitmap(index, &picture)) return colours;
      for (int y = 0; y < list->Height(); ++y)
        for (int x = 0; x < list->Width(); ++x) colours.push_back(picture.Canvas()->Pixels(x, y));
      return colours;
    };
    std::vector<int> shown;
    TCustomImageList* list = combo->Images();
    for (int i = 0; i < std::max(list->Count(), combo->Items()->Count()); ++i) {
      int bookmark = -1;
      for (int b = 0; b < frame->ilBookmarks->Count(); ++b)
        if (pixels(list, i) == pixels(frame->ilBookmarks, b)) bookmark = b;
      shown.push_back(bookmark);
    }
    return shown;
  }
  static void Answer(const String& file) { QueueDialogAnswer({1, {file}}); }
};

TEST_F(CopyFrameTest, OneDriveOnBothSidesCopiesThroughTheTemporaryImage) {
  TframeCopyCD* frame = Frame();
  ASSERT_EQ(frame->cmbInput->Items()->Count(), 2);  // the drive, then "Copy image from HDD..."
  EXPECT_EQ(frame->cmbInput->Items()->Strings(1), u"Copy image from HDD...");
  EXPECT_EQ(frame->cmbOutput->Items()->Strings(1), u"Copy to image on HDD...");
  EXPECT_FALSE(frame->chbOnFly->Checked());
  EXPECT_FALSE(frame->chbOnFly->Enabled());
  EXPECT_TRUE(frame->edTempFolder->Enabled());
  EXPECT_TRUE(frame->btnBrowseTemp->Enabled());
  frame->edTempFolder->SetText(PathText("Image.icd"));
  const Job job = Start(frame);
  EXPECT_EQ(job.mode, 2);
  EXPECT_EQ(job.temp, PathText("Image.icd"));
  // No temporary folder: refused with the two-part message.
  frame->edTempFolder->SetText(PathText("missing/Image.icd"));
  EXPECT_EQ(Start(frame).mode, -1);
  EXPECT_EQ(BoxTexts(), std::vector<String>{u"Folder for temporary image doesn't exist!\n\nSet "
                                            u"temporary image on HDD."});
}

TEST_F(CopyFrameTest, TwoDrivesFollowTheOnTheFlySetting) {
  TframeCopyCD* frame = Frame(true);
  Pick(frame->cmbOutput, 1);
  EXPECT_TRUE(frame->chbOnFly->Enabled());
  EXPECT_TRUE(frame->chbOnFly->Checked());  // "OnFly" defaults to true
  EXPECT_FALSE(frame->edTempFolder->Enabled());
  EXPECT_EQ(Start(frame).mode, 3);
  frame->chbOnFly->SetChecked(false);
  frame->chbOnFlyClick(frame->chbOnFly);
  EXPECT_TRUE(frame->edTempFolder->Enabled());
  const Job job = Start(frame);
  EXPECT_EQ(job.mode, 3);
  EXPECT_FALSE(job.onTheFly);
  // The setting is kept for the next run.
  window_.reset();
  EXPECT_FALSE(MyRegistry(BrennorKey + u"\\CopyCD\\", HKEY_CURRENT_USER).ReadBool(u"OnFly", true));
}

TEST_F(CopyFrameTest, ImagesUntickOnTheFlyAndTheNewestThreeAreKept) {
  TframeCopyCD* frame = Frame(true);
  for (const char* name : {"a", "b", "c", "d"}) {
    dupliq_test::WriteAll(Path(std::string(name) + ".icd"), "x");
    Answer(PathText(std::string(name) + ".icd"));
    Pick(frame->cmbInput, frame->cmbInput->Items()->Count() - 1);
    EXPECT_FALSE(frame->chbOnFly->Checked());
    EXPECT_FALSE(frame->chbOnFly->Enabled());
    EXPECT_FALSE(frame->edTempFolder->Enabled());
  }
  const auto entries = [&] {
    std::vector<String> texts;
    for (int i = 0; i < frame->cmbInput->Items()->Count(); ++i)
      texts.push_back(frame->cmbInput->Items()->Strings(i));
    return texts;
  };
  const std::vector<String> expected = {frame->cmbInput->Items()->Strings(0),
                                        frame->cmbInput->Items()->Strings(1),
                                        PathText("d.icd"),
                                        PathText("c.icd"),
                                        PathText("b.icd"),
                                        u"Copy image from HDD..."};
  EXPECT_EQ(entries(), expected);
  // Drives, images and the entry that asks for a file each show their picture.
  const std::vector<int> pictures = {0, 0, 2, 2, 2, 1};
  ASSERT_EQ(frame->ilBookmarks->Count(), 3);
  EXPECT_EQ(Pictures(frame, frame->cmbInput), pictures);
  EXPECT_EQ(Pictures(frame, frame->cmbOutput), (std::vector<int>{0, 0, 1}));
  TStringList drives;
  drives.Add(frame->cmbInput->Items()->Strings(0));
  drives.Add(frame->cmbInput->Items()->Strings(1));
  frame->FillDriveLists(&drives);
  EXPECT_EQ(entries(), expected);
  EXPECT_EQ(Pictures(frame, frame->cmbInput), pictures);
  // Image to image is refused.
  QueueDialogAnswer({1, {PathText("out.icd")}});
  Pick(frame->cmbOutput, frame->cmbOutput->Items()->Count() - 1);
  Pick(frame->cmbInput, 2);
  EXPECT_EQ(Start(frame).mode, -1);
  EXPECT_EQ(BoxTexts().size(), 1u);
}

TEST_F(CopyFrameTest, DestinationDialogRefusalsAndCancel) {
  TframeCopyCD* frame = Frame();
  // A missing folder is refused and the dialog opens again; then a name without ".icd" gets it.
  Answer(PathText("missing/x.icd"));
  Answer(PathText("x.bin"));
  Pick(frame->cmbOutput, 1);
  EXPECT_EQ(BoxTexts(), std::vector<String>{u"The selected folder does not exist. Please select "
                                            u"another path."});
  EXPECT_EQ(frame->cmbOutput->Items()->Strings(frame->cmbOutput->ItemIndex()), PathText("x.bin.icd"));
  // Cancel selects the first entry.
  QueueDialogAnswer({0, {}});
  Pick(frame->cmbOutput, frame->cmbOutput->Items()->Count() - 1);
  EXPECT_EQ(frame->cmbOutput->ItemIndex(), 0);
  // An existing destination image asks before it is replaced.
  dupliq_test::WriteAll(Path("x.bin.icd"), "x");
  Pick(frame->cmbOutput, 1);
  answers_ = {7};
  EXPECT_EQ(Start(frame).mode, -1);
  EXPECT_EQ(BoxTexts(), std::vector<String>{u"The destination image file already exists.\nDo you "
                                            u"want to replace it?"});
  answers_ = {6};
  EXPECT_EQ(Start(frame).mode, 0);
}

}  // namespace
