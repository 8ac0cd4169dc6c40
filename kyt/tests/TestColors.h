// Colours as the tests' pixels read them: TColor holds blue, green, red from the high byte down.
#pragma once

#include "platform/vcl/rtl/Colors.h"

inline constexpr TColor kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;
inline constexpr TColor kBlack = 0x000000, kWhite = 0xFFFFFF;

inline TColor Rgb(int R, int G, int B) { return static_cast<TColor>(R | G << 8 | B << 16); }

// The colour as a pixel reads (system colours resolved).
inline TColor Rgb(TColor Color) { return static_cast<TColor>(ColorToRGB(Color)); }
