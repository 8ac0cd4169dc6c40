/*
 * Holds a tracked shape as a short list of points, lets the mouse edit them, and draws the shape
 * with its handles. The Begin functions or a first press lay out the points; Move and LeftUp
 * change their picture coordinates, and PieValues and Simple derive angles and radii back from
 * them. Draw turns picture coordinates into client pixels and stores these in the same slots,
 * where HitTestHandle looks for them on a later press. A handle can therefore be found only where
 * the last Draw put it. The slot order of a kind is a contract shared by layout, dragging, drawing
 * and reading back.
 */
#include "lucern/Lucerntrack.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// Truncated toward zero; values no int holds (and NaN) become the nearest that fits, or 0, so
// that shapes far outside the view draw off it instead of wrapping round.
int Pixel(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::clamp(value, -1.0e9, 1.0e9));
}

PointD Plus(PointD a, PointD b) { return {a.x + b.x, a.y + b.y}; }

// EllipsePointInt: both results truncated.
PointD EllipsePointInt(double a, double b, double theta) {
  const PointD p = EllipsePoint(a, b, theta);
  return {static_cast<double>(Pixel(p.x)), static_cast<double>(Pixel(p.y))};
}

// The Begin layouts of these kinds end with the centre, so dragging the last point carries the
// whole shape along.
bool MovesWithLastPoint(LONG kind) {
  return kind == kTrackEllipse || kind == kTrackRectangle || kind == kTrackPie ||
         kind == kTrackSector || kind == kTrackSimpleSector || kind == kTrackSimplePie;
}

// Here points 0 and 1 are box corners and the centre follows from them; the simple kinds are left
// out because their centre is a point in its own right.
bool HasCentreOfCorners(LONG kind) {
  return kind == kTrackEllipse || kind == kTrackRectangle || kind == kTrackPie ||
         kind == kTrackSector;
}

// The ratio of a sector's ratio point: its distance from the centre over that of the box's
// ellipse in the same direction; 0 where that distance is 0.
double SectorRatio(PointD centre, double hw, double hh, PointD ratioPoint) {
  // The angle has no sign, which does no harm: an ellipse is as far from its centre above the axis
  // as below. With half sizes 100 and 50 and a ratio point 50 to the right, theta is 0 and the
  // result 50 / 100 = 0.5.
  const double theta = AngleAtVertex(centre, {centre.x + hw, centre.y}, ratioPoint);
  const PointD onEllipse = EllipsePoint(hw, hh, theta);
  const double divisor = std::hypot(onEllipse.x, onEllipse.y);
  return divisor > 0 ? PointDistance(centre, ratioPoint) / divisor : 0.0;
}

}  // namespace

double PointDistance(PointD a, PointD b) { return std::hypot(b.x - a.x, b.y - a.y); }

double AngleAtVertex(PointD v, PointD a, PointD b) {
  const double va = PointDistance(v, a), vb = PointDistance(v, b), ab = PointDistance(a, b);
  if (va == 0 || vb == 0 || ab == 0) return 0.0;
  // Law of cosines: distances 3 and 4 from v with 5 between the points give cosine 0, a right
  // angle.
  const double cosine = (va * va + vb * vb - ab * ab) / (2 * va * vb);
  if (std::isnan(cosine)) return 0.0;
  // Rounding can push the cosine of nearly collinear points just past 1, where acos would return
  // NaN.
  return std::acos(std::clamp(cosine, -1.0, 1.0));
}

// Theta is the true direction of the point, not the ellipse's parameter: semi-axes 100 and 50 at
// 45 degrees give r of about 63.2, so both offsets are about 44.7.
PointD EllipsePoint(double a, double b, double theta) {
  if (a == 0 || b == 0) return {0, 0};
  const double c = std::cos(theta), s = std::sin(theta);
  const double r = a * b / std::sqrt(b * b * c * c + a * a * s * s);
  return {r * c, r * s};
}

// acos covers only half a turn, so points above the centre (smaller y) are mirrored: straight up
// measures 90 and becomes 270. This relies on the reference lying directly right of the centre.
double AngleAbout(PointD centre, PointD reference, PointD p) {
  const double degrees = AngleAtVertex(centre, reference, p) * kDegreesPerRadian;
  return p.y < centre.y ? 360 - degrees : degrees;
}

// Crossing angle 0 adds a turn: from 350 to 10 is 20. Equal angles give 0, so a full turn can't be
// told from none.
double SweepFrom(double from, double to) { return to < from ? to - from + 360 : to - from; }

double DegreesToRadians(double degrees) { return degrees * (M_PI * 0.005555555555555556); }

void LucernTrack::Begin(LONG newKind, const std::vector<PointD>& laidOut) {
  kind = newKind;
  // Points beyond the slots are dropped, and slots past the count keep their old contents.
  count = static_cast<int>(std::min<std::size_t>(laidOut.size(), kTrackSlots));
  for (int i = 0; i < count; ++i) Put(i, laidOut[i]);
  // Nothing is held until a press hits a handle.
  active = -1;
}

void LucernTrack::BeginBox(LONG newKind, double left, double top, double right, double bottom) {
  Begin(newKind, {{left, top}, {right, bottom}, {left + (right - left) * 0.5, top + (bottom - top) * 0.5}});
}

void LucernTrack::BeginPie(LONG newKind, double left, double top, double right, double bottom,
                           double startAngle, double sweepAngle, double ratio) {
  const PointD centre{left + (right - left) * 0.5, top + (bottom - top) * 0.5};
  const double hw = centre.x - left, hh = centre.y - top;
  // The larger half size is always the horizontal semi-axis.
  const double a = hh > hw ? hh : hw, b = hh > hw ? hw : hh;
  const PointD start = Plus(centre, EllipsePoint(a, b, DegreesToRadians(startAngle)));
  const PointD end = Plus(centre, EllipsePoint(a, b, DegreesToRadians(startAngle + sweepAngle)));
  // Slots 2 and 3 hold start and end for both kinds. A pie has no ratio point, so its centre is
  // slot 4; a sector's ratio point takes slot 4 and moves the centre to 5.
  if (newKind == kTrackPie) return Begin(newKind, {{left, top}, {right, bottom}, start, end, centre});
  // The ratio point sits halfway through the sweep on the shrunken ellipse: start 0, sweep 90 and
  // ratio 0.5 put it at 45 degrees, half way out.
  const PointD ratioPoint =
      Plus(centre, EllipsePoint(a * ratio, b * ratio, DegreesToRadians(startAngle + sweepAngle * 0.5)));
  Begin(newKind, {{left, top}, {right, bottom}, start, end, ratioPoint, centre});
}

void LucernTrack::BeginSimple(LONG newKind, PointD centre, double radius1, double radius2,
                              double startAngle, double sweepAngle) {
  // Point 0 carries radius1 at the end angle and point 1 radius2 at the start angle; Simple and
  // DrawSimple read them in that same order.
  const double end = DegreesToRadians(startAngle + sweepAngle), start = DegreesToRadians(startAngle);
  Begin(newKind, {{centre.x + radius1 * std::cos(end), centre.y + radius1 * std::sin(end)},
                  {centre.x + radius2 * std::cos(start), centre.y + radius2 * std::sin(start)},
                  centre});
}

int LucernTrack::HitTestHandle(int x, int y) const {
  // Going backwards lets the centre or the newest vertex win where handles overlap.
  for (int i = count - 1; i >= 0; --i) {
    if (std::abs(points[i].screenX - x) < 5 && std::abs(points[i].screenY - y) < 5) return i;
  }
  return -1;
}

// The press is handled in both coordinate systems: client pixels find a handle, while the picture
// position becomes a new point. The result is true for a shape kind even when no handle was hit.
bool LucernTrack::LeftDown(PointD mouse, int clientX, int clientY) {
  if (kind == kTrackNone) {
    Clear();
    return false;
  }
  if (count == 0) {
    Put(0, mouse);
    // One point is enough here. Slot 1 is left alone because Draw reads it as the size of a fixed
    // rectangle.
    if (kind == kTrackPoint || kind == kTrackFixedRectangle) {
      active = 0, count = 1;
    } else {
      Put(1, mouse);
      active = 1, count = 2;
    }
  } else if (count < kTrackSlots && active == -1) {
    active = HitTestHandle(clientX, clientY);
    if (active == -1 && (kind == kTrackPolyline || kind == kTrackPolygon)) {
      // A press that misses the handles adds a vertex and holds it, so the same drag goes on to
      // place it. The count check above keeps the new index inside the array.
      Put(count, mouse);
      active = count++;
    }
  }
  return true;
}

bool LucernTrack::Move(PointD mouse) {
  if (kind == kTrackNone || active < 0 || active >= count) return false;
  const bool last = active == count - 1;
  if (MovesWithLastPoint(kind) && last) {
    // The shift is measured from the old position, so the other points must move before the held
    // one is overwritten.
    const double dx = mouse.x - points[active].x, dy = mouse.y - points[active].y;
    for (int i = 0; i < active; ++i) Put(i, {points[i].x + dx, points[i].y + dy});
  }
  Put(active, mouse);
  if (HasCentreOfCorners(kind) && active <= 1 && !last) {
    const auto middle = [](double a, double b) {
      // Corners are truncated before halving: 10.7 and 21.2 become 10 and 21, with the middle at
      // 15.5.
      const double lo = std::trunc(std::min(a, b)), hi = std::trunc(std::max(a, b));
      return lo + (hi - lo) * 0.5;
    };
    Put(count - 1, {middle(points[0].x, points[1].x), middle(points[0].y, points[1].y)});
  }
  return true;
}

bool LucernTrack::LeftUp(PointD mouse) {
  if (kind == kTrackNone) {
    Clear();
    return false;
  }
  if (active >= 0 && active < count) Put(active, mouse);
  // Letting go makes further Move calls return false until a press holds a point again.
  active = -1;
  return true;
}

PieShape LucernTrack::PieValues() const {
  PieShape pie{};
  // Corners may have been dragged past one another, so the box is sorted first. The centre is
  // worked out from that box rather than read from its slot, and the start and end points count
  // only by direction; they need not lie on the ellipse.
  pie.left = std::min(points[0].x, points[1].x), pie.right = std::max(points[0].x, points[1].x);
  pie.top = std::min(points[0].y, points[1].y), pie.bottom = std::max(points[0].y, points[1].y);
  const PointD centre{pie.left + (pie.right - pie.left) * 0.5, pie.top + (pie.bottom - pie.top) * 0.5};
  const double hw = centre.x - pie.left, hh = centre.y - pie.top;
  const PointD reference{centre.x + hw, centre.y};
  pie.startAngle = AngleAbout(centre, reference, At(2));
  pie.sweepAngle = SweepFrom(pie.startAngle, AngleAbout(centre, reference, At(3)));
  if (kind == kTrackSector) pie.ratio = SectorRatio(centre, hw, hh, At(4));
  return pie;
}

void LucernTrack::Simple(double& radius1, double& radius2, double& startAngle, double& sweepAngle) const {
  // Only the direction of the reference matters, not its distance of 10. With the centre at (0,
  // 0), point 1 at (0, 10) and point 0 at (-10, 0), the start is 90 and the sweep 180 - 90 = 90.
  const PointD centre = At(2), reference{centre.x + 10, centre.y};
  radius1 = PointDistance(centre, At(0));
  radius2 = PointDistance(centre, At(1));
  startAngle = AngleAbout(centre, reference, At(1));
  sweepAngle = SweepFrom(startAngle, AngleAbout(centre, reference, At(0)));
}

void LucernTrack::Draw(HDC dc, const VisibleRect& visible, const RECT& client) {
  if (count == 0 || kind == kTrackNone) return;
  // Client pixels per picture pixel: 100 picture columns across a client 400 wide give 4.
  const double scaleX = (client.right - client.left) / (visible.right - visible.left);
  const double scaleY = (client.bottom - client.top) / (visible.bottom - visible.top);
  std::vector<POINT> vertices(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Adding 0.5 before truncation rounds positions that are not negative: x 12.2 with the view
    // starting at 10 and scale 4 gives 8.8, then 9.3, then 9.
    points[i].screenX = Pixel((points[i].x - visible.left) * scaleX + client.left + 0.5);
    points[i].screenY = Pixel((points[i].y - visible.top) * scaleY + client.top + 0.5);
    vertices[i] = {points[i].screenX, points[i].screenY};
  }
  if (kind == kTrackFixedRectangle) {
    // Point 1 holds the size: the far corner lies that far from point 0.
    points[1].screenX = Pixel((points[1].x + points[0].x - visible.left) * scaleX + client.left);
    points[1].screenY = Pixel((points[1].y + points[0].y - visible.top) * scaleY + client.top);
  }
  // Under this mix a black pen inverts what it covers, so drawing the same shape again at the same
  // pixels restores the picture.
  const int previousMix = SetROP2(dc, R2_NOTXORPEN);
  HPEN pen = CreatePen(PS_DOT, 1, 0);
  HGDIOBJ previousPen = SelectObject(dc, pen);
  HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  const int boxLeft = std::min(points[0].screenX, points[1].screenX);
  const int boxTop = std::min(points[0].screenY, points[1].screenY);
  const int boxRight = std::max(points[0].screenX, points[1].screenX);
  const int boxBottom = std::max(points[0].screenY, points[1].screenY);
  switch (kind) {
    case kTrackLine:
      MoveToEx(dc, points[0].screenX, points[0].screenY, nullptr);
      LineTo(dc, points[1].screenX, points[1].screenY);
      break;
    case kTrackEllipse:
      Rectangle(dc, boxLeft, boxTop, boxRight, boxBottom);
      Ellipse(dc, boxLeft, boxTop, boxRight, boxBottom);
      break;
    case kTrackRectangle:
    case kTrackFixedRectangle:
      Rectangle(dc, boxLeft, boxTop, boxRight, boxBottom);
      break;
    case kTrackPolyline:
      Polyline(dc, vertices.data(), count);
      break;
    case kTrackPolygon:
      // Fewer than three vertices enclose no area, so they are joined as an open line.
      if (count < 3)
        Polyline(dc, vertices.data(), count);
      else
        Polygon(dc, vertices.data(), count);
      break;
    case kTrackPie:
      Rectangle(dc, boxLeft, boxTop, boxRight, boxBottom);
      // GDI runs arcs counterclockwise by default, while the angles here grow clockwise; passing
      // the end point before the start point covers the intended sweep.
      Pie(dc, boxLeft, boxTop, boxRight, boxBottom, points[3].screenX, points[3].screenY,
          points[2].screenX, points[2].screenY);
      break;
    case kTrackSector:
      DrawSector(dc);
      break;
    case kTrackSimpleSector:
    case kTrackSimplePie:
      DrawSimple(dc);
      break;
    default:
      break;
  }
  // The handles: squares inverted by the black brush under the same mix.
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  for (int i = 0; i < count; ++i)
    Rectangle(dc, points[i].screenX - 4, points[i].screenY - 4, points[i].screenX + 5, points[i].screenY + 5);
  // The pen must be out of the DC before it can be deleted, so the old objects return first.
  SelectObject(dc, previousBrush);
  SelectObject(dc, previousPen);
  SetROP2(dc, previousMix);
  DeleteObject(pen);
}

// The outer arc over the box, the inner one shrunk by the ratio, and the two radial edges; the
// start, end and ratio handles are put back onto the curves.
void LucernTrack::DrawSector(HDC dc) {
  const int x0 = std::min(points[0].screenX, points[1].screenX), x1 = std::max(points[0].screenX, points[1].screenX);
  const int y0 = std::min(points[0].screenY, points[1].screenY), y1 = std::max(points[0].screenY, points[1].screenY);
  Rectangle(dc, x0, y0, x1, y1);
  Arc(dc, x0, y0, x1, y1, points[3].screenX, points[3].screenY, points[2].screenX, points[2].screenY);
  const PointD centre{x0 + (x1 - x0) * 0.5, y0 + (y1 - y0) * 0.5};
  const double hw = centre.x - x0, hh = centre.y - y0;
  const auto screen = [&](int i) { return PointD{double(points[i].screenX), double(points[i].screenY)}; };
  // Measured from the handle's pixels as Draw has just placed them, before it is moved onto the
  // curve below.
  const double q = SectorRatio(centre, hw, hh, screen(4));
  Arc(dc, Pixel(centre.x - hw * q), Pixel(centre.y - hh * q), Pixel(centre.x + hw * q),
      Pixel(centre.y + hh * q), points[3].screenX, points[3].screenY, points[2].screenX,
      points[2].screenY);
  const PointD reference{centre.x + hw, centre.y};
  // All three angles are taken before any handle is placed, since place overwrites the pixels that
  // screen reads.
  const double alpha = DegreesToRadians(AngleAbout(centre, reference, screen(2)));
  const double beta = DegreesToRadians(AngleAbout(centre, reference, screen(3)));
  const double sigma = DegreesToRadians(SweepFrom(AngleAbout(centre, reference, screen(2)),
                                                  AngleAbout(centre, reference, screen(3))));
  const double a = std::max(hw, hh), b = std::min(hw, hh);
  // Only client pixels change, so the picture coordinates stay as dragged; the handles drawn
  // afterwards and later hit tests use the adjusted places.
  const auto place = [&](int i, PointD offset) {
    points[i].screenX = Pixel(centre.x + offset.x);
    points[i].screenY = Pixel(centre.y + offset.y);
  };
  place(2, EllipsePointInt(a, b, alpha));
  place(3, EllipsePointInt(a, b, beta));
  place(4, EllipsePointInt(a * q, b * q, alpha + sigma * 0.5));
  const PointD innerStart = EllipsePointInt(a * q, b * q, alpha), innerEnd = EllipsePointInt(a * q, b * q, beta);
  // Each radial edge runs from the inner ellipse outward to the handle in the same direction.
  MoveToEx(dc, Pixel(centre.x + innerStart.x), Pixel(centre.y + innerStart.y), nullptr);
  LineTo(dc, points[2].screenX - 1, points[2].screenY - 1);
  MoveToEx(dc, Pixel(centre.x + innerEnd.x), Pixel(centre.y + innerEnd.y), nullptr);
  LineTo(dc, points[3].screenX - 1, points[3].screenY - 1);
}

// Arcs about point 2 through points 0 and 1 (a pie for the simple pie); a radius of 0 draws
// neither its arc nor the line that would be scaled by it.
void LucernTrack::DrawSimple(HDC dc) {
  const double cx = points[2].screenX, cy = points[2].screenY;
  const double x0 = points[0].screenX, y0 = points[0].screenY, x1 = points[1].screenX, y1 = points[1].screenY;
  const double r1 = std::hypot(x0 - cx, y0 - cy), r2 = std::hypot(x1 - cx, y1 - cy);
  if (kind == kTrackSimplePie) {
    // A simple pie has a single radius, taken from point 0; point 1 supplies just the direction of
    // the start.
    if (r1 > 0)
      Pie(dc, Pixel(cx - r1), Pixel(cy - r1), Pixel(cx + r1), Pixel(cy + r1), Pixel(x0), Pixel(y0), Pixel(x1), Pixel(y1));
    return;
  }
  if (r1 > 0)
    Arc(dc, Pixel(cx - r1), Pixel(cy - r1), Pixel(cx + r1), Pixel(cy + r1), Pixel(x0), Pixel(y0), Pixel(x1), Pixel(y1));
  if (r2 > 0)
    Arc(dc, Pixel(cx - r2), Pixel(cy - r2), Pixel(cx + r2), Pixel(cy + r2), Pixel(x0), Pixel(y0), Pixel(x1), Pixel(y1));
  if (r1 > 0) {
    MoveToEx(dc, Pixel(x0), Pixel(y0), nullptr);
    // The edge follows point 0's own ray from radius r1 to r2: 40 pixels right of the centre with
    // r1 = 40 and r2 = 20, it aims at 20 - 1 = 19 to the right.
    LineTo(dc, Pixel(cx + (x0 - cx) * r2 / r1 - 1), Pixel(cy + (y0 - cy) * r2 / r1 - 1));
  }
  if (r2 > 0) {
    MoveToEx(dc, Pixel(x1), Pixel(y1), nullptr);
    LineTo(dc, Pixel(cx + (x1 - cx) * r1 / r2 - 1), Pixel(cy + (y1 - cy) * r1 / r2 - 1));
  }
}

bool ReadPointArray(SAFEARRAY** location, std::vector<PointD>& out) {
  out.clear();
  if (location == nullptr || *location == nullptr) return false;
  SAFEARRAY* array = *location;
  VARTYPE type = VT_EMPTY;
  LONG lower = 0, upper = 0;
  if (SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetVartype(array, &type)) || type != VT_R8 ||
      SafeArrayGetElemsize(array) != 8 || FAILED(SafeArrayGetLBound(array, 1, &lower)) ||
      FAILED(SafeArrayGetUBound(array, 1, &upper)))
    return false;
  // An empty array has its upper bound one below the lower, which gives 0 elements and succeeds
  // with no points.
  const std::int64_t elements = std::int64_t{upper} - lower + 1;
  // Coordinates come in x, y pairs, so 3 elements are refused and 252 are the most accepted.
  if (elements < 0 || elements % 2 != 0 || elements / 2 > kTrackPointsIn) return false;
  // A null data pointer is acceptable only when there is nothing to read.
  if (elements > 0 && (array->pvData == nullptr || array->rgsabound[0].cElements < elements)) return false;
  const auto* data = static_cast<const double*>(array->pvData);
  for (std::int64_t i = 0; i < elements; i += 2) out.push_back({data[i], data[i + 1]});
  return true;
}
