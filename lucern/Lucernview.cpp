#include "lucern/Lucernview.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// clang-format off
const BYTE FillPatterns[13][8][8] = {
    {{1,1,1,1,1,1,1,1}, {1,1,1,1,1,1,1,1}, {1,1,1,1,1,1,1,1}, {1,1,1,1,1,1,1,1}, {1,1,1,1,1,1,1,1}, {1,1,1,1,1,1,1,1}, {1,1,1,1,1,1,1,1}, {1,1,1,1,1,1,1,1}},  // 0
    {{1,0,0,0,1,0,0,0}, {0,0,0,0,0,0,0,0}, {0,0,0,0,0,0,0,0}, {0,0,0,0,0,0,0,0}, {1,0,0,0,1,0,0,0}, {0,0,0,0,0,0,0,0}, {0,0,0,0,0,0,0,0}, {0,0,0,0,0,0,0,0}},  // 1
    {{1,0,1,0,1,0,1,0}, {0,0,0,0,0,0,0,0}, {1,0,1,0,1,0,1,0}, {0,0,0,0,0,0,0,0}, {1,0,1,0,1,0,1,0}, {0,0,0,0,0,0,0,0}, {1,0,1,0,1,0,1,0}, {0,0,0,0,0,0,0,0}},  // 2
    {{1,1,1,1,1,1,1,1}, {1,0,0,0,1,0,0,0}, {1,0,0,0,1,0,0,0}, {1,0,0,0,1,0,0,0}, {1,1,1,1,1,1,1,1}, {1,0,0,0,1,0,0,0}, {1,0,0,0,1,0,0,0}, {1,0,0,0,1,0,0,0}},  // 3
    {{1,0,0,0,0,0,0,1}, {0,1,0,0,0,0,1,0}, {0,0,1,0,0,1,0,0}, {0,0,0,1,1,0,0,0}, {0,0,0,1,1,0,0,0}, {0,0,1,0,0,1,0,0}, {0,1,0,0,0,0,1,0}, {1,0,0,0,0,0,0,1}},  // 4
    {{1,0,0,0,1,0,0,0}, {1,0,0,0,1,0,0,0}, {1,0,0,0,1,0,0,0}, {1,0,0,0,1,0,0,0}, {1,0,0,0,1,0,0,0}, {1,0,0,0,1,0,0,0}, {1,0,0,0,1,0,0,0}, {1,0,0,0,1,0,0,0}},  // 5
    {{1,1,1,1,1,1,1,1}, {0,0,0,0,0,0,0,0}, {0,0,0,0,0,0,0,0}, {0,0,0,0,0,0,0,0}, {1,1,1,1,1,1,1,1}, {0,0,0,0,0,0,0,0}, {0,0,0,0,0,0,0,0}, {0,0,0,0,0,0,0,0}},  // 6
    {{0,0,0,1,0,0,0,0}, {0,0,1,0,0,0,0,0}, {0,1,0,0,0,0,0,0}, {1,0,0,0,0,0,0,0}, {0,0,0,0,0,0,0,1}, {0,0,0,0,0,0,1,0}, {0,0,0,0,0,1,0,0}, {0,0,0,0,1,0,0,0}},  // 7
    {{0,0,0,0,1,0,0,0}, {0,0,0,0,0,1,0,0}, {0,0,0,0,0,0,1,0}, {0,0,0,0,0,0,0,1}, {1,0,0,0,0,0,0,0}, {0,1,0,0,0,0,0,0}, {0,0,1,0,0,0,0,0}, {0,0,0,1,0,0,0,0}},  // 8
    {{1,1,1,1,0,0,0,0}, {1,1,1,1,0,0,0,0}, {1,1,1,1,0,0,0,0}, {1,1,1,1,0,0,0,0}, {0,0,0,0,1,1,1,1}, {0,0,0,0,1,1,1,1}, {0,0,0,0,1,1,1,1}, {0,0,0,0,1,1,1,1}},  // 9
    {{1,0,0,0,0,0,0,0}, {0,1,0,0,0,0,0,0}, {0,0,1,0,0,0,0,0}, {0,0,0,0,0,0,0,0}, {0,0,0,0,0,0,1,0}, {0,0,0,0,0,1,0,0}, {0,0,0,0,1,0,0,0}, {0,0,0,0,0,0,0,0}},  // 10
    {{0,0,0,1,0,1,0,0}, {0,0,0,0,1,1,0,0}, {1,1,0,0,1,0,0,0}, {0,1,1,1,1,0,0,1}, {1,0,0,1,1,1,1,0}, {0,0,0,1,0,0,1,1}, {0,0,1,1,0,0,0,0}, {0,0,1,0,1,0,0,0}},  // 11
    {{1,1,1,1,1,0,0,0}, {0,1,1,1,0,1,0,0}, {0,0,1,0,0,0,1,0}, {0,1,0,0,0,1,1,1}, {1,0,0,0,1,1,1,1}, {0,0,0,1,0,1,1,1}, {0,0,1,0,0,0,1,0}, {0,1,1,1,0,0,0,1}},  // 12
};
// clang-format on

VisibleRect GetVisibleRect(const LucernView& view, int width, int height) {
  const double w = std::abs(static_cast<double>(width)) * 0.5 / view.zoom;
  const double h = std::abs(static_cast<double>(height)) * 0.5 / view.zoom;
  return {view.centerX - w, view.centerY - h, view.centerX + w, view.centerY + h};
}

namespace {

struct Rgb {
  BYTE b, g, r;
};

Rgb Translate(OLE_COLOR color) {
  COLORREF value = 0;  // a colour that names nothing is black
  if (FAILED(OleTranslateColor(color, nullptr, &value))) value = 0;
  return {GetBValue(value), GetGValue(value), GetRValue(value)};
}

Rgb Shade(Rgb c, int by) {
  const auto one = [by](BYTE v) { return static_cast<BYTE>(std::clamp(v + by, 0, 255)); };
  return {one(c.b), one(c.g), one(c.r)};
}

inline void Put(BYTE* at, Rgb c) {
  at[0] = c.b;
  at[1] = c.g;
  at[2] = c.r;
}

inline void Blend(BYTE* at, Rgb c) {
  at[0] = static_cast<BYTE>((at[0] + c.b) >> 1);
  at[1] = static_cast<BYTE>((at[1] + c.g) >> 1);
  at[2] = static_cast<BYTE>((at[2] + c.r) >> 1);
}

// The picture column of coordinate x, or -1 outside; decided on the double, so that no coordinate
// far outside the picture is ever turned into an integer.
inline int Column(double x, LONG width) {
  return x >= 0 && x < width ? static_cast<int>(x) : -1;
}

// A neighbour index trunc(v) when it lies inside [0, size), else `own`.
inline int Neighbour(double v, LONG size, int own) {
  const double t = std::trunc(v);
  return t >= 0 && t < size ? static_cast<int>(t) : own;
}

// Where each view column samples the picture, from the carried sum x += dx.
struct Columns {
  std::vector<int> own, before, after;  // picture columns; -1 where outside
};

Columns SampleColumns(double left, double dx, int count, LONG width, bool neighbours) {
  Columns c;
  c.own.resize(count);
  if (neighbours) {
    c.before.resize(count);
    c.after.resize(count);
  }
  double x = left;
  for (int j = 0; j < count; ++j, x += dx) {
    c.own[j] = Column(x, width);
    if (neighbours && c.own[j] >= 0) {
      c.before[j] = Neighbour(x - dx, width, c.own[j]);
      c.after[j] = Neighbour(x + dx, width, c.own[j]);
    }
  }
  return c;
}

void DrawFrame(LONG style, int a, int b, int s, std::int64_t stride, BYTE* buffer) {
  int f[4];
  if (!FrameColors(style, f)) return;
  const auto sys = [](int index) { return Translate(0x80000000u | static_cast<DWORD>(index)); };
  const Rgb outerTL = sys(f[0]), innerTL = sys(f[1]);
  const Rgb outerBR = sys(f[2]), innerBR = sys(f[3]);
  const auto put = [&](int column, int row, Rgb c) {  // row in memory order, from the bottom
    if (column >= 0 && column < a && row >= 0 && row < b) Put(buffer + row * stride + column * s, c);
  };
  for (int row = 0; row < b; ++row) {
    put(0, row, outerTL);
    put(1, row, innerTL);
    put(a - 2, row, innerBR);
    put(a - 1, row, outerBR);
  }
  for (int column = 0; column < a; ++column) {
    put(column, 0, outerBR);
    put(column, b - 1, outerTL);
    if (column >= 1 && column <= a - 2) {
      put(column, 1, innerBR);
      put(column, b - 2, innerTL);
    }
  }
}

// The black outline of the picture's bounds; rows here count down from the top of the view.
void DrawOutline(const VisibleRect& r, LONG width, LONG height, int a, int b, int s,
                 std::int64_t stride, BYTE* buffer) {
  const double spanX = r.right - r.left, spanY = r.bottom - r.top;
  if (!std::isfinite(spanX) || !std::isfinite(spanY) || spanX == 0 || spanY == 0) return;
  // Clamped as doubles to one step outside the view, which keeps their order.
  const auto index = [](double v, int size) {
    return static_cast<int>(std::clamp(std::floor(v), -1.0, static_cast<double>(size)));
  };
  const double c0d = -r.left * a / spanX, c1d = (width - r.left) * a / spanX;
  const double r0d = -r.top * b / spanY, r1d = (height - r.top) * b / spanY;
  if (std::isnan(c0d) || std::isnan(c1d) || std::isnan(r0d) || std::isnan(r1d)) return;
  const int c0 = index(c0d, a), c1 = index(c1d, a), r0 = index(r0d, b), r1 = index(r1d, b);
  const Rgb black{0, 0, 0};
  const auto put = [&](int column, int rowFromTop) {
    if (column >= 0 && column < a && rowFromTop >= 0 && rowFromTop < b)
      Put(buffer + (b - 1 - rowFromTop) * stride + column * s, black);
  };
  if (r0 <= r1)
    for (int row = std::max(r0, 0); row <= std::min(r1, b - 1); ++row) {
      put(c0, row);
      put(c1, row);
    }
  if (c0 <= c1)
    for (int column = std::max(c0, 0); column <= std::min(c1, a - 1); ++column) {
      put(column, r0);
      put(column, r1);
    }
}

}  // namespace

bool RenderView(const LucernView& view, const LucernImage& image, int a, int b, int s,
                BYTE* buffer) {
  if (buffer == nullptr || a <= 0 || b <= 0 || (s != 3 && s != 4)) return false;
  const std::int64_t stride = RenderStride(a, s);
  const Rgb maskColor = Translate(view.maskColor);
  const Rgb back = Translate(view.backColor);
  const Rgb light = Shade(back, 16), dark = Shade(back, -16);
  if (view.backStyle == 0) std::memset(buffer, 0, static_cast<std::size_t>(b * stride));

  const VisibleRect r = GetVisibleRect(view, a, b);
  const bool finite = std::isfinite(r.left) && std::isfinite(r.right) && std::isfinite(r.top) &&
                      std::isfinite(r.bottom);
  const bool picture = finite && image.HasPixels() && image.width > 0 && image.height > 0;
  const double dx = a > 1 ? (r.right - r.left) / (a - 1) : 0.0;
  const double dy = b > 1 ? (r.bottom - r.top) / (b - 1) : 0.0;
  const LONG style = view.maskStyle;
  const bool masked = picture && image.HasMask() && style != 0;
  const bool edges = masked && style != 1;
  const BYTE(*maskPattern)[8] = style >= 3 && style <= 13 ? FillPatterns[style - 2] : nullptr;
  const BYTE(*backPattern)[8] =
      view.backStyle >= 2 && view.backStyle <= 12 ? FillPatterns[view.backStyle] : nullptr;
  const Columns columns = picture ? SampleColumns(r.left, dx, a, image.width, edges) : Columns{};
  const LONG w = image.width, h = image.height;

  double y = b > 1 ? r.bottom : r.top;
  for (int i = 0; i < b; ++i, y -= dy) {
    BYTE* out = buffer + i * stride;
    const int pictureRow = picture ? Column(y, h) : -1;
    const int row = pictureRow >= 0 ? h - pictureRow - 1 : -1;  // in memory order
    int rowBefore = row, rowAfter = row;
    if (edges && row >= 0) {
      rowBefore = h - Neighbour(y - dy, h, pictureRow) - 1;
      rowAfter = h - Neighbour(y + dy, h, pictureRow) - 1;
    }
    const BYTE* backRow = backPattern != nullptr ? backPattern[i % 8] : nullptr;
    const BYTE* maskRow = maskPattern != nullptr ? maskPattern[i % 8] : nullptr;
    for (int j = 0; j < a; ++j, out += s) {
      const int column = row >= 0 ? columns.own[j] : -1;
      if (column < 0) {
        if (view.backStyle == 1)
          Put(out, back);
        else if (backRow != nullptr)
          Put(out, backRow[j % 8] ? dark : light);
        continue;
      }
      const std::int64_t at = std::int64_t{row} * w + column;
      const BYTE* pixel = image.pixels.data() + at * 4;
      out[0] = pixel[0];
      out[1] = pixel[1];
      out[2] = pixel[2];
      if (!masked || image.mask[at] == 0) continue;
      if (!edges) {
        Blend(out, maskColor);
        continue;
      }
      bool inside = true;
      for (const int mr : {rowBefore, row, rowAfter})
        for (const int mc : {columns.before[j], column, columns.after[j]})
          inside = inside && image.mask[std::int64_t{mr} * w + mc] != 0;
      if (!inside || (maskRow != nullptr && maskRow[j % 8])) Blend(out, maskColor);
    }
  }
  if (view.showBorder) DrawOutline(r, image.width, image.height, a, b, s, stride, buffer);
  DrawFrame(view.windowStyle, a, b, s, stride, buffer);
  return true;
}

bool FrameColors(LONG windowStyle, int colors[4]) {
  static const int frames[3][4] = {
      {COLOR_3DLIGHT, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_3DDKSHADOW},   // raised
      {COLOR_BTNSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT, COLOR_BTNHIGHLIGHT},   // sunken
      {COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW}};  // etched
  if (windowStyle < 1 || windowStyle > 3) return false;
  std::copy(frames[windowStyle - 1], frames[windowStyle - 1] + 4, colors);
  return true;
}
