// Where a device context may draw, and how a drawn layer lands on its surface.

#include <algorithm>

#include "platform/vcl/GdiPrivate.h"

namespace gdi {

// A binary raster operation (R2_*) as its truth table over pen bit P and destination bit D:
// bit (2P + D) of (mode - 1) is the result.
QRgb Rop2(int mode, QRgb pen, QRgb dest) {
  // R2_COPYPEN is 13, so its table is 12, binary 1100: the two rows with P set, which yields the
  // pen. R2_XORPEN is 7, table 6, binary 0110: the rows where P and D differ.
  const unsigned table = static_cast<unsigned>(mode - 1);
  QRgb result = 0;
  if (table & 1) result |= ~pen & ~dest;
  if (table & 2) result |= ~pen & dest;
  if (table & 4) result |= pen & ~dest;
  if (table & 8) result |= pen & dest;
  // The complements set the fourth byte, so it is cleared here to keep surface words at fourth
  // byte 0.
  return result & 0x00FFFFFF;
}

// A ternary raster operation: bit (4P + 2S + D) of the operation's index byte is the result.
QRgb Rop3(DWORD rop, QRgb pattern, QRgb source, QRgb dest) {
  switch (rop) {
    case SRCCOPY:
      return source;
    case SRCINVERT:
      return source ^ dest;
    case SRCAND:
      return source & dest;
    case SRCPAINT:
      return source | dest;
    case PATCOPY:
      return pattern;
    default:
      break;
  }
  // Bits 16 to 23 of the code hold the index byte. PATINVERT, 0x5A0049, gives 0x5A: indexes 1, 3,
  // 4 and 6, where P and D differ whatever S is, so the result is pattern XOR destination. The
  // fourth byte is not masked, so a caller that needs it 0 clears it, as PatBlt does.
  const unsigned table = (rop >> 16) & 0xFF;
  QRgb result = 0;
  for (unsigned index = 0; index < 8; ++index) {
    if (!(table & (1u << index))) continue;
    const QRgb p = (index & 4) ? pattern : ~pattern;
    const QRgb s = (index & 2) ? source : ~source;
    const QRgb d = (index & 1) ? dest : ~dest;
    result |= p & s & d;
  }
  return result;
}

}  // namespace gdi

namespace {

// Source-over for a premultiplied pixel: the source is already scaled by its alpha, so just the
// destination is scaled, with 127 added to round to nearest. At alpha 128, a channel of 128 over
// 100 gives 128 + (100 * 127 + 127) / 255 = 178.
inline QRgb Blend(QRgb premultiplied, QRgb dest) {
  const int alpha = qAlpha(premultiplied);
  const int inverse = 255 - alpha;
  auto channel = [&](int source, int target) { return std::min(255, source + (target * inverse + 127) / 255); };
  return qRgb(channel(qRed(premultiplied), qRed(dest)), channel(qGreen(premultiplied), qGreen(dest)),
              channel(qBlue(premultiplied), qBlue(dest))) & 0x00FFFFFF;
}

}  // namespace

namespace gdi {

QPoint Offset(const GdiDC* dc) { return dc->origin + dc->state.viewportOrigin; }

// Without a surface the result is empty, and the drawing functions rely on that to stop before
// they dereference dc->surface. A null `bounds` sets no limit. The clip counts by its bounding box
// here; DeviceClip applies its exact shape.
QRect DeviceLimit(const GdiDC* dc) {
  if (!dc->surface || dc->surface->isNull()) return {};
  QRect limit = dc->surface->rect();
  if (!dc->bounds.isNull()) limit &= dc->bounds;
  if (dc->state.clipped) limit &= dc->state.clip.boundingRect();
  return limit;
}

QRegion DeviceClip(const GdiDC* dc) {
  QRegion region(DeviceLimit(dc));
  if (dc->state.clipped) region &= dc->state.clip;
  return region;
}

// Drawing calls run this before they ask for DeviceClip, so whatever the callback does to the
// surface is settled when limits and row pointers are taken from it.
void Prepare(GdiDC* dc, const QRect& deviceArea, bool overwritten) {
  if (dc->onPrepare) dc->onPrepare(deviceArea, overwritten);
}

void Changed(GdiDC* dc, const QRect& deviceRect) {
  if (dc->onDrawn && !deviceRect.isEmpty()) dc->onDrawn(deviceRect);
}

void DrawLayer(GdiDC* dc, QRect logicalBounds, const std::function<void(QPainter&)>& draw,
               Combine combine) {
  const QPoint offset = Offset(dc);
  Prepare(dc, logicalBounds.translated(offset));
  const QRegion clip = DeviceClip(dc);
  const QRect area = logicalBounds.translated(offset) & clip.boundingRect();
  if (area.isEmpty()) return;
  QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    // The inner block ends the painter before the layer's pixels are read below.
    QPainter painter(&layer);
    // Lets `draw` use logical coordinates. With offset (10, 10) and area starting at device (15,
    // 12), logical (5, 2) lands on layer pixel (0, 0).
    painter.translate(offset - area.topLeft());
    draw(painter);
  }
  const int mode = dc->state.rop2;
  // The rectangles of a QRegion do not overlap, so each pixel meets the raster operation once; a
  // second XOR would undo the first.
  for (const QRect& part : clip) {
    const QRect target = part & area;
    for (int y = target.top(); y <= target.bottom(); ++y) {
      auto* destRow = reinterpret_cast<QRgb*>(dc->surface->scanLine(y));
      const auto* layerRow = reinterpret_cast<const QRgb*>(layer.constScanLine(y - area.top()));
      for (int x = target.left(); x <= target.right(); ++x) {
        const QRgb source = layerRow[x - area.left()];
        const int alpha = qAlpha(source);
        // Pixels the callback left alone must stay out of the operation: R2_BLACK, for one, would
        // blacken the whole area.
        if (alpha == 0) continue;
        QRgb& dest = destRow[x];
        if (combine == Combine::Blend && alpha < 255) {
          dest = Blend(source, dest);
        } else if (combine == Combine::Rop2 && mode != R2_COPYPEN) {
          // A raster operation has no partial coverage, so a layer pixel counts as drawn from
          // alpha 128 up.
          if (alpha >= 128) dest = gdi::Rop2(mode, source & 0x00FFFFFF, dest & 0x00FFFFFF);
        } else if (alpha >= 128 || combine != Combine::Rop2) {
          dest = source & 0x00FFFFFF;
        }
      }
    }
  }
  Changed(dc, area);
}

void FillSolid(GdiDC* dc, const QRect& logical, COLORREF color) {
  Prepare(dc, logical.translated(Offset(dc)));
  const QRegion clip = DeviceClip(dc);
  const QRect area = logical.translated(Offset(dc)) & clip.boundingRect();
  if (area.isEmpty()) return;
  const QRgb pixel = ToPixel(color);
  for (const QRect& part : clip) {
    const QRect target = part & area;
    if (target.isEmpty()) continue;
    for (int y = target.top(); y <= target.bottom(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(dc->surface->scanLine(y));
      // QRect's right() is the last pixel inside, while std::fill wants the end one past it.
      std::fill(row + target.left(), row + target.right() + 1, pixel);
    }
  }
  Changed(dc, area);
}

// `colors` runs parallel to `points` and must be at least as long. A point listed twice is
// combined twice, so under R2_XORPEN it cancels itself.
void PlotPixels(GdiDC* dc, const std::vector<QPoint>& points, const std::vector<COLORREF>& colors) {
  if (points.empty()) return;
  const QPoint offset = Offset(dc);
  Prepare(dc, QPolygon(points.begin(), points.end()).boundingRect().translated(offset));
  const QRegion clip = DeviceClip(dc);
  const QRect limit = clip.boundingRect();
  // A region of one rectangle equals its bounding box, so the box test alone decides and the
  // slower region lookup is skipped.
  const bool simple = clip.rectCount() <= 1;
  QRect touched;
  for (size_t i = 0; i < points.size(); ++i) {
    const QPoint p = points[i] + offset;
    if (!limit.contains(p) || (!simple && !clip.contains(p))) continue;
    QRgb& dest = reinterpret_cast<QRgb*>(dc->surface->scanLine(p.y()))[p.x()];
    dest = Rop2(dc->state.rop2, ToPixel(colors[i]), dest & 0x00FFFFFF);
    touched |= QRect(p, QSize(1, 1));
  }
  Changed(dc, touched);
}

QBrush ToQBrush(const GdiBrush* brush) {
  if (!brush || brush->style == BS_NULL) return Qt::NoBrush;
  if (brush->style == BS_HATCHED) {
    static const Qt::BrushStyle kHatches[] = {Qt::HorPattern,   Qt::VerPattern, Qt::FDiagPattern,
                                              Qt::BDiagPattern, Qt::CrossPattern,
                                              Qt::DiagCrossPattern};
    // Keeps the index inside the six-entry table: a hatch of 9 reads as 5, the diagonal cross.
    const int hatch = std::clamp<int>(brush->hatch, 0, 5);
    return QBrush(ToQColor(brush->color), kHatches[hatch]);
  }
  return QBrush(ToQColor(brush->color));
}

}  // namespace gdi

int SelectClipRgn(HDC dc, HRGN region) {
  if (!dc) return RGN_ERROR;
  if (!region) {
    dc->state.clipped = false;
    dc->state.clip = QRegion();
    return SIMPLEREGION;
  }
  // Region coordinates are device coordinates relative to the DC's own origin.
  dc->state.clipped = true;
  // The clip is a translated copy, so later changes to `region` do not reach the DC. The viewport
  // origin is left out, unlike in IntersectClipRect and ExcludeClipRect, which take logical
  // coordinates.
  dc->state.clip = region->native->region.translated(dc->origin);
  return dc->state.clip.isEmpty() ? NULLREGION
                                  : (dc->state.clip.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

namespace {

// An unclipped DC starts from its drawable rectangle, since a rectangle can be cut out of a finite
// region but not out of "no clip".
QRegion CurrentClip(HDC dc) {
  return dc->state.clipped ? dc->state.clip : QRegion(gdi::DeviceLimit(dc));
}

int Complexity(const QRegion& region) {
  return region.isEmpty() ? NULLREGION : (region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

}  // namespace

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  if (!dc) return RGN_ERROR;
  const QRect rect = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).translated(gdi::Offset(dc));
  dc->state.clip = CurrentClip(dc) & rect;
  dc->state.clipped = true;
  return Complexity(dc->state.clip);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  if (!dc) return RGN_ERROR;
  const QRect rect = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).translated(gdi::Offset(dc));
  dc->state.clip = CurrentClip(dc) - rect;
  dc->state.clipped = true;
  return Complexity(dc->state.clip);
}

// The box comes back in logical coordinates with right and bottom one past the last pixel. An
// empty clip gives a box without area and NULLREGION.
int GetClipBox(HDC dc, RECT* rect) {
  if (!dc || !rect) return RGN_ERROR;
  const QRegion clip = gdi::DeviceClip(dc);
  const QRect box = clip.boundingRect().translated(-gdi::Offset(dc));
  *rect = {box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
  return Complexity(clip);
}
