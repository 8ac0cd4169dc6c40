#pragma once
// The per-thread message queues and the process's window table. Everything here is guarded by
// the wait lock (internal/Waits.h) unless a function says it takes the lock itself.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win/Messages.h"
#include "platform/win/Timers.h"
#include "platform/win/WindowHandles.h"

struct SentMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result = 0;
  bool done = false;
};

struct TimerRecord {
  HWND hwnd;
  UINT_PTR id;
  DWORD interval;
  ULONGLONG due;
  TIMERPROC proc;
  bool announced = false;  // the wake hook was called for this due time
};

struct ThreadQueue {
  DWORD thread = 0;
  bool alive = true;
  std::deque<SentMessage*> sent;
  std::deque<MSG> posted;
  bool quit = false;
  int quitCode = 0;
  std::vector<TimerRecord> timers;
  std::function<void()> wakeHook;
};

struct WindowRecord {
  HWND hwnd = nullptr;
  String className;
  String text;
  HWND parent = nullptr;
  DWORD thread = 0;
  WNDPROC proc = nullptr;
  LONG_PTR userData = 0;
  LONG_PTR id = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
};

// The calling thread's queue, made on first use and ended with the thread: senders waiting on it
// get 0, and its windows and timers go.
std::shared_ptr<ThreadQueue> CurrentQueue();
// A live thread's queue, or null.
std::shared_ptr<ThreadQueue> QueueOfThread(DWORD thread);
std::vector<std::shared_ptr<ThreadQueue>> AllQueues();

// Calls a queue's wake hook; takes no lock, so call it after releasing the wait lock.
void Wake(const std::function<void()>& hook);

// Calls the first message sent to `queue`'s thread through its window procedure, releasing the
// lock meanwhile. Answers false when nothing was waiting.
bool ServeOneSent(std::unique_lock<std::mutex>& lock, ThreadQueue& queue);

HWND AddWindow(std::shared_ptr<WindowRecord> window);
std::shared_ptr<WindowRecord> WindowOf(HWND hwnd);
void RemoveWindow(HWND hwnd);
std::vector<std::shared_ptr<WindowRecord>> AllWindows();

// Calls the window's procedure (taking the lock only to find it); 0 for a window that is gone.
LRESULT CallWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
