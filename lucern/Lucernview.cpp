#include "lucern/Lucernview.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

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

// Hands a rendering the pieces of its memory, each at least the size asked.
class Pieces {
 public:
  explicit Pieces(RenderMemory& memory) : memory_(memory) {}
  BYTE* Bytes(std::size_t size) { return Grown(memory_.bytes.at(bytes_++), size); }
  int* Ints(std::size_t size) { return Grown(memory_.ints.at(ints_++), size); }

 private:
  template <typename Buffer>
  static typename Buffer::value_type* Grown(Buffer& buffer, std::size_t size) {
    if (buffer.size() < size) buffer.resize(size);
    return buffer.data();
  }

  RenderMemory& memory_;
  std::size_t bytes_ = 0, ints_ = 0;
};

// The picture column of coordinate x, or -1 outside; decided on the double, so that no coordinate
// far outside the picture is ever turned into an integer.
inline int Column(double x, LONG width) {
  return x >= 0 && x < width ? static_cast<int>(x) : -1;
}

// A neighbour index trunc(v) when it lies inside [0, size), else `own`: trunc(v) >= 0 exactly
// when v > -1, and below the whole number size exactly when v is.
inline int Neighbour(double v, LONG size, int own) {
  return v > -1 && v < size ? static_cast<int>(v) : own;
}

// Where each view column samples the picture, from the carried sum x += dx. A rounded sum never
// steps back against dx, so the columns inside the picture are one run [begin, end).
struct Columns {
  int count = 0;
  const int *own = nullptr, *before = nullptr, *after = nullptr;  // picture columns; -1 outside
  int begin = 0, end = 0;
  // Whether every neighbour is the own column of the view column beside it (at the run's ends,
  // its own), as it is unless rounding moves one.
  bool adjacent = false;
};

Columns SampleColumns(double left, double dx, int count, LONG width, bool neighbours,
                      Pieces& pieces) {
  Columns c;
  c.count = count;
  int* own = pieces.Ints(count);
  int* before = neighbours ? pieces.Ints(count) : nullptr;
  int* after = neighbours ? pieces.Ints(count) : nullptr;
  c.own = own;
  c.before = before;
  c.after = after;
  double x = left;
  c.begin = count;
  for (int j = 0; j < count; ++j, x += dx) {
    own[j] = Column(x, width);
    if (own[j] < 0) continue;
    if (c.begin == count) c.begin = j;
    c.end = j + 1;
    if (neighbours) {
      before[j] = Neighbour(x - dx, width, own[j]);
      after[j] = Neighbour(x + dx, width, own[j]);
    }
  }
  if (c.begin == count) c.begin = c.end = 0;
  if (!neighbours) return c;
  c.adjacent = true;
  for (int j = c.begin; j < c.end; ++j)
    c.adjacent = c.adjacent && c.before[j] == c.own[j > c.begin ? j - 1 : j] &&
                 c.after[j] == c.own[j + 1 < c.end ? j + 1 : j];
  return c;
}

// The background of a view row by BackStyle: one row of colour, or eight rows of pattern, made
// once per rendering and copied from.
class Background {
 public:
  Background(const LucernView& view, int width, Pieces& pieces) : width_(width) {
    // 0 is black from the start; other styles leave the pixels unwritten.
    const LONG style = view.backStyle;
    rows_ = style == 1 ? 1 : style >= 2 && style <= 12 ? 8 : 0;
    if (rows_ == 0) return;
    pixels_ = pieces.Bytes(Size() * rows_);
    const Rgb back = Translate(view.backColor);
    const Rgb light = Shade(back, 16), dark = Shade(back, -16);
    for (int r = 0; r < rows_; ++r)
      Fill(r, [&](int j) {
        return rows_ == 1 ? back : FillPatterns[style][r][j % 8] ? dark : light;
      });
  }

  // View columns [begin, end) of view row i.
  template <int S>
  void Put(BYTE* out, int i, int begin, int end) const {
    if (rows_ == 0 || begin >= end) return;
    const BYTE* from = pixels_ + (rows_ == 1 ? 0 : i % 8) * Size();
    if constexpr (S == 3) {
      std::memcpy(out + begin * 3, from + begin * 3, static_cast<std::size_t>(end - begin) * 3);
    } else {
      for (int j = begin; j < end; ++j) std::memcpy(out + j * 4, from + j * 3, 3);
    }
  }

 private:
  // A column's colour depends on the column modulo 8: eight are coloured, then copied along.
  template <typename ColorOf>
  void Fill(int r, ColorOf colorOf) {
    const std::size_t size = Size();
    BYTE* row = pixels_ + r * size;
    for (int j = 0; j < std::min(width_, 8); ++j) {
      const Rgb c = colorOf(j);
      row[j * 3] = c.b;
      row[j * 3 + 1] = c.g;
      row[j * 3 + 2] = c.r;
    }
    for (std::size_t done = 24; done < size; done *= 2)
      std::memcpy(row + done, row, std::min(done, size - done));
  }

  std::size_t Size() const { return static_cast<std::size_t>(width_) * 3; }

  int width_;
  int rows_ = 0;  // 0, 1 or 8 rows of colour
  BYTE* pixels_ = nullptr;
};

void DrawFrame(LONG style, int a, int b, int s, std::int64_t stride, BYTE* buffer) {
  int f[4];
  if (!FrameColors(style, f)) return;
  const auto sys = [](int index) { return Translate(0x80000000u | static_cast<DWORD>(index)); };
  const Rgb outerTL = sys(f[0]), innerTL = sys(f[1]);
  const Rgb outerBR = sys(f[2]), innerBR = sys(f[3]);
  // Rows in memory order, from the bottom. Where the two pixels of a side overlap in a view
  // narrower or lower than 2, each pixel is written in the same order as in a wider one.
  const std::int64_t last = std::int64_t{a - 1} * s;
  for (int row = 0; row < b; ++row) {
    BYTE* line = buffer + row * stride;
    Put(line, outerTL);
    if (a >= 2) {
      Put(line + s, innerTL);
      Put(line + last - s, innerBR);
    }
    Put(line + last, outerBR);
  }
  BYTE* const top = buffer + (b - 1) * stride;
  for (std::int64_t at = 0; at <= last; at += s) {
    Put(buffer + at, outerBR);
    Put(top + at, outerTL);
  }
  if (b < 2) return;
  BYTE* const second = buffer + stride;
  BYTE* const secondTop = top - stride;
  for (std::int64_t at = s; at < last; at += s) {
    Put(second + at, innerBR);
    Put(secondTop + at, innerTL);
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
  bool edges;  // only the mask's edge (and pattern cells) blend
  const BYTE (*maskPattern)[8];
  Rgb maskColor;
};

// The picture row of view row i in memory order and its neighbours; -1 outside.
struct RowSample {
  int row = -1, before = -1, after = -1;
  bool operator==(const RowSample&) const = default;
};

inline RowSample SampleRow(const Sampling& p, double y) {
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

// How the mask treats each view column of a row: pixels flagged 0 are left as copied, kInside ones
// blend only on a pattern cell, kBlend ones always (those on the mask's edge, where one of the nine
// neighbours is unmasked). They depend on the picture rows alone, so rows that sample the same ones
// share them.
constexpr BYTE kInside = 1, kBlend = 3;

inline std::uint64_t Eight(const BYTE* at) {
  std::uint64_t v;
  std::memcpy(&v, at, 8);
  return v;
}

// View columns [from, to) of a row, outside which every flag is 0.
struct Span {
  int from = 0, to = 0;
};

// The flags of a view row, over its span, and the picture run of its row, 3 bytes a pixel by view
// column, gathered with the mask.
struct FlaggedRow {
  Span span;
  const BYTE* pixels = nullptr;
};

class MaskFlags {
 public:
  MaskFlags(const Sampling& p, Pieces& pieces) : p_(p) {
    // Four bytes are stored a pixel, the next overwriting the fourth, so a run has one to spare.
    const std::size_t count = p.columns.count, run = std::size_t(p.columns.end) * 3 + 1;
    for (Across& a : across_) {
      a.bits = pieces.Bytes(count + run);
      a.pixels = a.bits + count;
    }
    masked_ = pieces.Bytes(count + 2);
  }

  // The flags of the row sampled by s, written over the span it returns; its picture run stays
  // until the next call.
  FlaggedRow Of(const RowSample& s, BYTE* __restrict flags) {
    // The nine bytes of a pixel as three rows of three.
    const BYTE* __restrict below = Row(s.before).bits;
    const Across& middle = Row(s.row);
    const BYTE* __restrict here = middle.bits;
    const BYTE* __restrict above = Row(s.after).bits;
    const int end = middle.span.to;
    // Eight columns at a time: a flag is masked | (masked and not inside) << 1.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    int j = middle.span.from;
    for (; j + 8 <= end; j += 8) {
      const std::uint64_t h = Eight(here + j);
      const std::uint64_t masked = (h >> 1) & kOnes;
      const std::uint64_t inside = Eight(below + j) & h & Eight(above + j) & kOnes;
      const std::uint64_t f = masked | ((masked & ~inside) << 1);
      std::memcpy(flags + j, &f, 8);
    }
    for (; j < end; ++j) {
      const int masked = (here[j] >> 1) & 1, inside = below[j] & here[j] & above[j] & 1;
      flags[j] = static_cast<BYTE>(masked | ((masked & ~inside) << 1));
    }
    return {middle.span, middle.pixels};
  }

 private:
  // Per view column of one mask row: bit 0 when the three columns around it are masked, bit 1
  // when its own is; zero outside the span of columns from the first to the last whose own is
  // masked. With them the row's picture run. The few rows last used are kept.
  struct Across {
    int row = -1;
    unsigned used = 0;
    BYTE* bits = nullptr;
    BYTE* pixels = nullptr;
    Span span;
  };

  const Across& Row(int row) {
    ++clock_;
    Across* slot = &across_[0];
    for (Across& a : across_) {
      if (a.row == row) {
        a.used = clock_;
        return a;
      }
      if (a.used < slot->used) slot = &a;
    }
    slot->row = row;
    slot->used = clock_;
    const BYTE* m = p_.mask + std::int64_t{row} * p_.width;
    const BYTE* picture = p_.pixels + std::int64_t{row} * p_.width * 4;
    const Columns& columns = p_.columns;
    const int begin = columns.begin, end = columns.end;
    const int* own = columns.own;
    // The picture run, and whether each column's own is masked (the run's first and last flags
    // repeated outside it).
    BYTE* __restrict pixels = slot->pixels;
    BYTE* __restrict c = masked_ + 1;
    for (int j = begin; j < end; ++j) {
      const int column = own[j];
      std::memcpy(pixels + j * 3, picture + column * 4, 4);
      c[j] = m[column] != 0;
    }
    c[begin - 1] = c[begin];
    c[end] = c[end - 1];
    int from = begin, to = end;
    while (from + 8 <= to && Eight(c + from) == 0) from += 8;
    while (from < to && c[from] == 0) ++from;
    while (to - 8 >= from && Eight(c + to - 8) == 0) to -= 8;
    while (to > from && c[to - 1] == 0) --to;
    slot->span = {from, to};
    BYTE* __restrict bits = slot->bits;
    std::memset(bits + begin, 0, std::size_t(from - begin));
    std::memset(bits + to, 0, std::size_t(end - to));
    int j = from;
    if (columns.adjacent)  // eight columns at a time from their neighbours' flags
      for (; j + 8 <= to; j += 8) {
        const std::uint64_t h = Eight(c + j);
        const std::uint64_t f = (h << 1) | (Eight(c + j - 1) & h & Eight(c + j + 1));
        std::memcpy(bits + j, &f, 8);
      }
    const int* before = columns.before;
    const int* after = columns.after;
    for (; j < to; ++j)
      bits[j] = static_cast<BYTE>((c[j] << 1) | (c[j] & (m[before[j]] != 0) & (m[after[j]] != 0)));
    return *slot;
  }

  const Sampling& p_;
  Across across_[4];  // three rows in use and one more: none of the three is ever evicted
  unsigned clock_ = 0;
  BYTE* masked_;  // by view column from one before the run to one after it
};

inline void Blend(BYTE* at, Rgb m) {
  at[0] = static_cast<BYTE>((at[0] + m.b) >> 1);
  at[1] = static_cast<BYTE>((at[1] + m.g) >> 1);
  at[2] = static_cast<BYTE>((at[2] + m.r) >> 1);
}

// The picture run of a view row, 3 bytes a pixel, made once per picture row: rows that sample the
// same one, which a zoom above 1 makes common, copy it. With MaskStyle 1 every masked pixel is
// blended in it; with the mask's edges it is gathered with the mask's row, and the edges and
// pattern cells, which depend on the neighbouring rows and the view row, are blended in each view
// row as it is copied out.
class PictureRun {
 public:
  PictureRun(const Sampling& p, Pieces& pieces) : p_(p) {
    if (p.edges) {
      edges_.emplace(p, pieces);
      flags_ = pieces.Bytes(p.columns.count);
    } else {
      pixels_ = pieces.Bytes(std::size_t(p.columns.end) * 3 + 1);
    }
  }

  template <int S>
  void Put(const RowSample& s, int i, BYTE* out) {
    const BYTE* from = edges_ ? Flag(s) : Made(s.row);
    const int begin = p_.columns.begin, end = p_.columns.end;
    if constexpr (S == 3) {
      std::memcpy(out + begin * 3, from + begin * 3, std::size_t(end - begin) * 3);
    } else {
      for (int j = begin; j < end; ++j) std::memcpy(out + j * 4, from + j * 3, 3);
    }
    if (edges_) BlendEdges<S>(i, out);
  }

 private:
  // The picture run of the rows sampled by s, with their flags.
  const BYTE* Flag(const RowSample& s) {
    if (!(s == flagged_)) {
      flagged_ = s;
      row_ = edges_->Of(s, flags_);
    }
    return row_.pixels;
  }

  const BYTE* Made(int pictureRow) {
    if (pictureRow != made_) Make(pictureRow);
    return pixels_;
  }

  template <int S>
  void BlendEdges(int i, BYTE* out) {
    const BYTE* flags = flags_;
    const Rgb m = p_.maskColor;
    const auto [from, to] = row_.span;
    // Edges are few: eight flags at once are passed over where none has the always-blend bit.
    for (int j = from; j < to; ++j) {
      if (j + 8 <= to && (Eight(flags + j) & 0x0202020202020202ull) == 0) {
        j += 7;
        continue;
      }
      if (flags[j] == kBlend) Blend(out + j * S, m);
    }
    if (p_.maskPattern == nullptr) return;
    // Masked pixels inside the mask blend on the cells of the pattern row, every eighth column.
    const BYTE* cells = p_.maskPattern[i % 8];
    for (int cell = 0; cell < 8; ++cell) {
      if (!cells[cell]) continue;
      for (int j = from + (cell - from % 8 + 8) % 8; j < to; j += 8)
        if (flags[j] == kInside) Blend(out + j * S, m);
    }
  }

  void Make(int pictureRow) {
    made_ = pictureRow;
    const BYTE* row = p_.pixels + std::int64_t{pictureRow} * p_.width * 4;
    const int* own = p_.columns.own;
    const int begin = p_.columns.begin, end = p_.columns.end;
    BYTE* to = pixels_;
    // Four bytes are stored a pixel, the next overwriting the fourth, so the buffer has one byte
    // to spare.
    if (p_.mask == nullptr) {
      for (int j = begin; j < end; ++j) std::memcpy(to + j * 3, row + own[j] * 4, 4);
      return;
    }
    // Every masked pixel blends: gathered and blended in one pass, the three channels at once as
    // (a >> 1) + (b >> 1) + (a & b & 1) a byte.
    const BYTE* masks = p_.mask + std::int64_t{pictureRow} * p_.width;
    const Rgb m = p_.maskColor;
    const std::uint32_t mask = m.b | (m.g << 8) | (std::uint32_t{m.r} << 16);
    const std::uint32_t half = (mask & 0xFEFEFEu) >> 1;
    for (int j = begin; j < end; ++j) {
      std::uint32_t v;
      std::memcpy(&v, row + own[j] * 4, 4);
      const std::uint32_t blended = ((v & 0xFEFEFEFEu) >> 1) + half + (v & mask & 0x010101u);
      v = masks[own[j]] != 0 ? blended : v;
      std::memcpy(to + j * 3, &v, 4);
    }
  }

  const Sampling& p_;
  // Without mask edges: the run by view column, from column 0, and its picture row.
  BYTE* pixels_ = nullptr;
  int made_ = -1;
  // With them: the flags, the rows they are of, and their span and run.
  std::optional<MaskFlags> edges_;
  BYTE* flags_ = nullptr;
  RowSample flagged_;
  FlaggedRow row_;
};

template <int S>
void RenderRows(const Sampling* p, const Background& background, int a, int b,
                std::int64_t stride, BYTE* buffer, Pieces& pieces) {
  std::optional<PictureRun> run;
  if (p != nullptr && p->columns.begin < p->columns.end) run.emplace(*p, pieces);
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
                BYTE* buffer, RenderMemory& memory) {
  if (buffer == nullptr || a <= 0 || b <= 0 || (s != 3 && s != 4)) return false;
  const std::int64_t stride = RenderStride(a, s);
  if (view.backStyle == 0) std::memset(buffer, 0, static_cast<std::size_t>(b * stride));
  Pieces pieces(memory);
  const Background background(view, a, pieces);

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
    p.columns = SampleColumns(r.left, dx, a, image.width, p.edges, pieces);
  }
  const Sampling* p = sampling ? &*sampling : nullptr;
  if (s == 3)
    RenderRows<3>(p, background, a, b, stride, buffer, pieces);
  else
    RenderRows<4>(p, background, a, b, stride, buffer, pieces);
  if (view.showBorder) DrawOutline(r, image.width, image.height, a, b, s, stride, buffer);
  DrawFrame(view.windowStyle, a, b, s, stride, buffer);
  return true;
}

bool RenderView(const LucernView& view, const LucernImage& image, int a, int b, int s,
                BYTE* buffer) {
  RenderMemory memory;
  return RenderView(view, image, a, b, s, buffer, memory);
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
