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
// lock of the waits so that a wait sees a consistent set of states.
class KernelObject {
 public:
  virtual ~KernelObject() = default;
  virtual bool IsWaitable() const { return false; }
  virtual bool IsSignaled() const { return false; }
  // Called when a wait is satisfied by this object: an auto-reset event resets, a mutex is owned.
  virtual void Acquire() {}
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
