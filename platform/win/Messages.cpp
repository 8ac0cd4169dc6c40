/*
 * Moves messages between threads through per-thread queues that WaitMutex guards. Posting appends
 * a copy and returns; sending to another thread queues a pointer to a record on the sender's stack
 * and blocks until that record is done. GetMessageW and PeekMessageW serve sent messages first and
 * then let NextMessage choose among posted messages, the quit flag and timers.
 * MsgWaitForMultipleObjects joins the same queue state to a wait for handles. Window procedures
 * and wake hooks are called with the mutex released, because they may call back into these
 * functions.
 */
#include "platform/win/Messages.h"

#include "platform/win/Clock.h"
#include "platform/win/Sync.h"
#include "platform/win/WinErrors.h"
#include "platform/win/WindowHandles.h"
#include "platform/win/internal/MessageQueues.h"
#include "platform/win/internal/WaitableObjects.h"
#include "platform/win/internal/Waits.h"

namespace {

const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

bool InRange(UINT message, UINT filterMin, UINT filterMax) {
  return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

// A null filter takes everything, while the value -1 takes only messages that have no window.
bool MatchesWindow(HWND target, HWND filter) {
  return !filter || target == filter || (filter == kThreadMessagesOnly && !target);
}

// The next posted message, then WM_QUIT, then a due timer, as Windows orders them.
bool NextMessage(ThreadQueue& queue, HWND hwnd, UINT filterMin, UINT filterMax, bool remove,
                 MSG& out) {
  for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
    if (MatchesWindow(it->hwnd, hwnd) && InRange(it->message, filterMin, filterMax)) {
      out = *it;
      if (remove) queue.posted.erase(it);
      return true;
    }
  }
  const ULONGLONG now = CurrentClock().Milliseconds();
  // Quit is a flag, not a queue entry: matching posted messages go first even if they were posted
  // later, and repeated PostQuitMessage calls give one WM_QUIT with the last code. Neither filter
  // applies to it.
  if (queue.quit) {
    out =
        MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, static_cast<DWORD>(now), {}};
    if (remove) queue.quit = false;
    return true;
  }
  if (!InRange(WM_TIMER, filterMin, filterMax)) return false;
  for (TimerRecord& timer : queue.timers) {
    if (timer.due <= now && MatchesWindow(timer.hwnd, hwnd)) {
      out = MSG{timer.hwnd,
                WM_TIMER,
                timer.id,
                reinterpret_cast<LPARAM>(timer.proc),
                static_cast<DWORD>(now),
                {}};
      if (remove) {
        // Counted from now, not from the old due time, so missed ticks merge into one: a 100 ms
        // timer due at 1000 and taken at 1350 is next due at 1450.
        timer.due = now + timer.interval;
        timer.announced = false;
      }
      return true;
    }
  }
  return false;
}

bool HasInput(const ThreadQueue& queue, DWORD wakeMask) {
  // The queue does not record kinds of input, so any of these bits, even QS_KEY alone, stands for
  // every posted message. QS_TIMER is taken out because timers are tested on their own below.
  constexpr DWORD kPosted = QS_ALLEVENTS | QS_ALLPOSTMESSAGE;
  if ((wakeMask & kPosted & ~QS_TIMER) && (!queue.posted.empty() || queue.quit)) return true;
  if (!(wakeMask & QS_TIMER)) return false;
  const ULONGLONG now = CurrentClock().Milliseconds();
  for (const TimerRecord& timer : queue.timers) {
    if (timer.due <= now) return true;
  }
  return false;
}

// Queues `msg` for `queue`'s thread and calls its wake hook (the lock is released for that).
void Post(std::unique_lock<std::mutex>& lock, ThreadQueue& queue, const MSG& msg) {
  queue.posted.push_back(msg);
  NotifyWaiters();
  // Copied while locked, since the owner thread can replace its hook as soon as the mutex is free.
  // The caller no longer holds the lock when Post returns.
  const auto hook = queue.wakeHook;
  lock.unlock();
  Wake(hook);
}

}  // namespace

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  std::unique_lock lock(WaitMutex());
  const auto window = WindowOf(hwnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (window->thread == CurrentThreadId()) {
    const WNDPROC proc = window->proc ? window->proc : DefWindowProcW;
    // The mutex is not recursive, and the procedure may itself send or post.
    lock.unlock();
    return proc(hwnd, message, wParam, lParam);
  }
  const auto target = QueueOfThread(window->thread);
  if (!target || !target->alive) return 0;
  // The target's queue holds the address of this local, so the function may not return before the
  // record is done.
  SentMessage sent{hwnd, message, wParam, lParam};
  target->sent.push_back(&sent);
  NotifyWaiters();
  const auto hook = target->wakeHook;
  lock.unlock();
  Wake(hook);
  lock.lock();
  const auto own = CurrentQueue();
  while (!sent.done) {
    // Serving our own queue here is what lets two threads send to each other without a deadlock. A
    // wake-up can be for something else, so done is tested again each time.
    if (!ServeOneSent(lock, *own)) WaitForChange(lock, ~0ull);
  }
  return sent.result;
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  std::unique_lock lock(WaitMutex());
  std::shared_ptr<ThreadQueue> target;
  if (!hwnd) {
    target = CurrentQueue();
  } else if (const auto window = WindowOf(hwnd)) {
    target = QueueOfThread(window->thread);
  }
  if (!target) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  Post(lock, *target, MSG{hwnd, message, wParam, lParam, GetTickCount(), {}});
  return TRUE;
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  std::unique_lock lock(WaitMutex());
  const auto target = QueueOfThread(threadId);
  if (!target) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  Post(lock, *target, MSG{nullptr, message, wParam, lParam, GetTickCount(), {}});
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  std::unique_lock lock(WaitMutex());
  const auto queue = CurrentQueue();
  queue->quit = true;
  queue->quitCode = exitCode;
  NotifyWaiters();
}

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  std::unique_lock lock(WaitMutex());
  if (hwnd && hwnd != kThreadMessagesOnly && !WindowOf(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  const auto queue = CurrentQueue();
  for (;;) {
    // Starts over after each one, because the procedure just run may have caused more sent or
    // posted messages.
    if (ServeOneSent(lock, *queue)) continue;
    if (NextMessage(*queue, hwnd, filterMin, filterMax, true, *msg)) {
      return msg->message != WM_QUIT;
    }
    WaitForChange(lock, ~0ull);
  }
}

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
  std::unique_lock lock(WaitMutex());
  const auto queue = CurrentQueue();
  while (ServeOneSent(lock, *queue)) {
  }
  // WM_QUIT counts as a message here and gives TRUE, unlike in GetMessageW.
  return NextMessage(*queue, hwnd, filterMin, filterMax, removeMsg & PM_REMOVE, *msg);
}

LRESULT DispatchMessageW(const MSG* msg) {
  // NextMessage puts the timer's procedure in lParam; with zero there, the message goes to the
  // window instead.
  if (msg->message == WM_TIMER && msg->lParam) {
    const auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  return CallWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                DWORD milliseconds, DWORD wakeMask) {
  // One place stays free because WAIT_OBJECT_0 + count is the answer for queue input.
  if (count > MAXIMUM_WAIT_OBJECTS - 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<KernelObject>> objects;
  if (!LookupWaitables(count, handles, objects)) return WAIT_FAILED;
  std::shared_ptr<ThreadQueue> queue;
  {
    std::lock_guard guard(WaitMutex());
    queue = CurrentQueue();
  }
  // The first two callbacks read the queue without locking and need WaitMutex held by their
  // caller. The third takes the mutex itself and must be called without it.
  const QueueWait queueWait{[&] { return HasInput(*queue, wakeMask); },
                            [&] { return !queue->sent.empty(); },
                            [&] {
                              std::unique_lock lock(WaitMutex());
                              while (ServeOneSent(lock, *queue)) {
                              }
                            }};
  return WaitForObjects(objects, waitAll, milliseconds, &queueWait);
}

void SetThreadWakeHook(std::function<void()> hook) {
  std::lock_guard guard(WaitMutex());
  CurrentQueue()->wakeHook = std::move(hook);
}
