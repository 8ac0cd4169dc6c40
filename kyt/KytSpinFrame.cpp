/*
 * Joins an edit and a spin button into one framed control. Setters store their value and, where it
 * concerns the button, pass it on if the button exists; CreateWnd makes both children and hands
 * them the stored values, so properties can be set before there is a window. Style, size and skin
 * changes lead to MyReSize, which places the children, and then to new frame pictures for the
 * resulting size. Mouse and edit events keep FHot and FFocused, from which Paint picks the active
 * or the normal look.
 */
#include "kyt/KytSpinFrame.h"

#include <algorithm>
#include <memory>

#include "kyt/Zorbthememanager.h"
#include "platform/vcl/WindowFunctions.h"

// The comparison is exact: Shift and Ctrl together, or either one with a mouse button down, do not
// count as a large step.
bool WheelWithLargeStep(TShiftState Shift) { return Shift == TShiftState{ssShift} || Shift == TShiftState{ssCtrl}; }

TKytSpinFrame::TKytSpinFrame(TComponent* AOwner)
    : TKytSkinned(AOwner, u"TKytSpin", {u"EDIT"}), FTimer(new TTimer(this)) {
  // Switched off here so that no repeat tick arrives until the timer is turned on.
  FTimer->SetEnabled(false);
  FTimer->OnTimer = [this](TObject*) { RepeatTick(); };
  SetTabStop(true);
}

// The style decides how far the button stays from the border, so a repaint alone would not be
// enough.
void TKytSpinFrame::SetStyle(TKytBorderStyle Value) {
  FStyle = Value;
  if (FButton) FButton->SetStyle(Value);
  ResizeAndRebuild();
}

void TKytSpinFrame::SetEnabled(bool Value) {
  // The own flag also sets the state of children created later and decides whether the mouse can
  // make the frame hot.
  FOwnEnabled = Value;
  TKytSkinned::SetEnabled(Value);
  if (FEdit) FEdit->SetEnabled(Value);
  if (FButton) FButton->SetEnabled(Value);
  Invalidate();
}

void TKytSpinFrame::SetGradient(bool Value) {
  FGradient = Value;
  if (FButton) FButton->SetGradient(Value);
  Invalidate();
}

void TKytSpinFrame::SetActiveBorderColor(TColor Value) {
  FActiveBorderColor = Value;
  if (FButton) FButton->SetActiveBorderColor(Value);
  Invalidate();
}

void TKytSpinFrame::SetBorderColor(TColor Value) {
  FBorderColor = Value;
  if (FButton) FButton->SetBorderColor(Value);
  Invalidate();
}

void TKytSpinFrame::SetFaceColor(TColor Value) {
  FFaceColor = Value;
  Invalidate();
}

void TKytSpinFrame::SetActiveFaceColor(TColor Value) {
  FActiveFaceColor = Value;
  Invalidate();
}

void TKytSpinFrame::SetSBFaceColor(TColor Value) {
  FSBFaceColor = Value;
  if (FButton) FButton->SetFaceColor(Value);
}

void TKytSpinFrame::SetSBActiveFaceColor(TColor Value) {
  FSBActiveFaceColor = Value;
  if (FButton) FButton->SetActiveFaceColor(Value);
}

void TKytSpinFrame::SetSBDownFaceColor(TColor Value) {
  FSBDownFaceColor = Value;
  if (FButton) FButton->SetDownFaceColor(Value);
}

void TKytSpinFrame::SetSBFaceColorEnd(TColor Value) {
  FSBFaceColorEnd = Value;
  if (FButton) FButton->SetFaceColorEnd(Value);
  Invalidate();
}

void TKytSpinFrame::SetSBActiveFaceColorEnd(TColor Value) {
  FSBActiveFaceColorEnd = Value;
  if (FButton) FButton->SetActiveFaceColorEnd(Value);
  Invalidate();
}

void TKytSpinFrame::SetSBDownFaceColorEnd(TColor Value) {
  FSBDownFaceColorEnd = Value;
  if (FButton) FButton->SetDownFaceColorEnd(Value);
  Invalidate();
}

void TKytSpinFrame::SetSkinContainer(TKytSkinContainer* Value) {
  // The button is served first, so that the layout started by the frame's own SkinChanged finds it
  // already holding the new container.
  if (FButton) FButton->SetSkinContainer(Value);
  TKytSkinned::SetSkinContainer(Value);
}

void TKytSpinFrame::SetSkinPostfix(const String& Value) {
  if (FButton) FButton->SetSkinPostfix(Value);
  TKytSkinned::SetSkinPostfix(Value);
}

void TKytSpinFrame::CreateWnd() {
  TKytSkinned::CreateWnd();
  SetColor(FFaceColor);
  // The null tests let CreateWnd run again for a recreated window without making second children.
  if (!FEdit) {
    FEdit = CreateEdit();
    FEdit->SetParent(this);
    FEdit->SetEnabled(FOwnEnabled);
    FEdit->SetBounds(3, 3, Width() - 21, Height() - 6);
    FEdit->SetBorderStyle(bsNone);
    // The frame itself is the tab stop and hands the focus on, so Tab halts here once and not
    // twice.
    FEdit->SetTabStop(false);
    FEdit->OnEnter = [this](TObject*) {
      FFocused = true;
      EditEntered();
    };
    FEdit->OnExit = [this](TObject*) {
      FFocused = false;
      EditExited();
    };
    // The focused edit hears the wheel first; the spin steps by it.
    FEdit->OnMouseWheel = [this](TObject*, TShiftState Shift, int Delta, TPoint, bool& Handled) {
      Wheel(Shift, Delta);
      // Set whatever the step did, so that the same wheel turn is not handled a second time
      // further on.
      Handled = true;
    };
  }
  if (!FButton) {
    FButton = new TKytSpinButton(this);
    FButton->SetParent(this);
    FButton->SetEnabled(FOwnEnabled);
    FButton->SetStyle(FStyle);
    // MyReSize takes the space to reserve from this width, so it is set before the first layout.
    FButton->SetWidth(GetSystemMetrics(SM_CXVSCROLL));
    FButton->SetBorderColor(FBorderColor);
    FButton->SetActiveBorderColor(FActiveBorderColor);
    FButton->SetFaceColor(FSBFaceColor);
    FButton->SetActiveFaceColor(FSBActiveFaceColor);
    FButton->SetDownFaceColor(FSBDownFaceColor);
    FButton->SetFaceColorEnd(FSBFaceColorEnd);
    FButton->SetActiveFaceColorEnd(FSBActiveFaceColorEnd);
    FButton->SetDownFaceColorEnd(FSBDownFaceColorEnd);
    FButton->SetGradient(FGradient);
    FButton->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
      ButtonDown(Button, Shift, X, Y);
    };
    FButton->OnMouseMove = [this](TObject*, TShiftState Shift, int X, int Y) { ButtonMove(Shift, X, Y); };
    FButton->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
      ButtonUp(Button, Shift, X, Y);
    };
    FButton->SetSeparateButton(true);
    // The postfix goes in before the container, so that it is in place when the button binds.
    FButton->SetSkinPostfix(SkinPostfix());
    FButton->SetSkinContainer(SkinContainer());
  }
  UpdateThemed();
  // Needed even after UpdateThemed, which returns without a layout when the themed state has not
  // changed.
  MyReSize();
}

// The edit holds the real focus, so its events are passed on as the frame's own OnEnter and
// OnExit.
void TKytSpinFrame::EditEntered() {
  Invalidate();
  if (OnEnter) OnEnter(this);
}

void TKytSpinFrame::EditExited() {
  Invalidate();
  if (OnExit) OnExit(this);
}

// The window system does not move the focus on from inside a focus change (CM_ENTER).
void TKytSpinFrame::SetFocus() {
  TKytSkinned::SetFocus();
  if (FEdit && !FEdit->Focused()) FocusEdit();
}

void TKytSpinFrame::FocusEdit() {
  // A hidden or disabled edit is left alone.
  if (FEdit && FEdit->CanFocus()) FEdit->SetFocus();
}

void TKytSpinFrame::UpdateThemed() {
  const bool themed = BindingThemed();
  // Without an edit FThemed keeps its old value, so the call in CreateWnd still sees the
  // difference and applies the border.
  if (themed == FThemed || !FEdit) return;
  FThemed = themed;
  FEdit->SetBorderStyle(themed ? bsSingle : bsNone);
  MyReSize();
}

void TKytSpinFrame::ThemaChanged(bool) { UpdateThemed(); }

void TKytSpinFrame::SkinChanged() {
  if (TKytSkinElement* element = Element()) {
    TakeSkinLook(element, FFaceColor, FActiveFaceColor, Font());
    ResizeAndRebuild();
  } else {
    FPictures.Clear();
  }
  UpdateThemed();
  Invalidate();
}

// MyReSize comes first because it may change the frame's size, and the pictures have to match the
// final one. Before there is a window nothing happens.
void TKytSpinFrame::ResizeAndRebuild() {
  if (!HandleAllocated()) return;
  MyReSize();
  FPictures.Generate(this, Element());
  Invalidate();
}

// Places the edit and the button, enlarging the frame where the content needs it. Changing the
// size here can bring WM_SIZE back into this method through Dispatch; that ends because the nested
// pass finds the size already sufficient.
void TKytSpinFrame::MyReSize() {
  if (!FEdit) return;
  int bw = FButton && FButton->Width() > 0 ? FButton->Width() : GetSystemMetrics(SM_CXVSCROLL);
  Canvas()->Font()->Assign(FEdit->Font());
  const bool fills = FThemed && ThemedEditFillsFrame();
  // The sample mixes tall letters with descenders, so the height fits a full text line of the
  // edit's font.
  if (!fills) FEdit->SetHeight(Canvas()->TextHeight(u"Ajgyp12") + 2);
  TKytSkinElement* element = Element();
  TKytFrameInsets insets;
  if (element) {
    insets = FrameInsets(element);
    const int margin = ElementData(element, 0);
    const int inner = FEdit->Height();
    // Grows but never shrinks: with insets of 3 and 3 and an edit 17 high, a frame of 20 leaves 14
    // and becomes 23.
    if (Height() - (insets.Top + insets.Bottom) < inner) SetHeight(inner + insets.Top + insets.Bottom);
    // Centred vertically, with the button's width kept free: 120 wide, insets 2 and 2, button 17
    // and margin 4 leave 95. A frame too narrow gives 0, not a negative width.
    FEdit->SetBounds(insets.Left + margin, (Height() - inner) / 2,
                     std::max(Width() - insets.Left - insets.Right - bw - margin, 0), inner);
  } else if (fills) {
    bw = FButton ? FButton->Width() : bw;
    // Here the edit draws the border, so the frame takes its height and the button lies over its
    // right end, one pixel inside.
    SetHeight(FEdit->Height());
    FEdit->SetBounds(0, 0, Width(), FEdit->Height());
  } else {
    if (Height() < 16) SetHeight(16);
    // With a button of 17, a width below 19 is raised to 24.
    if (Width() < bw + 2) SetWidth(bw + 7);
    FEdit->SetBounds(3, 3, std::max(Width() - bw - 4, 0), std::max(Height() - 6, 0));
  }
  // The edit is placed even without a button; this happens in themed layouts that run before the
  // button is made.
  if (!FButton) return;
  if (element)
    FButton->SetBounds(Width() - insets.Right - FButton->Width(), insets.Top, FButton->Width(),
                       Height() - insets.Top - insets.Bottom);
  else if (FThemed)
    FButton->SetBounds(Width() - bw - 1, 1, FButton->Width(), Height() - 2);
  else if (FStyle == sRect3D)
    FButton->SetBounds(Width() - bw - 2, 2, bw, Height() - 4);
  else
    FButton->SetBounds(Width() - bw, 0, bw, Height());
}

void TKytSpinFrame::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKytSkinned::MouseDown(Button, Shift, X, Y);
  FocusEdit();
  Invalidate();
}

void TKytSpinFrame::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKytSkinned::MouseUp(Button, Shift, X, Y);
  Invalidate();
}

void TKytSpinFrame::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOVE:
    case MSG_REFRESHBKGRND:
      if (HandleAllocated()) {
        FPictures.Generate(this, Element());
        Invalidate();
      }
      return;
    case WM_SIZE:
      return ResizeAndRebuild();
    case WM_ERASEBKGND:
      // Reports the background as erased, which avoids flicker; Paint covers the area itself.
      Message.Result = 1;
      return;
    case CM_MOUSEENTER:
      FHot = FOwnEnabled;
      return Invalidate();
    case CM_MOUSELEAVE:
      FHot = false;
      return Invalidate();
    case CM_ENTER:
      // Focus arriving at the frame, for example by Tab, goes straight on to the edit.
      return FocusEdit();
    case CM_MOUSEWHEEL: {
      auto& wheel = MessageAs<TCMMouseWheel>(Message);
      Wheel(KeysToShiftState(wheel.Keys()), wheel.WheelDelta());
      // Marks the turn as used, so that it does not travel on to a parent that scrolls.
      Message.Result = 1;
      return;
    }
    default:
      return TKytSkinned::Dispatch(Message);
  }
}

void TKytSpinFrame::Paint() {
  if (!Parent()) return;
  if (FThemed) return PaintThemed();
  const bool active = FHot || FFocused;
  const TColor face = active ? FActiveFaceColor : FFaceColor;
  SetColor(face);
  // The edit covers part of the frame, so it has to change colour together with it.
  if (FEdit) FEdit->SetColor(face);
  if (Element()) {
    // Removes a window shape left over from a plain style, which would otherwise clip the skin's
    // picture.
    SetWindowRgn(Handle(), nullptr, true);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(Width(), Height());
    FPictures.Draw(bitmap->Canvas(), active);
    Canvas()->Draw(0, 0, bitmap.get());
    return;
  }
  ApplyFrameRegion(this, FStyle);
  DrawPlainFrame(Canvas(), Width(), Height(), FStyle, active, face, active ? FActiveBorderColor : FBorderColor);
}
