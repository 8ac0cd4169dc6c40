/*
 * Does the pixel arithmetic on caller-supplied buffers and builds the image arrays. The four
 * blending entry points share two templates, one for colour and one for grey, and differ only in
 * the small function that supplies the pixel underneath, either a fixed colour or the background
 * at the same position. The picture is both input and output, so blending twice applies the mask
 * twice. Region runs and cropping count rows from the top and convert to the bottom-up storage
 * order when they address memory.
 */
#include "kyt/base/KytPixels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// A mask byte of 255 times this gives exactly 1, and 0 gives 0, so the ends of the mask scale keep
// the picture or the background unchanged.
constexpr double kAlphaStep = 1.0 / 255;

// Blue, green, red of a resolved colour, in buffer order.
void ColorBytes(TColor Color, BYTE bytes[3]) {
  // A COLORREF has red in its lowest byte while the buffers start with blue, hence the reversed
  // shifts.
  const COLORREF rgb = ColorToRGB(Color);
  bytes[0] = static_cast<BYTE>(rgb >> 16);
  bytes[1] = static_cast<BYTE>(rgb >> 8);
  bytes[2] = static_cast<BYTE>(rgb);
}

// The sum is truncated once: under 200, over 100 and a mask of 128 (alpha about 0.502) give 149.8,
// stored as 149.
BYTE Mix(double under, double over, double alpha) { return static_cast<BYTE>(static_cast<int>(under * (1 - alpha) + over * alpha)); }

// The grey is already weighted by alpha and truncated here, so the caller must add it without
// applying alpha again.
int GreyOf(const BYTE* pixel, double alpha) {
  return static_cast<int>((pixel[2] * 0.3 + pixel[1] * 0.59 + pixel[0] * 0.11) * alpha);
}

template <class Under>
void Blend(BYTE* picture, const BYTE* mask, int width, int height, Under under) {
  // A negative width or height counts as 0, so nothing is touched.
  const long count = static_cast<long>(std::max(width, 0)) * std::max(height, 0);
  for (long i = 0; i < count; ++i) {
    BYTE* p = picture + i * 4;
    const double alpha = mask[i * 4] * kAlphaStep;
    const BYTE* u = under(i);
    for (int c = 0; c < 3; ++c) p[c] = Mix(u[c], p[c], alpha);
    // The colour blend clears the fourth byte, whereas BlendGrey leaves it as it was.
    p[3] = 0;
  }
}

template <class Under>
void BlendGrey(BYTE* picture, const BYTE* mask, int width, int height, Under under) {
  const long count = static_cast<long>(std::max(width, 0)) * std::max(height, 0);
  for (long i = 0; i < count; ++i) {
    BYTE* p = picture + i * 4;
    const double alpha = mask[i * 4] * kAlphaStep;
    // Taken before the channel loop, which overwrites the bytes it is computed from.
    const int grey = GreyOf(p, alpha);
    const BYTE* u = under(i);
    // Truncates a second time: a pure red pixel with mask 128 has grey 38, and over 200 it gives
    // 99.6 + 38, stored as 137.
    for (int c = 0; c < 3; ++c) p[c] = static_cast<BYTE>(static_cast<int>(u[c] * (1 - alpha) + grey));
  }
}

}  // namespace

void BlendOverColor(BYTE* Picture, const BYTE* Mask, int Width, int Height, TColor Color) {
  BYTE color[3];
  ColorBytes(Color, color);
  Blend(Picture, Mask, Width, Height, [&](long) { return color; });
}

void BlendOverBitmap(BYTE* Picture, const BYTE* Mask, int Width, int Height, const BYTE* Background) {
  Blend(Picture, Mask, Width, Height, [&](long i) { return Background + i * 4; });
}

void BlendGreyOverColor(BYTE* Picture, const BYTE* Mask, int Width, int Height, TColor Color) {
  BYTE color[3];
  ColorBytes(Color, color);
  BlendGrey(Picture, Mask, Width, Height, [&](long) { return color; });
}

void BlendGreyOverBitmap(BYTE* Picture, const BYTE* Mask, int Width, int Height, const BYTE* Background) {
  BlendGrey(Picture, Mask, Width, Height, [&](long i) { return Background + i * 4; });
}

// Factor must lie in 0 to 1. Both products are truncated, so at 0.5 the value 201 splits into 100
// and 100, and the sum of a kept and a grey part cannot pass 255.
void TKytGrayscaler::SetFactor(double Factor) {
  for (int i = 0; i < 256; ++i) {
    FKeep[i] = static_cast<BYTE>(static_cast<int>(i * (1 - Factor)));
    FGrey[i] = static_cast<BYTE>(static_cast<int>(i * Factor));
  }
}

int TKytGrayscaler::Luminance(int R, int G, int B) { return static_cast<int>(0.30 * R + 0.59 * G + 0.11 * B); }

void GreyBlendPixels(TKytGrayscaler* Grayscaler, BYTE* Pixels, int ByteCount, double Factor) {
  Grayscaler->SetFactor(Factor);
  // Stops before an incomplete last pixel. At factor 0.5 pure red has luminance 76, hence grey 38,
  // and its channels become red 127 + 38 = 165 and green and blue 38.
  for (int i = 0; i + 3 < ByteCount; i += 4) {
    BYTE* p = Pixels + i;
    const BYTE grey = Grayscaler->Grey(TKytGrayscaler::Luminance(p[2], p[1], p[0]));
    for (int c = 0; c < 3; ++c) p[c] = static_cast<BYTE>(Grayscaler->Keep(p[c]) + grey);
  }
}

int DibImageSize(const BITMAPINFOHEADER& Header) {
  if (Header.biSizeImage != 0) return static_cast<int>(Header.biSizeImage);
  // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, rounded up to 16
  // bytes. The height of a top-down DIB is negative, hence abs.
  return (Header.biBitCount * Header.biWidth + 31) / 32 * 4 * Header.biPlanes * std::abs(Header.biHeight);
}

std::vector<TRect> KeyColorRuns(const std::uint32_t* Words, int BitmapWidth, int BitmapHeight, std::uint32_t Key,
                                int X0, int Y0, int Width, int Height) {
  std::vector<TRect> runs;
  // Only the part of the window inside the bitmap is read; columns and rows stay relative to X0, Y0.
  const int firstColumn = std::max(0, -X0), lastColumn = std::min(Width, BitmapWidth - X0);
  const int firstRow = std::max(0, -Y0), lastRow = std::min(Height, BitmapHeight - Y0);
  for (int i = firstRow; i < lastRow; ++i) {
    // Window row i is bitmap row Y0 + i from the top: with a height of 10 and Y0 = 2, row 0 is
    // stored row 7. With a negative X0 the columns start at -X0, so indexing stays inside the row.
    const std::uint32_t* row = Words + static_cast<long>(BitmapHeight - Y0 - 1 - i) * BitmapWidth + X0;
    int start = -1;
    for (int j = firstColumn; j < lastColumn; ++j) {
      if (row[j] == Key) {
        if (start >= 0) runs.push_back(Rect(start, i, j, i + 1));
        start = -1;
      } else if (start < 0) {
        start = j;
      }
    }
    // Closes a run that reaches the clipped right edge, where no key pixel ends it.
    if (start >= 0) runs.push_back(Rect(start, i, lastColumn, i + 1));
  }
  return runs;
}

SAFEARRAY* AllocImageArray(int Width, int Height) {
  if (Width <= 0 || Height <= 0) return nullptr;
  // The leftmost SAFEARRAY dimension varies fastest, so a pixel's four bytes lie together, then
  // the pixels of a row, then the rows. The caller owns the result.
  const SAFEARRAYBOUND bounds[3] = {{4, 0}, {static_cast<ULONG>(Width), 0}, {static_cast<ULONG>(Height), 0}};
  SAFEARRAY* array = SafeArrayCreate(VT_UI1, 3, bounds);
  void* data = nullptr;
  if (array && SUCCEEDED(SafeArrayAccessData(array, &data))) {
    std::memset(data, 0, static_cast<std::size_t>(Width) * Height * 4);
    SafeArrayUnaccessData(array);
  }
  return array;
}

SAFEARRAY* CreateImageArray(int Width, int Height) { return AllocImageArray(Width, Height); }

SAFEARRAY* CropImageArray(SAFEARRAY* Source, int Left, int Top, int Right, int Bottom) {
  if (!Source || Right <= Left || Bottom <= Top || SafeArrayGetDim(Source) != 3 || SafeArrayGetElemsize(Source) != 1)
    return nullptr;
  LONG upper[3] = {};
  for (UINT d = 0; d < 3; ++d) SafeArrayGetUBound(Source, d + 1, &upper[d]);
  // Adding 1 to the upper bounds gives the sizes only when the lower bounds are 0, as in the
  // arrays made here.
  const int channels = upper[0] + 1, width = upper[1] + 1, height = upper[2] + 1;
  const int newWidth = Right - Left, newHeight = Bottom - Top;
  const SAFEARRAYBOUND bounds[3] = {
      {static_cast<ULONG>(channels), 0}, {static_cast<ULONG>(newWidth), 0}, {static_cast<ULONG>(newHeight), 0}};
  SAFEARRAY* result = SafeArrayCreate(VT_UI1, 3, bounds);
  if (!result) return nullptr;
  BYTE* from = nullptr;
  BYTE* to = nullptr;
  SafeArrayAccessData(Source, reinterpret_cast<void**>(&from));
  SafeArrayAccessData(result, reinterpret_cast<void**>(&to));
  std::memset(to, 0, static_cast<std::size_t>(channels) * newWidth * newHeight);
  const int left = std::max(Left, 0), right = std::min(Right, width);
  for (int y = std::max(Top, 0); y < std::min(Bottom, height) && left < right; ++y) {
    // Rows are stored bottom-up in both arrays.
    const BYTE* sourceRow = from + static_cast<std::size_t>(height - 1 - y) * width * channels;
    // Cropping from Top -2 to Bottom 4 gives 6 rows; source row 0 lands in stored row 3, leaving
    // the top two rows, stored as 4 and 5, zero.
    BYTE* destRow = to + static_cast<std::size_t>(newHeight - 1 - (y - Top)) * newWidth * channels;
    std::memcpy(destRow + static_cast<std::size_t>(left - Left) * channels, sourceRow + static_cast<std::size_t>(left) * channels,
                static_cast<std::size_t>(right - left) * channels);
  }
  SafeArrayUnaccessData(result);
  SafeArrayUnaccessData(Source);
  return result;
}
