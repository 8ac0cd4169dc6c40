// The audio CD frame's drives, waits, drive combo face, disc state, capacity and error texts.

#include <filesystem>

#include "brennor/ProcessWindows.h"
#include "brennor/tests/AudioTesting.h"
#include "kyt-media/SpKytScale.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/CanvasRecorder.h"

namespace {

using CreatecdaFrameTest = AudioTest;

// Reads one property of the frame's writer through a pointer to its getter. The HRESULT is
// dropped, so a getter that fails without writing its result reads as 0.
LONG Value(TframeCreateCDA* Frame, HRESULT (ICantel3::*Getter)(LONG*)) {
  LONG value = 0;
  (Frame->writer->DefaultInterface()->*Getter)(&value);
  return value;
}

// Starts at -1 because 0 is a real drive index: a getter that writes nothing must not pass for the
// first drive.
SHORT DriveNum(TframeCreateCDA* Frame) {
  SHORT value = -1;
  Frame->writer->DefaultInterface()->get_driveNum(&value);
  return value;
}

TEST_F(CreatecdaFrameTest, TwoDrivesAreListedInTheWritersOrderAndTheFirstIsChosen) {
  ASSERT_EQ(Drive("create --letter W --blank CD-R"), 0);
  ASSERT_EQ(Drive("create --letter X --vendor ACME --model Burner --blank CD-R"), 0);
  TframeCreateCDA* frame = Frame();
  EXPECT_FALSE(frame->detecting);
  TStringList* entries = frame->cmbDrive->Items();
  ASSERT_EQ(entries->Count(), 2);
  EXPECT_EQ(entries->Strings(0).substr(0, 4), u"W : ");
  EXPECT_EQ(entries->Strings(1).substr(0, 16), u"X : ACME Burner ");
  EXPECT_EQ(frame->cmbDrive->ItemIndex(), 0);
  EXPECT_EQ(DriveNum(frame), 0);
  // 30 MiB: 30 * 1024 * 1024 = 31457280 bytes.
  EXPECT_EQ(Value(frame, &ICantel3::get_writeBufferSizeTotal), 31457280);
  EXPECT_TRUE(frame->btnBurn->Enabled());
  // The writer's log lies in the program's logs folder.
  EXPECT_TRUE(std::filesystem::exists(folder_.Path() + "/data/Quenta/ZorbBrennor/logs/anvik_aw.log"));

  // Opening the task again detects nothing: a drive made since is not listed.
  ASSERT_EQ(Drive("create --letter Y --blank CD-R"), 0);
  frame->FinishDetectDrives();
  EXPECT_EQ(entries->Count(), 2);

  // A drive index outside the list changes nothing; a valid one moves both writers.
  for (int index : {2, 5, -1}) {
    // With two entries the valid indexes are 0 and 1, so 2 is the first one past the end and -1 is
    // the combo's value for no selection.
    frame->SelectDrive(index);
    EXPECT_EQ(DriveNum(frame), 0) << index;
  }
  // Set to the current drive first, so that the -1 expected below can only come from the switch,
  // which marks the options window's speed list as belonging to no drive.
  frmAudioOptions->speedListDrive = 0;
  frame->SelectDrive(1);
  EXPECT_EQ(DriveNum(frame), 1);
  EXPECT_EQ(frame->cmbDrive->ItemIndex(), 1);
  // The main window has a drive combo of its own, which has to follow a choice made in the frame.
  EXPECT_EQ(window_->cmbDrive->ItemIndex(), 1);
  EXPECT_EQ(frmAudioOptions->speedListDrive, -1);
  EXPECT_EQ(frame->discTypeText, u"CD-R");
}

TEST_F(CreatecdaFrameTest, WithoutDrivesTheOnlyEntrySaysSoAndBurningIsOff) {
  // A drives folder that cannot be made holds no drive.
  setenv("ZORB_DRIVES_DIR", "/dev/null/drives", 1);
  // Queued before the frame is opened, so that a message box shown while it opens finds its
  // answer.
  answers_ = {1};
  TframeCreateCDA* frame = Frame();
  ASSERT_EQ(frame->cmbDrive->Items()->Count(), 1);
  EXPECT_EQ(frame->cmbDrive->Items()->Strings(0), u"No drive!");
  EXPECT_EQ(frame->cmbDrive->ItemIndex(), 0);
  for (TspSkinButton* button : {frame->btnBurn, frame->btnOptions, frame->btnErase})
    EXPECT_FALSE(button->Enabled()) << StringToUtf8(button->Name());
  // The track list does not depend on a drive: a compilation can still be put together without
  // one.
  EXPECT_TRUE(frame->lvMain->Enabled());
}

TEST_F(CreatecdaFrameTest, TheComboFaceShowsTheDiscAndWhatTheWriterDoes) {
  InsertAudio("CD-R");
  TframeCreateCDA* frame = Frame();
  const String entry = frame->cmbDrive->Items()->Strings(0);
  struct Case {
    bool burning, erasing;
    String shown;
  };
  // The rows cover each combination of the two flags. The last one fixes the precedence: with both
  // set, the face says ERASING and leaves BURNING out.
  const Case cases[] = {{false, false, u"     (CD-R : Disc Empty)"},
                        {true, false, u"     (CD-R : Disc Empty)   BURNING..."},
                        {false, true, u"     (CD-R : Disc Empty)   ERASING..."},
                        {true, true, u"     (CD-R : Disc Empty)   ERASING..."}};
  TBitmap bitmap;
  bitmap.SetWidth(500);
  bitmap.SetHeight(22);
  for (const Case& c : cases) {
    // The flags are set by hand, so the drawing is tested without a burn or an erase running.
    frame->burning = c.burning;
    frame->erasing = c.erasing;
    TCanvasRecorder recorder;
    frame->cmbDriveComboBoxDrawItem(bitmap.Canvas(), 0, TRect(0, 0, 500, 22));
    const auto texts = recorder.Named("ExtTextOutW");
    // One text call means that the entry, the disc state and the activity are joined into a single
    // string before drawing.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, entry + c.shown);
    EXPECT_EQ(texts[0].BkMode, TRANSPARENT);
    ASSERT_GE(texts[0].Args.size(), 1u);
    EXPECT_EQ(texts[0].Args[0], 30);
  }
  frame->ResetWriteFlags();
  // A fresh recorder, so the texts of the cases above cannot count here. Index -1 stands for no
  // entry and must draw no text.
  TCanvasRecorder recorder;
  frame->cmbDriveComboBoxDrawItem(bitmap.Canvas(), -1, TRect(0, 0, 500, 22));
  EXPECT_TRUE(recorder.Named("ExtTextOutW").empty());
}

TEST_F(CreatecdaFrameTest, TheDiscStateDecidesWhetherAnAudioCdCanBeWritten) {
  struct Case {
    const char* type;
    String typeText, stateText, block;
    bool usable;
  };
  // The block text and the usable flag are separate answers: an empty CD-R is usable, yet still
  // has a text because no files were added. The state text does not settle it either, as the empty
  // DVD+RW DL is refused.
  const Case cases[] = {
      {"CD-R", u"CD-R", u"Disc Empty", u"No files for burning onto a disc. Add files.", true},
      {"CD-RW", u"CD-RW", u"Disc Empty", u"No files for burning onto a disc. Add files.", true},
      {"DVD-R", u"DVD-R", u"Disc is not writable",
       u"Not a suitable disc type. Please, insert a writable CD disc.", false},
      {"BD-R", u"BD-R", u"Disc is not writable",
       u"Not a suitable disc type. Please, insert a writable CD disc.", false},
      {"DVD+RW DL", u"DVD+RW Double Layer", u"Disc Empty",
       u"Disc is not writable. Insert another disc.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    InsertAudio(c.type);
    EXPECT_EQ(frame_->discTypeText, c.typeText);
    EXPECT_EQ(frame_->discStateText, c.stateText);
    EXPECT_EQ(frame_->burnBlockText, c.block);
    EXPECT_EQ(frame_->discUsable, c.usable);
  }
  // A blank CD-R's critical mark is its ATIP size counted in audio sectors.
  InsertAudio("CD-R");
  EXPECT_EQ(frame_->scSize->CriticalPos(), 807);
  EXPECT_DOUBLE_EQ(frame_->DiscCapacityMb(), 807);

  ASSERT_EQ(Drive("eject " + letter_), 0);
  frame_->MediaChanged(nullptr);
  EXPECT_EQ(frame_->discTypeText, u"No disc");
  EXPECT_EQ(frame_->discStateText, u"");
  EXPECT_EQ(frame_->burnBlockText, u"No disc. Insert disc.");
  EXPECT_FALSE(frame_->discUsable);
  // Without a disc the capacity is 702 MiB of data sectors, counted as audio.
  EXPECT_DOUBLE_EQ(frame_->DiscCapacityMb(), 806);

  // A media change while the last error is 16 is not heard.
  frame_->discTypeText = u"kept";
  // The index lies far outside the drive list to provoke an error. The check below runs only if
  // the writer then reports 16, and the "kept" text shows whether MediaChanged rewrote the disc's
  // texts.
  frame_->writer->DefaultInterface()->put_driveNum(7);
  frame_->WaitOperation();
  if (Value(frame_, &ICantel3::get_operationLastError) == 16) {
    frame_->MediaChanged(nullptr);
    EXPECT_EQ(frame_->discTypeText, u"kept");
  }
}

// Discs with a session: a CD-R can take no audio CD, a CD-RW is erased first.
TEST_F(CreatecdaFrameTest, AWrittenCdRIsRefusedAndAWrittenCdRwNeedsAnErase) {
  const String track = Wav("one.wav", 1000);
  for (const char* type : {"CD-R", "CD-RW"}) {
    SCOPED_TRACE(type);
    InsertAudio(type);
    ICantel3* writer = frame_->writer->DefaultInterface();
    // The second pass must not write the track left in the writer's list by the first. Each step
    // is waited for before the next one begins.
    writer->ItemDeleteAll();
    frame_->WaitOperation();
    writer->ItemAdd(Bstr(track).Get());
    frame_->WaitOperation();
    writer->put_cdWriteType(1);
    writer->put_cdWriteClosed(0);
    writer->WriteStart();
    frame_->WaitOperation();
    // Inserting the disc again after the write has ended lets the frame read it as a written disc.
    // MediaChanged is called directly, so the test does not depend on an event arriving.
    ASSERT_EQ(Drive("insert " + letter_), 0);
    frame_->MediaChanged(nullptr);
    if (std::string(type) == "CD-R") {
      EXPECT_EQ(frame_->discStateText, u"Disc is not writable");
      EXPECT_EQ(frame_->burnBlockText, u"Disc is not writable. Insert another disc.");
      EXPECT_FALSE(frame_->discUsable);
    } else {
      EXPECT_EQ(frame_->discStateText, u"Erase needed");
      // A written CD-RW stays usable although it needs an erase, whereas the CD-R above is refused
      // outright.
      EXPECT_TRUE(frame_->discUsable);
    }
  }
  EXPECT_TRUE(errors_.empty()) << StringToUtf8(errors_.empty() ? String() : errors_[0]);
}

// Three codes give an empty text: 0, 257 and 16. A code without a text of its own, such as 265, is
// shown with its number, even when a near neighbour like 267 has one.
TEST_F(CreatecdaFrameTest, ErrorTextsAreSilentOnlyForSuccess) {
  TframeCreateCDA* frame = Frame();
  const std::pair<LONG, String> cases[] = {
      {0, u""},
      {257, u""},
      {16, u""},
      {48, u"Disc surface damaged."},
      {54, u"CD\\DVD drive can't write the disc in current mode."},
      {56, u"Disc next writable sector error."},
      {59, u"Error writing buffer sectors."},
      {267, u"Open audio file failed."},
      {265, u"Unknown error (code 265)."},
      {512, u"Unknown error (code 512)."},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(frame->ErrorText(code), text) << code;
}

TEST_F(CreatecdaFrameTest, TheCapacityCountsSectorsWithTheirPreGaps) {
  InsertAudio("CD-R");
  // 79:50 is 4790 seconds, at 75 sectors each 359250 sectors. With a pre-gap of 150 that makes
  // 359400, and times 2352 bytes about 806.1 MiB, hence the 806 below. Without the pre-gap it
  // would be about 805.8.
  const String fits = SparseWav("fits.wav", (79 * 60 + 50) * 1000LL);
  Add({fits});
  ASSERT_EQ(frame_->lvMain->Items()->Count(), 1);
  EXPECT_TRUE(frame_->CompilationFits());
  EXPECT_LE(frame_->scSize->EndSelect(), frame_->scSize->CriticalPos());
  EXPECT_EQ(frame_->scSize->EndSelect(), 806);
  // The list is emptied so that the next file exceeds the disc by its own length and not by adding
  // to the first.
  frame_->DeleteAllTracks();
  // 80:30 is 4830 seconds or 362250 sectors, about 812.5 MiB, which is past the critical mark of
  // 807 even before a pre-gap is counted.
  Add({SparseWav("long.wav", (80 * 60 + 30) * 1000LL)});
  EXPECT_FALSE(frame_->CompilationFits());
  EXPECT_GT(frame_->scSize->EndSelect(), frame_->scSize->CriticalPos());
}

}  // namespace
