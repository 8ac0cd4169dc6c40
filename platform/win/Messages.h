#pragma once
// Sending and posting messages, the per-thread queues and the loops that pump them.
//
// SendMessageW calls the procedure directly on the owner thread; from another thread it queues
// the message and waits, serving messages sent to its own thread meanwhile, so two threads that
// send to each other both finish. Sent messages are served before posted ones; posted ones keep
// their order. A window of an ended thread, or a stale handle, answers 0 at once.

#include <functional>

#include "platform/win/Handles.h"
#include "platform/win/WinTypes.h"
#include "platform/win/WinUser.h"

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

constexpr DWORD QS_KEY = 0x0001;
constexpr DWORD QS_MOUSEMOVE = 0x0002;
constexpr DWORD QS_MOUSEBUTTON = 0x0004;
constexpr DWORD QS_POSTMESSAGE = 0x0008;
constexpr DWORD QS_TIMER = 0x0010;
constexpr DWORD QS_PAINT = 0x0020;
constexpr DWORD QS_SENDMESSAGE = 0x0040;
constexpr DWORD QS_HOTKEY = 0x0080;
constexpr DWORD QS_ALLPOSTMESSAGE = 0x0100;
constexpr DWORD QS_MOUSE = QS_MOUSEMOVE | QS_MOUSEBUTTON;
constexpr DWORD QS_INPUT = QS_MOUSE | QS_KEY;
constexpr DWORD QS_ALLEVENTS = QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY;
constexpr DWORD QS_ALLINPUT = QS_ALLEVENTS | QS_SENDMESSAGE;

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// A null window posts to the calling thread. ERROR_INVALID_WINDOW_HANDLE for a stale window.
BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// ERROR_INVALID_THREAD_ID when the thread has no queue (threads of CreateThread always have one;
// others get theirs at their first message call).
BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Waits for a message of `hwnd` (null: any) in [filterMin, filterMax] (0, 0: all), serving sent
// messages meanwhile. Answers 0 for WM_QUIT, -1 for a stale window filter, else 1.
BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
// Serves sent messages, then answers whether a message is there (removed with PM_REMOVE).
BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg);
// Calls the window procedure of msg->hwnd, or the TIMERPROC of a WM_TIMER that carries one.
LRESULT DispatchMessageW(const MSG* msg);
// Keys arrive with their text from the class library, so there is nothing to translate.
BOOL TranslateMessage(const MSG* msg);

// Waits for the handles (as WaitForMultipleObjects) or for queued input of `wakeMask`, which ends
// the wait with WAIT_OBJECT_0 + count. Messages sent to this thread are served while it waits.
// Input already in the queue ends the wait at once.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                DWORD milliseconds, DWORD wakeMask);

// Called (on the thread that posts, sends or runs the clock) whenever a message is queued for
// the calling thread or one of its timers falls due; the GUI thread sets one so that its event
// loop drains the queue. An empty function removes it.
void SetThreadWakeHook(std::function<void()> hook);
