/*
 * Tests the erase window, both opened from the task window and started as a task of its own. A
 * handler registered for frmErase runs inside the modal loop and plays the user, through erase_ in
 * the EraseTest fixture. UsedDisc prepares a rewritable disc with an imported session, and
 * EraseWith arranges the choices and what happens while the erase runs. The tests then check the
 * disc, the engine log, the message boxes and the compilation. One test uses a fake writer to
 * raise a media change in the middle of the wait.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "brennor/Erase.h"
#include "brennor/ProcessWindows.h"
#include "brennor/tests/CompilationTesting.h"
#include "brennor/tests/StartedTesting.h"
#include "kyt-media/SpKytBoundlessSlider.h"
#include "platform/skinpack/DynamicSkinForm.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/rtl/StringList.h"

namespace {

// The engine log's lines that name an action.
std::vector<std::string> LogLines(const std::string& Folder, const std::string& Action) {
  // If the log does not exist the stream fails at once and the result is empty, which callers have
  // to check before they use back().
  std::ifstream log(Folder + "/data/Quenta/ZorbBrennor/logs/anvik_dw.log");
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);)
    if (line.find(Action) != std::string::npos) lines.push_back(line);
  return lines;
}

// Sends Escape through the skin form's shortcut handler, the way a key press would reach the
// window.
void PressEscape(TfrmErase* Form) {
  TWMKey message{};
  message.SetCharCode(VK_ESCAPE);
  bool handled = false;
  Form->spDynamicSkinForm1ShortCut(message, handled);
}

// Raises the task window's media-change event inside the erase's wait, as the drive watch does
// when its poll falls there.
TfrmMainB* watchedWindow = nullptr;
// Set by the fake's EraseStart, so that status queries made before the erase do not raise the
// event.
bool eraseStarted = false;
int changesRaised = 0;

// Passes both calls on to the real writer and adds one media-change event, raised at the first
// get_operation after EraseStart.
class ChangeDuringErase : public WriterFake<ChangeDuringErase> {
 public:
  HRESULT EraseStart(LONG mode) override {
    eraseStarted = true;
    return real_->EraseStart(mode);
  }
  HRESULT get_operation(LONG* value) override {
    if (eraseStarted && changesRaised == 0 && watchedWindow) {
      // Counted before the handler is called: if the handler asks for the operation too, the event
      // must not be raised again from inside itself.
      ++changesRaised;
      watchedWindow->writer->OnMediaChange(watchedWindow->writer.get());
    }
    return real_->get_operation(value);
  }
};

// The erase window answered by `erase_`, which runs inside its modal loop.
class EraseTest : public CompilationTest {
 protected:
  void SetUp() override {
    CompilationTest::SetUp();
    SetModalFormHandler(u"frmErase", [this](TCustomForm* form) {
      if (erase_) erase_(static_cast<TfrmErase*>(form));
    });
  }
  void TearDown() override {
    TakeShownDialogs();
    // The handler holds a pointer to this fixture, so it has to go before the fixture does.
    SetModalFormHandler(u"frmErase", nullptr);
    CompilationTest::TearDown();
  }
  // A rewritable disc holding one session, imported into the compilation of task 1.
  void UsedDisc() {
    Open(1);
    Insert("CD-RW");
    IDataWriter3* dw = window_->writer->DefaultInterface();
    TStringList files;
    files.Add(Make("old.txt", 5000));
    window_->AddFoldersAndFiles(&files, nullptr, nullptr);
    dw->put_cdWriteClosed(3);
    dw->WriteStart();
    // The write must be over before the items are deleted. With the list emptied here, whatever
    // the compilation holds afterwards came from the import.
    window_->WaitWriterOperation();
    window_->DeleteAllItems();
    answers_ = {mrYes};  // import the last session
    window_->cmbDriveClick(window_->cmbDrive);
    // Drops the boxes shown so far, so that a test counts just those of its erase.
    TakeBoxes();
    ASSERT_TRUE(window_->sessionImported);
    ASSERT_FALSE(window_->CompilationEmpty());
  }
  // Whether a file of the drives folder still holds a sector of old.txt's bytes.
  bool OldBytesOnTheDrives() const {
    // old.txt has 5000 bytes, which is two full sectors (4096) and 904 bytes more, so a run of
    // 2048 is there as long as its data is.
    const std::string sector(2048, 'x');
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_.Path() + "/drives")) {
      if (!entry.is_regular_file()) continue;
      std::ifstream file(entry.path(), std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
      if (bytes.find(sector) != std::string::npos) return true;
    }
    return false;
  }
  LONG DiscType() {
    // The drive tool changes the medium from outside, so the writer has to look again before its
    // type is read.
    window_->writer->DefaultInterface()->Refresh();
    window_->WaitWriterOperation();
    LONG type = 0;
    window_->writer->DefaultInterface()->get_discType(&type);
    return type;
  }
  // Clicks Erase with the choices given; while the erase runs, tries to close the window.
  void EraseWith(bool Quick, bool Eject) {
    // Quick and Eject are copied because this runs later, when the window opens and EraseWith has
    // long returned.
    erase_ = [=, this](TfrmErase* form) {
      EXPECT_TRUE(form->btnErase->Enabled());
      form->rbQuick->SetChecked(Quick);
      form->rbFull->SetChecked(!Quick);
      form->chbEject->SetChecked(Eject);
      // btnEraseClick comes back when the erase is over, so anything done during it has to come
      // from a timer that fires while it waits.
      TTimer look(nullptr);
      look.SetInterval(5);
      look.OnTimer = [&](TObject*) {
        // Before the marquee runs the erase has not begun, and closing the window then would be
        // legitimate.
        if (!form->bsErasing->Run()) return;
        marqueeRan_ = true;
        PressEscape(form);
        form->Close();
        // One tick that finds the window hidden makes this false for good.
        stayedOpen_ &= form->Visible();
      };
      look.SetEnabled(true);
      form->btnEraseClick(form->btnErase);
      look.SetEnabled(false);
      result_ = form->ModalResult();
    };
  }
  std::function<void(TfrmErase*)> erase_;
  bool marqueeRan_ = false;
  bool stayedOpen_ = true;
  int result_ = 0;
};

TEST_F(EraseTest, QuickAndFullEraseLeaveABlankDiscAndDropTheImportedSession) {
  struct Case {
    bool quick;
    const char* logged;
  };
  for (const Case c : {Case{true, "(1)"}, Case{false, "(0)"}}) {
    SCOPED_TRACE(c.logged);
    // The previous round left a blank disc, so each round writes and imports a session anew.
    UsedDisc();
    // Without this, the check after the erase would also pass if the bytes had never reached the
    // disc.
    ASSERT_TRUE(OldBytesOnTheDrives());
    // The erase outlasts several polls, so the marquee is seen running.
    ASSERT_EQ(Drive("fault " + letter_ + " --slow 300 0"), 0);
    EraseWith(c.quick, false);
    window_->acEraseExecute(nullptr);
    Drive("fault " + letter_ + " --clear");
    EXPECT_EQ(result_, mrOk);
    EXPECT_TRUE(marqueeRan_);
    EXPECT_TRUE(stayedOpen_);
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"The erasing is finished !");
    const auto erases = LogLines(folder_.Path(), "Erase");
    ASSERT_FALSE(erases.empty());
    // Both rounds write to the same log, so the last Erase line belongs to this one: (1) for
    // quick, (0) for full.
    EXPECT_NE(erases.back().find(c.logged), std::string::npos) << erases.back();
    EXPECT_FALSE(OldBytesOnTheDrives());
    EXPECT_EQ(DiscType(), 8);
    LONG state = -1;
    window_->writer->DefaultInterface()->get_cdState(&state);
    EXPECT_EQ(state, 0);
    EXPECT_TRUE(window_->CompilationEmpty());
    EXPECT_FALSE(window_->sessionImported);
    EXPECT_EQ(frmErase->btnErase->Enabled(), true);  // the emptied disc can be erased again
    // The audio task hears of the emptied disc.
    EXPECT_EQ(window_->frameCreateCDA1->discTypeText, u"CD-RW");
    EXPECT_EQ(window_->frameCreateCDA1->discStateText, u"Disc Empty");
    // Cleared so that the second round cannot pass on the text left by the first.
    window_->frameCreateCDA1->discStateText.clear();
    marqueeRan_ = false;
  }
}

// With the disc ejected the imported items stay in the list, unlike in the test above.
TEST_F(EraseTest, EjectingAfterTheEraseKeepsTheCompilation) {
  UsedDisc();
  EraseWith(true, true);
  window_->acEraseExecute(nullptr);
  EXPECT_EQ(result_, mrOk);
  EXPECT_EQ(DiscType(), 0);
  EXPECT_FALSE(window_->CompilationEmpty());
  // Without a --blank argument this puts the ejected disc back. State 0 shows that it was erased
  // before it came out.
  ASSERT_EQ(Drive("insert " + letter_), 0);
  EXPECT_EQ(DiscType(), 8);
  LONG state = -1;
  window_->writer->DefaultInterface()->get_cdState(&state);
  EXPECT_EQ(state, 0);
}

TEST_F(EraseTest, AnEraseTheDriveRefusesEndsWithCancelAndItsError) {
  Open(1);
  Insert("CD-R");
  window_->RefreshDrive();
  // The watch's event for the inserted disc comes at a time of its own; the next test puts one
  // inside the erase's wait.
  window_->writer->OnMediaChange = nullptr;
  erase_ = [this](TfrmErase* form) {
    EXPECT_FALSE(form->btnErase->Enabled());  // a write-once disc
    // The button is disabled, so its handler is called directly to reach the refusal that comes
    // from the writer.
    form->btnEraseClick(form->btnErase);
    result_ = form->ModalResult();
  };
  window_->acEraseExecute(nullptr);
  EXPECT_EQ(result_, mrCancel);
  const auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Operation can not be performed with current disc type.");
  // Still a CD-R after the refusal.
  EXPECT_EQ(DiscType(), 4);
}

TEST_F(EraseTest, AMediaChangeDuringTheWaitLeavesTheErrorToTheErase) {
  ScopedWriterFake<ChangeDuringErase> fake;
  Open(1);
  Insert("CD-R");
  window_->RefreshDrive();
  window_->firstMediaChange = false;  // the raised change is handled, not taken as the first
  // Arms the fake. It is set back to null after the erase, so later queries raise nothing.
  watchedWindow = window_.get();
  eraseStarted = false;
  changesRaised = 0;
  erase_ = [this](TfrmErase* form) {
    form->btnEraseClick(form->btnErase);
    result_ = form->ModalResult();
  };
  window_->acEraseExecute(nullptr);
  watchedWindow = nullptr;
  // Proves that the event really fell inside the wait; the single box below would mean little
  // otherwise.
  EXPECT_EQ(changesRaised, 1);
  EXPECT_EQ(result_, mrCancel);
  const auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Operation can not be performed with current disc type.");
}

TEST_F(EraseTest, DriveEntriesCarryTheCurrentDisc) {
  Open(1);
  Insert("CD-RW");
  window_->RefreshDrive();
  const String name = frmErase->cmbDrive->Items()->Strings(0);
  EXPECT_EQ(window_->discTypeText, u"CD-RW");
  // The window's caption names the disc in the drive.
  EXPECT_EQ(frmErase->Caption(), u"CD-RW");
  struct Case {
    String state;
    String shown;
  };
  // The state follows the type after a colon, and an empty state drops the colon as well.
  const Case cases[] = {{u"Disc Empty", u"      [CD-RW : Disc Empty]"}, {u"", u"      [CD-RW]"}};
  TBitmap bitmap;
  bitmap.SetWidth(400);
  bitmap.SetHeight(22);
  for (const Case& c : cases) {
    window_->discStateText = c.state;
    // A fresh recorder for each case, so the count of one text below covers a single drawing.
    TCanvasRecorder recorder;
    frmErase->cmbDriveComboBoxDrawItem(bitmap.Canvas(), 0, TRect(0, 0, 400, 22));
    const auto texts = recorder.Named("ExtTextOutW");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, name + c.shown);
    EXPECT_EQ(texts[0].BkMode, TRANSPARENT);
    ASSERT_GE(texts[0].Args.size(), 2u);
    EXPECT_EQ(texts[0].Args[0], 4);
  }
  // From the task window the window has no icon.
  bool icon = true;
  // icon starts as true, so the check below also fails if this never runs.
  erase_ = [&](TfrmErase* form) {
    icon = form->spDynamicSkinForm1->ShowIcon() ||
           form->spDynamicSkinForm1->BorderIcons().Contains(biSystemMenu);
  };
  window_->acEraseExecute(nullptr);
  EXPECT_FALSE(icon);
  // The handler pressed nothing, so no erase took place and nothing was reported.
  EXPECT_TRUE(TakeBoxes().empty());
  Insert("DVD+R");
  window_->RefreshDrive();
  EXPECT_EQ(frmErase->Caption(), u"DVD+R");
}

using EraseTaskTest = StartedTest;

TEST_F(EraseTaskTest, TheEraseTasksOpenTheWindowForTheStartWindowAsTask20) {
  Start();
  // All three numbers open the same window, and the task window then reports 20 whichever was
  // clicked.
  for (TaskNumber task : {20, 21, 22}) {
    SCOPED_TRACE(task);
    bool seen = false;
    // It refers to the local variable seen, so it is removed again before the round ends.
    SetModalFormHandler(u"frmErase", [&](TCustomForm* form) {
      auto* erase = static_cast<TfrmErase*>(form);
      seen = true;
      EXPECT_EQ(frmMainB->taskNumber, 20);
      EXPECT_TRUE(erase->spDynamicSkinForm1->ShowIcon());
      EXPECT_TRUE(erase->spDynamicSkinForm1->BorderIcons().Contains(biSystemMenu));
      EXPECT_EQ(erase->cmbDrive->ItemIndex(), 0);
      EXPECT_FALSE(manager_->Visible());
      EXPECT_FALSE(frmMainB->Visible());
      // Closing ends the modal loop; until then Click does not return.
      erase->btnCloseClick(erase->btnClose);
    });
    Click(task);
    SetModalFormHandler(u"frmErase", nullptr);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(manager_->Visible());
    EXPECT_TRUE(manager_->Ready());
    // The icon belongs to this way of opening and is taken away again, since the same window shows
    // none when opened from the task window.
    EXPECT_FALSE(frmErase->spDynamicSkinForm1->ShowIcon());
    EXPECT_TRUE(TakeBoxes().empty());  // Close: nothing was erased
  }
}

}  // namespace
