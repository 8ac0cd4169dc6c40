/*
 * Converts a parameter of varying type to an integer, a flag or text. Text that stands for a
 * number goes through ParseNumber and then the same rounding as a double, and ParamBool falls back
 * on ParamInteger for what it does not recognise itself. An empty value converts to nothing.
 */
#include "platform/engines/tessel3/ParamValue.h"

#include <cmath>
#include <string>

#include "platform/win/WinStrings.h"

namespace tessel3 {

namespace {

std::optional<double> ParseNumber(const String& text) {
  const std::string utf8 = StringToUtf8(text);
  if (utf8.empty()) return std::nullopt;
  std::size_t used = 0;
  try {
    const double number = std::stod(utf8, &used);
    while (used < utf8.size() && utf8[used] == ' ') ++used;
    if (used != utf8.size()) return std::nullopt;
    return number;
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<std::int64_t> RoundToInteger(double number) {
  // The bound lies just under 2^63, about 9.223e18, so the cast cannot overflow.
  if (!std::isfinite(number) || std::fabs(number) > 9.2e18) return std::nullopt;
  return static_cast<std::int64_t>(std::nearbyint(number));  // half to even, as OLE rounds
}

}  // namespace

std::optional<std::int64_t> ParamInteger(const ParamValue& value) {
  // True is -1, the value of VARIANT_TRUE.
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? -1 : 0;
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return *integer;
  if (const auto* real = std::get_if<double>(&value)) return RoundToInteger(*real);
  if (const auto* text = std::get_if<String>(&value)) {
    if (auto number = ParseNumber(*text)) return RoundToInteger(*number);
  }
  return std::nullopt;
}

std::optional<bool> ParamBool(const ParamValue& value) {
  if (const auto* flag = std::get_if<bool>(&value)) return *flag;
  if (const auto* text = std::get_if<String>(&value)) {
    const std::string utf8 = StringToUtf8(*text);
    if (utf8 == "True" || utf8 == "true") return true;
    if (utf8 == "False" || utf8 == "false") return false;
  }
  // Text other than the spellings above counts as a number here: "0" is false, "2" is true, "yes"
  // fails.
  if (auto integer = ParamInteger(value)) return *integer != 0;
  return std::nullopt;
}

std::optional<String> ParamText(const ParamValue& value) {
  if (const auto* text = std::get_if<String>(&value)) return *text;
  // The same spellings that ParamBool reads back.
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? u"True" : u"False";
  if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    return Utf8ToString(std::to_string(*integer));
  }
  return std::nullopt;
}

}  // namespace tessel3
