#pragma once
// The published side both scales share over their different bases: the properties with their
// setters, the label and column members, the swallowed mouse and messages, the window region of
// the round style and the paint through TScalePainter. A scale says where its working colours
// come from (Look).
//
// TPosition lists left, right, top, bottom and TBorder 3D, flat, flat round, in that order.

#include <utility>

#include "kyt-media/ScaleCore.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/vcl/rtl/Messages.h"

template <class Base, class TPosition, class TBorder>
class TScaleControl : public Base {
 public:
  explicit TScaleControl(TComponent* AOwner) : Base(AOwner) {
    // No click events: a mouse click raises no OnClick.
    this->SetControlStyle({csCaptureMouse, csDoubleClicks});
    this->SetTabStop(true);
  }

  TPosition ScalePosition() const { return FScalePosition; }
  void SetScalePosition(TPosition Value) { FScalePosition = Value, this->Invalidate(); }
  TBorder Style() const { return FStyle; }
  void SetStyle(TBorder Value) {
    FStyle = Value;
    // The region is set here only: not when the window is made later, nor on resizing.
    if (this->HandleAllocated()) {
      HRGN region = Border() == TScaleBorder::FlatRoundRect
                        ? CreateRoundRectRgn(0, 0, this->Width() + 1, this->Height() + 1, 5, 5)
                        : nullptr;
      SetWindowRgn(this->Handle(), region, TRUE);
    }
    this->Invalidate();
  }
  int ScaleType() const { return FValues.ScaleType; }
  void SetScaleType(int Value) { SetClamped(FValues.ScaleType, Value); }
  int MinPos() const { return FValues.MinPos; }
  void SetMinPos(int Value) { SetClamped(FValues.MinPos, Value); }
  int MaxPos() const { return FValues.MaxPos; }
  void SetMaxPos(int Value) { SetClamped(FValues.MaxPos, Value); }
  // -1: no critical position.
  int CriticalPos() const { return FValues.CriticalPos; }
  void SetCriticalPos(int Value) { FValues.CriticalPos = Value, this->Invalidate(); }
  int StartSelect() const { return FValues.StartSelect; }
  void SetStartSelect(int Value) { SetClamped(FValues.StartSelect, Value); }
  int EndSelect() const { return FValues.EndSelect; }
  void SetEndSelect(int Value) { SetClamped(FValues.EndSelect, Value); }
  int RecalcFramerate() const { return FValues.RecalcFramerate; }
  void SetRecalcFramerate(int Value) { SetClamped(FValues.RecalcFramerate, Value); }
  const String& StringAddition() const { return FValues.StringAddition; }
  void SetStringAddition(const String& Value) { FValues.StringAddition = Value, this->Invalidate(); }
  TColor SelectedColor() const { return FValues.SelectedColor; }
  void SetSelectedColor(TColor Value) { FValues.SelectedColor = Value, this->Invalidate(); }
  TColor SelectedColorEnd() const { return FValues.SelectedColorEnd; }
  void SetSelectedColorEnd(TColor Value) { FValues.SelectedColorEnd = Value, this->Invalidate(); }
  TColor CriticalColor() const { return FValues.CriticalColor; }
  void SetCriticalColor(TColor Value) { FValues.CriticalColor = Value, this->Invalidate(); }
  TColor CriticalColorEnd() const { return FValues.CriticalColorEnd; }
  void SetCriticalColorEnd(TColor Value) { FValues.CriticalColorEnd = Value, this->Invalidate(); }
  TColor TickCriticalColor() const { return FValues.TickCriticalColor; }
  void SetTickCriticalColor(TColor Value) { FValues.TickCriticalColor = Value, this->Invalidate(); }
  bool Gradient() const { return FValues.Gradient; }
  void SetGradient(bool Value) {
    if (Value == FValues.Gradient) return;
    FValues.Gradient = Value;
    this->Invalidate();
  }
  void SetEnabled(bool Value) override {
    if (Value == this->Enabled()) return;
    Base::SetEnabled(Value);
    this->Invalidate();
  }

  void MSecToString(int Milliseconds, String& Text) const { Text = ScaleTimeText(FValues.ScaleType, Milliseconds); }
  void FrameToTime(int Frame, int& Milliseconds) const {
    Milliseconds = ScaleFrameToTime(Frame, FValues.RecalcFramerate);
  }
  static void CorrectSelect(int& Start, int& End) {
    if (End < Start) std::swap(Start, End);
  }
  // The pixel length of Span positions between the columns Left and Right.
  int dPosTodPixel(int Left, int Right, int Span) const {
    return static_cast<int>(ScaleMulDiv(Span, static_cast<long long>(Right) - Left - 1,
                                        static_cast<long long>(FValues.MaxPos) - FValues.MinPos));
  }

 protected:
  virtual TScaleLook Look() const = 0;

  TScaleBorder Border() const { return static_cast<TScaleBorder>(static_cast<int>(FStyle)); }
  bool AtTop() const { return static_cast<int>(FScalePosition) == 2; }

  void Paint() override {
    if (!this->Parent()) return;
    const TScaleLook look = Look();
    TScalePainter(FValues, look).Paint(this->Canvas(), this->Width(), this->Height(), this->Font());
  }
  void Click() override {
    if (this->OnClick && this->Enabled()) this->OnClick(this);
  }
  // A display: no OnMouseDown or OnMouseUp.
  void MouseDown(TMouseButton, TShiftState, int, int) override {}
  void MouseUp(TMouseButton, TShiftState, int, int) override {}
  void Dispatch(TMessage& Message) override {
    switch (Message.Msg) {
      case WM_ERASEBKGND:
        Message.Result = 1;  // the paint covers everything
        return;
      case WM_MOVE:
      case WM_SIZE:
      case WM_KEYDOWN:
      case WM_KEYUP:
      case CM_DIALOGCHAR:
      case CM_MOUSEENTER:
      case CM_MOUSELEAVE:
      case CM_ENTER:
      case CM_EXIT:
        return;
      default:
        Base::Dispatch(Message);
    }
  }

  TScaleValues FValues;

 private:
  void SetClamped(int& Field, int Value) {
    Field = Value < 0 ? 0 : Value;
    this->Invalidate();
  }

  TPosition FScalePosition = static_cast<TPosition>(3);
  TBorder FStyle = static_cast<TBorder>(0);
};
