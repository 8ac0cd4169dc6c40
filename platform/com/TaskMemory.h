#pragma once
// Task memory: blocks that one side allocates and the other frees (strings handed out by
// ProgIDFromCLSID and the like).

#include <string_view>

#include "platform/win/WinTypes.h"

void* CoTaskMemAlloc(SIZE_T size);
void* CoTaskMemRealloc(void* block, SIZE_T size);
void CoTaskMemFree(void* block);
// A terminated copy of `text` in task memory; null when memory runs out.
WCHAR* TaskMemoryString(std::u16string_view text);
