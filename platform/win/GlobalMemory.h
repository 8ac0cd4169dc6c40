#pragma once
// Global memory blocks (clipboard data, drop handles): handles in the kernel handle table that
// GlobalLock turns into the block's bytes. Every block behaves as a movable one: callers lock it
// to reach its memory, also for GMEM_FIXED. Blocks are zero-filled.

#include "platform/win/Handles.h"
#include "platform/win/WinTypes.h"

using HGLOBAL = HANDLE;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
constexpr DWORD ERROR_NOT_LOCKED = 158;

// NULL with ERROR_NOT_ENOUGH_MEMORY when the memory is not there.
HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
// The block's memory, counted as one more lock; NULL for a stale handle.
LPVOID GlobalLock(HGLOBAL hMem);
// TRUE while other locks remain; FALSE with NO_ERROR at the last unlock, ERROR_NOT_LOCKED when
// the block was not locked.
BOOL GlobalUnlock(HGLOBAL hMem);
SIZE_T GlobalSize(HGLOBAL hMem);
// NULL when freed; the handle itself when it was not a block.
HGLOBAL GlobalFree(HGLOBAL hMem);
