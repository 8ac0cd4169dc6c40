// The messenger alone: when its batch comes and what it holds, on a test clock.

#include <gtest/gtest.h>

#include <vector>

#include "kyt-media/Fwmessenger.h"
#include "platform/vcl/Application.h"
#include "platform/win/Clock.h"

namespace {

// Time is cut into slices of 500 ms from the first report, and the batch comes at the end of the
// first slice that brought no further report. With reports at 0 and 499 the slice up to 500 is
// spoiled, so the batch comes at 1000, not at 999.
TEST(FWMessenger, TheBatchComesAFullIntervalAfterTheLastReport) {
  struct Case {
    std::vector<ULONGLONG> reports;  // ms from the first
    ULONGLONG batch;
  };
  const Case cases[] = {{{0}, 500},
                        {{0, 499}, 1000},
                        {{0, 100, 200, 300, 400, 600, 700, 800, 900}, 1500},
                        {{0, 400, 800}, 1500}};
  for (const Case& c : cases) {
    TestClock clock{0};
    SetClock(&clock);
    {
      TKytFWMessenger messenger(nullptr);
      std::vector<std::pair<ULONGLONG, std::vector<LPARAM>>> batches;
      messenger.OnBatch = [&](const std::vector<LPARAM>& ids) {
        batches.emplace_back(clock.Milliseconds(), ids);
      };
      for (ULONGLONG t = 0; t <= 2000; ++t) {
        for (std::size_t i = 0; i < c.reports.size(); ++i) {
          // The ids alternate between 1 and 2, so even nine reports name just two watchers.
          if (c.reports[i] == t) messenger.AddWatcher(static_cast<LPARAM>(i % 2 + 1));
        }
        Application->ProcessMessages();
        clock.Advance(1);
      }
      ASSERT_EQ(batches.size(), 1u) << c.batch;
      EXPECT_EQ(batches[0].first, c.batch);
      // Each watcher once, in the order of its first report.
      EXPECT_EQ(batches[0].second.front(), 1);
      EXPECT_EQ(batches[0].second.size(), c.reports.size() > 1 ? 2u : 1u);
    }
    // The messenger is gone by now. The clock is a local, so the pointer to it is dropped before
    // it goes out of scope.
    SetClock(nullptr);
  }
}

TEST(FWMessenger, AReportDuringABatchGoesIntoTheNextOne) {
  TestClock clock{0};
  SetClock(&clock);
  {
    TKytFWMessenger messenger(nullptr);
    std::vector<std::vector<LPARAM>> batches;
    messenger.OnBatch = [&](const std::vector<LPARAM>& ids) {
      batches.push_back(ids);
      // Only the first batch reports again; otherwise each batch would start another.
      if (batches.size() == 1) messenger.AddWatcher(9);
      EXPECT_TRUE(messenger.Busy());
    };
    messenger.AddWatcher(7);
    // Twenty steps make 2000 ms, time for both batches and for the timer to switch itself off.
    for (int step = 0; step < 20; ++step) {
      clock.Advance(100);
      Application->ProcessMessages();
    }
    EXPECT_EQ(batches, (std::vector<std::vector<LPARAM>>{{7}, {9}}));
    EXPECT_FALSE(messenger.Timer()->Enabled());
  }
  SetClock(nullptr);
}

}  // namespace
