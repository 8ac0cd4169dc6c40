#pragma once
// The waits of the copier objects: short steps on the platform clock that a Signal may end
// early, so a waiting thread wakes as soon as what it waits for has happened.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/win/Windows.h"

namespace copier {

class Signal {
 public:
  // Wakes every thread inside WaitStep.
  void Notify() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++generation_;
    }
    changed_.notify_all();
  }
  // A mark to take before looking at what the waiter waits for, so that a notice that comes
  // between the look and the wait is not missed.
  unsigned long long Mark() {
    std::lock_guard<std::mutex> lock(mutex_);
    return generation_;
  }
  // Sleeps `milliseconds`, or less when notified since `mark`. On a clock that does not move by
  // itself it sleeps on that clock, so tests with a test clock run long waits at once.
  void WaitStep(DWORD milliseconds, unsigned long long mark) {
    if (!CurrentClock().MovesByItself()) {
      Sleep(milliseconds);
      return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                      [&] { return generation_ != mark; });
  }
  void WaitStep(DWORD milliseconds) { WaitStep(milliseconds, Mark()); }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  unsigned long long generation_ = 0;
};

// Waits in `step` ms steps until `done` holds; false once `timeoutMs` have passed on the
// platform clock. It always waits one step before giving up, also for a time-out below a step.
inline bool WaitUntil(const std::function<bool()>& done, LONG timeoutMs, Signal& signal,
                      DWORD step = 10) {
  const ULONGLONG start = GetTickCount64();
  bool waited = false;
  for (;;) {
    const unsigned long long mark = signal.Mark();
    if (done()) return true;
    if (waited && static_cast<LONGLONG>(GetTickCount64() - start) >= timeoutMs) return false;
    signal.WaitStep(step, mark);
    waited = true;
  }
}

}  // namespace copier
