/*
 * Prepares a shadow picture and stretches it to the wanted size, in functions that keep no state.
 * ShadowGeometry turns skin values into a clipped source rectangle and stretch values,
 * PremultiplyShadow merges colour and alpha into one buffer, and RenderShadowPixels samples that
 * buffer for the output. ClampStretch runs both in the geometry and again before rendering, so the
 * index arithmetic there can rely on its ranges.
 */
#include "kyt-media/ShadowPicture.h"

#include <algorithm>

TShadowGeometry ShadowGeometry(const TRect& SkinRect, const TPoint& LeftTop,
                               const TPoint& RightBottom, int PictureWidth, int PictureHeight) {
  TShadowGeometry g;
  const int left = std::clamp(SkinRect.Left, 0, std::max(PictureWidth, 0));
  const int top = std::clamp(SkinRect.Top, 0, std::max(PictureHeight, 0));
  // Uses the clipped left as lower bound, so the width can't be negative. For a picture 100 wide,
  // a rectangle from 120 to 150 becomes 100 to 100 and is empty.
  const int right = std::clamp(SkinRect.Right, left, std::max(PictureWidth, left));
  const int bottom = std::clamp(SkinRect.Bottom, top, std::max(PictureHeight, top));
  g.SkinRect = TRect(left, top, right, bottom);
  const int width = right - left, height = bottom - top;
  g.LeftTop = LeftTop;
  g.RightMargin = MarginOf(width, RightBottom.X);
  g.TopMargin = MarginOf(height, RightBottom.Y);
  ClampStretch(width, height, g.LeftTop, g.RightMargin, g.TopMargin);
  return g;
}

int ShadowSpacing(int Spacing) { return std::clamp(Spacing, -MaxShadowSpacing, MaxShadowSpacing); }

// Subtracts in 64 bits, since an extreme coordinate could overflow an int. With size 60,
// coordinate 40 leaves 20, 70 leaves 0 and -5 leaves 60.
int MarginOf(int Size, int Coordinate) {
  return static_cast<int>(
      std::clamp<long long>(static_cast<long long>(Size) - Coordinate, 0, std::max(Size, 0)));
}

void ClampStretch(int Width, int Height, TPoint& LeftTop, int& RightMargin, int& TopMargin) {
  // The point names a pixel and so ends at Width - 1, while a margin is a count and may reach the
  // full width.
  LeftTop.X = std::clamp(LeftTop.X, 0, std::max(Width - 1, 0));
  LeftTop.Y = std::clamp(LeftTop.Y, 0, std::max(Height - 1, 0));
  RightMargin = std::clamp(RightMargin, 0, std::max(Width, 0));
  TopMargin = std::clamp(TopMargin, 0, std::max(Height, 0));
}

TShadowPixels PremultiplyShadow(const TShadowPixels& Colour, const TShadowPixels& AlphaPicture,
                                std::size_t Count, bool HideOpaquePixels, int Alpha) {
  if (Count == 0 || Colour.size() != Count || AlphaPicture.size() != Count) return {};
  const std::uint32_t scale = static_cast<std::uint32_t>(std::clamp(Alpha, 0, 255));
  TShadowPixels out(Count);
  for (std::size_t i = 0; i < Count; ++i) {
    std::uint32_t a = AlphaPicture[i] & 0xFF;
    // Tested on the picture's own alpha, before the scaling below lowers it.
    if (HideOpaquePixels && a == 255) {
      out[i] = 0;
      continue;
    }
    // The shift divides by 256, so 255 has to be left out to keep full strength: it would turn 200
    // into 199. With Alpha 128, 200 becomes 100.
    if (scale != 255) a = (scale * a) >> 8;
    const std::uint32_t c = Colour[i];
    // Each colour byte is multiplied by the scaled alpha and can't exceed it, as premultiplied
    // pixels require: 255 at alpha 100 gives 99.
    const std::uint32_t b = ((c & 0xFF) * a) >> 8, g = (((c >> 8) & 0xFF) * a) >> 8,
                        r = (((c >> 16) & 0xFF) * a) >> 8;
    out[i] = b | (g << 8) | (r << 16) | (a << 24);
  }
  return out;
}

TShadowPixels RenderShadowPixels(const TShadowPixels& Buffer, int Width, int Height, TPoint LeftTop,
                                 int RightMargin, int TopMargin, int W, int H) {
  if (W < 1 || H < 1 || Width < 1 || Height < 1 ||
      Buffer.size() != static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height))
    return {};
  ClampStretch(Width, Height, LeftTop, RightMargin, TopMargin);
  // The source column of each output column, and the source row of each output row.
  auto map = [](int n, int size, int target, int low, int margin) {
    // The far margin is tested first and wins where the two ends overlap. With size 50, target
    // 200, low 10 and margin 15, outputs 0 to 10 map to themselves, 11 to 185 repeat source 11,
    // and 186 to 199 take 36 to 49.
    if (n > target - margin) return n + (size - target);
    if (n > low) return std::min(low + 1, size - 1);
    return n;
  };
  std::vector<int> columns(W), rows(H);
  for (int x = 0; x < W; ++x) columns[x] = map(x, Width, W, LeftTop.X, RightMargin);
  for (int y = 0; y < H; ++y) rows[y] = map(y, Height, H, LeftTop.Y, TopMargin);
  TShadowPixels out(static_cast<std::size_t>(W) * static_cast<std::size_t>(H));
  for (int y = 0; y < H; ++y) {
    const std::uint32_t* source = Buffer.data() + static_cast<std::size_t>(rows[y]) * Width;
    std::uint32_t* target = out.data() + static_cast<std::size_t>(y) * W;
    for (int x = 0; x < W; ++x) target[x] = source[columns[x]];
  }
  return out;
}
