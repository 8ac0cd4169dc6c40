/*
 * Wraps the Lucern2 control: properties and methods go out through Call as IDispatch invocations,
 * and events come back through InvokeEvent, which unpacks their arguments and raises typed
 * handlers. FShape and FTrack remember the shape being tracked, updated both by the Begin methods
 * and by events, so that MoveTrack can shift it and StartTrack send it again. Circles exist only
 * on this side: they go out as an ellipse in a square, and ellipse events are turned back into
 * circles while FShape says so.
 */
#include <algorithm>
#include <cstring>

#include "interfaces/ZorbLucern3.h"
#include "platform/com/ObjectCreation.h"

namespace {

CLSID Lucern2Class() {
  CLSID clsid{};
  // Raises an exception when the class isn't registered, so constructing the control fails at
  // once.
  OleCheck(CLSIDFromProgID(kLucern2ProgId, &clsid));
  return clsid;
}

double AsDouble(const Variant& value) {
  Variant converted;
  // A value that can't be converted reads as 0 instead of raising an exception, so an odd event
  // argument doesn't break the event.
  if (FAILED(VariantChangeType(&converted, &value, 0, VT_R8))) return 0;
  return converted.dblVal;
}

// A VARIANT_TRUE converts to -1, not 1, which is why the boolean getters compare the result with
// 0.
LONG AsLong(const Variant& value) {
  Variant converted;
  if (FAILED(VariantChangeType(&converted, &value, 0, VT_I4))) return 0;
  return converted.lVal;
}

// An array argument as Lucern2 takes it: the location of the caller's SAFEARRAY pointer.
Variant ArrayReference(SAFEARRAY** array, VARTYPE element) {
  Variant reference;
  // A by-reference variant owns nothing, so the pointer it refers to has to stay in place until
  // the call returns.
  reference.vt = VT_BYREF | VT_ARRAY | element;
  reference.pparray = array;
  return reference;
}

// Frees the array however StartTrack is left, including when Call raises an exception.
struct ArrayHolder {
  SAFEARRAY* array;
  ~ArrayHolder() { SafeArrayDestroy(array); }
};

// The doubles of a VT_R8 vector; empty for anything else.
std::vector<double> Coordinates(SAFEARRAY* points) {
  // An array without a recorded element type is refused as well, since nothing would show that its
  // bytes are doubles.
  if (points == nullptr || SafeArrayGetDim(points) != 1 || (points->fFeatures & FADF_HAVEVARTYPE) == 0) return {};
  VARTYPE type = VT_EMPTY;
  if (FAILED(SafeArrayGetVartype(points, &type)) || type != VT_R8) return {};
  const auto* data = static_cast<const double*>(points->pvData);
  // Copies the values, so the caller's array isn't needed afterwards.
  return {data, data + points->rgsabound[0].cElements};
}

}  // namespace

TLucern3::TLucern3(TComponent* AOwner)
    : TOleControl(AOwner, Lucern2Class(), IID_IDispatch, DIID__ILucern2Events) {
  FBackColor1 = OLE_COLOR(AsLong(Call(DISPID_BackColor, DISPATCH_PROPERTYGET)));
}

// Takes the arguments in reading order and raises an exception when the invocation fails, so
// statements after a call run only if it succeeded.
Variant TLucern3::Call(DISPID id, WORD flags, std::vector<Variant> arguments) {
  // DISPPARAMS expects the last argument first.
  std::reverse(arguments.begin(), arguments.end());
  // A property put has to name its value argument DISPID_PROPERTYPUT; other calls pass no named
  // arguments.
  DISPID put = DISPID_PROPERTYPUT;
  const bool putting = flags == DISPATCH_PROPERTYPUT;
  DISPPARAMS params{arguments.empty() ? nullptr : arguments.data(), putting ? &put : nullptr,
                    UINT(arguments.size()), putting ? 1u : 0u};
  Variant result;
  OleCheck(DefaultInterface()->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                      putting ? nullptr : &result, nullptr, nullptr));
  return result;
}

void TLucern3::Put(DISPID id, Variant value) { Call(id, DISPATCH_PROPERTYPUT, {std::move(value)}); }

double TLucern3::viewCenterX() { return AsDouble(Call(DISPID_CenterX, DISPATCH_PROPERTYGET)); }
void TLucern3::SetviewCenterX(double Value) { Put(DISPID_CenterX, Value); }
double TLucern3::viewCenterY() { return AsDouble(Call(DISPID_CenterY, DISPATCH_PROPERTYGET)); }
void TLucern3::SetviewCenterY(double Value) { Put(DISPID_CenterY, Value); }
double TLucern3::viewZoom() { return AsDouble(Call(DISPID_Zoom, DISPATCH_PROPERTYGET)); }
void TLucern3::SetviewZoom(double Value) { Put(DISPID_Zoom, Value); }
double TLucern3::viewAspect() { return AsDouble(Call(DISPID_Aspect, DISPATCH_PROPERTYGET)); }
void TLucern3::SetviewAspect(double Value) { Put(DISPID_Aspect, Value); }
bool TLucern3::formatShowBorder() { return AsLong(Call(DISPID_ShowBorder, DISPATCH_PROPERTYGET)) != 0; }
void TLucern3::SetformatShowBorder(bool Value) { Put(DISPID_ShowBorder, Value); }
bool TLucern3::AutoRefresh() { return AsLong(Call(DISPID_AutoRefresh, DISPATCH_PROPERTYGET)) != 0; }
void TLucern3::SetAutoRefresh(bool Value) { Put(DISPID_AutoRefresh, Value); }
LONG TLucern3::trackState() { return AsLong(Call(DISPID_Tracking, DISPATCH_PROPERTYGET)); }

void TLucern3::SetformatBackColor1(OLE_COLOR Value) {
  Put(DISPID_BackStyle, LONG(1));
  Put(DISPID_BackColor, LONG(Value));
  // Updated only after both puts have succeeded, so a failed put leaves the remembered colour as
  // it was.
  FBackColor1 = Value;
}

void TLucern3::SetImage(SAFEARRAY* Image) {
  Call(DISPID_SetImage, DISPATCH_METHOD, {ArrayReference(&Image, VT_UI1)});
}

void TLucern3::Refresh() { Call(DISPID_Refresh, DISPATCH_METHOD); }

// Lucern2 keeps the kind of an ended track, ready to draw a new shape at the next press; the
// canvas draws none, so the kind goes too.
void TLucern3::EndTrack() {
  Call(DISPID_EndTrack, DISPATCH_METHOD);
  Put(DISPID_Tracking, LONG(0));
  // Cleared after both calls, so that an event raised during them can't leave a shape remembered.
  FShape = Shape::None;
  FTrack.clear();
}

// The number and order of the values depend on the shape, and StartTrack and MoveTrack rely on
// them, so the two fields are set together. A circle holds centre x, centre y and radius.
void TLucern3::RememberTrack(Shape shape, std::vector<double> values) {
  FShape = shape;
  FTrack = std::move(values);
}

void TLucern3::BeginTrackLine(double X1, double Y1, double X2, double Y2) {
  RememberTrack(Shape::Line, {X1, Y1, X2, Y2});
  StartTrack();
}

void TLucern3::BeginTrackRectangle(double X1, double Y1, double X2, double Y2) {
  RememberTrack(Shape::Rectangle, {X1, Y1, X2, Y2});
  StartTrack();
}

void TLucern3::BeginTrackEllipseInRectangle(double X1, double Y1, double X2, double Y2) {
  RememberTrack(Shape::Ellipse, {X1, Y1, X2, Y2});
  StartTrack();
}

void TLucern3::BeginTrackCircle(double CenterX, double CenterY, double Radius) {
  RememberTrack(Shape::Circle, {CenterX, CenterY, Radius});
  StartTrack();
}

void TLucern3::BeginTrackPolyline(SAFEARRAY* Points) {
  // An array that isn't a plain vector of doubles yields no coordinates, and the track then starts
  // with an empty point list.
  RememberTrack(Shape::Polyline, Coordinates(Points));
  StartTrack();
}

void TLucern3::BeginTrackPolygon(SAFEARRAY* Points) {
  RememberTrack(Shape::Polygon, Coordinates(Points));
  StartTrack();
}

void TLucern3::BeginTrackPie(double Left, double Top, double Right, double Bottom, double StartAngle,
                             double SweepAngle) {
  // The box comes first, so that MoveTrack can shift four values and leave the angles behind them
  // alone.
  RememberTrack(Shape::Pie, {Left, Top, Right, Bottom, StartAngle, SweepAngle});
  StartTrack();
}

void TLucern3::BeginTrackSector(double Left, double Top, double Right, double Bottom, double StartAngle,
                                double SweepAngle, double Ratio) {
  RememberTrack(Shape::Sector, {Left, Top, Right, Bottom, StartAngle, SweepAngle, Ratio});
  StartTrack();
}

void TLucern3::BeginTrackSimplePie(double CenterX, double CenterY, double Radius, double StartAngle,
                                   double SweepAngle) {
  RememberTrack(Shape::SimplePie, {CenterX, CenterY, Radius, StartAngle, SweepAngle});
  StartTrack();
}

// Shifts only the values that are positions, then starts the track again from the result. Moving a
// sector {0, 0, 10, 10, 0, 90, 0.5} by (5, 2) gives {5, 2, 15, 12, 0, 90, 0.5}.
void TLucern3::MoveTrack(double dx, double dy) {
  std::size_t coordinates = 4;  // the two corners of a line or a box
  switch (FShape) {
    case Shape::None: return;
    case Shape::Circle:
    // Only the centre moves; the radius and any angles stay.
    case Shape::SimplePie: coordinates = 2; break;
    case Shape::Polyline:
    // Every value belongs to an x, y pair, so all of them move.
    case Shape::Polygon: coordinates = FTrack.size(); break;
    default: break;
  }
  // Even positions hold x and odd ones y. The second bound covers a list shorter than the shape
  // calls for.
  for (std::size_t i = 0; i < coordinates && i < FTrack.size(); ++i) FTrack[i] += i % 2 == 0 ? dx : dy;
  StartTrack();
}

void TLucern3::StartTrack() {
  const auto begin = [this](DISPID id, const std::vector<double>& values) {
    // The values are copied into variants before the call, so an event that replaces FTrack
    // meanwhile can't disturb the arguments.
    std::vector<Variant> arguments(values.begin(), values.end());
    Call(id, DISPATCH_METHOD, std::move(arguments));
  };
  switch (FShape) {
    case Shape::None: break;
    case Shape::Line: begin(DISPID_BeginTrackLine, FTrack); break;
    case Shape::Rectangle: begin(DISPID_BeginTrackRectangle, FTrack); break;
    case Shape::Ellipse: begin(DISPID_BeginTrackEllipse, FTrack); break;
    case Shape::Circle: {
      const double x = FTrack[0], y = FTrack[1], r = FTrack[2];
      // Centre (10, 20) with radius 5 becomes the box from (5, 15) to (15, 25).
      begin(DISPID_BeginTrackEllipse, {x - r, y - r, x + r, y + r});
      break;
    }
    case Shape::Polyline:
    case Shape::Polygon: {
      ArrayHolder points{SafeArrayCreateVector(VT_R8, 0, ULONG(FTrack.size()))};
      if (points.array == nullptr) return;
      // An empty vector may have a null data pointer, which memcpy mustn't be given.
      if (!FTrack.empty()) std::memcpy(points.array->pvData, FTrack.data(), FTrack.size() * sizeof(double));
      Call(FShape == Shape::Polyline ? DISPID_BeginTrackPolyline : DISPID_BeginTrackPolygon, DISPATCH_METHOD,
           {ArrayReference(&points.array, VT_R8)});
      break;
    }
    case Shape::Pie: begin(DISPID_BeginTrackPie, FTrack); break;
    case Shape::Sector: begin(DISPID_BeginTrackSector, FTrack); break;
    case Shape::SimplePie: begin(DISPID_BeginTrackSimplePie, FTrack); break;
  }
}

// Copies the event's points, remembers them as the current shape and passes the copy to the
// handler. With no handler the copy is destroyed here; otherwise it is left to the handler.
void TLucern3::FirePoints(const TLucern3PointsEvent& handler, Shape shape, LONG type, const VARIANT& points) {
  SAFEARRAY* copy = nullptr;
  // The event carries the array's address in a variant marked as a byte reference, hence the cast.
  if (points.vt == (VT_BYREF | VT_UI1) && points.pbVal != nullptr)
    SafeArrayCopy(reinterpret_cast<SAFEARRAY*>(points.pbVal), &copy);
  // Without a usable array, or when copying fails, the remembered shape stays and no handler runs.
  if (copy == nullptr) return;
  RememberTrack(shape, Coordinates(copy));
  if (handler) {
    handler(this, type, copy);
  } else {
    SafeArrayDestroy(copy);
  }
}

void TLucern3::InvokeEvent(DISPID id, const std::vector<Variant>& a) {
  // Arguments missing from the event read as 0, so a short list can't be indexed past its end.
  const auto l = [&](std::size_t i) { return i < a.size() ? AsLong(a[i]) : LONG{}; };
  const auto d = [&](std::size_t i) { return i < a.size() ? AsDouble(a[i]) : 0.0; };
  const LONG type = l(0);
  // An ended track leaves nothing to move.
  const auto ended = [&] {
    if (type == 3) RememberTrack(Shape::None, {});
  };
  switch (id) {
    case DISPID_MouseDown: if (OnMouseDown) OnMouseDown(this, l(0), l(1), d(2), d(3)); break;
    case DISPID_MouseMove: if (OnMouseMove) OnMouseMove(this, l(0), l(1), d(2), d(3)); break;
    case DISPID_MouseUp: if (OnMouseUp) OnMouseUp(this, l(0), l(1), d(2), d(3)); break;
    case DISPID_TrackLine:
      RememberTrack(Shape::Line, {d(1), d(2), d(3), d(4)});
      // Runs before the handler, so a new track begun inside the handler isn't wiped afterwards.
      ended();
      if (OnTrackLine) OnTrackLine(this, type, d(1), d(2), d(3), d(4));
      break;
    case DISPID_TrackRectangle:
      RememberTrack(Shape::Rectangle, {d(1), d(2), d(3), d(4)});
      ended();
      if (OnTrackRectangle) OnTrackRectangle(this, type, d(1), d(2), d(3), d(4));
      break;
    case DISPID_TrackEllipse:
      // Lucern2 reports circles and ellipses through the same event, and only the remembered shape
      // tells them apart.
      if (FShape == Shape::Circle) {
        // Restarting while a handle is dragged would drop the drag, so the square follows the
        // circle once the drag is over.
        const double x = (d(1) + d(3)) / 2, y = (d(2) + d(4)) / 2;
        // The longer side sets the radius: a box dragged to (0, 0, 20, 10) gives centre (10, 5)
        // and radius 10, and the restarted track then uses the square (0, -5, 20, 15).
        const double r = std::max(d(3) - d(1), d(4) - d(2)) / 2;
        RememberTrack(Shape::Circle, {x, y, r});
        if (type == 2) StartTrack();
        ended();
        if (OnTrackCircle) OnTrackCircle(this, type, x, y, r);
      } else {
        RememberTrack(Shape::Ellipse, {d(1), d(2), d(3), d(4)});
        ended();
        if (OnTrackEllipseInRectangle) OnTrackEllipseInRectangle(this, type, d(1), d(2), d(3), d(4));
      }
      break;
    case DISPID_TrackPolyline:
    case DISPID_TrackPolygon:
      // An event without its points argument is ignored, leaving the remembered shape untouched.
      if (a.size() > 1) {
        const bool line = id == DISPID_TrackPolyline;
        FirePoints(line ? OnTrackPolyline : OnTrackPolygon, line ? Shape::Polyline : Shape::Polygon, type, a[1]);
        ended();
      }
      break;
    case DISPID_TrackPie:
      RememberTrack(Shape::Pie, {d(1), d(2), d(3), d(4), d(5), d(6)});
      ended();
      if (OnTrackPie) OnTrackPie(this, type, d(1), d(2), d(3), d(4), d(5), d(6));
      break;
    case DISPID_TrackSector:
      RememberTrack(Shape::Sector, {d(1), d(2), d(3), d(4), d(5), d(6), d(7)});
      ended();
      if (OnTrackSector) OnTrackSector(this, type, d(1), d(2), d(3), d(4), d(5), d(6), d(7));
      break;
    case DISPID_TrackSimplePie:
      RememberTrack(Shape::SimplePie, {d(1), d(2), d(3), d(4), d(5)});
      ended();
      if (OnTrackSimplePie) OnTrackSimplePie(this, type, d(1), d(2), d(3), d(4), d(5));
      break;
    default:
      break;
  }
}
