#pragma once
// File-system calls on names. Names are `String`s turned into UTF-8 bytes (WinStrings.h); they
// are joined with PathDelim ("/"), and a backslash is an ordinary character of a Linux name.

#include "platform/win/WinTypes.h"

constexpr WCHAR PathDelim = u'/';
constexpr DWORD MAX_PATH = 260;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x4;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x100;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// Attributes of a Linux file: DIRECTORY; HIDDEN for a dot-name; READONLY when the file is not
// writable; REPARSE_POINT for a symbolic link (with DIRECTORY when it points to one); else NORMAL.
DWORD GetFileAttributesW(const String& fileName);
// Only READONLY has an effect: it clears or restores the write permission.
BOOL SetFileAttributesW(const String& fileName, DWORD fileAttributes);
BOOL DeleteFileW(const String& fileName);
BOOL CreateDirectoryW(const String& pathName, LPSECURITY_ATTRIBUTES securityAttributes);
// A link to a folder is removed itself; its target stays.
BOOL RemoveDirectoryW(const String& pathName);
// Fails with ERROR_ALREADY_EXISTS when the target exists, and with ERROR_NOT_SAME_DEVICE across
// file systems.
BOOL MoveFileW(const String& existingFileName, const String& newFileName);

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
BOOL MoveFileExW(const String& existingFileName, const String& newFileName, DWORD flags);
