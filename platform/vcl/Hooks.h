#pragma once
// Window-procedure hooks (WH_CALLWNDPROC, WH_CALLWNDPROCRET) of the calling thread: they see the
// messages the system sends to the class library's windows (WM_CREATE, WM_DESTROY, WM_MOVE,
// WM_SIZE, WM_SHOWWINDOW, WM_ACTIVATE...) before and after the window handles them.

#include "platform/vcl/Controls.h"

struct HHOOK__;
using HHOOK = HHOOK__*;
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

constexpr int WH_CALLWNDPROC = 4, WH_CALLWNDPROCRET = 12;
constexpr int HC_ACTION = 0;

struct CWPSTRUCT {
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
};
struct CWPRETSTRUCT {
  LRESULT lResult;
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
};

// Only hooks of the calling thread exist: the module handle and thread id are not used.
HHOOK SetWindowsHookExW(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId);
HHOOK SetWindowsHookEx(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId);
BOOL UnhookWindowsHookEx(HHOOK hhk);
LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam);

// Sends a system message to a window through the hooks (the layer's own senders use it).
LRESULT SendSystemMessage(TWinControl* window, UINT message, WPARAM wParam, LPARAM lParam);
// WM_MOVE (the window's place in its parent) and WM_SIZE (its client size and SIZE_* kind from
// WS_MAXIMIZE/WS_MINIMIZE), as the system sends them after WM_CREATE, a move, a size and a
// change of the window's state.
void SendWindowMove(TWinControl* window);
void SendWindowSize(TWinControl* window);
