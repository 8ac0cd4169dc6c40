// Widths are kept between measurements: each font keeps its own, also when texts and fonts
// alternate on one DC and when a font is deleted and another made in its place.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/vcl/Gdi.h"

namespace {

struct Variant {
  const char* name;
  const char* face;
  LONG height;
  LONG weight;
  const char16_t* text;  // wider in this variant than in plain
};

HFONT MakeFont(const Variant& v) {
  LOGFONTA font{};
  font.lfHeight = v.height;
  font.lfWeight = v.weight;
  std::strcpy(font.lfFaceName, v.face);
  return CreateFontIndirectA(&font);
}

int Width(HDC dc, const std::u16string& text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

int DrawnWidth(HDC dc, const std::u16string& text) {
  RECT r{0, 0, 1000, 100};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
  return r.right - r.left;
}

TEST(TextAdvance, EachFontKeepsItsOwnWidthWhenFontsAlternate) {
  const Variant plain{"plain", "Tahoma", -12, FW_NORMAL, nullptr};
  // Each differs from plain in one property.
  const Variant wider[] = {
      {"taller", "Tahoma", -20, FW_NORMAL, u"iiiiWWWW"},
      {"bold", "Tahoma", -12, FW_BOLD, u"WWWWWWWW"},
  };
  HDC dc = CreateCompatibleDC(nullptr);
  for (const Variant& v : wider) {
    const std::u16string text = v.text;
    HFONT first = MakeFont(plain);
    HGDIOBJ old = SelectObject(dc, first);
    const int plainWidth = Width(dc, text);
    HFONT second = MakeFont(v);
    SelectObject(dc, second);
    const int variantWidth = Width(dc, text);
    EXPECT_GT(variantWidth, plainWidth) << v.name;
    EXPECT_EQ(DrawnWidth(dc, text), variantWidth) << v.name;
    SelectObject(dc, first);
    EXPECT_EQ(Width(dc, text), plainWidth) << v.name;
    EXPECT_EQ(DrawnWidth(dc, text), plainWidth) << v.name;
    // The freed handles may come back for fonts of the other kind.
    SelectObject(dc, old);
    DeleteObject(first);
    DeleteObject(second);
    HFONT again = MakeFont(v);
    HFONT plainAgain = MakeFont(plain);
    SelectObject(dc, again);
    EXPECT_EQ(Width(dc, text), variantWidth) << v.name;
    SelectObject(dc, plainAgain);
    EXPECT_EQ(Width(dc, text), plainWidth) << v.name;
    SelectObject(dc, old);
    DeleteObject(again);
    DeleteObject(plainAgain);
  }
  DeleteDC(dc);
}

TEST(TextAdvance, TextsOfOneFontKeepTheirOwnWidths) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = MakeFont({"plain", "Tahoma", -12, FW_NORMAL, nullptr});
  HGDIOBJ old = SelectObject(dc, font);
  // Texts that differ in case, in one character and by a trailing blank.
  const std::u16string texts[] = {u"www", u"Www", u"WWW", u"www "};
  int widths[std::size(texts)];
  for (size_t i = 0; i < std::size(texts); ++i) widths[i] = Width(dc, texts[i]);
  EXPECT_LT(widths[0], widths[1]);
  EXPECT_LT(widths[1], widths[2]);
  EXPECT_LT(widths[0], widths[3]);
  for (int round = 0; round < 2; ++round)
    for (size_t i = std::size(texts); i-- > 0;) EXPECT_EQ(Width(dc, texts[i]), widths[i]) << i;
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
}

}  // namespace
