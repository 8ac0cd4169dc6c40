#pragma once
// ZorbLucern3, the image view controls.
//
// `TLucernQuick` is the source browser's picture preview: a painted control showing one picture
// file on its background colour. With the parameter "ZoomShrinked" non-zero, pictures larger than
// the control shrink to fit it (aspect kept); otherwise, and for smaller pictures, a picture shows
// at its own size. Either way it is centred.
//
// `TLucern3` is the cover program's canvas and preview: it hosts the Lucern2 image view (created
// by its ProgID, so an installed ZorbLucern2 or a test's stand-in serves) and drives it late-bound
// through IDispatch. Every coordinate is in picture pixels. Tracked shapes come back as
// OnTrack... events whose `Type` is 0 pressed, 1 dragged, 2 released, 3 ended; a `Points` array of
// an event belongs to the handler, which destroys it. Controls the adapter adds: circles
// (tracked as the ellipse of their bounding square) and moving the running track.

#include <functional>
#include <vector>

#include "interfaces/ZorbLucernControl.h"
#include "platform/com/Com.h"
#include "platform/vcl/Controls.h"

class TBitmap;

class TLucernQuick : public TCustomControl {
 public:
  explicit TLucernQuick(TComponent* AOwner);
  ~TLucernQuick() override;

  // "ZoomShrinked" (any number; non-zero shrinks larger pictures to fit); other names are ignored.
  void SetAdditionalParam(const String& Name, const VARIANT& Value);
  // Loads the picture through the image file reader and shows it; a file it cannot read shows
  // the background alone.
  void SendImageFile(const String& Path);
  void Clear();

  bool ShrinkToFit() const { return FShrinkToFit; }

 protected:
  void Paint() override;

 private:
  TBitmap* FPicture = nullptr;  // owned; null while nothing is shown
  bool FShrinkToFit = false;
};

inline constexpr char16_t kLucern2ProgId[] = u"ZorbLucern.Lucern2";

// The members TLucern3 answers by DISPID, as the cover program's callers know them.
enum Lucern3DispId : DISPID {
  DISPID_viewCenterX = 501,
  DISPID_viewCenterY = 502,
  DISPID_viewZoom = 503,
  DISPID_viewAspect = 504,
  DISPID_formatShowBorder = 511,
  DISPID_formatBackColor1 = 532,
  DISPID_trackState = 600,  // read only: not 0 while a shape is tracked
  DISPID_trackColorScheme = 601,
};

struct ILucern3 : IDispatch {
  static constexpr IID Iid = MakeGuid("{17D33C2F-4526-410E-897A-C322ACD2BC40}");
  static const InterfaceDescription& Description();

  virtual HRESULT get_viewCenterX(double* value) = 0;
  virtual HRESULT put_viewCenterX(double value) = 0;
  virtual HRESULT get_viewCenterY(double* value) = 0;
  virtual HRESULT put_viewCenterY(double value) = 0;
  virtual HRESULT get_viewZoom(double* value) = 0;
  virtual HRESULT put_viewZoom(double value) = 0;
  virtual HRESULT get_viewAspect(double* value) = 0;
  virtual HRESULT put_viewAspect(double value) = 0;
  virtual HRESULT get_formatShowBorder(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_formatShowBorder(VARIANT_BOOL value) = 0;
  virtual HRESULT get_formatBackColor1(OLE_COLOR* value) = 0;
  virtual HRESULT put_formatBackColor1(OLE_COLOR value) = 0;
  virtual HRESULT get_AutoRefresh(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_AutoRefresh(VARIANT_BOOL value) = 0;
  virtual HRESULT get_trackState(LONG* value) = 0;
  virtual HRESULT get_trackColorScheme(LONG* value) = 0;
  virtual HRESULT put_trackColorScheme(LONG value) = 0;

 protected:
  ~ILucern3() = default;
};

inline const InterfaceDescription& ILucern3::Description() {
  using I = ILucern3;
  static const InterfaceDescription d =
      InterfaceBuilder<I>(I::Iid, u"ILucern3")
          .Property(DISPID_viewCenterX, u"viewCenterX", &I::get_viewCenterX, &I::put_viewCenterX)
          .Property(DISPID_viewCenterY, u"viewCenterY", &I::get_viewCenterY, &I::put_viewCenterY)
          .Property(DISPID_viewZoom, u"viewZoom", &I::get_viewZoom, &I::put_viewZoom)
          .Property(DISPID_viewAspect, u"viewAspect", &I::get_viewAspect, &I::put_viewAspect)
          .Property(DISPID_formatShowBorder, u"formatShowBorder", &I::get_formatShowBorder,
                    &I::put_formatShowBorder)
          .Property(DISPID_formatBackColor1, u"formatBackColor1", &I::get_formatBackColor1,
                    &I::put_formatBackColor1, {Param(u"value", VT_I4)})
          .Property(DISPID_AutoRefresh, u"AutoRefresh", &I::get_AutoRefresh, &I::put_AutoRefresh)
          .Property(DISPID_trackState, u"trackState", &I::get_trackState)
          .Property(DISPID_trackColorScheme, u"trackColorScheme", &I::get_trackColorScheme,
                    &I::put_trackColorScheme)
          .Build();
  return d;
}

using TLucern3MouseEvent = TLucern2MouseEvent;
using TLucern3LineEvent = TLucern2LineEvent;
using TLucern3BoxEvent = TLucern2BoxEvent;
using TLucern3PieEvent = TLucern2PieEvent;
using TLucern3SectorEvent = TLucern2SectorEvent;
using TLucern3SimplePieEvent = TLucern2SimplePieEvent;
using TLucern3CircleEvent =
    std::function<void(TObject* Sender, LONG Type, double CenterX, double CenterY, double Radius)>;
// Points: a VT_R8 vector of x and y by turns, the handler's to destroy.
using TLucern3PointsEvent = std::function<void(TObject* Sender, LONG Type, SAFEARRAY* Points)>;

class TLucern3 : public TOleControl {
 public:
  // EOleSysError when no Lucern2 is registered: a missing view is a broken install.
  explicit TLucern3(TComponent* AOwner);
  ~TLucern3() override;

  // Lucern2's IDispatch.
  IDispatch* DefaultInterface() { return Server<IDispatch>(); }
  // The control's own members by their DISPIDs (ILucern3); the caller does not hold it beyond
  // the control's life.
  ILucern3* ControlInterface();

  double viewCenterX();
  void SetviewCenterX(double Value);
  double viewCenterY();
  void SetviewCenterY(double Value);
  double viewZoom();
  void SetviewZoom(double Value);
  double viewAspect();
  void SetviewAspect(double Value);
  bool formatShowBorder();
  void SetformatShowBorder(bool Value);
  // The colour around the picture (Lucern2's plain background), read back as set.
  OLE_COLOR formatBackColor1() const { return FBackColor1; }
  void SetformatBackColor1(OLE_COLOR Value);
  // Kept for the callers; the view has one handle scheme.
  LONG trackColorScheme() const { return FTrackColorScheme; }
  void SettrackColorScheme(LONG Value) { FTrackColorScheme = Value; }
  bool AutoRefresh();
  void SetAutoRefresh(bool Value);
  // Not 0 while a shape is tracked.
  LONG trackState();

  // Shows the picture, a (4, width, height) pixel array; the array stays the caller's.
  void SetImage(SAFEARRAY* Image);
  void Refresh();

  // Removes the handles of the running track.
  void EndTrack();
  void BeginTrackLine(double X1, double Y1, double X2, double Y2);
  void BeginTrackRectangle(double X1, double Y1, double X2, double Y2);
  void BeginTrackEllipseInRectangle(double X1, double Y1, double X2, double Y2);
  // Tracks the circle's bounding square; every drag reports the circle its box implies (centre
  // of the box, half its larger side), and a released drag puts the handles on that circle.
  void BeginTrackCircle(double CenterX, double CenterY, double Radius);
  // Points: a VT_R8 vector of x and y by turns; it stays the caller's.
  void BeginTrackPolyline(SAFEARRAY* Points);
  void BeginTrackPolygon(SAFEARRAY* Points);
  void BeginTrackPie(double Left, double Top, double Right, double Bottom, double StartAngle, double SweepAngle);
  void BeginTrackSector(double Left, double Top, double Right, double Bottom, double StartAngle,
                        double SweepAngle, double Ratio);
  void BeginTrackSimplePie(double CenterX, double CenterY, double Radius, double StartAngle, double SweepAngle);
  // Restarts the running track moved by (dx, dy); nothing while none runs.
  void MoveTrack(double dx, double dy);

  TLucern3MouseEvent OnMouseDown;
  TLucern3MouseEvent OnMouseMove;
  TLucern3MouseEvent OnMouseUp;
  TLucern3LineEvent OnTrackLine;
  TLucern3BoxEvent OnTrackRectangle;
  TLucern3BoxEvent OnTrackEllipseInRectangle;
  TLucern3CircleEvent OnTrackCircle;
  TLucern3PointsEvent OnTrackPolyline;
  TLucern3PointsEvent OnTrackPolygon;
  TLucern3PieEvent OnTrackPie;
  TLucern3SectorEvent OnTrackSector;
  TLucern3SimplePieEvent OnTrackSimplePie;

 protected:
  void InvokeEvent(DISPID id, const std::vector<Variant>& arguments) override;

 private:
  class Dispatch;
  enum class Shape { None, Line, Rectangle, Ellipse, Circle, Polyline, Polygon, Pie, Sector, SimplePie };

  Variant Call(DISPID id, WORD flags, std::vector<Variant> arguments = {});
  void Put(DISPID id, Variant value);
  // Starts the remembered shape on the view.
  void StartTrack();
  void RememberTrack(Shape shape, std::vector<double> values);
  void FirePoints(const TLucern3PointsEvent& handler, Shape shape, LONG type, const VARIANT& points);

  Shape FShape = Shape::None;
  // The running track's geometry as its BeginTrack call takes it.
  std::vector<double> FTrack;
  OLE_COLOR FBackColor1 = 0;
  LONG FTrackColorScheme = 1;
  Dispatch* FDispatch = nullptr;  // held by FControlInterface
  ComPtr<ILucern3> FControlInterface;
};
