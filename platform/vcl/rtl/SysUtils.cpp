/*
 * Converts numbers to and from UTF-16 text, compares and trims text, and holds the message behind
 * the library's exceptions. Each parser trims its input, checks it character by character and
 * writes its output argument only on success, so the caller's old value survives a failure. The
 * floating-point pair works on plain ASCII through std::to_chars and std::from_chars, which ignore
 * the C locale, and deals with the separator apart from that. The process-wide separator kept here
 * is not consulted by that pair; callers pass the one they want.
 */
#include "platform/vcl/rtl/SysUtils.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/win/WinCase.h"
#include "platform/win/WinLocale.h"
#include "platform/win/WinStrings.h"

Exception::Exception(String Message) { SetMessage(std::move(Message)); }

void Exception::SetMessage(String Message) {
  message_ = std::move(Message);
  // what() hands out a pointer into utf8_, so both forms change together, and a pointer taken
  // earlier must not be used afterwards.
  utf8_ = StringToUtf8(message_);
}

int CompareText(const String& a, const String& b) { return CompareNoCase(a, b); }

bool SameText(const String& a, const String& b) { return EqualsNoCase(a, b); }

String Trim(const String& s) {
  size_t first = 0, last = s.size();
  while (first < last && s[first] <= u' ') ++first;
  while (last > first && s[last - 1] <= u' ') --last;
  // Text of blanks alone brings first up to last, and substr(size, 0) is still valid and gives an
  // empty string.
  return s.substr(first, last - first);
}

String IntToStr(long long value) { return Utf8ToString(std::to_string(value)); }

int StrToIntDef(const String& s, int Default) {
  int value = Default;
  return TryStrToInt(s, value) ? value : Default;
}

bool TryStrToInt(const String& S, int& Value) {
  String text = Trim(S);
  size_t i = 0;
  bool negative = false;
  // The sign comes before the base prefix, so "-$10" is -16.
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  int base = 10;
  if (i < text.size() && text[i] == u'$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  // Catches empty text, a lone sign and a bare "$" or "0x".
  if (i == text.size()) return false;
  unsigned long long value = 0;
  for (; i < text.size(); ++i) {
    char16_t c = text[i];
    // The 99 lies above both bases, so the one test below rejects foreign characters as well as A
    // to F in a decimal number.
    int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                : c >= u'a' && c <= u'f' ? c - u'a' + 10
                : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                         : 99;
    if (digit >= base) return false;
    value = value * base + digit;
    // Checked after each digit, this keeps the value within 32 bits before the next
    // multiplication, so 64 bits cannot overflow however long the text is.
    if (value > 0xFFFFFFFFull) return false;
  }
  // Hexadecimal gives a bit pattern, not a magnitude: "$FFFFFFFF" is -1, and "-$1" wraps to the
  // same bits.
  if (base == 16) {
    auto bits = static_cast<std::uint32_t>(value);
    Value = static_cast<int>(negative ? 0u - bits : bits);
    return true;
  }
  // Negating in 64 bits lets "-2147483648" through while "2147483648" fails the range check.
  long long signedValue = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
  if (signedValue < std::numeric_limits<int>::min() || signedValue > std::numeric_limits<int>::max()) return false;
  Value = static_cast<int>(signedValue);
  return true;
}

namespace {

// The locale is read on the first call; the reference lets the setter overwrite the same variable.
char16_t& Separator() {
  static char16_t separator = [] {
    WCHAR text[4] = {};
    // The returned length counts the terminating null, so more than 1 means there is a character;
    // a failed call returns 0 and gives the point.
    return GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, text, 4) > 1 ? static_cast<char16_t>(text[0])
                                                                              : u'.';
  }();
  return separator;
}

}  // namespace

char16_t DecimalSeparator() { return Separator(); }

void SetDecimalSeparator(char16_t Value) { Separator() = Value; }

String FloatToStr(double Value, char16_t Separator) {
  if (std::isnan(Value)) return u"NAN";
  if (std::isinf(Value)) return Value < 0 ? u"-INF" : u"INF";
  // Negative zero also compares equal to 0, so it loses its sign here.
  if (Value == 0) return u"0";
  // Scientific digits "d.ddde±x" of the fewest significant digits that read back.
  char buffer[64];
  std::string scientific;
  // 0.1 stops at one digit. A value that 15 digits cannot reproduce leaves the loop with its
  // 15-digit form, so 0.1 + 0.2 becomes "0.3" once the zeros are stripped.
  for (int digits = 1; digits <= 15; ++digits) {
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::scientific, digits - 1).ptr;
    scientific.assign(buffer, end);
    double back = 0;
    std::from_chars(scientific.data(), scientific.data() + scientific.size(), back);
    if (back == Value) break;
  }
  const bool negative = scientific[0] == '-';
  const size_t e = scientific.find('e');
  std::string mantissa = scientific.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
  const int exponent = std::stoi(scientific.substr(e + 1));
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string text;
  // 0.00001 has exponent -5 and stays "0.00001"; 0.000001 becomes "1E-6".
  if (exponent >= 15 || exponent < -5) {
    text = digits.substr(0, 1);
    if (digits.size() > 1) text += "." + digits.substr(1);
    text += "E" + std::to_string(exponent);
  } else if (exponent < 0) {
    // For 0.05 the exponent is -2, which puts one zero between the point and the 5.
    text = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  } else {
    // Digits "15" with exponent 3 have four whole places and are padded to "1500"; "125" with
    // exponent 1 splits into "12.5".
    const size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole)
      text = digits + std::string(whole - digits.size(), '0');
    else
      text = digits.substr(0, whole) + "." + digits.substr(whole);
  }
  String result = Utf8ToString((negative ? "-" : "") + text);
  for (char16_t& c : result)
    if (c == u'.') c = Separator;
  return result;
}

bool TryStrToFloat(const String& S, double& Value, char16_t Separator) {
  const String text = Trim(S);
  std::string ascii;
  size_t i = 0;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    // from_chars accepts no leading plus, so only a minus is copied.
    if (text[i] == u'-') ascii += '-';
    ++i;
  }
  int mantissaDigits = 0;
  bool separatorSeen = false;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= u'0' && c <= u'9') {
      ascii += static_cast<char>(c);
      ++mantissaDigits;
    } else if (c == Separator && !separatorSeen) {
      ascii += '.';
      separatorSeen = true;
    } else {
      break;
    }
  }
  if (mantissaDigits == 0) return false;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    ascii += 'e';
    ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ascii += static_cast<char>(text[i++]);
    int exponentDigits = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i, ++exponentDigits) ascii += static_cast<char>(text[i]);
    if (exponentDigits == 0) return false;
  }
  // Whatever stopped the scans above must be the end of the text, so "1 2" and a second separator
  // fail here.
  if (i != text.size()) return false;
  // from_chars takes neither "1." nor ".5" apart from their digits, so both get a zero.
  if (ascii.find('.') != std::string::npos) {
    const size_t dot = ascii.find('.');
    // The zero after the point goes in first, which leaves dot valid for the insertion before it:
    // "-.5" becomes "-0.5".
    if (dot + 1 >= ascii.size() || !std::isdigit(static_cast<unsigned char>(ascii[dot + 1]))) ascii.insert(dot + 1, "0");
    if (dot == 0 || !std::isdigit(static_cast<unsigned char>(ascii[dot - 1]))) ascii.insert(dot, "0");
  }
  double result = 0;
  const char* begin = ascii.data();
  const auto [end, error] = std::from_chars(begin, begin + ascii.size(), result);
  // A number too large for a double, such as "1e999", reports an error here and leaves Value
  // alone.
  if (error != std::errc() || end != begin + ascii.size()) return false;
  Value = result;
  return true;
}
