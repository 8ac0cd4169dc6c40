/*
 * Implements events, mutexes, critical sections and the waits on handles. A wait turns its handles
 * into shared pointers, which keep the objects alive until it ends. Object state is checked and
 * changed under the one lock of WaitMutex(), and NotifyWaiters then makes sleeping threads check
 * again. Critical sections stay outside this and use their own recursive lock.
 */
#include "platform/win/Sync.h"

#include <vector>

#include "platform/win/Clock.h"
#include "platform/win/WinErrors.h"
#include "platform/win/internal/NamedMutex.h"
#include "platform/win/internal/WaitableObjects.h"
#include "platform/win/internal/Waits.h"

namespace {

// Mutexes the current thread has owned; those it still owns when it ends are abandoned.
struct OwnedMutexes {
  // Weak, so that the list keeps no mutex alive. An entry stays after a release, which is why the
  // destructor asks for the owner again.
  std::vector<std::weak_ptr<MutexObject>> mutexes;
  ~OwnedMutexes() {
    std::lock_guard guard(WaitMutex());
    for (const auto& weak : mutexes) {
      const auto mutex = weak.lock();
      if (mutex && mutex->OwnedBy(CurrentThreadId())) mutex->Abandon();
    }
    NotifyWaiters();
  }
};
thread_local OwnedMutexes ownedMutexes;

// Only looks and takes nothing, so a wait for all objects holds none of them while it sleeps. An
// empty list gives true, which the caller has to rule out.
bool AllSignaled(const std::vector<std::shared_ptr<KernelObject>>& objects, DWORD thread) {
  for (const auto& object : objects) {
    if (!object->IsSignaled(thread)) return false;
  }
  return true;
}

bool AnyNeedsPolling(const std::vector<std::shared_ptr<KernelObject>>& objects) {
  for (const auto& object : objects) {
    if (object->NeedsPolling()) return true;
  }
  return false;
}

}  // namespace

// The caller holds WaitMutex() and has seen the mutex signaled for this thread; ownership by
// another thread is not checked here. Taking it again only raises the count. The abandoned mark is
// cleared on the way out, so just one new owner learns of it.
bool MutexObject::Acquire(DWORD thread) {
  if (owner_ != thread) {
    owner_ = thread;
    ownedMutexes.mutexes.push_back(weak_from_this());
  }
  ++count_;
  const bool wasAbandoned = abandoned_;
  abandoned_ = false;
  return wasAbandoned;
}

bool MutexObject::Release(DWORD thread) {
  if (owner_ != thread || count_ == 0) return false;
  // A mutex taken twice must be released twice: the count goes from 2 to 1 and ownership stays,
  // then to 0 and it ends.
  if (--count_ == 0) {
    owner_ = 0;
    DropSystemLock();
  }
  return true;
}

// Ends ownership however deep the count was, and leaves the mark for the next Acquire. The caller
// holds the lock and wakes the waiters.
void MutexObject::Abandon() {
  owner_ = 0;
  count_ = 0;
  abandoned_ = true;
  DropSystemLock();
}

bool LookupWaitables(DWORD count, const HANDLE* handles,
                     std::vector<std::shared_ptr<KernelObject>>& objects) {
  for (DWORD i = 0; i < count; ++i) {
    auto object = LookupHandle(handles[i]);
    if (!object || !object->IsWaitable()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    objects.push_back(std::move(object));
  }
  return true;
}

DWORD WaitForObjects(const std::vector<std::shared_ptr<KernelObject>>& objects, bool waitAll,
                     DWORD milliseconds, const QueueWait* queue) {
  const DWORD thread = CurrentThreadId();
  // Fixed once, so that waking up and checking again does not extend the time-out.
  const ULONGLONG deadline = DeadlineAfter(milliseconds);
  const bool poll = AnyNeedsPolling(objects);
  std::unique_lock lock(WaitMutex());
  for (;;) {
    if (waitAll && !objects.empty() && AllSignaled(objects, thread)) {
      bool abandoned = false;
      // The check and the taking happen under one hold of the lock, so no other thread using it
      // can get in between.
      for (const auto& object : objects) abandoned |= object->Acquire(thread);
      NotifyWaiters();
      return abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0;
    }
    if (!waitAll) {
      // The lowest signaled index wins: with objects 1 and 3 signaled the answer is 1, or 0x81 if
      // object 1 was abandoned.
      for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]->IsSignaled(thread)) {
          const bool abandoned = objects[i]->Acquire(thread);
          NotifyWaiters();
          return static_cast<DWORD>(i) + (abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0);
        }
      }
    }
    if (queue) {
      // Input is numbered after the last object, so with two objects it answers 2. Signaled
      // objects come first in a wait for one of them.
      if (queue->inputReady()) return WAIT_OBJECT_0 + static_cast<DWORD>(objects.size());
      if (queue->hasSentWork()) {
        // Sent work runs without the lock, because setting events and waiting take it too. States
        // may have changed meanwhile, so everything is checked anew.
        lock.unlock();
        queue->serveSent();
        lock.lock();
        continue;
      }
    }
    // Tested after the objects, so even a zero time-out takes one that is already signaled.
    if (CurrentClock().Milliseconds() >= deadline) return WAIT_TIMEOUT;
    WaitForObjectChange(lock, deadline, poll);
  }
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<KernelObject>> objects;
  if (!LookupWaitables(count, handles, objects)) return WAIT_FAILED;
  return WaitForObjects(objects, waitAll, milliseconds);
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  if (name) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return AddHandle(std::make_shared<EventObject>(manualReset, initialState));
}

namespace {
BOOL SetEventState(HANDLE event, bool signaled) {
  const auto object = LookupHandleOf<EventObject>(event);
  if (!object) return FALSE;
  std::lock_guard guard(WaitMutex());
  object->Set(signaled);
  NotifyWaiters();
  return TRUE;
}
}  // namespace

BOOL SetEvent(HANDLE event) { return SetEventState(event, true); }

BOOL ResetEvent(HANDLE event) { return SetEventState(event, false); }

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
  if (name) return CreateNamedMutex(name, initialOwner);
  auto mutex = std::make_shared<MutexObject>();
  if (initialOwner) {
    // Taken before the handle exists, so no other thread can own the mutex first.
    std::lock_guard guard(WaitMutex());
    mutex->Acquire(CurrentThreadId());
  }
  SetLastError(ERROR_SUCCESS);
  return AddHandle(std::move(mutex));
}

BOOL ReleaseMutex(HANDLE mutex) {
  const auto object = LookupHandleOf<MutexObject>(mutex);
  if (!object) return FALSE;
  std::lock_guard guard(WaitMutex());
  if (!object->Release(CurrentThreadId())) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  NotifyWaiters();
  return TRUE;
}

// The lock inside the structure is set up and destroyed along with it, which leaves nothing to do
// here.
void InitializeCriticalSection(LPCRITICAL_SECTION) {}

void DeleteCriticalSection(LPCRITICAL_SECTION) {}

// The lock is recursive: a thread may enter again, and must leave as often as it entered.
void EnterCriticalSection(LPCRITICAL_SECTION section) { section->lock.lock(); }

void LeaveCriticalSection(LPCRITICAL_SECTION section) { section->lock.unlock(); }

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) { return section->lock.try_lock(); }
