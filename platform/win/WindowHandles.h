#pragma once
// Window handles: one table per process. A window belongs to the thread that creates it; its
// procedure runs on that thread. Handle values are never reused.

#include "platform/win/WinTypes.h"
#include "platform/win/WinUser.h"

struct CREATESTRUCTW {
  LPVOID lpCreateParams;
  HWND hwndParent;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};
using LPCREATESTRUCTW = CREATESTRUCTW*;

using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

constexpr DWORD ERROR_INVALID_INDEX = 1413;

// Creates a window of `className` (a name only: its procedure is given here, there is no class
// registration) on the calling thread, then sends WM_NCCREATE and WM_CREATE (lParam the
// CREATESTRUCTW, `param` its lpCreateParams). Either answering -1/FALSE undoes the creation and
// answers null. A null procedure behaves as DefWindowProcW. Position and size belong to the
// class library, which draws the window.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, HWND parent,
                     WNDPROC windowProc, LPVOID param);
// Sends WM_DESTROY, destroys the children, sends WM_NCDESTROY and removes the window, its
// timers and its posted messages. Only the owner thread may destroy (else ERROR_ACCESS_DENIED).
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// Text goes through WM_SETTEXT/WM_GETTEXT, so a procedure may answer for it.
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
int GetWindowTextW(HWND hwnd, LPWSTR text, int maxCount);
int GetWindowTextLengthW(HWND hwnd);
int GetClassNameW(HWND hwnd, LPWSTR className, int maxCount);

HWND GetParent(HWND hwnd);
HWND SetParent(HWND hwnd, HWND newParent);
// The owner thread's id; the process id goes to `processId` when given.
DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);

// Top-level windows of this process, by class and caption without case; null matches any.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
// The top-level windows of a thread, in creation order; FALSE when there were none or the
// callback stopped.
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC callback, LPARAM lParam);

// GWLP_WNDPROC, GWLP_USERDATA, GWLP_ID, GWL_STYLE, GWL_EXSTYLE, GWLP_HWNDPARENT.
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
// Answers the previous value.
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR newLong);

LRESULT CallWindowProcW(WNDPROC previous, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Keeps the text (WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH), destroys on WM_CLOSE, accepts
// WM_NCCREATE; answers 0 to everything else.
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
