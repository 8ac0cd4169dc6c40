// Fills, pixel buffers and image arrays of bitmaps.

#include <algorithm>
#include <cstring>

#include "kyt/Kytdrawing.h"

namespace {

// The height stays positive, which makes GetDIBits deliver the bottom row first; the row
// arithmetic in GetBitmapRectBits32 depends on it.
BITMAPINFO Header32(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * 4 * height;
  return info;
}

// The bitmap's rows into Bits, bottom-up; fourth bytes read as 0, so whole words compare with
// colours.
void ReadBits(TBitmap* bitmap, BYTE* bits) {
  const int width = bitmap->Width(), height = bitmap->Height();
  // An empty bitmap leaves the buffer untouched, so callers clear it beforehand if they need
  // defined content.
  if (width <= 0 || height <= 0) return;
  BITMAPINFO info = Header32(width, height);
  GetDIBits(bitmap->Canvas()->Handle(), bitmap->Handle(), 0, height, bits, &info, DIB_RGB_COLORS);
  const std::size_t count = static_cast<std::size_t>(width) * height;
  for (std::size_t i = 0; i < count; ++i) bits[i * 4 + 3] = 0;
}

}  // namespace

// Paints one-pixel rows by opaque, empty text output, which fills with the DC's background colour
// and needs no brush for each shade.
void DrawVerticalGradient(TCanvas* Canvas, TColor From, TColor To, const TRect& Rect) {
  // Avoids dividing by a zero height below; an upside-down rectangle passes this test but runs no
  // rows.
  if (Rect.Bottom == Rect.Top) return;
  const COLORREF from = ColorToRGB(From), to = ColorToRGB(To);
  const double height = Rect.Bottom - Rect.Top;
  double value[3], step[3];
  for (int c = 0; c < 3; ++c) {
    const int shift = 8 * c;  // red, green, blue
    value[c] = (from >> shift) & 0xFF;
    // The change per row, kept as a double so fractions add up. From 0 to 255 over 5 rows the step
    // is 51, and the rows get 0, 51, 102, 153 and 204.
    step[c] = (static_cast<double>((to >> shift) & 0xFF) - value[c]) / height;
  }
  HDC dc = Canvas->Handle();
  // Called here to learn the old colour, which is put back after the loop.
  const COLORREF previous = SetBkColor(dc, from);
  for (int y = Rect.Top; y < Rect.Bottom; ++y) {
    SetBkColor(dc, RGB(static_cast<int>(value[0]), static_cast<int>(value[1]), static_cast<int>(value[2])));
    for (int c = 0; c < 3; ++c) value[c] += step[c];
    const RECT row{Rect.Left, y, Rect.Right, y + 1};
    ExtTextOut(dc, 0, 0, ETO_OPAQUE, &row, nullptr, 0, nullptr);
  }
  SetBkColor(dc, previous);
}

// Fills with the background colour currently set in the DC, not with the canvas brush. Edges may
// come in either order: Left 10 and Right 4 fill columns 4 to 9.
BOOL FillSolidRect(TCanvas* Canvas, int Left, int Top, int Right, int Bottom) {
  const RECT rect{std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom)};
  return ExtTextOut(Canvas->Handle(), 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

// The caller frees the buffer with delete[]. An empty bitmap yields one zero byte, not null.
BYTE* GetBitmapBits32(TBitmap* Bitmap) {
  const std::size_t size = static_cast<std::size_t>(std::max(Bitmap->Width(), 0)) * std::max(Bitmap->Height(), 0) * 4;
  BYTE* bits = new BYTE[std::max<std::size_t>(size, 1)]();
  ReadBits(Bitmap, bits);
  return bits;
}

// The buffer has the size of Rect, not of its overlap with the bitmap; pixels outside the bitmap
// stay zero. The caller frees it with delete[].
BYTE* GetBitmapRectBits32(TBitmap* Bitmap, TRect Rect) {
  const int width = std::max(Rect.Width(), 0), height = std::max(Rect.Height(), 0);
  BYTE* result = new BYTE[std::max<std::size_t>(static_cast<std::size_t>(width) * height * 4, 1)]();
  const int bitmapWidth = Bitmap->Width(), bitmapHeight = Bitmap->Height();
  const int left = std::max(Rect.Left, 0), right = std::min(Rect.Right, bitmapWidth);
  const int top = std::max(Rect.Top, 0), bottom = std::min(Rect.Bottom, bitmapHeight);
  if (left >= right || top >= bottom) return result;
  BYTE* whole = GetBitmapBits32(Bitmap);
  for (int y = top; y < bottom; ++y) {
    // Both buffers are bottom-up, so y is mirrored in each by its own height. With Rect (-2, 0, 4,
    // 3), row 0 goes to buffer row 2 and starts at column 2, since left is clipped to 0.
    const BYTE* from = whole + (static_cast<std::size_t>(bitmapHeight - 1 - y) * bitmapWidth + left) * 4;
    BYTE* to = result + (static_cast<std::size_t>(height - 1 - (y - Rect.Top)) * width + (left - Rect.Left)) * 4;
    std::memcpy(to, from, static_cast<std::size_t>(right - left) * 4);
  }
  delete[] whole;
  return result;
}

// The caller owns the returned array. It is null when allocation fails.
SAFEARRAY* BitmapToImageArray(TBitmap* Bitmap) {
  SAFEARRAY* array = AllocImageArray(Bitmap->Width(), Bitmap->Height());
  BYTE* data = nullptr;
  if (array && SUCCEEDED(SafeArrayAccessData(array, reinterpret_cast<void**>(&data)))) {
    ReadBits(Bitmap, data);
    // The access lock must be released, or the array could not be destroyed later.
    SafeArrayUnaccessData(array);
  }
  return array;
}

void CopyBitmapMask(TBitmap* Source, TBitmap* Dest, TColor TransparentColor) {
  Dest->Assign(Source);
  Dest->Mask(TransparentColor);
}
