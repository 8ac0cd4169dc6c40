#pragma once
// Copying files with a progress routine and a cancel flag.

#include "platform/win/Handles.h"
#include "platform/win/WinTypes.h"

using LPPROGRESS_ROUTINE = DWORD (*)(LARGE_INTEGER totalFileSize,
                                     LARGE_INTEGER totalBytesTransferred, LARGE_INTEGER streamSize,
                                     LARGE_INTEGER streamBytesTransferred, DWORD streamNumber,
                                     DWORD callbackReason, HANDLE sourceFile,
                                     HANDLE destinationFile, LPVOID data);
using LPBOOL = BOOL*;

constexpr DWORD COPY_FILE_FAIL_IF_EXISTS = 0x00000001;
constexpr DWORD COPY_FILE_COPY_SYMLINK = 0x00000800;
constexpr DWORD CALLBACK_CHUNK_FINISHED = 0;
constexpr DWORD CALLBACK_STREAM_SWITCH = 1;
constexpr DWORD PROGRESS_CONTINUE = 0;
constexpr DWORD PROGRESS_CANCEL = 1;
constexpr DWORD PROGRESS_STOP = 2;
constexpr DWORD PROGRESS_QUIET = 3;

// Copies contents, permissions and modification time. The routine hears the start
// (CALLBACK_STREAM_SWITCH) and every chunk; the transferred counts end at the file's size.
// A set cancel flag or a routine answering PROGRESS_CANCEL/STOP ends the copy with
// ERROR_REQUEST_ABORTED; a cancelled or failed copy removes what it wrote of the target.
// With COPY_FILE_COPY_SYMLINK a symbolic link (to a file or a folder, or dangling) is copied as
// a link to the same target; the routine then hears the start only, with sizes of 0.
BOOL CopyFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, LPPROGRESS_ROUTINE progressRoutine,
                 LPVOID data, LPBOOL cancel, DWORD copyFlags);
BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists);
