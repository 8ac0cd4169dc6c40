/*
 * Converts numbers, fills and quotes texts, and fits them to a pixel width. Replacement, quoting
 * and the URL form all build on ReplaceAll, and both integer formatters on Decimal. Of the three
 * ClipString overloads, the wrapping one hands its last line to the one that adds dots. The
 * counting one cuts at any character and ignores blanks, so its count can differ from the number
 * of lines the wrapping one adds. Nothing is kept between calls.
 */
#include "shared/Zorbstrings.h"

#include <exception>

#include "platform/vcl/Canvas.h"
#include "platform/vcl/rtl/StringList.h"

namespace ZorbUTILS {

namespace {

// The search moves on in the original text, so a marker inside `value` is not replaced again. The
// marker must not be empty, or `start` would never advance.
String ReplaceAll(const String& text, std::u16string_view marker, const String& value) {
  String result;
  std::size_t start = 0;
  for (std::size_t found; (found = text.find(marker, start)) != String::npos;
       start = found + marker.size()) {
    result.append(text, start, found - start);
    result += value;
  }
  result.append(text, start);
  return result;
}

String Decimal(int value) {
  const std::string digits = std::to_string(value);
  return String(digits.begin(), digits.end());
}

}  // namespace

double StringToDouble(const String& Text) {
  const std::size_t separator = Text.find_first_of(u",.");
  double value = 0;
  // Without a separator the position is npos, the largest value, and the loop runs over the whole
  // text.
  for (std::size_t i = 0; i < Text.size() && i < separator; ++i) value = value * 10 + (Text[i] - u'0');
  if (separator == String::npos) return value;
  double fraction = 0;
  // Works from the last digit back to the separator: for "1.25", 5 becomes 0.5, then 2 + 0.5
  // becomes 0.25.
  for (std::size_t i = Text.size(); i > separator + 1; --i) fraction = (Text[i - 1] - u'0' + fraction) * 0.1;
  return value + fraction;
}

String LongToString(int Value, int Digits, const String& Suffix) {
  // The suffix is dropped as well here.
  if (Digits == -1 && Value == 0) return String();
  if (Digits == 2 && Value < 10) return u"0" + Decimal(Value) + Suffix;
  // Must come before the test against 100, which 7 would pass too: 7 gives "007", 42 gives "042".
  if (Digits == 3 && Value < 10) return u"00" + Decimal(Value) + Suffix;
  if (Digits == 3 && Value < 100) return u"0" + Decimal(Value) + Suffix;
  return Decimal(Value) + Suffix;
}

String LongToStr(int Value, int Length) {
  String text = Decimal(Value);
  // Longer numbers are not cut. The size is cast to int so that a negative Length compares as
  // smaller and adds nothing.
  if (static_cast<int>(text.size()) < Length) text.insert(0, Length - text.size(), u'0');
  return text;
}

String FormatString(const String& Text, const String& A1, const String& A2, const String& A3) {
  // Each pass sees the earlier values, so an A1 of "%2" ends up as A2.
  return ReplaceAll(ReplaceAll(ReplaceAll(Text, u"%1", A1), u"%2", A2), u"%3", A3);
}

String MakeQuotedString(const String& Text) {
  String quoted;
  bool reachesEnd = true;
  if (!Text.empty() && Text.front() == u'"') {
    std::size_t i = 1;
    for (; i < Text.size(); ++i) {
      if (Text[i] != u'"') {
        quoted += Text[i];
      } else if (i + 1 < Text.size() && Text[i + 1] == u'"') {
        quoted += u'"';
        ++i;
      } else {
        break;
      }
    }
    // `i` rests on the closing quote, or at the end when there is none.
    reachesEnd = i + 1 >= Text.size();
  }
  const bool enclosed = Text.size() >= 2 && Text.front() == u'"' && Text.back() == u'"';
  // For "a b" in quotes the unquoted inner text is used, so the quotes are not doubled. A text
  // with an opening quote but no closing one is quoted whole, its own quote doubled.
  const String inner = (quoted.empty() || reachesEnd) && !enclosed ? Text : quoted;
  return u"\"" + ReplaceAll(inner, u"\"", u"\"\"") + u"\"";
}

String ConvertToInternetSafe(const String& Text) {
  return ReplaceAll(ReplaceAll(Text, u" ", u"%20"), u"\n", u"%0d%0a");
}

String LastString(const String& Text) {
  if (Text.size() < 2) return Text;
  // Starts before the last character, so "a\nb\n" gives "b\n". The length check above keeps the
  // subtraction from wrapping.
  const std::size_t feed = Text.rfind(u'\n', Text.size() - 2);
  return feed == String::npos ? Text : Text.substr(feed + 1);
}

String ClipString(const String& Text, TCanvas* Canvas, int Width) {
  try {
    if (Canvas->TextWidth(Text) <= Width) return Text;
    for (std::size_t n = Text.size(); n >= 1; --n) {
      const String clipped = Text.substr(0, n) + u"...";
      if (Canvas->TextWidth(clipped) <= Width) return clipped;
    }
    // Not even one character with three dots fits, so fewer dots are tried; the bare first
    // character is returned even if it is too wide.
    const String first = Text.substr(0, 1);
    for (const char16_t* dots : {u"..", u"."}) {
      if (Canvas->TextWidth(first + dots) <= Width) return first + dots;
    }
    return first;
  } catch (const std::exception&) {
    return String();
  }
}

void ClipString(TStrings* List, const String& Text, TCanvas* Canvas, int Width, int MaxLines) {
  const std::size_t length = Text.size();
  std::size_t placed = 0, blank = 0;  // characters placed, position of the last blank seen
  for (std::size_t i = 1; i <= length; ++i) {
    if (Canvas->TextWidth(Text.substr(placed, i - placed)) > Width) {
      if (blank > placed) {
        // `i` counts from 1, so `blank` is also the index just after the blank. With room for four
        // equal characters, "ab cd" overflows at i = 5 with blank = 3: "ab" is added and the next
        // line starts at "c".
        List->Add(Text.substr(placed, blank - 1 - placed));
        placed = blank;
      } else {
        List->Add(Text.substr(placed, i - 1 - placed));
        placed = i - 1;
      }
      // One line is left for the rest, which is added after the loop.
      if (List->Count() == MaxLines - 1) break;
    }
    if (Text[i - 1] == u' ') blank = i;
  }
  if (placed < length) List->Add(ClipString(Text.substr(placed), Canvas, Width));
}

int ClipString(const String& Text, TCanvas* Canvas, int Width, int MaxLines) {
  if (Canvas->TextWidth(Text) <= Width || Width < Canvas->TextWidth(u"W")) return 1;
  int count = 0;
  for (std::size_t start = 0; start < Text.size();) {
    // Shrinks the rest until it fits but never below one character, so `start` always advances.
    // Ten equal characters with room for four give 4, 4 and 2: three lines.
    std::size_t n = Text.size() - start;
    while (n > 1 && Canvas->TextWidth(Text.substr(start, n)) > Width) --n;
    ++count;  // a character wider than the line still takes one line
    if (count == MaxLines) return MaxLines;
    start += n;
  }
  return count;
}

}  // namespace ZorbUTILS
