/*
 * Keeps timers as records in the queues of the threads that own them and announces them from one
 * detached watcher thread. SetTimer adds or replaces a record under the wait lock and notifies,
 * which makes the watcher work out its next deadline again. When a timer falls due the watcher
 * only marks it, wakes the waits and runs the queue's hook; it makes no message and calls no
 * timerProc itself.
 */
#include "platform/win/Timers.h"

#include <algorithm>
#include <thread>

#include "platform/win/Clock.h"
#include "platform/win/WinErrors.h"
#include "platform/win/internal/MessageQueues.h"
#include "platform/win/internal/Waits.h"

namespace {

constexpr UINT kMinimumElapse = 10;  // Windows' USER_TIMER_MINIMUM

// Watches every timer: when one falls due it wakes the waits and calls its thread's wake hook,
// so that a GUI thread's event loop knows to read its queue.
[[noreturn]] void WatchTimers() {
  std::unique_lock lock(WaitMutex());
  for (;;) {
    const ULONGLONG now = CurrentClock().Milliseconds();
    ULONGLONG next = ~0ull;
    std::vector<std::function<void()>> hooks;
    bool fellDue = false;
    for (const auto& queue : AllQueues()) {
      bool queueFellDue = false;
      for (TimerRecord& timer : queue->timers) {
        // A timer already announced is neither announced again nor counted towards the next
        // deadline; otherwise an unread one would keep this loop spinning.
        if (timer.announced) continue;
        if (timer.due <= now) {
          timer.announced = true;
          queueFellDue = true;
        } else {
          next = std::min(next, timer.due);
        }
      }
      // One hook per queue is enough, however many of its timers fell due in this pass.
      if (queueFellDue && queue->wakeHook) hooks.push_back(queue->wakeHook);
      fellDue |= queueFellDue;
    }
    if (fellDue) NotifyWaiters();
    if (!hooks.empty()) {
      // Hooks run without the wait lock, so one that takes it cannot deadlock here.
      lock.unlock();
      for (const auto& hook : hooks) Wake(hook);
      lock.lock();
      // Timers may have changed while the lock was free, so `next` is stale: scan again before
      // waiting.
      continue;
    }
    WaitForChange(lock, next);
  }
}

void StartTimerWatch() {
  static std::once_flag started;
  std::call_once(started, [] { std::thread(WatchTimers).detach(); });
}

UINT_PTR nextThreadTimerId = 1;  // guarded by the wait lock

}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC timerProc) {
  StartTimerWatch();
  std::lock_guard guard(WaitMutex());
  std::shared_ptr<ThreadQueue> queue;
  if (hwnd) {
    const auto window = WindowOf(hwnd);
    if (!window) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    queue = QueueOfThread(window->thread);
  } else {
    queue = CurrentQueue();
  }
  if (!queue) return 0;
  const auto existing =
      std::find_if(queue->timers.begin(), queue->timers.end(),
                   [&](const TimerRecord& t) { return t.hwnd == hwnd && t.id == id; });
  // Without a window, an id that matches a timer of this thread restarts it; any other id is
  // replaced. The first call with id 0 answers 1, and a later call with id 1 on that thread
  // restarts that timer.
  if (!hwnd && existing == queue->timers.end()) id = nextThreadTimerId++;
  // An elapse of 3 becomes 10 ms, both for the first due time and for the stored interval.
  const UINT interval = std::max(elapse, kMinimumElapse);
  const TimerRecord timer{hwnd, id, interval, CurrentClock().Milliseconds() + interval, timerProc};
  if (existing != queue->timers.end()) {
    *existing = timer;
  } else {
    queue->timers.push_back(timer);
  }
  NotifyWaiters();
  return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  std::lock_guard guard(WaitMutex());
  std::shared_ptr<ThreadQueue> queue;
  if (!hwnd) {
    queue = CurrentQueue();
  } else if (const auto window = WindowOf(hwnd)) {
    queue = QueueOfThread(window->thread);
  }
  const auto removed =
      queue ? std::erase_if(queue->timers,
                            [&](const TimerRecord& t) { return t.hwnd == hwnd && t.id == id; })
            : 0;
  if (removed == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
