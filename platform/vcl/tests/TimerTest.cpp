/*
 * A timer is driven by pumping the application's messages, first in real time and then on a clock
 * the test moves by hand. Both tests change the interval inside the handler and stop the timer at
 * its third call.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Clock.h"

namespace {

TEST(Timer, IntervalSetInsideOnTimerTakesEffect) {
  TTimer timer(nullptr);
  timer.SetInterval(5);
  std::vector<UINT> intervals;
  timer.OnTimer = [&](TObject*) {
    intervals.push_back(timer.Interval());
    if (intervals.size() == 1) timer.SetInterval(1);
    if (intervals.size() == 3) timer.SetEnabled(false);
  };
  // The bound of 5000 rounds makes a timer that never fires fail the test instead of hanging it.
  for (int i = 0; i < 5000 && timer.Enabled(); ++i) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The first call still sees 5 and sets 1, which the next two calls see.
  EXPECT_EQ(intervals, (std::vector<UINT>{5, 1, 1}));
}

TEST(Timer, RunsOnTheTestClock) {
  TestClock clock(1000);
  SetClock(&clock);
  // The inner block destroys the timer before the clock is taken away.
  std::vector<ULONGLONG> fired;
  {
    TTimer timer(nullptr);
    timer.SetInterval(500);
    timer.OnTimer = [&](TObject*) {
      fired.push_back(GetTickCount64() - 1000);
      if (fired.size() == 1) timer.SetInterval(50);
      if (fired.size() == 3) timer.SetEnabled(false);
    };
    // Steps of 25 land exactly on each due time: 500, then 50 later at 550 and 600.
    for (int step = 0; step < 30; ++step) {
      clock.Advance(25);
      Application->ProcessMessages();
    }
  }
  SetClock(nullptr);
  EXPECT_EQ(fired, (std::vector<ULONGLONG>{500, 550, 600}));
}

}  // namespace
