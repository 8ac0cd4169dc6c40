#pragma once
// The system's version (Windows NT 10.0), and version records of the program's files: each
// deliverable carries its record in an ELF section that the CMake function
// zorb_version_record() (VersionRecord.cmake) embeds.

#include "platform/win/WinTypes.h"

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
using LPOSVERSIONINFOA = OSVERSIONINFOA*;

constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

BOOL GetVersionExA(LPOSVERSIONINFOA versionInformation);
// For tests of version-dependent code: the version GetVersionExA reports from now on, in every
// thread; (0, 0) restores 10.0.
void SetReportedWindowsVersion(DWORD major, DWORD minor);

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};

constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
using PUINT = UINT*;

// Zero with ERROR_RESOURCE_DATA_NOT_FOUND for a file without a record.
DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle);
BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD length, LPVOID data);
// "\" gives the VS_FIXEDFILEINFO, "\VarFileInfo\Translation" the language and code page
// (0x0409, 0x04E4), "\StringFileInfo\040904E4\<key>" a text; the leading "\" is optional and
// block names match without case. Pointers point into `block`.
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT length);
