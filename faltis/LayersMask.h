#pragma once
// The product mask drawn over a view's composed canvas: on screen it shades what lies outside
// the product's printable shape; for print and export it makes that outside transparent. Each
// product shape is a subclass that draws its outside; masks are reference counted.

#include <cstdint>

#include "interfaces/ZorbTinctor3.h"
#include "platform/com/SafeArray.h"

class TLayersMask {
 public:
  // Takes the image painter of the moment: make masks after the painters.
  TLayersMask();
  TLayersMask(const TLayersMask&) = delete;
  TLayersMask& operator=(const TLayersMask&) = delete;

  int AddRef() { return ++FRefCount; }
  // At 0 the mask is deleted.
  int Release();
  // Stored only: they show once the list composes again.
  void SetColor(std::uint32_t Color) { FColor = Color; }
  void SetAlpha(int Alpha) { FAlpha = Alpha; }
  void SetClip(bool Clip) { FClip = Clip; }
  std::uint32_t GetColor() const { return FColor; }
  int GetAlpha() const { return FAlpha; }
  bool GetClip() const { return FClip; }

  // Shading: the outside blended with the colour at the alpha, the inside untouched. Clip: the
  // fourth byte of every pixel becomes 255 inside and 0 outside. False, with the canvas as it
  // was, when the clip mode's scratch picture cannot be made.
  virtual bool Apply(SAFEARRAY* Canvas);

 protected:
  virtual ~TLayersMask() = default;
  // True for a mask that draws the same shading in clip mode.
  virtual bool ShadesOnly() const { return false; }
  // Fills everything outside the shape with the painter's current pen and brush; the painter is
  // started on a Width x Height picture.
  virtual void DrawOutside(IImagePaint3* Painter, int Width, int Height) = 0;

 private:
  TImagePaint3* FPainter;
  int FRefCount = 1;
  std::uint32_t FColor = 0;
  int FAlpha = 127;
  bool FClip = false;
};
