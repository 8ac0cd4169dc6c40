#include "lucern/Lucern2.h"

namespace {

// Computed once when the library loads.
const double kZoomOutFactor = 1.0 / 1.5;

}  // namespace

HRESULT CLucern2::FinalConstruct() {
  view_.backColor = GetSysColor(COLOR_BTNFACE);
  return S_OK;
}

HRESULT CLucern2::GetGUID(DWORD kind, GUID* guid) {
  if (guid == nullptr) return E_POINTER;
  if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) {
    *guid = GUID_NULL;
    return E_INVALIDARG;
  }
  *guid = DIID__ILucern2Events;
  return S_OK;
}

// The picture, the mask and every view property only change what the control window shows; the
// window comes with in-place activation, and without one there is nothing to paint.
HRESULT CLucern2::SetImage(SAFEARRAY** Image) {
  if (image_.SetImage(Image, aspect_)) Refresh();
  return S_OK;
}

HRESULT CLucern2::SetMask(SAFEARRAY** Image) {
  if (image_.SetMask(Image)) Refresh();
  return S_OK;
}

HRESULT CLucern2::Refresh() { return S_OK; }

HRESULT CLucern2::GetScreen(SAFEARRAY**, VARIANT_BOOL* Success) {
  // The screen is the control window's client area, and there is no window to grab.
  if (Success != nullptr) *Success = VARIANT_FALSE;
  return S_OK;
}

HRESULT CLucern2::ZoomIn() {
  view_.zoom *= 1.5;
  return S_OK;
}

HRESULT CLucern2::ZoomOut() {
  view_.zoom *= kZoomOutFactor;
  return S_OK;
}

// Fitting needs the control window's extent, which in-place activation brings.
HRESULT CLucern2::ZoomToFit() { return S_OK; }
HRESULT CLucern2::ShrinkToFit() { return S_OK; }

namespace {

template <typename T>
HRESULT Get(T* out, T value) {
  if (out == nullptr) return E_POINTER;
  *out = value;
  return S_OK;
}

}  // namespace

HRESULT CLucern2::get_CenterX(double* CenterX) { return Get(CenterX, view_.centerX); }
HRESULT CLucern2::put_CenterX(double value) {
  view_.centerX = value;
  return S_OK;
}
HRESULT CLucern2::get_CenterY(double* CenterY) { return Get(CenterY, view_.centerY); }
HRESULT CLucern2::put_CenterY(double value) {
  view_.centerY = value;
  return S_OK;
}
HRESULT CLucern2::get_Zoom(double* Zoom) { return Get(Zoom, view_.zoom); }
HRESULT CLucern2::put_Zoom(double value) {
  view_.zoom = value;
  return S_OK;
}
HRESULT CLucern2::get_Aspect(double* Aspect) { return Get(Aspect, aspect_); }
HRESULT CLucern2::put_Aspect(double value) {
  aspect_ = value;
  return S_OK;
}
HRESULT CLucern2::get_AutoRefresh(VARIANT_BOOL* Allow) {
  return Get(Allow, ToVariantBool(autoRefresh_));
}
HRESULT CLucern2::put_AutoRefresh(VARIANT_BOOL value) {
  autoRefresh_ = value == VARIANT_TRUE;
  return S_OK;
}
HRESULT CLucern2::get_ShowBorder(VARIANT_BOOL* Show) {
  return Get(Show, ToVariantBool(view_.showBorder));
}
HRESULT CLucern2::put_ShowBorder(VARIANT_BOOL value) {
  view_.showBorder = value == VARIANT_TRUE;
  return S_OK;
}
HRESULT CLucern2::get_WindowStyle(LONG* Style) { return Get(Style, view_.windowStyle); }
HRESULT CLucern2::put_WindowStyle(LONG value) {
  view_.windowStyle = value;
  return S_OK;
}
HRESULT CLucern2::get_MaskStyle(LONG* Style) { return Get(Style, view_.maskStyle); }
HRESULT CLucern2::put_MaskStyle(LONG value) {
  view_.maskStyle = value;
  return S_OK;
}
HRESULT CLucern2::get_MaskColor(OLE_COLOR* Color) { return Get(Color, view_.maskColor); }
HRESULT CLucern2::put_MaskColor(OLE_COLOR value) {
  view_.maskColor = value;
  return S_OK;
}
HRESULT CLucern2::get_BackStyle(LONG* Style) { return Get(Style, view_.backStyle); }
HRESULT CLucern2::put_BackStyle(LONG value) {
  view_.backStyle = value;
  return S_OK;
}
HRESULT CLucern2::get_BackColor(OLE_COLOR* Color) { return Get(Color, view_.backColor); }
HRESULT CLucern2::put_BackColor(OLE_COLOR value) {
  view_.backColor = value;
  return S_OK;
}
HRESULT CLucern2::get_MousePointer(LONG* Pointer) { return Get(Pointer, mousePointer_); }
HRESULT CLucern2::put_MousePointer(LONG value) {
  mousePointer_ = value;
  return S_OK;
}
HRESULT CLucern2::get_Tracking(LONG* Type) { return Get(Type, tracking_); }
HRESULT CLucern2::put_Tracking(LONG value) {
  tracking_ = value;
  return S_OK;
}
HRESULT CLucern2::get_AutoTracking(VARIANT_BOOL* Allow) {
  return Get(Allow, ToVariantBool(autoTracking_));
}
HRESULT CLucern2::put_AutoTracking(VARIANT_BOOL value) {
  autoTracking_ = value == VARIANT_TRUE;
  return S_OK;
}

// Shapes are tracked with the mouse in the control window, which in-place activation brings.
HRESULT CLucern2::EndTrack() { return S_OK; }
HRESULT CLucern2::BeginTrackPoint(double, double) { return S_OK; }
HRESULT CLucern2::BeginTrackLine(double, double, double, double) { return S_OK; }
HRESULT CLucern2::BeginTrackEllipse(double, double, double, double) { return S_OK; }
HRESULT CLucern2::BeginTrackRectangle(double, double, double, double) { return S_OK; }
HRESULT CLucern2::BeginTrackFixedRectangle(double, double, double, double) { return S_OK; }
HRESULT CLucern2::BeginTrackPolyline(SAFEARRAY**) { return S_OK; }
HRESULT CLucern2::BeginTrackPolygon(SAFEARRAY**) { return S_OK; }
HRESULT CLucern2::BeginTrackPie(double, double, double, double, double, double) { return S_OK; }
HRESULT CLucern2::BeginTrackSector(double, double, double, double, double, double, double) {
  return S_OK;
}
HRESULT CLucern2::BeginTrackSimpleSector(double, double, double, double, double, double) {
  return S_OK;
}
HRESULT CLucern2::BeginTrackSimplePie(double, double, double, double, double) { return S_OK; }

HRESULT CLucern2::SetAdditionalParam(BSTR, VARIANT) { return S_OK; }

HRESULT CLucern2::GetAdditionalParam(BSTR, VARIANT* ParamValue) {
  if (ParamValue != nullptr) VariantInit(ParamValue);
  return S_OK;
}

bool CLucern2::RenderView(int width, int height, int bytesPerPixel, BYTE* buffer) const {
  return ::RenderView(view_, image_, width, height, bytesPerPixel, buffer);
}

HRESULT CLucern2::FireMouseEvent(DISPID event, LONG button, LONG shift, double x, double y) {
  return EventPoint().Fire(event, {Variant(button), Variant(shift), Variant(x), Variant(y)},
                           FireMode::StopAtFirstFailure);
}
