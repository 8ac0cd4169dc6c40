// The colour dialogs' name tables: luminance keys in extended precision, the light-to-dark sort
// that keeps each name with its value, and the hex field's text both ways.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "kyt/base/KytColorNames.h"

namespace {

// Checks the colour tables through three steps that build on each other: a colour gets an integer
// brightness key, two keys decide which colour comes first, and SortColors reorders names and
// values in step by that comparison. The hex conversions are tested apart from the sort. Colours
// are built here with red in the lowest byte and blue in the third, the reverse of the order in
// which hex text spells them.
TColor Rgb(int R, int G, int B) { return static_cast<TColor>(R | G << 8 | B << 16); }

}  // namespace

TEST(KytColorNames, LuminanceKeysTruncateTheExtendedSum) {
  const struct {
    TColor color;
    int key;
  } cases[] = {{clWhite, 254},
               {clBlack, 0},
               {Rgb(255, 0, 0), 76},
               {Rgb(0, 255, 0), 150},
               {Rgb(0, 0, 255), 28},
               {Rgb(0, 0, 128), 14},
               {Rgb(128, 128, 128), 127},
               {Rgb(255, 255, 240), 253},
               {Rgb(0, 0, 139), 15},
               {Rgb(0, 0, 205), 22}};
  // The expected keys fit weights of 0.30, 0.59 and 0.11 with the fraction dropped: blue 205 gives
  // 22.55, so 22. White adds up to 255 on paper yet must give 254, so rounding to nearest would
  // break this table.
  for (const auto& c : cases) EXPECT_EQ(ColorLuminanceKey(c.color), c.key) << std::hex << c.color;
  EXPECT_EQ(CompareColorLuminance(clBlack, clWhite), -1);
  EXPECT_EQ(CompareColorLuminance(clWhite, clBlack), 1);
  EXPECT_EQ(CompareColorLuminance(clRed, clRed), 1);  // never equal
}

TEST(KytColorNames, TheNamedColoursRunFromWhiteToBlack) {
  String names[kColorTableCount];
  TColor values[kColorTableCount];
  std::map<String, TColor> pairs;
  for (int i = 0; i < kColorTableCount; ++i) {
    names[i] = kKytColorTable[i].Name;
    values[i] = kKytColorTable[i].Value;
    pairs[names[i]] = values[i];
  }
  // Both bounds are inclusive. The table is sorted as two separate ranges so that system colours
  // never mix with the named ones.
  SortColors(names, values, 0, kNamedColorCount - 1);
  SortColors(names, values, kNamedColorCount, kColorTableCount - 1);
  EXPECT_EQ(names[0], u"White");
  EXPECT_EQ(names[kNamedColorCount - 1], u"Black");
  EXPECT_EQ(names[kNamedColorCount - 2], u"Navy");
  for (int i = 0; i < kColorTableCount; ++i) {
    EXPECT_EQ(pairs.at(names[i]), values[i]) << "entry " << i;
    // The pair across the seam of the two ranges is skipped, since brightness may rise again
    // there.
    if (i + 1 != kNamedColorCount && i + 1 < kColorTableCount) {
      EXPECT_GE(ColorLuminanceKey(values[i]), ColorLuminanceKey(values[i + 1])) << "entry " << i;
    }
  }
  EXPECT_EQ(values[kNamedColorCount] & clSystemColor, clSystemColor);
}

TEST(KytColorNames, SortOrdersAnyRangeWithEqualKeys) {
  std::mt19937 random(7);
  for (int size : {1, 2, 3, 4, 17, 60}) {
    std::vector<String> names(size);
    std::vector<TColor> values(size);
    for (int i = 0; i < size; ++i) {
      // Red is 0, 60, 120 or 180, so the value divided by 60 gives a letter from A to D. The name
      // can thus be recomputed from the value after sorting, which shows whether a pair was split.
      values[i] = Rgb(static_cast<int>(random() % 4) * 60, 0, 0);  // many equal keys
      names[i] = String(1, static_cast<char16_t>(u'A' + values[i] / 60));
    }
    SortColors(names.data(), values.data(), 0, size - 1);
    for (int i = 0; i < size; ++i) {
      EXPECT_EQ(names[i], String(1, static_cast<char16_t>(u'A' + values[i] / 60)));
      if (i + 1 < size) {
        EXPECT_GE(ColorLuminanceKey(values[i]), ColorLuminanceKey(values[i + 1]));
      }
    }
  }
}

TEST(KytColorNames, HexTexts) {
  EXPECT_EQ(ColorHexText(Rgb(255, 128, 0)), u"FF8000");
  EXPECT_EQ(ColorHexText(Rgb(0, 0, 10)), u"00000A");
  const struct {
    const char16_t* text;
    bool converts;
    TColor color;
  } cases[] = {{u"ff", true, Rgb(0, 0, 255)},
               {u"FF8000", true, Rgb(255, 128, 0)},
               {u"", true, clBlack},
               {u"123456", true, Rgb(0x12, 0x34, 0x56)},
               {u"GG", false, 0},
               {u"12 34", false, 0}};
  for (const auto& c : cases) {
    // A refused text must leave the caller's colour as it was, so the variable starts with a value
    // that no case produces.
    TColor color = 0x777777;
    EXPECT_EQ(HexTextToColor(c.text, color), c.converts) << String(c.text).size();
    EXPECT_EQ(color, c.converts ? c.color : 0x777777);
  }
}
