#include "platform/vcl/rtl/SysUtils.h"

#include <limits>

#include "platform/win/WinCase.h"
#include "platform/win/WinStrings.h"

Exception::Exception(String Message) { SetMessage(std::move(Message)); }

void Exception::SetMessage(String Message) {
  message_ = std::move(Message);
  utf8_ = StringToUtf8(message_);
}

int CompareText(const String& a, const String& b) { return CompareNoCase(a, b); }

bool SameText(const String& a, const String& b) { return EqualsNoCase(a, b); }

String Trim(const String& s) {
  size_t first = 0, last = s.size();
  while (first < last && s[first] <= u' ') ++first;
  while (last > first && s[last - 1] <= u' ') --last;
  return s.substr(first, last - first);
}

String IntToStr(long long value) { return Utf8ToString(std::to_string(value)); }

int StrToIntDef(const String& s, int Default) {
  String text = Trim(s);
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  int base = 10;
  if (i < text.size() && text[i] == u'$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  if (i == text.size()) return Default;
  unsigned long long value = 0;
  for (; i < text.size(); ++i) {
    char16_t c = text[i];
    int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                : c >= u'a' && c <= u'f' ? c - u'a' + 10
                : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                         : 99;
    if (digit >= base) return Default;
    value = value * base + digit;
    if (value > 0xFFFFFFFFull) return Default;
  }
  if (base == 16) {
    auto bits = static_cast<std::uint32_t>(value);
    return static_cast<int>(negative ? 0u - bits : bits);
  }
  long long signedValue = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
  if (signedValue < std::numeric_limits<int>::min() || signedValue > std::numeric_limits<int>::max())
    return Default;
  return static_cast<int>(signedValue);
}
