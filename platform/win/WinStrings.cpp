#include "platform/win/WinStrings.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // + byte (0x80..0xFF) gives U+DC80..U+DCFF

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length and code point of the valid UTF-8 sequence at the front of `bytes`, or 0 when invalid.
std::size_t DecodeSequence(std::string_view bytes, char32_t& code) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length;
  char32_t minimum;
  if (lead < 0x80) {
    code = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, minimum = 0x80, code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, minimum = 0x800, code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, minimum = 0x10000, code = lead & 0x07;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (!IsContinuation(byte)) return 0;
    code = (code << 6) | (byte & 0x3F);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (code < minimum || code > 0x10FFFF || surrogate) return 0;
  return length;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Appends ASCII characters converted to the other width, through a small buffer so that a long
// run is written to the target once.
template <typename Target, typename Source>
void AppendWidened(std::basic_string<Target>& out, std::basic_string_view<Source> ascii) {
  Target buffer[2048];
  for (std::size_t at = 0; at < ascii.size(); at += std::size(buffer)) {
    const std::size_t count = std::min(std::size(buffer), ascii.size() - at);
    for (std::size_t k = 0; k < count; ++k) buffer[k] = static_cast<Target>(ascii[at + k]);
    out.append(buffer, count);
  }
}

}  // namespace

String Utf8ToString(std::string_view utf8) {
  String out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    // Runs of ASCII (most of a document's text) are widened in one step.
    std::size_t ascii = 0;
    while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80) ++ascii;
    if (ascii > 0) {
      AppendWidened(out, utf8.substr(0, ascii));
      utf8.remove_prefix(ascii);
      continue;
    }
    char32_t code = 0;
    const std::size_t length = DecodeSequence(utf8, code);
    if (length == 0) {
      out += static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(utf8[0]));
      utf8.remove_prefix(1);
      continue;
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
    utf8.remove_prefix(length);
  }
  return out;
}

std::string StringToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  // Runs of ASCII are narrowed in one step.
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::size_t ascii = i;
    while (ascii < text.size() && text[ascii] < 0x80) ++ascii;
    if (ascii > i) {
      AppendWidened(out, text.substr(i, ascii - i));
      i = ascii - 1;
      continue;
    }
    const char16_t unit = text[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
      out += static_cast<char>(unit - kEscapeBase);
    } else {
      // Other lone surrogates keep their three-byte form, as Windows' own names may hold them.
      AppendUtf8(out, unit);
    }
  }
  return out;
}
