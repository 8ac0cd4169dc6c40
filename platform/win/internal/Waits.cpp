/*
 * Provides the process-wide lock and condition for waits, and the step by which a waiter sleeps. A
 * step may end for any reason, so callers loop: check the state under the lock, wait, check again.
 */
#include "platform/win/internal/Waits.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>

#include "platform/win/Clock.h"

namespace {

std::condition_variable& WaitChanged() {
  static auto* changed = new std::condition_variable;
  return *changed;
}

constexpr ULONGLONG kNoDeadline = ~0ull;
constexpr ULONGLONG kPollMilliseconds = 10;

}  // namespace

std::mutex& WaitMutex() {
  static auto* mutex = new std::mutex;  // outlives threads still running at exit
  return *mutex;
}

void NotifyWaiters() { WaitChanged().notify_all(); }

void WaitForChange(std::unique_lock<std::mutex>& lock, ULONGLONG deadline, bool poll) {
  Clock& clock = CurrentClock();
  if (clock.MovesByItself() && deadline != kNoDeadline) {
    const ULONGLONG now = clock.Milliseconds();
    // With a deadline of 1000 and the clock at 400 the step is 600 ms, or 10 when polling; a
    // passed deadline gives 0.
    ULONGLONG step = deadline > now ? deadline - now : 0;
    if (poll && step > kPollMilliseconds) step = kPollMilliseconds;
    WaitChanged().wait_for(lock, std::chrono::milliseconds(step));
  } else if (poll) {
    WaitChanged().wait_for(lock, std::chrono::milliseconds(kPollMilliseconds));
  } else {
    // Without polling, a clock that does not move by itself can end this wait only through
    // NotifyWaiters.
    WaitChanged().wait(lock);
  }
}

void WaitForObjectChange(std::unique_lock<std::mutex>& lock, ULONGLONG deadline, bool poll) {
  Clock& clock = CurrentClock();
  if (!clock.MovedByQuietWaits() || deadline == kNoDeadline)
    return WaitForChange(lock, deadline, poll);
  // A notification ends the step without moving the clock; only a quiet millisecond counts.
  if (WaitChanged().wait_for(lock, std::chrono::milliseconds(1)) == std::cv_status::no_timeout)
    return;
  // Moving the clock takes the wait lock to wake the others.
  lock.unlock();
  clock.QuietWaitPassed(1);
  lock.lock();
}

ULONGLONG DeadlineAfter(DWORD milliseconds) {
  if (milliseconds == INFINITE) return kNoDeadline;
  return CurrentClock().Milliseconds() + milliseconds;
}

DWORD CurrentThreadId() {
  thread_local const DWORD id = static_cast<DWORD>(::gettid());
  return id;
}
