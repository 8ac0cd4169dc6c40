#pragma once
// The process's one table of kernel handles (files, events, mutexes, threads, processes, change
// notifications, searches). A handle value is never given out twice, so a closed or stale handle
// fails with ERROR_INVALID_HANDLE and never reaches another object.

#include <memory>

#include "platform/win/WinTypes.h"

using PHANDLE = HANDLE*;
using LPHANDLE = HANDLE*;

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));

BOOL CloseHandle(HANDLE handle);

// What a handle stands for. Waitable kinds override the state calls, which run under the wait
// lock (internal/Waits.h) so that a wait sees one consistent set of states.
class KernelObject {
 public:
  virtual ~KernelObject() = default;
  virtual bool IsWaitable() const { return false; }
  // Whether a wait by `thread` would be satisfied now (a mutex is, for its owner).
  virtual bool IsSignaled(DWORD /*thread*/) const { return false; }
  // Called when a wait by `thread` is satisfied by this object: an auto-reset event resets, a
  // mutex becomes owned. Answers true when a mutex was abandoned by a thread that ended.
  virtual bool Acquire(DWORD /*thread*/) { return false; }
  // Objects signalled by something outside this process are polled while a wait lasts.
  virtual bool NeedsPolling() const { return false; }
};

// Adds an object and answers its new, never-used handle.
HANDLE AddHandle(std::shared_ptr<KernelObject> object);

void SetLastInvalidHandle();

// The object behind a handle, or null with ERROR_INVALID_HANDLE when the handle is closed, was
// never given out, or names an object of another kind.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);

template <class T>
std::shared_ptr<T> LookupHandleOf(HANDLE handle) {
  auto object = std::dynamic_pointer_cast<T>(LookupHandle(handle));
  if (!object) SetLastInvalidHandle();
  return object;
}
