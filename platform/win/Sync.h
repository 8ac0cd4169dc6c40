#pragma once
// Events, mutexes, critical sections, interlocked operations and the waits on kernel handles.

#include <atomic>
#include <mutex>

#include "platform/win/FileNames.h"
#include "platform/win/Handles.h"
#include "platform/win/WinTypes.h"

constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_ABANDONED_0 = 0x00000080;
constexpr DWORD WAIT_ABANDONED = WAIT_ABANDONED_0;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
// WAIT_TIMEOUT (258) is in WinErrors.h, INFINITE in Clock.h.

// Events live in this process (named ones are not offered). A named mutex spans the user's
// processes: a second opener gets ERROR_ALREADY_EXISTS, ownership excludes across processes and
// ends when the owning process dies.
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState,
                    LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);
// ERROR_NOT_OWNER when the calling thread does not own the mutex.
BOOL ReleaseMutex(HANDLE mutex);

// Waits on events, mutexes, threads, processes and change notifications. A closed or stale handle
// gives WAIT_FAILED with ERROR_INVALID_HANDLE; the time-out runs on the clock of Clock.h.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

struct CRITICAL_SECTION {
  std::recursive_mutex lock;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);

// Interlocked operations on std::atomic fields: the increments answer the new value, the
// exchanges the old one.
template <class T>
T InterlockedIncrement(std::atomic<T>* value) {
  return ++*value;
}
template <class T>
T InterlockedDecrement(std::atomic<T>* value) {
  return --*value;
}
template <class T>
T InterlockedExchange(std::atomic<T>* target, T value) {
  return target->exchange(value);
}
template <class T>
T InterlockedExchangeAdd(std::atomic<T>* addend, T value) {
  return addend->fetch_add(value);
}
template <class T>
T InterlockedCompareExchange(std::atomic<T>* destination, T exchange, T comparand) {
  destination->compare_exchange_strong(comparand, exchange);
  return comparand;
}
