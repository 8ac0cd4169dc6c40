// The renderer against a plain pixel-by-pixel reading of the rules, on many small random views:
// any zoom (negative too), centre, size, mask and background style, with 3 and 4 bytes a pixel
// over buffers whose every byte starts random, so that pixels left alone are checked as well.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "lucern/Lucernview.h"

namespace {

// The fields stand in the order the bytes have in a pixel, blue first, and the brace initialisers
// below rely on that order.
struct Channels {
  BYTE b, g, r;
};

// Turns a colour into its three bytes. A value that cannot be translated, such as a system colour
// index that names nothing, counts as black.
Channels ChannelsOf(OLE_COLOR color) {
  COLORREF value = 0;
  if (FAILED(OleTranslateColor(color, nullptr, &value))) value = 0;
  return {GetBValue(value), GetGValue(value), GetRValue(value)};
}

// Every view pixel on its own: its sample point from carried sums, the picture pixel under it,
// then the mask, or else the background.
void ReferenceRender(const LucernView& view, const LucernImage& image, int a, int b, int s,
                     BYTE* buffer) {
  // Rows are rounded up to a multiple of four bytes: 5 pixels of 3 bytes give (15 + 3) / 4 * 4 =
  // 16.
  const std::int64_t stride = (std::int64_t{a} * s + 3) / 4 * 4;
  const Channels mask = ChannelsOf(view.maskColor), back = ChannelsOf(view.backColor);
  // The sum is an int and is clamped before the cast, so 250 + 16 gives 255 and does not wrap
  // round to 10.
  const auto shade = [](BYTE v, int by) { return static_cast<BYTE>(std::clamp(v + by, 0, 255)); };
  const Channels light{shade(back.b, 16), shade(back.g, 16), shade(back.r, 16)};
  const Channels dark{shade(back.b, -16), shade(back.g, -16), shade(back.r, -16)};
  // Style 0 clears row padding and fourth bytes too. With other styles those bytes keep the random
  // values they started with.
  if (view.backStyle == 0) std::memset(buffer, 0, static_cast<std::size_t>(b * stride));
  const VisibleRect r = GetVisibleRect(view, a, b);
  const bool finite = std::isfinite(r.left) && std::isfinite(r.right) && std::isfinite(r.top) &&
                      std::isfinite(r.bottom);
  const LONG w = image.width, h = image.height;
  const bool picture = finite && image.HasPixels() && w > 0 && h > 0;
  // The samples span the rectangle from edge to edge, so there is one step fewer than pixels: a
  // width of 10 over 5 columns steps by 2.5. A single column has no step, and the test avoids
  // dividing by zero.
  const double dx = a > 1 ? (r.right - r.left) / (a - 1) : 0.0;
  const double dy = b > 1 ? (r.bottom - r.top) / (b - 1) : 0.0;
  const auto put = [](BYTE* at, Channels c) {
    at[0] = c.b;
    at[1] = c.g;
    at[2] = c.r;
  };
  // Halves are rounded down, as 255 with 0 gives 127. A fourth byte is not touched.
  const auto blend = [&](BYTE* at) {
    at[0] = static_cast<BYTE>((at[0] + mask.b) / 2);
    at[1] = static_cast<BYTE>((at[1] + mask.g) / 2);
    at[2] = static_cast<BYTE>((at[2] + mask.r) / 2);
  };
  const auto masked = [&](int row, int column) { return image.mask[std::size_t(row) * w + column] != 0; };
  // The buffer begins with the bottom row, so y starts at the bottom and falls. A view one row
  // high samples the top instead.
  double y = b > 1 ? r.bottom : r.top;
  for (int i = 0; i < b; ++i, y -= dy) {
    double x = r.left;
    for (int j = 0; j < a; ++j, x += dx) {
      BYTE* out = buffer + i * stride + j * s;
      // The upper bounds are exclusive: with w = 10 a sample at 9.99 shows column 9, and one at
      // exactly 10 shows background.
      if (!(picture && x >= 0 && x < w && y >= 0 && y < h)) {
        if (view.backStyle == 1) put(out, back);
        if (view.backStyle >= 2 && view.backStyle <= 12)
          put(out, FillPatterns[view.backStyle][i % 8][j % 8] ? dark : light);
        continue;
      }
      const int column = static_cast<int>(std::floor(x));
      // Picture y grows downwards while pixel rows are stored from the bottom up: with h = 10, y =
      // 0.5 reads row 9.
      const int row = h - static_cast<int>(std::floor(y)) - 1;
      // Source pixels have four bytes, yet three are copied in either format, so the fourth byte
      // of a 4-byte view pixel stays as it was.
      std::memcpy(out, &image.pixels[(std::size_t(row) * w + column) * 4], 3);
      const LONG style = view.maskStyle;
      if (!image.HasMask() || style == 0 || !masked(row, column)) continue;
      if (style == 1) {
        blend(out);
        continue;
      }
      // Truncation goes towards zero, so -0.4 still counts as index 0 where floor would give -1. A
      // neighbour outside the picture is replaced by the pixel's own index, which keeps the
      // picture's border from counting as a mask edge.
      const auto near = [](double v, LONG size, int own) {
        const double t = std::trunc(v);
        return t >= 0 && t < size ? static_cast<int>(t) : own;
      };
      const int pictureRow = h - row - 1;
      // Neighbours lie one view step away, not one picture pixel. With a step of 0.125 they often
      // fall on the same picture pixel, and with a step of 2 they skip one.
      const int columns[3] = {near(x - dx, w, column), column, near(x + dx, w, column)};
      const int rows[3] = {h - near(y - dy, h, pictureRow) - 1, row,
                           h - near(y + dy, h, pictureRow) - 1};
      bool inside = true;
      for (const int mr : rows)
        for (const int mc : columns) inside = inside && masked(mr, mc);
      // A pixel with an unmasked neighbour is on the edge and blends under each style that gets
      // here. Inside, styles 3 to 13 use patterns 1 to 11, placed by view position.
      if (!inside || (style >= 3 && style <= 13 && FillPatterns[style - 2][i % 8][j % 8]))
        blend(out);
    }
  }
}

TEST(LucernRenderReference, RandomViewsMatchThePlainReading) {
  // The seed is fixed, so a failing round number leads to the same view on the next run.
  std::mt19937 random(60);
  const auto uniform = [&](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(random);
  };
  const auto integer = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  const double zooms[] = {1.0, 2.0, 3.7, 0.5, 0.3, 1.0 / 3, -1.0, -2.5, 8.0, 0.05};
  // One memory for every view, as a control keeps it, so that nothing left by a rendering of
  // another size or style shows in the next.
  RenderMemory memory;
  for (int round = 0; round < 3000; ++round) {
    LucernImage image;
    image.width = integer(1, 14);
    image.height = integer(1, 14);
    const std::size_t n = std::size_t(image.width) * image.height;
    // About one picture in ten gets a size but no pixels, and must then render as background
    // throughout.
    if (integer(0, 9) > 0) {
      for (std::size_t k = 0; k < n * 4; ++k) image.pixels.push_back(static_cast<BYTE>(random()));
    }
    if (!image.pixels.empty() && integer(0, 3) > 0) {
      // Blocks of mask, so that insides and edges both occur.
      image.mask.assign(n, 0);
      // The loop runs down to 0 inclusive, so there are one to four blocks, and they may overlap.
      for (int block = integer(0, 3); block >= 0; --block) {
        const int x0 = integer(0, image.width - 1), y0 = integer(0, image.height - 1);
        const int x1 = integer(x0, image.width - 1), y1 = integer(y0, image.height - 1);
        for (int yy = y0; yy <= y1; ++yy)
          for (int xx = x0; xx <= x1; ++xx) image.mask[std::size_t(yy) * image.width + xx] = 9;
      }
      // One mask in five is speckled: about a third of its cells are replaced by 0 or 1, which
      // makes lone pixels and holes.
      if (integer(0, 4) == 0)
        for (BYTE& m : image.mask) m = random() % 3 ? m : static_cast<BYTE>(random() % 2);
    }
    LucernView view;
    view.zoom = integer(0, 3) > 0 ? zooms[integer(0, std::size(zooms) - 1)] : uniform(-6, 6);
    view.centerX = uniform(-4, image.width + 4);
    view.centerY = uniform(-4, image.height + 4);
    // The reference draws neither outline nor frame, so both are turned off.
    view.showBorder = false;
    view.windowStyle = 0;
    // The ranges go one past the handled styles at both ends, so unknown values are compared as
    // well.
    view.maskStyle = integer(-1, 14);
    view.backStyle = integer(-1, 13);
    view.maskColor = random() & 0xFFFFFF;
    view.backColor = random() & 0xFFFFFF;
    const int a = integer(1, 40), b = integer(1, 40), s = integer(0, 1) ? 4 : 3;
    // Both buffers start from the same random bytes, so a byte that one side writes and the other
    // leaves alone shows up as a difference.
    std::vector<BYTE> expected(static_cast<std::size_t>(RenderStride(a, s) * b));
    for (BYTE& byte : expected) byte = static_cast<BYTE>(random());
    std::vector<BYTE> actual = expected;
    ReferenceRender(view, image, a, b, s, expected.data());
    ASSERT_TRUE(RenderView(view, image, a, b, s, actual.data(), memory));
    ASSERT_EQ(actual, expected) << "round " << round << ": picture " << image.width << " x "
                                << image.height << (image.HasMask() ? " masked" : "")
                                << ", view " << a << " x " << b << " x " << s << ", zoom "
                                << view.zoom << ", centre " << view.centerX << ", "
                                << view.centerY << ", mask style " << view.maskStyle
                                << ", back style " << view.backStyle;
  }
}

}  // namespace
