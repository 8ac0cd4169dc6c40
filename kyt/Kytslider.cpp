// The slider's properties, skin binding, size rules, messages, mouse, keys and wheel.

#include "kyt/KytBarMath.h"
#include "kyt/KytBarSize.h"
#include "kyt/KytSliderMessages.h"
#include "kyt/Kytslider.h"

#include <algorithm>
#include <limits>

namespace {

const String& ElementName(TKytSliderType Type) {
  // Indexed by the enum value, so the order must match TKytSliderType.
  static const String names[] = {u"TKytSlider_tSlider", u"TKytSlider_tProgress", u"TKytSlider_tInnerSlider"};
  return names[Type];
}

}  // namespace

TKytSlider::TKytSlider(TComponent* AOwner)
    : TKytSkinned(AOwner, ElementName(tSlider), {u"TRACKBAR", u"PROGRESS"}) {
  // Capturing the mouse keeps moves and the release coming while a drag runs outside the control.
  SetControlStyle({csCaptureMouse, csDoubleClicks});
  SetParentColor(true);
  SetTabStop(false);
}

TKytSlider::~TKytSlider() = default;

// Properties.

void TKytSlider::SetThumbLength(int Value) {
  // With an element, a slider's thumb is as long as its thumb picture and Value is ignored;
  // callers pass FThumbLength just to read it again. The pictures are used without a null check,
  // which relies on FitsSkinElement having covered indices 3, 11 or 19.
  if (TKytSkinElement* element = Element(); element && FType != tProgress) {
    if (!Vertical())
      Value = element->GetPicture(WORD{3})->Width();
    else
      Value = element->GetPicture(WORD(element->Masked ? 19 : 11))->Height();
  }
  Store(FThumbLength, Value);
}

void TKytSlider::SetThumbInterval(int Value) {
  if (Value != FThumbInterval) Store(FThumbInterval, Value);
}

void TKytSlider::SetLineHeight(int Value) {
  // The line lies across the direction of movement, so the width limits it in a vertical slider
  // and the height in a horizontal one.
  FLineHeight = std::min(Value, Vertical() ? Width() : Height());
  if (Element()) CreatePictures();
  Invalidate();
}

void TKytSlider::SetMaxValue(int Value) {
  // Refusing a maximum at or below the minimum keeps Span() at 1 or more, and the mouse mapping
  // divides by it.
  if (Value <= FMinValue) return;
  FMaxValue = Value;
  if (FValue > Value)
    SetValue(Value);
  else
    Invalidate();
}

void TKytSlider::SetMinValue(int Value) {
  if (Value >= FMaxValue) return;
  FMinValue = Value;
  if (FValue < Value)
    SetValue(Value);
  else
    Invalidate();
}

void TKytSlider::SetValue(int Value) { SetValue64(Value); }

void TKytSlider::SetValue64(std::int64_t Value) {
  // Clamps in 64 bits before narrowing, so a sum beyond the int range ends at a limit instead of
  // wrapping. An unchanged result fires no OnChange.
  const int value = static_cast<int>(std::max<std::int64_t>(std::min<std::int64_t>(Value, FMaxValue), FMinValue));
  if (value == FValue) return;
  FValue = value;
  if (OnChange) OnChange(this);
  Invalidate();
}

void TKytSlider::SetCaption(const String& Value) {
  if (Value != FCaption) Store(FCaption, Value);
}

void TKytSlider::SetSmooth(bool Value) {
  if (Value != FSmooth) Store(FSmooth, Value);
}

void TKytSlider::SetTransparent(bool Value) {
  FTransparent = Value;
  CreatePictures();
  Invalidate();
}

void TKytSlider::SetType(TKytSliderType Value) {
  // Set first, because FitsSkinElement, SetThumbLength and Margin choose by it.
  FType = Value;
  SetElementBaseName(ElementName(Value));
  SetThumbLength(FThumbLength);
  CreatePictures();
  Invalidate();
}

void TKytSlider::SetOrientation(TKytOrientation Value) {
  FOrientation = Value;
  RebindSkinElement();  // another orientation reads other pictures
  ApplySizeRule();
  Invalidate();
}

void TKytSlider::Click() {
  if (OnClick && Enabled()) OnClick(this);
}

// Skin binding.

bool TKytSlider::BarPictures(const TKytSkinElement& Element, TKytSliderType Type) {
  return Type == tProgress && Element.GetData(WORD{1}) > 0 && const_cast<TKytSkinElement&>(Element).Data().size() > 1;
}

bool TKytSlider::FitsSkinElement(const TKytSkinElement& Element) const {
  // The highest picture the set reads for this kind and orientation, with its mask in the
  // masked layout.
  const bool masked = Element.Masked != 0, twelve = BarPictures(Element, FType);
  const int set = twelve ? 12 : 8;
  // A vertical set follows the horizontal one, and masks double each. A plain vertical slider
  // needs 16 pictures and checks 8 to 15; a masked vertical bar with twelve needs 48 and checks 24
  // to 47.
  const int count = Vertical() ? (masked ? 4 * set : 2 * set) : (masked ? 2 * set : set);
  if (Element.GetPicturesCount() < count) return false;
  for (int i = Vertical() ? count - (masked ? 2 : 1) * set : 0; i < count; ++i) {
    TKytShareResBmp* picture = Element.GetPicture(static_cast<WORD>(i));
    if (!picture || picture->Width() <= 0 || picture->Height() <= 0) return false;
  }
  // The horizontal end caps set the smallest size of either orientation.
  for (int i : {0, 2})
    if (Element.GetPicture(static_cast<WORD>(i))->Width() <= 0) return false;
  return true;
}

void TKytSlider::SkinChanged() {
  SetThumbLength(FThumbLength);
  CreatePictures();
  Invalidate();
}

int TKytSlider::Margin() const {
  if (TKytSkinElement* element = Element()) return element->Data().empty() ? 0 : element->GetData(WORD{0});
  switch (FType) {
    case tSlider: return 0;
    case tInnerSlider: return 1;
    case tProgress: return FBorderStyle == bsFlatRect || FBorderStyle == bsFlatRoundRect ? 1 : 2;
  }
  return 0;
}

// Size and messages.

void TKytSlider::ApplySizeRule() {
  FitEndPictures(this, Element(), Vertical());
  CreatePictures();
  // Runs after the resize to cap the line at the new cross size.
  SetLineHeight(FLineHeight);
}

void TKytSlider::Dispatch(TMessage& Message) {
  // A true result hands the message on to the base class; false ends it here.
  if (!SliderMessage(this, Message, FHot, [this] { CreatePictures(); }, [this] { ApplySizeRule(); },
                     [this](TMessage& Key) { HandleKey(Key); }))
    TKytSkinned::Dispatch(Message);
}

// Mouse.

void TKytSlider::MapPointer(int X, int Y) {
  // The thumb's centre travels over length pixels. With width 212, thumb 12, no margin and the
  // range 0 to 1000, X = 106 gives 106 - 6 = 100 of 200 pixels, so the value is 500.
  const std::int64_t m = Margin(), t = FType == tProgress ? 0 : FThumbLength, span = Span();
  const std::int64_t whole = std::int64_t{Vertical() ? Height() : Width()} - 2 * m;
  const std::int64_t length = whole - t;
  if (length <= 0) return;  // no room to move in: the value stays
  // Half a step in pixels, so that truncation picks the nearest value: with a span of 10 and 212
  // pixels it is 10. For long ranges it is 0.
  const std::int64_t half = whole / (2 * span);
  const std::int64_t along = std::int64_t{Vertical() ? Y : X} + FGrab - m - t / 2 + half;
  const std::int64_t moved = MulDivTruncated(along, span, length);
  // A vertical slider has its maximum at the top, so the distance is taken off FMaxValue.
  // SetValue64 clamps positions beyond the ends.
  SetValue64(Vertical() ? FMaxValue - moved : FMinValue + moved);
}

void TKytSlider::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FPressed = Enabled();
  if (FPressed && TabStop() && CanFocus()) SetFocus();
  FGrab = 0;
  if (FType != tProgress) {
    const std::int64_t m = Element() ? Margin() : FType == tInnerSlider ? 1 : 0;
    const std::int64_t tl = FThumbLength, span = Span(), d = Offset();
    std::int64_t centre, at;
    if (!Vertical()) {
      centre = MulDivTruncated(d, Width() - 2 * m - tl, span) + tl / 2 + m + 1;
      at = X;
    } else {
      centre = Height() - (MulDivTruncated(Height() - tl - 2 * m, d, span) + m) - tl / 2;
      at = Y;
    }
    // A press on the thumb keeps its distance to the centre, so MapPointer works as if the pointer
    // were there: centre 107 and a press at 104 give FGrab = 3. A press elsewhere leaves 0 and
    // brings the thumb to the pointer.
    if (std::abs(at - centre) < tl / 2) FGrab = SaturateToInt(centre - at);
  }
  // Applies the pressed position at once through MapPointer; OnMouseMove therefore fires before
  // OnMouseDown.
  MouseMove(Shift, X, Y);
  if (OnMouseDown && Enabled()) OnMouseDown(this, Button, Shift, X, Y);
}

void TKytSlider::MouseMove(TShiftState Shift, int X, int Y) {
  if (!FPressed) {
    if (!FHot) {
      FHot = true;
      Invalidate();
    }
  } else {
    MapPointer(X, Y);
  }
  if (OnMouseMove && Enabled()) OnMouseMove(this, Shift, X, Y);
}

void TKytSlider::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A captured drag can end outside, so the hot state is worked out afresh from the release point.
  FHot = X >= 0 && Y >= 0 && X < Width() && Y < Height();
  FPressed = false;
  MapPointer(X, Y);
  if (OnMouseUp && Enabled()) OnMouseUp(this, Button, Shift, X, Y);
  Invalidate();
}

void TKytSlider::MouseWheelHandler(TMessage& Message) {
  TKytSkinned::MouseWheelHandler(Message);
  // The cast to short restores the sign: a high word of 65416 becomes -120, one notch back, and
  // lowers the value by 5.
  const int notches = static_cast<short>(HIWORD(Message.WParam)) / 120;
  SetValue64(std::int64_t{FValue} + 5 * notches);
}

void TKytSlider::HandleKey(TMessage& Message) {
  if (SliderKeyDown(this, Message, Vertical(), FValue, FMinValue, FMaxValue, OnShortCut,
                    [this](std::int64_t Value) { SetValue64(Value); }))
    TKytSkinned::Dispatch(Message);
}
