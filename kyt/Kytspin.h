#pragma once
// The Kyt spin edit of a 64-bit integer between Min and Max: typed, stepped by the arrow, page,
// Home and End keys, the wheel and the spin button (auto-repeat that speeds up as the pointer
// rises above the press), or dragged in the button's middle band.

#include <cstdint>

#include "kyt/KytSpinFrame.h"

class TKytSpin : public TKytSpinFrame {
 public:
  explicit TKytSpin(TComponent* AOwner);

  int ChangeInterval() const { return FChangeInterval; }
  // Below 1 becomes 1.
  void SetChangeInterval(int Value) { FChangeInterval = Value < 1 ? 1 : Value; }
  std::int64_t Min() const { return FMin; }
  // Ignored unless below Max.
  void SetMin(std::int64_t Value);
  std::int64_t Max() const { return FMax; }
  // Ignored unless above Min.
  void SetMax(std::int64_t Value);
  // Unless a key is held in the edit, reading takes the typed text over and rewrites it.
  std::int64_t GetValue();
  void SetValue(std::int64_t Value);
  // Bounds stored as given; the drag base moves with the value.
  void SetValue2(int Min, int Max, int Value);

 protected:
  TCustomEdit* CreateEdit() override;
  void ButtonDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void ButtonMove(TShiftState Shift, int X, int Y) override;
  void ButtonUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Wheel(TShiftState Shift, int Delta) override;
  void RepeatTick() override;
  void EditExited() override;
  bool ThemedEditFillsFrame() const override { return false; }
  void PaintThemed() override;

 private:
  // Sums and products of full-range values are taken in 128 bits and end at the bounds.
  void SetValueWide(__int128 Value);
  void WriteText();
  void EditChanged();
  void EditKeyPress(char16_t& Key);
  void EditKeyDown(WORD& Key, TShiftState Shift);

  bool FKeyDown = false;
  int FChangeInterval = 1;
  std::int64_t FDragBase = 0;
  std::int64_t FMax = 100;
  std::int64_t FMin = 0;
  std::int64_t FValue = 0;
  int FPressRow = 0;
  std::int64_t FStepDirection = 1;  // 0 while the middle band is dragged
  int FCurrentRow = 0;
};

// The decimal number at the start of Text: blanks, a sign, then digits up to the first other
// character (0 without digits), held at the 64-bit bounds.
std::int64_t ParseSpinText(const String& Text);
