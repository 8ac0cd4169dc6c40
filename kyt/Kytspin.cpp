/*
 * Keeps a bounded 64-bit number in step with the text of an edit box and lets it be changed by
 * typing, keys, wheel, a held button or a drag. Typed text is parsed into FValue by EditChanged
 * and GetValue, while steps are formed in 128 bits and go through SetValueWide, which clamps them
 * before SetValue writes the text. ButtonDown must come first in a mouse action: it sets FPressRow
 * and FStepDirection, which decide whether RepeatTick steps the value or ButtonMove drags it,
 * until ButtonUp ends both.
 */
#include "kyt/Kytspin.h"

#include <limits>

#include "kyt/Zorbthememanager.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/WindowFunctions.h"

namespace {

constexpr int kFirstRepeat = 600, kRepeatUp = 50, kRepeatBelow = 100;

__int128 Abs(__int128 Value) { return Value < 0 ? -Value : Value; }

}  // namespace

std::int64_t ParseSpinText(const String& Text) {
  size_t i = 0;
  while (i < Text.size() && Text[i] == u' ') ++i;
  bool negative = false;
  if (i < Text.size() && (Text[i] == u'-' || Text[i] == u'+')) negative = Text[i++] == u'-';
  __int128 value = 0;
  // Once value passes this bound further digits are read but no longer added, so it stays within
  // ten times 2^63 plus 9 and cannot overflow 128 bits; the result then saturates. Reading stops
  // at the first other character: "12.5" gives 12, and text without digits gives 0.
  const __int128 limit = static_cast<__int128>(std::numeric_limits<std::int64_t>::max()) + 1;
  for (; i < Text.size() && Text[i] >= u'0' && Text[i] <= u'9'; ++i)
    if (value <= limit) value = value * 10 + (Text[i] - u'0');
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
  if (value < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

TKytSpin::TKytSpin(TComponent* AOwner) : TKytSpinFrame(AOwner) {}

void TKytSpin::WriteText() {
  if (FEdit) FEdit->SetText(IntToStr(FValue));
}

// Lowered to Max, then raised to Min: bounds that cross (SetValue2) end at Min.
void TKytSpin::SetValue(std::int64_t Value) {
  FValue = Value;
  if (FValue > FMax) FValue = FMax;
  if (FValue < FMin) FValue = FMin;
  WriteText();
}

void TKytSpin::SetValueWide(__int128 Value) {
  if (Value > FMax) Value = FMax;
  if (Value < FMin) Value = FMin;
  SetValue(static_cast<std::int64_t>(Value));
}

std::int64_t TKytSpin::GetValue() {
  // While a key is held the stored value is returned and the text left alone; otherwise the text
  // is read, clamped and rewritten, so 007 becomes 7.
  if (FKeyDown || !FEdit) return FValue;
  FValue = ParseSpinText(FEdit->Text());
  if (FValue > FMax) FValue = FMax;
  if (FValue < FMin) FValue = FMin;
  WriteText();
  return FValue;
}

void TKytSpin::SetMin(std::int64_t Value) {
  if (Value >= FMax) return;
  FMin = Value;
  if (FValue < FMin) {
    FValue = FMin;
    WriteText();
  }
}

void TKytSpin::SetMax(std::int64_t Value) {
  if (Value <= FMin) return;
  FMax = Value;
  if (FValue > FMax) {
    FValue = FMax;
    WriteText();
  }
}

void TKytSpin::SetValue2(int Min, int Max, int Value) {
  FMin = Min;
  FMax = Max;
  // Must precede SetValue, which replaces FValue. It moves the drag's start by the same change, so
  // a drag under way goes on from the new value: going from 40 to 50 adds 10.
  FDragBase += Value - FValue;
  SetValue(Value);
}

TCustomEdit* TKytSpin::CreateEdit() {
  auto* edit = new TEdit(this);
  edit->SetText(IntToStr(FValue));
  edit->OnChange = [this](TObject*) { EditChanged(); };
  edit->OnKeyPress = [this](TObject*, char16_t& Key) { EditKeyPress(Key); };
  edit->OnKeyDown = [this](TObject*, WORD& Key, TShiftState Shift) { EditKeyDown(Key, Shift); };
  edit->OnKeyUp = [this](TObject*, WORD& Key, TShiftState Shift) {
    FKeyDown = false;
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
  };
  return edit;
}

// Typing toward a value inside the range is not interrupted while a key is held.
void TKytSpin::EditChanged() {
  const String text = FEdit->Text();
  // An empty text or a lone minus is the start of a number and leaves FValue as it was.
  if (!text.empty() && text != u"-") {
    FValue = ParseSpinText(text);
    bool clamped = false;
    if (FValue > FMax) FValue = FMax, clamped = true;
    if (FValue < FMin) FValue = FMin, clamped = true;
    if (clamped && !FKeyDown) WriteText();
  }
  if (OnChange) OnChange(this);
}

// Control characters but Enter, and every character from 128 up, pass as well.
void TKytSpin::EditKeyPress(char16_t& Key) {
  const bool accepted = Key == DecimalSeparator() || Key == u'+' || Key == u'-' || (Key >= u'0' && Key <= u'9') ||
                        (Key < 32 && Key != u'\r') || Key >= 128;
  if (!accepted) {
    Key = 0;
    MessageBeep(MB_OK);
    return;
  }
  if (OnKeyPress) OnKeyPress(this, Key);
}

// The steps are 1 and 10 whatever ChangeInterval is; the edit handles the key as well.
void TKytSpin::EditKeyDown(WORD& Key, TShiftState Shift) {
  FKeyDown = true;
  switch (Key) {
    case VK_PRIOR:
      SetValueWide(static_cast<__int128>(FValue) + 10);
      break;
    case VK_NEXT:
      SetValueWide(static_cast<__int128>(FValue) - 10);
      break;
    case VK_END:
      SetValue(FMax);
      break;
    case VK_HOME:
      SetValue(FMin);
      break;
    case VK_UP:
      SetValueWide(static_cast<__int128>(FValue) + 1);
      break;
    case VK_DOWN:
      SetValueWide(static_cast<__int128>(FValue) - 1);
      break;
    default:
      break;
  }
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TKytSpin::EditExited() {
  GetValue();
  TKytSpinFrame::EditExited();
}

// With Shift or Ctrl a 400th of the range, at least 1 (in 64 bits, never wrapped).
void TKytSpin::Wheel(TShiftState Shift, int Delta) {
  __int128 step = 1;
  if (WheelWithLargeStep(Shift)) {
    step = (static_cast<__int128>(FMax) - FMin) / 400;
    if (step < 1) step = 1;
  }
  // Multiplied before dividing, so a Delta of 120 is one full step; with a step of 1, a Delta of
  // 60 comes to 0.
  SetValueWide(FValue + step * Delta / 120);
}

void TKytSpin::ButtonDown(TMouseButton Button, TShiftState, int, int Y) {
  if (Button != mbLeft) return;
  FocusEdit();
  if (FHot) SetValue(ParseSpinText(FEdit->Text()));
  FStepDirection = static_cast<std::int64_t>(FButton->InButton()) * FChangeInterval;
  SetValueWide(static_cast<__int128>(GetValue()) + FStepDirection);
  FPressRow = Y;
  if (FStepDirection != 0) {
    // One row above the press, so until the pointer moves RepeatTick sees a distance of 1 and uses
    // the fast interval.
    FCurrentRow = Y - 1;
    FTimer->SetInterval(kFirstRepeat);
    FTimer->SetEnabled(true);
  } else {
    FDragBase = GetValue();
  }
}

// Faster the higher the pointer rises above the press: a 10000th of the range per pixel.
void TKytSpin::RepeatTick() {
  __int128 d = FPressRow - FCurrentRow;
  if (d < 0) {
    d = 0;
    FTimer->SetInterval(kRepeatBelow);
  } else {
    FTimer->SetInterval(kRepeatUp);
  }
  // With a range of 0 to 100000 and the pointer 30 rows above the press this is 30 * 100000 /
  // 10000 = 300 steps a tick; at the press row or below it is 1.
  __int128 speed = Abs(d * (static_cast<__int128>(FMax) - FMin) / 10000);
  if (speed < 1) speed = 1;
  SetValueWide(FValue + speed * FStepDirection);
}

// Dragging up raises the value, a 10000th of the range (1 to 1000) a pixel.
void TKytSpin::ButtonMove(TShiftState, int, int Y) {
  FCurrentRow = Y;
  if (FStepDirection != 0) return;
  __int128 factor = (static_cast<__int128>(FMax) - FMin) / 10000;
  if (factor < 1) factor = 1;
  if (factor > 1000) factor = 1000;
  // Counted from the press, not from the last move, so a drag past a bound and back returns to the
  // same values.
  SetValueWide(FDragBase + static_cast<__int128>(FPressRow - Y) * factor * FChangeInterval);
}

void TKytSpin::ButtonUp(TMouseButton, TShiftState, int, int) {
  // Any value but 0 keeps ButtonMove from dragging once the button is up.
  FStepDirection = 1;
  FTimer->SetEnabled(false);
  if (OnChange) OnChange(this);
}

void TKytSpin::PaintThemed() {
  SkinContainer()->ThemeManager()->DrawThemeRect(Canvas()->Handle(), ClientRect(), u"EDIT", 12, 12,
                                                 Parent()->Handle());
}
