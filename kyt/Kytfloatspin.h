#pragma once
// The Kyt spin edit of a double between Min and Max: typed (refusing what is not a number),
// stepped by the arrow, page, Home and End keys, the wheel and the spin button (with auto-repeat),
// or dragged in the button's middle band. Shown in the user's decimal separator.

#include "kyt/KytSpinFrame.h"

class TKytFloatSpin : public TKytSpinFrame {
 public:
  explicit TKytFloatSpin(TComponent* AOwner);

  double ChangeInterval() const { return FChangeInterval; }
  // Negative becomes 0.
  void SetChangeInterval(double Value) { FChangeInterval = Value < 0 ? 0 : Value; }
  double Min() const { return FMin; }
  // Ignored unless below Max.
  void SetMin(double Value);
  double Max() const { return FMax; }
  // Ignored unless above Min.
  void SetMax(double Value);
  // Reading takes the typed text over and rewrites it in its normal form.
  double GetValue();
  void SetValue(double Value);
  // Bounds stored as given; the drag base moves with the value.
  void SetValue2(int Min, int Max, int Value);

 protected:
  TCustomEdit* CreateEdit() override;
  void ButtonDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void ButtonMove(TShiftState Shift, int X, int Y) override;
  void ButtonUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Wheel(TShiftState Shift, int Delta) override;
  void RepeatTick() override;

 private:
  void WriteText();
  void EditChanged();
  void EditKeyPress(char16_t& Key);
  void EditKeyDown(WORD& Key, TShiftState Shift);

  double FChangeInterval = 1;
  double FDragBase = 0;
  double FMax = 100;
  double FMin = 0;
  double FValue = 0;
  int FPressY = 0;
  double FStep = 1;  // 0 while the middle band is dragged
  int FLastY = 0;
};
