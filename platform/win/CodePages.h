#pragma once
// The ANSI code page is Windows-1252; UTF-8 is the other code page offered.

#include "platform/win/WinTypes.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_UTF8 = 65001;
constexpr UINT CP_WINDOWS_1252 = 1252;

UINT GetACP();

// Lengths of -1 include the terminator. An output size of 0 answers the size needed; a short
// buffer gives 0 and ERROR_INSUFFICIENT_BUFFER. Characters that 1252 cannot hold become
// `defaultChar` ('?' when null) and set `*usedDefaultChar`.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength,
                        LPWSTR wide, int wideLength);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR multiByte,
                        int multiByteLength, LPCSTR defaultChar, BOOL* usedDefaultChar);
