// Lines, shapes, fills and single pixels on a device context.

#include <QPainterPath>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include "platform/vcl/GdiPrivate.h"
#include "platform/vcl/GdiRecording.h"

namespace {

// On and off runs of the cosmetic styled pens, in pixels.
std::vector<int> DashPattern(UINT style) {
  // The runs alternate on and off, starting with on. Each list has an even length, so the
  // alternation still holds when LineTracer wraps from the last run to the first. An empty list
  // means a solid line.
  switch (style) {
    case PS_DASH:
      return {18, 6};
    case PS_DOT:
      return {3, 3};
    case PS_DASHDOT:
      return {9, 6, 3, 6};
    case PS_DASHDOTDOT:
      return {9, 3, 3, 3, 3, 3};
    default:
      return {};
  }
}

// Widths 0 and 1 both count as thin: such lines go through LineTracer, wider ones through
// QPainter.
bool ThinPen(const GdiPen* pen) { return pen->width <= 1; }

QPen ToQPen(const GdiPen* pen) {
  if (pen->style == PS_NULL) return Qt::NoPen;
  QPen qpen(gdi::ToQColor(pen->color));
  qpen.setWidth(std::max(pen->width, 1));
  qpen.setCapStyle(Qt::FlatCap);
  qpen.setJoinStyle(Qt::MiterJoin);
  // Qt measures dashes in pen widths, so at width 1 the runs are pixels. Wider pens ignore the
  // style and draw solid.
  if (ThinPen(pen)) {
    auto pattern = DashPattern(pen->style);
    if (!pattern.empty()) {
      QList<qreal> dashes(pattern.begin(), pattern.end());
      qpen.setDashPattern(dashes);
    }
  }
  return qpen;
}

// The pixels of a cosmetic line from a to b, without b, as GDI draws it; styled pens keep
// their place in the pattern across the segments of one call. Only the steps whose major
// coordinate lies on the device are walked, so a line of any length costs at most the device's
// width or height.
class LineTracer {
 public:
  // The DC must have a pen, since its style is read at once to choose the pattern.
  LineTracer(GdiDC* dc) : dc_(dc), pen_(dc->state.pen), pattern_(DashPattern(pen_->style)) {
    gdi::Prepare(dc, QRect());  // the traced pixels are prepared when they are plotted
    limit_ = gdi::DeviceLimit(dc).translated(-gdi::Offset(dc));
  }

  void Segment(QPoint a, QPoint b) {
    // Worked in 64 bits because the difference of two int coordinates may not fit in 32.
    const std::int64_t ax = a.x(), ay = a.y(), bx = b.x(), by = b.y();
    const std::int64_t dx = std::abs(bx - ax), dy = std::abs(by - ay);
    const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    const bool xMajor = dx >= dy;
    const std::int64_t steps = std::max(dx, dy);
    // A segment whose ends coincide has no pixels, because the end point is left out.
    if (steps == 0) return;
    // Steps k in [first, last] put the major coordinate on the device.
    const std::int64_t major = xMajor ? ax : ay, sign = xMajor ? sx : sy;
    const std::int64_t low = xMajor ? limit_.left() : limit_.top();
    const std::int64_t high = xMajor ? limit_.right() : limit_.bottom();
    // On a device of columns 0 to 99, a line from x = -1000 to 1000 has 2000 steps; first is 1000
    // and last 1099, so 100 steps are walked.
    const std::int64_t first = std::max<std::int64_t>(0, sign > 0 ? low - major : major - high);
    const std::int64_t last = std::min<std::int64_t>(steps - 1, sign > 0 ? high - major : major - low);
    // A segment wholly off the device still uses up its share of the dash pattern, so the next one
    // starts in the right place.
    if (limit_.isEmpty() || first > last) return Skip(steps);
    Skip(first);
    // At step k the minor coordinate has moved floor((2 k minor + major) / (2 major)) times,
    // the pixel the error walk below reaches; the walk goes on from there.
    const std::int64_t minorLength = xMajor ? dy : dx;
    // For (0, 0) to (10, 3) and first = 5 this is (2 * 5 * 3 + 10) / 20 = 2, so the walk resumes
    // at (5, 2). The product can pass 64 bits when the line spans the int range, hence the wider
    // type.
    const auto moved = static_cast<std::int64_t>(
        (static_cast<__int128>(2) * first * minorLength + steps) / (2 * static_cast<__int128>(steps)));
    std::int64_t i = xMajor ? first : moved, j = xMajor ? moved : first;  // x and y moves so far
    // Rebuilds the error term as if the walk had started at a. In the example above it is 10 * 3 -
    // 3 * 6 = 12; with first = 0 it is the usual dx - dy.
    std::int64_t error = dx * (1 + j) - dy * (1 + i);
    for (std::int64_t k = first; k <= last; ++k) {
      Plot(ax + sx * i, ay + sy * j);
      // Both tests use the error from before this step; when both hold, the line moves diagonally.
      const std::int64_t twice = 2 * error;
      if (twice >= -dy) error -= dy, ++i;
      if (twice <= dx) error += dx, ++j;
    }
    Skip(steps - 1 - last);
  }

  // Call it once, after the last segment. The points stay stored, so a second call would plot them
  // again and undo an XOR line.
  void Flush() { gdi::PlotPixels(dc_, points_, colors_); }

 private:
  // Moves the pattern on by pixels that fall outside the device.
  void Skip(std::int64_t count) {
    if (pattern_.empty() || count <= 0) return;
    std::int64_t period = 0;
    for (int run : pattern_) period += run;
    // Whole periods change nothing, so just the remainder is stepped: 1000 pixels of a PS_DASH
    // pen, period 24, take 16 steps.
    for (count %= period; count > 0; --count) Advance();
  }

  bool Advance() {
    // Even runs are drawn and odd ones are gaps. The answer is for the current pixel, taken before
    // the pattern moves on.
    const bool on = run_ % 2 == 0;
    if (++step_ >= pattern_[run_]) step_ = 0, run_ = (run_ + 1) % pattern_.size();
    return on;
  }

  void Plot(std::int64_t x, std::int64_t y) {
    // The pattern must advance before the range test, since a pixel off the device along the minor
    // axis still takes its place in the dashes.
    const bool on = pattern_.empty() || Advance();
    if (x < limit_.left() || x > limit_.right() || y < limit_.top() || y > limit_.bottom()) return;
    const QPoint p(static_cast<int>(x), static_cast<int>(y));
    if (on) {
      // A gap is painted in the background colour when the mode is OPAQUE; otherwise nothing is
      // stored and the surface shows through.
      points_.push_back(p), colors_.push_back(pen_->color);
    } else if (dc_->state.bkMode == OPAQUE) {
      points_.push_back(p), colors_.push_back(dc_->state.bkColor);
    }
  }

  GdiDC* dc_;
  GdiPen* pen_;
  std::vector<int> pattern_;
  QRect limit_;  // the device's pixels, in logical coordinates
  size_t run_ = 0;
  int step_ = 0;
  std::vector<QPoint> points_;
  std::vector<COLORREF> colors_;
};

// The margin leaves room for the pen on both sides of the points; the layer clips whatever falls
// outside these bounds.
QRect Bounds(const std::vector<QPoint>& points, int margin) {
  QPolygon polygon(points.begin(), points.end());
  return polygon.boundingRect().adjusted(-margin, -margin, margin + 1, margin + 1);
}

void WideLines(GdiDC* dc, const std::vector<QPoint>& points, bool closed) {
  const int margin = dc->state.pen->width;
  // The whole line goes into one layer, so where its segments cross, the raster operation still
  // applies once per pixel. Thin lines are combined point by point instead.
  gdi::DrawLayer(dc, Bounds(points, margin), [&](QPainter& painter) {
    painter.setPen(ToQPen(dc->state.pen));
    QPolygon polygon(points.begin(), points.end());
    closed ? painter.drawPolygon(polygon) : painter.drawPolyline(polygon);
  });
}

void Lines(GdiDC* dc, const std::vector<QPoint>& points) {
  if (points.size() < 2 || dc->state.pen->style == PS_NULL) return;
  if (!ThinPen(dc->state.pen)) return WideLines(dc, points, false);
  // One tracer serves all segments, which carries the dash pattern round the corners. Each segment
  // omits its end, which the next one plots as its start, so a joint is not drawn twice and the
  // last point stays undrawn.
  LineTracer tracer(dc);
  for (size_t i = 1; i < points.size(); ++i) tracer.Segment(points[i - 1], points[i]);
  tracer.Flush();
}

// GDI shapes cover left..right-1 and top..bottom-1; a null pen takes one more pixel off.
QRect ShapeRect(GdiDC* dc, int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  // For 0 to 10 this gives pixels 0 to 9 with a visible pen and 0 to 8 with PS_NULL.
  const int shrink = dc->state.pen->style == PS_NULL ? 1 : 0;
  return QRect(QPoint(left, top), QPoint(right - 1 - shrink, bottom - 1 - shrink));
}

// Fills then outlines a shape, with the brush's hatch gaps in the background colour.
void Shape(GdiDC* dc, const QRect& bounds, const std::function<void(QPainter&)>& path) {
  // Fill and outline share one layer, so where they overlap the outline's pixel alone reaches the
  // raster operation. `path` may run twice and must draw the same shape each time.
  gdi::DrawLayer(dc, bounds.adjusted(-dc->state.pen->width, -dc->state.pen->width,
                                     dc->state.pen->width + 1, dc->state.pen->width + 1),
                 [&](QPainter& painter) {
                   const GdiBrush* brush = dc->state.brush;
                   if (brush && brush->style == BS_HATCHED && dc->state.bkMode == OPAQUE) {
                     // The background pass goes without a pen, so that it fills the shape's
                     // interior and leaves the outline to the second pass.
                     painter.setPen(Qt::NoPen);
                     painter.setBrush(gdi::ToQColor(dc->state.bkColor));
                     path(painter);
                   }
                   painter.setBrush(gdi::ToQBrush(brush));
                   painter.setPen(ToQPen(dc->state.pen));
                   painter.setBrushOrigin(dc->state.brushOrigin);
                   path(painter);
                 });
}

double Angle(QPointF center, int x, int y) {
  // Device y grows downwards, so it is negated to make angles run counterclockwise: a point
  // straight above the centre gives 90.
  return std::atan2(-(y - center.y()), x - center.x()) * 180 / std::numbers::pi;
}

// Start and span of an arc in Qt's sixteenths of a degree, counterclockwise as GDI draws.
// Callers name the two as variables: their drawing lambdas capture them, which clang 14 cannot do
// with a structured binding.
std::pair<int, int> ArcAngles(const QRect& rect, int xs, int ys, int xe, int ye) {
  // Converted to QRectF first, because the centre of a QRect is rounded to whole pixels.
  const QPointF center = QRectF(rect).center();
  const double start = Angle(center, xs, ys);
  // The span ends up above 0 and at most 360 degrees, so equal directions give the full ellipse.
  // Start 90 and end 0 differ by -90, which becomes 270; the result is 1440 and 4320 sixteenths.
  double span = Angle(center, xe, ye) - start;
  while (span <= 0) span += 360;
  return {static_cast<int>(std::lround(start * 16)), static_cast<int>(std::lround(span * 16))};
}

}  // namespace

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  if (!dc) return FALSE;
  // The old position has to be handed out before it is overwritten.
  if (previous) *previous = {dc->state.position.x(), dc->state.position.y()};
  dc->state.position = QPoint(x, y);
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, POINT* position) {
  if (!dc || !position) return FALSE;
  *position = {dc->state.position.x(), dc->state.position.y()};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  RecordedCallScope record(dc, "LineTo", {x, y});
  if (!dc) return FALSE;
  // The end pixel is left out here and becomes the start of the following LineTo, so a chain of
  // calls plots each corner once. The position moves even when a null pen draws nothing.
  Lines(dc, {dc->state.position, QPoint(x, y)});
  dc->state.position = QPoint(x, y);
  return TRUE;
}

// Works from the given points alone: the current position is neither used nor moved.
BOOL Polyline(HDC dc, const POINT* points, int count) {
  RecordedCallScope record(dc, "Polyline", {count});
  if (!dc || !points || count < 2) return FALSE;
  std::vector<QPoint> list;
  for (int i = 0; i < count; ++i) list.emplace_back(points[i].x, points[i].y);
  Lines(dc, list);
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  RecordedCallScope record(dc, "Polygon", {count});
  if (!dc || !points || count < 2) return FALSE;
  QPolygon polygon;
  for (int i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
  // drawPolygon joins the last point to the first and, by default, fills by the odd-even rule.
  Shape(dc, polygon.boundingRect(), [&](QPainter& painter) { painter.drawPolygon(polygon); });
  return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  RecordedCallScope record(dc, "Rectangle", {left, top, right, bottom});
  if (!dc) return FALSE;
  const QRect rect = ShapeRect(dc, left, top, right, bottom);
  // Without an outline, the fill must cover the full width and height of `rect`, which ShapeRect
  // has already shortened by a pixel.
  if (dc->state.pen->style == PS_NULL) {
    Shape(dc, rect, [&](QPainter& painter) { painter.drawRect(QRectF(rect.x(), rect.y(), rect.width(), rect.height())); });
  } else {
    Shape(dc, rect, [&](QPainter& painter) {
      // With a one-pixel pen, drawRect puts its right and bottom lines at x + width and y +
      // height. For Rectangle(0, 0, 10, 10) a size of 9 therefore outlines pixels 0 to 9.
      painter.drawRect(rect.adjusted(0, 0, -1, -1));
    });
  }
  return TRUE;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height) {
  RecordedCallScope record(dc, "RoundRect", {left, top, right, bottom, width, height});
  if (!dc) return FALSE;
  const QRect rect = ShapeRect(dc, left, top, right, bottom);
  Shape(dc, rect, [&](QPainter& painter) {
    // Through the pixels' centres: on the pixel grid the four corners round alike.
    painter.drawRoundedRect(QRectF(rect.adjusted(0, 0, -1, -1)).translated(0.5, 0.5), width / 2.0, height / 2.0,
                            Qt::AbsoluteSize);
  });
  return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  RecordedCallScope record(dc, "Ellipse", {left, top, right, bottom});
  if (!dc) return FALSE;
  const QRect rect = ShapeRect(dc, left, top, right, bottom);
  // One less each way for the same reason as in Rectangle: the outline adds the last column and
  // row.
  Shape(dc, rect, [&](QPainter& painter) { painter.drawEllipse(rect.adjusted(0, 0, -1, -1)); });
  return TRUE;
}

BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd) {
  RecordedCallScope record(dc, "Arc", {left, top, right, bottom, xStart, yStart, xEnd, yEnd});
  if (!dc) return FALSE;
  // Shortened before the angles are taken, so that they are measured from the centre of the
  // ellipse that is drawn.
  const QRect rect = ShapeRect(dc, left, top, right, bottom).adjusted(0, 0, -1, -1);
  const std::pair<int, int> angles = ArcAngles(rect, xStart, yStart, xEnd, yEnd);
  const int start = angles.first, span = angles.second;
  // Drawn without Shape, so the brush and the background colour play no part. The start and end
  // points set directions from the centre and need not lie on the ellipse.
  gdi::DrawLayer(dc, rect.adjusted(-dc->state.pen->width, -dc->state.pen->width, dc->state.pen->width + 1, dc->state.pen->width + 1), [&](QPainter& painter) {
    painter.setPen(ToQPen(dc->state.pen));
    painter.drawArc(rect, start, span);
  });
  return TRUE;
}

BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd) {
  RecordedCallScope record(dc, "Pie", {left, top, right, bottom, xStart, yStart, xEnd, yEnd});
  if (!dc) return FALSE;
  const QRect rect = ShapeRect(dc, left, top, right, bottom).adjusted(0, 0, -1, -1);
  const std::pair<int, int> angles = ArcAngles(rect, xStart, yStart, xEnd, yEnd);
  const int start = angles.first, span = angles.second;
  // drawPie closes the arc through the centre, and Shape fills the wedge with the brush as well as
  // outlining it.
  Shape(dc, rect, [&](QPainter& painter) { painter.drawPie(rect, start, span); });
  return TRUE;
}

BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd) {
  RecordedCallScope record(dc, "Chord", {left, top, right, bottom, xStart, yStart, xEnd, yEnd});
  if (!dc) return FALSE;
  const QRect rect = ShapeRect(dc, left, top, right, bottom).adjusted(0, 0, -1, -1);
  const std::pair<int, int> angles = ArcAngles(rect, xStart, yStart, xEnd, yEnd);
  const int start = angles.first, span = angles.second;
  // Closes the arc with a straight line between its ends, where Pie goes through the centre.
  Shape(dc, rect, [&](QPainter& painter) { painter.drawChord(rect, start, span); });
  return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  RecordedCallScope record(dc, "FillRect", {}, rect);
  // The brush is not among the logged arguments, so its colour is added to the entry; Call() is
  // null when nothing is being logged.
  if (TRecordedCall* call = record.Call(); call && brush) call->BrushColor = brush->color;
  if (!dc || !rect || !brush) return 0;
  const QRect area(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
  if (brush->style == BS_SOLID) {
    gdi::FillSolid(dc, area, brush->color);
  } else if (brush->style == BS_HATCHED) {
    // Copy makes the hatch overwrite the surface whatever the raster operation is, as FillSolid
    // does for solid brushes. In transparent mode the gaps stay empty in the layer, and the
    // surface keeps its pixels there.
    gdi::DrawLayer(dc, area, [&](QPainter& painter) {
      if (dc->state.bkMode == OPAQUE) painter.fillRect(area, gdi::ToQColor(dc->state.bkColor));
      painter.setBrushOrigin(dc->state.brushOrigin);
      painter.fillRect(area, gdi::ToQBrush(brush));
    }, gdi::Combine::Copy);
  }
  // Any other style, BS_NULL included, draws nothing and still counts as success.
  return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  RecordedCallScope record(dc, "FrameRect", {}, rect);
  if (TRecordedCall* call = record.Call(); call && brush) call->BrushColor = brush->color;
  if (!dc || !rect || !brush) return 0;
  if (rect->right <= rect->left || rect->bottom <= rect->top) return 1;
  const RECT edges[] = {{rect->left, rect->top, rect->right, rect->top + 1},
                        {rect->left, rect->bottom - 1, rect->right, rect->bottom},
                        {rect->left, rect->top, rect->left + 1, rect->bottom},
                        {rect->right - 1, rect->top, rect->right, rect->bottom}};
  // The edges overlap at the corners, which is harmless because FillRect overwrites instead of
  // combining. The scope opened above keeps these four calls out of the log.
  for (const RECT& edge : edges) FillRect(dc, &edge, brush);
  return 1;
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
  RecordedCallScope record(dc, "FillRgn", {});
  if (TRecordedCall* call = record.Call(); call && brush) call->BrushColor = brush->color;
  if (!dc || !region || !brush) return FALSE;
  for (const QRect& part : region->native->region) {
    // QRect's right and bottom are the last pixels inside, while a RECT ends one past them.
    // FillRect adds the DC's offset, so the region is read in logical coordinates.
    RECT rect{part.left(), part.top(), part.right() + 1, part.bottom() + 1};
    FillRect(dc, &rect, brush);
  }
  return TRUE;
}

// A dotted frame drawn by inverting every other pixel, so drawing it twice removes it.
BOOL DrawFocusRect(HDC dc, const RECT* rect) {
  RecordedCallScope record(dc, "DrawFocusRect", {}, rect);
  if (!dc || !rect || rect->right <= rect->left || rect->bottom <= rect->top) return FALSE;
  std::vector<QPoint> points;
  auto dot = [&](int x, int y) {
    // The dots depend on the coordinates alone, so the same rectangle picks the same pixels each
    // time.
    if ((x + y) % 2 == 0) points.emplace_back(x, y);
  };
  for (int x = rect->left; x < rect->right; ++x) {
    dot(x, rect->top);
    // In a rectangle one pixel high, top and bottom are the same row; listing its points twice
    // would XOR them back to nothing. The width test below does the same for a single column.
    if (rect->bottom - 1 > rect->top) dot(x, rect->bottom - 1);
  }
  for (int y = rect->top + 1; y < rect->bottom - 1; ++y) {
    dot(rect->left, y);
    if (rect->right - 1 > rect->left) dot(rect->right - 1, y);
  }
  // PlotPixels takes its operation from the DC, so XOR is set for this call and the caller's mode
  // put back. XOR with white inverts all colour bits.
  const int mode = std::exchange(dc->state.rop2, R2_XORPEN);
  gdi::PlotPixels(dc, points, std::vector<COLORREF>(points.size(), RGB(255, 255, 255)));
  dc->state.rop2 = mode;
  return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  RecordedCallScope record(dc, "SetPixel", {x, y, static_cast<int>(color)});
  if (!dc) return static_cast<COLORREF>(-1);
  // A single pixel takes its colour regardless of the DC's raster operation, so plain copying is
  // set while it is plotted.
  const int mode = std::exchange(dc->state.rop2, R2_COPYPEN);
  gdi::PlotPixels(dc, {QPoint(x, y)}, {color});
  dc->state.rop2 = mode;
  return color;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  if (!dc) return static_cast<COLORREF>(-1);
  const QPoint p = QPoint(x, y) + gdi::Offset(dc);
  gdi::Prepare(dc, QRect(p, QSize(1, 1)));
  // DeviceClip is empty when there is no surface, so this test also guards the read below.
  if (!gdi::DeviceClip(dc).contains(p)) return static_cast<COLORREF>(-1);
  return gdi::FromPixel(dc->surface->pixel(p));
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  RecordedCallScope record(dc, "PatBlt", {x, y, width, height, static_cast<int>(rop)});
  if (!dc) return FALSE;
  // A negative width or height reaches left or up from (x, y); normalized() turns it into an
  // ordinary rectangle.
  const QRect reached = QRect(x, y, width, height).normalized().translated(gdi::Offset(dc));
  gdi::Prepare(dc, reached);
  const QRegion clip = gdi::DeviceClip(dc);
  const QRect area = reached & clip.boundingRect();
  // The pattern is the brush's plain colour, for hatched brushes too; with no brush or a BS_NULL
  // one it is 0, black.
  const QRgb pattern = dc->state.brush && dc->state.brush->style != BS_NULL ? gdi::ToPixel(dc->state.brush->color) : 0;
  for (const QRect& part : clip) {
    const QRect target = part & area;
    for (int row = target.top(); row <= target.bottom(); ++row) {
      auto* line = reinterpret_cast<QRgb*>(dc->surface->scanLine(row));
      for (int column = target.left(); column <= target.right(); ++column) {
        // There is no source bitmap, so its word is 0. DSTINVERT, 0x550009, has index byte 0x55,
        // the rows with D clear, and so inverts the destination; the mask then clears the fourth
        // byte that the complement set.
        line[column] = gdi::Rop3(rop, pattern, 0, line[column]) & 0x00FFFFFF;
      }
    }
  }
  gdi::Changed(dc, area);
  return TRUE;
}
