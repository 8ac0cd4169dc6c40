/*
 * Pins down how skin INI values are parsed and written: rectangles, points and font styles. The
 * first two tests run tables of texts through the parsers, and the last one writes values into an
 * INI in memory and reads the raw strings back.
 */
#include <gtest/gtest.h>

#include "platform/skinpack/Sputils.h"
#include "platform/vcl/rtl/IniFiles.h"
#include "platform/win/WinStrings.h"

namespace {

TEST(Sputils, RectanglesAndPointsKeepOnlyDigits) {
  struct Case {
    const char16_t* text;
    TRect rect;
  } cases[] = {
      {u"1,2,3,4", TRect(1, 2, 3, 4)},
      {u"-5,+6, 7 ,8px", TRect(5, 6, 7, 8)},             // signs and other characters dropped
      {u"1,2", TRect(1, 2, 0, 0)},                        // missing fields are 0
      {u"", TRect()},
      {u"99999999999,2147483647,2147483648,1", TRect(2147483647, 2147483647, 2147483647, 1)},  // saturates
      {u"1,2,3,4,5", TRect(1, 2, 3, 4)},
  };
  // The text is added to the message because a failing line number alone would not tell which case
  // broke.
  for (const Case& c : cases) EXPECT_EQ(StrToSkinRect(c.text), c.rect) << StringToUtf8(c.text);
  EXPECT_EQ(StrToSkinPoint(u"-3,x4"), TPoint(3, 4));
  EXPECT_EQ(StrToSkinPoint(u"12"), TPoint(12, 0));
}

TEST(Sputils, FontStylesAreWordsFoundAnywhereInAnyCase) {
  struct Case {
    const char16_t* text;
    TFontStyles styles;
    // What the parsed set looks like when written again, which can differ from the input in case,
    // order and separators.
    const char16_t* written;
  } cases[] = {
      {u"", {}, u""},
      {u"fsitalic,fsbold", {fsBold, fsItalic}, u"fsbold,fsitalic"},  // written in fixed order
      {u"fsBold", {fsBold}, u"fsbold"},
      {u"[FSUNDERLINE fsStrikeOut]", {fsUnderline, fsStrikeOut}, u"fsunderline,fsstrikeout"},
      {u"bold", {}, u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrToFontStyles(c.text), c.styles) << StringToUtf8(c.text);
    EXPECT_EQ(FontStylesToStr(StrToFontStyles(c.text)), c.written) << StringToUtf8(c.text);
  }
}

TEST(Sputils, WrittenFormsAndMissingKeys) {
  TMemIniFile ini(String{});
  // The writer keeps the minus sign, whereas StrToSkinRect would turn that -1 into 1.
  WriteRect(&ini, u"s", u"r", TRect(-1, 2, 3, 4));
  WritePoint(&ini, u"s", u"p", TPoint(5, -6));
  WriteFontStyles(&ini, u"s", u"f", {fsStrikeOut, fsBold});
  EXPECT_EQ(ini.ReadString(u"s", u"r", u""), u"-1,2,3,4");
  EXPECT_EQ(ini.ReadString(u"s", u"p", u""), u"5,-6");
  EXPECT_EQ(ini.ReadString(u"s", u"f", u""), u"fsbold,fsstrikeout");
  EXPECT_EQ(ReadRect(&ini, u"s", u"none"), TRect());
  // The key p exists in section s, so this covers a missing section and not just a missing key.
  EXPECT_EQ(ReadPoint(&ini, u"none", u"p"), TPoint());
  EXPECT_EQ(ReadFontStyles(&ini, u"s", u"none"), TFontStyles());
}

}  // namespace
