#pragma once
// Listing a folder: FindFirstFileW/FindNextFileW/FindClose. The listing gives "." and ".." first,
// then the names in byte order; patterns match without case (WinCase.h).

#include "platform/win/FileTime.h"
#include "platform/win/Handles.h"
#include "platform/win/WinTypes.h"

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[260];
  WCHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;

// `fileName` is a folder, PathDelim, and a pattern of '*' and '?' (a name alone searches the
// current folder). A missing folder fails with ERROR_PATH_NOT_FOUND, no match with
// ERROR_FILE_NOT_FOUND.
HANDLE FindFirstFileW(const String& fileName, LPWIN32_FIND_DATAW findFileData);
// ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findFileData);
BOOL FindClose(HANDLE findFile);
