#pragma once
// The temporary folder, unique temporary files and long path names.

#include "platform/win/WinTypes.h"

// $TMPDIR (or "/tmp") with a trailing PathDelim. Answers its length, or the size needed with
// its terminator when the buffer is too small.
DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer);
// In `pathName`: the first three characters of `prefix`, four hex digits and ".tmp". With
// `unique` 0 a free number is chosen and the empty file created; answers the number used.
// `tempFileName` holds MAX_PATH characters.
UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefix, UINT unique, LPWSTR tempFileName);
// Linux names have no short forms: an existing path comes back unchanged.
DWORD GetLongPathNameW(LPCWSTR shortPath, LPWSTR longPath, DWORD bufferLength);
