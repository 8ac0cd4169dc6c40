#pragma once
// Threads as kernel handles: signalled when the thread ends, with its exit code.

#include "platform/win/FileNames.h"
#include "platform/win/Handles.h"
#include "platform/win/WinTypes.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr DWORD STILL_ACTIVE = 259;

// A thread made with CREATE_SUSPENDED starts at ResumeThread. Running threads cannot be
// suspended: a thread that must pause does so itself.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize,
                    LPTHREAD_START_ROUTINE startAddress, LPVOID parameter, DWORD creationFlags,
                    LPDWORD threadId);
// Answers the previous suspend count (1 for a thread created suspended, then 0).
DWORD ResumeThread(HANDLE thread);
// STILL_ACTIVE while the thread runs.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
DWORD GetThreadId(HANDLE thread);

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
