#pragma once
// A test clock for tests that run real engine threads beside the code under test: a Sleep moves
// the clock by its whole argument, as TestClock's does, and lets at most 1 ms of real time pass,
// so the threads get time to work while a wait's time limit is still reached at once. A wait with a
// time-out moves it by each real millisecond in which nothing changed.

#include <chrono>
#include <thread>

#include "platform/win/Clock.h"

class PacedTestClock : public TestClock {
 public:
  using TestClock::TestClock;
  void Sleep(DWORD milliseconds) override {
    Advance(milliseconds);
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds < 1 ? milliseconds : 1));
  }
  bool MovedByQuietWaits() const override { return true; }
  void QuietWaitPassed(DWORD milliseconds) override { Advance(milliseconds); }
};
