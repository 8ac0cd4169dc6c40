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

RealClock realClock;
std::atomic<Clock*> installed{&realClock};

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
  installed = clock ? clock : &realClock;
  std::lock_guard guard(WaitMutex());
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
