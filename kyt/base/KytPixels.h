#pragma once
// Pixel arithmetic of the Kyt drawing helpers on 32-bit buffers (blue, green, red, fourth byte;
// rows bottom-up): mask blending in colour and in grey, the grey fade of the skin switch, DIB
// sizes, runs of non-key pixels for window regions, and the image arrays of COM callers. Every
// conversion to an integer truncates toward zero.

#include <cstdint>
#include <vector>

#include "platform/com/SafeArray.h"
#include "platform/vcl/Gdi.h"
#include "platform/vcl/rtl/Types.h"

// Mask opacity is the mask pixel's blue byte / 255. The over-bitmap forms pair pixels position
// by position: the background buffer has the picture's size.
void BlendOverColor(BYTE* Picture, const BYTE* Mask, int Width, int Height, TColor Color);
void BlendOverBitmap(BYTE* Picture, const BYTE* Mask, int Width, int Height, const BYTE* Background);
void BlendGreyOverColor(BYTE* Picture, const BYTE* Mask, int Width, int Height, TColor Color);
void BlendGreyOverBitmap(BYTE* Picture, const BYTE* Mask, int Width, int Height, const BYTE* Background);

class TKytGrayscaler {
 public:
  // keep[i] = trunc(i × (1 − f)), grey[i] = trunc(i × f).
  void SetFactor(double Factor);
  // trunc(0.30 R + 0.59 G + 0.11 B).
  static int Luminance(int R, int G, int B);
  BYTE Keep(int Value) const { return FKeep[Value & 0xFF]; }
  BYTE Grey(int Value) const { return FGrey[Value & 0xFF]; }

 private:
  BYTE FKeep[256] = {};
  BYTE FGrey[256] = {};
};

// Moves every pixel toward its grey by Factor (0 unchanged, 1 fully grey); fourth bytes stay.
void GreyBlendPixels(TKytGrayscaler* Grayscaler, BYTE* Pixels, int ByteCount, double Factor);

// biSizeImage, or the size of the rows when it is 0.
int DibImageSize(const BITMAPINFOHEADER& Header);

// The rectangles (one row high, relative to (X0, Y0)) of the pixels in the window X0, Y0, Width,
// Height whose whole 32-bit word differs from Key. Words are a bottom-up buffer of
// BitmapWidth × BitmapHeight; the window is clipped to the bitmap.
std::vector<TRect> KeyColorRuns(const std::uint32_t* Words, int BitmapWidth, int BitmapHeight, std::uint32_t Key,
                                int X0, int Y0, int Width, int Height);

// A VT_UI1 array of (4, Width, Height), zero-filled; null for sizes that are not positive.
SAFEARRAY* AllocImageArray(int Width, int Height);
SAFEARRAY* CreateImageArray(int Width, int Height);
// Rows Top..Bottom − 1 (counted from the top) and columns Left..Right − 1 of a (channels, W, H)
// array as a new zero-filled array, bottom-up as its source; the part outside the source stays
// zero. Null when Right <= Left, Bottom <= Top or the source is not three-dimensional.
SAFEARRAY* CropImageArray(SAFEARRAY* Source, int Left, int Top, int Right, int Bottom);
