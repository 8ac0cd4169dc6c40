/*
 * Converts between UTF-16 strings and 8-bit text in the ANSI code page, each way with one call
 * that measures and a second that fills.
 */
#include "platform/vcl/AnsiText.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/win/CodePages.h"

String AnsiToString(const char* text, int length) {
  if (!text || length == 0) return {};
  // With length -1 the measured size includes the terminator: "ab" gives 3, and the extra unit is
  // dropped below.
  String wide(static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0)), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, length, wide.data(), static_cast<int>(wide.size()));
  if (length < 0 && !wide.empty()) wide.pop_back();  // the terminator
  return wide;
}

void StringToAnsi(const String& text, char* buffer, std::size_t size) {
  if (size == 0) return;
  const int wideLength = static_cast<int>(text.size());
  std::string narrow(static_cast<std::size_t>(WideCharToMultiByte(CP_ACP, 0, text.c_str(), wideLength, nullptr, 0, nullptr, nullptr)), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), wideLength, narrow.data(), static_cast<int>(narrow.size()), nullptr, nullptr);
  // One byte is kept for the terminator: six bytes into a buffer of 4 leave three.
  const std::size_t kept = std::min(narrow.size(), size - 1);
  std::memcpy(buffer, narrow.data(), kept);
  buffer[kept] = '\0';
}
