/*
 * Appends diagnostic entries to a file that is opened anew for each one. Text and Number check
 * that the log is enabled, then hand the finished entry to Append.
 */
#include "pellamy/ImageLog.h"

#include <string>
#include <vector>

void ImageLog::SetFileName(std::u16string_view name) {
  // Without a NUL, find gives npos and substr keeps the whole name.
  fileName_ = String(name.substr(0, name.find(u'\0')));
}

void ImageLog::Text(std::u16string_view text) const {
  if (Enabled()) Append(text);
}

void ImageLog::Number(std::u16string_view label, std::int64_t value) const {
  if (!Enabled()) return;
  // Only the low 32 bits survive: 4294967295 is logged as -1.
  const std::string digits = std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
  String entry(label);
  entry += u"\t\t";
  entry.append(digits.begin(), digits.end());
  Append(entry);
}

void ImageLog::Append(std::u16string_view text) const {
  // OPEN_ALWAYS creates a missing file and keeps an existing one's content; the seek to the end
  // below makes the write an append.
  HANDLE file = CreateFileW(fileName_, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t unit : text) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  LARGE_INTEGER zero;
  zero.QuadPart = 0;
  DWORD written = 0;
  if (SetFilePointerEx(file, zero, nullptr, FILE_END))
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  ::CloseHandle(file);
}
