#pragma once
// Key helpers shared by the added skin-data types: font groups under any key names, and the
// rectangle-with-corners pieces several types repeat.

#include "platform/skinpack/Skindata.h"

struct TKytFontKeys {
  String Name, Height, Style, Color;
};
// Prefix + "FontName" + Suffix and so on.
TKytFontKeys FontKeys(const String& Prefix, const String& Suffix = String());

// Written name, height, style, colour; StyleFirst writes the style before the height.
void DefineFontGroup(TspSkinKeys& K, TspSkinFont& Font, const TKytFontKeys& Keys,
                     const TspSkinFont& Missing, bool StyleFirst = false);
// Integers whose missing value is 0 (or Missing).
void DefineInts(TspSkinKeys& K, std::initializer_list<std::pair<const char16_t*, int*>> Keys,
                int Missing = 0);
void DefineRects(TspSkinKeys& K, std::initializer_list<std::pair<const char16_t*, TRect*>> Keys);
void DefinePoints(TspSkinKeys& K, std::initializer_list<std::pair<const char16_t*, TPoint*>> Keys);

// A rectangle with its left-top and right-bottom points.
struct TKytSkinPiece {
  TRect Rect;
  TPoint LT, RB;
  void DefineKeys(TspSkinKeys& K, const String& RectKey, const String& LTKey, const String& RBKey);
};
// A rectangle, its client rectangle and its four corner points.
struct TKytSkinFrame {
  TRect Rect, ClRect;
  TPoint LT, RT, LB, RB;
  void DefineKeys(TspSkinKeys& K, const String& RectKey, const String& ClRectKey,
                  const String& Tag);
};
