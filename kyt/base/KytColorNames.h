#pragma once
// The colour names of the Kyt colour and font dialogs: the 140 named web colours and the 25
// system colour references, and the light-to-dark sort both dialogs run on their tables each time
// one of their windows is made.

#include "platform/vcl/rtl/Colors.h"
#include "platform/win/WinTypes.h"

struct TKytNamedColor {
  const char16_t* Name;
  TColor Value;
};

constexpr int kNamedColorCount = 140;
constexpr int kColorTableCount = 165;

// The tables as the program starts: the named colours in alphabetical order, then the system
// colours.
extern const TKytNamedColor kKytColorTable[kColorTableCount];

// The colour dialogs' tables (entries 0 to 139 named, 140 to 164 system references), sorted in
// place by every new colour dialog window.
extern String ColorNames[kColorTableCount];
extern TColor ColorValues[kColorTableCount];

// trunc(0.30 r + 0.59 g + 0.11 b) of the colour's RGB value (system references resolved), the
// sum carried in extended precision: white is 254, not 255.
int ColorLuminanceKey(TColor Color);
// -1 when A is darker than B, else +1: never equal.
int CompareColorLuminance(TColor A, TColor B);
// Entries Lo to Hi of both arrays, lightest first; a name always moves with its value.
void SortColors(String* Names, TColor* Values, int Lo, int Hi);

// Red, green and blue of a colour as the six-digit upper-case text RRGGBB.
String ColorHexText(TColor Color);
// The colour a hex field's text RRGGBB names ("ff" is blue, an empty text black); false when the
// text is no hexadecimal number.
bool HexTextToColor(const String& Text, TColor& Color);
