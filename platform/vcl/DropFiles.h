#pragma once
// Files dropped from the desktop: a window that accepts files gets WM_DROPFILES with an HDROP in
// wParam, reads the names with DragQueryFileW and frees the handle with DragFinish. The handle is
// a global memory block laid out as Windows' (DROPFILES, then the UTF-16 names, each ended by a
// zero, and one more zero).

#include <vector>

#include "platform/win/Windows.h"

using HDROP = HANDLE;

struct DROPFILES {
  DWORD pFiles;  // offset of the first name
  POINT pt;      // drop point in the window's client coordinates
  BOOL fNC;
  BOOL fWide;
};

// Lets the window take files dropped from the desktop (local files only, in drop order), or
// stops it.
void DragAcceptFiles(HWND hWnd, BOOL fAccept);

// iFile 0xFFFFFFFF: the number of files. lpszFile NULL: the length of name iFile, without the
// zero. Otherwise copies at most cch - 1 units and a zero, and returns the units copied.
UINT DragQueryFileW(HDROP hDrop, UINT iFile, LPWSTR lpszFile, UINT cch);
BOOL DragQueryPoint(HDROP hDrop, POINT* ppt);
void DragFinish(HDROP hDrop);

constexpr DWORD MSGFLT_ADD = 1, MSGFLT_REMOVE = 2;
// Accepted and without effect: every process here runs at the same integrity, so a drop always
// arrives. Loadable by name from "USER32.dll", as programs find it.
BOOL ChangeWindowMessageFilter(UINT message, DWORD flag);

// The handle a drop of `files` at `point` delivers (the layer makes it; tests may too).
HDROP CreateDropHandle(const std::vector<String>& files, POINT point);
