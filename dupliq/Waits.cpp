#include "dupliq/Waits.h"

#include <chrono>

void Signal::Notify() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++generation_;
  }
  changed_.notify_all();
}

void Signal::WaitStep(DWORD milliseconds) {
  if (!CurrentClock().MovesByItself()) {
    Sleep(milliseconds);
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  const unsigned long long seen = generation_;
  changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                    [&] { return generation_ != seen; });
}

bool WaitUntil(const std::function<bool()>& done, LONG timeoutMs, Signal& signal, DWORD step) {
  const ULONGLONG start = GetTickCount64();
  bool waited = false;
  for (;;) {
    if (done()) return true;
    if (waited && static_cast<LONGLONG>(GetTickCount64() - start) >= timeoutMs) return false;
    signal.WaitStep(step);
    waited = true;
  }
}
