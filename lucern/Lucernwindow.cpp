// The control window of CLucern2: its procedure and message handler, the extent rule, the mouse
// events and cursor, and the double-buffered painting of the view with the track shape over it.

#include <algorithm>
#include <cstdlib>
#include <new>

#include "lucern/Lucern2.h"
#include "platform/vcl/CursorFunctions.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/win/WindowHandles.h"
#include "platform/win/WinMath.h"

namespace {

// Extents are in HIMETRIC, hundredths of a millimetre, and an inch is 25.4 mm. An extent of 5080
// at 96 pixels per inch is therefore 96 * 5080 / 2540 = 192 pixels.
constexpr int kHimetricPerInch = 2540;

// Falls back to 96 when there is no window or no device context, so FitToExtent can compute a zoom
// before the window exists.
int PixelsPerInch(HWND window, int index) {
  HDC dc = window ? GetDC(window) : nullptr;
  const int perInch = dc ? GetDeviceCaps(dc, index) : 96;
  if (dc) ReleaseDC(window, dc);
  return perInch;
}

// The cursors of MousePointer 1 to 15.
LPCWSTR PointerCursor(LONG pointer) {
  // The order is the property's numbering: value 1 is entry 0. Zero yields null here because
  // SetMouseCursor handles it separately.
  static const LPCWSTR cursors[] = {IDC_ARROW,  IDC_CROSS,  IDC_IBEAM,    IDC_ICON,
                                    IDC_SIZEALL, IDC_SIZENESW, IDC_SIZENS,  IDC_SIZENWSE,
                                    IDC_SIZEWE, IDC_UPARROW, IDC_WAIT,     IDC_NO,
                                    IDC_APPSTARTING, IDC_HELP, IDC_SIZEALL};
  return pointer >= 1 && pointer <= 15 ? cursors[pointer - 1] : nullptr;
}

SIZE ClientSize(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return {std::abs(client.right - client.left), std::abs(client.bottom - client.top)};
}

}  // namespace

LRESULT CLucern2::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The creation parameter must be the control itself, since it is dereferenced at once. Messages
  // that arrive before this one find no stored pointer and go to the default procedure.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    auto* self = static_cast<CLucern2*>(create->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->hwnd_ = window;
  }
  auto* self = reinterpret_cast<CLucern2*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  // This is the last message a window receives. Clearing both links keeps later calls such as
  // PaintView from using a dead handle; the local pointer still serves the rest of this call.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    self->shown_.Free();
  }
  LRESULT result = 0;
  if (self->OnWindowMessage(window, message, wParam, lParam, result)) return result;
  return DefWindowProcW(window, message, wParam, lParam);
}

BOOL CLucern2::OnWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
  result = 0;
  // The words are sign-extended because client coordinates go negative left of or above the
  // window: 0xFFFB is read as -5, not 65531.
  const int x = static_cast<SHORT>(LOWORD(lParam)), y = static_cast<SHORT>(HIWORD(lParam));
  switch (message) {
    case WM_MOVE:
      // An empty rectangle carries just the new corner. Its zero size differs from a nonzero
      // extent, so SyncExtent passes the position on with the extent's size.
      SyncExtent({x, y, x, y});
      return TRUE;
    case WM_SIZE:
      // The size the container gave the window, at the position the control last took.
      SyncExtent({posRect_.left, posRect_.top, posRect_.left + x, posRect_.top + y});
      return TRUE;
    case WM_PAINT:
      if (autoRefresh_) PaintView(Repaint::Full);
      // FALSE lets the default procedure validate the update region. PaintView draws through
      // GetDC, which does not, so claiming the message would make WM_PAINT return endlessly.
      return FALSE;
    case WM_ERASEBKGND:
      // Claiming the erase avoids flicker; PaintView covers the whole client area itself.
      return TRUE;
    case WM_SETCURSOR:
      return SetMouseCursor();
    case WM_MOUSEMOVE:
      // In the mouse cases the event fires first, so the container hears of the action before the
      // control's own handler runs.
      FireMouseEvent(DISPID_MouseMove);
      OnMouseMove();
      return TRUE;
    case WM_LBUTTONDOWN:
      FireMouseEvent(DISPID_MouseDown);
      OnLButtonDown(x, y);
      return TRUE;
    case WM_LBUTTONUP:
      FireMouseEvent(DISPID_MouseUp);
      OnLButtonUp();
      return TRUE;
    case WM_RBUTTONDOWN:
      FireMouseEvent(DISPID_MouseDown);
      OnRButtonDown();
      return TRUE;
    case WM_MBUTTONDOWN:
      FireMouseEvent(DISPID_MouseDown);
      return TRUE;
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      FireMouseEvent(DISPID_MouseUp);
      return TRUE;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      FireMouseEvent(DISPID_MouseDblClick);
      return TRUE;
    default:
      return FALSE;
  }
}

// The container cannot give the window another size than the extent: the rectangle keeps its
// corner and takes the extent's size, and the container hears of it.
void CLucern2::SyncExtent(RECT rect) {
  const int w = MulDiv(PixelsPerInch(hwnd_, LOGPIXELSX), extent_.cx, kHimetricPerInch);
  const int h = MulDiv(PixelsPerInch(hwnd_, LOGPIXELSY), extent_.cy, kHimetricPerInch);
  // A matching size ends here, so a WM_SIZE that already reports the extent's size sets nothing in
  // motion again.
  if (rect.right - rect.left == w && rect.bottom - rect.top == h) return;
  int width = w, height = h;
  if (width <= 0 || height <= 0) {
    width = rect.right - rect.left + 1, height = rect.bottom - rect.top + 1;
    // One unusable dimension discards both, giving a 100 x 100 square.
    if (width <= 0 || height <= 0) width = height = 100;
  }
  rect.right = rect.left + width;
  rect.bottom = rect.top + height;
  SetObjectRects(&rect, &rect);
  if (inPlaceActive_ && inPlaceSite_) inPlaceSite_->OnPosRectChange(&rect);
}

// Reads the cursor and keys from the system instead of the message. The position is in picture
// coordinates, scaled linearly over the window: 50 pixels into a 200 pixel window showing 0 to 400
// gives x = 100.
void CLucern2::GetMouseState(LONG& button, LONG& shift, double& x, double& y) const {
  POINT cursor{};
  GetCursorPos(&cursor);
  RECT window{};
  GetWindowRect(hwnd_, &window);
  // Outside the window, as in a captured drag, the position sticks to the nearest edge. The min
  // and max keep the bounds ordered, which std::clamp requires.
  cursor.x = std::clamp<LONG>(cursor.x, std::min(window.left, window.right), std::max(window.left, window.right));
  cursor.y = std::clamp<LONG>(cursor.y, std::min(window.top, window.bottom), std::max(window.top, window.bottom));
  // The minimum of 2 keeps the divisions below from dividing by zero.
  const int w = std::max(2, std::abs(window.right - window.left));
  const int h = std::max(2, std::abs(window.bottom - window.top));
  const VisibleRect visible = GetVisibleRect(view_, w, h);
  x = visible.left + (visible.right - visible.left) * (cursor.x - window.left) / w;
  y = visible.top + (visible.bottom - visible.top) * (cursor.y - window.top) / h;
  // A negative state means the key is down. One button is reported, left before right before
  // middle, while the shift values add up: Shift with Ctrl gives 3. A released button no longer
  // counts, so MouseUp for the sole pressed button reports 0.
  button = GetKeyState(VK_LBUTTON) < 0 ? 1 : GetKeyState(VK_RBUTTON) < 0 ? 2 : GetKeyState(VK_MBUTTON) < 0 ? 4 : 0;
  shift = (GetKeyState(VK_SHIFT) < 0 ? 1 : 0) + (GetKeyState(VK_CONTROL) < 0 ? 2 : 0) +
          (GetKeyState(VK_MENU) < 0 ? 4 : 0);
}

PointD CLucern2::MousePosition() const {
  LONG button = 0, shift = 0;
  PointD p{};
  GetMouseState(button, shift, p.x, p.y);
  return p;
}

void CLucern2::FireMouseEvent(DISPID event) {
  LONG button = 0, shift = 0;
  double x = 0, y = 0;
  GetMouseState(button, shift, x, y);
  // Containers get the position after PictureToCaller, whereas MousePosition returns the plain
  // picture coordinates.
  image_.PictureToCaller(aspect_, x, y);
  FireMouseEvent(event, button, shift, x, y);
}

BOOL CLucern2::SetMouseCursor() {
  if (mousePointer_ == 0) {
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(hwnd_, &cursor);
    // A negative hit means no track handle is under the cursor; FALSE then leaves the choice to
    // the default procedure.
    if (track_.HitTestHandle(cursor.x, cursor.y) < 0) return FALSE;
    SetCursor(LoadCursor(nullptr, IDC_HAND));
    return TRUE;
  }
  const LPCWSTR cursor = PointerCursor(mousePointer_);
  if (cursor == nullptr) return FALSE;
  return SetCursor(LoadCursor(nullptr, cursor)) != nullptr;
}

bool CLucern2::RenderBuffer(int width, int height) {
  const std::int64_t needed = RenderStride(width, 3) * height;
  try {
    // The buffer only grows, so shrinking the window allocates nothing. A row of 5 pixels takes 15
    // bytes padded to 16, so 10 rows need 160.
    if (static_cast<std::int64_t>(render_.size()) < needed) render_.resize(static_cast<std::size_t>(needed));
  } catch (const std::bad_alloc&) {
    renderWidth_ = renderHeight_ = 0;
    return false;
  }
  const bool rendered =
      ::RenderView(view_, image_, width, height, 3, render_.data(), renderMemory_);
  // The recorded size marks the buffer as valid. Zero after a failure can't match a client area of
  // at least 1 x 1, so the next quick repaint renders afresh.
  renderWidth_ = rendered ? width : 0;
  renderHeight_ = rendered ? height : 0;
  return rendered;
}

// The full repaint renders afresh; the quick one shows the last rendering, unless that was made
// for another client size, which renders afresh too. A rendering is converted to the device once,
// into `shown_`. The frame and the track shape are drawn over its copy in the window's own
// backing store, which the screen shows only once the paint is complete.
void CLucern2::PaintView(Repaint mode) {
  if (hwnd_ == nullptr) return;
  const SIZE size = ClientSize(hwnd_);
  if (size.cx < 1 || size.cy < 1) return;
  const int w = size.cx, h = size.cy;
  HDC dc = GetDC(hwnd_);
  const bool picture = image_.HasPixels() && image_.width != 0 && image_.height != 0;
  bool shown = picture && mode == Repaint::Quick && renderWidth_ == w && renderHeight_ == h &&
               shown_.Holds(w, h);
  if (picture && !shown && RenderBuffer(w, h)) {
    if (HDC converted = shown_.Fit(dc, w, h)) {
      DrawRendering(converted, 0, 0, w, h, render_.data());
      shown = true;
    }
  }
  const RECT client{0, 0, w, h};
  // Without a picture, or when rendering or the device copy fails, the area gets BackColor. The
  // frame is drawn either way, the track shape only over a picture.
  if (shown) {
    BitBlt(dc, 0, 0, w, h, shown_.Dc(), 0, 0, SRCCOPY);
  } else {
    FillBackground(dc, client);
  }
  DrawFrame(dc, client);
  if (shown) track_.Draw(dc, GetVisibleRect(view_, w, h), client);
  ReleaseDC(hwnd_, dc);
}

void CLucern2::FillBackground(HDC dc, const RECT& rect) const {
  COLORREF color = 0;
  // An OLE_COLOR may name a system colour, which must be resolved before GDI can use it.
  OleTranslateColor(view_.backColor, nullptr, &color);
  SetBkColor(dc, color);
  // An opaque text call without text fills the rectangle with the background colour and needs no
  // brush.
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

void CLucern2::DrawFrame(HDC dc, const RECT& r) const {
  int colors[4];  // outer top-left, inner top-left, outer bottom-right, inner bottom-right
  if (!FrameColors(view_.windowStyle, colors)) return;
  const auto line = [dc](int colorIndex, int left, int top, int right, int bottom) {
    SetBkColor(dc, GetSysColor(colorIndex));
    // The ends passed in are inclusive, while a RECT excludes its right and bottom, hence the
    // added 1. Equal ends give a line one pixel thick.
    const RECT area{left, top, right + 1, bottom + 1};
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr);
  };
  line(colors[0], r.left, r.top, r.right - 1, r.top);
  line(colors[0], r.left, r.top, r.left, r.bottom - 1);
  line(colors[1], r.left + 1, r.top + 1, r.right - 2, r.top + 1);
  line(colors[1], r.left + 1, r.top + 1, r.left + 1, r.bottom - 2);
  line(colors[2], r.left + 1, r.bottom - 1, r.right - 1, r.bottom - 1);
  line(colors[2], r.right - 1, r.top + 1, r.right - 1, r.bottom - 1);
  // These inner lines overlap the ends of the inner top and left ones, so they must come later to
  // own the two shared corners. The outer lines start one pixel in and leave those corners to the
  // top-left colour.
  line(colors[3], r.left + 1, r.bottom - 2, r.right - 2, r.bottom - 2);
  line(colors[3], r.right - 2, r.top + 1, r.right - 2, r.bottom - 2);
}

HRESULT CLucern2::Refresh() {
  PaintView(Repaint::Full);
  return S_OK;
}

// Every path returns S_OK; only Success tells whether the picture was rendered.
HRESULT CLucern2::GetScreen(SAFEARRAY** Image, VARIANT_BOOL* Success) {
  if (Success != nullptr) *Success = VARIANT_FALSE;
  if (Image == nullptr || hwnd_ == nullptr) return S_OK;
  const SIZE size = ClientSize(hwnd_);
  if (size.cx == 0 && size.cy == 0) return S_OK;
  // The leftmost dimension varies fastest, so byte c of pixel x in row y lies at c + 4 * (x +
  // width * y). That is the renderer's layout, as four-byte pixels need no row padding; row 0 is
  // the bottom one.
  const SAFEARRAYBOUND bounds[3] = {{4, 0}, {static_cast<ULONG>(size.cx), 0}, {static_cast<ULONG>(size.cy), 0}};
  *Image = SafeArrayCreate(VT_UI1, 3, bounds);
  if (*Image == nullptr) return S_OK;
  // Rendering straight into the array leaves render_ and its recorded size intact for the next
  // quick repaint.
  if (::RenderView(view_, image_, size.cx, size.cy, 4, static_cast<BYTE*>((*Image)->pvData),
                   renderMemory_) &&
      Success != nullptr)
    *Success = VARIANT_TRUE;
  return S_OK;
}

HRESULT CLucern2::ZoomToFit() {
  FitToExtent(false);
  return S_OK;
}

HRESULT CLucern2::ShrinkToFit() {
  FitToExtent(true);
  return S_OK;
}

void CLucern2::FitToExtent(bool shrinkOnly) {
  // The window takes the extent's size first, so the zoom computed from the extent suits what is
  // shown.
  if (hwnd_ != nullptr) SyncExtent(posRect_);
  if (!image_.HasPixels() || image_.width == 0 || image_.height == 0 || extent_.cx <= 0 || extent_.cy <= 0) return;
  const double w = MulDiv(PixelsPerInch(hwnd_, LOGPIXELSX), extent_.cx, kHimetricPerInch);
  const double h = MulDiv(PixelsPerInch(hwnd_, LOGPIXELSY), extent_.cy, kHimetricPerInch);
  // The smaller ratio keeps the whole picture visible: 400 x 300 in 200 x 200 gives min(0.5,
  // 0.667) = 0.5.
  view_.zoom = std::min(w / image_.width, h / image_.height);
  // A 100 x 100 picture in the same area would get zoom 2, which shrinking caps at 1.
  if (shrinkOnly && view_.zoom > 1.0) view_.zoom = 1.0;
  view_.centerX = image_.width * 0.5;
  view_.centerY = image_.height * 0.5;
  if (autoRefresh_) PaintView(Repaint::Full);
}
