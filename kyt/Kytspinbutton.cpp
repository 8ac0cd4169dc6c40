// The spin button's properties, skin binding and mouse handling.

#include "kyt/Kytspinbutton.h"

#include "platform/vcl/Screen.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/win/Messages.h"

TKytSpinButton::TKytSpinButton(TComponent* AOwner) : TKytSkinned(AOwner, u"TKytSpinButton", {u"SPIN"}) {
  // Every button installs it again; the screen frees the one it replaces.
  Screen->SetCursors(crKytVSplit, LoadCursor(nullptr, u"MY_VSPLIT"));
}

TKytSpinButton::~TKytSpinButton() = default;

// FOwnEnabled holds the button's own state for the mouse handlers: while it is false they record
// no press and pass no mouse event on.
void TKytSpinButton::SetEnabled(bool Value) {
  FOwnEnabled = Value;
  TKytSkinned::SetEnabled(Value);
  Refresh();
}

void TKytSpinButton::Refresh() {
  if (HandleAllocated()) Paint();
}

bool TKytSpinButton::FitsSkinElement(const TKytSkinElement& Element) const {
  return Element.GetPicturesCount() >= (Element.Masked ? 40 : 20);
}

// The right edge stays where it is.
void TKytSpinButton::ApplySkinWidth() {
  const int width = Element()->GetPicture(0)->Width();
  // With Left 100, width 16 and a picture 20 wide, Left becomes 96 and the right edge stays at
  // 116.
  if (width != Width()) SetBounds(Left() + Width() - width, Top(), width, Height());
}

void TKytSpinButton::SkinChanged() {
  if (Element()) ApplySkinWidth();
  FBackground.reset();
  Invalidate();
}

// The rows strictly between M - 2 and M + 2.
bool TKytSpinButton::InBand(int Y) const {
  // A height of 21 gives m = 10, so the band is rows 9, 10 and 11.
  const int m = Height() / 2;
  return FSeparateButton && Y > m - 2 && Y < m + 2;
}

void TKytSpinButton::UpdateCursor() { SetCursor(FBandHot || FBandPressed ? crKytVSplit : crDefault); }

void TKytSpinButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    // On a disabled button this stores false and the half test below runs, but that stores false
    // as well.
    if (InBand(Y)) FBandPressed = FOwnEnabled;
    if (!FBandPressed) {
      // A press on the middle row belongs to the upper half.
      if (Y > Height() / 2)
        FLowerPressed = FOwnEnabled;
      else
        FUpperPressed = FOwnEnabled;
    }
    UpdateCursor();
  }
  Refresh();
  // Raised after the flags are set and painted, so the owner's handler can already read the held
  // half from InButton.
  if (OnMouseDown && FOwnEnabled) OnMouseDown(this, Button, Shift, X, Y);
}

void TKytSpinButton::MouseMove(TShiftState Shift, int X, int Y) {
  bool repaint = false;
  // While a part is held the hot flags stay frozen, so dragging across the button does not light
  // another part. MouseUp works them out again.
  if (!FUpperPressed && !FLowerPressed && !FBandPressed) {
    if (InBand(Y)) {
      // Repaint only when the flag really changes; otherwise each mouse move would paint the
      // button.
      repaint = FBandHot != FOwnEnabled;
      FBandHot = FOwnEnabled;
      FUpperHot = FLowerHot = false;
    } else {
      FBandHot = false;
      const bool lower = Y > Height() / 2;
      bool& hot = lower ? FLowerHot : FUpperHot;
      repaint = hot != FOwnEnabled;
      hot = FOwnEnabled;
      (lower ? FUpperHot : FLowerHot) = false;
    }
  }
  UpdateCursor();
  if (repaint) Refresh();
  if (OnMouseMove && FOwnEnabled) OnMouseMove(this, Shift, X, Y);
}

void TKytSpinButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Cleared before OnMouseUp is raised, so InButton already returns 0 in that handler.
  FUpperPressed = FLowerPressed = FBandPressed = false;
  const int d = FSeparateButton ? 2 : 0;
  const TRect client = ClientRect();
  const int m = client.Height() / 2;
  const TPoint point{X, Y};
  // The flags come from the release point, which may lie outside the button after a drag; then no
  // part stays lit.
  FUpperHot = PtInRect(Rect(0, 0, client.Width(), m - d), point);
  FLowerHot = PtInRect(Rect(0, m + d, client.Width(), client.Height()), point);
  if (d == 2) {
    FBandHot = PtInRect(Rect(0, m - 2, client.Width(), m + 2), point);
    UpdateCursor();
  }
  Refresh();
  if (OnMouseUp && FOwnEnabled) OnMouseUp(this, Button, Shift, X, Y);
}

void TKytSpinButton::Click() {
  if (FOwnEnabled) TKytSkinned::Click();
}

void TKytSpinButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOVE:
    case WM_SIZE:
    case MSG_REFRESHBKGRND:
      // The cached picture shows what lies behind the old place or size, so it is dropped here.
      FBackground.reset();
      return;
    case WM_ERASEBKGND:
      // A nonzero result tells Windows the background is done, which avoids flicker before Paint.
      Message.Result = 1;
      return;
    case CM_MOUSEENTER: {
      POINT cursor{};
      GetCursorPos(&cursor);
      // The real cursor position is replayed as a mouse move, so the part under the pointer lights
      // at once on entry.
      const TPoint at = ScreenToClient(TPoint{cursor.x, cursor.y});
      MouseMove({}, at.X, at.Y);
      break;
    }
    case CM_MOUSELEAVE:
      FUpperHot = FLowerHot = FBandHot = false;
      Refresh();
      break;
    default:
      return TKytSkinned::Dispatch(Message);
  }
  // The owner draws its own hover look from these.
  if (Parent()) SendMessageW(Parent()->Handle(), Message.Msg, 0, Message.LParam);
}
