#include "platform/win/Clock.h"

#include <sched.h>

#include <chrono>
#include <thread>

#include "platform/win/internal/Waits.h"

namespace {

class RealClock : public Clock {
 public:
  ULONGLONG Milliseconds() override {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<ULONGLONG>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
  }
  void Sleep(DWORD milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
  bool MovesByItself() const override { return true; }
};

// Never destroyed: detached threads may still read the clock while the process exits.
Clock* const realClock = new RealClock;
std::atomic<Clock*> installed{realClock};

}  // namespace

void TestClock::Advance(ULONGLONG milliseconds) {
  now_ += milliseconds;
  std::lock_guard guard(WaitMutex());  // a wait between its check and its sleep sees the move
  NotifyWaiters();
}

void TestClock::Sleep(DWORD milliseconds) {
  Advance(milliseconds);
  sched_yield();
}

void SetClock(Clock* clock) {
  // Waits and the timer watch read the clock under the wait lock: none still uses the old one
  // once this returns.
  std::lock_guard guard(WaitMutex());
  installed = clock ? clock : realClock;
  NotifyWaiters();
}

Clock& CurrentClock() { return *installed.load(); }

void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  CurrentClock().Sleep(milliseconds);
}

DWORD GetTickCount() { return static_cast<DWORD>(CurrentClock().Milliseconds()); }

ULONGLONG GetTickCount64() { return CurrentClock().Milliseconds(); }
