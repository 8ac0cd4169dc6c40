#pragma once
// What task memory knows of its live blocks. The shell's allocator hands out the same blocks, and
// item-ID lists, which carry no length, are read within the block that holds them.

#include "platform/win/WinTypes.h"

// The size asked for a live block of task memory, or 0 for any other pointer.
SIZE_T TaskMemorySize(const void* block);
// The bytes from `address` to the end of the live block of task memory that holds it, or 0 when
// no such block holds it.
SIZE_T TaskMemoryBytesFrom(const void* address);
