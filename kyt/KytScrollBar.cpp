// The scroll bar's properties, skin binding, geometry and mouse handling.

#include "kyt/KytScrollBar.h"

#include <algorithm>
#include <limits>

namespace {

// Milliseconds: the wait before the first repeat, then the pace of the later ones.
constexpr int kArrowRepeatDelay = 500, kRepeatInterval = 50;

int ClampToInt(std::int64_t Value) {
  return static_cast<int>(std::clamp<std::int64_t>(Value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

}  // namespace

// Divides the magnitudes and puts the sign back at the end, so halves round away from zero on both
// sides: 7 * 1 / 2 gives 3 with remainder 1, and 2 * 1 >= 2 lifts it to 4; -7 gives -4.
std::int64_t MulDiv64(std::int64_t Number, std::int64_t Numerator, std::int64_t Denominator) {
  if (Denominator == 0) return 0;
  const std::int64_t product = Number * Numerator;
  const bool negative = (product < 0) != (Denominator < 0);
  // Negating as unsigned also works for the lowest 64-bit value, whose magnitude has no signed
  // form.
  const std::uint64_t n = product < 0 ? 0 - static_cast<std::uint64_t>(product) : static_cast<std::uint64_t>(product);
  const std::uint64_t d = Denominator < 0 ? 0 - static_cast<std::uint64_t>(Denominator) : static_cast<std::uint64_t>(Denominator);
  std::uint64_t q = n / d;
  if (2 * (n % d) >= d) ++q;
  return negative ? -static_cast<std::int64_t>(q) : static_cast<std::int64_t>(q);
}

// FAxis refers to one of these two objects, so they must outlive the bars. The values follow the
// field order of Axis.
const TKytScrollBar::Axis TKytScrollBar::kHorizontal{true, 4, 2, {12, 11, 10, 19, 9}, {16, 15, 14, 20, 13}, 0};
const TKytScrollBar::Axis TKytScrollBar::kVertical{false, 6, 3, {4, 3, 2, 17, 1}, {8, 7, 6, 18, 5}, 1};

TKytScrollBar::TKytScrollBar(TComponent* AOwner, bool Horizontal, const String& ElementName)
    : TKytSkinned(AOwner, ElementName, {u"SCROLLBAR"}),
      FAxis(Horizontal ? kHorizontal : kVertical),
      FTimer(new TTimer(this)),
      FButtonSize(GetSystemMetrics(SM_CYVSCROLL)) {
  // The timer runs only between a press on an arrow or the track and EndTracking.
  FTimer->SetEnabled(false);
  FTimer->OnTimer = [this](TObject*) { TimerTick(); };
  SetControlStyle({csCaptureMouse, csDoubleClicks});
  SetTabStop(false);
}

// Draws at once instead of waiting for a paint message. Before the window exists, the setters just
// store their values.
void TKytScrollBar::PaintNow() {
  if (HandleAllocated()) Paint();
}

void TKytScrollBar::StoreColor(TColor& Field, TColor Value) {
  Field = Value;
  PaintNow();
}

void TKytScrollBar::SetBorderStyle(TKytBorderStyle Value) {
  FBorderStyle = Value;
  PaintNow();
}

void TKytScrollBar::SetGradient(bool Value) {
  FGradient = Value;
  PaintNow();
}

void TKytScrollBar::SetBackColor(TColor Value) {
  if (Value == FBackColor) return;
  FBackColor = Value;
  PaintNow();
}

void TKytScrollBar::SetThumbSize(int Value) {
  if (Value == FThumbSize) return;
  FThumbSize = Value;
  PaintNow();
}

// A maximum below FMin is raised to FMin, which keeps FMin <= FMax as the clamp in SetValue64
// requires. To move a range from 0..100 to 200..300, set Max first: SetMin(200) on the old range
// would stop at 100. Lowering Max below the value pulls the value down and fires OnChange.
void TKytScrollBar::SetMax(int Value) {
  Value = std::max(Value, FMin);
  if (Value == FMax) return;
  FMax = Value;
  SetValue(FValue);
  PaintNow();
}

void TKytScrollBar::SetMin(int Value) {
  Value = std::min(Value, FMax);
  if (Value == FMin) return;
  FMin = Value;
  SetValue(FValue);
  PaintNow();
}

void TKytScrollBar::SetValue(int Value) { SetValue64(Value); }

// Takes 64 bits so that the value plus or minus a step cannot overflow before it is clamped. An
// unchanged value neither paints nor notifies, so repeating at the end of the range is silent.
// OnChange comes last, when the new value is stored and drawn.
void TKytScrollBar::SetValue64(std::int64_t Value) {
  const int value = static_cast<int>(std::clamp<std::int64_t>(Value, FMin, FMax));
  if (value == FValue) return;
  FValue = value;
  PaintNow();
  if (OnChange) OnChange(this);
}

// Skin binding.

bool TKytScrollBar::FitsSkinElement(const TKytSkinElement& Element) const {
  return Element.GetPicturesCount() >= 18;
}

// Takes the arrow length and the bar's thickness from the skin pictures, or both from the system
// metric without a skin.
void TKytScrollBar::ApplyMetrics() {
  int thickness = GetSystemMetrics(SM_CYVSCROLL);
  FButtonSize = thickness;
  if (TKytSkinElement* element = Element()) {
    TKytShareResBmp* first = element->GetPicture(0);
    TKytShareResBmp* track = element->GetPicture(5);
    FButtonSize = FAxis.horizontal ? first->Width() : first->Height();
    thickness = FAxis.horizontal ? track->Height() : track->Width();
  }
  // Resizing brings WM_SIZE, which calls this method again while a skin is set; the comparison
  // ends that loop.
  if (FAxis.horizontal && Height() != thickness) SetHeight(thickness);
  if (!FAxis.horizontal && Width() != thickness) SetWidth(thickness);
}

void TKytScrollBar::SkinChanged() {
  ApplyMetrics();
  Invalidate();
}

// Geometry.

int TKytScrollBar::Length() const { return FAxis.horizontal ? Width() : Height(); }

int TKytScrollBar::Along(int X, int Y) const { return FAxis.horizontal ? X : Y; }

TRect TKytScrollBar::Span(int From, int To) const {
  return FAxis.horizontal ? Rect(From, 0, To, Height()) : Rect(0, From, Width(), To);
}

// A bar 200 long with 17-pixel arrows and a ThumbSize of 10 gives 166 * 10 / 100 = 16 pixels.
// Smaller results are raised to 7, or with a skin to the combined length of the thumb's two end
// pictures.
int TKytScrollBar::GetThumbSizePix() const {
  const std::int64_t length = (std::int64_t{Length()} - 2 * std::int64_t{FButtonSize}) * FThumbSize / 100;
  int minimum = 7;
  if (TKytSkinElement* element = Element()) {
    TKytShareResBmp* first = element->GetPicture(2);
    TKytShareResBmp* second = element->GetPicture(3);
    minimum = FAxis.horizontal ? first->Width() + second->Width() : first->Height() + second->Height();
  }
  return ClampToInt(std::max<std::int64_t>(length, minimum));
}

bool TKytScrollBar::HasThumb() const {
  return 2 * std::int64_t{FButtonSize} + GetThumbSizePix() < Length();
}

// Negative when the arrows and the thumb do not fit. For the bar above it is 200 - 34 - 16 = 150,
// so a value of 50 in 0..100 puts the thumb at offset 75.
int TKytScrollBar::Travel() const {
  return ClampToInt(std::int64_t{Length()} - 2 * std::int64_t{FButtonSize} - GetThumbSizePix());
}

// Equal bounds put the thumb at the start of the track.
int TKytScrollBar::ThumbOffset() const {
  if (FMax == FMin) return 0;
  return ClampToInt(MulDiv64(Travel(), std::int64_t{FValue} - FMin, std::int64_t{FMax} - FMin));
}

// Input.

void TKytScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKytSkinned::MouseDown(Button, Shift, X, Y);
  if (!Enabled()) return;
  const TPoint point{X, Y};
  const int at = Along(X, Y);
  const int length = Length();
  // The signed step is kept in the timer's Tag, where TimerTick reads it and the painting code
  // learns the paging direction.
  auto startRepeat = [this](std::int64_t Step) {
    FTimer->SetInterval(kArrowRepeatDelay);
    FTimer->SetEnabled(true);
    FTimer->SetTag(static_cast<LONG_PTR>(Step));
  };
  if (PtInRect(Span(0, FButtonSize), point)) {
    // The state is set before the value because SetValue64 may paint at once and must show the
    // arrow held.
    FState = ssFirstHeld;
    startRepeat(-std::int64_t{FSmallChange});
    SetValue64(std::int64_t{FValue} - FSmallChange);
  } else if (PtInRect(Span(length - FButtonSize, length), point)) {
    FState = ssSecondHeld;
    startRepeat(FSmallChange);
    SetValue64(std::int64_t{FValue} + FSmallChange);
  } else if (HasThumb()) {
    const int offset = ThumbOffset();
    const int start = FButtonSize + offset;
    if (PtInRect(Span(start, start + GetThumbSizePix()), point)) {
      FState = ssThumbDragged;
      // A drag is measured from these two starting points, not from the last move, so rounding
      // errors do not add up.
      FPressAt = at;
      FDragStart = offset;
    } else {
      FState = ssTrackHeld;
      // A press before the thumb pages backwards, one behind it forwards.
      const std::int64_t step = start > at ? -std::int64_t{FLargeChange} : std::int64_t{FLargeChange};
      SetValue64(FValue + step);
      startRepeat(step);
      FPressAt = at;
    }
  }
  if (TabStop() && CanFocus()) SetFocus();
  // Needed even when the value stayed put, since the held part looks different.
  PaintNow();
}

void TKytScrollBar::TimerTick() {
  FTimer->SetInterval(kRepeatInterval);
  const std::int64_t step = FTimer->Tag();
  if (FState == ssTrackHeld) {
    // Paging pauses once the thumb reaches the pointer. With a 16-pixel thumb and the pointer at
    // 120, a thumb starting at 100 ends at 116 and pages on; one starting at 110 ends at 126 and
    // waits. The timer keeps running, so paging resumes if the pointer moves further ahead.
    const int start = FButtonSize + ThumbOffset();
    if (step < 0 && start <= FPressAt) return;
    if (step >= 0 && start + GetThumbSizePix() >= FPressAt) return;
  }
  SetValue64(FValue + step);
}

void TKytScrollBar::MouseMove(TShiftState, int X, int Y) {
  const int at = Along(X, Y);
  switch (FState) {
    case ssThumbDragged: {
      const int travel = Travel();
      // The inverse of ThumbOffset: with a travel of 150 and a range of 0..100, a drag from offset
      // 75 by 15 pixels gives 90 and so the value 60. Beyond either end the offset is held at the
      // limit.
      const std::int64_t offset = std::clamp<std::int64_t>(std::int64_t{FDragStart} + at - FPressAt, 0, travel);
      SetValue64(FMin + MulDiv64(offset, std::int64_t{FMax} - FMin, travel));
      return;
    }
    case ssTrackHeld:
      // Moves the target that TimerTick pages towards.
      FPressAt = at;
      return;
    case ssFirstHeld:
    case ssSecondHeld:
      return;
    default:
      break;
  }
  const TPoint point{X, Y};
  const int length = Length();
  // The thumb's place counts even when no thumb is shown, however long it would be.
  const std::int64_t start = std::int64_t{FButtonSize} + ThumbOffset();
  TScrollState state = ssIdle;
  if (PtInRect(Span(0, FButtonSize), point))
    state = ssFirstHot;
  else if (PtInRect(Span(length - FButtonSize, length), point))
    state = ssSecondHot;
  else if (at >= start && at < start + GetThumbSizePix())
    state = ssThumbHot;
  if (state == FState) return;
  FState = state;
  PaintNow();
}

void TKytScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKytSkinned::MouseUp(Button, Shift, X, Y);
  EndTracking();
}

// Also what a capture lost without a release does; running it twice changes nothing more.
void TKytScrollBar::EndTracking() {
  FState = ssIdle;
  FTimer->SetEnabled(false);
  PaintNow();
}

void TKytScrollBar::MouseWheelHandler(TMessage& Message) {
  TKytSkinned::MouseWheelHandler(Message);
  // The high word is signed, so a backward turn must be read as a short; -240 makes -2 notches and
  // raises the value by 2. Less than a full notch gives 0.
  const int notches = static_cast<short>(HIWORD(Message.WParam)) / 120;
  std::int64_t value = std::int64_t{FValue} - notches;
  if (value < FMin) value = FMin;
  if (value >= FMax) value = FMax;
  FValue = static_cast<int>(value);
  if (OnChange) OnChange(this);
  PaintNow();
}

void TKytScrollBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      if (Element()) ApplyMetrics();
      return;
    case WM_ERASEBKGND:
      // Paint covers the whole bar from a bitmap, so erasing first would only flicker.
      Message.Result = 1;
      return;
    case WM_KEYDOWN:
    case WM_KEYUP:
      return;
    case WM_CAPTURECHANGED:
      // Relies on the enum order: the four held states stand together between ssIdle and
      // ssFirstHot.
      if (FState >= ssFirstHeld && FState <= ssTrackHeld) EndTracking();
      return TKytSkinned::Dispatch(Message);
    case CM_MOUSEENTER:
      FMouseInside = Enabled();
      return PaintNow();
    case CM_MOUSELEAVE:
      FMouseInside = false;
      // Clears the hot states, which come last in the enum; a held part keeps its state while the
      // pointer is outside.
      if (FState >= ssFirstHot) FState = ssIdle;
      return PaintNow();
    case CM_ENTER:
      FFocused = Enabled() && TabStop();
      return PaintNow();
    case CM_EXIT:
      FFocused = false;
      return PaintNow();
    default:
      return TKytSkinned::Dispatch(Message);
  }
}
