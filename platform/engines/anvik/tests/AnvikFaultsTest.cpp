/*
 * Checks how actions behave under the faults that can be set on a drive: read, write and open
 * errors, corruption, delays, holds and a change of medium. Faults are saved through the drive's
 * folder, not through the DriveCore under test, whose actions find them there; a healed or used-up
 * fault is gone from the folder afterwards. The fixture begins with a detected drive holding a
 * blank CD-R. Several tests add a second DriveCore to tell what belongs to the drive from what
 * each object keeps for itself.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/engines/anvik/AnvikErrors.h"
#include "platform/engines/anvik/tests/AnvikTestSupport.h"

namespace anvik::testing {
namespace {

class FaultsTest : public DrivesDirTest {
 protected:
  void SetUp() override {
    DrivesDirTest::SetUp();
    // The folder is passed as a function because the drive does not exist until detection has run;
    // calling FirstDrive here would throw on an empty list.
    DetectWithBlankMedium(core_, [this] { return FirstDrive(); }, kCdR);
  }

  // One closed data track [0, 64) on the CD-R.
  void WriteTrack(std::int32_t sectors = 64) {
    // The order is fixed: session, track, sectors, then the track is closed before the session.
    // Waiting after each call pins a failure to its step. A failed ASSERT leaves only this method;
    // the calling test goes on.
    core_.SessionOpen(0, kTrackAtOnce, 0, kCloseDisc, 1, 8);
    ASSERT_EQ(Finish(core_), 0);
    core_.TrackOpen(2, 150);
    ASSERT_EQ(Finish(core_), 0);
    core_.WriteSectors(0, sectors, kDataSector, Pattern(0, sectors, 2048));
    ASSERT_EQ(Finish(core_), 0);
    core_.TrackClose(0);
    ASSERT_EQ(Finish(core_), 0);
    core_.SessionClose();
    ASSERT_EQ(Finish(core_), 0);
  }

  // Replaces the whole set, so a fault left out of `faults` is cleared, and SetFaults(Faults{})
  // clears them all.
  void SetFaults(const Faults& faults) { ASSERT_TRUE(FirstDrive().SaveFaults(faults)); }

  // `end` is exclusive: Read(16, 32) asks for the 16 sectors 16 to 31.
  std::int32_t Read(std::int32_t first, std::int32_t end) {
    core_.ReadCDSectors(first, end, kDataSector);
    return Finish(core_);
  }

  DriveCore core_;
};

TEST_F(FaultsTest, ReadErrorHealingAfterTwoAttemptsPassesThreeAttempts) {
  WriteTrack();
  Faults faults;
  faults.readError = ReadFault{};
  faults.readError->sector = 20;
  // Two reads that meet sector 20 fail and count as attempts; the third succeeds, and the fault is
  // then removed from the folder.
  faults.readError->healAfter = 2;
  SetFaults(faults);
  EXPECT_EQ(Read(16, 32), kErrorTrackRead);
  EXPECT_EQ(Read(16, 32), kErrorTrackRead);
  EXPECT_EQ(Read(16, 32), 0);
  EXPECT_EQ(core_.cdSectorsData(), Pattern(16, 16, 2048));
  EXPECT_FALSE(FirstDrive().LoadFaults().readError);
}

TEST_F(FaultsTest, PartialReadDeliversTheSectorsBeforeTheBadOne) {
  WriteTrack();
  Faults faults;
  faults.readError = ReadFault{};
  faults.readError->sector = 20;
  SetFaults(faults);
  EXPECT_EQ(Read(16, 32), kErrorTrackRead);
  // Sectors 16 to 19 lie before the bad one, so 4 * 2048 = 8192 bytes are there although the
  // action ended with an error.
  EXPECT_EQ(core_.cdSectorsData(), Pattern(16, 4, 2048));
  EXPECT_EQ(Read(21, 32), 0);  // a fault that never heals stays on its sector only
}

TEST_F(FaultsTest, WriteErrorEndsTheTrackAtTheSector) {
  Faults faults;
  faults.writeError = SectorFault{40};
  SetFaults(faults);
  core_.SessionOpen(0, kTrackAtOnce, 0, kCloseDisc, 1, 8);
  ASSERT_EQ(Finish(core_), 0);
  core_.TrackOpen(2, 150);
  ASSERT_EQ(Finish(core_), 0);
  core_.WriteSectors(0, 64, kDataSector, Pattern(0, 64, 2048));
  EXPECT_EQ(Finish(core_), kErrorWriteSectors);
  // Sectors 0 to 39 were written before the fault at 40. The track and the session are still open
  // after the error and can be closed, which leaves a readable track [0, 40) instead of [0, 64).
  EXPECT_EQ(core_.sectorNextWritable(), 40);
  core_.TrackClose(0);
  ASSERT_EQ(Finish(core_), 0);
  core_.SessionClose();
  ASSERT_EQ(Finish(core_), 0);
  EXPECT_EQ(core_.cdSessionTrackEndSector(), 40);
  EXPECT_EQ(Read(0, 40), 0);
  EXPECT_EQ(core_.cdSectorsData(), Pattern(0, 40, 2048));
}

TEST_F(FaultsTest, SilentCorruptionReadsBackDifferentWithoutAnError) {
  WriteTrack();
  Faults faults;
  faults.corruption = SectorFault{5};
  SetFaults(faults);
  EXPECT_EQ(Read(4, 7), 0);
  const auto data = core_.cdSectorsData();
  ASSERT_EQ(data.size(), 3u * 2048);
  const auto expected = Pattern(4, 3, 2048);
  // The read covers sectors 4, 5 and 6, so bytes 2048 to 4095 belong to the corrupted sector 5;
  // its neighbours must be untouched.
  EXPECT_TRUE(std::equal(data.begin(), data.begin() + 2048, expected.begin()));
  EXPECT_FALSE(std::equal(data.begin() + 2048, data.begin() + 4096, expected.begin() + 2048));
  EXPECT_TRUE(std::equal(data.begin() + 4096, data.end(), expected.begin() + 4096));
}

TEST_F(FaultsTest, HoldKeepsTheActionBusyWhileOtherObjectsAnswer) {
  WriteTrack();
  Faults faults;
  faults.hold = true;
  SetFaults(faults);
  core_.ReadCDSectors(0, 8, kDataSector);
  DriveCore other;
  other.DetectDrives();  // detection does not open the drive, so the hold does not stop it
  EXPECT_EQ(Finish(other), 0);
  EXPECT_EQ(other.discType(), kCdR);
  EXPECT_EQ(core_.discType(), kCdR);  // property reads never wait for an action
  EXPECT_EQ(core_.cdSessionTrackEndSector(), 64);
  EXPECT_EQ(core_.operation(), kOperationReadSectors);
  // Clearing the fault is what lets the held read go on; it then ends normally, with its data.
  SetFaults(Faults{});
  EXPECT_EQ(Finish(core_), 0);
  EXPECT_EQ(core_.cdSectorsData(), Pattern(0, 8, 2048));
}

TEST_F(FaultsTest, ReleaseDuringAHeldActionStopsItAndDropsHolds) {
  core_.setDriveReleaseEnabled(false);
  core_.TrayLock();
  ASSERT_EQ(Finish(core_), 0);
  Faults faults;
  faults.hold = true;
  SetFaults(faults);
  core_.Refresh();
  EXPECT_NE(core_.operation(), 0);
  core_.ReleaseDrives();
  // Checked without Finish: ReleaseDrives returns only when the held action is over, and a stopped
  // action leaves no error behind.
  EXPECT_EQ(core_.operation(), 0);
  EXPECT_EQ(core_.lastError(), 0);
  // The hold belongs to the drive, not to core_, so the Eject below is not to meet it.
  SetFaults(Faults{});
  DriveCore other;
  other.DetectDrives();
  ASSERT_EQ(Finish(other), 0);
  // An eject by another object shows that the tray lock taken by core_ is gone.
  other.Eject();
  EXPECT_EQ(Finish(other), 0);
}

TEST_F(FaultsTest, MediumChangeAfterNActionsIsSeenByAnotherObjectsRefresh) {
  DriveCore other;
  other.DetectDrives();
  ASSERT_EQ(Finish(other), 0);
  Faults faults;
  faults.mediumChange = MediumChangeFault{};
  // Actions are counted per drive, whichever object runs them: the refresh of core_ is the first
  // and that of `other` the second. The disc changes after the second, so the third is the first
  // to see it.
  faults.mediumChange->afterActions = 2;
  faults.mediumChange->newType = kDvdPlusRw;
  SetFaults(faults);
  core_.Refresh();
  ASSERT_EQ(Finish(core_), 0);
  other.Refresh();  // the second action on the drive
  ASSERT_EQ(Finish(other), 0);
  EXPECT_EQ(other.discType(), kCdR);  // read before the change came
  other.Refresh();
  ASSERT_EQ(Finish(other), 0);
  EXPECT_EQ(other.discType(), kDvdPlusRw);
  EXPECT_FALSE(FirstDrive().LoadFaults().Any());
}

TEST_F(FaultsTest, AnActionKeepsToItsDriveWhenAnotherIsSelectedMeanwhile) {
  ASSERT_TRUE(CreateDrive(drives_, DriveDescription{}, kBdRe));
  // Detects again, since the second drive was added after the fixture's detection.
  core_.DetectDrives();
  ASSERT_EQ(Finish(core_), 0);
  ASSERT_EQ(core_.driveCount(), 2);
  Faults faults;
  faults.hold = true;
  SetFaults(faults);
  core_.Eject();  // on drive 0, held until the fault is cleared
  core_.setDriveNum(1);
  SetFaults(Faults{});
  // The eject has to act on the drive that was selected when it was called: drive 1 keeps its
  // BD-RE and drive 0 loses its disc. Selecting a drive switches the properties without a new
  // action.
  ASSERT_EQ(Finish(core_), 0);
  EXPECT_EQ(core_.discType(), kBdRe);
  core_.setDriveNum(0);
  EXPECT_EQ(core_.discType(), kNoDisc);
}

TEST_F(FaultsTest, OpenErrorAndSlowDrive) {
  Faults faults;
  faults.openError = true;
  SetFaults(faults);
  core_.Refresh();
  EXPECT_EQ(Finish(core_), kErrorDriveOpen);
  faults.openError = false;
  faults.actionDelayMs = 30;
  SetFaults(faults);
  core_.Refresh();
  EXPECT_EQ(Finish(core_), 0);  // a slow drive still finishes
}

TEST_F(FaultsTest, AfterEachActionReturnsItIsBusyOrItsErrorIsFinal) {
  WriteTrack();
  core_.ReadCDSectors(100, 101, kDataSector);  // fails with 50
  ASSERT_EQ(Finish(core_), kErrorTrackAccess);
  for (int round = 0; round < 50; ++round) {
    core_.ReadCDSectors(0, 4, kDataSector);
    // Operation is read before lastError: a 0 here means the action is over, so the error read
    // next is final. In the opposite order an old error could be paired with a finished action.
    const auto operation = core_.operation();
    const auto error = core_.lastError();
    EXPECT_TRUE(operation != 0 || error == 0) << "stale error seen right after the call";
    EXPECT_EQ(Finish(core_), 0);
    // Reading lastError must not reset it.
    EXPECT_EQ(core_.lastError(), core_.lastError());
  }
}

TEST_F(FaultsTest, LogHasOneLinePerActionAndNoSectorBytes) {
  const auto log = root_ / "anvik.log";
  core_.setLogFileName(log.string());
  core_.setLogFileEnabled(true);
  WriteTrack(4);  // 5 actions
  core_.ReadCDSectors(0, 4, kDataSector);
  ASSERT_EQ(Finish(core_), 0);
  core_.setLogFileEnabled(false);
  core_.Refresh();
  ASSERT_EQ(Finish(core_), 0);
  std::ifstream stream(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  // Five lines from WriteTrack and one from the read; the Refresh made with the log switched off
  // adds none. WriteSectors is the third action, hence lines[2].
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_NE(lines[2].find("drive=V WriteSectors(0,4,2) result=0"), std::string::npos) << lines[2];
  EXPECT_NE(lines[5].find("ReadCDSectors(0,4,2) result=0"), std::string::npos) << lines[5];
  // The four sectors are 8192 bytes, so a line this short cannot contain them.
  for (const auto& line : lines) EXPECT_LT(line.size(), 120u);
}

}  // namespace
}  // namespace anvik::testing
