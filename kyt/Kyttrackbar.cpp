// The track bar's properties and their invariants, skin binding, size rule, messages, mouse,
// wheel and keys.

#include "kyt/KytBarMath.h"
#include "kyt/KytBarSize.h"
#include "kyt/KytSliderMessages.h"
#include "kyt/Kyttrackbar.h"

#include <algorithm>
#include <limits>

#include "kyt/Zorbthememanager.h"

TKytTrackBar::TKytTrackBar(TComponent* AOwner) : TKytSkinned(AOwner, u"TKytTrackBar", {u"TRACKBAR"}) {
  SetParentColor(true);
  // While this is off, CM_ENTER leaves FFocused false and MouseDown does not call SetFocus.
  SetTabStop(false);
}

TKytTrackBar::~TKytTrackBar() = default;

// Values.

void TKytTrackBar::SetValue64(std::int64_t Value) {
  // Clamping happens before the narrowing to int, so a sum beyond the int range lands on the
  // nearest end instead of wrapping.
  const int value = static_cast<int>(std::max<std::int64_t>(std::min<std::int64_t>(Value, FMaxValue), FMinValue));
  if (value == FValue) return;
  FValue = value;
  Invalidate();
  if (OnChange) OnChange(this);
}

// Keeps SelStart <= SelEnd by pushing the other end along: with 2 to 4 selected, a start of 7
// gives 7 to 7. OnChange fires once, after both fields agree.
void TKytTrackBar::SetSelStart(int Value) {
  Value = std::max(std::min(Value, FMaxValue), FMinValue);
  if (Value == FSelStart) return;
  FSelStart = Value;
  if (FSelEnd < Value) FSelEnd = Value;
  Invalidate();
  if (OnChange) OnChange(this);
}

void TKytTrackBar::SetSelEnd(int Value) {
  Value = std::max(std::min(Value, FMaxValue), FMinValue);
  if (Value == FSelEnd) return;
  FSelEnd = Value;
  if (FSelStart > Value) FSelStart = Value;
  Invalidate();
  if (OnChange) OnChange(this);
}

// A maximum not above the minimum is ignored, which keeps Range() at 1 or more for MapPointer's
// division. FMaxValue is stored first because the setters below clamp against it; each one that
// changes something fires OnChange.
void TKytTrackBar::SetMaxValue(int Value) {
  if (Value <= FMinValue) return;
  FMaxValue = Value;
  if (Element()) CreatePictures();
  if (Value < FValue) SetValue(Value);
  if (Value < FSelStart) SetSelStart(Value);
  if (Value < FSelEnd) SetSelEnd(Value);
  Invalidate();
}

void TKytTrackBar::SetMinValue(int Value) {
  if (Value >= FMaxValue) return;
  FMinValue = Value;
  if (Element()) CreatePictures();
  if (FValue < Value) SetValue(Value);
  // This may already move SelEnd: raising the minimum from 0 to 5 with 2 to 3 selected makes both
  // ends 5 here, and the next test finds nothing to do.
  if (FSelStart < Value) SetSelStart(Value);
  if (FSelEnd < Value) SetSelEnd(Value);
  Invalidate();
}

// The mouse mapping divides by the track's length less the thumb: a thumb of no length would
// leave nothing to grab, so it is at least 1.
void TKytTrackBar::SetThumbLength(int Value) {
  // With an element the thumb picture decides the length and Value is ignored.
  FThumbLength = Element() ? SkinThumbLength() : std::max(Value, 1);
  Invalidate();
}

void TKytTrackBar::SetTickFrequency(int Value) {
  FTickFrequency = std::max(Value, 1);
  if (Element()) CreatePictures();
  Invalidate();
}

void TKytTrackBar::SetLineHeight(int Value) {
  // Rounds down to an even number, at least 2: 7 becomes 6, and 1 becomes 2.
  FLineHeight = std::max(Value / 2 * 2, 2);
  if (Element()) CreatePictures();
  Invalidate();
}

void TKytTrackBar::SetOrientation(TKytOrientation Value) {
  FOrientation = Value;
  ApplySizeRule();
  if (Element()) CreatePictures();
  Invalidate();
}

void TKytTrackBar::SetTicks(TKytTicks Value) {
  FTicks = Value;
  if (Element()) CreatePictures();
  Invalidate();
}

void TKytTrackBar::SetBackColor(TColor Value) {
  FBackColor = Value;
  // Needed even without an element, since the back colour is part of the background pictures.
  CreatePictures();
  Invalidate();
}

void TKytTrackBar::SetTransparent(bool Value) {
  FTransparent = Value;
  CreatePictures();
  Invalidate();
}

// Skin binding.

bool TKytTrackBar::FitsSkinElement(const TKytSkinElement& Element) const {
  return Element.GetPicturesCount() >= (Element.Masked ? 48 : 24);
}

// Call only while Element() is set; it is used unchecked. The vertical thumb picture, 15 or 27
// with masks, lies 3 past the middle of the 24 or 48 pictures FitsSkinElement demands.
int TKytTrackBar::SkinThumbLength() const {
  TKytSkinElement* element = Element();
  const int length = !Vertical() ? element->GetPicture(WORD{3})->Width()
                                 : element->GetPicture(WORD(element->Masked ? 27 : 15))->Height();
  return std::max(length, 1);
}

void TKytTrackBar::SkinChanged() {
  if (Element()) FThumbLength = SkinThumbLength();
  CreatePictures();
  Invalidate();
}

bool TKytTrackBar::Themed() const {
  TKytSkinContainer* container = SkinContainer();
  return container && container->UseTheme() && container->ThemeManager() &&
         container->ThemeManager()->IsComponentThemaOpen(u"TRACKBAR");
}

// Size and messages.

void TKytTrackBar::ApplySizeRule() {
  // Comes before CreatePictures so that the pictures are built after any change of size.
  FitEndPictures(this, Element(), Vertical());
  CreatePictures();
  Invalidate();
}

void TKytTrackBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_ENTER:
      FFocused = Enabled() && TabStop();
      return Invalidate();
    case CM_EXIT:
      FFocused = false;
      return Invalidate();
    default:
      break;
  }
  // False means the message was not taken and goes to the base class. OnMouseLeave below is
  // therefore reached only after SliderMessage has handled the leave.
  if (!SliderMessage(this, Message, FHot, [this] { CreatePictures(); }, [this] { ApplySizeRule(); },
                     [this](TMessage& Key) { HandleKey(Key); }))
    return TKytSkinned::Dispatch(Message);
  if (Message.Msg == CM_MOUSELEAVE && OnMouseLeave) OnMouseLeave(this);
}

// Mouse.

void TKytTrackBar::Click() {
  if (OnClick && Enabled()) OnClick(this);
}

// The bias puts the change of value half a step before each value's place. While the track is
// no longer than the thumb there is nowhere to move: the value is the minimum.
void TKytTrackBar::MapPointer(int X, int Y) {
  // For a range of 0 to 10, a width of 107 and a thumb of 7, half is 3, room 100 and bias 5, so X
  // = 48 gives 50 * 10 / 100 = 5. Vertically the count runs down from the maximum, which stands at
  // the top. A pointer outside the track is clamped by SetValue64.
  const std::int64_t range = Range(), half = FThumbLength / 2;
  const std::int64_t length = std::int64_t{Vertical() ? Height() : Width()};
  const std::int64_t room = length - FThumbLength;
  if (room <= 0) return SetValue64(FMinValue);
  const std::int64_t bias = length / (2 * range);
  if (!Vertical())
    SetValue64(FMinValue + MulDivRounded(X - half + bias, range, room));
  else
    SetValue64(FMaxValue - MulDivRounded(Y - half + bias, range, room));
}

void TKytTrackBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FDragging = FFocused = FHot = Enabled();
  if (FDragging && TabStop() && CanFocus()) SetFocus();
  Invalidate();
  // With FDragging already set, this moves the thumb to the pressed point at once. OnMouseMove,
  // and OnChange if the value changes, thus fire before OnMouseDown.
  MouseMove(Shift, X, Y);
  if (OnMouseDown && Enabled()) OnMouseDown(this, Button, Shift, X, Y);
}

void TKytTrackBar::MouseMove(TShiftState Shift, int X, int Y) {
  if (!FDragging) {
    // Only the first move repaints for the hot look; later ones find FHot set.
    if (!FHot) {
      FHot = true;
      Invalidate();
    }
  } else {
    MapPointer(X, Y);
  }
  if (OnMouseMove && Enabled()) OnMouseMove(this, Shift, X, Y);
}

void TKytTrackBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FDragging = false;
  Invalidate();
  // Called directly because FDragging is already false and MouseMove would no longer map the
  // point.
  MapPointer(X, Y);
  if (OnMouseUp && Enabled()) OnMouseUp(this, Button, Shift, X, Y);
}

void TKytTrackBar::MouseWheelHandler(TMessage& Message) {
  TKytSkinned::MouseWheelHandler(Message);
  // The cast to short keeps the sign of the wheel's turn: 240 is 2 notches and adds 10, -120 takes
  // off 5, and less than 120 either way changes nothing.
  const int notches = static_cast<short>(HIWORD(Message.WParam)) / 120;
  SetValue64(std::int64_t{FValue} + 5 * notches);
}

void TKytTrackBar::HandleKey(TMessage& Message) {
  // A true result passes the key to the base class's Dispatch; this class's own would bring it
  // back here.
  if (SliderKeyDown(this, Message, Vertical(), FValue, FMinValue, FMaxValue, OnShortCut,
                    [this](std::int64_t Value) { SetValue64(Value); }))
    TKytSkinned::Dispatch(Message);
}
