#pragma once
// The window calls of user32 on the class library's windows: device contexts, regions,
// invalidation, position and visibility, capture, cursor and keys, properties.

#include "platform/vcl/Gdi.h"

HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// The window takes the region over; null removes the region.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
int GetWindowRgn(HWND window, HRGN region);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND window);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
// The system's default handling of a message on one of the layer's windows (the frame's hit test
// and painting, WM_SETCURSOR...), whatever its WindowProc does; platform/win's for other windows.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Activates the window's top-level window; a window without a widget (the application's) is
// accepted and left as it is.
BOOL SetForegroundWindow(HWND window);
// The active top-level window of the class library; null when none is active.
HWND GetActiveWindow();
constexpr UINT SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004,
               SWP_NOREDRAW = 0x0008, SWP_NOACTIVATE = 0x0010, SWP_FRAMECHANGED = 0x0020,
               SWP_SHOWWINDOW = 0x0040, SWP_HIDEWINDOW = 0x0080;
inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
};
// A window of another library than this one (no control of ours) is sent WM_WINDOWPOSCHANGED
// with a WINDOWPOS of the call and places itself.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
// False where a program cannot place its own top-level windows in z-order (Wayland): there a
// window given as insertAfter above changes nothing.
bool CanRestackTopLevelWindows();
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
HWND GetFocus();
BOOL GetCursorPos(POINT* point);
// The desktop's beep (tests record it instead: RecordBeeps in VclTesting.h).
BOOL MessageBeep(UINT type);
SHORT GetKeyState(int key);
SHORT GetAsyncKeyState(int key);
// The 32-bit window longs of platform/win's window table. Setting GWL_STYLE or GWL_EXSTYLE
// sends WM_STYLECHANGED (wParam the index, lParam a STYLESTRUCT); a control's window applies a
// changed frame, WS_EX_TRANSPARENT and WS_EX_NOACTIVATE. WS_VISIBLE set this way changes the
// flag only, as on Windows.
struct STYLESTRUCT {
  DWORD styleOld;
  DWORD styleNew;
};
LONG GetWindowLongW(HWND window, int index);
LONG SetWindowLongW(HWND window, int index, LONG value);
LONG GetWindowLongA(HWND window, int index);
LONG SetWindowLongA(HWND window, int index, LONG value);
LONG GetWindowLong(HWND window, int index);
LONG SetWindowLong(HWND window, int index, LONG value);
BOOL SetPropW(HWND window, LPCWSTR name, HANDLE data);
HANDLE GetPropW(HWND window, LPCWSTR name);
HANDLE RemovePropW(HWND window, LPCWSTR name);

constexpr DWORD TME_HOVER = 0x1, TME_LEAVE = 0x2, TME_NONCLIENT = 0x10, TME_CANCEL = 0x80000000;
struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};
// Leave tracking is always on for the class library's windows (CM_MOUSELEAVE); the call only
// checks its arguments.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* event);
