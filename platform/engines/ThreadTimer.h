#pragma once
// A timer of the thread that creates it: `tick` runs each time that thread's message loop
// dispatches the timer's WM_TIMER (the GUI thread's queue drains from Qt's loop; another thread
// pumps GetMessage/PeekMessage and DispatchMessage). Engines use it to run their objects' events
// on the owner's thread. Destroy it on that thread.

#include <functional>
#include <map>
#include <mutex>

#include "platform/win/Timers.h"

class ThreadTimer {
 public:
  ThreadTimer(UINT interval, std::function<void()> tick) {
    std::lock_guard lock(Mutex());
    id_ = SetTimer(nullptr, 0, interval, &Tick);
    if (id_) Ticks()[id_] = std::move(tick);
  }
  ~ThreadTimer() {
    if (!id_) return;
    KillTimer(nullptr, id_);
    std::lock_guard lock(Mutex());
    Ticks().erase(id_);
  }
  ThreadTimer(const ThreadTimer&) = delete;
  ThreadTimer& operator=(const ThreadTimer&) = delete;

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::map<UINT_PTR, std::function<void()>>& Ticks() {
    static auto* ticks = new std::map<UINT_PTR, std::function<void()>>;
    return *ticks;
  }
  static void Tick(HWND, UINT, UINT_PTR id, DWORD) {
    std::function<void()> tick;
    {
      std::lock_guard lock(Mutex());
      const auto found = Ticks().find(id);
      if (found == Ticks().end()) return;
      tick = found->second;  // a copy: the tick may end its own timer
    }
    tick();
  }

  UINT_PTR id_ = 0;
};
