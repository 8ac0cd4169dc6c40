#pragma once
// The `operation` code of a copier object: how its members hand work to the object's own
// thread. A member posts its code only in place of 0 and the thread swaps it back to 0 when
// done, both by compare-and-swap, so neither a code posted meanwhile nor the thread's idle step
// is ever overwritten. Waiters wake as soon as the code changes.

#include <atomic>

#include "interfaces/copier/Waits.h"

namespace copier {

class OperationSlot {
 public:
  LONG Load() const { return code_; }

  // Swaps `from` for `to` when the slot holds `from`.
  bool Swap(LONG from, LONG to) {
    if (!code_.compare_exchange_strong(from, to)) return false;
    changed_.Notify();
    return true;
  }
  // Sets the code whatever it holds: the thread's own steps within a running operation.
  void Set(LONG code) {
    code_ = code;
    changed_.Notify();
  }
  // Posts `code` in place of 0, waiting up to `timeoutMs` for the slot to become free; false
  // after that, or as soon as `stop` is set. `whileFree` runs each time the slot is seen free,
  // just before the swap: what it resets cannot be touched by an operation still running, and
  // is reset before the caller can see the new code.
  template <typename WhileFree = void (*)()>
  bool Post(LONG code, LONG timeoutMs, const std::atomic<bool>* stop = nullptr,
            WhileFree whileFree = [] {}) {
    bool posted = false;
    WaitUntil(
        [&] {
          if (code_ == 0) {
            whileFree();
            posted = Swap(0, code);
          }
          return posted || (stop != nullptr && *stop);
        },
        timeoutMs, changed_);
    return posted;
  }
  // Waits until the slot holds 0; false after `timeoutMs`.
  bool WaitIdle(LONG timeoutMs) {
    return WaitUntil([this] { return code_ == 0; }, timeoutMs, changed_);
  }

 private:
  std::atomic<LONG> code_{0};
  Signal changed_;
};

}  // namespace copier
