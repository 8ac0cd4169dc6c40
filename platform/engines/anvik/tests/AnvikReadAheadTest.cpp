// The drive's read-ahead: what the worker read ahead is handed out only while the medium and the
// faults are as they were, and a drive with faults is not read ahead at all.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/engines/anvik/AnvikDriveActions.h"
#include "platform/engines/anvik/AnvikErrors.h"
#include "platform/engines/anvik/AnvikReadAhead.h"
#include "platform/engines/anvik/tests/AnvikTestSupport.h"

namespace anvik::testing {
namespace {

constexpr std::int32_t kTrack = 256;

class ReadAheadTest : public DrivesDirTest {
 protected:
  void SetUp() override {
    DrivesDirTest::SetUp();
    DetectWithBlankMedium(core_, [this] { return FirstDrive(); }, kCdR);
    WriteTrack();
  }

  void WriteTrack() {
    core_.SessionOpen(0, kTrackAtOnce, 0, kCloseDisc, 1, 8);
    core_.TrackOpen(2, 150);
    core_.WriteSectors(0, kTrack, kDataSector, Pattern(0, kTrack, 2048));
    core_.TrackClose(0);
    core_.SessionClose();
    core_.RefreshCD();
    ASSERT_EQ(Finish(core_), 0);
  }

  std::int32_t Read(std::int32_t first, std::int32_t end) {
    core_.ReadCDSectors(first, end, kDataSector);
    return Finish(core_);
  }

  std::int64_t Generation() const { return FirstDrive().LoadMedium().generation; }

  DriveCore core_;
};

// Reading a track from start to end in runs gives every sector once, whichever runs came from
// the read-ahead.
TEST_F(ReadAheadTest, SequentialRunsReadTheTrackExactly) {
  for (std::int32_t first = 0; first < kTrack; first += 16) {
    ASSERT_EQ(Read(first, first + 16), 0) << first;
    ASSERT_EQ(core_.cdSectorsData(), Pattern(first, 16, 2048)) << first;
  }
}

// A run read ahead, then a change: the run is refused. The changes are undone after each case,
// the disc swap coming last.
TEST_F(ReadAheadTest, ARunReadAheadIsRefusedAfterAChange) {
  const Holds tool("test-tool");
  Faults corruption;
  corruption.corruption = SectorFault{20};
  struct Case {
    const char* name;
    std::function<void()> change;
    std::int32_t first;  // the run asked for
    bool taken;
  };
  const Case cases[] = {
      {"nothing changed", [] {}, 16, true},
      {"another run", [] {}, 32, false},
      {"a fault set", [&] { ASSERT_TRUE(FirstDrive().SaveFaults(corruption)); }, 16, false},
      {"tray opened", [&] { ASSERT_EQ(EjectTray(FirstDrive(), tool), 0); }, 16, false},
      {"another disc", [&] { ASSERT_EQ(InsertBlank(FirstDrive(), tool, kCdR), 0); }, 16, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReadAhead ahead;
    SectorReader reader;
    const auto generation = Generation();
    ahead.Plan(FirstDrive(), generation, 0, 16, kDataSector, kTrack);
    ASSERT_TRUE(ahead.Wanted());
    ahead.Fill(reader);
    c.change();
    SectorRun run;
    EXPECT_EQ(ahead.Take(FirstDrive(), generation, c.first, c.first + 16, kDataSector, run), c.taken);
    EXPECT_EQ(run.Bytes(), c.taken ? Pattern(16, 16, 2048) : std::vector<std::uint8_t>{});
    ASSERT_TRUE(FirstDrive().SaveFaults(Faults{}));
    ASSERT_EQ(CloseTray(FirstDrive(), tool), 0);
  }
}

std::vector<std::uint8_t> BytesOf(SAFEARRAY* array) {
  LONG upper = -1;
  SafeArrayGetUBound(array, 1, &upper);
  const auto* data = static_cast<const std::uint8_t*>(array->pvData);
  return {data, data + upper + 1};
}

// A run read ahead is handed out without a copy: each get shares the array the run was read
// into. A caller who writes its array gets bytes of its own first, so later gets still give what
// was read, even after the disc was erased in full.
TEST_F(ReadAheadTest, ARunIsHandedOutSharedAndKeepsItsBytes) {
  InsertBlankMedium(core_, FirstDrive(), kCdRw);
  WriteTrack();
  ReadAhead ahead;
  SectorReader reader;
  const auto generation = Generation();
  ahead.Plan(FirstDrive(), generation, 0, 16, kDataSector, kTrack);
  ahead.Fill(reader);
  SectorRun run;
  ASSERT_TRUE(ahead.Take(FirstDrive(), generation, 16, 32, kDataSector, run));
  const auto* readInto = run.Data();
  SAFEARRAY* first = run.HandOut();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->pvData, readInto);
  EXPECT_EQ(BytesOf(first), Pattern(16, 16, 2048));
  void* written = nullptr;
  ASSERT_EQ(SafeArrayAccessData(first, &written), S_OK);
  EXPECT_NE(written, readInto);
  std::memset(written, 0xEE, 16 * 2048);
  SafeArrayUnaccessData(first);
  SafeArrayDestroy(first);

  const Holds tool("test-tool");
  ASSERT_EQ(EraseMedium(FirstDrive(), tool, 0), 0);
  for (int get = 0; get < 2; ++get) {
    SAFEARRAY* later = run.HandOut();
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->pvData, readInto);
    EXPECT_EQ(BytesOf(later), Pattern(16, 16, 2048));
    SafeArrayDestroy(later);
  }
  EXPECT_EQ(run.Bytes(), Pattern(16, 16, 2048));
}

// With a fault on the drive nothing is read ahead: a read fault's attempts count only real reads.
TEST_F(ReadAheadTest, ADriveWithFaultsIsNotReadAhead) {
  Faults faults;
  faults.readError = ReadFault{};
  faults.readError->sector = 20;
  faults.readError->healAfter = 2;
  ASSERT_TRUE(FirstDrive().SaveFaults(faults));
  ReadAhead ahead;
  SectorReader reader;
  ahead.Plan(FirstDrive(), Generation(), 0, 16, kDataSector, kTrack);
  ahead.Fill(reader);
  EXPECT_FALSE(ahead.Wanted());
  EXPECT_EQ(FirstDrive().LoadFaults().readError->attempts, 0);

  // Through the drive object: the first read of the run meets the fault.
  EXPECT_EQ(Read(0, 16), 0);
  EXPECT_EQ(Read(16, 32), kErrorTrackRead);
  EXPECT_EQ(core_.cdSectorsData(), Pattern(16, 4, 2048));
}

}  // namespace
}  // namespace anvik::testing
