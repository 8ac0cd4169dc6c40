#pragma once
// The Kyt check box: unchecked, checked or grayed; a click checks an unchecked or grayed box and
// unchecks a checked one. Skinned from "TKytCheckBox", themed with the "BUTTON" check box, or
// plain: a sunken 3D, flat or round-cornered flat box with a tick.

#include "kyt/KytCustomCheck.h"

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TKytCheckBox : public TKytCustomCheck {
 public:
  explicit TKytCheckBox(TComponent* AOwner);

  TKytBorderStyle Style() const { return FStyle; }
  void SetStyle(TKytBorderStyle Value);
  void SetChecked(bool Value);
  TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState Value);
  TColor GrayedCheckedColor() const { return FGrayedCheckedColor; }
  void SetGrayedCheckedColor(TColor Value);

 protected:
  int IndicatorPictureCount() const override { return 10; }
  int SkinIndex() const override;
  int ThemePart() const override { return 3; }
  void DrawPlainIndicator(TCanvas* Canvas) override;
  bool FocusIsActive() const override { return true; }
  bool ThreeDStyle() const override { return FStyle == sRect3D; }
  void ReleasedInside() override;

 private:
  TKytBorderStyle FStyle = sRect3D;
  TCheckBoxState FState = cbUnchecked;
  TColor FGrayedCheckedColor = clBtnShadow;
};
