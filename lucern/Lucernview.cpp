#include "lucern/Lucernview.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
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

// Where each view column samples the picture, from the carried sum x += dx. A rounded sum never
// steps back against dx, so the columns inside the picture are one run [begin, end).
struct Columns {
  std::vector<int> own, before, after;  // picture columns; -1 where outside
  int begin = 0, end = 0;
};

Columns SampleColumns(double left, double dx, int count, LONG width, bool neighbours) {
  Columns c;
  c.own.resize(count);
  if (neighbours) {
    c.before.resize(count);
    c.after.resize(count);
  }
  double x = left;
  c.begin = count;
  for (int j = 0; j < count; ++j, x += dx) {
    c.own[j] = Column(x, width);
    if (c.own[j] < 0) continue;
    if (c.begin == count) c.begin = j;
    c.end = j + 1;
    if (neighbours) {
      c.before[j] = Neighbour(x - dx, width, c.own[j]);
      c.after[j] = Neighbour(x + dx, width, c.own[j]);
    }
  }
  if (c.begin == count) c.begin = c.end = 0;
  return c;
}

// The background of a view row by BackStyle: one row of colour, or eight rows of pattern, made
// once per rendering and copied from.
class Background {
 public:
  Background(const LucernView& view, int width) : width_(width) {
    const Rgb back = Translate(view.backColor);
    if (view.backStyle == 1) {
      rows_.resize(1);
      Fill(rows_[0], [&](int) { return back; });
    } else if (view.backStyle >= 2 && view.backStyle <= 12) {
      const Rgb light = Shade(back, 16), dark = Shade(back, -16);
      rows_.resize(8);
      for (int r = 0; r < 8; ++r)
        Fill(rows_[r], [&](int j) { return FillPatterns[view.backStyle][r][j % 8] ? dark : light; });
    }
    // 0 is black from the start; other styles leave the pixels unwritten.
  }

  // View columns [begin, end) of view row i.
  template <int S>
  void Put(BYTE* out, int i, int begin, int end) const {
    if (rows_.empty() || begin >= end) return;
    const BYTE* from = rows_[rows_.size() == 1 ? 0 : i % 8].data();
    if constexpr (S == 3) {
      std::memcpy(out + begin * 3, from + begin * 3, static_cast<std::size_t>(end - begin) * 3);
    } else {
      for (int j = begin; j < end; ++j) std::memcpy(out + j * 4, from + j * 3, 3);
    }
  }

 private:
  template <typename ColorOf>
  void Fill(std::vector<BYTE>& row, ColorOf colorOf) {
    row.resize(static_cast<std::size_t>(width_) * 3);
    for (int j = 0; j < width_; ++j) {
      const Rgb c = colorOf(j);
      row[j * 3] = c.b;
      row[j * 3 + 1] = c.g;
      row[j * 3 + 2] = c.r;
    }
  }

  int width_;
  std::vector<std::vector<BYTE>> rows_;
};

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

// What a rendering needs of the picture and the view, worked out once.
struct Sampling {
  const BYTE* pixels;
  const BYTE* mask;  // null when the mask plays no part
  LONG width, height;
  double top, dy;
  Columns columns;
  std::vector<std::int32_t> offsets;  // byte offsets of the columns' pixels in a picture row
  bool edges;                         // only the mask's edge (and pattern cells) blend
  const BYTE (*maskPattern)[8];
  Rgb maskColor;
};

// The picture row of view row i in memory order and its neighbours; -1 outside.
struct RowSample {
  int row = -1, before = -1, after = -1;
  bool operator==(const RowSample&) const = default;
};

RowSample SampleRow(const Sampling& p, double y) {
  RowSample s;
  const int pictureRow = Column(y, p.height);
  if (pictureRow < 0) return s;
  s.row = s.before = s.after = p.height - pictureRow - 1;
  if (p.edges) {
    s.before = p.height - Neighbour(y - p.dy, p.height, pictureRow) - 1;
    s.after = p.height - Neighbour(y + p.dy, p.height, pictureRow) - 1;
  }
  return s;
}

// How the mask treats each view column of a row: kClear pixels are left as copied, kInside ones
// blend only on a pattern cell, kBlend ones always (all masked pixels, or those on the mask's edge,
// where one of the nine neighbours is unmasked). They depend on the picture rows alone, so rows
// that sample the same ones share them.
constexpr BYTE kClear = 0, kInside = 1, kBlend = 3;

class MaskFlags {
 public:
  explicit MaskFlags(const Sampling& p) : p_(p) {
    if (p.edges)
      for (Across& a : across_) a.bits.resize(p.columns.own.size());
  }

  void Of(const RowSample& s, BYTE* __restrict flags) {
    const int begin = p_.columns.begin, end = p_.columns.end;
    if (!p_.edges) {
      const BYTE* here = p_.mask + std::int64_t{s.row} * p_.width;
      const int* own = p_.columns.own.data();
      for (int j = begin; j < end; ++j) flags[j] = here[own[j]] ? kBlend : kClear;
      return;
    }
    // The nine bytes of a pixel as three rows of three.
    const BYTE* __restrict below = Row(s.before);
    const BYTE* __restrict here = Row(s.row);
    const BYTE* __restrict above = Row(s.after);
    // Eight columns at a time: a flag is masked | (masked and not inside) << 1.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    int j = begin;
    for (; j + 8 <= end; j += 8) {
      std::uint64_t b, h, a;
      std::memcpy(&b, below + j, 8);
      std::memcpy(&h, here + j, 8);
      std::memcpy(&a, above + j, 8);
      const std::uint64_t masked = (h >> 1) & kOnes, inside = b & h & a & kOnes;
      const std::uint64_t f = masked | ((masked & ~inside) << 1);
      std::memcpy(flags + j, &f, 8);
    }
    for (; j < end; ++j) {
      const int masked = (here[j] >> 1) & 1, inside = below[j] & here[j] & above[j] & 1;
      flags[j] = static_cast<BYTE>(masked | ((masked & ~inside) << 1));
    }
  }

 private:
  // Per view column of one mask row: bit 0 when the three columns around it are masked, bit 1
  // when its own is. The few rows last used are kept.
  struct Across {
    int row = -1;
    unsigned used = 0;
    std::vector<BYTE> bits;
  };

  const BYTE* Row(int row) {
    ++clock_;
    Across* slot = &across_[0];
    for (Across& a : across_) {
      if (a.row == row) {
        a.used = clock_;
        return a.bits.data();
      }
      if (a.used < slot->used) slot = &a;
    }
    slot->row = row;
    slot->used = clock_;
    const BYTE* m = p_.mask + std::int64_t{row} * p_.width;
    const int* own = p_.columns.own.data();
    const int* before = p_.columns.before.data();
    const int* after = p_.columns.after.data();
    BYTE* __restrict bits = slot->bits.data();
    for (int j = p_.columns.begin; j < p_.columns.end; ++j) {
      const int c = (m[own[j]] != 0);
      bits[j] = static_cast<BYTE>((c << 1) | (c & (m[before[j]] != 0) & (m[after[j]] != 0)));
    }
    return slot->bits.data();
  }

  const Sampling& p_;
  Across across_[4];  // three rows in use and one more: none of the three is ever evicted
  unsigned clock_ = 0;
};

inline void Blend(BYTE* at, Rgb m) {
  at[0] = static_cast<BYTE>((at[0] + m.b) >> 1);
  at[1] = static_cast<BYTE>((at[1] + m.g) >> 1);
  at[2] = static_cast<BYTE>((at[2] + m.r) >> 1);
}

// The picture run of a view row as it comes out but for the pattern cells of the mask, which move
// with the view row: picture pixels with the always-blended ones blended, 3 bytes a pixel. Rows
// that sample the same picture rows share it, which a zoom above 1 makes common.
class PictureRun {
 public:
  explicit PictureRun(const Sampling& p) : p_(p), pixels_(std::size_t(p.columns.end) * 3 + 1) {
    if (p.mask != nullptr) {
      maskFlags_.emplace(p);
      flags_.resize(p.columns.own.size());
    }
    if (p.edges) gathered_pixels_.resize(pixels_.size());
  }

  template <int S>
  void Put(const RowSample& s, int i, BYTE* out) {
    if (!(s == made_)) Make(s);
    const int begin = p_.columns.begin, end = p_.columns.end;
    const BYTE* from = pixels_.data();
    if constexpr (S == 3) {
      std::memcpy(out + begin * 3, from + begin * 3, std::size_t(end - begin) * 3);
    } else {
      for (int j = begin; j < end; ++j) std::memcpy(out + j * 4, from + j * 3, 3);
    }
    if (p_.maskPattern == nullptr) return;
    // Masked pixels inside the mask blend on the cells of the pattern row, every eighth column.
    const BYTE* cells = p_.maskPattern[i % 8];
    for (int cell = 0; cell < 8; ++cell) {
      if (!cells[cell]) continue;
      for (int j = begin + (cell - begin % 8 + 8) % 8; j < end; j += 8)
        if (flags_[j] == kInside) Blend(out + j * S, p_.maskColor);
    }
  }

 private:
  void Make(const RowSample& s) {
    made_ = s;
    const int begin = p_.columns.begin, end = p_.columns.end;
    if (!maskFlags_) {
      Gather(s.row, pixels_.data());
      return;
    }
    maskFlags_->Of(s, flags_.data());
    const BYTE* flags = flags_.data();
    BYTE* to = pixels_.data();
    const Rgb m = p_.maskColor;
    if (p_.edges) {
      // Edges are few: the row's pixels as gathered (kept while the picture row stays), then the
      // blends, passing over eight flags at once where none has the always-blend bit.
      if (s.row != gathered_) Gather(s.row, gathered_pixels_.data());
      gathered_ = s.row;
      std::memcpy(to + begin * 3, gathered_pixels_.data() + begin * 3, std::size_t(end - begin) * 3);
      for (int j = begin; j < end; ++j) {
        std::uint64_t eight;
        if (j + 8 <= end && (std::memcpy(&eight, flags + j, 8), (eight & 0x0202020202020202ull) == 0)) {
          j += 7;
          continue;
        }
        if (flags[j] == kBlend) Blend(to + j * 3, m);
      }
      return;
    }
    // Every masked pixel blends: gathered and blended in one pass, the three channels at once as
    // (a >> 1) + (b >> 1) + (a & b & 1) a byte.
    const BYTE* row = p_.pixels + std::int64_t{s.row} * p_.width * 4;
    const std::int32_t* offsets = p_.offsets.data();
    const std::uint32_t mask = m.b | (m.g << 8) | (std::uint32_t{m.r} << 16);
    const std::uint32_t half = (mask & 0xFEFEFEu) >> 1;
    for (int j = begin; j < end; ++j) {
      std::uint32_t v;
      std::memcpy(&v, row + offsets[j], 4);
      const std::uint32_t blended = ((v & 0xFEFEFEFEu) >> 1) + half + (v & mask & 0x010101u);
      v = flags[j] == kBlend ? blended : v;
      std::memcpy(to + j * 3, &v, 4);
    }
  }

  // The run's pixels of a picture row, 3 bytes each: four bytes are stored a pixel, the next
  // overwriting the fourth, so a run's buffer has one byte to spare.
  void Gather(int pictureRow, BYTE* to) const {
    const BYTE* row = p_.pixels + std::int64_t{pictureRow} * p_.width * 4;
    const std::int32_t* offsets = p_.offsets.data();
    for (int j = p_.columns.begin; j < p_.columns.end; ++j) std::memcpy(to + j * 3, row + offsets[j], 4);
  }

  const Sampling& p_;
  std::vector<BYTE> pixels_;  // by view column, from column 0
  std::optional<MaskFlags> maskFlags_;
  std::vector<BYTE> flags_;
  RowSample made_;
  std::vector<BYTE> gathered_pixels_;  // with mask edges: the pixels before blending
  int gathered_ = -1;                  // and their picture row
};

template <int S>
void RenderRows(const Sampling* p, const Background& background, int a, int b,
                std::int64_t stride, BYTE* buffer) {
  std::optional<PictureRun> run;
  if (p != nullptr && p->columns.begin < p->columns.end) run.emplace(*p);
  double y = p != nullptr ? p->top : 0.0;
  for (int i = 0; i < b; ++i, y -= p != nullptr ? p->dy : 0.0) {
    BYTE* out = buffer + i * stride;
    const RowSample s = run ? SampleRow(*p, y) : RowSample{};
    if (s.row < 0) {
      background.Put<S>(out, i, 0, a);
      continue;
    }
    background.Put<S>(out, i, 0, p->columns.begin);
    run->Put<S>(s, i, out);
    background.Put<S>(out, i, p->columns.end, a);
  }
}

}  // namespace

bool RenderView(const LucernView& view, const LucernImage& image, int a, int b, int s,
                BYTE* buffer) {
  if (buffer == nullptr || a <= 0 || b <= 0 || (s != 3 && s != 4)) return false;
  const std::int64_t stride = RenderStride(a, s);
  if (view.backStyle == 0) std::memset(buffer, 0, static_cast<std::size_t>(b * stride));
  const Background background(view, a);

  const VisibleRect r = GetVisibleRect(view, a, b);
  const bool finite = std::isfinite(r.left) && std::isfinite(r.right) && std::isfinite(r.top) &&
                      std::isfinite(r.bottom);
  std::optional<Sampling> sampling;
  if (finite && image.HasPixels() && image.width > 0 && image.height > 0) {
    const LONG style = view.maskStyle;
    const bool masked = image.HasMask() && style != 0;
    Sampling& p = sampling.emplace();
    p.pixels = image.pixels.data();
    p.mask = masked ? image.mask.data() : nullptr;
    p.width = image.width;
    p.height = image.height;
    p.top = b > 1 ? r.bottom : r.top;
    p.dy = b > 1 ? (r.bottom - r.top) / (b - 1) : 0.0;
    p.edges = masked && style != 1;
    p.maskPattern = p.edges && style >= 3 && style <= 13 ? FillPatterns[style - 2] : nullptr;
    p.maskColor = Translate(view.maskColor);
    const double dx = a > 1 ? (r.right - r.left) / (a - 1) : 0.0;
    p.columns = SampleColumns(r.left, dx, a, image.width, p.edges);
    p.offsets.resize(a);
    for (int j = p.columns.begin; j < p.columns.end; ++j) p.offsets[j] = p.columns.own[j] * 4;
  }
  const Sampling* p = sampling ? &*sampling : nullptr;
  if (s == 3)
    RenderRows<3>(p, background, a, b, stride, buffer);
  else
    RenderRows<4>(p, background, a, b, stride, buffer);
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
