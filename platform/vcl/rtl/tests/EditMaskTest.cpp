/*
 * Checks EditMaskText by running masked time texts through it in both directions: whole texts
 * through SetText and single keys through TypeChar and Backspace. The edit text is what a user
 * sees, with blanks drawn as the mask's blank character. The plain text is the value, which keeps
 * or drops literals as the mask says. The table of time masks feeds the first two tests, and the
 * others use masks of their own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/rtl/EditMask.h"
#include "platform/win/WinStrings.h"

namespace {

struct TimeMask {
  String mask;
  String zero;
  String full;
};

const std::vector<TimeMask> kTimeMasks = {
    {u"!99:99:99.999;1;0", u"00:00:00.000", u"12:34:56.789"},
    {u"!99:99:99.99;1;0", u"00:00:00.00", u"12:34:56.78"},
    {u"!99:99:99.9;1;0", u"00:00:00.0", u"12:34:56.7"},
    {u"!99:99:99;1;0", u"00:00:00", u"12:34:56"},
};

TEST(EditMask, TimeMasksShowZeroTextAndKeepLiteralsInText) {
  for (const TimeMask& m : kTimeMasks) {
    EditMaskText text(m.mask);
    EXPECT_TRUE(text.SavesLiterals());
    EXPECT_EQ(text.Blank(), u'0');
    EXPECT_EQ(text.EditText(), m.zero) << StringToUtf8(m.mask);
    text.SetText(m.full);
    EXPECT_EQ(text.EditText(), m.full);
    EXPECT_EQ(text.Text(), m.full);
    text.SetText(m.zero);  // typed zeros are characters, not blanks
    EXPECT_EQ(text.Text(), m.zero);
  }
}

TEST(EditMask, TypedDigitsSkipLiterals) {
  for (const TimeMask& m : kTimeMasks) {
    EditMaskText text(m.mask);
    // TypeChar moves the caret itself, stepping over literals, so the loop feeds digits only and
    // the caret still ends at the full length.
    int caret = 0;
    for (char16_t c : m.full) {
      if (c >= u'0' && c <= u'9') {
        EXPECT_TRUE(text.TypeChar(caret, c));
      }
    }
    EXPECT_EQ(text.EditText(), m.full) << StringToUtf8(m.mask);
    EXPECT_EQ(caret, text.Length());
    EXPECT_FALSE(text.TypeChar(caret, u'1'));  // no room left
  }
}

TEST(EditMask, RefusedCharactersBackspaceAndBlanks) {
  EditMaskText text(u"!99:99:99.999;1;0");
  int caret = 3;
  // A refused character leaves the caret at 3, so the 4 and 5 land at 3 and 4. The caret then
  // jumps over the colon at 5 to reach 6.
  EXPECT_FALSE(text.TypeChar(caret, u'x'));
  EXPECT_TRUE(text.TypeChar(caret, u'4'));
  EXPECT_TRUE(text.TypeChar(caret, u'5'));
  EXPECT_EQ(caret, 6);
  EXPECT_EQ(text.EditText(), u"00:45:00.000");
  // Untyped places are spaces here although the edit text shows them as 0.
  EXPECT_EQ(text.Text(), u"  :45:  .   ");
  // Going back from 6 passes the colon at 5 and clears the digit at 4.
  EXPECT_EQ(text.Backspace(caret), 4);
  EXPECT_EQ(text.Text(), u"  :4 :  .   ");
  text.SetText(u"1:2:3.4");  // short runs fill from the right ("!")
  EXPECT_EQ(text.EditText(), u"01:02:03.004");
}

TEST(EditMask, OtherMaskCharacters) {
  EditMaskText plate(u">LL\\-0000;0;_");
  EXPECT_FALSE(plate.SavesLiterals());
  EXPECT_EQ(plate.EditText(), u"__-____");
  plate.SetText(u"ab1234");
  EXPECT_EQ(plate.EditText(), u"AB-1234");
  EXPECT_EQ(plate.Text(), u"AB1234");
  // The closing bracket in the input ends the first group early, so its third place stays blank.
  EXPECT_EQ(FormatMaskText(u"(999) 999;1;_", u"(12) 345"), u"(12_) 345");
  EXPECT_FALSE(EditMaskText(u"").IsMasked());
}

}  // namespace
