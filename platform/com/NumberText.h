#pragma once
// Numbers written as text the way VARIANT coercion reads and writes them: an optional sign,
// digits, the locale's decimal separator and an exponent. Group separators, currency signs and
// any other character make the text no number.

#include <optional>
#include <string>
#include <string_view>

struct ParsedNumber {
  bool isInteger;           // no separator, fraction or exponent, and it fits 64 bits
  bool negative;            // with isInteger: the magnitude is `magnitude`
  unsigned long long magnitude;
  double real;              // always set
};

std::optional<ParsedNumber> ParseNumberText(std::u16string_view text, char16_t decimalSeparator);

// Shortest text of `value` with `significantDigits` digits at most ("1.5", "1E+20").
std::u16string FormatReal(double value, int significantDigits, char16_t decimalSeparator);
