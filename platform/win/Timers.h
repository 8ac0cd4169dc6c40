#pragma once
// Timers: WM_TIMER is made when the queue is read and a timer is due, so at most one is pending
// per timer; timers run on the clock of Clock.h.

#include "platform/win/WinTypes.h"

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// With a window the timer belongs to the window's thread and `id` names it (setting it again
// restarts it); without one it belongs to the calling thread and the answer is a new id.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC timerProc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
