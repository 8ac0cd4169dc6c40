/*
 * Exercises the drive information window the way a user reaches it, through task 28 of the start
 * window, against simulated drives described by ini files. A test makes its drives, starts the
 * program and then calls Task28, in that order, since the drives have to exist before the start.
 * Task28 hooks the modal form, moves the test clock so that the window reads the drive, and copies
 * captions and checked boxes into a Shown, which is compared after the window has closed. The
 * masks written to the ini file decide which boxes and speed families are expected.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "brennor/Info.h"
#include "brennor/ProcessWindows.h"
#include "brennor/tests/StartedTesting.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/rtl/StringList.h"

namespace {

constexpr long kAllRead = 16908286;   // every disc type
constexpr long kAllWrite = 16906220;  // every recordable one
// The same bit serves in both masks. It is one of the 17 bits set in kAllRead, so clearing it
// leaves 16 read boxes checked.
constexpr long kDvdMinusRDl = 0x1000000;

// What the information window showed once its first read ran.
struct Shown {
  String model, vendor, firmware, discSpeeds, driveSpeeds, hint;
  std::vector<String> read, written;  // captions of the checked boxes
  bool startWindowHidden = false;
  int task = 0;
};

class InfoTest : public StartedTest {
 protected:
  void TearDown() override {
    SetModalFormHandler(u"frmInfo", nullptr);
    StartedTest::TearDown();
  }
  // An empty drive with these masks, made before the program starts.
  void MakeDrive(const std::string& Model, const std::string& Letter, long ReadMask,
                 long WriteMask) {
    // drives_ has to stay in step with the folders the drive tool creates: the first drive is
    // expected in drive1 and gets firmware 2.51, the second in drive2 with 2.52.
    ASSERT_EQ(Drive("create --letter " + Letter), 0);
    ++drives_;
    // The temporary stream is closed at the end of this statement, so the whole ini file is
    // written before the eject command below runs.
    std::ofstream(DrivesFolder() + "/drive" + std::to_string(drives_) + "/drive.ini")
        << "[Drive]\nVendor=ACME\nModel=" << Model << "\nFirmware=2.5" << drives_
        << "\nLetter=" << Letter << "\nReadMask=" << ReadMask << "\nWriteMask=" << WriteMask
        << "\n";
    ASSERT_EQ(Drive("eject " + Letter), 0);
  }
  static Shown Read(TfrmInfo* Form) {
    Shown shown;
    shown.model = Form->lblDriveModelVal->Caption();
    shown.vendor = Form->lblDriveVendorVal->Caption();
    shown.firmware = Form->lblDriveFirmwareVal->Caption();
    shown.discSpeeds = Form->lblDiscSpeedsVal->Caption();
    shown.driveSpeeds = Form->lblDriveSpeedsVal->Caption();
    shown.hint = Form->lblDriveSpeedsVal->Hint();
    for (int i = 0; i < InfoDiscTypeCount; ++i) {
      if (Form->readBoxes[i]->Checked()) shown.read.push_back(Form->readBoxes[i]->Caption());
      if (Form->writeBoxes[i]->Checked()) shown.written.push_back(Form->writeBoxes[i]->Caption());
    }
    return shown;
  }
  // Task 28 from the start window; `during` runs once the window has read the drive.
  Shown Task28(const std::function<void(TfrmInfo*)>& During = nullptr) {
    Shown shown;
    SetModalFormHandler(u"frmInfo", [&](TCustomForm* form) {
      auto* info = static_cast<TfrmInfo*>(form);
      shown.startWindowHidden = !manager_->Visible();
      shown.task = frmMainB->taskNumber;
      EXPECT_EQ(info->lblDriveModelVal->Caption(), u"");  // cleared until the timer reads
      clock_.Advance(150);
      Application->ProcessMessages();
      if (During) During(info);
      // Copied field by field below, because assigning the whole Shown would overwrite
      // startWindowHidden and task, which were noted before the read.
      const Shown read = Read(info);
      shown.model = read.model;
      shown.vendor = read.vendor;
      shown.firmware = read.firmware;
      shown.discSpeeds = read.discSpeeds;
      shown.driveSpeeds = read.driveSpeeds;
      shown.hint = read.hint;
      shown.read = read.read;
      shown.written = read.written;
      info->btnOkClick(info->btnOk);
    });
    Click(28);
    return shown;
  }
  int drives_ = 0;
};

TEST_F(InfoTest, AnEmptyDriveShowsItsMasksAndItsSpeedsPerFamilyItWrites) {
  struct Case {
    const char* name;
    long read, write;
    const char16_t* speeds;
  };
  // A family without a writable type drops out of the speeds, but the separator stays: with only
  // DVD-R DL writable the caption begins with "; DVD". An empty write mask gives "Unknown".
  const Case cases[] = {
      {"everything", kAllRead, kAllWrite,
       u"CD - 204 x, 153 x, 102 x, 51 x; DVD - 26.6 x, 20.0 x, 13.3 x, 6.7 x; "
       u"BD - 8.0 x, 6.0 x, 4.0 x, 2.0 x"},
      {"CD only", kAllRead, 4 | 8, u"CD - 48 x, 40 x, 32 x, 24 x, 16 x, 8 x, 4 x"},
      {"DVD-R DL written, not read", kAllRead & ~kDvdMinusRDl, kDvdMinusRDl,
       u"; DVD - 16.4 x, 12.3 x, 8.2 x, 6.2 x, 4.1 x, 2.1 x"},
      {"nothing written", kAllRead, 0, u"Unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case a fresh program over a fresh drives folder.
    TearDown();
    // gtest has already called SetUp before the first case and calls TearDown after the last, so
    // running the pair here in reverse order keeps the calls balanced.
    SetUp();
    std::filesystem::remove_all(DrivesFolder());
    drives_ = 0;
    MakeDrive("Burner", "R", c.read, c.write);
    Start();
    const Shown shown = Task28();
    EXPECT_TRUE(shown.startWindowHidden);
    EXPECT_EQ(shown.task, 28);
    EXPECT_TRUE(manager_->Visible());
    EXPECT_EQ(shown.model, u"Burner");
    EXPECT_EQ(shown.vendor, u"ACME");
    EXPECT_EQ(shown.firmware, u"2.51");
    EXPECT_EQ(shown.discSpeeds, u"Insert disc");
    EXPECT_EQ(shown.driveSpeeds, c.speeds);
    EXPECT_EQ(shown.hint, shown.driveSpeeds);
    const bool readsDL = std::find(shown.read.begin(), shown.read.end(), String(u"DVD-R 2Layer")) !=
                         shown.read.end();
    const bool writesDL = std::find(shown.written.begin(), shown.written.end(),
                                    String(u"DVD-R 2Layer")) != shown.written.end();
    EXPECT_EQ(readsDL, (c.read & kDvdMinusRDl) != 0);
    EXPECT_EQ(writesDL, (c.write & kDvdMinusRDl) != 0);
    EXPECT_EQ(shown.read.size(), c.read == kAllRead ? 17u : 16u);
    EXPECT_TRUE(TakeBoxes().empty());
  }
}

TEST_F(InfoTest, ADiscInsertedWhileOpenSwapsTheSpeedLabels) {
  MakeDrive("Burner", "R", kAllRead, kAllWrite);
  Start();
  Shown before;
  // The first reading is taken ahead of the insertion and the second by Task28 once this callback
  // returns, so both come from one open window.
  const Shown after = Task28([&](TfrmInfo* info) {
    before = Read(info);
    ASSERT_EQ(Drive("insert R --blank CD-R"), 0);
    frmMainB->ReloadDriveState();  // what the media change does
  });
  EXPECT_EQ(before.discSpeeds, u"Insert disc");
  EXPECT_EQ(after.discSpeeds, u"48 x, 40 x, 32 x, 24 x, 16 x, 8 x, 4 x");
  EXPECT_EQ(after.driveSpeeds, u"Eject disc");
}

TEST_F(InfoTest, ASelectionPastTheDriveCountShowsTheLastDrive) {
  MakeDrive("First", "R", kAllRead, kAllWrite);
  MakeDrive("Second", "S", kAllRead, 4);
  Start();
  const Shown shown = Task28([](TfrmInfo* info) {
    // A drive gone since the lists were filled.
    info->cmbDrive->Items()->Add(u"gone");
    // The two drives hold entries 0 and 1, so index 2 is the added entry, one past the last drive.
    info->cmbDrive->SetItemIndex(2);
    info->ShowDriveInfo();
  });
  EXPECT_EQ(shown.model, u"Second");
  EXPECT_EQ(shown.written, std::vector<String>{u"CD-R"});
}

}  // namespace
