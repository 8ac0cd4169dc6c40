#pragma once
// Child processes as kernel handles, started from an argument vector and never through a shell,
// and the shell's "open" for files, folders and addresses.

#include <vector>

#include "platform/win/FileNames.h"
#include "platform/win/Handles.h"
#include "platform/win/WinTypes.h"

struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute, dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput, hStdOutput, hStdError;
};
using LPSTARTUPINFOW = STARTUPINFOW*;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

constexpr DWORD PROCESS_TERMINATE = 0x0001;
constexpr DWORD PROCESS_QUERY_INFORMATION = 0x0400;
constexpr DWORD SYNCHRONIZE = 0x00100000;
constexpr DWORD PROCESS_ALL_ACCESS = 0x001FFFFF;

// Starts `arguments[0]` (searched in PATH when it holds no "/") with exactly these arguments.
// The process handle (also given as hThread) is signalled when the child ends; the child is
// reaped by this process.
BOOL CreateProcessW(const std::vector<String>& arguments, LPCWSTR currentDirectory,
                    LPPROCESS_INFORMATION processInformation);
// The Windows form: the command line is split by CommandLineToArgvW's rules; `applicationName`,
// when given, is the program to run. Flags, environment and start-up information are unused.
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine,
                    LPSECURITY_ATTRIBUTES processAttributes, LPSECURITY_ATTRIBUTES threadAttributes,
                    BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                    LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION processInformation);
// STILL_ACTIVE (259) while the process runs.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
// Kills the child; its exit code becomes `exitCode`. ERROR_ACCESS_DENIED once it has ended.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
// Opens only a running child that this process started; anything else (a stranger, or an id
// that a finished child left behind and the system may have given to another process) fails
// with ERROR_INVALID_PARAMETER.
HANDLE OpenProcess(DWORD desiredAccess, BOOL inheritHandle, DWORD processId);
DWORD GetProcessId(HANDLE process);

constexpr UINT_PTR SE_ERR_FNF = 2;
constexpr UINT_PTR SE_ERR_PNF = 3;
constexpr UINT_PTR SE_ERR_ACCESSDENIED = 5;
constexpr UINT_PTR SE_ERR_NOASSOC = 31;

// "open" (or null): an executable file runs with `parameters` split as a command line; any
// other file, folder or address (http, https, mailto ...) is the one argument of the desktop's
// opener ("xdg-open", or $ZORB_OPENER). Answers a value above 32 on success, SE_ERR_FNF for a
// missing file, SE_ERR_NOASSOC for another verb or an opener that cannot start.
HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters,
                        LPCWSTR directory, INT showCommand);
