#pragma once
// The shell's "open" that hands the started process to the caller.

#include "platform/win/Processes.h"

struct HKEY__;

constexpr ULONG SEE_MASK_DEFAULT = 0x00000000;
constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;
constexpr ULONG SEE_MASK_FLAG_NO_UI = 0x00000400;

struct SHELLEXECUTEINFOW {
  DWORD cbSize;
  ULONG fMask;
  HWND hwnd;
  LPCWSTR lpVerb;
  LPCWSTR lpFile;
  LPCWSTR lpParameters;
  LPCWSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;
  void* lpIDList;
  LPCWSTR lpClass;
  HKEY__* hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;
};

// ShellExecuteW with the result in hInstApp; false (with the last error) when it is 32 or
// below. With SEE_MASK_NOCLOSEPROCESS, hProcess is the started process (the program, or the
// desktop's opener) for the caller to close; null when none was started.
BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info);
