/*
 * Holds the control's settings and passes changes on to the renderer. Setters other than those for
 * the mouse pointer and auto tracking go through Set, which stores the value and repaints at once
 * while AutoRefresh is on. Getters go through the local Get, which refuses a null destination. A
 * new picture or mask calls Refresh directly, and rendering reads the same view_ and image_
 * members that these methods change.
 */
#include "lucern/Lucern2.h"

#include "platform/win/WindowHandles.h"

namespace {

// Computed once when the library loads.
const double kZoomOutFactor = 1.0 / 1.5;

}  // namespace

HRESULT CLucern2::FinalConstruct() {
  // The system colour is read once, at construction, and kept as a plain colour value until
  // BackColor is set.
  view_.backColor = GetSysColor(COLOR_BTNFACE);
  return S_OK;
}

// A container that released the control without deactivating it leaves no window behind.
void CLucern2::FinalRelease() {
  // Deactivation comes first; the window is destroyed here only if hwnd_ is still set afterwards.
  InPlaceDeactivate();
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

HRESULT CLucern2::GetGUID(DWORD kind, GUID* guid) {
  if (guid == nullptr) return E_POINTER;
  // Only the default event interface can be asked for. For another kind the output is cleared, so
  // the caller never reads a stale GUID.
  if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) {
    *guid = GUID_NULL;
    return E_INVALIDARG;
  }
  *guid = DIID__ILucern2Events;
  return S_OK;
}

// The picture and the mask repaint whatever AutoRefresh says.
HRESULT CLucern2::SetImage(SAFEARRAY** Image) {
  // When the image object returns false nothing is repainted, and the caller still gets S_OK.
  if (image_.SetImage(Image, aspect_)) Refresh();
  return S_OK;
}

HRESULT CLucern2::SetMask(SAFEARRAY** Image) {
  if (image_.SetMask(Image)) Refresh();
  return S_OK;
}

// A zoom of 2.0 steps in to 3.0 and steps out again to about 2.0, subject to rounding. No limit is
// applied here.
HRESULT CLucern2::ZoomIn() { return Set(view_.zoom, view_.zoom * 1.5); }
HRESULT CLucern2::ZoomOut() { return Set(view_.zoom, view_.zoom * kZoomOutFactor); }

namespace {

// T is deduced from both arguments, so the field must have exactly the output's type; that is why
// bool fields pass through ToVariantBool first.
template <typename T>
HRESULT Get(T* out, T value) {
  if (out == nullptr) return E_POINTER;
  *out = value;
  return S_OK;
}

}  // namespace

HRESULT CLucern2::get_CenterX(double* CenterX) { return Get(CenterX, view_.centerX); }
HRESULT CLucern2::put_CenterX(double value) { return Set(view_.centerX, value); }
HRESULT CLucern2::get_CenterY(double* CenterY) { return Get(CenterY, view_.centerY); }
HRESULT CLucern2::put_CenterY(double value) { return Set(view_.centerY, value); }
HRESULT CLucern2::get_Zoom(double* Zoom) { return Get(Zoom, view_.zoom); }
HRESULT CLucern2::put_Zoom(double value) { return Set(view_.zoom, value); }
HRESULT CLucern2::get_Aspect(double* Aspect) { return Get(Aspect, aspect_); }
HRESULT CLucern2::put_Aspect(double value) { return Set(aspect_, value); }
HRESULT CLucern2::get_AutoRefresh(VARIANT_BOOL* Allow) {
  return Get(Allow, ToVariantBool(autoRefresh_));
}
// Only VARIANT_TRUE (-1) counts as true, so a plain 1 turns the setting off. Set tests the flag
// after storing it, so switching it on repaints immediately and switching it off does not.
HRESULT CLucern2::put_AutoRefresh(VARIANT_BOOL value) { return Set(autoRefresh_, value == VARIANT_TRUE); }
HRESULT CLucern2::get_ShowBorder(VARIANT_BOOL* Show) {
  return Get(Show, ToVariantBool(view_.showBorder));
}
HRESULT CLucern2::put_ShowBorder(VARIANT_BOOL value) { return Set(view_.showBorder, value == VARIANT_TRUE); }
HRESULT CLucern2::get_WindowStyle(LONG* Style) { return Get(Style, view_.windowStyle); }
HRESULT CLucern2::put_WindowStyle(LONG value) { return Set(view_.windowStyle, value); }
HRESULT CLucern2::get_MaskStyle(LONG* Style) { return Get(Style, view_.maskStyle); }
HRESULT CLucern2::put_MaskStyle(LONG value) { return Set(view_.maskStyle, value); }
HRESULT CLucern2::get_MaskColor(OLE_COLOR* Color) { return Get(Color, view_.maskColor); }
HRESULT CLucern2::put_MaskColor(OLE_COLOR value) { return Set(view_.maskColor, value); }
HRESULT CLucern2::get_BackStyle(LONG* Style) { return Get(Style, view_.backStyle); }
HRESULT CLucern2::put_BackStyle(LONG value) { return Set(view_.backStyle, value); }
HRESULT CLucern2::get_BackColor(OLE_COLOR* Color) { return Get(Color, view_.backColor); }
HRESULT CLucern2::put_BackColor(OLE_COLOR value) { return Set(view_.backColor, value); }
// The pointer shows at the next WM_SETCURSOR, and AutoTracking matters at the next right press.
HRESULT CLucern2::get_MousePointer(LONG* Pointer) { return Get(Pointer, mousePointer_); }
HRESULT CLucern2::put_MousePointer(LONG value) {
  mousePointer_ = value;
  return S_OK;
}
HRESULT CLucern2::get_Tracking(LONG* Type) { return Get(Type, track_.kind); }
HRESULT CLucern2::put_Tracking(LONG value) {
  // The old shape is cleared before the kind changes, because Set may repaint at once.
  track_.Clear();
  return Set(track_.kind, value);
}
HRESULT CLucern2::get_AutoTracking(VARIANT_BOOL* Allow) {
  return Get(Allow, ToVariantBool(autoTracking_));
}
HRESULT CLucern2::put_AutoTracking(VARIANT_BOOL value) {
  autoTracking_ = value == VARIANT_TRUE;
  return S_OK;
}

HRESULT CLucern2::SetAdditionalParam(BSTR, VARIANT) { return S_OK; }

HRESULT CLucern2::GetAdditionalParam(BSTR, VARIANT* ParamValue) {
  // A null output is accepted, and Invoke relies on that when it passes nullptr.
  if (ParamValue != nullptr) VariantInit(ParamValue);
  return S_OK;
}

bool CLucern2::RenderView(int width, int height, int bytesPerPixel, BYTE* buffer) const {
  // The leading :: selects the free function; without it the name would find this member instead.
  return ::RenderView(view_, image_, width, height, bytesPerPixel, buffer, renderMemory_);
}

HRESULT CLucern2::FireMouseEvent(DISPID event, LONG button, LONG shift, double x, double y) {
  return EventPoint().Fire(event, {Variant(button), Variant(shift), Variant(x), Variant(y)},
                           FireMode::StopAtFirstFailure);
}
