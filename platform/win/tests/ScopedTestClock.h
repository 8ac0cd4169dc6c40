#pragma once
// Installs a TestClock for one test and puts the real clock back afterwards.

#include "platform/win/Clock.h"

class ScopedTestClock : public TestClock {
 public:
  explicit ScopedTestClock(ULONGLONG start = 1000) : TestClock(start) { SetClock(this); }
  ~ScopedTestClock() override { SetClock(nullptr); }
  ScopedTestClock(const ScopedTestClock&) = delete;
  ScopedTestClock& operator=(const ScopedTestClock&) = delete;
};
