/*
 * Checks what a DriveCore makes of the contents of the drives folder: the drive created when there
 * is none, the values of a saved description, the write speeds of an empty drive, and media that
 * cannot be used. Tests that need a certain drive or medium save it first with CreateDrive or
 * SaveMedium and then run an action, so that the object reads it from the folder. ParseMedium is
 * tested on plain text, without a drive.
 */
#include <gtest/gtest.h>

#include "platform/engines/anvik/AnvikErrors.h"
#include "platform/engines/anvik/tests/AnvikTestSupport.h"

namespace anvik::testing {
namespace {

using FirstRunTest = DrivesDirTest;

TEST_F(FirstRunTest, EmptyDrivesFolderGetsOneRecorderWithABlankCdRw) {
  DriveCore core;
  core.DetectDrives();
  ASSERT_EQ(Finish(core), 0);
  ASSERT_EQ(core.driveCount(), 1);
  const auto description = FirstDrive().LoadDescription();
  ASSERT_TRUE(description);
  EXPECT_EQ(core.driveVendor(), description->vendor);
  EXPECT_EQ(core.driveModel(), description->model);
  EXPECT_EQ(core.driveFirmwareVersion(), description->firmware);
  EXPECT_EQ(core.driveLetter(), "V");
  EXPECT_EQ(core.discTypeReadingEnabledMask(), AllReadableMask());
  EXPECT_EQ(core.discTypeWritingEnabledMask(), AllWritableMask());
  EXPECT_EQ(core.discType(), kCdRw);
  EXPECT_EQ(core.cdState(), kBlank);
  EXPECT_EQ(core.cdATIPEnabled(), 1);
  EXPECT_EQ(core.cdATIPVolumeMaxSize(), 359849);
  EXPECT_EQ(core.driveSAOEnabled(), 1);

  // A second object has to find the drive made by the first instead of creating another.
  DriveCore second;
  second.DetectDrives();
  ASSERT_EQ(Finish(second), 0);
  EXPECT_EQ(second.driveCount(), 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drives_), {}), 2);  // drive1, .lock
}

TEST_F(FirstRunTest, DescriptionValuesReachTheObject) {
  DriveDescription description;
  description.vendor = "ACME";
  description.model = "Burner";
  // An empty value is a value: it has to come back empty, not replaced by a default.
  description.firmware = "";
  description.letter = "R";
  description.readMask = kCdR | kCdRom;
  description.writeMask = kCdR;
  // Deliberately out of order, as the object has to sort the speeds.
  description.cdSpeeds = {1, 8, 4};
  description.sessionAtOnce = false;
  ASSERT_TRUE(CreateDrive(drives_, description, kCdR));
  DriveCore core;
  core.DetectDrives();
  ASSERT_EQ(Finish(core), 0);
  EXPECT_EQ(core.driveLetter(), "R");
  EXPECT_EQ(core.driveFirmwareVersion(), "");
  EXPECT_EQ(core.discTypeWritingEnabledMask(), kCdR);
  EXPECT_EQ(core.driveSAOEnabled(), 0);
  // The speed list is filled by an action of its own, so it has to finish before the count is
  // read.
  core.DetectWriteSpeedsSet();
  ASSERT_EQ(Finish(core), 0);
  ASSERT_EQ(core.writeSpeedCount(), 3);
  // The values are rounded to the nearest whole number: 4 * 176.4 = 705.6 gives 706 and 8 * 176.4
  // = 1411.2 gives 1411.
  const std::int32_t expected[] = {176, 706, 1411};  // 1x = 176.4 KB/s, fastest last
  for (std::int16_t i = 0; i < 3; ++i) {
    core.setWriteSpeedNum(i);
    EXPECT_EQ(core.writeSpeedValue(), expected[i]);
  }
  core.setWriteSpeedNum(3);  // out of range: ignored
  EXPECT_EQ(core.writeSpeedNum(), 2);
}

TEST_F(FirstRunTest, AnEmptyDriveReportsTheSpeedsOfTheFastestFamilyItWrites) {
  struct Case {
    const char* name;
    std::int32_t writeMask;
    std::vector<std::int32_t> speeds;
  };
  // Lists of different families are not merged: with CD and DVD bits set, none of the CD speeds
  // appear. The CD list runs from 4 * 176.4 = 705.6, rounded to 706, up to 48 * 176.4 = 8467.2,
  // rounded to 8467.
  const Case cases[] = {
      {"all", AllWritableMask(), {8991, 17982, 26973, 35964}},
      {"CD and DVD", kCdR | kCdRw | kDvdMinusRDl, {2770, 5540, 8310, 11080, 16620, 22160}},
      {"CD only", kCdR, {706, 1411, 2822, 4234, 5645, 7056, 8467}},
      {"nothing", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, CreateDrive would add a further drive beside the one of the previous case, and
    // the object could report the wrong one.
    std::filesystem::remove_all(drives_);
    DriveDescription description;
    description.writeMask = c.writeMask;
    ASSERT_TRUE(CreateDrive(drives_, description, kCdR));
    DriveCore core;
    core.DetectDrives();
    ASSERT_EQ(Finish(core), 0);
    // The drive is created with a CD-R in it; the tray is emptied so that the speeds follow from
    // writeMask and not from the disc.
    core.Eject();
    ASSERT_EQ(Finish(core), 0);
    ASSERT_EQ(core.discType(), kNoDisc);
    core.DetectWriteSpeedsSet();
    ASSERT_EQ(Finish(core), 0);
    std::vector<std::int32_t> speeds;
    for (std::int16_t i = 0; i < core.writeSpeedCount(); ++i) {
      core.setWriteSpeedNum(i);
      speeds.push_back(core.writeSpeedValue());
    }
    EXPECT_EQ(speeds, c.speeds);
  }
}

TEST(MediumDescriptionTest, InvalidDescriptionsGiveDiscType99) {
  const std::string header = "[Medium]\nType=4\nState=1\nCapacity=1000\nSessions=1\n[Session 1]\nTracks=2\n";
  const std::string first = "[Track 1.1]\nBegin=0\nEnd=100\nType=2\nFile=a.dat\n";
  struct Case {
    const char* name;
    std::string text;
  };
  // Most cases add a bad second track to a valid first one, [0, 100), on a medium of 1000 sectors:
  // beginning at 50 overlaps it, and ending at 1001 is one past the capacity. One bad entry makes
  // the whole medium unreadable; the valid track is not kept.
  const Case cases[] = {
      {"bad number", header + first + "[Track 1.2]\nBegin=1x0\nEnd=300\nType=2\nFile=b.dat\n"},
      {"end before begin", header + first + "[Track 1.2]\nBegin=300\nEnd=200\nType=2\nFile=b.dat\n"},
      {"overlap", header + first + "[Track 1.2]\nBegin=50\nEnd=300\nType=2\nFile=b.dat\n"},
      {"past capacity", header + first + "[Track 1.2]\nBegin=200\nEnd=1001\nType=2\nFile=b.dat\n"},
      {"path in file name", header + first + "[Track 1.2]\nBegin=200\nEnd=300\nType=2\nFile=../b.dat\n"},
      {"too many sessions", "[Medium]\nType=4\nState=1\nCapacity=1000\nSessions=100\n"},
      {"unknown type", "[Medium]\nType=3\nState=0\nCapacity=1000\n"},
      {"huge value", "[Medium]\nType=4\nState=0\nCapacity=99999999999999999999\n"},
      {"blank with sessions", "[Medium]\nType=4\nState=0\nCapacity=1000\nSessions=1\n[Session 1]\nTracks=1\n" + first},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseMedium(c.text).DiscType(), kUnreadableDisc);
  }
  // The gap from 100 to 200 is allowed, as tracks need not touch. The second track gives no
  // control value, and for its type 1 that yields 0.
  const auto good = ParseMedium(header + first + "[Track 1.2]\nBegin=200\nEnd=300\nType=1\nFile=b.dat\n");
  EXPECT_EQ(good.DiscType(), kCdR);
  EXPECT_EQ(good.sessions.at(0).tracks.at(1).control, 0);
  // Formatting and parsing again has to preserve the tracks.
  EXPECT_EQ(ParseMedium(FormatMedium(good)).sessions.at(0).tracks.at(1).end, 300);
}

TEST_F(FirstRunTest, MissingDataFileMakesTheMediumUnreadable) {
  // Detection comes first because it creates the drive whose folder FirstDrive returns.
  DriveCore core;
  core.DetectDrives();
  ASSERT_EQ(Finish(core), 0);
  auto medium = BlankMedium(kCdR);
  medium.state = kClosed;
  // The track names a data file that is never written. SaveMedium accepts this; the missing file
  // is noticed when the medium is read.
  medium.sessions.push_back(Session{{Track{0, 10, kDataSector, 4, DataFileName(0)}}});
  ASSERT_TRUE(FirstDrive().SaveMedium(medium));
  core.Refresh();
  // The refresh itself succeeds with error 0: an unusable medium is reported through discType and
  // cdState, not as a failed action.
  ASSERT_EQ(Finish(core), 0);
  EXPECT_EQ(core.discType(), kUnreadableDisc);
  EXPECT_EQ(core.cdState(), kNoMedium);
}

}  // namespace
}  // namespace anvik::testing
