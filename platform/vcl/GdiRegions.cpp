// Regions: sets of pixels built from rectangles, ellipses and polygons, combined as GDI does.

#include <QPainterPath>
#include <optional>
#include <vector>

#include "platform/vcl/GdiPrivate.h"

namespace {

// Builds the pixel sets behind region handles, combines them and answers questions about them.
// Each creating function works out a QRegion and wraps it in a new GdiRegion that the caller then
// owns. Rectangles go in directly, while curved and polygonal outlines become a path that is
// tested pixel by pixel and turned into one-pixel-high runs. Serialized rectangle lists take a
// fast route when they are already sorted into bands, and are united pairwise otherwise. The
// functions that report a region's kind derive it from the number of rectangles QRegion holds,
// which is why bands are merged where possible.
HRGN NewRegion(const QRegion& region) {
  auto* result = new GdiRegion;
  result->native->region = region;
  return result;
}

int Complexity(const QRegion& region) {
  return region.isEmpty() ? NULLREGION : (region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

// The pixels whose centres lie inside a path.
QRegion Rasterize(const QPainterPath& path) {
  const QRect bounds = path.boundingRect().toAlignedRect();
  if (bounds.isEmpty()) return {};
  QImage mask(bounds.size(), QImage::Format_Grayscale8);
  mask.fill(0);
  // Tests each pixel of the bounding box against the path, so the cost grows with the box's area
  // times the path's complexity.
  for (int y = 0; y < bounds.height(); ++y) {
    uchar* row = mask.scanLine(y);
    for (int x = 0; x < bounds.width(); ++x) {
      if (path.contains(QPointF(bounds.left() + x + 0.5, bounds.top() + y + 0.5))) row[x] = 255;
    }
  }
  QRegion region;
  for (int y = 0; y < bounds.height(); ++y) {
    const uchar* row = mask.constScanLine(y);
    int start = -1;
    // Runs one step past the row so that a run touching the right edge is closed too. With width 5
    // and pixels 2 to 4 inside, the run opens at 2 and closes at x = 5 with length 3.
    for (int x = 0; x <= bounds.width(); ++x) {
      const bool inside = x < bounds.width() && row[x];
      if (inside && start < 0) start = x;
      if (!inside && start >= 0) {
        region += QRect(bounds.left() + start, bounds.top() + y, x - start, 1);
        start = -1;
      }
    }
  }
  return region;
}

// The rectangles in the form a QRegion keeps them: bands top-down, one height per band, its
// rectangles left to right and apart (touching ones joined), and touching bands alike merged, so
// that a single rectangle reads as SIMPLEREGION. Nothing when they do not come band by band.
std::optional<std::vector<QRect>> Banded(const RECT* rects, DWORD count) {
  std::vector<QRect> out;
  std::size_t band = 0, previousBand = 0;  // where the current band and the one before it start
  const auto mergeIntoPrevious = [&] {
    // The bands can match just when there is an earlier one and both hold the same number of
    // rectangles.
    if (band == previousBand || out.size() - band != band - previousBand) return false;
    if (out[previousBand].bottom() + 1 != out[band].top()) return false;
    for (std::size_t i = 0; i < band - previousBand; ++i)
      if (out[previousBand + i].left() != out[band + i].left() || out[previousBand + i].right() != out[band + i].right())
        return false;
    // The earlier band grows down over the current one, whose rectangles are then dropped. Boxes
    // (0, 0, 10, 5) and (0, 5, 10, 8) become one rectangle of columns 0 to 9 and rows 0 to 7.
    for (std::size_t i = previousBand; i < band; ++i) out[i].setBottom(out[band].bottom());
    out.resize(band);
    return true;
  };
  for (DWORD i = 0; i < count; ++i) {
    const RECT& r = rects[i];
    if (r.right <= r.left || r.bottom <= r.top) continue;
    const QRect rect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
    if (!out.empty() && rect.top() == out.back().top()) {
      // Within a band the rectangles must share their bottom and advance to the right; a different
      // height, an overlap or a step back leaves the job to UnionOf.
      if (rect.bottom() != out.back().bottom() || rect.left() <= out.back().right()) return std::nullopt;
      if (rect.left() == out.back().right() + 1) {
        out.back().setRight(rect.right());
        continue;
      }
    } else if (!out.empty()) {
      // A new band has to start below the last one; rows that overlap or go back up are not in
      // band order.
      if (rect.top() <= out.back().bottom()) return std::nullopt;
      if (!mergeIntoPrevious()) previousBand = band;  // else the merged band stays the one before
      band = out.size();
    }
    out.push_back(rect);
  }
  // The loop compares a band when the next one begins, so the last band still has to be compared
  // here.
  mergeIntoPrevious();
  return out;
}

// Any rectangles: united in pairs, so each union stays small.
QRegion UnionOf(const RECT* rects, DWORD count) {
  std::vector<QRegion> pieces;
  for (DWORD i = 0; i < count; ++i)
    if (rects[i].right > rects[i].left && rects[i].bottom > rects[i].top)
      pieces.emplace_back(rects[i].left, rects[i].top, rects[i].right - rects[i].left, rects[i].bottom - rects[i].top);
  if (pieces.empty()) return {};
  while (pieces.size() > 1) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pieces.size(); i += 2)
      pieces[kept++] = i + 1 < pieces.size() ? pieces[i] | pieces[i + 1] : pieces[i];
    pieces.resize(kept);
  }
  return pieces.front();
}

}  // namespace

HRGN ExtCreateRegion(const XFORM* xform, DWORD size, const RGNDATA* data) {
  // `size` is checked before the header is read, and the count is compared by division because
  // count * sizeof(RECT) could overflow. Transforms are refused.
  if (xform || !data || size < sizeof(RGNDATAHEADER) || data->rdh.dwSize != sizeof(RGNDATAHEADER) ||
      data->rdh.iType != RDH_RECTANGLES || data->rdh.nCount > (size - sizeof(RGNDATAHEADER)) / sizeof(RECT) ||
      data->rdh.nCount > data->rdh.nRgnSize / sizeof(RECT))
    return nullptr;
  const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
  const DWORD count = data->rdh.nCount;
  QRegion region;
  if (auto banded = Banded(rects, count)) {
    // QRegion::setRects takes the list as it is and requires it sorted in bands without overlap,
    // which Banded guarantees.
    region.setRects(banded->data(), static_cast<int>(banded->size()));
  } else {
    region = UnionOf(rects, count);
  }
  return NewRegion(region);
}

// Reversed edges are swapped. Equal edges give a valid handle to an empty region, not null.
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  return NewRegion(QRegion(left, top, right - left, bottom - top));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

// Rounded and elliptic regions, like GDI's, leave out the right and bottom edge of the box.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
  // `width` and `height` are the full axes of the corner ellipses, so the radii are half of them.
  QPainterPath path;
  path.addRoundedRect(QRectF(left, top, right - left - 1, bottom - top - 1), width / 2.0,
                      height / 2.0);
  return NewRegion(Rasterize(path));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  QPainterPath path;
  // A box from 0 to 10 gives an ellipse 9 wide, so the pixel centres that can fall inside run from
  // 0.5 to 8.5, columns 0 to 8.
  path.addEllipse(QRectF(left, top, right - left - 1, bottom - top - 1));
  return NewRegion(Rasterize(path));
}

// Fewer than three points give an empty region rather than a null handle. Any fill mode but
// WINDING fills by the odd-even rule.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  if (!points || count < 3) return NewRegion({});
  QPolygonF polygon;
  for (int i = 0; i < count; ++i) polygon << QPointF(points[i].x, points[i].y);
  QPainterPath path;
  path.addPolygon(polygon);
  path.closeSubpath();
  path.setFillRule(fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  return NewRegion(Rasterize(path));
}

// `dest` must be an existing region and may also be one of the sources, as the result is computed
// before it is assigned. `source2` may be null for RGN_COPY alone. An unknown mode leaves `dest`
// as it was.
int CombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode) {
  if (!dest || !source1) return RGN_ERROR;
  if (mode != RGN_COPY && !source2) return RGN_ERROR;
  switch (mode) {
    case RGN_AND:
      dest->native->region = source1->native->region & source2->native->region;
      break;
    case RGN_OR:
      dest->native->region = source1->native->region | source2->native->region;
      break;
    case RGN_XOR:
      dest->native->region = source1->native->region ^ source2->native->region;
      break;
    case RGN_DIFF:
      dest->native->region = source1->native->region - source2->native->region;
      break;
    case RGN_COPY:
      dest->native->region = source1->native->region;
      break;
    default:
      return RGN_ERROR;
  }
  return Complexity(dest->native->region);
}

int OffsetRgn(HRGN region, int x, int y) {
  if (!region) return RGN_ERROR;
  region->native->region.translate(x, y);
  return Complexity(region->native->region);
}

BOOL PtInRegion(HRGN region, int x, int y) {
  return region && region->native->region.contains(QPoint(x, y)) ? TRUE : FALSE;
}

// Right and bottom are one past the last pixel, as in a RECT; an empty region gives 0, 0, 0, 0.
int GetRgnBox(HRGN region, RECT* rect) {
  if (!region || !rect) return RGN_ERROR;
  const QRect box = region->native->region.boundingRect();
  *rect = {box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
  return Complexity(region->native->region);
}

// Same pixels: Qt may keep alike touching bands apart, so the rectangle lists can differ.
BOOL EqualRgn(HRGN a, HRGN b) { return a && b && a->native->region.xored(b->native->region).isEmpty() ? TRUE : FALSE; }
