/*
 * Keeps one memory DC and its bitmap for reuse while the requested size stays the same, and sends
 * finished pixel rows to a device.
 */
#include "lucern/Lucernbitmap.h"

HDC LucernBitmap::Fit(HDC like, int width, int height) {
  if (Holds(width, height)) return dc_;
  Free();
  dc_ = CreateCompatibleDC(like);
  if (dc_ == nullptr) return nullptr;
  bitmap_ = CreateCompatibleBitmap(like, width, height);
  if (bitmap_ == nullptr) {
    Free();
    return nullptr;
  }
  previous_ = SelectObject(dc_, bitmap_);
  width_ = width;
  height_ = height;
  return dc_;
}

void LucernBitmap::Free() {
  // GDI won't delete a bitmap that is still selected into a DC, so the earlier one goes back
  // first.
  if (dc_ != nullptr && previous_ != nullptr) SelectObject(dc_, previous_);
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  if (dc_ != nullptr) DeleteDC(dc_);
  dc_ = nullptr;
  bitmap_ = nullptr;
  previous_ = nullptr;
  width_ = height_ = 0;
}

void DrawRendering(HDC dc, int x, int y, int width, int height, const BYTE* pixels) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A positive height means bottom-up rows; GDI expects them padded to 4 bytes, so 3 pixels take
  // 12.
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, x, y, width, height, 0, 0, 0, height, pixels, &info, DIB_RGB_COLORS);
}
