/*
 * Runs each new thread on a detached std::thread and keeps its state in a ThreadObject shared by
 * the thread and its handle. CreateThread launches RunThread and waits until the thread's id is
 * known; RunThread then holds a suspended thread back until ResumeThread clears the flag. The
 * start routine's result reaches GetExitCodeThread through ThreadEnd, whose destructor marks the
 * end. Once the thread is launched its state changes under the wait lock, and NotifyWaiters makes
 * the waits look again.
 */
#include "platform/win/Threads.h"

#include <unistd.h>

#include <thread>

#include "platform/win/WinErrors.h"
#include "platform/win/internal/MessageQueues.h"
#include "platform/win/internal/Waits.h"

namespace {

class ThreadObject : public KernelObject {
 public:
  bool IsWaitable() const override { return true; }
  // `ended` turns true once and is never reset, so a finished thread satisfies later waits too.
  bool IsSignaled(DWORD) const override { return ended; }

  // Guarded by the wait lock.
  DWORD id = 0;
  bool started = false;
  bool suspended = false;
  bool ended = false;
  DWORD exitCode = STILL_ACTIVE;
};

// Signals the thread's end from its last thread-local destructor, so that what the thread leaves
// behind (owned mutexes, its message queue) is settled before a wait on it returns.
struct ThreadEnd {
  std::shared_ptr<ThreadObject> self;
  DWORD exitCode = 0;
  ~ThreadEnd() {
    if (!self) return;
    std::lock_guard guard(WaitMutex());
    self->exitCode = exitCode;
    self->ended = true;
    NotifyWaiters();
  }
};
thread_local ThreadEnd threadEnd;

void RunThread(std::shared_ptr<ThreadObject> self, LPTHREAD_START_ROUTINE start, LPVOID parameter) {
  // Comes first because thread-locals are destroyed in reverse order of construction: those set up
  // later are gone when the end is signalled.
  threadEnd.self = self;
  {
    std::unique_lock lock(WaitMutex());
    self->id = CurrentThreadId();
    CurrentQueue();  // messages may be posted to the thread as soon as its id is known
    // Set before the suspension loop, or CreateThread would wait forever for a thread created
    // suspended.
    self->started = true;
    NotifyWaiters();
    while (self->suspended) WaitForChange(lock, ~0ull);
  }
  // The result stays in the thread-local until its destructor publishes it, so GetExitCodeThread
  // answers STILL_ACTIVE up to that point.
  threadEnd.exitCode = start(parameter);
}

}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE startAddress,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId) {
  auto thread = std::make_shared<ThreadObject>();
  thread->suspended = creationFlags & CREATE_SUSPENDED;
  try {
    std::thread(RunThread, thread, startAddress, parameter).detach();
  } catch (const std::system_error&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  {
    std::unique_lock lock(WaitMutex());
    while (!thread->started) WaitForChange(lock, ~0ull);
    if (threadId) *threadId = thread->id;
  }
  return AddHandle(std::move(thread));
}

DWORD ResumeThread(HANDLE thread) {
  const auto object = LookupHandleOf<ThreadObject>(thread);
  if (!object) return static_cast<DWORD>(-1);
  std::lock_guard guard(WaitMutex());
  const DWORD previous = object->suspended ? 1 : 0;
  object->suspended = false;
  NotifyWaiters();
  return previous;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  const auto object = LookupHandleOf<ThreadObject>(thread);
  if (!object) return FALSE;
  std::lock_guard guard(WaitMutex());
  *exitCode = object->exitCode;
  return TRUE;
}

DWORD GetThreadId(HANDLE thread) {
  const auto object = LookupHandleOf<ThreadObject>(thread);
  if (!object) return 0;
  std::lock_guard guard(WaitMutex());
  return object->id;
}

DWORD GetCurrentThreadId() { return CurrentThreadId(); }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }
