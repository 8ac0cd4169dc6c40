#pragma once
// Waiting a little for another thread without giving up the processor: while a copy reads a
// track run after run, handing a run from one thread to the other this way costs far less than
// putting a thread to sleep and waking it again.

#include <chrono>
#include <cstdint>

namespace anvik {

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Polls `done` for up to `microseconds`; gives whether it came.
template <typename Done>
bool SpinFor(std::int64_t microseconds, const Done& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
  for (;;) {
    for (int i = 0; i < 32; ++i) {
      if (done()) return true;
      CpuRelax();
    }
    if (std::chrono::steady_clock::now() >= until) return done();
  }
}

}  // namespace anvik
