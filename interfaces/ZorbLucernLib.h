#pragma once
// ZorbLucern: the image view control. A caller creates `Lucern2` (CoCreateInstance with
// CLSID_Lucern2, or the ProgIDs "ZorbLucern.Lucern2.1" and "ZorbLucern.Lucern2"), hands it a
// picture as a (4, width, height) VT_UI1 array of blue, green, red and one unused byte, bottom row
// first, and a mask as a (1, width, height) array, then zooms, centres and styles the view.
// Every member returns S_OK, also for input it refuses; BOOL properties count only VARIANT_TRUE.

#include "platform/com/Com.h"
#include "platform/vcl/rtl/Colors.h"

inline constexpr GUID LIBID_ZorbLucern = MakeGuid("{FEF298C0-429F-4DD9-98BE-6E0EA3533452}");
// The module's AppID is the type library's GUID.
inline constexpr GUID APPID_ZorbLucern = LIBID_ZorbLucern;
inline constexpr CLSID CLSID_Lucern2 = MakeGuid("{18CF6121-90DA-4B96-8A50-31BD1487BEDB}");
inline constexpr IID DIID__ILucern2Events = MakeGuid("{5BCC4A95-D651-4D4A-90F5-07D151B60142}");

enum LucernDispId : DISPID {
  DISPID_SetImage = 102,
  DISPID_SetMask = 103,
  DISPID_Refresh = 104,
  DISPID_GetScreen = 105,
  DISPID_ZoomIn = 151,
  DISPID_ZoomOut = 152,
  DISPID_ZoomToFit = 153,
  DISPID_ShrinkToFit = 154,
  DISPID_CenterX = 201,
  DISPID_CenterY = 202,
  DISPID_Zoom = 203,
  DISPID_Aspect = 204,
  DISPID_AutoRefresh = 301,
  DISPID_ShowBorder = 302,
  DISPID_WindowStyle = 303,
  DISPID_MaskStyle = 304,
  DISPID_MaskColor = 305,
  DISPID_BackStyle = 306,
  DISPID_BackColor = 307,
  DISPID_MousePointer = 308,
  DISPID_Tracking = 401,
  DISPID_AutoTracking = 402,
  DISPID_EndTrack = 501,
  DISPID_BeginTrackPoint = 502,
  DISPID_BeginTrackLine = 503,
  DISPID_BeginTrackEllipse = 504,
  DISPID_BeginTrackRectangle = 505,
  DISPID_BeginTrackFixedRectangle = 506,
  DISPID_BeginTrackPolyline = 507,
  DISPID_BeginTrackPolygon = 508,
  DISPID_BeginTrackPie = 509,
  DISPID_BeginTrackSector = 510,
  DISPID_BeginTrackSimpleSector = 511,
  DISPID_BeginTrackSimplePie = 512,
  DISPID_SetAdditionalParam = 1001,
  DISPID_GetAdditionalParam = 1002,
};

// Events of _ILucern2Events.
enum LucernEventDispId : DISPID {
  DISPID_MouseDown = 101,
  DISPID_MouseUp = 102,
  DISPID_MouseMove = 103,
  DISPID_MouseDblClick = 104,
  DISPID_TrackPoint = 201,
  DISPID_TrackLine = 202,
  DISPID_TrackEllipse = 203,
  DISPID_TrackRectangle = 204,
  DISPID_TrackPolyline = 205,
  DISPID_TrackPolygon = 206,
  DISPID_TrackFixedRectangle = 207,
  DISPID_TrackPie = 208,
  DISPID_TrackSector = 209,
  DISPID_TrackSimpleSector = 210,
  DISPID_TrackSimplePie = 211,
};

struct ILucern2 : IDispatch {
  static constexpr IID Iid = MakeGuid("{0FFFFDEA-C242-4286-A415-32779C32896D}");
  static const InterfaceDescription& Description();

  virtual HRESULT SetImage(SAFEARRAY** Image) = 0;
  virtual HRESULT SetMask(SAFEARRAY** Image) = 0;
  virtual HRESULT Refresh() = 0;
  // `Image` is [out]: whatever it held is overwritten, not freed.
  virtual HRESULT GetScreen(SAFEARRAY** Image, VARIANT_BOOL* Success) = 0;
  virtual HRESULT ZoomIn() = 0;
  virtual HRESULT ZoomOut() = 0;
  virtual HRESULT ZoomToFit() = 0;
  virtual HRESULT ShrinkToFit() = 0;
  virtual HRESULT get_CenterX(double* CenterX) = 0;
  virtual HRESULT put_CenterX(double value) = 0;
  virtual HRESULT get_CenterY(double* CenterY) = 0;
  virtual HRESULT put_CenterY(double value) = 0;
  virtual HRESULT get_Zoom(double* Zoom) = 0;
  virtual HRESULT put_Zoom(double value) = 0;
  virtual HRESULT get_Aspect(double* Aspect) = 0;
  virtual HRESULT put_Aspect(double value) = 0;
  virtual HRESULT get_AutoRefresh(VARIANT_BOOL* Allow) = 0;
  virtual HRESULT put_AutoRefresh(VARIANT_BOOL value) = 0;
  virtual HRESULT get_ShowBorder(VARIANT_BOOL* Show) = 0;
  virtual HRESULT put_ShowBorder(VARIANT_BOOL value) = 0;
  virtual HRESULT get_WindowStyle(LONG* Style) = 0;
  virtual HRESULT put_WindowStyle(LONG value) = 0;
  virtual HRESULT get_MaskStyle(LONG* Style) = 0;
  virtual HRESULT put_MaskStyle(LONG value) = 0;
  virtual HRESULT get_MaskColor(OLE_COLOR* Color) = 0;
  virtual HRESULT put_MaskColor(OLE_COLOR value) = 0;
  virtual HRESULT get_BackStyle(LONG* Style) = 0;
  virtual HRESULT put_BackStyle(LONG value) = 0;
  virtual HRESULT get_BackColor(OLE_COLOR* Color) = 0;
  virtual HRESULT put_BackColor(OLE_COLOR value) = 0;
  virtual HRESULT get_MousePointer(LONG* Pointer) = 0;
  virtual HRESULT put_MousePointer(LONG value) = 0;
  virtual HRESULT get_Tracking(LONG* Type) = 0;
  virtual HRESULT put_Tracking(LONG value) = 0;
  virtual HRESULT get_AutoTracking(VARIANT_BOOL* Allow) = 0;
  virtual HRESULT put_AutoTracking(VARIANT_BOOL value) = 0;
  virtual HRESULT EndTrack() = 0;
  virtual HRESULT BeginTrackPoint(double X, double Y) = 0;
  virtual HRESULT BeginTrackLine(double X1, double Y1, double X2, double Y2) = 0;
  virtual HRESULT BeginTrackEllipse(double Left, double Top, double Right, double Bottom) = 0;
  virtual HRESULT BeginTrackRectangle(double Left, double Top, double Right, double Bottom) = 0;
  virtual HRESULT BeginTrackFixedRectangle(double Left, double Top, double Width,
                                           double Height) = 0;
  virtual HRESULT BeginTrackPolyline(SAFEARRAY** Points) = 0;
  virtual HRESULT BeginTrackPolygon(SAFEARRAY** Points) = 0;
  virtual HRESULT BeginTrackPie(double Left, double Top, double Right, double Bottom,
                                double StartAngle, double SweepAngle) = 0;
  virtual HRESULT BeginTrackSector(double Left, double Top, double Right, double Bottom,
                                   double StartAngle, double SweepAngle, double Ratio) = 0;
  virtual HRESULT BeginTrackSimpleSector(double CenterX, double CenterY, double Radius1,
                                         double Radius2, double StartAngle,
                                         double SweepAngle) = 0;
  virtual HRESULT BeginTrackSimplePie(double CenterX, double CenterY, double Radius1,
                                      double StartAngle, double SweepAngle) = 0;
  virtual HRESULT SetAdditionalParam(BSTR ParamName, VARIANT ParamValue) = 0;
  virtual HRESULT GetAdditionalParam(BSTR ParamName, VARIANT* ParamValue) = 0;

 protected:
  ~ILucern2() = default;
};
inline constexpr IID IID_ILucern2 = ILucern2::Iid;

inline const InterfaceDescription& ILucern2::Description() {
  using I = ILucern2;
  const Param image(u"Image", VT_ARRAY | VT_UI1, PARAMFLAG_FIN);
  const Param points(u"Points", VT_ARRAY | VT_R8);
  static const InterfaceDescription d =
      InterfaceBuilder<I>(I::Iid, u"ILucern2")
          .Help(u"ILucern2 Interface")
          .Method(DISPID_SetImage, u"SetImage", &I::SetImage, {image}, Retval::None)
          .Method(DISPID_SetMask, u"SetMask", &I::SetMask, {image}, Retval::None)
          .Method(DISPID_Refresh, u"Refresh", &I::Refresh)
          .Method(DISPID_GetScreen, u"GetScreen", &I::GetScreen,
                  {Param(u"Image", VT_ARRAY | VT_UI1), u"Success"})
          .Method(DISPID_ZoomIn, u"ZoomIn", &I::ZoomIn)
          .Method(DISPID_ZoomOut, u"ZoomOut", &I::ZoomOut)
          .Method(DISPID_ZoomToFit, u"ZoomToFit", &I::ZoomToFit)
          .Method(DISPID_ShrinkToFit, u"ShrinkToFit", &I::ShrinkToFit)
          .Property(DISPID_CenterX, u"CenterX", &I::get_CenterX, &I::put_CenterX, {u"CenterX"})
          .Property(DISPID_CenterY, u"CenterY", &I::get_CenterY, &I::put_CenterY, {u"CenterY"})
          .Property(DISPID_Zoom, u"Zoom", &I::get_Zoom, &I::put_Zoom, {u"Zoom"})
          .Property(DISPID_Aspect, u"Aspect", &I::get_Aspect, &I::put_Aspect, {u"Aspect"})
          .Property(DISPID_AutoRefresh, u"AutoRefresh", &I::get_AutoRefresh, &I::put_AutoRefresh,
                    {u"Allow"})
          .Property(DISPID_ShowBorder, u"ShowBorder", &I::get_ShowBorder, &I::put_ShowBorder,
                    {u"Show"})
          .Property(DISPID_WindowStyle, u"WindowStyle", &I::get_WindowStyle, &I::put_WindowStyle,
                    {u"Style"})
          .Property(DISPID_MaskStyle, u"MaskStyle", &I::get_MaskStyle, &I::put_MaskStyle,
                    {u"Style"})
          .Property(DISPID_MaskColor, u"MaskColor", &I::get_MaskColor, &I::put_MaskColor,
                    {Param(u"Color", VT_I4)})
          .Property(DISPID_BackStyle, u"BackStyle", &I::get_BackStyle, &I::put_BackStyle,
                    {u"Style"})
          .Property(DISPID_BackColor, u"BackColor", &I::get_BackColor, &I::put_BackColor,
                    {Param(u"Color", VT_I4)})
          .Property(DISPID_MousePointer, u"MousePointer", &I::get_MousePointer,
                    &I::put_MousePointer, {u"Pointer"})
          .Property(DISPID_Tracking, u"Tracking", &I::get_Tracking, &I::put_Tracking, {u"Type"})
          .Property(DISPID_AutoTracking, u"AutoTracking", &I::get_AutoTracking,
                    &I::put_AutoTracking, {u"Allow"})
          .Method(DISPID_EndTrack, u"EndTrack", &I::EndTrack)
          .Method(DISPID_BeginTrackPoint, u"BeginTrackPoint", &I::BeginTrackPoint, {u"X", u"Y"})
          .Method(DISPID_BeginTrackLine, u"BeginTrackLine", &I::BeginTrackLine,
                  {u"X1", u"Y1", u"X2", u"Y2"})
          .Method(DISPID_BeginTrackEllipse, u"BeginTrackEllipse", &I::BeginTrackEllipse,
                  {u"Left", u"Top", u"Right", u"Bottom"})
          .Method(DISPID_BeginTrackRectangle, u"BeginTrackRectangle", &I::BeginTrackRectangle,
                  {u"Left", u"Top", u"Right", u"Bottom"})
          .Method(DISPID_BeginTrackFixedRectangle, u"BeginTrackFixedRectangle",
                  &I::BeginTrackFixedRectangle, {u"Left", u"Top", u"Width", u"Height"})
          .Method(DISPID_BeginTrackPolyline, u"BeginTrackPolyline", &I::BeginTrackPolyline,
                  {points}, Retval::None)
          .Method(DISPID_BeginTrackPolygon, u"BeginTrackPolygon", &I::BeginTrackPolygon,
                  {points}, Retval::None)
          .Method(DISPID_BeginTrackPie, u"BeginTrackPie", &I::BeginTrackPie,
                  {u"Left", u"Top", u"Right", u"Bottom", u"StartAngle", u"SweepAngle"})
          .Method(DISPID_BeginTrackSector, u"BeginTrackSector", &I::BeginTrackSector,
                  {u"Left", u"Top", u"Right", u"Bottom", u"StartAngle", u"SweepAngle", u"Ratio"})
          .Method(DISPID_BeginTrackSimpleSector, u"BeginTrackSimpleSector",
                  &I::BeginTrackSimpleSector,
                  {u"CenterX", u"CenterY", u"Radius1", u"Radius2", u"StartAngle", u"SweepAngle"})
          .Method(DISPID_BeginTrackSimplePie, u"BeginTrackSimplePie", &I::BeginTrackSimplePie,
                  {u"CenterX", u"CenterY", u"Radius1", u"StartAngle", u"SweepAngle"})
          .Method(DISPID_SetAdditionalParam, u"SetAdditionalParam", &I::SetAdditionalParam,
                  {u"ParamName", u"ParamValue"})
          .Method(DISPID_GetAdditionalParam, u"GetAdditionalParam", &I::GetAdditionalParam,
                  {u"ParamName", u"ParamValue"})
          .Build();
  return d;
}

inline const InterfaceDescription& ILucern2EventsDescription() {
  const Param button(u"Button", VT_I4), shift(u"Shift", VT_I4), type(u"Type", VT_I4);
  const auto r8 = [](const char16_t* name) { return Param(name, VT_R8); };
  static const InterfaceDescription d =
      InterfaceBuilder<IDispatch>(DIID__ILucern2Events, u"_ILucern2Events",
                                  InterfaceKind::Dispinterface)
          .Help(u"_ILucern2Events Interface")
          .Event(DISPID_MouseDown, u"MouseDown", {button, shift, r8(u"X"), r8(u"Y")})
          .Event(DISPID_MouseUp, u"MouseUp", {button, shift, r8(u"X"), r8(u"Y")})
          .Event(DISPID_MouseMove, u"MouseMove", {button, shift, r8(u"X"), r8(u"Y")})
          .Event(DISPID_MouseDblClick, u"MouseDblClick", {button, shift, r8(u"X"), r8(u"Y")})
          .Event(DISPID_TrackPoint, u"TrackPoint", {type, r8(u"X"), r8(u"Y")})
          .Event(DISPID_TrackLine, u"TrackLine",
                 {type, r8(u"X1"), r8(u"Y1"), r8(u"X2"), r8(u"Y2")})
          .Event(DISPID_TrackEllipse, u"TrackEllipse",
                 {type, r8(u"Left"), r8(u"Top"), r8(u"Right"), r8(u"Bottom")})
          .Event(DISPID_TrackRectangle, u"TrackRectangle",
                 {type, r8(u"Left"), r8(u"Top"), r8(u"Right"), r8(u"Bottom")})
          .Event(DISPID_TrackPolyline, u"TrackPolyline",
                 {type, Param(u"Points", VT_BYREF | VT_UI1)})
          .Event(DISPID_TrackPolygon, u"TrackPolygon", {type, Param(u"Points", VT_BYREF | VT_UI1)})
          .Event(DISPID_TrackFixedRectangle, u"TrackFixedRectangle", {type, r8(u"X"), r8(u"Y")})
          .Event(DISPID_TrackPie, u"TrackPie",
                 {type, r8(u"Left"), r8(u"Top"), r8(u"Right"), r8(u"Bottom"), r8(u"StartAngle"),
                  r8(u"SweepAngle")})
          .Event(DISPID_TrackSector, u"TrackSector",
                 {type, r8(u"Left"), r8(u"Top"), r8(u"Right"), r8(u"Bottom"), r8(u"StartAngle"),
                  r8(u"SweepAngle"), r8(u"Ratio")})
          .Event(DISPID_TrackSimpleSector, u"TrackSimpleSector",
                 {type, r8(u"CenterX"), r8(u"CenterY"), r8(u"Radius1"), r8(u"Radius2"),
                  r8(u"StartAngle"), r8(u"SweepAngle")})
          .Event(DISPID_TrackSimplePie, u"TrackSimplePie",
                 {type, r8(u"CenterX"), r8(u"CenterY"), r8(u"Radius1"), r8(u"StartAngle"),
                  r8(u"SweepAngle")})
          .Build();
  return d;
}

inline const TypeLibraryDescription& ZorbLucernLib() {
  static const CoclassDescription lucern2{
      CLSID_Lucern2,
      u"Lucern2",
      u"Lucern2 Class",
      {{&ILucern2::Description(), IMPLTYPEFLAG_FDEFAULT},
       {&ILucern2EventsDescription(), IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}}};
  static const TypeLibraryDescription library{LIBID_ZorbLucern,
                                              u"ZorbLucern",
                                              u"ZorbLucern 1.0 Type Library",
                                              1,
                                              0,
                                              0x409,
                                              {&ILucern2::Description(),
                                               &ILucern2EventsDescription()},
                                              {&lucern2}};
  return library;
}
