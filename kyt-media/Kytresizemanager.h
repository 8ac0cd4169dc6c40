#pragma once
// The browsers' thumbnail pictures: pixel arrays (VT_UI1, bounds (4, width, height), blue, green,
// red and an unused fourth byte per pixel, rows bottom-up) and the resize manager that fits or
// stretches one into another.

#include <memory>

#include "platform/com/SafeArray.h"
#include "platform/vcl/rtl/Colors.h"

// In a namespace: ZorbFaltis also links the cover program's and the skin engine's routines of
// these names.
namespace Kytresizemanager {

// A new zero-filled VT_UI1 array of the bounds (Channels, Width, Height); null for sizes that are
// not positive or too large.
SAFEARRAY* CreateImageArray(int Channels, int Width, int Height);
// False for no array or one whose second or third bound cannot be read; otherwise the element
// counts of those two dimensions.
bool GetImageArraySize(SAFEARRAY* Image, int& Width, int& Height);

struct ImageArrayFree {
  void operator()(SAFEARRAY* Image) const { SafeArrayDestroy(Image); }
};
using TImageArray = std::unique_ptr<SAFEARRAY, ImageArrayFree>;

}  // namespace Kytresizemanager

// Interpolation of the resize operations: any other value samples the nearest pixel.
constexpr int riBilinear = 1;
constexpr int riBicubic = 2;
// The mode bit of Resize that fits (keeping the aspect) instead of stretching.
constexpr int rmFit = 0x100;

class TKytResizeManager {
 public:
  // Fit with bit 0x100 of Mode (interpolation Mode - 0x100), else stretch (interpolation Mode).
  bool Resize(SAFEARRAY* Source, SAFEARRAY* Destination, COLORREF Background, int Mode);
  // Takes a picture of at least 2 x 2 pixels whose data holds 4 bytes per pixel.
  bool Attach(SAFEARRAY* Source);
  // The picture centred in Destination, never enlarged and keeping its aspect; Background around.
  bool ResizeFit(SAFEARRAY* Source, SAFEARRAY* Destination, COLORREF Background, int Interpolation);
  // The picture over the whole of Destination.
  bool ResizeStretch(SAFEARRAY* Source, SAFEARRAY* Destination, int Interpolation);

  // Channel 0 blue, 1 green, 2 red of the attached picture at (X, Y) in stored rows; Fallback
  // where the point lies outside it.
  BYTE SampleNearest(double X, double Y, int Channel, BYTE Fallback) const;
  BYTE SampleBilinear(double X, double Y, int Channel, BYTE Fallback) const;
  BYTE SampleBicubic(double X, double Y, int Channel, BYTE Fallback) const;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

 private:
  BYTE Sample(double X, double Y, int Channel, BYTE Fallback, int Interpolation) const;
  BYTE Pixel(int X, int Y, int Channel) const { return FPixels[Channel + (X + Y * FWidth) * 4]; }
  // The cell whose corners (Ix, Iy) .. (Ix + 1, Iy + 1) hold (X, Y), with the fractions; false
  // when the point lies outside.
  bool Cell(double X, double Y, int& Ix, int& Iy, double& Fx, double& Fy) const;
  void Reduce(BYTE* Target, int TargetWidth, int TargetHeight, double Scale, const BYTE Back[3]) const;

  int FWidth = 0;
  int FHeight = 0;
  const BYTE* FPixels = nullptr;
};
