/*
 * Runs a DriveCore through whole write, read and erase cycles on blank media in the first drive
 * and compares the sectors read back with generated patterns. The core reports through Finish, so
 * the helpers call it after each step that can fail and stop at the first nonzero code. A write
 * goes from method detection through opening the session and writing its tracks to closing it, and
 * RefreshCD comes before the tests examine the written layout. One core serves a whole test, so a
 * test that inserts several media carries the same core from one to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/engines/anvik/AnvikErrors.h"
#include "platform/engines/anvik/tests/AnvikTestSupport.h"

namespace anvik::testing {
namespace {

// The sector count covers written data only. WriteSessionAtOnce adds its pause on top, so 100
// sectors with a pause of 75 take up 175 sectors of the table.
struct TrackPlan {
  std::int32_t sectors;
  std::int32_t type;
  std::int32_t control = -1;  // session-at-once only
};

// Writes one session track-at-once; returns the first error.
std::int32_t WriteTrackAtOnce(DriveCore& core, const std::vector<TrackPlan>& tracks, std::int32_t close,
                              std::uint8_t seed = 0) {
  // Detection is also where a closed disc is turned away, so such a disc fails here before any
  // session is opened.
  core.WriteMethodDetect();
  if (auto e = Finish(core)) return e;
  core.SessionOpen(0, kTrackAtOnce, 0, close, 1, 8);
  if (auto e = Finish(core)) return e;
  for (const auto& plan : tracks) {
    core.TrackOpen(2, 150);
    if (auto e = Finish(core)) return e;
    // Asked for after TrackOpen because a later track starts behind its pregap. With tracks of 40
    // and 20 sectors in a session at 11700, this gives 11700 for the first and 11890 for the
    // second.
    const auto first = core.sectorNextWritable();
    // The pattern depends on the absolute sector number, so a test can check any part of a track
    // by asking for the pattern of just that part. The seed makes two sessions' data differ.
    core.WriteSectors(first, first + plan.sectors, plan.type, Pattern(first, plan.sectors, SectorSizeOf(plan.type), seed));
    if (auto e = Finish(core)) return e;
    core.TrackClose(0);
    if (auto e = Finish(core)) return e;
  }
  // Reached only when all tracks are written and closed; an earlier error returns with the session
  // still open.
  core.SessionClose();
  return Finish(core);
}

// Writes one session session-at-once from a table that starts at the next writable sector;
// each track's last `pause` sectors are left unwritten.
std::int32_t WriteSessionAtOnce(DriveCore& core, const std::vector<TrackPlan>& tracks, std::int32_t pause,
                                std::int32_t close) {
  core.WriteMethodDetect();
  if (auto e = Finish(core)) return e;
  auto begin = core.sectorNextWritable();
  core.setSaoTrackCount(static_cast<std::int32_t>(tracks.size()));
  std::vector<std::int32_t> begins;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    // Selects the table row that the following three setters fill, so it has to come before them.
    core.setSaoTrackNum(static_cast<std::int32_t>(i));
    core.setSaoTrackBeginSector(begin);
    // The end is exclusive and includes the pause: 100 and 50 sectors with a pause of 75 give [0,
    // 175) and [175, 300), with no hole between the rows.
    core.setSaoTrackEndSector(begin + tracks[i].sectors + pause);
    core.setSaoTrackCtrl(tracks[i].control);
    begins.push_back(begin);
    begin += tracks[i].sectors + pause;
  }
  // The table must be complete by now, since a table that begins below the next writable sector is
  // refused at this step.
  core.SessionOpen(0, kSessionAtOnce, 0, close, 1, 0);
  if (auto e = Finish(core)) return e;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    const auto size = SectorSizeOf(tracks[i].type);
    // Writes from the begins saved while filling the table and stops before the pause, which is
    // later expected to read back as zeros.
    core.WriteSectors(begins[i], begins[i] + tracks[i].sectors, tracks[i].type,
                      Pattern(begins[i], tracks[i].sectors, size));
    if (auto e = Finish(core)) return e;
  }
  // No track is opened or closed one by one in this mode; the cache is synchronised once, after
  // the last write and before the session closes.
  core.SynchronizeDriveCache();
  if (auto e = Finish(core)) return e;
  core.SessionClose();
  return Finish(core);
}

// Without an error pointer a failed read fails the test; with one, the caller judges the code
// itself.
std::vector<std::uint8_t> Read(DriveCore& core, std::int32_t first, std::int32_t end, std::int32_t type,
                               std::int32_t* error = nullptr) {
  core.ReadCDSectors(first, end, type);
  const auto result = Finish(core);
  if (error) {
    *error = result;
  } else {
    EXPECT_EQ(result, 0) << "reading [" << first << ", " << end << ")";
  }
  // Returned after a failure too, so that a test can see the sectors delivered before the error.
  return core.cdSectorsData();
}

// Every test gets its own core with the drives already detected. If detection fails, the fatal
// assertion in SetUp keeps the test body from running.
class WriteReadTest : public DrivesDirTest {
 protected:
  void SetUp() override {
    DrivesDirTest::SetUp();
    core_.DetectDrives();
    ASSERT_EQ(Finish(core_), 0);
  }
  void Insert(std::int32_t type) { InsertBlankMedium(core_, FirstDrive(), type); }
  // Both numbers count from zero, and the cdSessionTrack getters then describe the chosen track.
  // Tests that skip this call look at the first track of the first session.
  void SelectTrack(std::int32_t session, std::int32_t track) {
    core_.setCdSessionNum(session);
    core_.setCdSessionTrackNum(track);
  }

  DriveCore core_;
};

// Covers a disc over two sessions: the first leaves it open, so a second can be added, and the
// second closes it, after which no write method is offered.
TEST_F(WriteReadTest, TrackAtOnceLeavesDiscOpenThenSecondSessionClosesIt) {
  Insert(kCdR);
  ASSERT_EQ(WriteTrackAtOnce(core_, {{300, kDataSector}}, kLeaveOpen), 0);
  core_.RefreshCD();
  ASSERT_EQ(Finish(core_), 0);
  EXPECT_EQ(core_.cdState(), kOpen);
  EXPECT_EQ(core_.cdSessionCount(), 1);
  EXPECT_EQ(core_.cdSessionTrackBeginSector(), 0);
  EXPECT_EQ(core_.cdSessionTrackEndSector(), 300);
  EXPECT_EQ(core_.cdSessionTrackType(), kDataSector);
  EXPECT_EQ(core_.cdSessionTrackCtrl(), 4);
  EXPECT_EQ(core_.cdSessionTrackSectorSize(), 2048);
  EXPECT_EQ(Read(core_, 0, 300, kDataSector), Pattern(0, 300, 2048));

  const auto second = core_.sectorNextWritable();
  // The next session begins 11400 sectors behind the end of the first, here at 11700.
  EXPECT_EQ(second, 300 + 11400);
  // Seed 9 sets this data apart from the first session's, which was written with seed 0.
  ASSERT_EQ(WriteTrackAtOnce(core_, {{40, kDataSector}, {20, kDataSector}}, kCloseDisc, 9), 0);
  core_.RefreshCD();
  ASSERT_EQ(Finish(core_), 0);
  EXPECT_EQ(core_.cdState(), kClosed);
  ASSERT_EQ(core_.cdSessionCount(), 2);
  SelectTrack(1, 0);
  EXPECT_EQ(core_.cdSessionTrackCount(), 2);
  EXPECT_EQ(core_.cdSessionTrackBeginSector(), second);
  SelectTrack(1, 1);
  EXPECT_EQ(core_.cdSessionTrackBeginSector(), second + 40 + 150);  // after the pregap
  // The offset 190 is the first track's 40 sectors plus the 150 of the pregap, so this reads the
  // whole second track, [11890, 11910).
  EXPECT_EQ(Read(core_, second + 190, second + 210, kDataSector), Pattern(second + 190, 20, 2048, 9));
  core_.WriteMethodDetect();
  EXPECT_EQ(Finish(core_), kErrorWriteMethod);
}

// The table holds [0, 175) and [175, 300), while data goes only to [0, 100) and [175, 225). The
// pauses belong to the track before them and must read without an error.
TEST_F(WriteReadTest, SessionAtOnceAudioKeepsTableRangesAndZeroPauses) {
  Insert(kCdR);
  ASSERT_EQ(WriteSessionAtOnce(core_, {{100, kAudioSector, 2}, {50, kAudioSector, 2}}, 75, kCloseDisc), 0);
  core_.RefreshCD();
  ASSERT_EQ(Finish(core_), 0);
  ASSERT_EQ(core_.cdSessionTrackCount(), 2);
  EXPECT_EQ(core_.cdSessionTrackType(), kAudioSector);
  EXPECT_EQ(core_.cdSessionTrackCtrl(), 2);
  EXPECT_EQ(core_.cdSessionTrackEndSector(), 175);
  SelectTrack(0, 1);
  EXPECT_EQ(core_.cdSessionTrackBeginSector(), 175);
  EXPECT_EQ(core_.cdSessionTrackEndSector(), 300);
  EXPECT_EQ(Read(core_, 0, 100, kAudioSector), Pattern(0, 100, 2352));
  EXPECT_EQ(Read(core_, 100, 175, kAudioSector), std::vector<std::uint8_t>(75 * 2352, 0));
  EXPECT_EQ(Read(core_, 175, 225, kAudioSector), Pattern(175, 50, 2352));
  EXPECT_EQ(Read(core_, 225, 300, kAudioSector), std::vector<std::uint8_t>(75 * 2352, 0));
}

TEST_F(WriteReadTest, CopyLayoutWithModeTwoTrackAndDvdDataTrack) {
  Insert(kCdRw);
  // With no pause the tracks touch: [0, 30) holds data sectors and [30, 50) mode 2 sectors.
  ASSERT_EQ(WriteSessionAtOnce(core_, {{30, kDataSector, 4}, {20, kMode2Sector, 4}}, 0, kCloseDisc), 0);
  core_.RefreshCD();
  ASSERT_EQ(Finish(core_), 0);
  SelectTrack(0, 1);
  EXPECT_EQ(core_.cdSessionTrackType(), kMode2Sector);
  EXPECT_EQ(core_.cdSessionTrackSectorSize(), 2336);
  EXPECT_EQ(Read(core_, 30, 50, 4), Pattern(30, 20, 2336));  // types 3-5 read mode 2 alike

  // Replaces the CD in the same core, so the next refresh has to report the DVD's type and
  // capacity instead of the CD's.
  Insert(kDvdPlusR);
  ASSERT_EQ(WriteTrackAtOnce(core_, {{64, kDataSector}}, kCloseDisc), 0);
  core_.RefreshCD();
  ASSERT_EQ(Finish(core_), 0);
  EXPECT_EQ(core_.discType(), kDvdPlusR);
  EXPECT_EQ(core_.cdATIPVolumeMaxSize(), 2295104);
  EXPECT_EQ(Read(core_, 0, 64, kDataSector), Pattern(0, 64, 2048));
}

// Opens a track-at-once session and track and writes [first, end) from a short array.
std::int32_t WriteOneRange(DriveCore& core, std::int32_t first, std::int32_t end, std::int32_t type) {
  core.SessionOpen(0, kTrackAtOnce, 0, kCloseDisc, 1, 8);
  if (auto e = Finish(core)) return e;
  core.TrackOpen(2, 150);
  if (auto e = Finish(core)) return e;
  // The array holds one sector whatever the range, so the case of 359850 sectors needs no huge
  // buffer; the core has to refuse it by its range.
  core.WriteSectors(first, end, type, Pattern(first, 1, SectorSizeOf(type)));
  return Finish(core);
}

// A process killed in the middle of a write leaves its track files unlisted on the medium and
// perhaps the temporary of a description it was saving, one killed in an erase the zero-filled
// copy of a track file; the next write clears them.
TEST_F(WriteReadTest, AWriteRemovesWhatKilledWritesLeft) {
  Insert(kCdR);
  ASSERT_EQ(WriteTrackAtOnce(core_, {{40, kDataSector}}, kLeaveOpen), 0);
  const auto folder = FirstDrive().Path();
  // Directory order is unspecified, so the names are sorted to make two listings comparable.
  const auto names = [&] {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.is_regular_file()) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  };
  const std::vector<std::string> before = names();
  // Process 1 always runs; no process has an id above the largest the system gives.
  const std::vector<std::string> gone = {"track-20000.dat", "track-30000.dat",
                                         "track-0.dat.zero", "medium.ini.tmp-999999999-0"};
  // Each stream is destroyed at the end of its statement, so the file is closed before the next
  // write looks at the folder.
  for (const auto& name : gone) std::ofstream(folder / name) << "partial";
  // The counterpart that must survive: its name carries the id of a running process, so the file
  // may still be in use.
  std::ofstream(folder / "faults.ini.tmp-1-0") << "being written";

  ASSERT_EQ(WriteTrackAtOnce(core_, {{10, kDataSector}}, kLeaveOpen), 0);
  const auto medium = FirstDrive().LoadMedium();
  ASSERT_EQ(medium.sessions.size(), 2u);
  std::vector<std::string> expected = before;
  // The new track's file name comes from the saved description, so the test doesn't depend on
  // which number the write picked.
  expected.push_back(medium.sessions[1].tracks[0].file);
  expected.push_back("faults.ini.tmp-1-0");
  std::sort(expected.begin(), expected.end());
  // Comparing whole listings shows both that the four leftovers are gone and that nothing else was
  // removed.
  EXPECT_EQ(names(), expected);
  // Both sessions read back whole.
  EXPECT_EQ(Read(core_, 0, 40, kDataSector), Pattern(0, 40, SectorSizeOf(kDataSector), 0));
}

// Each case makes one step fail with a given code, then reloads the medium to check that no
// session was added to it.
TEST_F(WriteReadTest, RefusalsRecordNothing) {
  struct Case {
    const char* name;
    std::int32_t type;
    bool firstSessionOpen;  // a session [0, 10) left open before the refused step
    std::function<std::int32_t(DriveCore&)> refusedStep;
    std::int32_t expected;
  };
  const std::vector<Case> cases = {
      {"audio on DVD", kDvdMinusR, false,
       [](DriveCore& core) { return WriteOneRange(core, 0, 1, kAudioSector); }, kErrorIncompatibleDisc},
      {"past capacity", kCdR, false,
       [](DriveCore& core) { return WriteOneRange(core, 0, 359850, kDataSector); }, kErrorNextWritable},
      {"below the next writable sector", kCdR, true,
       [](DriveCore& core) { return WriteOneRange(core, 5, 6, kDataSector); }, kErrorNextWritable},
      {"session-at-once table below the next writable sector", kCdR, true,
       [](DriveCore& core) {
         // The first session ends at 10, so by the gap of 11400 sectors the next writable one is
         // 11410. A table at 20 lies behind the written data but still too low.
         core.setSaoTrackCount(1);
         core.setSaoTrackNum(0);
         core.setSaoTrackBeginSector(20);
         core.setSaoTrackEndSector(40);
         core.SessionOpen(0, kSessionAtOnce, 0, kCloseDisc, 1, 8);
         return Finish(core);
       },
       kErrorNextWritable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new blank medium for each case keeps the session count independent of earlier cases.
    Insert(c.type);
    if (c.firstSessionOpen) {
      ASSERT_EQ(WriteTrackAtOnce(core_, {{10, kDataSector}}, kLeaveOpen), 0);
    }
    EXPECT_EQ(c.refusedStep(core_), c.expected);
    // A refused step can leave its session open in the core, so the drives are released before the
    // medium is loaded and counted.
    core_.ReleaseDrives();
    EXPECT_EQ(FirstDrive().LoadMedium().sessions.size(), c.firstSessionOpen ? 1u : 0u);
  }
}

TEST_F(WriteReadTest, ClosedDiscRefusesAWriteMethod) {
  Insert(kCdR);
  ASSERT_EQ(WriteTrackAtOnce(core_, {{10, kDataSector}}, kCloseDisc), 0);
  // Ten sectors leave plenty of room, so it is the closing that makes the disc refuse.
  core_.WriteMethodDetect();
  EXPECT_EQ(Finish(core_), kErrorWriteMethod);
}

TEST_F(WriteReadTest, HalfOpenRanges) {
  Insert(kCdR);
  ASSERT_EQ(WriteTrackAtOnce(core_, {{20, kDataSector}}, kLeaveOpen), 0);
  core_.RefreshCD();
  ASSERT_EQ(Finish(core_), 0);
  std::int32_t error = -1;
  // An empty range succeeds even at the end of the track, where sector 20 itself can't be read.
  EXPECT_TRUE(Read(core_, 20, 20, kDataSector, &error).empty());
  EXPECT_EQ(error, 0);
  // Sectors 16 to 19 exist and are delivered; the error comes from sector 20 onwards.
  EXPECT_EQ(Read(core_, 16, 24, kDataSector, &error), Pattern(16, 4, 2048));
  EXPECT_EQ(error, kErrorTrackAccess);
  EXPECT_TRUE(Read(core_, 100, 101, kDataSector, &error).empty());
  EXPECT_EQ(error, kErrorTrackAccess);
  EXPECT_EQ(Read(core_, 0, 3, kDataSector).size(), 3u * 2048);

  // The whole-track loop of a caller that reads up to and including the end sector.
  std::vector<std::uint8_t> image;
  const auto first = core_.cdSessionTrackBeginSector(), last = core_.cdSessionTrackEndSector();
  // For 20 sectors the loop reads [0, 16) and [16, 20). With a length divisible by 16 it would
  // finish on an empty range at the end sector, which is why empty ranges must succeed.
  for (auto current = first; current <= last; current += 16) {
    const auto chunk = Read(core_, current, std::min(current + 16, last), kDataSector);
    image.insert(image.end(), chunk.begin(), chunk.end());
  }
  EXPECT_EQ(image, Pattern(0, 20, 2048));
}

TEST_F(WriteReadTest, EraseQuickFullAndRefused) {
  for (const auto mode : {1, 0}) {
    SCOPED_TRACE(mode);
    Insert(kCdRw);
    ASSERT_EQ(WriteTrackAtOnce(core_, {{20, kDataSector}}, kCloseDisc), 0);
    core_.Erase(mode);
    ASSERT_EQ(Finish(core_), 0);
    // No RefreshCD comes between, so the state has to be current as soon as the erase finishes.
    EXPECT_EQ(core_.cdState(), kBlank);
    EXPECT_EQ(core_.discType(), kCdRw);
    std::int32_t error = 0;
    EXPECT_TRUE(Read(core_, 0, 1, kDataSector, &error).empty());
    EXPECT_EQ(error, kErrorTrackAccess);
    EXPECT_FALSE(std::filesystem::exists(FirstDrive().DataFile(DataFileName(0))));
  }
  Insert(kCdR);
  ASSERT_EQ(WriteTrackAtOnce(core_, {{20, kDataSector}}, kLeaveOpen), 0);
  // The formatted description gives one text to compare, so a change in any recorded field shows
  // up after the refused erase.
  const auto before = FormatMedium(FirstDrive().LoadMedium());
  core_.Erase(1);
  EXPECT_EQ(Finish(core_), kErrorIncompatibleDisc);
  EXPECT_EQ(FormatMedium(FirstDrive().LoadMedium()), before);
  EXPECT_EQ(Read(core_, 0, 20, kDataSector), Pattern(0, 20, 2048));
}

}  // namespace
}  // namespace anvik::testing
