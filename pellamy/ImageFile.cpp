/*
 * Wraps the Win32 file calls so that callers get 64-bit offsets and simple failure values. The
 * helpers share the handle's own file pointer, so a seek or read through one changes where the
 * next one continues.
 */
#include "pellamy/ImageFile.h"

HANDLE OpenImageFile(const String& path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  // A pipe or a device would block a read or never end; only files on a disk are images.
  if (file != INVALID_HANDLE_VALUE && GetFileType(file) != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    // Set after CloseHandle, which could otherwise replace the error the caller sees.
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

bool IsOpenHandle(HANDLE handle) { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }

BOOL CloseImageFile(HANDLE& handle) {
  if (!IsOpenHandle(handle)) return FALSE;
  BOOL closed = ::CloseHandle(handle);
  // Marked closed even if the close failed, so the handle is not closed twice.
  handle = INVALID_HANDLE_VALUE;
  return closed;
}

bool SeekFile(HANDLE handle, std::int64_t distance, DWORD moveMethod) {
  LARGE_INTEGER move;
  move.QuadPart = distance;
  return SetFilePointerEx(handle, move, nullptr, moveMethod) != FALSE;
}

std::int64_t FilePosition(HANDLE handle) {
  LARGE_INTEGER zero, position;
  zero.QuadPart = 0;
  // A move by zero from the current position changes nothing but reports where the pointer is.
  return SetFilePointerEx(handle, zero, &position, FILE_CURRENT) ? position.QuadPart : -1;
}

std::int64_t FileSize64(HANDLE handle) {
  LARGE_INTEGER size;
  return GetFileSizeEx(handle, &size) ? size.QuadPart : -1;
}

// Leaves the file pointer behind the bytes read. A short count means the file ended first.
DWORD ReadAt(HANDLE handle, std::int64_t offset, void* buffer, DWORD count) {
  DWORD got = 0;
  if (!SeekFile(handle, offset) || !::ReadFile(handle, buffer, count, &got, nullptr)) return 0;
  return got;
}
