// CLucern2's tracked shape: the BeginTrack family, EndTrack, Tracking, the mouse rules of the
// control window and the Track events.

#include "lucern/Lucern2.h"
#include "platform/vcl/WindowFunctions.h"

// Gate for starting and ending a shape: without a picture of nonzero size, those methods return
// S_OK and change nothing.
bool CLucern2::CanTrack() const { return image_.HasPixels() && image_.width != 0 && image_.height != 0; }

// The parameters are copies that CallerToPicture converts in place. Shapes are kept in picture
// coordinates, and FireTrackEvent converts them back on the way out.
PointD CLucern2::ToPicture(double x, double y) const {
  image_.CallerToPicture(aspect_, x, y);
  return {x, y};
}

void CLucern2::QuickRepaint() {
  // With auto refresh off the shape still changes, but it is not painted from here.
  if (autoRefresh_) PaintView(Repaint::Quick);
}

HRESULT CLucern2::EndTrack() {
  if (!CanTrack() || track_.kind == kTrackNone) return S_OK;
  // The event has to go out before Clear, because FireTrackEvent reads the kind and the points
  // from track_.
  FireTrackEvent(kTrackEnd);
  track_.Clear();
  QuickRepaint();
  return S_OK;
}

HRESULT CLucern2::BeginTrackPoint(double X, double Y) {
  // The conversion sits inside the lambda, so it runs only after BeginTrack has found a usable
  // picture. The other Begin methods work the same way.
  return BeginTrack([&] { track_.Begin(kTrackPoint, {ToPicture(X, Y)}); });
}

HRESULT CLucern2::BeginTrackLine(double X1, double Y1, double X2, double Y2) {
  return BeginTrack([&] { track_.Begin(kTrackLine, {ToPicture(X1, Y1), ToPicture(X2, Y2)}); });
}

HRESULT CLucern2::BeginTrackEllipse(double Left, double Top, double Right, double Bottom) {
  return BeginTrackBox(kTrackEllipse, Left, Top, Right, Bottom);
}

HRESULT CLucern2::BeginTrackRectangle(double Left, double Top, double Right, double Bottom) {
  return BeginTrackBox(kTrackRectangle, Left, Top, Right, Bottom);
}

// Shared by ellipse and rectangle. The caller may give the corners in any order, since
// FireTrackEvent sorts them before reporting.
HRESULT CLucern2::BeginTrackBox(LONG kind, double left, double top, double right, double bottom) {
  return BeginTrack([&] {
    const PointD from = ToPicture(left, top), to = ToPicture(right, bottom);
    track_.BeginBox(kind, from.x, from.y, to.x, to.y);
  });
}

HRESULT CLucern2::BeginTrackFixedRectangle(double Left, double Top, double Width, double Height) {
  return BeginTrack([&] {
    track_.Begin(kTrackFixedRectangle, {ToPicture(Left, Top)});
    track_.Put(1, ToPicture(Width, Height));  // the size, not in use as a point
  });
}

HRESULT CLucern2::BeginTrackPolyline(SAFEARRAY** Points) { return BeginTrackPoints(kTrackPolyline, Points); }
HRESULT CLucern2::BeginTrackPolygon(SAFEARRAY** Points) { return BeginTrackPoints(kTrackPolygon, Points); }

// A refused array leaves the former shape as it was.
HRESULT CLucern2::BeginTrackPoints(LONG kind, SAFEARRAY** points) {
  // Checked here as well as in BeginTrack, so the caller's array isn't even read when there is no
  // picture.
  if (!CanTrack()) return S_OK;
  // Read into a local vector, so track_ is touched only once the whole array has been accepted.
  std::vector<PointD> read;
  if (!ReadPointArray(points, read)) return S_OK;
  return BeginTrack([&] {
    for (PointD& p : read) p = ToPicture(p.x, p.y);
    track_.Begin(kind, read);
  });
}

HRESULT CLucern2::BeginTrackPie(double Left, double Top, double Right, double Bottom, double StartAngle,
                                double SweepAngle) {
  return BeginTrack([&] {
    const PointD from = ToPicture(Left, Top), to = ToPicture(Right, Bottom);
    // Only the corners of the bounding box are converted; the angles pass through unchanged. A pie
    // has no ratio, so 0 is stored and its event leaves the ratio out.
    track_.BeginPie(kTrackPie, from.x, from.y, to.x, to.y, StartAngle, SweepAngle, 0);
  });
}

HRESULT CLucern2::BeginTrackSector(double Left, double Top, double Right, double Bottom, double StartAngle,
                                   double SweepAngle, double Ratio) {
  return BeginTrack([&] {
    const PointD from = ToPicture(Left, Top), to = ToPicture(Right, Bottom);
    track_.BeginPie(kTrackSector, from.x, from.y, to.x, to.y, StartAngle, SweepAngle, Ratio);
  });
}

HRESULT CLucern2::BeginTrackSimpleSector(double CenterX, double CenterY, double Radius1, double Radius2,
                                         double StartAngle, double SweepAngle) {
  return BeginTrack([&] {
    // The centre is converted to picture coordinates, while the radii are stored exactly as the
    // caller gave them.
    track_.BeginSimple(kTrackSimpleSector, ToPicture(CenterX, CenterY), Radius1, Radius2, StartAngle, SweepAngle);
  });
}

HRESULT CLucern2::BeginTrackSimplePie(double CenterX, double CenterY, double Radius1, double StartAngle,
                                      double SweepAngle) {
  return BeginTrack([&] {
    // A simple pie has one radius, which fills both places. Its event reports only the first.
    track_.BeginSimple(kTrackSimplePie, ToPicture(CenterX, CenterY), Radius1, Radius1, StartAngle, SweepAngle);
  });
}

// Every Begin method ends up here. The callback runs before this returns, which is what lets the
// callers capture their parameters by reference; storing it for later would leave those references
// dangling. Starting a shape raises no Track event, only a repaint.
HRESULT CLucern2::BeginTrack(const std::function<void()>& layOut) {
  if (!CanTrack()) return S_OK;
  layOut();
  QuickRepaint();
  return S_OK;
}

void CLucern2::OnLButtonDown(int x, int y) {
  // track_ decides whether the press concerns the shape. If it doesn't, there is no event, no
  // capture and no repaint.
  if (!track_.LeftDown(MousePosition(), x, y)) return;
  FireTrackEvent(kTrackDown);
  // With the mouse captured, moves and the release still arrive when the pointer leaves the window
  // during a drag.
  SetCapture(hwnd_);
  QuickRepaint();
}

void CLucern2::OnMouseMove() {
  if (!track_.Move(MousePosition())) return;
  FireTrackEvent(kTrackDrag);
  QuickRepaint();
}

void CLucern2::OnLButtonUp() {
  // track_ is updated before the event, so the handler is given the final position of the shape.
  if (!track_.LeftUp(MousePosition())) return;
  FireTrackEvent(kTrackUp);
  ReleaseCapture();
  QuickRepaint();
}

void CLucern2::OnRButtonDown() {
  // The right button ends a shape only while auto tracking is on; otherwise the container has to
  // call EndTrack.
  if (track_.kind == kTrackNone || !autoTracking_) return;
  // As in EndTrack, the event goes first, while the shape's points still exist.
  FireTrackEvent(kTrackEnd);
  track_.Clear();
  track_.kind = kTrackNone;
  QuickRepaint();
}

// Coordinates go out in the caller's pixels; angles, radii and ratios as they are.
void CLucern2::FireTrackEvent(LONG type) {
  const auto caller = [this](PointD p) {
    image_.PictureToCaller(aspect_, p.x, p.y);
    return p;
  };
  const auto fire = [this](DISPID event, std::initializer_list<VARIANT> arguments) {
    EventPoint().Fire(event, arguments, FireMode::StopAtFirstFailure);
  };
  const LONG kind = track_.kind;
  const int count = track_.count;
  switch (kind) {
    case kTrackPoint:
    case kTrackFixedRectangle:
      // A shape with no point laid out yet raises no event.
      if (count >= 1) {
        const PointD p = caller(track_.At(0));
        fire(kind == kTrackPoint ? DISPID_TrackPoint : DISPID_TrackFixedRectangle,
             {Variant(type), Variant(p.x), Variant(p.y)});
      }
      break;
    case kTrackLine: {
      const PointD a = caller(track_.At(0)), b = caller(track_.At(1));
      fire(DISPID_TrackLine, {Variant(type), Variant(a.x), Variant(a.y), Variant(b.x), Variant(b.y)});
      break;
    }
    case kTrackEllipse:
    case kTrackRectangle:
      if (count >= 2) {
        const PointD a = track_.At(0), b = track_.At(1);
        // A box dragged past its opposite corner has its points swapped, so they are sorted first:
        // (50, 10) and (20, 40) go out as (20, 10) and (50, 40) before conversion to the caller's
        // pixels.
        const PointD from = caller({std::min(a.x, b.x), std::min(a.y, b.y)});
        const PointD to = caller({std::max(a.x, b.x), std::max(a.y, b.y)});
        fire(kind == kTrackEllipse ? DISPID_TrackEllipse : DISPID_TrackRectangle,
             {Variant(type), Variant(from.x), Variant(from.y), Variant(to.x), Variant(to.y)});
      }
      break;
    case kTrackPolyline:
    case kTrackPolygon:
      if (count >= 2) FirePointsEvent(kind == kTrackPolyline ? DISPID_TrackPolyline : DISPID_TrackPolygon, type);
      break;
    case kTrackPie:
    case kTrackSector:
      if (count >= 2) {
        // Box, angles and ratio come from track_ in one piece; only the box corners need
        // converting.
        const PieShape pie = track_.PieValues();
        const PointD from = caller({pie.left, pie.top}), to = caller({pie.right, pie.bottom});
        if (kind == kTrackPie) {
          fire(DISPID_TrackPie, {Variant(type), Variant(from.x), Variant(from.y), Variant(to.x), Variant(to.y),
                                 Variant(pie.startAngle), Variant(pie.sweepAngle)});
        } else {
          fire(DISPID_TrackSector, {Variant(type), Variant(from.x), Variant(from.y), Variant(to.x), Variant(to.y),
                                    Variant(pie.startAngle), Variant(pie.sweepAngle), Variant(pie.ratio)});
        }
      }
      break;
    case kTrackSimpleSector:
    case kTrackSimplePie: {
      double radius1 = 0, radius2 = 0, start = 0, sweep = 0;
      track_.Simple(radius1, radius2, start, sweep);
      // For the simple shapes the centre is the point at index 2, not the first one.
      const PointD centre = caller(track_.At(2));
      if (kind == kTrackSimpleSector) {
        fire(DISPID_TrackSimpleSector, {Variant(type), Variant(centre.x), Variant(centre.y), Variant(radius1),
                                        Variant(radius2), Variant(start), Variant(sweep)});
      } else {
        fire(DISPID_TrackSimplePie, {Variant(type), Variant(centre.x), Variant(centre.y), Variant(radius1),
                                     Variant(start), Variant(sweep)});
      }
      break;
    }
    default:
      break;
  }
}

// The points go out as a VT_R8 array passed by a VT_BYREF|VT_UI1 pointer, alive for the call only.
void CLucern2::FirePointsEvent(DISPID event, LONG type) {
  // Two doubles per point, x then y: three points make six values, with the last point at indexes
  // 4 and 5.
  SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(track_.count * 2));
  // When memory runs out the event is dropped, but the shape itself stays as it is.
  if (array == nullptr) return;
  auto* data = static_cast<double*>(array->pvData);
  for (int i = 0; i < track_.count; ++i) {
    // A copy, so the conversion doesn't alter the shape's own point.
    PointD p = track_.At(i);
    image_.PictureToCaller(aspect_, p.x, p.y);
    data[2 * i] = p.x;
    data[2 * i + 1] = p.y;
  }
  VARIANT points;
  VariantInit(&points);
  points.vt = VT_BYREF | VT_UI1;
  // The pointer leads to the SAFEARRAY descriptor, not to the coordinates, so a handler has to
  // treat it as a SAFEARRAY pointer.
  points.pbVal = reinterpret_cast<BYTE*>(array);
  EventPoint().Fire(event, {Variant(type), points}, FireMode::StopAtFirstFailure);
  // The array is owned here and freed once all handlers have run, so a handler that needs the
  // points later must copy them.
  SafeArrayDestroy(array);
}
