#include "kyt-media/Kytresizemanager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace Kytresizemanager {

SAFEARRAY* CreateImageArray(int Channels, int Width, int Height) {
  if (Channels <= 0 || Width <= 0 || Height <= 0) return nullptr;
  const SAFEARRAYBOUND bounds[3] = {
      {ULONG(Channels), 0}, {ULONG(Width), 0}, {ULONG(Height), 0}};
  return SafeArrayCreate(VT_UI1, 3, bounds);  // zero-filled
}

bool GetImageArraySize(SAFEARRAY* Image, int& Width, int& Height) {
  if (Image == nullptr) return false;
  LONG lower[2], upper[2];
  for (UINT dim = 2; dim <= 3; ++dim) {
    if (FAILED(SafeArrayGetLBound(Image, dim, &lower[dim - 2])) ||
        FAILED(SafeArrayGetUBound(Image, dim, &upper[dim - 2])))
      return false;
  }
  const long long width = (long long)upper[0] - lower[0] + 1;
  const long long height = (long long)upper[1] - lower[1] + 1;
  if (width < 0 || height < 0 || width > INT_MAX || height > INT_MAX) return false;
  Width = int(width);
  Height = int(height);
  return true;
}

}  // namespace Kytresizemanager

namespace {

// The bytes of a picture the samplers can read (4 bytes per pixel) of at least 2 x 2 pixels;
// null for any other array.
BYTE* PixelsOf(SAFEARRAY* Image, int& Width, int& Height) {
  VARTYPE type = VT_EMPTY;
  LONG lower = 0, upper = -1;
  if (Image == nullptr || SafeArrayGetDim(Image) != 3 || FAILED(SafeArrayGetVartype(Image, &type)) ||
      type != VT_UI1 || FAILED(SafeArrayGetLBound(Image, 1, &lower)) ||
      FAILED(SafeArrayGetUBound(Image, 1, &upper)) || (long long)upper - lower + 1 != 4)
    return nullptr;
  int width = 0, height = 0;
  if (!Kytresizemanager::GetImageArraySize(Image, width, height) || width < 2 || height < 2) return nullptr;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(Image, &data))) return nullptr;
  SafeArrayUnaccessData(Image);  // the bytes stay where they are while the array lives
  if (data == nullptr) return nullptr;
  Width = width;
  Height = height;
  return static_cast<BYTE*>(data);
}

// The cubic Hermite weights of the value and the slope at 0 and at 1.
struct Hermite {
  double value0, value1, slope0, slope1;
  explicit Hermite(double t) {
    const double t2 = t * t, t3 = t2 * t;
    value0 = 2 * t3 - 3 * t2 + 1;
    value1 = -2 * t3 + 3 * t2;
    slope0 = t3 - 2 * t2 + t;
    slope1 = t3 - t2;
  }
};

}  // namespace

bool TKytResizeManager::Resize(SAFEARRAY* Source, SAFEARRAY* Destination, COLORREF Background, int Mode) {
  if (Mode & rmFit) return ResizeFit(Source, Destination, Background, Mode - rmFit);
  return ResizeStretch(Source, Destination, Mode);
}

bool TKytResizeManager::Attach(SAFEARRAY* Source) {
  int width = 0, height = 0;
  const BYTE* pixels = PixelsOf(Source, width, height);
  if (pixels == nullptr) return false;
  FWidth = width;
  FHeight = height;
  FPixels = pixels;
  return true;
}

bool TKytResizeManager::ResizeFit(SAFEARRAY* Source, SAFEARRAY* Destination, COLORREF Background,
                                  int Interpolation) {
  int dw = 0, dh = 0;
  if (!Attach(Source)) return false;
  BYTE* target = PixelsOf(Destination, dw, dh);
  if (target == nullptr) return false;
  const double gx = double(FWidth) / dw, gy = double(FHeight) / dh;
  const double scale = std::max(gx, gy) >= 1 ? std::max(gx, gy) : 1.0;
  const BYTE back[3] = {BYTE(Background >> 16), BYTE(Background >> 8), BYTE(Background)};
  if (scale > 1.0) {
    Reduce(target, dw, dh, scale, back);
    return true;
  }
  for (int i = 0; i < dh; ++i) {
    const double y = FHeight * 0.5 + (i - dh * 0.5) * scale;
    for (int j = 0; j < dw; ++j) {
      const double x = FWidth * 0.5 + (j - dw * 0.5) * scale;
      BYTE* pixel = target + (std::size_t(i) * dw + j) * 4;
      for (int c = 0; c < 3; ++c) pixel[c] = Sample(x, y, c, back[c], Interpolation);
      pixel[3] = 0;
    }
  }
  return true;
}

// Box averaging: every source pixel goes into the one target pixel its centred, scaled position
// falls in. Positions only grow along a row or a column, so a row adds up runs of equal target
// columns before touching the sums.
void TKytResizeManager::Reduce(BYTE* Target, int TargetWidth, int TargetHeight, double Scale,
                               const BYTE Back[3]) const {
  const auto place = [Scale](int at, int sourceSize, int targetSize) {
    const int t = int((at - sourceSize * 0.5) / Scale + targetSize * 0.5);
    return std::clamp(t, 0, targetSize - 1);
  };
  // Runs of source columns: run k covers columns runStart[k] .. runStart[k + 1] - 1.
  std::vector<int> runStart, runColumn;
  for (int j = 0; j < FWidth; ++j) {
    const int tx = place(j, FWidth, TargetWidth);
    if (runColumn.empty() || runColumn.back() != tx) {
      runStart.push_back(j);
      runColumn.push_back(tx);
    }
  }
  runStart.push_back(FWidth);
  const std::size_t cells = std::size_t(TargetWidth) * TargetHeight;
  std::vector<std::uint64_t> sums(cells * 3, 0);
  std::vector<std::uint32_t> counts(cells, 0);
  // Adds the source rows that fall into target rows First .. Last - 1: each target cell is summed
  // by one band only, in row order, so bands can run side by side and give the same sums.
  const auto addBand = [&](int First, int Last) {
    for (int i = 0; i < FHeight; ++i) {
      const int targetRow = place(i, FHeight, TargetHeight);
      if (targetRow < First) continue;
      if (targetRow >= Last) break;
      const std::size_t rowCell = std::size_t(targetRow) * TargetWidth;
      const BYTE* row = FPixels + std::size_t(i) * FWidth * 4;
      for (std::size_t k = 0; k + 1 < runStart.size(); ++k) {
        std::uint64_t b = 0, g = 0, r = 0;
        for (int j = runStart[k]; j < runStart[k + 1]; ++j) {
          b += row[j * 4];
          g += row[j * 4 + 1];
          r += row[j * 4 + 2];
        }
        const std::size_t cell = rowCell + runColumn[k];
        sums[cell * 3] += b;
        sums[cell * 3 + 1] += g;
        sums[cell * 3 + 2] += r;
        counts[cell] += std::uint32_t(runStart[k + 1] - runStart[k]);
      }
    }
  };
  // A photo of several megapixels is read by a band per core; a small picture is not worth a
  // thread.
  constexpr std::size_t kPixelsPerBand = std::size_t(1) << 20;
  const std::size_t pixels = std::size_t(FWidth) * FHeight;
  const int bands = int(std::clamp<std::size_t>(
      std::min<std::size_t>(pixels / kPixelsPerBand, std::thread::hardware_concurrency()), 1,
      std::size_t(TargetHeight)));
  std::vector<std::thread> helpers;
  for (int band = 1; band < bands; ++band)
    helpers.emplace_back(addBand, TargetHeight * band / bands, TargetHeight * (band + 1) / bands);
  addBand(0, TargetHeight / bands);
  for (std::thread& helper : helpers) helper.join();
  for (std::size_t cell = 0; cell < cells; ++cell) {
    BYTE* pixel = Target + cell * 4;
    for (int c = 0; c < 3; ++c)
      pixel[c] = counts[cell] ? BYTE(sums[cell * 3 + c] / counts[cell]) : Back[c];
    pixel[3] = 0;
  }
}

bool TKytResizeManager::ResizeStretch(SAFEARRAY* Source, SAFEARRAY* Destination, int Interpolation) {
  int dw = 0, dh = 0;
  if (!Attach(Source)) return false;
  BYTE* target = PixelsOf(Destination, dw, dh);
  if (target == nullptr) return false;
  const double fx = double(FWidth - 1) / (dw - 1), fy = double(FHeight - 1) / (dh - 1);
  for (int i = 0; i < dh; ++i) {
    for (int j = 0; j < dw; ++j) {
      BYTE* pixel = target + (std::size_t(i) * dw + j) * 4;
      for (int c = 0; c < 3; ++c) pixel[c] = Sample(j * fx, i * fy, c, 0, Interpolation);
      pixel[3] = 0;
    }
  }
  return true;
}

BYTE TKytResizeManager::Sample(double X, double Y, int Channel, BYTE Fallback, int Interpolation) const {
  if (Interpolation == riBilinear) return SampleBilinear(X, Y, Channel, Fallback);
  if (Interpolation == riBicubic) return SampleBicubic(X, Y, Channel, Fallback);
  return SampleNearest(X, Y, Channel, Fallback);
}

BYTE TKytResizeManager::SampleNearest(double X, double Y, int Channel, BYTE Fallback) const {
  if (FPixels == nullptr || !(X >= 0 && X < FWidth && Y >= 0 && Y < FHeight)) return Fallback;
  return Pixel(int(std::floor(X)), int(std::floor(Y)), Channel);
}

// A point on the last column (or row) belongs to the cell before it, at its far edge, so that
// sampling a pixel's own position gives that pixel there too.
bool TKytResizeManager::Cell(double X, double Y, int& Ix, int& Iy, double& Fx, double& Fy) const {
  if (FPixels == nullptr || !(X >= 0 && X < FWidth && Y >= 0 && Y < FHeight)) return false;
  Ix = int(std::floor(X));
  Iy = int(std::floor(Y));
  Fx = X - Ix;
  Fy = Y - Iy;
  if (Ix == FWidth - 1) {
    --Ix;
    Fx = 1;
  }
  if (Iy == FHeight - 1) {
    --Iy;
    Fy = 1;
  }
  return true;
}

BYTE TKytResizeManager::SampleBilinear(double X, double Y, int Channel, BYTE Fallback) const {
  int ix, iy;
  double fx, fy;
  if (!Cell(X, Y, ix, iy, fx, fy)) return Fallback;
  const double value = (1 - fx) * (1 - fy) * Pixel(ix, iy, Channel) + fx * (1 - fy) * Pixel(ix + 1, iy, Channel) +
                       fx * fy * Pixel(ix + 1, iy + 1, Channel) + (1 - fx) * fy * Pixel(ix, iy + 1, Channel);
  return BYTE(std::clamp(int(value), 0, 255));
}

BYTE TKytResizeManager::SampleBicubic(double X, double Y, int Channel, BYTE Fallback) const {
  int ix, iy;
  double fx, fy;
  if (!Cell(X, Y, ix, iy, fx, fy)) return Fallback;
  const auto p = [&](int x, int y) {
    return double(Pixel(std::clamp(x, 0, FWidth - 1), std::clamp(y, 0, FHeight - 1), Channel));
  };
  const Hermite wt(fx), wu(fy);
  double value = 0;
  for (int cy = 0; cy < 2; ++cy) {
    const double valueU = cy ? wu.value1 : wu.value0, slopeU = cy ? wu.slope1 : wu.slope0;
    for (int cx = 0; cx < 2; ++cx) {
      const double valueT = cx ? wt.value1 : wt.value0, slopeT = cx ? wt.slope1 : wt.slope0;
      const int x = ix + cx, y = iy + cy;
      const double f = p(x, y);
      const double dx = (p(x + 1, y) - p(x - 1, y)) / 2;
      const double dy = (p(x, y + 1) - p(x, y - 1)) / 2;
      const double dxy = (p(x + 1, y + 1) + p(x - 1, y - 1) - p(x + 1, y - 1) - p(x - 1, y + 1)) / 4;
      value += f * valueT * valueU + dx * slopeT * valueU + dy * valueT * slopeU + dxy * slopeT * slopeU;
    }
  }
  if (value < 0) return 0;
  if (value > 255) return 255;
  return BYTE(value);
}
