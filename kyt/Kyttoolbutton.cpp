// The tool button's style, group, corner and pop-up menu: what a press, a release, the Return
// key and the pop-up timer do, and the corner drawn over the button's face.

#include "kyt/Kyttoolbutton.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

int Saturate(std::int64_t Value) {
  return static_cast<int>(std::clamp<std::int64_t>(Value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

}  // namespace

TKytToolButton::TKytToolButton(TComponent* AOwner) : TKytButton(AOwner) {
  SetTabStop(false);
  SetWidth(24);
  SetHeight(24);
}

TKytToolButton::~TKytToolButton() {
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
}

void TKytToolButton::SetBtnStyle(TKytToolButtonStyle Value) {
  FToolStyle = Value;
  // The button's toggle form shows Down; a tool button only ever goes down by a press.
  TKytButton::SetBtnStyle(Value == tbsToolButton ? bsChecks : bsButton);
  Invalidate();
}

void TKytToolButton::SetDown(bool Value) {
  if (Value == FDown || FToolStyle == tbsButton) return;
  TKytButton::SetDown(Value);
  if (Value) ClearDownInGroup();
}

void TKytToolButton::ClearDownInGroup() {
  TWinControl* parent = Parent();
  if (!parent) return;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* other = dynamic_cast<TKytToolButton*>(parent->Controls(i));
    if (other && other != this && other->Down() && other->FGroup == FGroup) other->SetDown(false);
  }
}

void TKytToolButton::SetCornerColor(TColor Value) {
  FCornerColor = Value;
  Invalidate();
}

void TKytToolButton::SetCornerVisible(bool Value) {
  FCornerVisible = Value;
  Invalidate();
}

void TKytToolButton::SetCornerPos(unsigned Value) {
  FCornerOffset = Value;
  Invalidate();
}

void TKytToolButton::SetCornerSize(unsigned Value) {
  FCornerSize = Value;
  Invalidate();
}

// The menu is watched, so that a menu freed first leaves no dangling pointer behind.
void TKytToolButton::SetPopupMenu(TPopupMenu* Value) {
  if (Value == FPopupMenu) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

void TKytToolButton::Notification(TComponent* AComponent, TOperation Operation) {
  TKytButton::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TKytToolButton::StartPopupTimer() {
  FPopupTimer = std::make_unique<TTimer>(nullptr);
  FPopupTimer->SetInterval(static_cast<UINT>(FPopupInterval));
  FPopupTimer->OnTimer = [this](TObject* Sender) { OnPopupTimer(Sender); };
}

// Called from its own timer the timer only stops: it is freed by the next press or release.
void TKytToolButton::OnPopupTimer(TObject* Sender) {
  if (FPopupTimer && Sender == FPopupTimer.get())
    FPopupTimer->SetEnabled(false);
  else
    FPopupTimer.reset();
  FPressed = false;
  FHot = false;
  if (FToolStyle == tbsButton) FDown = false;
  Invalidate();
  bool allow = true;
  if (OnPopup) OnPopup(this, allow);
  if (!allow || !FPopupMenu) return;
  const TPoint at = ClientToScreen(FPopupMenuPosition == tmpRight ? TPoint(Width() + 1, 0) : TPoint(0, Height() + 1));
  FPopupMenu->Popup(at.X, at.Y);
}

void TKytToolButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FHot = Enabled();
  FDown = true;  // shows only in tbsToolButton: a right press selects a tool too
  TKytButton::MouseDown(Button, Shift, X, Y);
  ClearDownInGroup();
  FPopupTimer.reset();
  // The zone beyond the corner triangle's long side, whether or not the corner shows.
  const std::int64_t zone = std::int64_t{Width()} + Height() - 2 * std::int64_t{FCornerOffset} - FCornerSize;
  if (std::int64_t{X} + Y >= zone)
    OnPopupTimer(nullptr);
  else if (FPopupInterval != 0)
    StartPopupTimer();
}

// A release does not stop the timer of a right press: that menu opens after the interval.
void TKytToolButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FPressed) {
    FPressed = false;
    FPopupTimer.reset();
    if (X >= 0 && Y >= 0 && X < Width() && Y < Height() && Enabled()) {
      if (FToolStyle == tbsButton) FDown = false;
      PaintNow();
      if (OnClick) OnClick(this);
      if (FPopupInterval == 0) OnPopupTimer(nullptr);
    } else {
      PaintNow();
    }
  } else {
    PaintNow();
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

// Return held acts as one left press at the centre, however often the key repeats.
void TKytToolButton::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_KEYDOWN) {
    if (Message.WParam == VK_RETURN && !FKeyPressed) {
      FKeyPressed = true;
      MouseDown(mbLeft, {}, Width() / 2, Height() / 2);
    }
    return;
  }
  TKytButton::Dispatch(Message);
}

// A filled triangle in the bottom-right corner: in the skin's and the theme's text colour, else
// in CornerColor.
void TKytToolButton::PaintOver(TCanvas* Canvas) {
  if (!FCornerVisible) return;
  TColor colour = FCornerColor;
  if (SkinElement())
    colour = clWindowText;
  else if (Themed())
    colour = Enabled() ? Font()->Color() : cl3DDkShadow;
  const std::int64_t right = std::int64_t{Width()} - FCornerOffset, bottom = std::int64_t{Height()} - FCornerOffset;
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(colour);
  Canvas->Pen()->SetColor(colour);
  Canvas->Polygon({TPoint(Saturate(right), Saturate(bottom)), TPoint(Saturate(right), Saturate(bottom - FCornerSize)),
                   TPoint(Saturate(right - FCornerSize), Saturate(bottom))});
}
