#pragma once
// Conversions between the system's UTF-16 `String` and the UTF-8 bytes of Linux names and files.
//
// Linux names are bytes and need not be UTF-8. A byte that is not part of valid UTF-8 becomes the
// lone surrogate U+DC80 + byte and turns back into that byte, so every listed name reopens.

#include <string>
#include <string_view>

#include "platform/win/WinTypes.h"

String Utf8ToString(std::string_view utf8);
std::string StringToUtf8(std::u16string_view text);
