/*
 * Carries out Win32 window calls on Qt widgets. A window handle is looked up as a control, and the
 * work is done on that control or on the WindowState holding its widget, region and properties.
 * Calls that go through StateOf create the window when it does not exist yet, while GetCapture,
 * GetFocus and SetForegroundWindow check for an existing one and leave it uncreated. The capture
 * control is state shared by SetCapture, GetCapture and ReleaseCapture. A null window given to
 * GetDC or GetWindowDC means the whole screen, served from an image copy.
 */
#include "platform/vcl/WindowFunctions.h"

#include "platform/vcl/CursorFunctions.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/VclTesting.h"

#include "platform/vcl/WindowState.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowHandles.h"

namespace {

// Even a plain query such as GetClientRect creates the window here, because HandleNeeded runs
// before the state is read. The result is null when the handle belongs to no control, so callers
// test it first.
WindowState* StateOf(HWND window) {
  TWinControl* control = FindControl(window);
  if (control) control->HandleNeeded();
  return control ? control->Window() : nullptr;
}

// RECT edges on the right and bottom are exclusive, while QRect::right() and bottom() are one less
// than left + width and top + height. So the sums are used: a QRect at (10, 20) of size 100 x 50
// gives {10, 20, 110, 70}.
RECT ToRECT(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }


// The screen: a test-installed picture, else what the screen shows now.
QImage& ScreenPicture() {
  static QImage picture;
  return picture;
}

// Each call builds a new DC over its own heap image, a snapshot taken now: later screen changes do
// not appear in it, and drawing on it does not change the installed picture. The image lives until
// onDelete runs, so the DC must be given back through ReleaseDC.
HDC ScreenDC() {
  auto* image = new QImage(ScreenPicture());
  if (image->isNull()) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) *image = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
  }
  // Reached when there is no primary screen or the grab gave nothing; the DC still gets a surface
  // of the screen's size.
  if (image->isNull()) *image = QImage(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), QImage::Format_RGB32);
  HDC dc = CreateCompatibleDC(nullptr);
  dc->memory = false;
  dc->surface = image;
  dc->onDelete = [image] { delete image; };
  return dc;
}

}  // namespace

void SetScreenPicture(TBitmap* picture) {
  // The deep copy lets the caller change or free the bitmap afterwards. Null stores a null image,
  // which makes ScreenDC grab the real screen again.
  ScreenPicture() = picture ? picture->Handle()->native->image.copy() : QImage();
}

HDC GetDC(HWND window) {
  if (!window) return ScreenDC();
  WindowState* state = StateOf(window);
  return state ? state->CreateDC(false) : nullptr;
}

HDC GetWindowDC(HWND window) {
  if (!window) return ScreenDC();
  WindowState* state = StateOf(window);
  return state ? state->CreateDC(true) : nullptr;
}

// The DC is deleted, not returned to a pool, so it must not be used afterwards. The window is
// ignored; a null DC gives 0.
int ReleaseDC(HWND, HDC dc) { return dc && DeleteDC(dc) ? 1 : 0; }

int SetWindowRgn(HWND window, HRGN region, BOOL redraw) {
  WindowState* state = StateOf(window);
  if (!state) return 0;
  // The window owns its region, so the replaced one is deleted here. Passing the same handle again
  // must skip this, or the window would keep a deleted region.
  if (state->windowRegion && state->windowRegion != region) DeleteObject(state->windowRegion);
  state->windowRegion = region;
  if (region) {
    state->widget->setMask(region->native->region);
  } else {
    state->widget->clearMask();
  }
  if (redraw) state->widget->update();
  return 1;
}

int GetWindowRgn(HWND window, HRGN region) {
  WindowState* state = StateOf(window);
  if (!state || !region || !state->windowRegion) return RGN_ERROR;
  // Copies into the caller's region, so the window keeps ownership of its own. A window without a
  // region has already returned RGN_ERROR.
  return CombineRgn(region, state->windowRegion, nullptr, RGN_COPY);
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL) {
  WindowState* state = StateOf(window);
  if (!state) return FALSE;
  const QRect client = state->ClientArea();
  // QRect's two-point constructor takes an inclusive bottom-right corner, hence the -1: {0, 0, 10,
  // 10} covers pixels 0 to 9, a width of 10. A null rect means the whole client area, in client
  // coordinates starting at (0, 0).
  const QRect area = rect ? QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1))
                          : QRect(QPoint(0, 0), client.size());
  state->InvalidateClient(area);
  return TRUE;
}

BOOL UpdateWindow(HWND window) {
  WindowState* state = StateOf(window);
  if (!state) return FALSE;
  state->PaintPending();
  return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  WindowState* state = StateOf(window);
  if (!state || !rect) return FALSE;
  *rect = ToRECT(QRect(state->widget->mapToGlobal(QPoint(0, 0)), state->widget->size()));
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  WindowState* state = StateOf(window);
  if (!state || !rect) return FALSE;
  *rect = ToRECT(QRect(QPoint(0, 0), state->ClientArea().size()));
  return TRUE;
}

BOOL ShowWindow(HWND window, int command) {
  TWinControl* control = FindControl(window);
  if (!control) return FALSE;
  // Read before anything changes, since the return value is the earlier visibility and not
  // success.
  const bool wasVisible = control->Visible();
  control->HandleNeeded();
  QWidget* widget = control->Window()->widget;
  switch (command) {
    case SW_HIDE:
      control->SetVisible(false);
      break;
    // A hidden window shows in its new state.
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
      control->SetVisible(true);
      widget->showMinimized();
      break;
    case SW_SHOWMAXIMIZED:
      control->SetVisible(true);
      widget->showMaximized();
      break;
    case SW_RESTORE:
      control->SetVisible(true);
      widget->showNormal();
      break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
      // Shown without taking activation from the active window.
      if (!wasVisible) widget->setAttribute(Qt::WA_ShowWithoutActivating, true);
      control->SetVisible(true);
      if (!control->Parent()) widget->show();
      break;
    default:
      control->SetVisible(true);
      if (!control->Parent()) widget->show();
      break;
  }
  return wasVisible ? TRUE : FALSE;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TWinControl* control = FindControl(window);
  if (!control) return DefWindowProcW(window, message, wParam, lParam);
  // Result starts at 0, which is what the caller gets if the handler leaves it untouched.
  TMessage Message{message, wParam, lParam, 0};
  control->DefaultHandler(Message);
  return Message.Result;
}

BOOL SetForegroundWindow(HWND window) {
  TWinControl* control = FindControl(window);
  if (!control) return IsWindow(window);
  if (!control->HandleAllocated()) return FALSE;
  // A child control activates the top-level window that contains it. If that window is hidden the
  // call fails and does not show it.
  QWidget* top = control->Window()->widget->window();
  if (!top->isVisible()) return FALSE;
  ActivateWindow(top);
  return TRUE;
}

HWND GetActiveWindow() {
  auto* widget = dynamic_cast<VclWidget*>(QApplication::activeWindow());
  return widget && widget->control ? widget->control->Handle() : nullptr;
}

BOOL IsWindowVisible(HWND window) {
  TWinControl* control = FindControl(window);
  return control && control->Showing() ? TRUE : FALSE;
}

// The steps run in a fixed order: bounds, frame, z-order, then visibility, so a window shown by
// this call already has its new place and size.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  TWinControl* control = FindControl(window);
  if (!control) {
    if (!IsWindow(window)) return FALSE;
    WINDOWPOS position{window, insertAfter, x, y, width, height, flags};
    // SendMessageW returns only after the message is handled, so the WINDOWPOS on the stack stays
    // valid for the receiver.
    SendMessageW(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    return TRUE;
  }
  // Values excluded by a flag are filled from the control. With SWP_NOSIZE, x = 30 and y = 40, a
  // 200 x 100 control gets SetBounds(30, 40, 200, 100).
  const int left = (flags & SWP_NOMOVE) ? control->Left() : x;
  const int top = (flags & SWP_NOMOVE) ? control->Top() : y;
  const int w = (flags & SWP_NOSIZE) ? control->Width() : width;
  const int h = (flags & SWP_NOSIZE) ? control->Height() : height;
  control->SetBounds(left, top, w, h);
  if ((flags & SWP_FRAMECHANGED) && control->Window()) {
    // The frame changed its size (the window's WM_NCCALCSIZE answer): children keep their client
    // coordinates, their windows move with the client area, and the frame is painted again.
    const TRect insets = control->NonClientInsets();
    // A child's Left and Top count from the client area, but its widget is placed from the parent
    // widget's corner. With insets.Left at 4, a child at Left 10 has its widget moved to 14.
    for (int i = 0; i < control->ControlCount(); ++i)
      if (auto* child = dynamic_cast<TWinControl*>(control->Controls(i)); child && child->Window())
        child->Window()->widget->move(child->Left() + insets.Left, child->Top() + insets.Top);
    control->Realign();
    control->Window()->frameInvalid = true;
    control->Window()->widget->update();
    control->Invalidate();
  }
  if (!(flags & SWP_NOZORDER)) {
    TWinControl* above = FindControl(insertAfter);
    if (insertAfter == HWND_BOTTOM) {
      control->SendToBack();
    } else if (above && above != control && !control->Parent() && !above->Parent()) {
      // Directly behind another top-level window: this one raised, then that one over it,
      // neither activated.
      if (control->Window() && above->Window() && CanRestackTopLevelWindows() &&
          QGuiApplication::platformName() != u"offscreen") {  // nothing to restack there
        control->Window()->widget->raise();
        above->Window()->widget->raise();
      }
    } else {
      control->BringToFront();
    }
    if (control->Window() && !control->Parent() && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)) {
      QWidget* widget = control->Window()->widget;
      // Qt hides a widget when its window flags change, so visibility is noted first and a visible
      // window is shown again.
      const bool visible = widget->isVisible();
      widget->setWindowFlag(Qt::WindowStaysOnTopHint, insertAfter == HWND_TOPMOST);
      if (visible) widget->show();
    }
  }
  if (flags & SWP_SHOWWINDOW) ShowWindow(window, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  // Tested after SWP_SHOWWINDOW, so the window ends hidden if both flags are given.
  if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
  return TRUE;
}

// Matching the prefix also covers platform names such as "wayland-egl".
bool CanRestackTopLevelWindows() { return !QGuiApplication::platformName().startsWith(u"wayland"); }

HWND SetCapture(HWND window) {
  // Must be read before SetCaptureControl replaces it. A handle without a control leaves the
  // capture as it was.
  HWND previous = GetCapture();
  TWinControl* control = FindControl(window);
  if (control) {
    SetCaptureControl(control);
    control->HandleNeeded();
    control->Window()->widget->grabMouse();
  }
  return previous;
}

BOOL ReleaseCapture() {
  // The widget is found through the capture control, so the mouse grab is released before that
  // control is cleared.
  if (auto* window = dynamic_cast<TWinControl*>(CaptureControl()); window && window->Window()) {
    window->Window()->widget->releaseMouse();
  }
  SetCaptureControl(nullptr);
  return TRUE;
}

HWND GetCapture() {
  TControl* control = CaptureControl();
  // The capture may be held by a control without a window of its own; the nearest windowed
  // ancestor, or the control itself if windowed, answers for it.
  for (; control && !dynamic_cast<TWinControl*>(control); control = control->Parent()) {
  }
  auto* window = dynamic_cast<TWinControl*>(control);
  return window && window->HandleAllocated() ? window->Handle() : nullptr;
}

HWND GetFocus() {
  TWinControl* control = FocusedControl();
  return control && control->HandleAllocated() ? control->Handle() : nullptr;
}

namespace {
std::vector<UINT>* recordedBeeps = nullptr;
}  // namespace

// The vector stays the caller's and must outlive the recording; passing null ends it and beeps
// sound again.
void RecordBeeps(std::vector<UINT>* beeps) { recordedBeeps = beeps; }

BOOL MessageBeep(UINT type) {
  if (recordedBeeps)
    recordedBeeps->push_back(type);
  else
    QApplication::beep();
  return TRUE;
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  const QPoint position = QCursor::pos();
  *point = {position.x(), position.y()};
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  WindowState* state = StateOf(window);
  if (!state || !point) return FALSE;
  // mapFromGlobal counts from the widget's corner, so the client area's offset is taken off. A
  // point at (50, 40) in the widget with the client area at (4, 24) becomes (46, 16).
  const QPoint local = state->widget->mapFromGlobal(QPoint(point->x, point->y)) - state->ClientArea().topLeft();
  *point = {local.x(), local.y()};
  return TRUE;
}

BOOL SetPropW(HWND window, LPCWSTR name, HANDLE data) {
  WindowState* state = StateOf(window);
  if (!state || !name) return FALSE;
  // An existing entry of that name is overwritten, and the old handle is neither returned nor
  // freed.
  state->props[String(name)] = data;
  return TRUE;
}

HANDLE GetPropW(HWND window, LPCWSTR name) {
  WindowState* state = StateOf(window);
  if (!state || !name) return nullptr;
  // find is used because operator[] would add an empty entry for each unknown name.
  auto it = state->props.find(String(name));
  return it == state->props.end() ? nullptr : it->second;
}

HANDLE RemovePropW(HWND window, LPCWSTR name) {
  WindowState* state = StateOf(window);
  if (!state || !name) return nullptr;
  auto it = state->props.find(String(name));
  if (it == state->props.end()) return nullptr;
  // Taken out before erase, which invalidates the iterator. The handle goes back to the caller and
  // is not freed here.
  HANDLE data = it->second;
  state->props.erase(it);
  return data;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* event) {
  return event && event->cbSize >= sizeof(TRACKMOUSEEVENT) && FindControl(event->hwndTrack) ? TRUE : FALSE;
}

LONG GetWindowLongW(HWND window, int index) { return static_cast<LONG>(GetWindowLongPtrW(window, index)); }

LONG SetWindowLongW(HWND window, int index, LONG value) {
  const LONG previous = static_cast<LONG>(SetWindowLongPtrW(window, index, value));
  // The message goes out after the new value is stored, and only if it differs: setting a style to
  // the value it already has sends nothing.
  if ((index == GWL_STYLE || index == GWL_EXSTYLE) && previous != value && IsWindow(window)) {
    STYLESTRUCT change{static_cast<DWORD>(previous), static_cast<DWORD>(value)};
    SendMessageW(window, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
  }
  return previous;
}

// These variants all end in the W functions, so a style set through any of them sends
// WM_STYLECHANGED too.
LONG GetWindowLongA(HWND window, int index) { return GetWindowLongW(window, index); }
LONG SetWindowLongA(HWND window, int index, LONG value) { return SetWindowLongW(window, index, value); }
LONG GetWindowLong(HWND window, int index) { return GetWindowLongW(window, index); }
LONG SetWindowLong(HWND window, int index, LONG value) { return SetWindowLongW(window, index, value); }
