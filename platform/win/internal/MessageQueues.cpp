/*
 * Keeps the process's two tables, thread queues by thread id and windows by handle, and runs
 * messages sent to a thread's windows. A queue appears when its thread first calls CurrentQueue,
 * and a thread-local holder takes it down at thread exit. The table functions rely on the caller
 * holding the wait lock, whereas CallWindow and the holder take it themselves. Lookups hand out
 * shared pointers, so a record already fetched outlives its removal.
 */
#include "platform/win/internal/MessageQueues.h"

#include <map>

#include "platform/win/internal/Waits.h"

namespace {

struct Tables {
  std::map<DWORD, std::shared_ptr<ThreadQueue>> queues;
  std::map<UINT_PTR, std::shared_ptr<WindowRecord>> windows;  // ordered: creation order
  UINT_PTR nextWindow = 0x10000;
};

Tables& TablesOf() {
  static auto* tables = new Tables;  // outlives threads still running at exit
  return *tables;
}

// Ends the thread's queue with the thread: waiting senders get 0, its windows and timers go.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (!queue) return;
    std::lock_guard guard(WaitMutex());
    queue->alive = false;
    // The queue holds plain pointers and does not free the messages. Each `result` keeps its
    // initial 0, and `done` is set before the waiters are notified.
    for (SentMessage* message : queue->sent) message->done = true;
    queue->sent.clear();
    Tables& tables = TablesOf();
    tables.queues.erase(queue->thread);
    std::erase_if(tables.windows,
                  [&](const auto& entry) { return entry.second->thread == queue->thread; });
    NotifyWaiters();
  }
};
thread_local QueueHolder queueHolder;

}  // namespace

std::shared_ptr<ThreadQueue> CurrentQueue() {
  if (!queueHolder.queue) {
    auto queue = std::make_shared<ThreadQueue>();
    queue->thread = CurrentThreadId();
    TablesOf().queues[queue->thread] = queue;
    queueHolder.queue = std::move(queue);
  }
  return queueHolder.queue;
}

std::shared_ptr<ThreadQueue> QueueOfThread(DWORD thread) {
  const auto& queues = TablesOf().queues;
  const auto found = queues.find(thread);
  return found == queues.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<ThreadQueue>> AllQueues() {
  std::vector<std::shared_ptr<ThreadQueue>> queues;
  for (const auto& entry : TablesOf().queues) queues.push_back(entry.second);
  return queues;
}

void Wake(const std::function<void()>& hook) {
  if (hook) hook();
}

bool ServeOneSent(std::unique_lock<std::mutex>& lock, ThreadQueue& queue) {
  if (queue.sent.empty()) return false;
  SentMessage* message = queue.sent.front();
  // Taken off before unlocking, so a nested call from the procedure serves the next message and
  // not this one again.
  queue.sent.pop_front();
  lock.unlock();
  const LRESULT result =
      CallWindow(message->hwnd, message->message, message->wParam, message->lParam);
  lock.lock();
  message->result = result;
  message->done = true;
  NotifyWaiters();
  return true;
}

HWND AddWindow(std::shared_ptr<WindowRecord> window) {
  Tables& tables = TablesOf();
  // Values climb 0x10000, 0x10004, 0x10008, which makes the map's order the creation order and
  // keeps null from naming a window.
  const UINT_PTR value = tables.nextWindow;
  tables.nextWindow += 4;
  window->hwnd = reinterpret_cast<HWND>(value);
  tables.windows.emplace(value, std::move(window));
  return reinterpret_cast<HWND>(value);
}

std::shared_ptr<WindowRecord> WindowOf(HWND hwnd) {
  const auto& windows = TablesOf().windows;
  const auto found = windows.find(reinterpret_cast<UINT_PTR>(hwnd));
  return found == windows.end() ? nullptr : found->second;
}

void RemoveWindow(HWND hwnd) { TablesOf().windows.erase(reinterpret_cast<UINT_PTR>(hwnd)); }

// Answers a copy of the list, so a caller can walk it after releasing the lock while windows come
// and go.
std::vector<std::shared_ptr<WindowRecord>> AllWindows() {
  std::vector<std::shared_ptr<WindowRecord>> windows;
  for (const auto& entry : TablesOf().windows) windows.push_back(entry.second);
  return windows;
}

LRESULT CallWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc;
  {
    std::lock_guard guard(WaitMutex());
    const auto window = WindowOf(hwnd);
    if (!window) return 0;
    // Only the pointer leaves the locked block; the procedure then runs unlocked and may use calls
    // that take the lock.
    proc = window->proc ? window->proc : DefWindowProcW;
  }
  return proc(hwnd, message, wParam, lParam);
}
