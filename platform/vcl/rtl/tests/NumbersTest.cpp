// Floating-point texts with a given decimal separator, and the user's separator.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/vcl/rtl/SysUtils.h"

namespace {

// At most 15 significant digits are shown. 1E15 would need 16 digits before the separator, so it
// switches to an exponent, while 123456789012345 just fits. On the small side 0.00001 is still
// written out and 1.5E-7 is not. The exponent has no plus sign and no leading zeros.
TEST(FloatToStr, ShortestTextThatReadsBackWithAtMost15Digits) {
  const struct {
    double value;
    const char16_t* point;
    const char16_t* comma;
  } cases[] = {
      {0, u"0", u"0"},
      {1.5, u"1.5", u"1,5"},
      {-210, u"-210", u"-210"},
      {0.1, u"0.1", u"0,1"},
      {0.1 + 0.2, u"0.3", u"0,3"},  // 17 digits would be needed; 15 show
      {1.0 / 3, u"0.333333333333333", u"0,333333333333333"},
      {123456789012345, u"123456789012345", u"123456789012345"},
      {1e15, u"1E15", u"1E15"},
      {1.5e20, u"1.5E20", u"1,5E20"},
      {0.00001, u"0.00001", u"0,00001"},
      {1.5e-7, u"1.5E-7", u"1,5E-7"},
      {-2.5e-300, u"-2.5E-300", u"-2,5E-300"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToStr(c.value, u'.'), c.point);
    EXPECT_EQ(FloatToStr(c.value, u','), c.comma);
  }
  EXPECT_EQ(FloatToStr(std::numeric_limits<double>::infinity(), u'.'), u"INF");
  EXPECT_EQ(FloatToStr(std::nan(""), u'.'), u"NAN");
}

TEST(FloatToStr, EveryNumberOfUpTo15DigitsRoundTrips) {
  // The list includes a number with exactly 15 digits and the smallest positive double, 5e-324,
  // where parsing must not round to zero.
  for (double value : {0.1, 12.34, -99.999, 1e-5, 3.14159265358979, 1e300, 5e-324, 359999999.0}) {
    double back = 0;
    ASSERT_TRUE(TryStrToFloat(FloatToStr(value, u','), back, u',')) << value;
    EXPECT_EQ(back, value);
  }
}

TEST(TryStrToFloat, TakesOnlyCompleteNumbers) {
  // Blanks around the number are allowed, and digits may be missing on one side of the separator
  // but not on both. An exponent needs digits. A number beyond the range of a double, such as
  // 1e999, is refused instead of becoming infinity, and so is hexadecimal.
  const struct {
    const char16_t* text;
    bool ok;
    double value;
  } cases[] = {
      {u"1.50", true, 1.5},  {u"  -12 ", true, -12}, {u"+3", true, 3},     {u"1.", true, 1},
      {u".5", true, 0.5},    {u"-.5", true, -0.5},   {u"2E3", true, 2000}, {u"2.5e-2", true, 0.025},
      {u"1,5", false, 0},    {u"12-", false, 0},     {u"1.2.", false, 0},  {u"", false, 0},
      {u"-", false, 0},      {u".", false, 0},       {u"1E", false, 0},    {u"abc", false, 0},
      {u"1e999", false, 0},  {u"0x10", false, 0},
  };
  for (const auto& c : cases) {
    // The odd starting value shows that a refused text leaves the output untouched.
    double value = -42;
    EXPECT_EQ(TryStrToFloat(c.text, value, u'.'), c.ok) << std::u16string(c.text).size();
    EXPECT_EQ(value, c.ok ? c.value : -42);
  }
  double value = 0;
  EXPECT_TRUE(TryStrToFloat(u"1,50", value, u','));
  EXPECT_EQ(value, 1.5);
  // Only the separator passed in counts; the point is not accepted as a second choice.
  EXPECT_FALSE(TryStrToFloat(u"1.50", value, u','));
}

TEST(TryStrToInt, TakesDecimalAndHexadecimal32BitNumbers) {
  // Decimal texts must fit a signed int, so 2147483648 and 4294967295 are refused. Hexadecimal
  // texts give the 32 bits themselves, so 0xFFFFFFFF is -1. The lowest int is spelled -2147483647
  // - 1 because 2147483648 is no int literal.
  const struct {
    const char16_t* text;
    bool ok;
    int value;
  } cases[] = {
      {u" 42 ", true, 42},           {u"-2147483648", true, -2147483647 - 1}, {u"+7", true, 7},
      {u"$FF", true, 255},           {u"0xFFFFFFFF", true, -1},              {u"2147483648", false, 0},
      {u"4294967295", false, 0},     {u"1.5", false, 0},                     {u"", false, 0},
      {u"-", false, 0},              {u"12a", false, 0},                     {u"$", false, 0},
  };
  for (const auto& c : cases) {
    int value = -42;
    EXPECT_EQ(TryStrToInt(c.text, value), c.ok) << std::u16string(c.text).size();
    EXPECT_EQ(value, c.ok ? c.value : -42);
    EXPECT_EQ(StrToIntDef(c.text, -42), c.ok ? c.value : -42);
  }
}

TEST(DecimalSeparator, ComesFromTheLocaleAndCanBeSet) {
  // The separator is shared by the whole process, so the first value is kept and put back at the
  // end for the tests that follow.
  const char16_t initial = DecimalSeparator();
  EXPECT_TRUE(initial == u'.' || initial == u',');
  SetDecimalSeparator(u',');
  EXPECT_EQ(DecimalSeparator(), u',');
  SetDecimalSeparator(initial);
}

}  // namespace
