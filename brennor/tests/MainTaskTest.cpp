/*
 * Opens the main window's tasks and checks what they set up: layout, captions, boot parameters,
 * notices, disc status, the size scale and the help topic. OpenTask does part of the work at once
 * and leaves the rest to a one-shot timer, so the fixture's Open ends with Tick, which moves the
 * clock by 200 and handles messages. Two fake writers sit between window and engine: one records
 * the parameters it is given, the other reports a medium read from file-level variables. A fake
 * has to be in place before Window() is called; the variables may change between calls.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

#include "brennor/ProcessWindows.h"
#include "brennor/tests/MainTesting.h"
#include "brennor/tests/WriterFake.h"
#include "kyt-media/SpKytScale.h"
#include "platform/skinpack/DynamicSkinForm.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/win/WinUser.h"
#include "shared/Zorbheader.h"

namespace {

// The named parameters the window gave the writer, last value each.
std::map<String, Variant> givenParams;

// Keeps a copy of each parameter and then passes it on, so the window still works with the real
// writer. Setting a name again overwrites the earlier value.
class RecordingWriter : public WriterFake<RecordingWriter> {
 public:
  HRESULT SetAdditionalParam(BSTR name, VARIANT value) override {
    givenParams[String(BstrView(name))] = Variant(value);
    return real_->SetAdditionalParam(name, value);
  }
};

class MainTaskTest : public MainTest {
 protected:
  void SetUp() override {
    // The map outlives a test, so it is emptied after the base set-up, which also drops anything
    // that set-up may have given.
    MainTest::SetUp();
    givenParams.clear();
  }
  // Lets the window's one-shot timer run.
  void Tick() {
    clock_.Advance(200);
    Application->ProcessMessages();
  }
  void Open(TaskNumber task, const String& title = u"Task") {
    window_->OpenTask(task, title, u"Description");
    Tick();
  }
};

TEST_F(MainTaskTest, EachCompileTaskOpensInItsLayout) {
  ScopedWriterFake<RecordingWriter> fake;
  // One row per task, run in this order in one window, so a row also shows that nothing is left
  // from the row before: boot task 15 is followed by 16, which must turn booting off again.
  struct Case {
    TaskNumber task;
    int mode;
    bool resizable;
    bool boot;
    const char16_t* burn;
    const char16_t* burnHint;
    bool isoList;
    bool playAudio;
    bool addButton;
  } cases[] = {
      {1, 3, true, false, u"Start burning !", u"Start burning", false, false, true},
      {2, 3, true, false, u"Start burning !", u"Start burning", false, false, true},
      {3, 3, true, false, u"Start burning !", u"Start burning", false, false, true},
      {5, 3, true, false, u"Start burning !", u"Start burning", false, true, true},
      {6, 3, true, false, u"Start burning !", u"Start burning", false, true, true},
      {7, 3, true, false, u"Start burning !", u"Start burning", false, true, true},
      {8, 3, true, false, u"Start burning !", u"Start burning", false, true, true},
      {30, 3, true, false, u"Start burning !", u"Start burning", false, true, true},
      {31, 3, true, false, u"Start burning !", u"Start burning", false, true, true},
      {9, 2, true, false, u"Start burning !", u"Start burning", false, false, true},
      {10, 2, true, false, u"Start burning !", u"Start burning", false, false, true},
      {32, 2, true, false, u"Start burning !", u"Start burning", false, false, true},
      {11, 3, true, false, u"Start burning !", u"Start burning", false, false, true},
      {12, 3, true, false, u"Start burning !", u"Start burning", false, false, true},
      {33, 3, true, false, u"Start burning !", u"Start burning", false, false, true},
      {13, 3, true, true, u"Start burning !", u"Start burning", false, false, true},
      {14, 3, true, true, u"Start burning !", u"Start burning", false, false, true},
      {15, 3, true, true, u"Start burning !", u"Start burning", false, false, true},
      {16, 1, false, false, u"Start burning !", u"Start burning", false, false, true},
      {23, 3, false, false, u"Start creating ISO !", u"Start creating ISO", true, false, false},
      {25, 4, true, false, u"Start burning !", u"Start burning", true, false, true},
      {24, 3, false, false, u"Start creating ISO !", u"Start creating ISO", true, false, false},
      {26, 4, true, false, u"Start burning !", u"Start burning", true, false, true},
      {34, 3, true, false, u"Start creating ISO !", u"Start creating ISO", true, false, false},
      {35, 4, true, false, u"Start burning !", u"Start burning", true, false, true},
      {27, 4, true, false, u"Save Disc Image", u"Save ISO-image", true, false, true},
  };
  TfrmMainB* window = Window();
  // The remembered place is kept as edges, not as a size: 820 - 20 gives the width 800, 570 - 10
  // the height 560. Tasks of fixed size must not overwrite it, since resizable rows after 23 and
  // 24 expect the same numbers.
  window->sizableLeft = 20;
  window->sizableTop = 10;
  window->sizableRight = 20 + 800;
  window->sizableBottom = 10 + 560;
  for (const Case& c : cases) {
    // Without this a value from the previous task would satisfy the checks on this one.
    givenParams.clear();
    Open(c.task, u"Title");
    SCOPED_TRACE(c.task);
    EXPECT_EQ(window->taskNumber, c.task);
    EXPECT_EQ(window->mode, c.mode);
    EXPECT_EQ(window->lblBold->Caption(), u"Title");
    EXPECT_EQ(window->imgResize->Tag(), c.resizable ? 1 : 0);
    EXPECT_EQ(window->spDynamicSkinForm1->Sizeable(), c.resizable);
    if (c.resizable) {
      EXPECT_EQ(window->Left(), 20);
      EXPECT_EQ(window->Width(), 800);
      EXPECT_EQ(window->Height(), 560);
    } else {
      EXPECT_EQ(window->ClientWidth(), 644);
      EXPECT_EQ(window->ClientHeight(), 432);
    }
    // Checked with count first, because operator[] would add an empty Variant for a missing name
    // and hide that it was never given. Tasks that do not boot give the parameter too, as false.
    ASSERT_EQ(givenParams.count(u"BOOT ENABLED"), 1u);
    EXPECT_EQ(givenParams[u"BOOT ENABLED"].boolVal != VARIANT_FALSE, c.boot);
    if (c.boot) {
      const String image(BstrView(givenParams[u"BOOT IMAGE FILE NAME"].bstrVal));
      EXPECT_TRUE(image.ends_with(u"/FDOEM.IMA")) << StringToUtf8(image);
      // The boot image has to be a file that exists, of floppy size: 1440 * 1024 = 1474560 bytes.
      EXPECT_EQ(std::filesystem::file_size(StringToUtf8(image)), 1474560u);
    }
    EXPECT_EQ(givenParams[u"ParseISOFile"].boolVal, VARIANT_TRUE);
    EXPECT_EQ(window->acBurn->Caption(), c.burn);
    EXPECT_EQ(window->acBurn->Hint(), c.burnHint);
    // Of the two drive lists exactly one shows: the ISO list in the image tasks, the other
    // elsewhere.
    EXPECT_EQ(window->cmbDriveISO->Visible(), c.isoList);
    EXPECT_EQ(window->cmbDrive->Visible(), !c.isoList);
    EXPECT_EQ(window->pnlPlayAudio->Visible(), c.playAudio);
    EXPECT_EQ(window->lblCapt2->Visible(), c.playAudio);
    // The add button follows its action, which the image-from-disc tasks hide.
    EXPECT_EQ(window->btnAddData->Visible(), c.addButton);
    EXPECT_GT(window->imgCaption->Picture()->Width(), 0);
    window->Hide();
  }
  // One check box serves both copy tasks: its words name CD after the loop and DVD once task 17 is
  // open.
  EXPECT_EQ(window->frameCopyCD1->chIgnoreReadErrors->Caption(),
            u"Ignore reading CD sectors errors");
  Open(17);
  EXPECT_EQ(window->frameCopyCD1->chIgnoreReadErrors->Caption(),
            u"Ignore reading DVD sectors errors");
  EXPECT_TRUE(window->frameCopyCD1->Visible());
  EXPECT_FALSE(window->pnlData->Visible());
  window->Hide();
  Open(5);
  EXPECT_EQ(window->lblCapt2->Caption(),
            u"If you want to convert you audio files in MP3 please use our ");
  EXPECT_EQ(window->lblCaptLink->Left(), window->lblCapt2->Left() + window->lblCapt2->Width());
  window->Hide();
  Open(32);
  EXPECT_EQ(window->acAdd->Caption(), u"Add BD-video...");
  window->Hide();
}

TEST_F(MainTaskTest, AMediumOfTheWrongKindIsToldOnceTheWindowShows) {
  // Task 31 appears twice: BD-R suits it and gives no notice, DVD+R does not. Task 14 refuses the
  // BD-R for another reason, as it makes bootable discs, and has a text of its own.
  struct Case {
    TaskNumber task;
    const char* medium;  // null: no medium
    String notice;       // empty: none
  } cases[] = {
      {2, "CD-R",
       u"You have selected to Burn it though the disc in your drive is a CD. You can replace the "
       u"disc in the drive "
       u"otherwise the program will record the inserted disc anyway."},
      {14, "BD-R", u"Cannot create bootable Blu-Ray disc."},
      {31, "BD-R", u""},
      {31, "DVD+R",
       u"You have selected to Burn it though the disc in your drive is a DVD. You can replace the "
       u"disc in the drive "
       u"otherwise the program will record the inserted disc anyway."},
      {1, "CD-RW", u""},
  };
  Window();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.task);
    Insert(c.medium);
    // OpenTask builds the notice from the title, hence the words "to Burn it though", and just
    // stores it; the timer run by Tick shows it.
    window_->OpenTask(c.task, u"Burn it", u"");
    EXPECT_EQ(window_->pendingNotice, c.notice);
    EXPECT_TRUE(TakeBoxes().empty());  // not before the window shows
    Tick();
    const std::vector<ShownBox> boxes = TakeBoxes();
    if (c.notice.empty()) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.notice);
    }
    window_->Hide();
  }
}

TEST_F(MainTaskTest, NoMediumInADvdTaskShowsTheDvdScale) {
  Window();
  Eject();
  Open(2);
  EXPECT_EQ(window_->discTypeText, u"No Disc");
  EXPECT_EQ(window_->readyText, u"No disc");
  // The scale counts in MB although its unit reads Gb: 5120 is 5 * 1024, and the critical mark
  // 4362 is about 4.26 Gb.
  EXPECT_EQ(window_->scSize->MaxPos(), 5120);
  EXPECT_EQ(window_->scSize->CriticalPos(), 4362);
  EXPECT_EQ(window_->scSize->StringAddition(), u" Gb");
  window_->Hide();
}

TEST_F(MainTaskTest, ReopeningTheSameTaskKeepsCompilationAndPlace) {
  const std::string file = folder_.Path() + "/keep.txt";
  std::ofstream(file) << "kept";
  Window();
  Open(1);
  IDataWriter3* dw = window_->writer->DefaultInterface();
  // The file is added and the window is moved after the first opening, so both would be lost if
  // the second Open(1) set the task up afresh.
  dw->ItemMoveToRoot();
  dw->ItemAdd(Bstr(Utf8ToString(file)).Get());
  window_->WaitWriterOperation();
  window_->SetBounds(33, 44, 700, 500);
  window_->Hide();
  Open(1);
  // Stepping to the first child tells whether the compilation holds anything: 3840 when an item is
  // there, 3845 when there is none.
  dw->ItemMoveToRoot();
  dw->ItemMoveToChild();
  LONG error = -1;
  dw->get_operationLastError(&error);
  EXPECT_EQ(error, 3840);  // the file is still there
  EXPECT_EQ(window_->Left(), 33);
  EXPECT_EQ(window_->Width(), 700);
  window_->Hide();
  // Another task starts empty.
  Open(2);
  dw->ItemMoveToRoot();
  dw->ItemMoveToChild();
  dw->get_operationLastError(&error);
  EXPECT_EQ(error, 3845);
  window_->Hide();
}

TEST_F(MainTaskTest, AMediumInsertedLaterIsReadThroughTheWritersEvent) {
  Window();
  Eject();
  Open(2);
  ASSERT_EQ(window_->discTypeText, u"No Disc");
  ASSERT_EQ(Drive("insert " + letter_ + " --blank DVD+R"), 0);
  // The writer looks at the drive about once a second of real time, and hands its event over on
  // a timer of the platform clock.
  for (int tries = 0; tries < 1000 && window_->discTypeText != u"DVD+R"; ++tries) {
    // Sleep serves the timer on the platform clock, ProcessMessages hands over what is due, and
    // usleep lets real time pass for the writer's look at the drive. 1000 rounds of 10 ms allow at
    // least ten seconds.
    Sleep(10);
    Application->ProcessMessages();
    usleep(10000);
  }
  EXPECT_EQ(window_->discTypeText, u"DVD+R");
  EXPECT_EQ(window_->discStateText, u"Disc Empty");
  EXPECT_EQ(window_->readyText, u"Disc is ready for burning");
  EXPECT_TRUE(window_->discWritable);
  EXPECT_EQ(window_->scSize->MaxPos(), 5120);
  window_->Hide();
}

TEST_F(MainTaskTest, F1OpensTheTopicOfThePanelOrOfTheSourceBrowser) {
  const std::string started = folder_.Path() + "/started";
  const std::string opener = folder_.Path() + "/opener";
  // A script takes the place of the help viewer: it adds its first argument as a line to started,
  // so the test can read which pages were opened, and in which order.
  std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> '" << started << "'\n";
  ::chmod(opener.c_str(), 0755);
  setenv("ZORB_OPENER", opener.c_str(), 1);
  const String help = Utf8ToString(folder_.Path() + "/help");
  for (const char* page : {"Velmar/CopyCD/overview.htm", "Velmar/Working/overview.htm",
                           "Velmar/ProgramInterface/main.htm", "Velmar/Working/adding.htm"}) {
    const std::filesystem::path file = folder_.Path() + "/help/" + page;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "<p>page";
  }
  MyRegistry settings(u"SOFTWARE\\Quenta", HKEY_LOCAL_MACHINE);
  settings.WriteString(u"HelpPath", help);
  settings.WriteInteger(u"HelpType", 1);
  TfrmMainB* window = Window();
  std::vector<std::string> pages;
  // Each viewer ends the one before: a page is read once its opener wrote it.
  const auto press = [&](WORD key, std::size_t opened) {
    TWMKey message{};
    message.SetCharCode(key);
    bool handled = false;
    window->FormShortCut(message, handled);
    EXPECT_FALSE(handled);  // the skinned form goes on with the key
    // The whole file is read afresh in each round until it has the expected number of lines. After
    // 500 rounds the loop gives up without failing; the comparison of pages at the end reports
    // what is missing.
    for (int tries = 0; tries < 500; ++tries) {
      pages.clear();
      std::ifstream file(started);
      for (std::string line; std::getline(file, line);) pages.push_back(line);
      if (pages.size() >= opened) break;
      usleep(10000);
    }
  };
  std::size_t opened = 0;
  for (int mode : {1, 3, 7}) {
    window->mode = mode;
    press(VK_F1, ++opened);
  }
  // opened is not raised for F2, so the wait ends at once; a page opened by mistake would show up
  // as an extra line in the final comparison.
  press(VK_F2, opened);
  frmSource->Show();
  // The mode is still 7, yet the open source browser decides the topic: adding.htm instead of
  // main.htm.
  press(VK_F1, ++opened);
  frmSource->Hide();
  const std::string root = folder_.Path() + "/help/";
  EXPECT_EQ(pages,
            (std::vector<std::string>{
                root + "Velmar/CopyCD/overview.htm", root + "Velmar/Working/overview.htm",
                root + "Velmar/ProgramInterface/main.htm", root + "Velmar/Working/adding.htm"}));
  // The environment belongs to the process, so the variable would otherwise reach tests that run
  // later.
  unsetenv("ZORB_OPENER");
}

// A medium as the writer reports it.
LONG fakeType = 0, fakeState = 0, fakeAtipSectors = 0, fakeSectors = 0, fakeUsed = 0;
bool fakeAtip = false;

// Each getter reads its variable when called, so a test can change the medium without a new
// window. The comma expression stores the value first and then returns S_OK.
class MediumWriter : public WriterFake<MediumWriter> {
 public:
  HRESULT get_discType(LONG* v) override { return *v = fakeType, S_OK; }
  HRESULT get_cdState(LONG* v) override { return *v = fakeState, S_OK; }
  HRESULT get_cdATIPEnabled(VARIANT_BOOL* v) override { return *v = ToVariantBool(fakeAtip), S_OK; }
  // Despite its name the value is a count of sectors: with 2048 bytes each, 512 sectors make 1 MB,
  // so 703 MB is given as 359936.
  HRESULT get_cdATIPVolumeMaxSizeBytes(LONG* v) override { return *v = fakeAtipSectors, S_OK; }
  HRESULT get_sectorSizeBytes(LONG* v) override { return *v = 2048, S_OK; }
  HRESULT get_volumeImageSizeSectors(LONG* v) override { return *v = fakeSectors, S_OK; }
  HRESULT get_cdUsedSpaceBytes(LONG* v) override { return *v = fakeUsed, S_OK; }
};

TEST_F(MainTaskTest, TheMediumGivesTextsScaleSpeedAndStatus) {
  ScopedWriterFake<MediumWriter> fake;
  struct Case {
    LONG type, state;
    TaskNumber task;
    int mode;
    // A fitting size moves the critical mark, another is ignored: 703 gives 703, but 900 on the
    // same CD-R falls back to 702. For the double-layer BD 60000 is taken, and the maximum becomes
    // 60000 + 1024 = 61024.
    LONG atipMB;  // 0: no ATIP
    const char16_t* typeText;
    const char16_t* stateText;
    // Depends on more than the type: an open CD-RW in mode 2 asks to be erased but still counts as
    // writable.
    const char16_t* ready;
    const char16_t* status;
    bool writable;
    int maximum, critical;  // maximum 1: the scale is left alone
    const char16_t* unit;
    const char16_t* speed;
    // Speed 1x in Kb per second. The BD text says 36 Mb, which counts bits: 4495 * 8 = 35960.
    double speedUnit;
    // Follows the type, not the status: both BD rewritable rows are not writable and still allow
    // erasing.
    bool erase;
  } cases[] = {
      {4, 0, 1, 3, 0, u"CD-R", u"Disc Empty", u"Disc is ready for burning", u"", true, 950, 702,
       u" Mb", u"( CD 1x = 176.4 Kb/sec )", 176.4, false},
      {4, 0, 1, 3, 703, u"CD-R", u"Disc Empty", u"Disc is ready for burning", u"", true, 950, 703,
       u" Mb", u"( CD 1x = 176.4 Kb/sec )", 176.4, false},
      {4, 0, 1, 3, 900, u"CD-R", u"Disc Empty", u"Disc is ready for burning", u"", true, 950, 702,
       u" Mb", u"( CD 1x = 176.4 Kb/sec )", 176.4, false},
      {8, 1, 9, 2, 0, u"CD-RW", u"Disc Open", u"Erase needed", u"", true, 950, 702, u" Mb",
       u"( CD 1x = 176.4 Kb/sec )", 176.4, true},
      {4, 2, 1, 3, 0, u"CD-R", u"Disc Closed", u"Disc is not writable", u"Disc is not writable",
       false, 950, 702, u" Mb", u"( CD 1x = 176.4 Kb/sec )", 176.4, false},
      {64, 2, 2, 3, 0, u"DVD+R", u"Disc Closed", u"Disc is not writable", u"Disc is not writable",
       false, 5120, 4362, u" Gb", u"( DVD 1x = 1350 Kb/sec )", 1350, false},
      {128, 3, 2, 3, 0, u"DVD+RW", u"DVDBD Formattable", u"Disc is ready for burning", u"", true,
       5120, 4362, u" Gb", u"( DVD 1x = 1350 Kb/sec )", 1350, true},
      {32, 0, 2, 3, 0, u"DVD-RAM", u"Disc Empty", u"Disc is ready for burning", u"", true, 5120,
       4362, u" Gb", u"( DVD 1x = 1350 Kb/sec )", 1350, true},
      {1024, 0, 2, 3, 0, u"DVD+R Double Layer", u"Disc Empty", u"Disc is ready for burning", u"",
       true, 9216, 8089, u" Gb", u"( DVD 1x = 1350 Kb/sec )", 1350, false},
      {16384, 0, 3, 3, 60000, u"BD DoubleLayer-R", u"Disc Empty", u"Disc is ready for burning", u"",
       true, 61024, 60000, u" Gb", u"( BD 1x = 36 Mb/sec )", 4495, false},
      {32768, 4, 3, 3, 0, u"BD DoubleLayer-RE", u"Disc Unknown", u"Disc is not writable",
       u"Disc is not writable", false, 52224, 51200, u" Gb", u"( BD 1x = 36 Mb/sec )", 4495, true},
      {8192, 7, 3, 3, 0, u"BD-RE", u"Unrecognized", u"Disc is not writable",
       u"Disc is not writable", false, 26624, 22732, u" Gb", u"( BD 1x = 36 Mb/sec )", 4495, true},
      {2, 2, 1, 3, 0, u"CD-ROM", u"Disc Closed", u"Disc is not writable", u"Disc is not writable",
       false, 1, 0, nullptr, nullptr, 0, false},
      {99, 0, 1, 3, 0, u"Unknown", u"Disc Empty", u"Disc is not writable", u"Disc is not writable",
       false, 1, 0, nullptr, nullptr, 0, false},
      {12345, 0, 1, 3, 0, u"Refresh needed...", u"Disc Empty", u"Disc is not writable",
       u"Disc is not writable", false, 1, 0, nullptr, nullptr, 0, false},
      {0, 0, 2, 3, 0, u"No Disc", u"", u"No disc", u"No disc", false, 5120, 4362, u" Gb",
       u"( DVD 1x = 1350 Kb/sec )", 1350, false},
      {0, 0, 3, 3, 0, u"No Disc", u"", u"No disc", u"No disc", false, 26624, 22732, u" Gb",
       u"( BD 1x = 36 Mb/sec )", 4495, false},
      {0, 0, 18, 3, 0, u"No Disc", u"", u"No disc", u"No disc", false, 1, 0, nullptr, nullptr, 0,
       false},
  };
  TfrmMainB* window = Window();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " state " << c.state << " task " << c.task);
    fakeType = c.type;
    fakeState = c.state;
    fakeAtip = c.atipMB != 0;
    fakeAtipSectors = c.atipMB * 512;
    window->taskNumber = c.task;
    window->mode = c.mode;
    // Puts known values in place, so a setting from the row before cannot pass for this one; a
    // maximum still at 1 shows that the scale was left alone.
    window->scSize->SetMaxPos(1);
    window->speedUnit = 0;
    frmBurnOptions->lblSpeed->SetCaption(u"");
    window->UpdateDiscInfo();
    EXPECT_EQ(window->discTypeText, c.typeText);
    EXPECT_EQ(window->discStateText, c.stateText);
    EXPECT_EQ(window->readyText, c.ready);
    EXPECT_EQ(window->statusText, c.status);
    EXPECT_EQ(window->discWritable, c.writable);
    EXPECT_EQ(window->scSize->MaxPos(), c.maximum);
    EXPECT_EQ(frmErase->btnErase->Enabled(), c.erase);
    // The unit and speed of these rows are null, so the checks below must not run for them.
    if (c.maximum == 1) continue;
    EXPECT_EQ(window->scSize->CriticalPos(), c.critical);
    EXPECT_EQ(window->scSize->StringAddition(), c.unit);
    EXPECT_EQ(window->scSize->RecalcFramerate(), c.unit == String(u" Mb") ? 1 : 1024);
    EXPECT_EQ(window->scSize->ScaleType(), c.unit == String(u" Mb") ? 0 : 5);
    EXPECT_EQ(frmBurnOptions->lblSpeed->Caption(), c.speed);
    EXPECT_EQ(window->speedUnit, c.speedUnit);
  }
  fakeType = fakeState = 0;
  fakeAtip = false;
}

TEST_F(MainTaskTest, WithoutAMediumOnlyTasksWithANoMediumSetUpChangeTheStatus) {
  // No medium, and a state the set-ups read as an empty disc.
  ScopedWriterFake<MediumWriter> fake;
  fakeType = fakeState = 0;
  struct Case {
    TaskNumber task;
    const char16_t* ready;
    bool writable;
  } cases[] = {
      {1, u"Disc is ready for burning", true},  // the CD set-up ran
      {11, u"No disc", false},                  // the photo tasks have none: the status stays
      {12, u"No disc", false},
      {2, u"Disc is ready for burning", true},
  };
  TfrmMainB* window = Window();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.task);
    // Opening goes further than UpdateDiscInfo, which alone gives "No disc" for type 0 in task 2:
    // a set-up that runs on opening reads state 0 as an empty disc and changes the status.
    Open(c.task);
    EXPECT_EQ(window->discTypeText, u"No Disc");
    EXPECT_EQ(window->readyText, c.ready);
    EXPECT_EQ(window->discWritable, c.writable);
    window->Hide();
  }
}

TEST_F(MainTaskTest, TheUsedSizeCountsTheDiscOnlyWhereItStays) {
  ScopedWriterFake<MediumWriter> fake;
  struct Case {
    int mode;
    LONG state;
    bool imported, toImage;
    // Sectors count 2 KB each and used is taken in KB: 524288 * 2 KB is 1024 MB, and 2048 KB more
    // make 1026. The first row comes to 524287 * 2 + 1 KB, just under 1024 MB, and shows as 1023.
    LONG sectors, used;
    int shown;
  } cases[] = {
      {3, 0, false, false, 524287, 1, 1023},     // 1,048,575 KB: truncated
      {3, 1, false, false, 524288, 2048, 1024},  // an open disc without its session adds nothing
      {3, 1, true, false, 524288, 2048, 1026},
      {3, 2, false, true, 524288, 2048, 1024},  // an image file holds the compilation only
      {2, 2, false, false, 524288, 2048, 1024},
  };
  TfrmMainB* window = Window();
  for (const Case& c : cases) {
    fakeType = 4;
    fakeState = c.state;
    fakeSectors = c.sectors;
    fakeUsed = c.used;
    // The fields are set directly, without opening a task, so the sum depends on the row alone.
    window->mode = c.mode;
    window->sessionImported = c.imported;
    window->toImageFile = c.toImage;
    window->UpdateUsedSize();
    EXPECT_EQ(window->scSize->EndSelect(), c.shown) << c.sectors << " " << c.state;
    EXPECT_EQ(window->scSize->Hint(), u"Size: " + IntToStr(c.shown) + u" MB");
  }
  fakeType = fakeState = fakeSectors = fakeUsed = 0;
}

}  // namespace
