#include <gtest/gtest.h>

#include <thread>

#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"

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
  for (int i = 0; i < 5000 && timer.Enabled(); ++i) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(intervals, (std::vector<UINT>{5, 1, 1}));
}

}  // namespace
