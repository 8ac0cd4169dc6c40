/*
 * Converts rectangles, points and font styles to and from the text kept in skin INI sections. The
 * Read functions fetch a string and hand it to a StrTo parser, and the Write functions store what
 * the matching ToStr function builds. Parsing is lenient and reports no errors: odd characters are
 * skipped and missing parts become zero or an unset style.
 */
#include "platform/skinpack/Sputils.h"

#include <array>
#include <limits>

#include "platform/vcl/rtl/IniFiles.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinCase.h"

namespace {

// The digits of each comma-separated field, as saturating non-negative numbers.
template <size_t N>
std::array<int, N> Fields(const String& S) {
  std::array<int, N> values{};
  size_t field = 0;
  long long value = 0;
  for (char16_t c : S) {
    if (c == u',') {
      // Fields past N are counted but dropped.
      if (field < N) values[field] = static_cast<int>(value);
      ++field, value = 0;
    } else if (c >= u'0' && c <= u'9') {
      // Capping after every digit keeps the next multiplication far inside long long, however long
      // the field is. Other characters are passed over, so "1a2" reads as 12.
      value = std::min<long long>(value * 10 + (c - u'0'), std::numeric_limits<int>::max());
    }
  }
  // The last field has no comma after it to store it; "5,7" read as a rectangle gives 5, 7, 0, 0.
  if (field < N) values[field] = static_cast<int>(value);
  return values;
}

// The words must be lower case, because StrToFontStyles lowers its text before searching. Their
// order is also the order of output.
constexpr std::array<std::pair<const char16_t*, TFontStyle>, 4> kStyleWords{{
    {u"fsbold", fsBold}, {u"fsitalic", fsItalic}, {u"fsunderline", fsUnderline}, {u"fsstrikeout", fsStrikeOut}}};

}  // namespace

TRect StrToSkinRect(const String& S) {
  auto f = Fields<4>(S);
  return TRect(f[0], f[1], f[2], f[3]);
}

TPoint StrToSkinPoint(const String& S) {
  auto f = Fields<2>(S);
  return TPoint(f[0], f[1]);
}

TFontStyles StrToFontStyles(const String& S) {
  String lower = S;
  for (char16_t& c : lower) c = ToLowerCase(c);
  TFontStyles styles;
  for (const auto& [word, style] : kStyleWords)
    if (lower.find(word) != String::npos) styles << style;
  return styles;
}

// A minus sign is written but dropped on reading, so -3 comes back as 3.
String SkinRectToStr(const TRect& R) {
  return IntToStr(R.Left) + u"," + IntToStr(R.Top) + u"," + IntToStr(R.Right) + u"," + IntToStr(R.Bottom);
}

String SkinPointToStr(const TPoint& P) { return IntToStr(P.X) + u"," + IntToStr(P.Y); }

String FontStylesToStr(TFontStyles FS) {
  String text;
  for (const auto& [word, style] : kStyleWords) {
    if (!FS.Contains(style)) continue;
    // Puts commas between words only, so bold with underline gives "fsbold,fsunderline".
    if (!text.empty()) text += u",";
    text += word;
  }
  return text;
}

TRect ReadRect(TCustomIniFile* IniFile, const String& Section, const String& Ident) {
  return StrToSkinRect(IniFile->ReadString(Section, Ident, u"0,0,0,0"));
}

TPoint ReadPoint(TCustomIniFile* IniFile, const String& Section, const String& Ident) {
  return StrToSkinPoint(IniFile->ReadString(Section, Ident, u"0,0"));
}

TFontStyles ReadFontStyles(TCustomIniFile* IniFile, const String& Section, const String& Ident) {
  return StrToFontStyles(IniFile->ReadString(Section, Ident, String()));
}

void WriteRect(TCustomIniFile* IniFile, const String& Section, const String& Ident, const TRect& R) {
  IniFile->WriteString(Section, Ident, SkinRectToStr(R));
}

void WritePoint(TCustomIniFile* IniFile, const String& Section, const String& Ident, const TPoint& P) {
  IniFile->WriteString(Section, Ident, SkinPointToStr(P));
}

void WriteFontStyles(TCustomIniFile* IniFile, const String& Section, const String& Ident, TFontStyles FS) {
  IniFile->WriteString(Section, Ident, FontStylesToStr(FS));
}
