// TControl: bounds, properties, the message path and mouse handling shared by all controls.

#include <QApplication>
#include <algorithm>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Cursors.h"
#include "platform/vcl/Hooks.h"
#include "platform/vcl/MessageHooksPrivate.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/WindowState.h"
#include "platform/win/WinMath.h"

// Turns property changes and window messages into stored state, repaints, realignment and event
// calls, for controls with or without a window. Perform offers a message to the hooks and then to
// WindowProc, which starts out calling WndProc; WndProc deals with capture, click marking and
// dragging before Dispatch picks a handler, and what is left ends in DefaultHandler. Setters such
// as SetEnabled and SetText skip an unchanged value, store a new one and then send a CM_ message,
// so a subclass can react in Dispatch. SetBounds limits and stores position and size and asks the
// parent to realign. One drag record, gDrag, is shared by all controls.
std::function<bool(TPopupMenu*, TControl*, TPoint)> ShowPopupMenuHook;

// Copies the limits only. No control is resized here; SetBounds reads them the next time it runs.
void TSizeConstraints::Assign(TPersistent* Source) {
  if (auto* other = dynamic_cast<TSizeConstraints*>(Source)) {
    MinWidth = other->MinWidth, MinHeight = other->MinHeight;
    MaxWidth = other->MaxWidth, MaxHeight = other->MaxHeight;
    return;
  }
  TPersistent::Assign(Source);
}

TShiftState KeysToShiftState(WPARAM Keys) {
  TShiftState shift;
  if (Keys & MK_SHIFT) shift << ssShift;
  if (Keys & MK_CONTROL) shift << ssCtrl;
  if (Keys & MK_LBUTTON) shift << ssLeft;
  if (Keys & MK_RBUTTON) shift << ssRight;
  if (Keys & MK_MBUTTON) shift << ssMiddle;
  // The MK_ flags have no bit for Alt, so it comes from the keyboard state at the time of the
  // call.
  const Qt::KeyboardModifiers modifiers = QApplication::keyboardModifiers();
  if (modifiers & Qt::AltModifier) shift << ssAlt;
  return shift;
}

// Leaves out the mouse buttons: the result can hold only ssShift, ssCtrl and ssAlt.
TShiftState KeyboardStateToShiftState() {
  TShiftState shift;
  const Qt::KeyboardModifiers modifiers = QApplication::keyboardModifiers();
  if (modifiers & Qt::ShiftModifier) shift << ssShift;
  if (modifiers & Qt::ControlModifier) shift << ssCtrl;
  if (modifiers & Qt::AltModifier) shift << ssAlt;
  return shift;
}

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FConstraints(std::make_unique<TSizeConstraints>()), FFont(new TFont) {
  // The lambda makes a virtual call when a message arrives, so a subclass's WndProc gets it even
  // though this is set in the base constructor. Code that replaces WindowProc must keep the old
  // value and call it to preserve normal handling.
  WindowProc = [this](TMessage& Message) { WndProc(Message); };
  // Editing the font in place, as in Font()->SetHeight, reaches the control through this event;
  // without it there would be no repaint and FParentFont would stay set.
  FFont->OnChange = [this](TObject*) { FontChanged(); };
  // Setting the property copies into the existing font. The control owns FFont from construction
  // to destruction, so callers keep ownership of the font they pass.
  PublishObjectProperty(u"Font", [this] { return FFont; },
                        [this](TObject* value) { FFont->Assign(dynamic_cast<TPersistent*>(value)); });
}

TControl::~TControl() {
  DropMessageHooks(this);
  ForgetControl(this);
  // Takes the control out of its parent's child list before its members go. In a destructor this
  // runs TControl's own SetParent, not a subclass override.
  SetParent(nullptr);
  delete FFont;
}

// Does not write FParent itself but relies on RemoveControl and InsertControl for that. The old
// parent is left before the new one is entered, and a control cannot become its own parent.
void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  if (AParent == this) return;
  if (FParent) FParent->RemoveControl(this);
  if (AParent) {
    AParent->InsertControl(this);
    // From here on the parent is the new one: the anchor rules must be measured against its client
    // area, and its font and colour are taken over only where the matching flag is set.
    UpdateAnchorRules();
    if (FParentFont) Perform(CM_PARENTFONTCHANGED, 0, 0);
    if (FParentColor) FColor = AParent->Color();
  }
}

// Limits the size first and compares afterwards, so a request that the constraints turn back into
// the current bounds does nothing. The order matters: repaint the old place, store, repaint the
// new place, tell the window, then realign.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  AWidth = std::max(AWidth, 0), AHeight = std::max(AHeight, 0);
  if (FConstraints->MinWidth > 0) AWidth = std::max(AWidth, FConstraints->MinWidth);
  // The maximum is applied after the minimum and wins a conflict: MinWidth 100 with MaxWidth 50
  // gives 50.
  if (FConstraints->MaxWidth > 0) AWidth = std::min(AWidth, FConstraints->MaxWidth);
  if (FConstraints->MinHeight > 0) AHeight = std::max(AHeight, FConstraints->MinHeight);
  if (FConstraints->MaxHeight > 0) AHeight = std::min(AHeight, FConstraints->MaxHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  const bool resized = AWidth != FWidth || AHeight != FHeight;
  const bool moved = ALeft != FLeft || ATop != FTop;
  // A control without a window is drawn by its parent, so the old rectangle must be marked before
  // the fields change; line for line the same call after the change marks the new one.
  if (FParent && FVisible && !dynamic_cast<TWinControl*>(this)) Invalidate();
  const TRect old = BoundsRect();
  FLeft = ALeft, FTop = ATop, FWidth = AWidth, FHeight = AHeight;
  UpdateBoundsRect(BoundsRect());
  if (FParent && FVisible && !dynamic_cast<TWinControl*>(this)) Invalidate();
  // A window hears of its new place from the system; a control without one only resizes.
  if (auto* window = dynamic_cast<TWinControl*>(this); window && window->HandleAllocated()) {
    if (moved) SendWindowMove(window);
    if (resized) SendWindowSize(window);
  }
  if (resized) Resize();
  // A move made by anchoring must not become the new reference, or later parent sizes would be
  // measured from an already adjusted position.
  if (!FAnchoring) UpdateAnchorRules();
  // A window without a handle hears no WM_SIZE: its anchored and aligned children follow now.
  if (auto* window = dynamic_cast<TWinControl*>(this); window && resized && !window->HandleAllocated()) {
    window->Realign();
  }
  // An aligned control triggers a realign even when only moved, which lets the parent put it back
  // in place. An unaligned one does so only when its size changed.
  if (FParent && (FAlign != alNone || old.Width() != FWidth || old.Height() != FHeight)) RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) {
  if (Value == FAnchors) return;
  FAnchors = Value;
  UpdateAnchorRules();
}

// Records the present bounds together with the parent's client size, the pair from which anchored
// positions are later worked out. Without a parent the old record stays.
void TControl::UpdateAnchorRules() {
  if (!FParent) return;
  const TRect client = FParent->ClientRect();
  FAnchorRules = BoundsRect();
  FOriginalParentSize = {client.Width(), client.Height()};
}

void TControl::UpdateBoundsRect(const TRect&) {}

TRect TControl::ClientRect() { return {0, 0, FWidth, FHeight}; }

// Adds the difference between wanted and present client size to the outer size, so the frame is
// kept: width 200 with client width 192, asked for 300, gives 200 + 300 - 192 = 308.
void TControl::SetClientSize(int AWidth, int AHeight) {
  const TRect client = ClientRect();
  SetBounds(FLeft, FTop, FWidth + AWidth - client.Width(), FHeight + AHeight - client.Height());
}

// Adds up offsets through the chain of parents. The parent's client origin is the base, since Left
// and Top count from its client area.
TPoint TControl::ClientOrigin() {
  if (!FParent) return {FLeft, FTop};
  const TPoint origin = FParent->ClientOrigin();
  return {origin.X + FLeft, origin.Y + FTop};
}

void TControl::SetAlign(TAlign Value) {
  if (Value == FAlign) return;
  FAlign = Value;
  // Docking to a side or filling the parent replaces the anchors with the default left and top
  // pair. alNone and alCustom leave the anchors as they were.
  if (FAlign == alLeft || FAlign == alRight || FAlign == alTop || FAlign == alBottom || FAlign == alClient) {
    FAnchors = {akLeft, akTop};
  }
  RequestAlign();
}

void TControl::RequestAlign() {
  if (FParent) FParent->Realign();
}

void TControl::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  if (!Value) return;
  // The size is passed by reference: a subclass's CanAutoSize may change it and return true. The
  // base version returns false, so a plain control keeps its size.
  int width = FWidth, height = FHeight;
  if (CanAutoSize(width, height)) SetBounds(FLeft, FTop, width, height);
}

bool TControl::CanAutoSize(int&, int&) { return false; }

void TControl::SetVisible(bool Value) {
  if (Value == FVisible) return;
  // Called while FVisible still holds the old value, so an override can act before the change.
  VisibleChanging();
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, Value, 0);
  if (FParent) {
    // The parent is asked directly because the control's own Invalidate returns early once
    // FVisible is false, which would leave a hidden control's picture on screen.
    if (!dynamic_cast<TWinControl*>(this)) FParent->Invalidate();
    RequestAlign();
  }
}

void TControl::Show() {
  if (FParent) FParent->ShowControl(this);
  SetVisible(true);
}

// Needs a parent that is itself showing; without a parent the answer is false, whatever FVisible
// says.
bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetText(const String& Value) {
  if (Value == FText) return;
  FText = Value;
  Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  // An explicit colour ends the following of the parent's; CM_PARENTCOLORCHANGED is then ignored
  // until SetParentColor(true).
  FParentColor = false;
  Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool Value) {
  if (Value == FParentColor) return;
  FParentColor = Value;
  if (Value && FParent) {
    FColor = FParent->Color();
    Perform(CM_COLORCHANGED, 0, 0);
  }
}

void TControl::SetParentFont(bool Value) {
  if (Value == FParentFont) return;
  FParentFont = Value;
  if (Value && FParent) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

// Runs for every reported change of FFont, including a copy from the parent, so the
// CM_PARENTFONTCHANGED branch has to set FParentFont again afterwards.
void TControl::FontChanged() {
  FParentFont = false;
  Perform(CM_FONTCHANGED, 0, 0);
  Invalidate();
}

void TControl::SetShowHint(bool Value) {
  if (Value == FShowHint) return;
  FShowHint = Value;
  FParentShowHint = false;
  Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool Value) {
  if (Value == FParentShowHint) return;
  FParentShowHint = Value;
  // Turning the flag on takes over the parent's present value without sending CM_SHOWHINTCHANGED.
  if (Value && FParent) FShowHint = FParent->ShowHint();
}

void TControl::SetPopupMenu(TPopupMenu* Value) { FPopupMenu = Value; }

// The window under this control shows its cursor (a control without a window borrows its
// parent's while the mouse is over it).
// A window shows its cursor at once; a graphic control's shows when the mouse next moves over it
// (WM_SETCURSOR of its parent).
void TControl::ShowCursor() {
  TWinControl* window = dynamic_cast<TWinControl*>(this);
  // Leaves a graphic control, or a window whose handle does not exist yet, without doing anything.
  if (!window || !window->Window()) return;
  window->Window()->widget->setCursor(QCursorFor(Screen->Cursors(FCursor)));
}

void TControl::SetCursor(TCursor Value) {
  if (Value == FCursor) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED, 0, 0);
}

bool TControl::MouseCapture() const { return CaptureControl() == this; }

void TControl::SetMouseCapture(bool Value) {
  if (Value == MouseCapture()) return;
  SetCaptureControl(Value ? this : nullptr);
}

// Delivers a message synchronously and returns its Result, which starts at 0. A hook that returns
// true ends the delivery, so WindowProc does not see the message.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage message{Msg, WParam, LParam, 0};
  if (RunMessageHooks(this, message)) return message.Result;
  WindowProc(message);
  return message.Result;
}

// Prepares mouse messages before Dispatch: it may rewrite Msg, and capture, click and drag state
// are up to date by the time the events fire.
void TControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A control that does not want double clicks sees the second press as a plain one, so two
      // quick clicks give two OnClick calls.
      if (Message.Msg == WM_LBUTTONDBLCLK && !FControlStyle.Contains(csDoubleClicks)) {
        Message.Msg = WM_LBUTTONDOWN;
      }
      if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
      // Marks that the press began here. MouseMessage calls Click on release only when this mark
      // is present.
      if (FControlStyle.Contains(csClickEvents)) FControlState << TControlStateFlag::csClicked;
      if (FDragMode == dmAutomatic) BeginDrag(false);
      break;
    case WM_LBUTTONUP:
      if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
      break;
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      // Windows numbers down, up and double click in sequence: WM_RBUTTONDBLCLK 0x0206 becomes
      // WM_RBUTTONDOWN 0x0204, and 0x0209 becomes 0x0207 for the middle button.
      if (!FControlStyle.Contains(csDoubleClicks)) Message.Msg -= 2;  // the matching button down
      break;
    default:
      break;
  }
  // Runs before Dispatch, so on release OnDragDrop and OnEndDrag come before OnClick and
  // OnMouseUp.
  if (Message.Msg == WM_MOUSEMOVE || Message.Msg == WM_LBUTTONUP) DragMessage(Message);
  Dispatch(Message);
}

void TControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
      return MouseMessage(Message, mbLeft, true, false);
    case WM_LBUTTONDBLCLK:
      return MouseMessage(Message, mbLeft, true, true);
    case WM_LBUTTONUP:
      return MouseMessage(Message, mbLeft, false, false);
    case WM_RBUTTONDOWN:
      return MouseMessage(Message, mbRight, true, false);
    case WM_RBUTTONDBLCLK:
      return MouseMessage(Message, mbRight, true, true);
    case WM_RBUTTONUP:
      return MouseMessage(Message, mbRight, false, false);
    case WM_MBUTTONDOWN:
      return MouseMessage(Message, mbMiddle, true, false);
    case WM_MBUTTONDBLCLK:
      return MouseMessage(Message, mbMiddle, true, true);
    case WM_MBUTTONUP:
      return MouseMessage(Message, mbMiddle, false, false);
    case WM_MOUSEMOVE: {
      auto& mouse = MessageAs<TWMMouse>(Message);
      MouseMove(KeysToShiftState(mouse.Keys()), mouse.XPos(), mouse.YPos());
      return;
    }
    case WM_MOUSEWHEEL:
      return MouseWheelHandler(Message);
    case CM_MOUSEWHEEL: {
      auto& wheel = MessageAs<TCMMouseWheel>(Message);
      const TShiftState shift = KeysToShiftState(wheel.Keys());
      // The result tells the sender whether the wheel was used: 1 when DoMouseWheel reports it
      // handled, else 0.
      Message.Result = DoMouseWheel(shift, wheel.WheelDelta(), {wheel.XPos(), wheel.YPos()}) ? 1 : 0;
      return;
    }
    case WM_CONTEXTMENU:
      return ContextMenuMessage(Message);
    case CM_MOUSEENTER:
      if (OnMouseEnter) OnMouseEnter(this);
      return;
    case CM_CURSORCHANGED:
      ShowCursor();
      return;
    case CM_MOUSELEAVE:
      if (OnMouseLeave) OnMouseLeave(this);
      return;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
    case CM_COLORCHANGED:
      Invalidate();
      return;
    case CM_PARENTCOLORCHANGED:
      if (FParentColor && FParent) {
        FColor = FParent->Color();
        Invalidate();
      }
      return;
    case CM_PARENTFONTCHANGED:
      if (FParentFont && FParent) {
        FFont->Assign(FParent->Font());  // its change event clears the flag: the copy keeps it
        FParentFont = true;
      }
      return;
    default:
      DefaultHandler(Message);
  }
}

// The text messages of a window procedure answer with the control's text.
void TControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<char16_t*>(Message.LParam);
      // WParam is the buffer size in characters including the closing zero. A size of 0 must stop
      // here, as the subtraction below would wrap round.
      if (!buffer || Message.WParam == 0) return;
      // Text "Hello" with a size of 4 copies "Hel", adds the zero and returns 3.
      const size_t count = std::min<size_t>(FText.size(), Message.WParam - 1);
      std::copy_n(FText.begin(), count, buffer);
      buffer[count] = 0;
      Message.Result = static_cast<LRESULT>(count);
      return;
    }
    case WM_GETTEXTLENGTH:
      Message.Result = static_cast<LRESULT>(FText.size());
      return;
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<const char16_t*>(Message.LParam);
      // A null pointer clears the text. The field is written directly, so no CM_TEXTCHANGED is
      // sent, unlike in SetText.
      FText = text ? text : u"";
      Message.Result = TRUE;
      return;
    }
    default:
      return;
  }
}

// Turns a button message into events. For a left double click OnDblClick comes before OnMouseDown,
// and for a left release OnClick comes before OnMouseUp.
void TControl::MouseMessage(TMessage& Message, TMouseButton Button, bool down, bool doubleClick) {
  auto& mouse = MessageAs<TWMMouse>(Message);
  TShiftState shift = KeysToShiftState(mouse.Keys());
  if (doubleClick) shift << ssDouble;
  const int x = mouse.XPos(), y = mouse.YPos();
  if (down) {
    if (doubleClick && Button == mbLeft) DblClick();
    MouseDown(Button, shift, x, y);
    return;
  }
  if (Button == mbLeft && FControlState.Contains(TControlStateFlag::csClicked)) {
    // The mark is removed whether or not the release counts as a click, so a press dragged off the
    // control leaves nothing behind for a later release.
    FControlState >> TControlStateFlag::csClicked;
    // With the mouse captured, a release outside also arrives here; it ends the press without a
    // click.
    if (ClientRect().Contains({x, y})) Click();
  }
  MouseUp(Button, shift, x, y);
}

// Tries OnContextPopup, then the control's own menu, then the parent, and stops at the first that
// handles the request.
void TControl::ContextMenuMessage(TMessage& Message) {
  const SHORT sx = static_cast<SHORT>(Message.LParamLo()), sy = static_cast<SHORT>(Message.LParamHi());
  // Windows sends -1, -1 when the menu is asked for by keyboard. The handler then gets (-1, -1)
  // and the menu opens at the client area's top left corner. The cast to SHORT also keeps negative
  // screen coordinates intact.
  const bool keyboard = sx == -1 && sy == -1;
  const TPoint client = keyboard ? TPoint(-1, -1) : ScreenToClient({sx, sy});
  bool handled = false;
  DoContextPopup(client, handled);
  Message.Result = handled ? 1 : 0;
  if (handled) return;
  if (FPopupMenu && ShowPopupMenuHook) {
    const TPoint at = keyboard ? ClientToScreen({0, 0}) : TPoint(sx, sy);
    if (ShowPopupMenuHook(FPopupMenu, this, at)) {
      Message.Result = 1;
      return;
    }
  }
  // The coordinates are screen coordinates, so the parent can take the message unchanged and
  // convert them for itself.
  if (FParent) Message.Result = FParent->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// The form decides who gets the wheel: the focused control, else the form itself.
void TControl::MouseWheelHandler(TMessage& Message) {
  TWinControl* form = GetParentForm(this);
  // The second call runs on the form itself, where form equals this, so the hand-over happens
  // once.
  if (form && form != this) return form->MouseWheelHandler(Message);
  TWinControl* focused = FocusedControl();
  // Focus may be in another form's window; it counts only when this form contains it.
  TControl* target = focused && form && form->ContainsControl(focused) ? focused : this;
  Message.Result = target->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  return handled;
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::Loaded() {
  TComponent::Loaded();
  RequestAlign();
}

// Base version for controls without a window: marks their rectangle in the parent's client area.
// Does nothing while hidden, without a parent, or before the parent's window exists.
void TControl::Invalidate() {
  if (!FParent || !FVisible) return;
  // A control without a window is part of its parent's picture.
  if (FParent->Window()) {
    const TRect r = BoundsRect();
    FParent->Window()->InvalidateClient(QRect(r.Left, r.Top, r.Width(), r.Height()));
  }
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

// The end of the parent's list is the top of the z order. The window, if there is one, is raised
// as well so that list and screen agree.
void TControl::BringToFront() {
  if (!FParent) return;
  auto& list = FParent->FControls;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  list.push_back(this);
  if (auto* self = dynamic_cast<TWinControl*>(this); self && self->Window()) self->Window()->widget->raise();
  Invalidate();
}

void TControl::SendToBack() {
  if (!FParent) return;
  auto& list = FParent->FControls;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  list.insert(list.begin(), this);
  if (auto* self = dynamic_cast<TWinControl*>(this); self && self->Window()) self->Window()->widget->lower();
  Invalidate();
}

// Scales by the fraction M/D with rounding: M 120 and D 96 turn a width of 100 into 125. SetBounds
// still applies the constraints, which are not scaled.
void TControl::ChangeScale(int M, int D) {
  if (M == D || D == 0) return;
  SetBounds(MulDiv(FLeft, M, D), MulDiv(FTop, M, D), MulDiv(FWidth, M, D), MulDiv(FHeight, M, D));
  // A control using its parent's font is left out; changing it here would clear FParentFont
  // through FontChanged.
  if (!FParentFont) FFont->SetHeight(MulDiv(FFont->Height(), M, D));
}

// Control dragging: one drag at a time, driven by the dragged control's mouse messages.
namespace {
// A set source with started false means the button is down but the threshold is not yet passed.
// accepted holds the target's latest answer and decides whether a release drops.
struct DragState {
  TControl* source = nullptr;
  TControl* target = nullptr;
  bool started = false;
  bool accepted = false;
};
DragState gDrag;

// The control under a screen point; the inner parts of a window (an item view's viewport, its
// line editor) belong to the nearest window of ours above them.
TControl* ControlAtScreen(TPoint screen) {
  VclWidget* vcl = nullptr;
  for (QWidget* widget = QApplication::widgetAt(screen.X, screen.Y); widget && !vcl; widget = widget->parentWidget())
    vcl = dynamic_cast<VclWidget*>(widget);
  if (!vcl) return nullptr;
  TWinControl* window = vcl->control;
  const TPoint client = window->ScreenToClient(screen);
  // A child that ControlAtPos does not return, such as a disabled one ruled out by the false
  // argument, leaves the window itself as the result.
  if (TControl* child = window->ControlAtPos(client, false)) return child;
  return window;
}
}  // namespace

// False while a drag is only waiting for the mouse to pass the threshold.
bool TControl::Dragging() const { return gDrag.source == this && gDrag.started; }

void TControl::BeginDrag(bool Immediate, int Threshold) {
  if (gDrag.source) return;
  gDrag = DragState{this, nullptr, false, false};
  // A negative threshold means the system's drag distance; 0 makes the first mouse move start the
  // drag.
  FDragThreshold = Threshold < 0 ? GetSystemMetrics(SM_CXDRAG) : Threshold;
  const QPoint cursor = QCursor::pos();
  FDragStart = {cursor.x(), cursor.y()};
  if (Immediate) {
    gDrag.started = true;
    TDragObject* object = nullptr;
    DoStartDrag(object);
  }
}

void TControl::DragMessage(TMessage& Message) {
  if (gDrag.source != this) return;
  auto& mouse = MessageAs<TWMMouse>(Message);
  // Mouse messages carry coordinates relative to the source; the target search and the distance
  // check need screen coordinates.
  const TPoint screen = ClientToScreen({mouse.XPos(), mouse.YPos()});
  if (Message.Msg == WM_MOUSEMOVE) {
    if (!gDrag.started) {
      // Waits while both distances are below the threshold: with 4, a move of (3, 3) does not
      // start the drag, while (4, 0) does.
      if (std::abs(screen.X - FDragStart.X) < FDragThreshold && std::abs(screen.Y - FDragStart.Y) < FDragThreshold) return;
      gDrag.started = true;
      TDragObject* object = nullptr;
      DoStartDrag(object);
    }
    TControl* target = ControlAtScreen(screen);
    // The old target is told of the leave before the new one is entered. Its answer goes to a
    // throwaway variable, so it cannot affect acceptance.
    if (target != gDrag.target && gDrag.target) {
      bool ignored = false;
      const TPoint p = gDrag.target->ScreenToClient(screen);
      gDrag.target->DragOver(this, p.X, p.Y, dsDragLeave, ignored);
    }
    // Acceptance is asked anew at each move, so over empty space, or after a refusal, a release
    // does not drop.
    gDrag.accepted = false;
    if (target) {
      const TPoint p = target->ScreenToClient(screen);
      target->DragOver(this, p.X, p.Y, target != gDrag.target ? dsDragEnter : dsDragMove, gDrag.accepted);
    }
    // Stored after DragOver, because the comparison with the former target chooses between enter
    // and move.
    gDrag.target = target;
  } else if (Message.Msg == WM_LBUTTONUP) {
    EndDrag(true);
  }
}

// Called on button release or directly by code. Drop false cancels: the target gets no DragDrop,
// and DoEndDrag receives null.
void TControl::EndDrag(bool Drop) {
  if (gDrag.source != this) return;
  const DragState drag = gDrag;
  // The shared record is cleared before the events run, so a handler can begin a new drag, and a
  // nested EndDrag finds nothing to end.
  gDrag = DragState{};
  // A press that never passed the threshold ends silently, without OnEndDrag.
  if (!drag.started) return;
  const QPoint cursor = QCursor::pos();
  TControl* target = Drop && drag.accepted ? drag.target : nullptr;
  TPoint at{cursor.x(), cursor.y()};
  if (target) {
    at = target->ScreenToClient(at);
    target->DragDrop(this, at.X, at.Y);
  }
  // With a target the position is in its client coordinates; without one it stays in screen
  // coordinates.
  DoEndDrag(target, at.X, at.Y);
}

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  // Having a handler counts as acceptance unless the handler sets Accept to false; without a
  // handler the control refuses.
  Accept = static_cast<bool>(OnDragOver);
  if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DoStartDrag(TDragObject*& DragObject) {
  if (OnStartDrag) OnStartDrag(this, DragObject);
}

void TControl::DoEndDrag(TObject* Target, int X, int Y) {
  if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

void TControl::DragDrop(TObject* Source, int X, int Y) {
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

// Climbs to the control that has no parent, which may be Control itself. The result is null when
// that topmost control is not a window.
TWinControl* GetParentForm(TControl* Control) {
  if (!Control) return nullptr;
  TControl* current = Control;
  while (current->Parent()) current = current->Parent();
  return dynamic_cast<TWinControl*>(current);
}

// The first single ampersand decides. In "R&&D &Save" the pair is skipped as a literal ampersand,
// then S is compared with VK. An ampersand at the very end marks nothing.
bool IsAccel(WORD VK, const String& Str) {
  for (size_t i = 0; i + 1 < Str.size(); ++i) {
    if (Str[i] != u'&') continue;
    if (Str[i + 1] == u'&') {
      ++i;
      continue;
    }
    char16_t c = Str[i + 1];
    // Only a to z are raised to capitals, as virtual key codes for letters equal the capital
    // letters; other characters are compared as they stand.
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    return c == VK;
  }
  return false;
}
