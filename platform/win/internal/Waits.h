#pragma once
// The one lock and condition under which every waitable state changes, so that a wait on several
// objects, message queues and the clock sees them consistently.

#include <mutex>

#include "platform/win/WinTypes.h"

std::mutex& WaitMutex();

// Wakes every wait to look again; call it after changing a state, with or after the lock held.
void NotifyWaiters();

// Waits (lock held) until notified or until the clock reaches `deadline` (milliseconds of the
// clock; ~0 for none). Objects that need polling shorten the step with `poll`.
void WaitForChange(std::unique_lock<std::mutex>& lock, ULONGLONG deadline, bool poll = false);

// WaitForChange for a wait on objects with a time-out of its own: on a clock that quiet waits
// move (PacedTestClock), each real millisecond without a change moves the clock by as much.
void WaitForObjectChange(std::unique_lock<std::mutex>& lock, ULONGLONG deadline, bool poll);

// The deadline for a time-out given from now, ~0 for INFINITE.
ULONGLONG DeadlineAfter(DWORD milliseconds);

// The calling thread's id as GetCurrentThreadId gives it.
DWORD CurrentThreadId();
