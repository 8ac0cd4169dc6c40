// TWinControl: children, tab order, focus, keys, alignment and the window behind the control.

#include <QApplication>
#include <algorithm>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Cursors.h"
#include "platform/vcl/Hooks.h"
#include "platform/vcl/NonClient.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/WindowState.h"
#include "platform/win/WinMath.h"
#include "platform/win/WindowHandles.h"

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FBrush(new TBrush) {
  FBrush->SetColor(Color());
}

TWinControl::~TWinControl() {
  Destroying();
  // A window frees the controls it holds, owned or not, as VCL does.
  while (!FControls.empty()) {
    TControl* child = FControls.back();
    RemoveControl(child);
    delete child;
  }
  // By now the children are gone and only this control's own window is left. The brush is freed
  // last, since messages sent during the steps before may still paint with it.
  DestroyHandle();
  SetParent(nullptr);
  delete FBrush;
}

// Asking for the handle creates the window, and those of the parents, if need be. Use
// HandleAllocated to ask without creating anything.
HWND TWinControl::Handle() {
  HandleNeeded();
  return FWindow ? FWindow->handle : nullptr;
}

bool TWinControl::HandleAllocated() const { return FWindow != nullptr; }

// Parents come first, because CreateParams passes the parent's handle on. Creating the parent's
// window also creates those of its children, so this control may already have its window when
// CreateHandle is reached; the check there makes that harmless.
void TWinControl::HandleNeeded() {
  if (FWindow) return;
  if (Parent()) Parent()->HandleNeeded();
  CreateHandle();
}

void TWinControl::CreateHandle() {
  if (!FWindow) CreateWnd();
}

void TWinControl::CreateParams(TCreateParams& Params) {
  Params.Caption = Text();
  Params.Style = Parent() ? (WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS) : (WS_POPUP | WS_CLIPCHILDREN);
  if (FTabStop) Params.Style |= WS_TABSTOP;
  if (!GetEnabled()) Params.Style |= WS_DISABLED;
  Params.X = Left(), Params.Y = Top(), Params.Width = Width(), Params.Height = Height();
  // Reads the parent's window directly instead of calling Handle(), which would create it.
  // PlannedParams runs this method just to learn the styles, and that must not create windows.
  Params.WndParent = Parent() && Parent()->FWindow ? Parent()->FWindow->handle : nullptr;
  Params.WindowClassStyle = 0x0008;  // CS_DBLCLKS
  Params.WinClassName = ClassName();
}

void TWinControl::CreateWnd() {
  // FWindow is set before the first message goes out, so handlers of WM_CREATE and of the size and
  // move messages can already use the handle.
  FWindow = std::make_unique<WindowState>(this);
  ShowCursor();
  SendSystemMessage(this, WM_CREATE, 0, 0);
  SendWindowSize(this);
  SendWindowMove(this);
  // Children get their windows with their parent, in z order.
  for (TControl* child : FControls) {
    if (auto* window = dynamic_cast<TWinControl*>(child)) window->CreateHandle();
  }
  for (TWinControl* child : FTabList) {
    if (child->FWindow) child->FWindow->widget->stackUnder(nullptr);
  }
  // Comes after the children have their windows, so the window appears with its contents in place.
  ApplyShowing();
}

void TWinControl::DestroyWnd() {
  if (!FWindow) return;
  // Sent while the window still exists, so a handler can use the handle one last time.
  SendSystemMessage(this, WM_DESTROY, 0, 0);
  FWindow.reset();
}

// Children lose their windows before their parent does, so each receives WM_DESTROY while the
// windows above it still exist. The controls themselves stay and can get new windows later.
void TWinControl::DestroyHandle() {
  if (!FWindow) return;
  for (TControl* child : FControls) {
    if (auto* window = dynamic_cast<TWinControl*>(child)) window->DestroyHandle();
  }
  DestroyWnd();
}

// Rebuilds the window so that CreateParams is asked again. The windows of all children go with it
// and come back through CreateWnd. Without a window there is nothing to do, since the next
// creation reads the current values anyway.
void TWinControl::RecreateWnd() {
  if (!FWindow) return;
  DestroyHandle();
  HandleNeeded();
}

// Before the window exists, its styles are those it will be made with, so sizes set early
// (a form's client size) already count its frame.
TCreateParams TWinControl::PlannedParams() const {
  TCreateParams params;
  // The cast is needed because CreateParams is not const. No window is created here.
  const_cast<TWinControl*>(this)->CreateParams(params);
  return params;
}

// Once the window exists, its live style counts, which SetWindowLong may have changed since
// creation; before that, the planned one does.
DWORD TWinControl::WindowStyle() const {
  return FWindow ? static_cast<DWORD>(GetWindowLongPtrW(FWindow->handle, GWL_STYLE)) : PlannedParams().Style;
}

DWORD TWinControl::WindowExStyle() const {
  return FWindow ? static_cast<DWORD>(GetWindowLongPtrW(FWindow->handle, GWL_EXSTYLE)) : PlannedParams().ExStyle;
}

void TWinControl::ApplyShowing() {
  if (!FWindow) return;
  // A child counts as shown when its parent merely has a window, even a hidden one. Qt keeps it
  // off the screen until the parent shows.
  const bool show = Visible() && (!Parent() || Parent()->HandleAllocated());
  const DWORD style = WindowStyle();
  // As the system does, before the window is shown or hidden.
  if (show != ((style & WS_VISIBLE) != 0)) SendSystemMessage(this, WM_SHOWWINDOW, show, 0);
  // The style bit changes before the widget does, so painting caused by setVisible already sees
  // WS_VISIBLE.
  SetWindowLongPtrW(FWindow->handle, GWL_STYLE, show ? (style | WS_VISIBLE) : (style & ~WS_VISIBLE));
  // A frame painted while hidden has no caption (it paints only with WS_VISIBLE): paint it again.
  if (show && !(style & WS_VISIBLE)) FWindow->frameInvalid = true;
  // A hidden window shows again the way its style says (SW_SHOWNA lasts one showing).
  if (!show) FWindow->widget->setAttribute(Qt::WA_ShowWithoutActivating, (WindowExStyle() & WS_EX_NOACTIVATE) != 0);
  FWindow->widget->setVisible(show);
  FWindow->widget->setEnabled(GetEnabled());
}

// Each control up the chain must be visible and have a window. Only the topmost one asks Qt
// whether it is really on the screen.
bool TWinControl::Showing() const {
  if (!Visible() || !FWindow) return false;
  return Parent() ? Parent()->Showing() : FWindow->widget->isVisible();
}

void TWinControl::UpdateBoundsRect(const TRect& R) {
  if (!FWindow) return;
  QWidget* widget = FWindow->widget;
  QPoint position(R.Left, R.Top);
  // Bounds count from the parent's client area, but Qt counts from the corner of the parent's
  // widget, frame included. With a top inset of 20, a child at Top 5 is placed at y 25.
  if (Parent() && Parent()->FWindow) {
    const TRect insets = Parent()->NonClientInsets();
    position += QPoint(insets.Left, insets.Top);
  }
  widget->setGeometry(QRect(position, QSize(R.Width(), R.Height())));
  // Follows setGeometry, as the backing has to suit the new size.
  FWindow->EnsureBacking();
}

// Asks by message, so a control that handles WM_NCCALCSIZE decides its own frame. The answer is
// the client rectangle inside a window placed at 0,0. For a 200 by 100 window, an answer of (4,
// 23, 196, 96) gives insets of 4, 23, 4 and 4.
TRect TWinControl::NonClientInsets() const {
  RECT window{0, 0, Width(), Height()};
  const_cast<TWinControl*>(this)->Perform(WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&window));
  return {window.left, window.top, Width() - window.right, Height() - window.bottom};
}

// The frame that the window styles and system metrics give.
static TRect StyleInsets(const TWinControl* window) {
  const DWORD style = window->WindowStyle(), exStyle = window->WindowExStyle();
  // Child windows and those without frame styles get no frame here, only the room for a menu bar.
  if (!(style & (WS_CAPTION | WS_THICKFRAME | WS_DLGFRAME | WS_BORDER)) || window->Parent()) {
    return {0, window->MenuBarHeight(), 0, 0};
  }
  int frameX = 0, frameY = 0;
  if (style & WS_THICKFRAME) {
    frameX = GetSystemMetrics(SM_CXFRAME), frameY = GetSystemMetrics(SM_CYFRAME);
  } else if (style & (WS_DLGFRAME | WS_CAPTION)) {
    frameX = GetSystemMetrics(SM_CXDLGFRAME), frameY = GetSystemMetrics(SM_CYDLGFRAME);
  } else if (style & WS_BORDER) {
    frameX = GetSystemMetrics(SM_CXBORDER), frameY = GetSystemMetrics(SM_CYBORDER);
  }
  int caption = 0;
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME. A title bar needs both, so a plain
  // bit test would be true for a border alone.
  if ((style & WS_CAPTION) == WS_CAPTION) {
    caption = GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  }
  // With a frame of 4, a caption of 19 and no menu bar, the insets are 4, 23, 4 and 4.
  return {frameX, frameY + caption + window->MenuBarHeight(), frameX, frameY};
}

TRect TWinControl::ClientRect() {
  const TRect insets = NonClientInsets();
  // A window smaller than its frame has an empty client area, not a negative one.
  return {0, 0, std::max(0, Width() - insets.Left - insets.Right),
          std::max(0, Height() - insets.Top - insets.Bottom)};
}

// Adds up positions and insets to the topmost window. A form at (100, 50) with insets 4 and 23
// that holds a frameless child at (10, 10) puts the child's origin at (114, 83).
TPoint TWinControl::ClientOrigin() {
  const TRect insets = NonClientInsets();
  if (!Parent()) return {Left() + insets.Left, Top() + insets.Top};
  const TPoint origin = Parent()->ClientOrigin();
  return {origin.X + Left() + insets.Left, origin.Y + Top() + insets.Top};
}

void TWinControl::SetClientSize(int AWidth, int AHeight) {
  const TRect insets = NonClientInsets();
  SetBounds(Left(), Top(), AWidth + insets.Left + insets.Right, AHeight + insets.Top + insets.Bottom);
}

void TWinControl::InsertControl(TControl* AControl) {
  // The parent link is set before the window is created, because CreateParams derives the child
  // style and the parent handle from it.
  AControl->FParent = this;
  FControls.push_back(AControl);
  if (auto* window = dynamic_cast<TWinControl*>(AControl)) {
    FTabList.push_back(window);
    // If this control has no window yet, the child waits for CreateWnd, which creates the windows
    // of all children.
    if (FWindow) window->CreateHandle();
  } else {
    // A control without a window is painted by this one, so this one must paint again.
    Invalidate();
  }
  // 1 in LParam announces an insertion, once the child is in the lists. RemoveControl sends 0
  // while the child is still there.
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
  Realign();
}

// Detaches the child without freeing it; the destructor deletes it separately.
void TWinControl::RemoveControl(TControl* AControl) {
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
  if (auto* window = dynamic_cast<TWinControl*>(AControl)) {
    // The focused control may be the removed window or lie inside it. The focus is taken away
    // first, while the windows concerned still exist.
    if (window->FWindow && FocusedControl() && window->ContainsControl(FocusedControl())) FocusMoved(FocusedControl(), nullptr);
    window->DestroyHandle();
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), window), FTabList.end());
  } else {
    // Done while the parent link is still set, since the parent's window is what shows this
    // control.
    AControl->Invalidate();
  }
  FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
  AControl->FParent = nullptr;
  Realign();
}

void TWinControl::ShowControl(TControl*) {
  if (Parent()) Parent()->ShowControl(this);
}

// A control contains itself. Null is contained nowhere.
bool TWinControl::ContainsControl(TControl* Control) const {
  for (TControl* current = Control; current; current = current->Parent()) {
    if (current == this) return true;
  }
  return false;
}

// Later children lie on top, so the search runs from the back and the first hit is the topmost. A
// child that is skipped does not block the point: one beneath it can still be found.
TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls) {
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* child = *it;
    if (!AllowWinControls && dynamic_cast<TWinControl*>(child)) continue;
    if (!child->Visible() || (!AllowDisabled && !child->GetEnabled())) continue;
    if (child->BoundsRect().Contains(Pos)) return child;
  }
  return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
  // Works on a copy, since a handler may add or remove children and so invalidate iterators. The
  // first child to set a non-zero result ends the round.
  for (TControl* child : std::vector<TControl*>(FControls)) {
    child->WindowProc(Message);
    if (Message.Result != 0) return;
  }
}

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  auto& list = Parent()->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int Value) {
  if (!Parent()) return;
  auto& list = Parent()->FTabList;
  // Removing the control first makes the end of the list a valid position. With three controls and
  // a Value of 5, two remain, the value is clamped to 2 and the control goes last.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  Value = std::clamp(Value, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + Value, this);
}

void TWinControl::SetTabStop(bool Value) {
  if (Value == FTabStop) return;
  FTabStop = Value;
  Perform(CM_TABSTOPCHANGED, 0, 0);
}

// Every control up to the topmost must be visible and enabled; a disabled parent bars all its
// children.
bool TWinControl::CanFocus() {
  for (TWinControl* control = this; control; control = control->Parent()) {
    if (!control->Visible() || !control->GetEnabled()) return false;
  }
  return true;
}

bool TWinControl::Focused() const { return FocusedControl() == this; }

void TWinControl::SetFocus() {
  HandleNeeded();
  QWidget* window = FWindow->widget->window();
  // In a window that is not on the screen the request is dropped, not remembered.
  if (!window->isVisible()) return;
  // Activation comes before setFocus, because Qt gives keyboard focus to a widget only within the
  // active window.
  if (!window->isActiveWindow()) ActivateWindow(window);
  FWindow->widget->setFocus(Qt::OtherFocusReason);
}

// Each child is followed directly by its own descendants, so tabbing goes through a container's
// contents before it reaches the container's next sibling.
std::vector<TWinControl*> TWinControl::GetTabOrderList() {
  std::vector<TWinControl*> list;
  for (TWinControl* child : FTabList) {
    list.push_back(child);
    for (TWinControl* inner : child->GetTabOrderList()) list.push_back(inner);
  }
  return list;
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward,
                                          bool CheckTabStop, bool CheckParent) {
  const std::vector<TWinControl*> list = GetTabOrderList();
  if (list.empty()) return nullptr;
  const int count = static_cast<int>(list.size());
  auto found = std::find(list.begin(), list.end(), CurControl);
  // An unknown or null control starts one step outside the list. With three controls, going
  // forward starts at 2, so the first candidate is 0; going backward starts at 0, so the first
  // candidate is 2.
  int start = found == list.end() ? (GoForward ? count - 1 : 0) : static_cast<int>(found - list.begin());
  int i = start;
  do {
    // Adding count before subtracting keeps the remainder from going negative at index 0. The
    // starting control is tried last, so it is returned itself when no other one qualifies.
    i = GoForward ? (i + 1) % count : (i + count - 1) % count;
    TWinControl* candidate = list[i];
    if (candidate->CanFocus() && (!CheckTabStop || candidate->TabStop()) &&
        (!CheckParent || candidate->Parent() == this)) {
      return candidate;
    }
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // Without the tab stop check only direct children qualify; with it, controls at any depth do.
  if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) next->SetFocus();
}

void TWinControl::SelectFirst() {
  if (TWinControl* first = FindNextControl(nullptr, true, true, false)) first->SetFocus();
}

void TWinControl::DisableAlign() { ++FAlignLevel; }

void TWinControl::EnableAlign() {
  // Calls nest, and only the one that brings the level back to 0 aligns. A surplus call is
  // ignored.
  if (FAlignLevel > 0 && --FAlignLevel == 0) Realign();
}

void TWinControl::Realign() {
  if (FAlignLevel > 0) return;
  AlignAll();
}

void TWinControl::AlignAll() {
  TRect rect = ClientRect();
  ++FAlignLevel;  // moving children must not start another pass
  // Anchored children are placed first, then aligned ones, which take their strips from rect.
  AnchorControls();
  AlignControls(nullptr, rect);
  // Lowered directly, not through EnableAlign, which would call Realign again and never finish.
  --FAlignLevel;
}

namespace {

// One axis of an anchored child: a far-side anchor keeps the distance to the far edge (with both
// anchors the size stretches); with neither, the centre keeps its proportional place.
void AnchorAxis(int start, int size, int originalSpace, int space, bool nearSide, bool farSide,
                int& newStart, int& newSize) {
  // Take start 80 and size 40 while the space grows from 200 to 300. Both anchors give size 140;
  // the far one alone gives start 180; neither moves the centre from 100 to 150, so start becomes
  // 130. The near anchor alone changes nothing.
  newStart = start, newSize = size;
  if (farSide && nearSide) {
    newSize = size + space - originalSpace;
  } else if (farSide) {
    newStart = start + space - originalSpace;
  } else if (!nearSide && originalSpace > 0) {
    newStart = MulDiv(start + size / 2, space, originalSpace) - size / 2;
  }
}

}  // namespace

void TWinControl::AnchorControls() {
  const TRect client = ClientRect();
  for (TControl* child : FControls) {
    // Aligned children get their place from AlignControls instead.
    if (child->Align() != alNone) continue;
    const TSize original = child->FOriginalParentSize;
    if (original.cx <= 0 || original.cy <= 0) {
      // Placed before this window had a size: the rules start from the size it has now.
      child->UpdateAnchorRules();
      continue;
    }
    const TAnchors anchors = child->Anchors();
    if (anchors == TAnchors{akLeft, akTop}) continue;
    // The rules hold the child's bounds at the recorded parent size. Working from them, not from
    // the present bounds, keeps rounding from piling up over many resizes.
    const TRect& rules = child->FAnchorRules;
    int left, top, width, height;
    AnchorAxis(rules.Left, rules.Width(), original.cx, client.Width(), anchors.Contains(akLeft),
               anchors.Contains(akRight), left, width);
    AnchorAxis(rules.Top, rules.Height(), original.cy, client.Height(), anchors.Contains(akTop),
               anchors.Contains(akBottom), top, height);
    // Raised just around this SetBounds, to mark the move as one made by the anchors.
    child->FAnchoring = true;
    child->SetBounds(left, top, width, height);
    child->FAnchoring = false;
  }
}

void TWinControl::FlipChildren(bool AllLevels) {
  if (FControls.empty()) return;
  // Aligning is held back until every child is flipped; otherwise each SetAlign could move
  // children that are still to be mirrored.
  DisableAlign();
  const int width = ClientWidth();
  for (TControl* child : FControls) {
    if (child->Align() == alLeft) {
      child->SetAlign(alRight);
    } else if (child->Align() == alRight) {
      child->SetAlign(alLeft);
    } else {
      // Mirrors the position: in a width of 200, a child at Left 10 with Width 50 goes to 140.
      child->SetLeft(width - child->Left() - child->Width());
    }
    TAnchors anchors = child->Anchors();
    // With both side anchors or neither, the rule is already symmetrical. Only a single one
    // changes sides.
    if (anchors.Contains(akLeft) != anchors.Contains(akRight)) {
      const bool left = anchors.Contains(akLeft);
      anchors >> (left ? akLeft : akRight);
      anchors << (left ? akRight : akLeft);
      child->SetAnchors(anchors);
    }
  }
  if (AllLevels) {
    for (TControl* child : FControls) {
      if (auto* window = dynamic_cast<TWinControl*>(child)) window->FlipChildren(true);
    }
  }
  EnableAlign();
}

// Rect shrinks as strips are handed out, so the order of the alignments decides who gets the
// corners. In 200 by 100, a top child 20 high takes the full width, a left child 30 wide then gets
// a height of 80, and a client child is left with 170 by 80. Children of the same alignment stack
// in list order.
void TWinControl::AlignControls(TControl*, TRect& Rect) {
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* child : FControls) {
      if (child->Align() != align || !child->Visible()) continue;
      switch (align) {
        case alTop:
          child->SetBounds(Rect.Left, Rect.Top, Rect.Width(), child->Height());
          // The height is read again after SetBounds, so Rect shrinks by what the child really
          // occupies.
          Rect.Top += child->Height();
          break;
        case alBottom:
          child->SetBounds(Rect.Left, Rect.Bottom - child->Height(), Rect.Width(), child->Height());
          Rect.Bottom -= child->Height();
          break;
        case alLeft:
          child->SetBounds(Rect.Left, Rect.Top, child->Width(), Rect.Height());
          Rect.Left += child->Width();
          break;
        case alRight:
          child->SetBounds(Rect.Right - child->Width(), Rect.Top, child->Width(), Rect.Height());
          Rect.Right -= child->Width();
          break;
        default:
          // Rect is not reduced here, so several client children cover the same area.
          child->SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
          break;
      }
    }
  }
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  TMessage message{CM_PARENTFONTCHANGED, 0, 0, 0};
  for (TControl* child : FControls) child->WindowProc(message);
}

void TWinControl::Invalidate() {
  if (FWindow) FWindow->InvalidateClient(QRect(QPoint(0, 0), QSize(ClientWidth(), ClientHeight())));
}

void TWinControl::Update() {
  // Paints at once, but only if something is invalid. Repaint invalidates first, to make sure that
  // something is.
  if (FWindow && !FWindow->invalid.isEmpty()) FWindow->PaintPending();
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

// Paints this window and its visible child windows into a foreign DC, handing the DC over in
// WParam, where the message handlers look for it. X and Y are where the client area's corner goes.
void TWinControl::PaintTo(HDC DC, int X, int Y) {
  SaveDC(DC);
  SetViewportOrgEx(DC, X, Y, nullptr);
  IntersectClipRect(DC, 0, 0, ClientWidth(), ClientHeight());
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0);
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  // Restored before the children are painted, so that this window's clip region does not carry
  // over to them.
  RestoreDC(DC, -1);
  for (TControl* child : FControls) {
    auto* window = dynamic_cast<TWinControl*>(child);
    if (window && window->Visible()) window->PaintTo(DC, X + window->Left(), Y + window->Top());
  }
}

// Draws nothing here. What a control draws in it lies beneath its graphic children, which
// PaintHandler paints afterwards.
void TWinControl::PaintWindow(HDC) {}

void TWinControl::PaintHandler(TMessage& Message) {
  // The DC comes with the message when PaintTo sends it; otherwise the window's current paint DC
  // is used. With neither, nothing is painted.
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  if (!dc && FWindow) dc = FWindow->paintDC;
  if (!dc) return;
  PaintWindow(dc);
  PaintControls(dc, nullptr);
}

// Paints the children without windows, from First on or all of them when it is null. A First that
// is not a child paints nothing.
void TWinControl::PaintControls(HDC DC, TControl* First) {
  auto it = First ? std::find(FControls.begin(), FControls.end(), First) : FControls.begin();
  for (; it != FControls.end(); ++it) {
    TControl* child = *it;
    if (dynamic_cast<TWinControl*>(child) || !child->Visible()) continue;
    const int saved = SaveDC(DC);
    POINT origin{};
    GetViewportOrgEx(DC, &origin);
    // Moves the origin so that the child draws from 0,0: with the viewport at (5, 5), a child at
    // (10, 20) gets (15, 25).
    SetViewportOrgEx(DC, origin.x + child->Left(), origin.y + child->Top(), nullptr);
    IntersectClipRect(DC, 0, 0, child->Width(), child->Height());
    child->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    // Goes back to the exact saved level, even if the child left extra saves on the DC.
    RestoreDC(DC, saved);
  }
}

bool TWinControl::IsControlMouseMsg(TMessage& Message) {
  TControl* target = nullptr;
  TControl* captured = CaptureControl();
  // A graphic child that has captured the mouse gets the message wherever the pointer is. If some
  // other control has the capture, no child is looked up and this window handles the message
  // itself.
  if (captured && captured->Parent() == this && !dynamic_cast<TWinControl*>(captured)) {
    target = captured;
  } else if (!captured) {
    auto& mouse = MessageAs<TWMMouse>(Message);
    target = ControlAtPos({mouse.XPos(), mouse.YPos()}, false);
  }
  if (!target) return false;
  auto& mouse = MessageAs<TWMMouse>(Message);
  // The child expects its own coordinates: a click at (50, 30) reaches a child at (40, 10) as (10,
  // 20).
  Message.Result = target->Perform(Message.Msg, Message.WParam,
                                   PointToLParam(mouse.XPos() - target->Left(), mouse.YPos() - target->Top()));
  return true;
}

void TWinControl::WndProc(TMessage& Message) {
  // The range covers moves and the left, right and middle buttons. The wheel message lies just
  // beyond it and stays with the window.
  const bool mouse = Message.Msg >= WM_MOUSEMOVE && Message.Msg <= WM_MBUTTONDBLCLK;
  if (mouse && IsControlMouseMsg(Message)) return;
  TControl::WndProc(Message);
}

bool TWinControl::IsShortCut(TWMKey&) { return false; }

bool TWinControl::DoKeyDown(TWMKey& Message) {
  TWinControl* form = GetParentForm(this);
  // A form that previews keys sees the key first. If its handler sets the key to 0, the control
  // does not get it; a changed key is written back to Message, so the control sees the new value.
  if (form && form != this && form->PreviewKeys() && form->DoKeyDown(Message)) return true;
  WORD key = Message.CharCode();
  KeyDown(key, KeyboardStateToShiftState());
  Message.SetCharCode(key);
  // True means that a handler swallowed the key by setting it to 0, and Dispatch then skips the
  // default handling.
  return key == 0;
}

bool TWinControl::DoKeyUp(TWMKey& Message) {
  TWinControl* form = GetParentForm(this);
  if (form && form != this && form->PreviewKeys() && form->DoKeyUp(Message)) return true;
  WORD key = Message.CharCode();
  KeyUp(key, KeyboardStateToShiftState());
  Message.SetCharCode(key);
  return key == 0;
}

// Same route as DoKeyDown, but with a character instead of a key code and without a shift state.
bool TWinControl::DoKeyPress(TWMKey& Message) {
  TWinControl* form = GetParentForm(this);
  if (form && form != this && form->PreviewKeys() && form->DoKeyPress(Message)) return true;
  char16_t key = static_cast<char16_t>(Message.CharCode());
  KeyPress(key);
  Message.SetCharCode(key);
  return key == 0;
}

void TWinControl::KeyDown(WORD& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(WORD& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char16_t& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// CN_KEYDOWN: the form's shortcuts first, then dialog keys the control does not want.
bool TWinControl::DialogKey(TMessage& Message) {
  auto& key = MessageAs<TWMKey>(Message);
  TWinControl* form = GetParentForm(this);
  if (form && form->IsShortCut(key)) return true;
  // Stays 0 for keys that have no dialog meaning, which ends the test below before any message is
  // sent.
  LRESULT mask = 0;
  switch (key.CharCode()) {
    case VK_TAB:
      mask = DLGC_WANTTAB;
      break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      mask = DLGC_WANTARROWS;
      break;
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_CANCEL:
      mask = DLGC_WANTALLKEYS;
      break;
    default:
      break;
  }
  // The order matters: the control may claim the key through CM_WANTSPECIALKEY or its dialog code,
  // and only an unclaimed key is offered to the form. True means that the form used it.
  return mask && Perform(CM_WANTSPECIALKEY, key.CharCode(), 0) == 0 &&
         (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0 && form &&
         form->Perform(CM_DIALOGKEY, key.CharCode(), key.KeyData()) != 0;
}

void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT:
      return PaintHandler(Message);
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(Message.WParam);
      if (dc) {
        const RECT client{0, 0, ClientWidth(), ClientHeight()};
        // The brush takes the current colour just before it fills. The result is 1 even without a
        // DC, which reports the background as erased.
        FBrush->SetColor(Color());
        FillRect(dc, &client, FBrush->Handle());
      }
      Message.Result = 1;
      return;
    }
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
      Message.Result = DialogKey(Message) ? 1 : 0;
      return;
    case CN_CHAR: {
      TWinControl* form = GetParentForm(this);
      // A control that wants characters keeps them; otherwise the form offers the character to its
      // children as CM_DIALOGCHAR, until one sets a result.
      Message.Result = (Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0 && form &&
                       form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0;
      return;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!DoKeyDown(MessageAs<TWMKey>(Message))) DefaultHandler(Message);
      return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (!DoKeyUp(MessageAs<TWMKey>(Message))) DefaultHandler(Message);
      return;
    case WM_CHAR:
      if (!DoKeyPress(MessageAs<TWMKey>(Message))) DefaultHandler(Message);
      return;
    case CM_DIALOGKEY:
      // Only the topmost control moves the focus on Tab, and Ctrl+Tab is left out. All other
      // dialog keys go down through the children until one answers.
      if (!Parent() && Message.WParam == VK_TAB && !KeyboardStateToShiftState().Contains(ssCtrl)) {
        SelectNext(FocusedControl(), !KeyboardStateToShiftState().Contains(ssShift), true);
        Message.Result = 1;
        return;
      }
      return Broadcast(Message);
    case CM_DIALOGCHAR:
      return Broadcast(Message);
    case WM_NEXTDLGCTL:
      if (!Parent()) {
        // A non-zero LParam means that WParam is the handle of the window to focus. Otherwise
        // WParam gives the direction: 0 for the next control, anything else for the previous one.
        if (Message.LParam) {
          if (auto* target = FindControl(reinterpret_cast<HWND>(Message.WParam))) target->SetFocus();
        } else {
          SelectNext(FocusedControl(), Message.WParam == 0, true);
        }
        return;
      }
      break;
    case CM_ENTER:
      return DoEnter();
    case CM_EXIT:
      return DoExit();
    case CM_COLORCHANGED: {
      FBrush->SetColor(Color());
      TMessage parentColor{CM_PARENTCOLORCHANGED, 0, 0, 0};
      // The children are told first and decide themselves what the parent's new colour means for
      // them.
      for (TControl* child : FControls) child->WindowProc(parentColor);
      Invalidate();
      return;
    }
    case CM_ENABLEDCHANGED:
    case CM_VISIBLECHANGED:
      ApplyShowing();
      Invalidate();
      return;
    case CM_TEXTCHANGED:
      // Only a top-level window has a title to update.
      if (FWindow && !Parent()) {
        FWindow->widget->setWindowTitle(QString::fromStdU16String(Text()));
        FWindow->frameInvalid = true;  // the title bar shows the text
        FWindow->widget->update();
      }
      Invalidate();
      return;
    case WM_SIZE:
      Realign();
      // Breaks instead of returning, so the base class handles the size message too.
      break;
    default:
      break;
  }
  TControl::Dispatch(Message);
}

// The cursor for a hit-test code over this window: over the client area the screen's cursor,
// else that of the graphic child under the mouse, else the window's own; sizing cursors on the
// frame.
TCursor TWinControl::CursorFor(LRESULT HitTest) {
  switch (HitTest) {
    case HTCLIENT: {
      if (Screen->Cursor() != crDefault) return Screen->Cursor();
      POINT cursor{};
      GetCursorPos(&cursor);
      TControl* under = ControlAtPos(ScreenToClient({cursor.x, cursor.y}), false);
      if (under && under->Cursor() != crDefault) return under->Cursor();
      return Cursor() != crDefault ? Cursor() : crArrow;
    }
    case HTLEFT: case HTRIGHT: return crSizeWE;
    case HTTOP: case HTBOTTOM: return crSizeNS;
    case HTTOPLEFT: case HTBOTTOMRIGHT: return crSizeNWSE;
    case HTTOPRIGHT: case HTBOTTOMLEFT: return crSizeNESW;
    default: return crArrow;
  }
}

// SetWindowLong changed a style: the frame follows its bits; clicks pass through a
// WS_EX_TRANSPARENT window and a WS_EX_NOACTIVATE one never takes activation.
void TWinControl::ApplyStyleChange(bool Extended, const STYLESTRUCT& Change) {
  QWidget* widget = FWindow->widget;
  // Exclusive or leaves just the bits that differ between the old and the new style.
  const DWORD changed = Change.styleOld ^ Change.styleNew;
  if (Extended) {
    const bool transparent = Change.styleNew & WS_EX_TRANSPARENT;
    if ((changed & WS_EX_TRANSPARENT) && widget->isWindow()) {
      // Qt hides a window when its flags change, so one that was visible has to be shown again.
      // The same holds for the flag below.
      const bool shown = widget->isVisible();
      widget->setWindowFlag(Qt::WindowTransparentForInput, transparent);
      if (shown) widget->show();
    }
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, transparent);
    const bool noActivate = Change.styleNew & WS_EX_NOACTIVATE;
    widget->setAttribute(Qt::WA_ShowWithoutActivating, noActivate);
    if ((changed & WS_EX_NOACTIVATE) && widget->isWindow()) {
      const bool shown = widget->isVisible();
      widget->setWindowFlag(Qt::WindowDoesNotAcceptFocus, noActivate);
      if (shown) widget->show();
    }
  } else if (changed & (WS_CAPTION | WS_THICKFRAME | WS_DLGFRAME | WS_BORDER)) {
    FWindow->frameInvalid = true;
    FWindow->invalid += QRect(QPoint(0, 0), widget->size());
    widget->update();
    // Another frame means other insets, so the client area the children are aligned in has
    // changed.
    Realign();
  }
}

void TWinControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE:
      // With WParam FALSE, LParam points to a plain RECT, the form NonClientInsets sends. The
      // window rectangle is shrunk in place to the client area.
      if (!Message.WParam) {
        auto* window = reinterpret_cast<RECT*>(Message.LParam);
        const TRect insets = StyleInsets(this);
        window->left += insets.Left, window->top += insets.Top;
        window->right -= insets.Right, window->bottom -= insets.Bottom;
      }
      return;
    case WM_MOUSEACTIVATE:
      // The parent decides first, as the system's default does.
      if (Parent()) Message.Result = Parent()->Perform(Message.Msg, Message.WParam, Message.LParam);
      // Only when no parent gave an answer does the click activate the window.
      if (!Message.Result) Message.Result = MA_ACTIVATE;
      return;
    case WM_STYLECHANGED:
      if (FWindow) ApplyStyleChange(Message.WParam == static_cast<WPARAM>(GWL_EXSTYLE),
                                    *reinterpret_cast<const STYLESTRUCT*>(Message.LParam));
      return;
    case WM_SETCURSOR:
      // The parent may set the cursor first; a non-zero answer from it ends the matter.
      if (Parent() && Parent()->Perform(Message.Msg, Message.WParam, Message.LParam)) {
        Message.Result = TRUE;
      } else if (FWindow && reinterpret_cast<HWND>(Message.WParam) == FWindow->handle) {
        // The low word of LParam is the hit-test code. It is read as signed, since some of these
        // codes are negative.
        FWindow->widget->setCursor(QCursorFor(Screen->Cursors(CursorFor(static_cast<SHORT>(Message.LParamLo())))));
        Message.Result = TRUE;
      }
      return;
    case WM_CONTEXTMENU:
      if (Parent()) Message.Result = Parent()->Perform(Message.Msg, Message.WParam, Message.LParam);
      return;
    case WM_NCHITTEST: {
      // Client area, caption and the resizing frame of an emulated top-level frame.
      const TPoint client = ScreenToClient({static_cast<SHORT>(Message.LParamLo()), static_cast<SHORT>(Message.LParamHi())});
      const TRect insets = NonClientInsets();
      const TRect clientRect = ClientRect();
      if (clientRect.Contains(client)) {
        Message.Result = HTCLIENT;
        return;
      }
      // Shifts from client to window coordinates: with a left inset of 4, a point 2 pixels inside
      // the window edge has client X -2 and x 2.
      const int x = client.X + insets.Left, y = client.Y + insets.Top;
      const bool sizing = (WindowStyle() & WS_THICKFRAME) != 0;
      // At least 1, so a sizable window without a left inset still has an edge to grab.
      const int frame = std::max(insets.Left, 1);
      if (sizing) {
        const bool left = x < frame, right = x >= Width() - frame, top = y < frame, bottom = y >= Height() - frame;
        // Corners are tested before edges, because a point in a corner also satisfies both edge
        // tests.
        if (top && left) Message.Result = HTTOPLEFT;
        else if (top && right) Message.Result = HTTOPRIGHT;
        else if (bottom && left) Message.Result = HTBOTTOMLEFT;
        else if (bottom && right) Message.Result = HTBOTTOMRIGHT;
        else if (left) Message.Result = HTLEFT;
        else if (right) Message.Result = HTRIGHT;
        else if (top) Message.Result = HTTOP;
        else if (bottom) Message.Result = HTBOTTOM;
        if (Message.Result) return;
      }
      if (const LRESULT button = CaptionButtonAt(this, x, y); button != HTNOWHERE) {
        Message.Result = button;
        return;
      }
      // The caption lies between the top frame and the menu bar. With a top inset of 42, a menu
      // bar of 19 and a frame of 4, rows 4 to 22 are caption and the rest is border.
      Message.Result = y < insets.Top - MenuBarHeight() && y >= frame ? HTCAPTION : HTBORDER;
      return;
    }
    default:
      break;
  }
  // Only top-level windows have the emulated frame. What it does not handle goes on to the base
  // class.
  if (!Parent() && NonClientDefault(this, Message)) return;
  TControl::DefaultHandler(Message);
}
