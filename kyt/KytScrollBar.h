#pragma once
// The Kyt scroll bar, written once for both axes: arrows at the two ends, a proportional thumb on
// the track between them, an integer Value between Min and Max stepped by the arrows, the track
// (paging), the thumb and the wheel, with auto-repeat while an arrow or the track is held. It
// draws itself skinned (the 18 pictures of its element), themed ("SCROLLBAR") or plain, and
// paints at once on every change. TKytHScrollBar and TKytVScrollBar name the axis.

#include <cstdint>

#include "kyt/KytSkinned.h"
#include "kyt/Kyttypes.h"
#include "platform/vcl/Timer.h"

class TKytScrollBar : public TKytSkinned<TCustomControl> {
 public:
  // What the mouse is doing: idle, an arrow, the thumb or the track held, an arrow or the thumb
  // under the mouse.
  enum TScrollState {
    ssIdle, ssFirstHeld, ssSecondHeld, ssThumbDragged, ssTrackHeld, ssFirstHot, ssSecondHot, ssThumbHot
  };

  TKytBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TKytBorderStyle Value);
  bool Gradient() const { return FGradient; }
  void SetGradient(bool Value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) { StoreColor(FBorderColor, Value); }
  TColor ActBorderColor() const { return FActBorderColor; }
  void SetActBorderColor(TColor Value) { StoreColor(FActBorderColor, Value); }
  TColor FaceColor() const { return FFaceColor; }
  void SetFaceColor(TColor Value) { StoreColor(FFaceColor, Value); }
  TColor FaceColorEnd() const { return FFaceColorEnd; }
  void SetFaceColorEnd(TColor Value) { StoreColor(FFaceColorEnd, Value); }
  TColor ActFaceColor() const { return FActFaceColor; }
  void SetActFaceColor(TColor Value) { StoreColor(FActFaceColor, Value); }
  TColor ActFaceColorEnd() const { return FActFaceColorEnd; }
  void SetActFaceColorEnd(TColor Value) { StoreColor(FActFaceColorEnd, Value); }
  TColor DownFaceColor() const { return FDownFaceColor; }
  void SetDownFaceColor(TColor Value) { StoreColor(FDownFaceColor, Value); }
  TColor DownFaceColorEnd() const { return FDownFaceColorEnd; }
  void SetDownFaceColorEnd(TColor Value) { StoreColor(FDownFaceColorEnd, Value); }
  TColor BackColor() const { return FBackColor; }
  void SetBackColor(TColor Value);

  int Max() const { return FMax; }
  void SetMax(int Value);
  int Min() const { return FMin; }
  void SetMin(int Value);
  int Value() const { return FValue; }
  void SetValue(int Value);
  // Thumb length in percent of the space between the arrows.
  int ThumbSize() const { return FThumbSize; }
  void SetThumbSize(int Value);
  int SmallChange() const { return FSmallChange; }
  void SetSmallChange(int Value) { FSmallChange = Value; }
  int LargeChange() const { return FLargeChange; }
  void SetLargeChange(int Value) { FLargeChange = Value; }

  // The thumb's length in pixels, whether or not it is shown.
  int GetThumbSizePix() const;
  // The thumb's offset from the first arrow, in pixels.
  int ThumbOffset() const;
  bool HasThumb() const;
  // The length of each arrow along the bar.
  int ButtonSize() const { return FButtonSize; }
  TScrollState State() const { return FState; }
  TTimer* RepeatTimer() const { return FTimer; }

  TNotifyEvent OnChange;

 protected:
  // Horizontal: the arrows point left and right; else up and down. The parts of the visual
  // style differ by axis; see Axis in the source.
  TKytScrollBar(TComponent* AOwner, bool Horizontal, const String& ElementName);

  void SkinChanged() override;
  // Every one of the 18 pictures is read.
  bool FitsSkinElement(const TKytSkinElement& Element) const override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseWheelHandler(TMessage& Message) override;

 private:
  // What differs between the axes besides the turn through a right angle: the visual style's
  // parts and arrow states, and one pixel of the paged part above or left of the thumb.
  struct Axis {
    bool horizontal;
    int trackPart, thumbPart;
    // Arrow states: disabled, held, hot, bar focused or hot, normal.
    int firstArrow[5], secondArrow[5];
    int pagedBeforeEnd;  // added to the end of the paged part before the thumb
  };
  static const Axis kHorizontal, kVertical;

  void StoreColor(TColor& Field, TColor Value);
  void PaintNow();
  void ApplyMetrics();
  void SetValue64(std::int64_t Value);
  void TimerTick();
  void EndTracking();
  // Geometry along the bar: its length, a position of a point, the span [From, To) as a rectangle.
  int Length() const;
  int Along(int X, int Y) const;
  TRect Span(int From, int To) const;
  int Travel() const;
  bool Active(bool Pressed) const;

  // Painting (KytScrollBarPaint.cpp).
  void PaintSkinned(TCanvas* Canvas);
  void PaintThemed(TCanvas* Canvas);
  void PaintPlain(TCanvas* Canvas);
  void DrawButton(TCanvas* Canvas, const TRect& R, int Kind, bool Pressed);
  void DrawGlyph(TCanvas* Canvas, const TRect& R, bool First, bool Sunken);
  void DrawGradient(TCanvas* Canvas, TColor From, TColor To, const TRect& R);

  const Axis& FAxis;
  TTimer* FTimer;
  bool FFocused = false;
  bool FMouseInside = false;
  TScrollState FState = ssIdle;
  int FButtonSize;
  int FDragStart = 0;
  int FPressAt = 0;
  TKytBorderStyle FBorderStyle = sRect3D;
  bool FGradient = false;
  TColor FBorderColor = clBtnShadow;
  TColor FActBorderColor = cl3DDkShadow;
  TColor FFaceColor = clBtnFace;
  TColor FFaceColorEnd = clBtnShadow;
  TColor FActFaceColor = clBtnFace;
  TColor FActFaceColorEnd = clBtnShadow;
  TColor FDownFaceColor = clBtnFace;
  TColor FDownFaceColorEnd = clBtnShadow;
  TColor FBackColor = clWindow;
  int FMax = 100;
  int FMin = 0;
  int FValue = 0;
  int FThumbSize = 10;
  int FSmallChange = 1;
  int FLargeChange = 5;
};

// MulDiv's rounding (nearest, halves away from zero) on 64-bit operands whose product fits in 64
// bits; 0 for a zero divisor.
std::int64_t MulDiv64(std::int64_t Number, std::int64_t Numerator, std::int64_t Denominator);
