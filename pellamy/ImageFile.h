#pragma once
// Reading an image file through a Win32 file handle with 64-bit offsets.

#include <cstdint>

#include "platform/win/Windows.h"

// Opens an existing file for reading, sharing it with other readers; directories, pipes and
// devices are refused.
HANDLE OpenImageFile(const String& path);

// Closes `handle` when it is neither INVALID_HANDLE_VALUE nor null and marks it closed, so that a
// later close reaches nothing. Answers what the close answered (FALSE when nothing was open).
BOOL CloseImageFile(HANDLE& handle);

bool IsOpenHandle(HANDLE handle);

// Moves the file pointer by a 64-bit distance; false when the move failed.
bool SeekFile(HANDLE handle, std::int64_t distance, DWORD moveMethod = FILE_BEGIN);
// The 64-bit file position, or -1 when it cannot be asked.
std::int64_t FilePosition(HANDLE handle);
// The 64-bit size of the file, or -1.
std::int64_t FileSize64(HANDLE handle);
// Reads up to `count` bytes at `offset`; answers how many came (0 when the move or read failed).
DWORD ReadAt(HANDLE handle, std::int64_t offset, void* buffer, DWORD count);
