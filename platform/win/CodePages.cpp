/*
 * Converts text between UTF-16 and the code pages on offer. Both conversions run the same path:
 * check the arguments, build the whole result in memory, then let Deliver answer its size or copy
 * it out. Failures return 0 and leave the reason in the last error. The flags argument is ignored
 * in both directions.
 */
#include "platform/win/CodePages.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/win/WinErrors.h"
#include "platform/win/WinStrings.h"

namespace {

// 0x80..0x9F of Windows-1252; the five unassigned bytes keep their C1 code point, as Windows does.
constexpr char16_t k1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t From1252(unsigned char byte) {
  // Byte 0x80 reads entry 0 and gives 0x20AC; a byte outside the table, such as 0xE9, is its own
  // code point.
  return byte >= 0x80 && byte <= 0x9F ? k1252High[byte - 0x80] : byte;
}

// The 1252 byte of a character, or -1.
int To1252(char16_t unit) {
  // Units 0x80 to 0x9F must go through the table: 0x81 is found at index 1 and keeps its value,
  // while 0x80 is not in it and gives -1.
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return unit;
  const auto found = std::find(std::begin(k1252High), std::end(k1252High), unit);
  return found == std::end(k1252High) ? -1 : static_cast<int>(0x80 + (found - k1252High));
}

bool Is1252(UINT codePage) {
  return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP ||
         codePage == CP_WINDOWS_1252;
}

// Copies the result to the caller's buffer the way both calls answer.
template <class Char, class Text>
int Deliver(const Text& result, Char* out, int outLength) {
  // Sizes count Char units. No terminator is added here, so the output ends in one only if the
  // input length covered it.
  const int needed = static_cast<int>(result.size());
  if (outLength == 0) return needed;
  if (outLength < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(result.begin(), result.end(), out);
  return needed;
}

}  // namespace

UINT GetACP() { return CP_WINDOWS_1252; }

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR multiByte, int multiByteLength, LPWSTR wide,
                        int wideLength) {
  if (!multiByte || multiByteLength == 0 || multiByteLength < -1 || wideLength < 0 ||
      (!Is1252(codePage) && codePage != CP_UTF8)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::size_t length = multiByteLength == -1 ? std::strlen(multiByte) + 1
                                                   : static_cast<std::size_t>(multiByteLength);
  const std::string_view bytes(multiByte, length);
  String result;
  if (codePage == CP_UTF8) {
    result = Utf8ToString(bytes);
  } else {
    for (const char byte : bytes) result += From1252(static_cast<unsigned char>(byte));
  }
  return Deliver(result, wide, wideLength);
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR wide, int wideLength, LPSTR multiByte,
                        int multiByteLength, LPCSTR defaultChar, BOOL* usedDefaultChar) {
  if (!wide || wideLength == 0 || wideLength < -1 || multiByteLength < 0 ||
      (!Is1252(codePage) && codePage != CP_UTF8)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::u16string_view text =
      wideLength == -1 ? std::u16string_view(wide, std::char_traits<char16_t>::length(wide) + 1)
                       : std::u16string_view(wide, static_cast<std::size_t>(wideLength));
  std::string result;
  // Cleared before converting, so it stays FALSE for UTF-8, which has no replacement step here.
  if (usedDefaultChar) *usedDefaultChar = FALSE;
  if (codePage == CP_UTF8) {
    result = StringToUtf8(text);
  } else {
    for (const char16_t unit : text) {
      const int byte = To1252(unit);
      if (byte < 0 && usedDefaultChar) *usedDefaultChar = TRUE;
      // Replacement works per UTF-16 unit, so a character stored as a surrogate pair becomes two
      // default characters.
      result += byte >= 0 ? static_cast<char>(byte) : (defaultChar ? *defaultChar : '?');
    }
  }
  return Deliver(result, multiByte, multiByteLength);
}
