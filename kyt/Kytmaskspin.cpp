/*
 * Edits a time of day or duration as fields in a masked edit, stepped by the spin button or the
 * wheel. FHour, FMin, FSec and FMSec are the working state; FieldsValue joins them into
 * milliseconds and TimeText turns them into the edit's text. Typing goes the other way:
 * EditKeyPress starts the FCorrection timer, and Correct later reads the text back into the
 * fields. While that timer runs, stepping is refused, since the fields lag behind the text, and
 * the getters call Flush to finish the correction first. Steps carry from a field to the next
 * higher one through Carry.
 */
#include "kyt/Kytmaskspin.h"

#include <algorithm>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/win/Clock.h"

namespace {

// Milliseconds: the wait before a held button repeats, the pace of the repeats, and the interval
// at which typed text is checked.
constexpr int kFirstRepeat = 600, kRepeat = 100, kCorrection = 200;
constexpr std::int64_t kDay = 24 * 3600 * 1000;

struct FormatRow {
  const char16_t* mask;
  const char16_t* zero;
  int fraction;  // milliseconds one step of the fraction field moves; 0 without one
};
// Indexed directly by the format value, so the rows must stay in the order of timeFormat. The
// masks keep the separators in the text, and ScanTime relies on finding them.
constexpr FormatRow kFormats[] = {{u"!99:99:99.999;1;0", u"00:00:00.000", 1},
                                  {u"!99:99:99.99;1;0", u"00:00:00.00", 10},
                                  {u"!99:99:99.9;1;0", u"00:00:00.0", 100},
                                  {u"!99:99:99;1;0", u"00:00:00", 0}};

// Up to four numbers separated as "%d:%d:%d.%d" reads them; how many were read.
int ScanTime(const String& Text, int (&Numbers)[4]) {
  const char16_t separators[] = {u':', u':', u'.'};
  size_t i = 0;
  int count = 0;
  while (count < 4) {
    while (i < Text.size() && Text[i] == u' ') ++i;
    bool negative = false;
    if (i < Text.size() && (Text[i] == u'-' || Text[i] == u'+')) negative = Text[i++] == u'-';
    if (i >= Text.size() || Text[i] < u'0' || Text[i] > u'9') break;
    long long value = 0;
    // Capped at each digit, so a long run of digits can overflow neither value nor the int it is
    // stored in.
    for (; i < Text.size() && Text[i] >= u'0' && Text[i] <= u'9'; ++i) value = std::min(value * 10 + (Text[i] - u'0'), 999999999LL);
    Numbers[count++] = static_cast<int>(negative ? -value : value);
    // Reading ends quietly at the first thing that does not fit: "12:34" gives 2 numbers and
    // "12:x" gives 1. Slots beyond the count are left untouched.
    if (count == 4 || i >= Text.size() || Text[i] != separators[count - 1]) break;
    ++i;
  }
  return count;
}

}  // namespace

// Pads with zeros to 2 or 3 digits: 7 becomes "07" or "007", and 42 with 3 digits "042". Digits of
// -1 turns zero into an empty text; other widths leave the number as it is.
String MyIntToString(int Number, int Digits) {
  if (Digits == -1 && Number == 0) return String();
  String text = IntToStr(Number);
  if (Digits == 2 && Number < 10) return u"0" + text;
  if (Digits == 3 && Number < 10) return u"00" + text;
  if (Digits == 3 && Number < 100) return u"0" + text;
  return text;
}

TKytMaskSpin::TKytMaskSpin(TComponent* AOwner) : TKytSpinFrame(AOwner), FCorrection(new TTimer(this)) {
  FCorrection->SetEnabled(false);
  FCorrection->SetInterval(kCorrection);
  FCorrection->OnTimer = [this](TObject*) { Correct(); };
}

TCustomEdit* TKytMaskSpin::CreateEdit() {
  FMaskEdit = new TMaskEdit(this);
  FMaskEdit->SetAutoSelect(false);
  FMaskEdit->SetEditMask(kFormats[FFormat].mask);
  // Text and selection are set before the handlers are assigned, so building the edit reports no
  // change.
  FMaskEdit->SetText(TimeText());
  FMaskEdit->SetSelStart(FSelStart);
  FMaskEdit->SetSelLength(FSelLength);
  FMaskEdit->OnKeyDown = [this](TObject*, WORD& Key, TShiftState Shift) {
    // Notes the field before the key acts, without touching the user's selection; a mouse release,
    // in contrast, selects the whole field.
    SelectByCaret(false);
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
  };
  FMaskEdit->OnKeyPress = [this](TObject*, char16_t& Key) { EditKeyPress(Key); };
  FMaskEdit->OnKeyUp = [this](TObject*, WORD& Key, TShiftState Shift) {
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
  };
  FMaskEdit->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { SelectByCaret(true); };
  FMaskEdit->OnMouseMove = [this](TObject*, TShiftState, int, int) { FMaskEdit->SetCursor(crArrow); };
  FMaskEdit->OnChange = [this](TObject*) { EditChanged(); };
  return FMaskEdit;
}

void TKytMaskSpin::SetEnabled(bool Value) {
  if (!Value) FHeld = false;
  TKytSpinFrame::SetEnabled(Value);
}

void TKytMaskSpin::EditEntered() {
  Repaint();
  if (OnEnter) OnEnter(this);
}

void TKytMaskSpin::EditExited() {
  Repaint();
  if (OnExit) OnExit(this);
}

void TKytMaskSpin::Paint() {
  TKytSpinFrame::Paint();
  if (FButton) FButton->Refresh();
}

// Texts.

// Cuts the milliseconds to what the format shows.
String TKytMaskSpin::TimeText() {
  String fraction;
  switch (FFormat) {
    case hhmmsszzz:
      fraction = u"." + MyIntToString(FMSec, 3);
      break;
    case hhmmsszz:
      // The stored field is cut too, so the value agrees with the text: 987 becomes 980 and shows
      // as ".98".
      FMSec = FMSec / 10 * 10;
      fraction = u"." + MyIntToString(FMSec / 10, 2);
      break;
    case hhmmssz:
      FMSec = FMSec / 100 * 100;
      fraction = u"." + MyIntToString(FMSec / 100, 1);
      break;
    case hhmmss:
      FMSec = 0;
      break;
  }
  return MyIntToString(FHour, 2) + u":" + MyIntToString(FMin, 2) + u":" + MyIntToString(FSec, 2) + fraction;
}

void TKytMaskSpin::RebuildText() {
  const String text = TimeText();
  if (FMaskEdit) FMaskEdit->SetText(text);
}

void TKytMaskSpin::WriteTextIfChanged() {
  const String text = TimeText();
  if (FMaskEdit && FMaskEdit->Text() != text) FMaskEdit->SetText(text);
}

// Value and fields.

std::int64_t TKytMaskSpin::FieldsValue() const {
  // Computed in 64 bits because Correct can put a very large hour count into FHour before the
  // limits are applied.
  return (std::int64_t{FHour} * 3600 + std::int64_t{FMin} * 60 + FSec) * 1000 + FMSec;
}

int TKytMaskSpin::GetValue() {
  Flush();
  FValue = static_cast<int>(FieldsValue());
  return FValue;
}

void TKytMaskSpin::SetValue(int Value) {
  if (Value < FMinValue) Value = FMinValue;
  if (Value > FMaxValue) Value = FMaxValue;
  // For 3723004 this gives 1 hour, 2 minutes, 3 seconds and 4 milliseconds.
  FHour = Value / 3600000;
  FMin = Value % 3600000 / 60000;
  FSec = Value % 60000 / 1000;
  FMSec = Value % 1000;
  FValue = Value;
  WriteTextIfChanged();
}

void TKytMaskSpin::SetMinValue(int Value) {
  if (Value == FMinValue) return;
  // The limits cannot cross: a minimum above the maximum is lowered to it. The time is rewritten
  // only if it now lies outside.
  FMinValue = std::min(Value, FMaxValue);
  if (FieldsValue() < FMinValue) SetValue(FMinValue);
}

void TKytMaskSpin::SetMaxValue(int Value) {
  if (Value == FMaxValue) return;
  FMaxValue = std::max(Value, FMinValue);
  if (FieldsValue() > FMaxValue) SetValue(FMaxValue);
}

void TKytMaskSpin::FieldChanged() {
  const int value = GetValue();
  // A field within its own range can still push the whole time past a limit, and then all fields
  // take the limit's: with a maximum of one hour, setting hour 2 gives 01:00:00.
  if (value < FMinValue)
    SetValue(FMinValue);
  else if (value > FMaxValue)
    SetValue(FMaxValue);
  else
    RebuildText();
}

void TKytMaskSpin::SetHour(int Value) {
  FHour = std::clamp(Value, 0, 99);
  FieldChanged();
}

void TKytMaskSpin::SetMin(int Value) {
  FMin = std::clamp(Value, 0, 59);
  FieldChanged();
}

void TKytMaskSpin::SetSec(int Value) {
  FSec = std::clamp(Value, 0, 59);
  FieldChanged();
}

void TKytMaskSpin::SetMSec(int Value) {
  FMSec = std::clamp(Value, 0, 999);
  FieldChanged();
}

int TKytMaskSpin::GetHour() {
  Flush();
  return FHour;
}

int TKytMaskSpin::GetMin() {
  Flush();
  return FMin;
}

int TKytMaskSpin::GetSec() {
  Flush();
  return FSec;
}

int TKytMaskSpin::GetMSec() {
  Flush();
  return FMSec;
}

// The rest fields are upper stops for stepping. Zero means that the field has no stop of its own.
void TKytMaskSpin::SetRestHour(int Value) { FRestHour = std::clamp(Value, 0, 99); }
void TKytMaskSpin::SetRestMin(int Value) { FRestMin = std::clamp(Value, 0, 59); }
void TKytMaskSpin::SetRestSec(int Value) { FRestSec = std::clamp(Value, 0, 59); }
void TKytMaskSpin::SetRestMSec(int Value) { FRestMSec = std::clamp(Value, 0, 999); }

void TKytMaskSpin::SetRestMSecPars(int Value) {
  if (Value < 0) return;
  // 359999999 is 99:59:59.999, the largest time the four fields can hold. Negative values were
  // ignored above.
  Value = std::min(Value, 359999999);
  FRestMSecPar = Value;
  FRestHour = Value / 3600000;
  FRestMin = Value % 3600000 / 60000;
  FRestSec = Value % 60000 / 1000;
  FRestMSec = Value % 1000;
}

void TKytMaskSpin::SetFormat(timeFormat Value) {
  FFormat = Value;
  if (!FMaskEdit) return;
  FMaskEdit->SetEditMask(kFormats[Value].mask);
  FMaskEdit->SetText(kFormats[Value].zero);
  // SetSelection refuses the milliseconds when the format shows none, so the seconds are selected
  // there.
  SetSelection(Value == hhmmss ? msSec : msMSec);
  FHour = FMin = FSec = FMSec = 0;
}

// Selection.

void TKytMaskSpin::SetSelection(TKytMaskSpinSelection Value) {
  if (Value == msMSec && FFormat == hhmmss) return;
  // Positions within "hh:mm:ss.zzz", one entry per field.
  static constexpr int starts[] = {0, 3, 6, 9}, lengths[] = {2, 2, 2, 3};
  FSelStart = starts[Value];
  FSelLength = lengths[Value];
  FSelected = Value;
  if (FMaskEdit) {
    FMaskEdit->SetSelStart(FSelStart);
    FMaskEdit->SetSelLength(FSelLength);
  }
}

// The field under the caret; a selection of more than 2 characters is the milliseconds.
void TKytMaskSpin::SelectByCaret(bool ApplyToEdit) {
  // A caret just behind a field still belongs to it: position 5 in "12:34:56" selects the minutes,
  // characters 3 and 4.
  const int p = FMaskEdit->SelStart();
  int field = -1;
  if (FMaskEdit->SelLength() > 2) {
    field = 3;
    ApplyToEdit = true;
  } else if (p <= 2) {
    field = 0;
  } else if (p <= 5) {
    field = 1;
  } else if (p <= 8) {
    field = 2;
  } else if (p <= 12) {
    field = 3;
  }
  if (field < 0) return;
  static constexpr int starts[] = {0, 3, 6, 9}, lengths[] = {2, 2, 2, 3};
  FSelected = field;
  FSelStart = starts[field];
  FSelLength = lengths[field];
  if (ApplyToEdit) {
    FMaskEdit->SetSelStart(FSelStart);
    FMaskEdit->SetSelLength(FSelLength);
  }
}

// Typing.

void TKytMaskSpin::EditKeyPress(char16_t& Key) {
  // Control characters such as Backspace pass, except Enter. A refused key is zeroed so that the
  // edit does not receive it.
  const bool accepted = Key == DecimalSeparator() || Key == u'+' || Key == u'-' || (Key >= u'0' && Key <= u'9') ||
                        (Key < 32 && Key != u'\r') || Key >= 128;
  if (!accepted) {
    Key = 0;
    MessageBeep(MB_OK);
    return;
  }
  // Each accepted key renews the time stamp that Correct compares with.
  FLastKeyTime = static_cast<std::int64_t>(GetTickCount64());
  FCorrection->SetEnabled(true);
  if (OnKeyPress) OnKeyPress(this, Key);
}

// Takes the typed text over: minutes and seconds above 59 keep the old field.
void TKytMaskSpin::Correct() {
  // A key pressed just now leaves the work to the next tick; Flush gets past this test by moving
  // the stamp back a day.
  if (static_cast<std::int64_t>(GetTickCount64()) - FLastKeyTime < 2) return;
  FCorrection->SetEnabled(false);
  // The rewrite below is the correction's own change: it reports once, at the end.
  FCorrecting = true;
  int numbers[4] = {};
  const int count = ScanTime(FMaskEdit->Text(), numbers);
  // Nothing readable: the old time is written back and no change is reported.
  if (count == 0) {
    RebuildText();
    FCorrecting = false;
    return;
  }
  // Hours are taken as read and are bounded by the value limits below.
  FHour = numbers[0];
  if (count > 1 && numbers[1] >= 0 && numbers[1] <= 59) FMin = numbers[1];
  if (count > 2 && numbers[2] >= 0 && numbers[2] <= 59) FSec = numbers[2];
  // Only a fraction that was read is scaled to milliseconds.
  if (count > 3) FMSec = numbers[3] * std::max(kFormats[FFormat].fraction, 1);
  const std::int64_t value = FieldsValue();
  if (value < FMinValue)
    SetValue(FMinValue);
  else if (value > FMaxValue)
    SetValue(FMaxValue);
  else
    RebuildText();
  // Replacing the text can lose the selection, so the current field is selected again.
  FMaskEdit->SetSelStart(FSelStart);
  FMaskEdit->SetSelLength(FSelLength);
  FCorrecting = false;
  if (OnChange) OnChange(this);
}

// No reader sees a time without the digits typed last.
void TKytMaskSpin::Flush() {
  if (!FCorrection->Enabled()) return;
  FCorrection->SetEnabled(false);
  FLastKeyTime -= kDay;
  Correct();
}

void TKytMaskSpin::EditChanged() {
  // Typing is reported by Correct once the fields are up to date, not key by key.
  if (FCorrection->Enabled() || FCorrecting) return;
  const bool repeating = FTimer->Enabled();
  // The repeat timer pauses while OnChange runs, so a slow handler is not called again by the next
  // tick.
  FTimer->SetEnabled(false);
  FMaskEdit->SetSelStart(FSelStart);
  FMaskEdit->SetSelLength(FSelLength);
  if (OnChange) OnChange(this);
  if (repeating) FTimer->SetEnabled(true);
}

// Stepping.

bool TKytMaskSpin::Bounded() {
  // True means that a limit was applied and SetValue has already normalised all the fields, so
  // callers must not carry any further.
  const std::int64_t value = FieldsValue();
  if (value < FMinValue) {
    SetValue(FMinValue);
    return true;
  }
  if (value > FMaxValue) {
    SetValue(FMaxValue);
    return true;
  }
  return false;
}

bool TKytMaskSpin::Carry(int& Field, int Base, int Top, bool (TKytMaskSpin::*Higher)(int)) {
  if (Field >= 0 && Field <= Top) return true;
  // Division rounding down, so the remainder is not negative. With base 60, 65 gives carry 1 and
  // leaves 5; -1 gives carry -1 and leaves 59; -60 gives carry -1 and leaves 0.
  const int c = Field >= 0 ? Field / Base : -((-Field + Base - 1) / Base);
  Field -= c * Base;
  const bool result = (this->*Higher)(c);
  if (result) return true;
  // The higher field could not move, so this one stops at its end instead of wrapping: within the
  // value limits, a minute more at 99:59 stays 99:59.
  Field = c > 0 ? Top : 0;
  return false;
}

bool TKytMaskSpin::IncrementHour(int K) {
  FHour += K;
  if (FRestHour > 0 && FHour > FRestHour) FHour = FRestHour;
  if (Bounded()) return true;
  if (FHour > 99) {
    FHour = 99;
    // False tells Carry that the hours are at their end.
    return false;
  }
  if (FHour < 0) {
    FHour = 0;
    return false;
  }
  return true;
}

bool TKytMaskSpin::IncrementMin(int K) {
  FMin += K;
  // The minute stop counts only in the stop's hour, or in any hour when no hour stop is set.
  if (FRestMin > 0 && FMin > FRestMin && (FRestHour == 0 || FHour == FRestHour)) FMin = FRestMin;
  if (Bounded()) return true;
  return Carry(FMin, 60, 59, &TKytMaskSpin::IncrementHour);
}

bool TKytMaskSpin::IncrementSec(int K) {
  FSec += K;
  bool limit = false;
  // The second stop holds only once the higher fields have reached theirs. With stops 1, 30 and
  // 15, a step from 01:30:15 stays there, while 01:10:15 goes on to 01:10:16.
  if (FRestHour > 0)
    limit = (FMin == 59 || FMin == FRestMin) && FHour == FRestHour;
  else if (FRestMin > 0)
    limit = FMin == FRestMin;
  else
    limit = true;
  if (FRestSec > 0 && FSec > FRestSec && limit) FSec = FRestSec;
  if (Bounded()) return true;
  return Carry(FSec, 60, 59, &TKytMaskSpin::IncrementMin);
}

bool TKytMaskSpin::IncrementMSec(int K) {
  // One step moves the last digit shown: 1, 10 or 100 ms. From 950 in the one-decimal format a
  // step gives 1050, which Carry turns into 50 and one second more.
  FMSec += K * std::max(kFormats[FFormat].fraction, 1);
  bool limit = false;
  const bool secAtTop = FSec == 59 || FSec == FRestSec;
  if (FRestHour > 0)
    limit = FMSec >= FRestMSec && secAtTop && (FMin == 59 || FMin == FRestMin) && FHour == FRestHour;
  else if (FRestMin > 0)
    limit = FMSec >= FRestMSec && secAtTop && FMin == FRestMin;
  else if (FRestSec > 0)
    limit = FMSec >= FRestMSec && FSec == FRestSec;
  else
    limit = FRestMSec > 0 && FMSec > FRestMSec;
  if (limit) FMSec = FRestMSec;
  if (Bounded()) return true;
  return Carry(FMSec, 1000, 999, &TKytMaskSpin::IncrementSec);
}

bool TKytMaskSpin::StepSelected(int K) {
  switch (FSelected) {
    case 0:
      return IncrementHour(K);
    case 1:
      return IncrementMin(K);
    case 2:
      return IncrementSec(K);
    default:
      return IncrementMSec(K);
  }
}

// The spin button and the wheel.

void TKytMaskSpin::ButtonDown(TMouseButton, TShiftState, int, int Y) {
  if (FCorrection->Enabled()) return;
  FocusEdit();
  FHeld = true;
  FDirection = FButton->InButton();
  StepSelected(FDirection);
  FLastY = Y;
  // Zero means that neither button was hit; the repeat stays off and ButtonMove takes over as a
  // drag.
  if (FDirection != 0) {
    FTimer->SetInterval(kFirstRepeat);
    FTimer->SetEnabled(true);
  }
}

void TKytMaskSpin::RepeatTick() {
  FTimer->SetInterval(kRepeat);
  // With three decimals a repeat moves 5 ms at a time, as single milliseconds would be slow to
  // hold through.
  StepSelected(FDirection * (FSelected == 3 && FFormat == hhmmsszzz ? 5 : 1));
  RebuildText();
}

void TKytMaskSpin::ButtonMove(TShiftState, int, int Y) {
  if (FCorrection->Enabled() || FTimer->Enabled() || !FHeld || FDirection != 0) return;
  // One step per pixel, upwards counting up: from Y 50 to 47 adds 3.
  StepSelected(FLastY - Y);
  FLastY = Y;
  RebuildText();
}

void TKytMaskSpin::ButtonUp(TMouseButton, TShiftState, int, int) {
  if (FCorrection->Enabled()) return;
  FHeld = false;
  FDirection = 1;
  FTimer->SetEnabled(false);
  RebuildText();
}

void TKytMaskSpin::Wheel(TShiftState Shift, int Delta) {
  if (FCorrection->Enabled()) return;
  const int step = WheelWithLargeStep(Shift) ? 3 : 1;
  // Multiplied before dividing, so part of a notch can count: a Delta of 40 gives 1 with the large
  // step and 0 without.
  StepSelected(step * Delta / 120);
  WriteTextIfChanged();
}
