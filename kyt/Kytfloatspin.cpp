/*
 * Brings typed text, keys, wheel steps and button presses together in one bounded double, FValue,
 * and shows it in the edit. SetValue clamps and rewrites the text, whose change event runs
 * EditChanged, which parses it back and raises OnChange; GetValue works the other way and takes
 * the typed text over first. A press with a non-zero step starts the timer, and RepeatTick adds
 * FStep again; a press with step 0 stores FDragBase, from which ButtonMove computes the dragged
 * value.
 */
#include "kyt/Kytfloatspin.h"

#include <algorithm>
#include <cmath>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/WindowFunctions.h"

namespace {

constexpr int kFirstRepeat = 600, kRepeatUp = 50, kRepeatBelow = 100;

String ValueText(double Value) { return FloatToStr(Value, DecimalSeparator()); }

bool ParseValue(const String& Text, double& Value) { return TryStrToFloat(Text, Value, DecimalSeparator()); }

}  // namespace

TKytFloatSpin::TKytFloatSpin(TComponent* AOwner) : TKytSpinFrame(AOwner) {}

void TKytFloatSpin::WriteText() {
  if (FEdit) FEdit->SetText(ValueText(FValue));
}

// Lowered to Max, then raised to Min: bounds that cross (SetValue2) end at Min.
void TKytFloatSpin::SetValue(double Value) {
  FValue = Value;
  if (FValue > FMax) FValue = FMax;
  // Written as a negation so that NaN, for which every comparison is false, ends at FMin as well.
  if (!(FValue >= FMin)) FValue = FMin;
  WriteText();
}

double TKytFloatSpin::GetValue() {
  if (!FEdit) return FValue;
  double typed = 0;
  // Text that does not parse, such as a lone minus sign, leaves FValue alone and is replaced by it
  // below.
  if (ParseValue(FEdit->Text(), typed)) {
    FValue = typed;
    if (FValue > FMax) FValue = FMax;
    if (!(FValue >= FMin)) FValue = FMin;
  }
  WriteText();
  return FValue;
}

void TKytFloatSpin::SetMin(double Value) {
  if (!(Value < FMax)) return;
  FMin = Value;
  if (FValue < FMin) {
    FValue = FMin;
    WriteText();
  }
}

void TKytFloatSpin::SetMax(double Value) {
  if (!(Value > FMin)) return;
  FMax = Value;
  if (FValue > FMax) {
    FValue = FMax;
    WriteText();
  }
}

void TKytFloatSpin::SetValue2(int Min, int Max, int Value) {
  // Must come before SetValue changes FValue. With FValue 20 and a base of 15, a new value of 50
  // moves the base to 45, so a drag under way carries on from the new value.
  FDragBase += Value - FValue;
  FMin = Min;
  FMax = Max;
  SetValue(Value);
}

TCustomEdit* TKytFloatSpin::CreateEdit() {
  auto* edit = new TEdit(this);
  // Set before OnChange is attached: EditChanged reads FEdit, which this method does not set.
  edit->SetText(ValueText(FValue));
  edit->OnChange = [this](TObject*) { EditChanged(); };
  edit->OnKeyPress = [this](TObject*, char16_t& Key) { EditKeyPress(Key); };
  edit->OnKeyDown = [this](TObject*, WORD& Key, TShiftState Shift) { EditKeyDown(Key, Shift); };
  edit->OnKeyUp = [this](TObject*, WORD& Key, TShiftState Shift) {
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
  };
  return edit;
}

// A rewrite here runs this again for the new text.
void TKytFloatSpin::EditChanged() {
  const String text = FEdit->Text();
  // Empty text or a lone minus sign may be the start of a number, so it stays and FValue keeps its
  // last value.
  if (!text.empty() && text != u"-") {
    double typed = 0;
    if (!ParseValue(text, typed)) {
      WriteText();
    } else if (typed > FMax) {
      FValue = FMax;
      WriteText();
    } else if (!(typed >= FMin)) {
      FValue = FMin;
      WriteText();
    } else {
      FValue = typed;
    }
  }
  if (OnChange) OnChange(this);
}

void TKytFloatSpin::EditKeyPress(char16_t& Key) {
  // A coarse filter: control keys such as Backspace pass, Enter does not, and some accepted
  // characters cannot form a number. EditChanged rejects what does not parse.
  const bool accepted = Key == DecimalSeparator() || Key == u'+' || Key == u'-' || (Key >= u'0' && Key <= u'9') ||
                        (Key < 32 && Key != u'\r') || (Key >= u' ' && Key <= u'/') || Key >= 128;
  if (!accepted) {
    Key = 0;
    MessageBeep(MB_OK);
    return;
  }
  if (OnKeyPress) OnKeyPress(this, Key);
}

// The steps are 1 and 10 whatever ChangeInterval is; the edit handles the key as well.
void TKytFloatSpin::EditKeyDown(WORD& Key, TShiftState Shift) {
  switch (Key) {
    case VK_UP:
      SetValue(FValue + 1);
      break;
    case VK_DOWN:
      SetValue(FValue - 1);
      break;
    case VK_PRIOR:
      SetValue(FValue + 10);
      break;
    case VK_NEXT:
      SetValue(FValue - 10);
      break;
    case VK_HOME:
      SetValue(FMin);
      break;
    case VK_END:
      SetValue(FMax);
      break;
    default:
      break;
  }
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

// With Shift or Ctrl a 400th of the range, at least 1 (computed in double, never wrapped).
void TKytFloatSpin::Wheel(TShiftState Shift, int Delta) {
  double step = 1;
  if (WheelWithLargeStep(Shift)) step = std::max(std::trunc((FMax - FMin) * 0.0025), 1.0);
  // One wheel notch is 120. Half a notch at step 1 gives 0.5, which is cut to 0 and not carried
  // over. A range of 4000 has a large step of 10, a range of 100 a step of 1.
  SetValue(FValue + std::trunc(step * Delta / 120));
}

void TKytFloatSpin::ButtonDown(TMouseButton Button, TShiftState, int, int Y) {
  if (Button != mbLeft) return;
  FocusEdit();
  if (FHot) {
    double typed = 0;
    if (ParseValue(FEdit->Text(), typed))
      SetValue(typed);
    else
      FEdit->SetText(ValueText(GetValue()));
  }
  FStep = FButton->InButton() * FChangeInterval;
  SetValue(GetValue() + FStep);
  FPressY = Y;
  if (FStep != 0) {
    // One above the press point, so that RepeatTick picks the faster rate unless the mouse moves
    // below it.
    FLastY = Y - 1;
    FTimer->SetInterval(kFirstRepeat);
    FTimer->SetEnabled(true);
  } else {
    FDragBase = GetValue();
  }
}

void TKytFloatSpin::RepeatTick() {
  FTimer->SetInterval(FLastY > FPressY ? kRepeatBelow : kRepeatUp);
  SetValue(FValue + FStep);
}

// Moving up raises the value: one ChangeInterval a pixel, times a 10000th of the range
// (1 to 1000).
void TKytFloatSpin::ButtonMove(TShiftState, int, int Y) {
  FLastY = Y;
  if (FStep != 0) return;
  const float factor = std::clamp(static_cast<float>((FMax - FMin) * 0.0001), 1.0f, 1000.0f);
  // Worked out from the fixed base and not added up, so moving back to the press point restores
  // the starting value. A range of 50000 gives factor 5: 3 pixels up at interval 1 add 15.
  SetValue(FDragBase + FChangeInterval * (FPressY - Y) * factor);
}

void TKytFloatSpin::ButtonUp(TMouseButton, TShiftState, int, int) {
  // Any non-zero step makes ButtonMove return at once, so moves after the release change nothing.
  FStep = 1;
  FTimer->SetEnabled(false);
  if (OnChange) OnChange(this);
}
