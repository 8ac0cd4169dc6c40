/*
 * Wraps a COM image view so that form code can use plain methods, properties and handlers instead
 * of HRESULTs, out parameters and event DISPIDs. Calls go outward through DefaultInterface, and
 * OleCheck receives every result, so a failure surfaces there rather than as a return value.
 * Events come inward through InvokeEvent, which picks a handler by DISPID and unpacks the argument
 * list into typed parameters. Apart from the handlers the class adds no state of its own: a
 * property read asks the control each time. A handler has to be assigned before its event arrives,
 * since an event without one is dropped.
 */
#pragma once
// TLucern2: the Lucern2 control on a form. It creates the control by CLSID, activates it in its
// own window and calls ILucern2 early-bound; the control's events arrive as On... handlers with
// the wrapper as Sender. Users link platform/vcl.

#include <functional>
#include <vector>

#include "interfaces/ZorbLucernLib.h"
#include "platform/vcl/OleCtrls.h"

using TLucern2MouseEvent = std::function<void(TObject* Sender, LONG Button, LONG Shift, double X, double Y)>;
using TLucern2PointEvent = std::function<void(TObject* Sender, LONG Type, double X, double Y)>;
using TLucern2LineEvent = std::function<void(TObject* Sender, LONG Type, double X1, double Y1, double X2, double Y2)>;
using TLucern2BoxEvent =
    std::function<void(TObject* Sender, LONG Type, double Left, double Top, double Right, double Bottom)>;
// Points: the LucernPointArray (a SAFEARRAY of VT_R8 pairs), alive for the call only.
using TLucern2PointsEvent = std::function<void(TObject* Sender, LONG Type, BYTE* Points)>;
using TLucern2PieEvent = std::function<void(TObject* Sender, LONG Type, double Left, double Top, double Right,
                                            double Bottom, double StartAngle, double SweepAngle)>;
using TLucern2SectorEvent =
    std::function<void(TObject* Sender, LONG Type, double Left, double Top, double Right, double Bottom,
                       double StartAngle, double SweepAngle, double Ratio)>;
using TLucern2SimpleSectorEvent =
    std::function<void(TObject* Sender, LONG Type, double CenterX, double CenterY, double Radius1,
                       double Radius2, double StartAngle, double SweepAngle)>;
using TLucern2SimplePieEvent = std::function<void(TObject* Sender, LONG Type, double CenterX, double CenterY,
                                                  double Radius1, double StartAngle, double SweepAngle)>;

class TLucern2 : public TOleControl {
 public:
  // Gives the base the class to create, the interface the methods below call, and the event
  // interface whose DISPIDs InvokeEvent switches on. The three belong together: changing the event
  // interface means changing that switch too.
  explicit TLucern2(TComponent* AOwner) : TOleControl(AOwner, CLSID_Lucern2, ILucern2::Iid, DIID__ILucern2Events) {}

  // The single way to the control for the methods and properties here; the pointer is fetched for
  // each call and not kept in a member.
  ILucern2* DefaultInterface() { return Server<ILucern2>(); }

  // Takes the address of the caller's array pointer, as the COM method does, and passes it
  // straight on; the wrapper neither copies nor destroys the array.
  void SetImage(SAFEARRAY** Image) { OleCheck(DefaultInterface()->SetImage(Image)); }
  void SetMask(SAFEARRAY** Image) { OleCheck(DefaultInterface()->SetMask(Image)); }
  void Refresh() { OleCheck(DefaultInterface()->Refresh()); }
  // Two results come back: the HRESULT goes to OleCheck, while the control's own success flag is
  // returned. A caller has to test the flag before using Image, because a call that passes
  // OleCheck can still answer VARIANT_FALSE.
  VARIANT_BOOL GetScreen(SAFEARRAY** Image) {
    VARIANT_BOOL success = VARIANT_FALSE;
    OleCheck(DefaultInterface()->GetScreen(Image, &success));
    return success;
  }
  void ZoomIn() { OleCheck(DefaultInterface()->ZoomIn()); }
  void ZoomOut() { OleCheck(DefaultInterface()->ZoomOut()); }
  void ZoomToFit() { OleCheck(DefaultInterface()->ZoomToFit()); }
  void ShrinkToFit() { OleCheck(DefaultInterface()->ShrinkToFit()); }

  // The getters share Get, whose second argument is both the start value and a second source for
  // its type T. Both arguments must give the same T, hence 0.0 for double and LONG{} or
  // OLE_COLOR{} elsewhere rather than a bare 0, which would be an int.
  double CenterX() { return Get(&ILucern2::get_CenterX, 0.0); }
  void SetCenterX(double Value) { OleCheck(DefaultInterface()->put_CenterX(Value)); }
  double CenterY() { return Get(&ILucern2::get_CenterY, 0.0); }
  void SetCenterY(double Value) { OleCheck(DefaultInterface()->put_CenterY(Value)); }
  double Zoom() { return Get(&ILucern2::get_Zoom, 0.0); }
  void SetZoom(double Value) { OleCheck(DefaultInterface()->put_Zoom(Value)); }
  double Aspect() { return Get(&ILucern2::get_Aspect, 0.0); }
  void SetAspect(double Value) { OleCheck(DefaultInterface()->put_Aspect(Value)); }
  VARIANT_BOOL AutoRefresh() { return Get(&ILucern2::get_AutoRefresh, VARIANT_BOOL{}); }
  // VARIANT_BOOL is a 16-bit number whose true is -1. A C++ true passed here converts to 1, so
  // callers should pass VARIANT_TRUE.
  void SetAutoRefresh(VARIANT_BOOL Value) { OleCheck(DefaultInterface()->put_AutoRefresh(Value)); }
  VARIANT_BOOL ShowBorder() { return Get(&ILucern2::get_ShowBorder, VARIANT_BOOL{}); }
  void SetShowBorder(VARIANT_BOOL Value) { OleCheck(DefaultInterface()->put_ShowBorder(Value)); }
  LONG WindowStyle() { return Get(&ILucern2::get_WindowStyle, LONG{}); }
  void SetWindowStyle(LONG Value) { OleCheck(DefaultInterface()->put_WindowStyle(Value)); }
  LONG MaskStyle() { return Get(&ILucern2::get_MaskStyle, LONG{}); }
  void SetMaskStyle(LONG Value) { OleCheck(DefaultInterface()->put_MaskStyle(Value)); }
  OLE_COLOR MaskColor() { return Get(&ILucern2::get_MaskColor, OLE_COLOR{}); }
  void SetMaskColor(OLE_COLOR Value) { OleCheck(DefaultInterface()->put_MaskColor(Value)); }
  LONG BackStyle() { return Get(&ILucern2::get_BackStyle, LONG{}); }
  void SetBackStyle(LONG Value) { OleCheck(DefaultInterface()->put_BackStyle(Value)); }
  OLE_COLOR BackColor() { return Get(&ILucern2::get_BackColor, OLE_COLOR{}); }
  void SetBackColor(OLE_COLOR Value) { OleCheck(DefaultInterface()->put_BackColor(Value)); }
  LONG MousePointer() { return Get(&ILucern2::get_MousePointer, LONG{}); }
  void SetMousePointer(LONG Value) { OleCheck(DefaultInterface()->put_MousePointer(Value)); }
  LONG Tracking() { return Get(&ILucern2::get_Tracking, LONG{}); }
  void SetTracking(LONG Value) { OleCheck(DefaultInterface()->put_Tracking(Value)); }
  VARIANT_BOOL AutoTracking() { return Get(&ILucern2::get_AutoTracking, VARIANT_BOOL{}); }
  void SetAutoTracking(VARIANT_BOOL Value) { OleCheck(DefaultInterface()->put_AutoTracking(Value)); }

  void EndTrack() { OleCheck(DefaultInterface()->EndTrack()); }
  void BeginTrackPoint(double X, double Y) { OleCheck(DefaultInterface()->BeginTrackPoint(X, Y)); }
  void BeginTrackLine(double X1, double Y1, double X2, double Y2) {
    OleCheck(DefaultInterface()->BeginTrackLine(X1, Y1, X2, Y2));
  }
  void BeginTrackEllipse(double Left, double Top, double Right, double Bottom) {
    OleCheck(DefaultInterface()->BeginTrackEllipse(Left, Top, Right, Bottom));
  }
  void BeginTrackRectangle(double Left, double Top, double Right, double Bottom) {
    OleCheck(DefaultInterface()->BeginTrackRectangle(Left, Top, Right, Bottom));
  }
  // Takes a width and height where BeginTrackRectangle takes the right and bottom edges: a box
  // from (10, 20) to (40, 60) is passed as 10, 20, 30, 40. All are doubles, so the compiler does
  // not notice a mix-up.
  void BeginTrackFixedRectangle(double Left, double Top, double Width, double Height) {
    OleCheck(DefaultInterface()->BeginTrackFixedRectangle(Left, Top, Width, Height));
  }
  void BeginTrackPolyline(SAFEARRAY** Points) { OleCheck(DefaultInterface()->BeginTrackPolyline(Points)); }
  void BeginTrackPolygon(SAFEARRAY** Points) { OleCheck(DefaultInterface()->BeginTrackPolygon(Points)); }
  void BeginTrackPie(double Left, double Top, double Right, double Bottom, double StartAngle, double SweepAngle) {
    OleCheck(DefaultInterface()->BeginTrackPie(Left, Top, Right, Bottom, StartAngle, SweepAngle));
  }
  void BeginTrackSector(double Left, double Top, double Right, double Bottom, double StartAngle,
                        double SweepAngle, double Ratio) {
    OleCheck(DefaultInterface()->BeginTrackSector(Left, Top, Right, Bottom, StartAngle, SweepAngle, Ratio));
  }
  // Radius2 stands before the angles, so StartAngle is the fifth argument here but the fourth in
  // BeginTrackSimplePie.
  void BeginTrackSimpleSector(double CenterX, double CenterY, double Radius1, double Radius2, double StartAngle,
                              double SweepAngle) {
    OleCheck(DefaultInterface()->BeginTrackSimpleSector(CenterX, CenterY, Radius1, Radius2, StartAngle, SweepAngle));
  }
  void BeginTrackSimplePie(double CenterX, double CenterY, double Radius1, double StartAngle, double SweepAngle) {
    OleCheck(DefaultInterface()->BeginTrackSimplePie(CenterX, CenterY, Radius1, StartAngle, SweepAngle));
  }

  TLucern2MouseEvent OnMouseDown;
  TLucern2MouseEvent OnMouseUp;
  TLucern2MouseEvent OnMouseMove;
  TLucern2MouseEvent OnMouseDblClick;
  TLucern2PointEvent OnTrackPoint;
  TLucern2LineEvent OnTrackLine;
  TLucern2BoxEvent OnTrackEllipse;
  TLucern2BoxEvent OnTrackRectangle;
  TLucern2PointsEvent OnTrackPolyline;
  TLucern2PointsEvent OnTrackPolygon;
  // Uses the point signature: it reports a position but no size, so a handler that needs the size
  // must remember what it gave BeginTrackFixedRectangle.
  TLucern2PointEvent OnTrackFixedRectangle;
  TLucern2PieEvent OnTrackPie;
  TLucern2SectorEvent OnTrackSector;
  TLucern2SimpleSectorEvent OnTrackSimpleSector;
  TLucern2SimplePieEvent OnTrackSimplePie;

 protected:
  // Arguments are read by position, in the order of the handler's parameters after Sender. Mouse
  // events have two integers and then coordinates from index 2; track events have Type at 0 and
  // doubles from index 1. Each handler is tested first because calling an empty std::function
  // throws.
  void InvokeEvent(DISPID id, const std::vector<Variant>& a) override {
    // Reads an integer argument. A missing index or a type other than VT_I4 gives 0 instead of
    // reading past the vector or the wrong union member.
    const auto l = [&](std::size_t i) { return i < a.size() && a[i].vt == VT_I4 ? a[i].lVal : LONG{}; };
    // The same for doubles, with no conversion: a VT_I4 holding 5 reads as 0.0, not 5.0.
    const auto d = [&](std::size_t i) { return i < a.size() && a[i].vt == VT_R8 ? a[i].dblVal : 0.0; };
    switch (id) {
      case DISPID_MouseDown: if (OnMouseDown) OnMouseDown(this, l(0), l(1), d(2), d(3)); break;
      case DISPID_MouseUp: if (OnMouseUp) OnMouseUp(this, l(0), l(1), d(2), d(3)); break;
      case DISPID_MouseMove: if (OnMouseMove) OnMouseMove(this, l(0), l(1), d(2), d(3)); break;
      case DISPID_MouseDblClick: if (OnMouseDblClick) OnMouseDblClick(this, l(0), l(1), d(2), d(3)); break;
      case DISPID_TrackPoint: if (OnTrackPoint) OnTrackPoint(this, l(0), d(1), d(2)); break;
      case DISPID_TrackLine: if (OnTrackLine) OnTrackLine(this, l(0), d(1), d(2), d(3), d(4)); break;
      case DISPID_TrackEllipse: if (OnTrackEllipse) OnTrackEllipse(this, l(0), d(1), d(2), d(3), d(4)); break;
      case DISPID_TrackRectangle: if (OnTrackRectangle) OnTrackRectangle(this, l(0), d(1), d(2), d(3), d(4)); break;
      case DISPID_TrackPolyline:
      // Both point events carry the same arguments, so they share this branch and differ only in
      // the handler chosen.
      case DISPID_TrackPolygon: {
        // Bound by reference, so the std::function and whatever it captures are not copied for
        // each event.
        auto& handler = id == DISPID_TrackPolyline ? OnTrackPolyline : OnTrackPolygon;
        // The array arrives as a byte pointer, so only VT_BYREF combined with VT_UI1 is accepted.
        // Otherwise the handler still runs, with null, and has to check for it.
        BYTE* points = a.size() > 1 && a[1].vt == (VT_BYREF | VT_UI1) ? a[1].pbVal : nullptr;
        if (handler) handler(this, l(0), points);
        break;
      }
      case DISPID_TrackFixedRectangle: if (OnTrackFixedRectangle) OnTrackFixedRectangle(this, l(0), d(1), d(2)); break;
      case DISPID_TrackPie: if (OnTrackPie) OnTrackPie(this, l(0), d(1), d(2), d(3), d(4), d(5), d(6)); break;
      case DISPID_TrackSector:
        if (OnTrackSector) OnTrackSector(this, l(0), d(1), d(2), d(3), d(4), d(5), d(6), d(7));
        break;
      case DISPID_TrackSimpleSector:
        if (OnTrackSimpleSector) OnTrackSimpleSector(this, l(0), d(1), d(2), d(3), d(4), d(5), d(6));
        break;
      case DISPID_TrackSimplePie:
        if (OnTrackSimplePie) OnTrackSimplePie(this, l(0), d(1), d(2), d(3), d(4), d(5));
        break;
      // Events with other DISPIDs are ignored without an error.
      default:
        break;
    }
  }

 private:
  // Calls a getter through a member pointer, so one body serves the double, LONG, OLE_COLOR and
  // VARIANT_BOOL properties.
  template <typename T>
  T Get(HRESULT (ILucern2::*getter)(T*), T value) {
    // The parentheses are required: ->* binds more loosely than the call. The check comes before
    // the return, so the start value is not handed out as a reading when OleCheck throws.
    OleCheck((DefaultInterface()->*getter)(&value));
    return value;
  }
};
