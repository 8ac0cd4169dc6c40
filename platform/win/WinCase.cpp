/*
 * Maps, folds and compares UTF-16 text one unit at a time, driven by a single table of upper-case
 * ranges that serves both directions. FoldCase builds on ToLowerCase and is the basis of the
 * case-insensitive comparison and the wildcard match. CompareStringW orders by folded text first
 * and consults CompareCase only to break a tie. Mapping one unit to one unit keeps lengths
 * unchanged, which the in-place conversions and the length check in EqualsNoCase rely on.
 */
#include "platform/win/WinCase.h"

#include <algorithm>

#include "platform/win/WinErrors.h"

namespace {

// Upper-case ranges and the offset to their lower case. With `alternate`, only every second code
// from `first` is an upper case letter, and its lower case is the code after it.
struct CaseRange {
  char16_t first;
  char16_t last;
  int delta;
  bool alternate;
};

// Gaps between ranges are deliberate boundaries for the mapping: 0x00D7 lies between two of them
// and stays as it is. The one negative delta takes 0x0178 down to 0x00FF.
constexpr CaseRange kRanges[] = {
    {0x0041, 0x005A, 32, false}, {0x00C0, 0x00D6, 32, false},   {0x00D8, 0x00DE, 32, false},
    {0x0100, 0x012F, 1, true},   {0x0132, 0x0137, 1, true},     {0x0139, 0x0148, 1, true},
    {0x014A, 0x0177, 1, true},   {0x0178, 0x0178, -121, false}, {0x0179, 0x017E, 1, true},
    {0x0386, 0x0386, 38, false}, {0x0388, 0x038A, 37, false},   {0x038C, 0x038C, 64, false},
    {0x038E, 0x038F, 63, false}, {0x0391, 0x03A1, 32, false},   {0x03A3, 0x03AB, 32, false},
    {0x0400, 0x040F, 80, false}, {0x0410, 0x042F, 32, false},   {0x0460, 0x0481, 1, true},
    {0x048A, 0x04BF, 1, true},   {0x04C1, 0x04CE, 1, true},     {0x04D0, 0x052F, 1, true},
    {0x0531, 0x0556, 48, false}, {0x1E00, 0x1E95, 1, true},     {0x1EA0, 0x1EFF, 1, true},
    {0x2160, 0x216F, 16, false}, {0x24B6, 0x24CF, 26, false},   {0xFF21, 0xFF3A, 32, false},
};

bool InRange(const CaseRange& range, char16_t unit) {
  if (unit < range.first || unit > range.last) return false;
  // In the range from 0x0100, 0x0100 is at an even distance and counts as upper case; 0x0101 is
  // its lower case and is rejected.
  return !range.alternate || (unit - range.first) % 2 == 0;
}

}  // namespace

char16_t ToLowerCase(char16_t unit) {
  if (unit < 0x80) return unit >= u'A' && unit <= u'Z' ? unit + 32 : unit;  // the common case
  for (const CaseRange& range : kRanges) {
    if (InRange(range, unit)) return static_cast<char16_t>(unit + range.delta);
  }
  return unit;
}

char16_t ToUpperCase(char16_t unit) {
  for (const CaseRange& range : kRanges) {
    // Runs the table backwards: a unit is lower case if subtracting the delta lands on an
    // upper-case letter of that range, as 0x61 - 32 = 0x41 does. The sign check keeps small units
    // from wrapping to high codes in the cast.
    const int upper = unit - range.delta;
    if (upper >= 0 && InRange(range, static_cast<char16_t>(upper))) {
      return static_cast<char16_t>(upper);
    }
  }
  return unit;
}

char16_t FoldCase(char16_t unit) {
  if (unit < 0x80) return ToLowerCase(unit);
  // These units need folding beyond the table. Capital sigma 0x03A3 lowers to 0x03C3, so mapping
  // final sigma there makes all three forms equal; likewise the micro sign meets the lower case of
  // 0x039C.
  switch (unit) {
    case 0x03C2:
      return 0x03C3;  // final sigma
    case 0x1E9E:
      return 0x00DF;  // capital sharp s
    case 0x00B5:
      return 0x03BC;  // micro sign
    default:
      return ToLowerCase(unit);
  }
}

int CompareNoCase(std::u16string_view left, std::u16string_view right) {
  const std::size_t common = std::min(left.size(), right.size());
  for (std::size_t i = 0; i < common; ++i) {
    const char16_t a = FoldCase(left[i]);
    const char16_t b = FoldCase(right[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  // With equal common parts the shorter text sorts first: "abc" comes before "ABCD".
  if (left.size() == right.size()) return 0;
  return left.size() < right.size() ? -1 : 1;
}

bool EqualsNoCase(std::u16string_view left, std::u16string_view right) {
  return left.size() == right.size() && CompareNoCase(left, right) == 0;
}

bool MatchesWildcard(std::u16string_view pattern, std::u16string_view name) {
  // Makes "*.*" match names without a dot too; in other patterns a dot must be present in the
  // name.
  if (pattern == u"*.*") pattern = u"*";
  // Greedy match with backtracking to the last '*'.
  std::size_t p = 0, n = 0, starP = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      // Remembers the star and first lets it match nothing; the later branch widens it when the
      // rest fails.
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == u'?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
      ++p, ++n;
    } else if (starP != std::u16string_view::npos) {
      // Gives the last star one more unit and retries. For "a*b" against "aXbYb" the first 'b'
      // matches too early, so the star grows until it covers "XbY".
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

namespace {
// Null reads as empty text, so lstrcmpiW finds null and "" equal, and CharUpperW and CharLowerW
// hand null back unchanged.
std::u16string_view View(LPCWSTR text) { return text ? std::u16string_view(text) : u""; }
}  // namespace

int lstrcmpiW(LPCWSTR left, LPCWSTR right) { return CompareNoCase(View(left), View(right)); }

DWORD CharUpperBuffW(LPWSTR text, DWORD length) {
  for (DWORD i = 0; i < length; ++i) text[i] = ToUpperCase(text[i]);
  return length;
}

DWORD CharLowerBuffW(LPWSTR text, DWORD length) {
  for (DWORD i = 0; i < length; ++i) text[i] = ToLowerCase(text[i]);
  return length;
}

LPWSTR CharUpperW(LPWSTR text) {
  CharUpperBuffW(text, static_cast<DWORD>(View(text).size()));
  return text;
}

LPWSTR CharLowerW(LPWSTR text) {
  CharLowerBuffW(text, static_cast<DWORD>(View(text).size()));
  return text;
}

namespace {

// Lower case sorts before upper case; other units by value.
int CompareCase(std::u16string_view left, std::u16string_view right) {
  // Both texts have the same length here, because CompareStringW calls this only after
  // CompareNoCase answered 0; indexing `right` depends on that.
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (left[i] == right[i]) continue;
    const bool leftLower = ToUpperCase(left[i]) != left[i];
    const bool rightLower = ToUpperCase(right[i]) != right[i];
    if (leftLower != rightLower) return leftLower ? -1 : 1;
    return left[i] < right[i] ? -1 : 1;
  }
  return 0;
}

}  // namespace

int CompareStringW(DWORD, DWORD flags, LPCWSTR string1, int count1, LPCWSTR string2, int count2) {
  if (!string1 || !string2 || count1 < -1 || count2 < -1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // SORT_STRINGSORT is accepted but does not alter the order.
  if (flags & ~(NORM_IGNORECASE | LINGUISTIC_IGNORECASE | SORT_STRINGSORT)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  // An explicit count is taken as it is, so 0 means an empty text and embedded zeros take part in
  // the comparison.
  const std::u16string_view left =
      count1 < 0 ? std::u16string_view(string1) : std::u16string_view(string1, count1);
  const std::u16string_view right =
      count2 < 0 ? std::u16string_view(string2) : std::u16string_view(string2, count2);
  int order = CompareNoCase(left, right);
  if (order == 0 && !(flags & (NORM_IGNORECASE | LINGUISTIC_IGNORECASE))) {
    order = CompareCase(left, right);
  }
  // The results are 1, 2 and 3, which leaves 0 free to signal failure.
  return order < 0 ? CSTR_LESS_THAN : order > 0 ? CSTR_GREATER_THAN : CSTR_EQUAL;
}
