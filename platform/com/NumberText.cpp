/*
 * Converts between numbers and text with a chosen decimal separator. Parsing trims blanks, checks
 * the shape while copying into plain ASCII, and converts that copy, so the separator never reaches
 * the library. The result has a real value and, for whole numbers that fit, an exact magnitude
 * with a separate sign.
 */
#include "platform/com/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u00A0'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

std::optional<ParsedNumber> ParseNumberText(std::u16string_view text, char16_t decimalSeparator) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);

  // Copy into ASCII with a point, checking the shape on the way.
  std::string ascii;
  std::size_t i = 0;
  ParsedNumber number{true, false, 0, 0.0};
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    number.negative = text[i] == u'-';
    // A plus sign is dropped because std::from_chars does not accept a leading one.
    if (number.negative) ascii += '-';
    ++i;
  }
  std::size_t digits = 0;
  std::string integerDigits;
  for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
    ascii += static_cast<char>(text[i]);
    integerDigits += static_cast<char>(text[i]);
  }
  if (i < text.size() && text[i] == decimalSeparator) {
    // A separator or an exponent makes the number real even when its value is whole, as in "12."
    // or "1e3".
    number.isInteger = false;
    ascii += '.';
    for (++i; i < text.size() && IsDigit(text[i]); ++i, ++digits) ascii += static_cast<char>(text[i]);
  }
  // Digits on either side of the separator count: ".5" and "5." pass, "." alone does not.
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    number.isInteger = false;
    ascii += 'e';
    ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ascii += static_cast<char>(text[i++]);
    std::size_t exponentDigits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++exponentDigits)
      ascii += static_cast<char>(text[i]);
    if (exponentDigits == 0) return std::nullopt;
  }
  // Anything left over, such as a blank inside the number or a grouping mark, rejects the whole
  // text.
  if (i != text.size()) return std::nullopt;

  const char* begin = ascii.data();
  const auto parsed = std::from_chars(begin, begin + ascii.size(), number.real);
  if (parsed.ec == std::errc::invalid_argument) return std::nullopt;
  // from_chars leaves number.real unchanged in this case, so a value has to be put there.
  if (parsed.ec == std::errc::result_out_of_range) {
    // Too large in magnitude for a double: infinity, which every range check refuses.
    const bool tiny = ascii.find("e-") != std::string::npos;
    number.real = tiny ? 0.0 : (number.negative ? -HUGE_VAL : HUGE_VAL);
  }
  // "-12" gives magnitude 12 with `negative` set, and real -12. Digits too long for the magnitude
  // leave just the real value, which may be rounded.
  if (number.isInteger) {
    const auto whole = std::from_chars(integerDigits.data(),
                                       integerDigits.data() + integerDigits.size(), number.magnitude);
    if (whole.ec != std::errc()) number.isInteger = false;
  }
  return number;
}

std::u16string FormatReal(double value, int significantDigits, char16_t decimalSeparator) {
  if (value == 0) value = 0.0;  // negative zero reads "0", so the text converts back to itself
  char buffer[64];
  // %G drops trailing zeros and turns to an exponent for large or tiny values: 1234567 with three
  // digits reads "1.23E+06".
  std::snprintf(buffer, sizeof buffer, "%.*G", significantDigits, value);
  std::u16string text;
  for (const char* c = buffer; *c != '\0'; ++c)
    text += *c == '.' ? decimalSeparator : static_cast<char16_t>(*c);
  return text;
}
