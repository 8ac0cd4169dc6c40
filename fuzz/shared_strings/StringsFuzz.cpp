// Message texts and their arguments come from translation files and user input: any text must
// pass through the text helpers, and FormatString must equal a plain marker-by-marker replacement.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/win/WinStrings.h"
#include "shared/Zorbstrings.h"

namespace {

// Replaces each two-character marker by walking the text once.
String Replace(const String& text, std::u16string_view marker, const String& value) {
  String out;
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, marker.size(), marker) == 0) {
      out += value;
      i += marker.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The text and three arguments, separated by zero bytes.
  std::vector<String> parts;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (int i = 0; i < 3; ++i) {
    const std::size_t zero = rest.find('\0');
    parts.push_back(Utf8ToString(rest.substr(0, zero)));
    rest = zero == std::string_view::npos ? std::string_view() : rest.substr(zero + 1);
  }
  parts.push_back(Utf8ToString(rest));
  const String& text = parts[0];
  using namespace ZorbUTILS;
  StringToDouble(text);
  MakeQuotedString(text);
  LastString(text);
  ConvertToInternetSafe(text);
  const String formatted = FormatString(text, parts[1], parts[2], parts[3]);
  const String expected = Replace(Replace(Replace(text, u"%1", parts[1]), u"%2", parts[2]), u"%3", parts[3]);
  if (formatted != expected) __builtin_trap();
  const String quoted = MakeQuotedString(text);
  if (quoted.size() < 2 || quoted.front() != u'"' || quoted.back() != u'"') __builtin_trap();
  return 0;
}
