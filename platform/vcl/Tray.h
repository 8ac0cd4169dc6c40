#pragma once
// Notification-area icons (Shell_NotifyIconA) over the desktop's tray. A click on an icon posts
// its callback message to its window: wParam the icon's uID, lParam the mouse message.

#include "platform/vcl/Gdi.h"
#include "platform/win/Windows.h"

constexpr DWORD NIM_ADD = 0;
constexpr DWORD NIM_MODIFY = 1;
constexpr DWORD NIM_DELETE = 2;
constexpr UINT NIF_MESSAGE = 0x1;
constexpr UINT NIF_ICON = 0x2;
constexpr UINT NIF_TIP = 0x4;

// The version-3 record with its fields in Windows' order; pointer-sized members make it larger
// than Windows' 32-bit 488 bytes, so callers set cbSize with sizeof, and any cbSize is accepted.
struct NOTIFYICONDATAA {
  DWORD cbSize;
  HWND hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  HICON hIcon;
  CHAR szTip[128];
  DWORD dwState;
  DWORD dwStateMask;
  CHAR szInfo[256];
  UINT uTimeout;
  CHAR szInfoTitle[64];
  DWORD dwInfoFlags;
};

// FALSE when there is no tray, for NIM_ADD of an icon already shown, and for NIM_MODIFY or
// NIM_DELETE of one that is not.
BOOL Shell_NotifyIconA(DWORD dwMessage, NOTIFYICONDATAA* lpData);
