#pragma once
// The 8-bit texts of the A calls, in platform/win's ANSI page.

#include <cstddef>

#include "platform/win/WinTypes.h"

// `length` characters, or up to the terminator when -1; null gives an empty text.
String AnsiToString(const char* text, int length = -1);
// Into `buffer` of `size` bytes, cut to fit and always terminated (when `size` > 0).
void StringToAnsi(const String& text, char* buffer, std::size_t size);
