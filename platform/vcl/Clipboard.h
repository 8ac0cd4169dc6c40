#pragma once
// The system clipboard through Windows' calls. Data go in and out as global memory blocks; a
// registered format name is one number in this process and one MIME type on the desktop, so
// every program that registers the same name shares the data.

#include "platform/win/Windows.h"

constexpr UINT CF_UNICODETEXT = 13;

// The same name gives the same number (from 0xC000), names compared without case; 0 for "".
UINT RegisterClipboardFormatW(LPCWSTR lpszFormat);
// FALSE while it is open already (OpenClipboard without CloseClipboard).
BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard();
// Needs the clipboard open.
BOOL EmptyClipboard();
// Takes over hMem (a GlobalAlloc block) and returns it; NULL when the clipboard is not open or
// the format is unknown.
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
// A block owned by the clipboard, valid until it is closed; NULL when the format is absent.
HANDLE GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT format);
