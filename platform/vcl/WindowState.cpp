// The window behind a control: its widget, backing store, painting and Qt input as messages.

#include "platform/vcl/WindowState.h"

#include "platform/vcl/ChildWindows.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/vcl/Application.h"
#include "platform/vcl/Hooks.h"
#include "platform/vcl/MessageLoop.h"
#include "platform/win/WindowHandles.h"

namespace {

// The controls behind the handles of platform/win's window table. Senders on other threads look
// handles up too, so the table is locked.
std::mutex controlsLock;
// An entry lasts from CreateHandleFor until the WindowState destructor erases it. The lock guards
// the table itself, not the controls that the pointers lead to.
std::unordered_map<HWND, TWinControl*> controls;

// The procedure of every control's window: messages sent or posted to the handle, from any
// thread, reach the control's WindowProc on its own thread.
LRESULT ControlWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  TWinControl* control = FindControl(hwnd);
  // A message that arrives before CreateHandleFor has stored the entry, or after the destructor
  // has erased it, gets the default handling.
  if (!control) return DefWindowProcW(hwnd, message, wParam, lParam);
  try {
    return control->Perform(message, wParam, lParam);
  } catch (const std::exception& error) {
    // Standard exceptions end here, so they don't unwind through the message dispatch into the
    // sender, which gets 0 as its result.
    Application->HandleException(control, error);
    return 0;
  }
}

// Finds or makes the control's window and enters it in the table. An adopted window is registered
// as it stands, without ControlWindowProc being installed here; IsControlWindow later tells the
// two kinds apart by that procedure.
HWND CreateHandleFor(TWinControl* control) {
  HookGuiQueue();
  HookChildWindows();
  if (const HWND adopted = AdoptedWindow(control)) {
    std::lock_guard guard(controlsLock);
    controls[adopted] = control;
    return adopted;
  }
  TWinControl* parent = control->Parent();
  const HWND parentHandle = parent && parent->Window() ? parent->Window()->handle : nullptr;
  const String className = control->ClassName();
  const String caption = control->Text();
  const HWND handle = CreateWindowExW(control->WindowExStyle(), className.c_str(), caption.c_str(),
                                      control->WindowStyle(), parentHandle, ControlWindowProc, nullptr);
  // The lock is taken only once the window exists. ControlWindowProc takes the same non-recursive
  // mutex through FindControl, so holding it across CreateWindowExW would deadlock on a message
  // sent to the new window during creation.
  std::lock_guard guard(controlsLock);
  controls[handle] = control;
  return handle;
}

// A control with a parent is a plain child widget and its extended styles add nothing here. A
// top-level window has no system frame, because the control draws its own in WM_NCPAINT. The flag
// set for WS_EX_NOACTIVATE is read again by RefusesActivation and ActivateOnPress.
Qt::WindowFlags FlagsFor(TWinControl* control) {
  if (control->Parent()) return Qt::Widget;
  Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
  if (control->WindowExStyle() & WS_EX_TOOLWINDOW) flags |= Qt::Tool;
  if (control->WindowExStyle() & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  if (control->WindowExStyle() & WS_EX_NOACTIVATE) flags |= Qt::WindowDoesNotAcceptFocus;
  if (control->WindowExStyle() & WS_EX_TRANSPARENT) flags |= Qt::WindowTransparentForInput;
  return flags;
}

// Builds the key state that mouse messages carry: the left button held with Shift gives MK_LBUTTON
// | MK_SHIFT, 1 | 4 = 5.
WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  WPARAM keys = 0;
  if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
  if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) keys |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) keys |= MK_CONTROL;
  return keys;
}

UINT ButtonMessage(Qt::MouseButton button, int kind) {  // kind: 0 down, 1 up, 2 double
  // Windows numbers down, up and double click of a button consecutively, so kind is simply added:
  // WM_RBUTTONDOWN 0x204 + 1 is WM_RBUTTONUP 0x205. A button other than right or middle counts as
  // the left one.
  const UINT base = button == Qt::RightButton ? WM_RBUTTONDOWN : button == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
  return base + static_cast<UINT>(kind);
}

}  // namespace

VclWidget::VclWidget(TWinControl* control, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), control(control) {
  // paintEvent covers the whole exposed rectangle from the backing store, so Qt need not clear it
  // first, which would only flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  // Without tracking, Qt reports moves only while a button is held, and Mouse needs the others for
  // the cursor, the hover control and WM_NCMOUSEMOVE.
  setMouseTracking(true);
  // Qt must not move the focus by itself on a click or Tab.
  setFocusPolicy(Qt::NoFocus);
}

bool IsControlWindow(HWND window) {
  return GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&ControlWindowProc);
}

WindowState::WindowState(TWinControl* owner) : control(owner), handle(CreateHandleFor(owner)) {
  QWidget* parent = owner->Parent() && owner->Parent()->Window() ? owner->Parent()->Window()->widget : nullptr;
  widget = new VclWidget(owner, parent, FlagsFor(owner));
  widget->setAttribute(Qt::WA_ShowWithoutActivating, (owner->WindowExStyle() & WS_EX_NOACTIVATE) != 0);
  QPoint position(owner->Left(), owner->Top());
  if (owner->Parent()) {
    // A child's Left and Top count from its parent's client area, but Qt places it from the parent
    // widget's corner, frame included. With a left inset of 4, Left 10 becomes x 14.
    const TRect insets = owner->Parent()->NonClientInsets();
    position += QPoint(insets.Left, insets.Top);
  }
  widget->setGeometry(QRect(position, QSize(owner->Width(), owner->Height())));
  EnsureBacking();
}

WindowState::~WindowState() {
  {
    // The entry goes before DestroyWindow, so messages sent during the destruction find no control
    // and get the default handling. The block releases the mutex first, as FindControl needs it
    // for those messages.
    std::lock_guard guard(controlsLock);
    controls.erase(handle);
  }
  // An adopted window is its maker's to destroy.
  if (IsControlWindow(handle)) DestroyWindow(handle);
  if (windowRegion) DeleteObject(windowRegion);
  // The widget lives on until the event loop carries out deleteLater. The cleared pointer makes
  // its event handlers return early in the meantime.
  widget->control = nullptr;
  widget->hide();
  widget->deleteLater();
  widget->setParent(nullptr);
}

// Brings the backing store to the widget's size, at least 1 x 1 so that the image is never null
// for an empty control. The old picture is kept at the top left, but everything is marked invalid,
// so a resize repaints the frame and the whole client area.
void WindowState::EnsureBacking() {
  const QSize size = widget->size().expandedTo(QSize(1, 1));
  if (backing.size() == size) return;
  QImage grown(size, QImage::Format_RGB32);
  grown.fill(0);
  if (!backing.isNull()) {
    QPainter copy(&grown);
    copy.drawImage(0, 0, backing);
  }
  backing = grown;
  invalid = QRegion(QRect(QPoint(0, 0), size));
  frameInvalid = true;
}

QRect WindowState::ClientArea() const {
  const TRect insets = control->NonClientInsets();
  // A 100 x 80 widget with insets of 4 left, 20 top, 4 right and 4 bottom has its client area at
  // (4, 20), sized 92 x 56.
  return QRect(QPoint(insets.Left, insets.Top), widget->size()).adjusted(0, 0, -insets.Left - insets.Right, -insets.Top - insets.Bottom);
}

void WindowState::InvalidateClient(const QRect& clientRect) {
  // The rectangle is moved from client to window coordinates and cut to the client area, so the
  // frame can't be invalidated this way. The area collects in `invalid` until Qt's next paint
  // event calls PaintPending.
  const QRect area = clientRect.translated(ClientArea().topLeft()) & ClientArea();
  if (area.isEmpty()) return;
  invalid += area;
  widget->update(area);
}

HDC WindowState::CreateDCFor(QPoint origin, QRect bounds) {
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, gdi::StockBitmap());
  dc->memory = false;
  // The DC holds the address of `backing`, and EnsureBacking assigns a new image to that same
  // member, so the pointer stays good across a resize. It must not be used after this WindowState
  // is gone; the same holds for the `this` in the callbacks.
  dc->surface = &backing;
  dc->origin = origin;
  dc->bounds = bounds;
  dc->onPrepare = [this](const QRect&, bool) { EnsureBacking(); };
  dc->onDrawn = [this](const QRect& rect) {
    // During PaintPending the paint event copies the result afterwards anyway, and an update from
    // here would only schedule another paint. Drawing at other times needs it to reach the screen.
    if (!painting) widget->update(rect);
  };
  return dc;
}

HDC WindowState::CreateDC(bool wholeWindow) {
  if (wholeWindow) return CreateDCFor(QPoint(0, 0), QRect(QPoint(0, 0), widget->size()));
  const QRect client = ClientArea();
  return CreateDCFor(client.topLeft(), client);
}

void WindowState::PaintPending() {
  if (!control) return;
  // This comes before the invalid region is read, since a changed size adds the whole window to
  // it.
  EnsureBacking();
  painting = true;
  const TRect insets = control->NonClientInsets();
  if (frameInvalid) {
    // Cleared before the message goes out, so a frame invalidated by the handler stays marked for
    // the next paint.
    frameInvalid = false;
    if (insets != TRect()) control->Perform(WM_NCPAINT, 1, 0);
  }
  const QRect client = ClientArea();
  const QRegion region = invalid & client;
  // Emptied before the handlers run: what they invalidate while painting is kept for the next pass
  // instead of being wiped at the end.
  invalid = QRegion();
  if (!region.isEmpty()) {
    HDC dc = CreateDC(false);
    dc->state.clipped = true;
    dc->state.clip = region;
    control->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    DeleteDC(dc);
    // WM_PAINT gets a fresh DC with the same clip, so pens, fonts or origins that the erase
    // handler left selected don't carry over.
    dc = CreateDC(false);
    dc->state.clipped = true;
    dc->state.clip = region;
    // The outer value is put back afterwards, so a paint nested inside another leaves the outer
    // WM_PAINT with its own DC.
    HDC outer = std::exchange(paintDC, dc);
    control->Perform(WM_PAINT, 0, 0);
    paintDC = outer;
    DeleteDC(dc);
  }
  painting = false;
}

void VclWidget::paintEvent(QPaintEvent* event) {
  if (!control) return;
  WindowState* state = control->Window();
  // The control first paints what is invalid into the backing store; then only the exposed
  // rectangle is copied to the screen. An expose with nothing invalid is thus served without
  // bothering the control.
  state->PaintPending();
  QPainter painter(this);
  painter.drawImage(event->rect(), state->backing, event->rect());
}

namespace {

// The mouse left the non-client area it was moving over (into the client area or away).
void LeaveNonClient(WindowState* state) {
  if (!state->mouseInNonClient) return;
  // Cleared before the message, so that WM_NCMOUSELEAVE goes out once for each stay in the
  // non-client area.
  state->mouseInNonClient = false;
  state->control->Perform(WM_NCMOUSELEAVE, 0, 0);
}

// The top-level window that last took the activation, and whether the layer itself is
// activating a window now (SetFocus, a press, SetForegroundWindow).
QPointer<QWidget> lastActive;
bool explicitActivation = false;

// Windows that take no activation (WS_EX_NOACTIVATE) or were shown without it (SW_SHOWNA)
// take it only from the layer.
bool RefusesActivation(QWidget* window) {
  if (explicitActivation) return false;
  return (window->windowFlags() & Qt::WindowDoesNotAcceptFocus) || window->testAttribute(Qt::WA_ShowWithoutActivating);
}

void GiveActivationBack(QWidget* refused) {
  // The QPointer reads as null once its window has been deleted. ActivateWindow marks the
  // activation as explicit, so the previous window isn't refused in its turn.
  QWidget* previous = lastActive;
  if (previous && previous != refused && previous->isVisible()) {
    ActivateWindow(previous);
  } else {
    QApplication::setActiveWindow(nullptr);
  }
}

// A press activates its inactive top-level window, as the system does before WM_LBUTTONDOWN,
// unless the window takes no activation (WS_EX_NOACTIVATE) or is a pop-up.
void ActivateOnPress(QWidget* window) {
  if (window->isActiveWindow() || (window->windowFlags() & Qt::WindowDoesNotAcceptFocus) ||
      window->windowType() == Qt::Popup) {
    return;
  }
  ActivateWindow(window);
}

// Turns one Qt mouse event into Windows messages; kind is as in ButtonMessage, with 3 for a move.
// It picks the client or non-client message, asks the control about cursor and activation, updates
// the hover tracking and then delivers the input.
void Mouse(VclWidget* widget, QMouseEvent* event, int kind) {
  if (!widget->control) return;
  TWinControl* control = widget->control;
  WindowState* state = control->Window();
  const QPoint local = event->position().toPoint();
  const QRect client = state->ClientArea();
  const QPoint screen = event->globalPosition().toPoint();
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT hit = HTCLIENT;
  // After a press the window keeps the mouse until the release, inside or not.
  const bool pressed = kind == 1 || (kind == 3 && event->buttons() != Qt::NoButton);
  if (client.contains(local) || pressed) {
    // Client messages carry client coordinates, which may be negative during a drag: with the
    // client area at (4, 20), a release at (1, 10) is sent as (-3, -10).
    const QPoint p = local - client.topLeft();
    message = kind == 3 ? WM_MOUSEMOVE : ButtonMessage(event->button(), kind);
    wParam = MouseKeys(event->buttons(), event->modifiers());
    lParam = PointToLParam(p.x(), p.y());
  } else {
    // Outside the client area the control names the part that was hit, and the message carries
    // that code and screen coordinates.
    hit = control->Perform(WM_NCHITTEST, 0, PointToLParam(screen.x(), screen.y()));
    message = kind == 3 ? WM_NCMOUSEMOVE : (event->button() == Qt::RightButton ? WM_NCRBUTTONDOWN : WM_NCLBUTTONDOWN) + static_cast<UINT>(kind);
    wParam = static_cast<WPARAM>(hit);
    lParam = PointToLParam(screen.x(), screen.y());
  }
  if (message == WM_NCMOUSEMOVE) {
    state->mouseInNonClient = true;
  } else if (message == WM_MOUSEMOVE) {
    LeaveNonClient(state);
  }
  // Kept aside because a handler called below may destroy the window, after which `state` must not
  // be read.
  const HWND handle = state->handle;
  const UINT mouseMessage = kind == 3 ? WM_MOUSEMOVE : ButtonMessage(event->button(), kind);
  if (kind == 0 || kind == 2 || (kind == 3 && !pressed)) {
    // The window under the mouse chooses the cursor; a press first asks whether it activates.
    const LPARAM hitAndMessage = MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(mouseMessage));
    control->Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(handle), hitAndMessage);
    if (kind == 0 || kind == 2) {
      TWinControl* top = GetParentForm(control);
      const LRESULT activate = control->Perform(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top ? top->Handle() : handle), hitAndMessage);
      // MA_ACTIVATE and MA_ACTIVATEANDEAT activate the window, and the two EAT answers swallow the
      // press. MA_NOACTIVATE lets the press through without activating.
      if (activate == MA_ACTIVATE || activate == MA_ACTIVATEANDEAT) ActivateOnPress(widget->window());
      if (activate == MA_ACTIVATEANDEAT || activate == MA_NOACTIVATEANDEAT) return;
    }
    // The handlers above may have destroyed the window or given the control another one; the event
    // then has no receiver.
    if (FindControl(handle) != control) return;
  }
  SetMouseState(event->buttons(), event->modifiers());
  if (kind == 3 && message == WM_MOUSEMOVE) {
    const QPoint p = local - client.topLeft();
    TControl* under = control->ControlAtPos({p.x(), p.y()}, false);
    // A control found at the point takes the hover, otherwise the window's own control does.
    // Non-client moves leave the tracking as it is.
    TrackMouseControl(under ? under : control);
  }
  DeliverInput(control, message, wParam, lParam);
}

}  // namespace

void VclWidget::mousePressEvent(QMouseEvent* event) { Mouse(this, event, 0); }
void VclWidget::mouseReleaseEvent(QMouseEvent* event) { Mouse(this, event, 1); }
void VclWidget::mouseDoubleClickEvent(QMouseEvent* event) { Mouse(this, event, 2); }
void VclWidget::mouseMoveEvent(QMouseEvent* event) { Mouse(this, event, 3); }

void VclWidget::wheelEvent(QWheelEvent* event) {
  if (!control) return;
  const int delta = event->angleDelta().y();
  const QPoint screen = event->globalPosition().toPoint();
  const WPARAM keys = MouseKeys(event->buttons(), event->modifiers());
  // The delta passes through SHORT to keep its sign in the high word: -120 becomes 0xFF88. Unlike
  // client button messages, WM_MOUSEWHEEL carries screen coordinates.
  DeliverInput(control, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(keys), static_cast<WORD>(static_cast<SHORT>(delta))),
               PointToLParam(screen.x(), screen.y()));
  event->accept();
}

void VclWidget::keyPressEvent(QKeyEvent* event) {
  if (!control) return;
  // A key without a virtual key gives 0: it sends no key-down message, but its text is still
  // delivered below.
  const WORD key = VirtualKeyFromQt(event->key());
  const bool alt = event->modifiers() & Qt::AltModifier;
  TWinControl* target = control;
  if (key) {
    SetKeyDown(key, true);
    // The low bits hold a repeat count of 1; bit 30, added for an auto-repeat, says that the key
    // was already down.
    DeliverInput(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, event->isAutoRepeat() ? 0x40000001 : 1);
  }
  // The text goes out one UTF-16 unit at a time, so a character beyond the basic plane arrives as
  // two messages, one for each surrogate.
  for (QChar c : event->text()) {
    if (!FindControl(target->Window() ? target->Window()->handle : nullptr)) break;
    DeliverInput(target, alt ? WM_SYSCHAR : WM_CHAR, c.unicode(), 1);
  }
  event->accept();
}

void VclWidget::keyReleaseEvent(QKeyEvent* event) {
  if (!control) return;
  const WORD key = VirtualKeyFromQt(event->key());
  if (!key) return;
  SetKeyDown(key, false);
  // A repeat count of 1 with bits 30 and 31 set: the key was down and is now being released.
  DeliverInput(control, (event->modifiers() & Qt::AltModifier) ? WM_SYSKEYUP : WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

void VclWidget::focusInEvent(QFocusEvent*) {
  if (!control) return;
  TWinControl* previous = FocusedControl();
  // The layer already regards this control as focused, so there is nothing to announce.
  if (previous == control) return;
  control->Perform(WM_SETFOCUS, previous && previous->HandleAllocated() ? reinterpret_cast<WPARAM>(previous->Handle()) : 0, 0);
  FocusMoved(previous, control);
}

void VclWidget::focusOutEvent(QFocusEvent*) {
  // Acts only while this control still counts as the focused one. If the focus has already moved
  // on within the layer, a second WM_KILLFOCUS would be wrong.
  if (!control || FocusedControl() != control) return;
  control->Perform(WM_KILLFOCUS, 0, 0);
}

void VclWidget::enterEvent(QEnterEvent*) {
  // Entering starts with the window's own control; the next client move narrows it to the control
  // at that point.
  if (control) TrackMouseControl(control);
}

void VclWidget::leaveEvent(QEvent*) {
  if (!control) return;
  // Leaving into a child window is that child's enter; leaving altogether ends the tracking.
  QWidget* under = QApplication::widgetAt(QCursor::pos());
  if (!under || !isAncestorOf(under)) TrackMouseControl(nullptr);
  LeaveNonClient(control->Window());
}

void VclWidget::contextMenuEvent(QContextMenuEvent* event) {
  if (!control) return;
  const QPoint screen = event->globalPos();
  // The position (-1, -1) is the Windows sign for a menu asked for by keyboard, where the mouse
  // position means nothing.
  const LPARAM position = event->reason() == QContextMenuEvent::Keyboard ? PointToLParam(-1, -1) : PointToLParam(screen.x(), screen.y());
  DeliverInput(control, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control->Window()->handle), position);
  event->accept();
}

// The window manager moved or sized a top-level window: the control follows.
void VclWidget::moveEvent(QMoveEvent*) {
  // The comparison ends the round trip: a move that came from the control's own bounds finds them
  // equal and doesn't call SetBounds again.
  if (control && isWindow() && (x() != control->Left() || y() != control->Top())) {
    control->SetBounds(x(), y(), control->Width(), control->Height());
  }
}

void VclWidget::resizeEvent(QResizeEvent*) {
  if (control && isWindow() && (width() != control->Width() || height() != control->Height())) {
    control->SetBounds(control->Left(), control->Top(), width(), height());
  }
}

void VclWidget::changeEvent(QEvent* event) {
  if (control && event->type() == QEvent::WindowStateChange && isWindow()) {
    // The window manager's maximise and minimise show in the window style, as on Windows.
    const HWND handle = control->Window()->handle;
    const DWORD old = static_cast<DWORD>(GetWindowLongPtrW(handle, GWL_STYLE));
    DWORD style = old & ~(WS_MAXIMIZE | WS_MINIMIZE);
    if (isMaximized()) style |= WS_MAXIMIZE;
    if (isMinimized()) style |= WS_MINIMIZE;
    SetWindowLongPtrW(handle, GWL_STYLE, style);
    if (style != old) SendWindowSize(control);
  }
  if (control && event->type() == QEvent::ActivationChange && isWindow()) {
    const bool active = isActiveWindow();
    if (active && RefusesActivation(this)) {
      // A platform that activates every shown window (offscreen, some window managers): the
      // activation goes back where it was, and this window hears nothing of it.
      GiveActivationBack(this);
      QWidget::changeEvent(event);
      return;
    }
    if (active) lastActive = this;
    if (!active && isVisible()) {
      // The platform's late activation of a window hidden meanwhile: this window keeps it.
      QWidget* now = QApplication::activeWindow();
      if (now && !now->isVisible()) {
        ActivateWindow(this);
        QWidget::changeEvent(event);
        return;
      }
    }
    // The frame hears of the change before the window does, the order Windows uses.
    SendSystemMessage(control, WM_NCACTIVATE, active, 0);
    SendSystemMessage(control, WM_ACTIVATE, active ? 1 : 0, 0);
  }
  QWidget::changeEvent(event);
}

// Ignoring the event keeps Qt from hiding the widget, so the control's answer to SC_CLOSE decides
// whether it closes.
void VclWidget::closeEvent(QCloseEvent* event) {
  event->ignore();  // the window manager's close is WM_SYSCOMMAND SC_CLOSE
  if (control) control->Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void ActivateWindow(QWidget* window) {
  // Qt can report the activation from inside the calls below, and RefusesActivation must see the
  // flag by then. The former value is restored rather than false, so a nested call doesn't end the
  // outer one's permission.
  const bool wasExplicit = std::exchange(explicitActivation, true);
  window->activateWindow();
  QApplication::setActiveWindow(window);
  explicitActivation = wasExplicit;
}

bool ShowsWithoutActivation(TWinControl* control) {
  return control->Window() && control->Window()->widget->testAttribute(Qt::WA_ShowWithoutActivating);
}

// May be called from any thread. An unknown handle gives null, which the callers also use to learn
// that a window is gone.
TWinControl* FindControl(HWND Handle) {
  std::lock_guard guard(controlsLock);
  const auto found = controls.find(Handle);
  return found == controls.end() ? nullptr : found->second;
}
