/*
 * Keeps the colour names and values the dialogs list, and orders and converts colours. A start-up
 * object copies the constant table into the parallel arrays ColorNames and ColorValues, so the
 * constant table stays in its first order while SortColors rearranges a pair of arrays in place.
 * The sort compares whole-number luminance keys through CompareColorLuminance. The two hex
 * functions are each other's inverse for plain RGB colours, and both swap red and blue because a
 * TColor holds red in its lowest byte.
 */
#include "kyt/base/KytColorNames.h"

#include <cstdint>
#include <utility>

#include "platform/vcl/rtl/SysUtils.h"

// Values are in TColor order, 0x00BBGGRR, the reverse of web notation: Coral, FF7F50 on the web,
// stands here as 0x507FFF. Two names may share a value (Aqua and Cyan, Fuchsia and Magenta), so a
// value does not identify one name.
const TKytNamedColor kKytColorTable[kColorTableCount] = {
    {u"AliceBlue", 0xFFF8F0},
    {u"AntiqueWhite", 0xD7EBFA},
    {u"Aqua", 0xFFFF00},
    {u"Aquamarine", 0xD4FF7F},
    {u"Azure", 0xFFFFF0},
    {u"Beige", 0xDCF5F5},
    {u"Bisque", 0xC4E4FF},
    {u"Black", 0x000000},
    {u"BlanchedAlmond", 0xCDEBFF},
    {u"Blue", 0xFF0000},
    {u"BlueViolet", 0xE22B8A},
    {u"Brown", 0x2A2AA5},
    {u"BurlyWood", 0x87B8DE},
    {u"CadetBlue", 0xA09E5F},
    {u"Chartreuse", 0x00FF7F},
    {u"Chocolate", 0x1E69D2},
    {u"Coral", 0x507FFF},
    {u"CornflowerBlue", 0xED9564},
    {u"Cornsilk", 0xDCF8FF},
    {u"Crimson", 0x3C14DC},
    {u"Cyan", 0xFFFF00},
    {u"DarkBlue", 0x8B0000},
    {u"DarkCyan", 0x8B8B00},
    {u"DarkGoldenrod", 0x0B86B8},
    {u"DarkGray", 0xA9A9A9},
    {u"DarkGreen", 0x006400},
    {u"DarkKhaki", 0x6BB7BD},
    {u"DarkMagenta", 0x8B008B},
    {u"DarkOliveGreen", 0x2F6B55},
    {u"DarkOrange", 0x008CFF},
    {u"DarkOrchid", 0xCC3299},
    {u"DarkRed", 0x00008B},
    {u"DarkSalmon", 0x7A96E9},
    {u"DarkSeaGreen", 0x8BBC8F},
    {u"DarkSlateBlue", 0x8B3D48},
    {u"DarkSlateGray", 0x4F4F2F},
    {u"DarkTurquoise", 0xD1CE00},
    {u"DarkViolet", 0xD30094},
    {u"DeepPink", 0x9314FF},
    {u"DeepSkyBlue", 0xFFBF00},
    {u"DimGray", 0x696969},
    {u"DodgerBlue", 0xFF901E},
    {u"Firebrick", 0x2222B2},
    {u"FloralWhite", 0xF0FAFF},
    {u"ForestGreen", 0x228B22},
    {u"Fuchsia", 0xFF00FF},
    {u"Gainsboro", 0xDCDCDC},
    {u"GhostWhite", 0xFFF8F8},
    {u"Gold", 0x00D7FF},
    {u"Goldenrod", 0x20A5DA},
    {u"Gray", 0x808080},
    {u"Green", 0x008000},
    {u"GreenYellow", 0x2FFFAD},
    {u"Honeydew", 0xF0FFF0},
    {u"HotPink", 0xB469FF},
    {u"IndianRed", 0x5C5CCD},
    {u"Indigo", 0x82004B},
    {u"Ivory", 0xF0FFFF},
    {u"Khaki", 0x8CE6F0},
    {u"Lavender", 0xFAE6E6},
    {u"LavenderBlush", 0xF5F0FF},
    {u"LawnGreen", 0x00FC7C},
    {u"LemonChiffon", 0xCDFAFF},
    {u"LightBlue", 0xE6D8AD},
    {u"LightCoral", 0x8080F0},
    {u"LightCyan", 0xFFFFE0},
    {u"LightGoldenrodYellow", 0xD2FAFA},
    {u"LightGray", 0xD3D3D3},
    {u"LightGreen", 0x90EE90},
    {u"LightPink", 0xC1B6FF},
    {u"LightSalmon", 0x7AA0FF},
    {u"LightSeaGreen", 0xAAB220},
    {u"LightSkyBlue", 0xFACE87},
    {u"LightSlateGray", 0x998877},
    {u"LightSteelBlue", 0xDEC4B0},
    {u"LightYellow", 0xE0FFFF},
    {u"Lime", 0x00FF00},
    {u"LimeGreen", 0x32CD32},
    {u"Linen", 0xE6F0FA},
    {u"Magenta", 0xFF00FF},
    {u"Maroon", 0x000080},
    {u"MediumAquamarine", 0xAACD66},
    {u"MediumBlue", 0xCD0000},
    {u"MediumOrchid", 0xD355BA},
    {u"MediumPurple", 0xDB7093},
    {u"MediumSeaGreen", 0x71B33C},
    {u"MediumSlateBlue", 0xEE687B},
    {u"MediumSpringGreen", 0x9AFA00},
    {u"MediumTurquoise", 0xCCD148},
    {u"MediumVioletRed", 0x8515C7},
    {u"MidnightBlue", 0x701919},
    {u"MintCream", 0xFAFFF5},
    {u"MistyRose", 0xE1E4FF},
    {u"Moccasin", 0xB5E4FF},
    {u"NavajoWhite", 0xADDEFF},
    {u"Navy", 0x800000},
    {u"OldLace", 0xE6F5FD},
    {u"Olive", 0x008080},
    {u"OliveDrab", 0x238E6B},
    {u"Orange", 0x00A5FF},
    {u"OrangeRed", 0x0045FF},
    {u"Orchid", 0xD670DA},
    {u"PaleGoldenrod", 0xAAE8EE},
    {u"PaleGreen", 0x98FB98},
    {u"PaleTurquoise", 0xEEEEAF},
    {u"PaleVioletRed", 0x9370DB},
    {u"PapayaWhip", 0xD5EFFF},
    {u"PeachPuff", 0xB9DAFF},
    {u"Peru", 0x3F85CD},
    {u"Pink", 0xCBC0FF},
    {u"Plum", 0xDDA0DD},
    {u"PowderBlue", 0xE6E0B0},
    {u"Purple", 0x800080},
    {u"Red", 0x0000FF},
    {u"RosyBrown", 0x8F8FBC},
    {u"RoyalBlue", 0xE16941},
    {u"SaddleBrown", 0x13458B},
    {u"Salmon", 0x7280FA},
    {u"SandyBrown", 0x60A4F4},
    {u"SeaGreen", 0x578B2E},
    {u"SeaShell", 0xEEF5FF},
    {u"Sienna", 0x2D52A0},
    {u"Silver", 0xC0C0C0},
    {u"SkyBlue", 0xEBCE87},
    {u"SlateBlue", 0xCD5A6A},
    {u"SlateGray", 0x908070},
    {u"Snow", 0xFAFAFF},
    {u"SpringGreen", 0x7FFF00},
    {u"SteelBlue", 0xB48246},
    {u"Tan", 0x8CB4D2},
    {u"Teal", 0x808000},
    {u"Thistle", 0xD8BFD8},
    {u"Tomato", 0x4763FF},
    {u"Turquoise", 0xD0E040},
    {u"Violet", 0xEE82EE},
    {u"Wheat", 0xB3DEF5},
    {u"White", 0xFFFFFF},
    {u"WhiteSmoke", 0xF5F5F5},
    {u"Yellow", 0x00FFFF},
    {u"YellowGreen", 0x32CD9A},
    {u"clScrollBar", SystemColor(0)},
    {u"clWindow", SystemColor(5)},
    {u"clActiveBorder", SystemColor(10)},
    {u"clButtonFace", SystemColor(15)},
    {u"clButtonHighlight", SystemColor(20)},
    {u"clBackground", SystemColor(1)},
    {u"clWindowFrame", SystemColor(6)},
    {u"clInactiveBorder", SystemColor(11)},
    {u"clButtonShadow", SystemColor(16)},
    {u"clButtonDarkShadow", SystemColor(21)},
    {u"clActiveCaption", SystemColor(2)},
    {u"clMenuText", SystemColor(7)},
    {u"clApplicationWorkSpace", SystemColor(12)},
    {u"clGrayText", SystemColor(17)},
    {u"clButtonLightShadow", SystemColor(22)},
    {u"clInactiveCaption", SystemColor(3)},
    {u"clWindowText", SystemColor(8)},
    {u"clHighlight", SystemColor(13)},
    {u"clButtonText", SystemColor(18)},
    {u"clInfoText", SystemColor(23)},
    {u"clMenuColor", SystemColor(4)},
    {u"clCaptionText", SystemColor(9)},
    {u"clHighlightText", SystemColor(14)},
    {u"clInactiveCaptionText", SystemColor(19)},
    {u"clInfoBackground", SystemColor(24)},
};

namespace {

struct TColorTables {
  TColorTables() {
    for (int i = 0; i < kColorTableCount; ++i) {
      ColorNames[i] = kKytColorTable[i].Name;
      ColorValues[i] = kKytColorTable[i].Value;
    }
  }
};

}  // namespace

String ColorNames[kColorTableCount];
TColor ColorValues[kColorTableCount];
// Must stay below the two arrays: objects of one source file are constructed in the order of their
// definitions, so the strings exist before this constructor assigns to them. Start-up code in
// another source file cannot rely on the arrays being filled yet.
static const TColorTables colorTablesFilled;

int ColorLuminanceKey(TColor Color) {
  // Resolving first lets system references sort by the colour they currently stand for, so their
  // places can differ after a change of system colours.
  const COLORREF rgb = ColorToRGB(Color);
  const long double r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  // The weights are doubles widened to long double, and their sum falls just short of 1. A wider
  // long double keeps that shortfall, so white comes to slightly under 255 and truncates to 254;
  // plain double arithmetic would round it up to 255.
  const long double key = static_cast<long double>(0.30) * r + static_cast<long double>(0.59) * g +
                          static_cast<long double>(0.11) * b;
  return static_cast<int>(key);
}

// Equal keys give +1 whichever way round they are passed, so this is no valid ordering for
// std::sort; the scans in SortColors are written around that answer.
int CompareColorLuminance(TColor A, TColor B) {
  return ColorLuminanceKey(A) < ColorLuminanceKey(B) ? -1 : 1;
}

// Quicksort on the inclusive range Lo to Hi, with the middle entry as pivot. Entries with equal
// keys may change their relative order. An empty or one-entry range returns at once, which also
// ends the recursion.
void SortColors(String* Names, TColor* Values, int Lo, int Hi) {
  if (Lo >= Hi) return;
  auto swapEntries = [&](int A, int B) {
    std::swap(Names[A], Names[B]);
    std::swap(Values[A], Values[B]);
  };
  // Two entries need one comparison: they swap only when the first is strictly darker, so equal
  // keys stay put.
  if (Hi == Lo + 1) {
    if (CompareColorLuminance(Values[Lo], Values[Hi]) == -1) swapEntries(Lo, Hi);
    return;
  }
  const int mid = (Lo + Hi) / 2;
  // Parking the pivot at Lo keeps it out of the partition and gives the downward scan its stopping
  // point.
  swapEntries(mid, Lo);
  const TColor pivot = Values[Lo];
  int i = Lo + 1;
  int j = Hi;
  // i passes entries at least as light as the pivot and j passes darker ones; each swap then
  // exchanges a dark entry on the left with a light one on the right, until the indexes cross.
  do {
    while (j >= i && CompareColorLuminance(Values[i], pivot) == 1) ++i;
    // The pivot at Lo compares as +1 with itself and stops this scan.
    while (CompareColorLuminance(Values[j], pivot) == -1) --j;
    if (j > i) swapEntries(i, j);
  } while (j > i);
  // j now rests on the last entry not darker than the pivot, or on Lo itself, so this swap puts
  // the pivot in its final place and both recursive calls can leave it out.
  swapEntries(Lo, j);
  SortColors(Names, Values, Lo, j - 1);
  SortColors(Names, Values, j + 1, Hi);
}

String ColorHexText(TColor Color) {
  static const char16_t digits[] = u"0123456789ABCDEF";
  // Moves red from the lowest byte to the highest of three: 0x507FFF becomes 0xFF7F50. The top
  // byte is dropped and system references are not resolved, so resolve them with ColorToRGB before
  // calling.
  const std::uint32_t rgb =
      (static_cast<std::uint32_t>(Color) & 0xFF) << 16 | (Color & 0xFF00) | (Color >> 16 & 0xFF);
  String text(6, u'0');
  // Fills from the last digit backwards, four bits at a time; the test reads i before lowering it,
  // so the unsigned index ends the loop after position 0.
  for (std::uint32_t i = 6, v = rgb; i-- > 0; v >>= 4) text[i] = digits[v & 0xF];
  return text;
}

bool HexTextToColor(const String& Text, TColor& Color) {
  String number = u"0";
  if (!Text.empty()) {
    // The 0x prefix makes TryStrToInt read the text as hexadecimal; without it "10" would be ten
    // instead of sixteen.
    number = u"0x";
    for (char16_t c : Text)
      number += (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
  }
  int n = 0;
  // Color is written only after a successful parse, so the caller's colour survives bad text.
  if (!TryStrToInt(number, n)) return false;
  // The same red and blue swap in the other direction: "FF7F50" gives 0x507FFF. The masks keep the
  // low 24 bits, so digits beyond the last six have no effect on the colour.
  Color = static_cast<TColor>((n >> 16 & 0xFF) | (n & 0xFF00) | (n & 0xFF) << 16);
  return true;
}
