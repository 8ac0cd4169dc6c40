/*
 * Lets a thread wait in short steps for a condition and be woken early by Notify; a generation
 * number taken with Mark tells whether a notice has come since.
 */
#include "dupliq/Waits.h"

#include <chrono>

void Signal::Notify() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++generation_;
  }
  changed_.notify_all();
}

unsigned long long Signal::Mark() {
  std::lock_guard<std::mutex> lock(mutex_);
  return generation_;
}

void Signal::WaitStep(DWORD milliseconds, unsigned long long mark) {
  if (!CurrentClock().MovesByItself()) {
    Sleep(milliseconds);
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                    [&] { return generation_ != mark; });
}

bool WaitUntil(const std::function<bool()>& done, LONG timeoutMs, Signal& signal, DWORD step) {
  const ULONGLONG start = GetTickCount64();
  bool waited = false;
  for (;;) {
    // Marked before `done` is tested, so a Notify between the test and the wait ends that wait at
    // once.
    const unsigned long long mark = signal.Mark();
    if (done()) return true;
    // Requires one wait first, so a timeout of 0 still tests the condition twice.
    if (waited && static_cast<LONGLONG>(GetTickCount64() - start) >= timeoutMs) return false;
    signal.WaitStep(step, mark);
    waited = true;
  }
}
