#pragma once
// A memory DC with a bitmap, kept between paints of the control window and made again only when
// the window's size changes; and the copy of a rendering onto a device.

#include "platform/vcl/Gdi.h"

class LucernBitmap {
 public:
  LucernBitmap() = default;
  ~LucernBitmap() { Free(); }
  LucernBitmap(const LucernBitmap&) = delete;
  LucernBitmap& operator=(const LucernBitmap&) = delete;

  // The DC, holding a bitmap of width x height compatible with `like`; null when either
  // cannot be made.
  HDC Fit(HDC like, int width, int height);
  bool Holds(int width, int height) const {
    return bitmap_ != nullptr && width_ == width && height_ == height;
  }
  HDC Dc() const { return dc_; }
  void Free();

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

// Copies a rendering of width x height, 3 bytes per pixel and bottom-up (RenderView's), onto `dc`
// at (x, y).
void DrawRendering(HDC dc, int x, int y, int width, int height, const BYTE* pixels);
