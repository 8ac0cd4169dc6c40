/*
 * Orders two names in two passes. The first walks both as code points with case folded and digit
 * runs compared as numbers; only when it finds no difference does the second compare the raw code
 * units. Each public overload wraps its text in a cursor for its encoding, and one template drives
 * either cursor, so UTF-8 and UTF-16 share the rules of the first pass.
 */
#include "platform/shell/NameOrder.h"

#include <QtCore/QChar>

namespace shell {

namespace {

// Reads code points from UTF-8; a byte that does not begin a valid sequence stands for itself
// (U+DC80 + byte, as the name conversions keep it).
struct Utf8Cursor {
  const unsigned char* at;
  const unsigned char* end;

  bool Done() const { return at == end; }
  char32_t Peek() const {
    const unsigned char* next = at;
    return Decode(next);
  }
  char32_t Next() { return Decode(at); }

  // Needs p != end. Moves p by at least one byte, so loops over a cursor end even on invalid
  // input; a stray 0xFF yields 0xDCFF.
  char32_t Decode(const unsigned char*& p) const {
    const unsigned char lead = *p;
    if (lead < 0x80) {
      ++p;
      return lead;
    }
    int length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || end - p < length) {
      ++p;
      return 0xDC00 + lead;
    }
    // Keeps the lead's payload bits. For C3 A9 the mask is 0x1F, leaving 3, and the loop makes (3
    // << 6) | 0x29 = 0xE9.
    char32_t value = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
      if ((p[i] & 0xC0) != 0x80) {
        ++p;
        return 0xDC00 + lead;
      }
      value = (value << 6) | (p[i] & 0x3F);
    }
    // Two-byte forms need no check here: the smallest lead accepted, 0xC2, already gives 0x80.
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    if (overlong || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      ++p;
      return 0xDC00 + lead;
    }
    p += length;
    return value;
  }
};

struct Utf16Cursor {
  const char16_t* at;
  const char16_t* end;

  bool Done() const { return at == end; }
  char32_t Peek() const {
    const char16_t* next = at;
    return Decode(next);
  }
  char32_t Next() { return Decode(at); }

  char32_t Decode(const char16_t*& p) const {
    const char16_t unit = *p++;
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An unpaired surrogate is returned
    // as it is.
    if (unit >= 0xD800 && unit < 0xDC00 && p != end && *p >= 0xDC00 && *p < 0xE000) {
      return 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (*p++ - 0xDC00);
    }
    return unit;
  }
};

char32_t Fold(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
  return QChar::toCaseFolded(c);
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

// Compares the digit runs at both cursors by value and moves past them.
template <typename Cursor>
int CompareDigitRuns(Cursor& a, Cursor& b) {
  while (!a.Done() && a.Peek() == '0') a.Next();
  while (!b.Done() && b.Peek() == '0') b.Next();
  // The first differing digit counts only if the runs prove equally long: for 105 and 17 it says
  // -1, but the extra digit then returns 1.
  int first = 0;
  for (;;) {
    const bool moreA = !a.Done() && IsDigit(a.Peek());
    const bool moreB = !b.Done() && IsDigit(b.Peek());
    if (!moreA || !moreB) {
      if (moreA) return 1;  // the longer run is the larger number
      if (moreB) return -1;
      return first;
    }
    const char32_t da = a.Next(), db = b.Next();
    if (first == 0 && da != db) first = da < db ? -1 : 1;
  }
}

template <typename Cursor>
int CompareFolded(Cursor a, Cursor b) {
  for (;;) {
    if (a.Done() || b.Done()) return a.Done() == b.Done() ? 0 : a.Done() ? -1 : 1;
    if (IsDigit(a.Peek()) && IsDigit(b.Peek())) {
      if (const int order = CompareDigitRuns(a, b)) return order;
      // Equal values, such as 007 and 7, leave both cursors past their runs; the zeros count only
      // in the final tie-break.
      continue;
    }
    const char32_t ca = Fold(a.Next()), cb = Fold(b.Next());
    if (ca != cb) return ca < cb ? -1 : 1;
  }
}

template <typename Text>
int CompareUnits(Text a, Text b) {
  const int order = a.compare(b);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace

int CompareNames(std::string_view a, std::string_view b) {
  const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
  const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
  if (const int order = CompareFolded(Utf8Cursor{pa, pa + a.size()}, Utf8Cursor{pb, pb + b.size()}))
    return order;
  return CompareUnits(a, b);
}

int CompareNames(std::u16string_view a, std::u16string_view b) {
  if (const int order = CompareFolded(Utf16Cursor{a.data(), a.data() + a.size()},
                                      Utf16Cursor{b.data(), b.data() + b.size()}))
    return order;
  return CompareUnits(a, b);
}

}  // namespace shell
