#pragma once
// The Kyt time spin: a time in milliseconds (up to 99:59:59.999) held as hours, minutes, seconds
// and milliseconds and shown as hh:mm:ss with 3, 2, 1 or no fraction digits in a masked edit.
// The field under the caret is the one the spin button, its repeat, the band drag and the wheel
// step, carrying like a clock; typed digits are taken over 200 ms after the first one. Rest
// limits cap each field.

#include <cstdint>

#include "kyt/KytSpinFrame.h"
#include "platform/vcl/Mask.h"

enum timeFormat { hhmmsszzz, hhmmsszz, hhmmssz, hhmmss };
enum TKytMaskSpinSelection { msHour, msMin, msSec, msMSec };

class TKytMaskSpin : public TKytSpinFrame {
 public:
  explicit TKytMaskSpin(TComponent* AOwner);

  void SetEnabled(bool Value) override;
  int MinValue() const { return FMinValue; }
  void SetMinValue(int Value);
  int MaxValue() const { return FMaxValue; }
  void SetMaxValue(int Value);
  timeFormat Format() const { return FFormat; }
  void SetFormat(timeFormat Value);
  // The time in milliseconds; reading takes typing in progress over first.
  int GetValue();
  void SetValue(int Value);
  int GetHour();
  int GetMin();
  int GetSec();
  int GetMSec();
  void SetHour(int Value);
  void SetMin(int Value);
  void SetSec(int Value);
  void SetMSec(int Value);
  int RestHour() const { return FRestHour; }
  void SetRestHour(int Value);
  int RestMin() const { return FRestMin; }
  void SetRestMin(int Value);
  int RestSec() const { return FRestSec; }
  void SetRestSec(int Value);
  int RestMSec() const { return FRestMSec; }
  void SetRestMSec(int Value);
  int RestMSecPar() const { return FRestMSecPar; }
  // One time for all four rest limits; negative is ignored.
  void SetRestMSecPars(int Value);
  // Selects a field (the milliseconds not in hhmmss).
  void SetSelection(TKytMaskSpinSelection Value);
  TKytMaskSpinSelection Selection() const { return static_cast<TKytMaskSpinSelection>(FSelected); }
  // Step a field by K, carrying into the higher ones; false when the hours had to be held.
  bool IncrementHour(int K);
  bool IncrementMin(int K);
  bool IncrementSec(int K);
  bool IncrementMSec(int K);
  TMaskEdit* MaskEdit() const { return FMaskEdit; }
  TTimer* CorrectionTimer() const { return FCorrection; }

 protected:
  TCustomEdit* CreateEdit() override;
  void ButtonDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void ButtonMove(TShiftState Shift, int X, int Y) override;
  void ButtonUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Wheel(TShiftState Shift, int Delta) override;
  void RepeatTick() override;
  void EditEntered() override;
  void EditExited() override;
  void Paint() override;

 private:
  String TimeText();
  void RebuildText();
  void WriteTextIfChanged();
  // The four fields as one time, as they stand.
  std::int64_t FieldsValue() const;
  // After a field setter: the bounds, or the text.
  void FieldChanged();
  bool StepSelected(int K);
  // A carry of a field of Base values into the next one up.
  bool Carry(int& Field, int Base, int Top, bool (TKytMaskSpin::*Higher)(int));
  bool Bounded();
  void SelectByCaret(bool ApplyToEdit);
  void Correct();
  void Flush();
  void EditChanged();
  void EditKeyPress(char16_t& Key);

  TMaskEdit* FMaskEdit = nullptr;
  TTimer* FCorrection;
  bool FHeld = false;
  int FLastY = 0;
  int FValue = 0;
  int FMinValue = 0;
  int FMaxValue = 359999999;
  int FHour = 0, FMin = 0, FSec = 0, FMSec = 0;
  int FDirection = 1;  // 0 while the middle band is dragged
  int FSelStart = 9, FSelLength = 3;
  int FSelected = 3;
  int FRestHour = 0, FRestMin = 0, FRestSec = 0, FRestMSec = 0;
  int FRestMSecPar = 0;
  timeFormat FFormat = hhmmsszzz;
  std::int64_t FLastKeyTime = 0;
  bool FCorrecting = false;
};

// n with 2 or 3 digits (zero-padded), else plainly; digits -1 shows 0 as nothing.
String MyIntToString(int Number, int Digits);
