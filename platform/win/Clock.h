#pragma once
// The one clock behind Sleep, GetTickCount, timers and wait time-outs. Tests install a TestClock,
// which moves only when told to (or when a thread sleeps), so long waits run at once.

#include <atomic>

#include "platform/win/WinTypes.h"

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic milliseconds.
  virtual ULONGLONG Milliseconds() = 0;
  virtual void Sleep(DWORD milliseconds) = 0;
  // True for a clock that moves with real time; waits on another clock end only when it is moved.
  virtual bool MovesByItself() const = 0;
  // A clock that only sleeps move may also be moved by waits with a time-out, by each real
  // millisecond in which nothing changed (PacedTestClock), so that such a wait still ends while
  // every thread that would sleep is waiting too.
  virtual bool MovedByQuietWaits() const { return false; }
  virtual void QuietWaitPassed(DWORD) {}
};

class TestClock : public Clock {
 public:
  explicit TestClock(ULONGLONG start = 0) : now_(start) {}
  ULONGLONG Milliseconds() override { return now_; }
  // Sleeping moves the test clock forward by the time slept.
  void Sleep(DWORD milliseconds) override;
  bool MovesByItself() const override { return false; }
  // Moves the clock and wakes the waits and timers that fall due.
  void Advance(ULONGLONG milliseconds);

 private:
  std::atomic<ULONGLONG> now_;
};

// Installs `clock` for the whole process (null puts the real clock back); the caller keeps it
// alive while installed.
void SetClock(Clock* clock);
Clock& CurrentClock();

constexpr DWORD INFINITE = 0xFFFFFFFF;

// Sleep(0) gives up the rest of the time slice.
void Sleep(DWORD milliseconds);
// Milliseconds since the clock's start, wrapping after 49.7 days as on Windows.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
