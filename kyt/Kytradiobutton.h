#pragma once
// The Kyt radio button: checking one unchecks the checked radio buttons of the same parent.
// Skinned from "TKytRadioButton", themed with the "BUTTON" radio button, or plain in one of four
// indicator styles; the flat circle is the template picture "MY_BTNS24GRAY" recoloured with the
// button's colours.

#include "kyt/KytCustomCheck.h"

enum TKytRadioStyle { sCircle3D, sFlatCircle, sRoundRect, sRect };

class TKytRadioButton : public TKytCustomCheck {
 public:
  explicit TKytRadioButton(TComponent* AOwner);

  TKytRadioStyle Style() const { return FStyle; }
  void SetStyle(TKytRadioStyle Value);
  void SetChecked(bool Value);

  void Draw3DCircle(TCanvas* Canvas, TColor Color, int X, int Y, bool Active);
  void DrawChecked3D(TCanvas* Canvas, TColor Color, int X, int Y);
  void DrawCheckedFlatRect(TCanvas* Canvas, TColor Color, int X, int Y);
  void DrawFlatCircle(TCanvas* Canvas, TColor Border, TColor Dot, int X, int Y);
  void RefreshResImage();

  // The template pictures exist only while no element is bound.
  TBitmap* TemplatePristine() const { return FTemplatePristine.get(); }
  TBitmap* TemplateSheet() const { return FTemplateSheet.get(); }
  TBitmap* FaceCell() const { return FFaceCell.get(); }
  const TRect& CellRect() const { return FCellRect; }
  const TRect& IndicatorRect() const { return FIndicatorRect; }

 protected:
  int IndicatorPictureCount() const override { return 8; }
  int SkinIndex() const override;
  int ThemePart() const override { return 2; }
  void DrawPlainIndicator(TCanvas* Canvas) override;
  bool FocusIsActive() const override { return false; }
  bool ThreeDStyle() const override { return FStyle == sCircle3D; }
  bool IsThemed() override;
  void PaintBackground(TCanvas* Canvas, bool Themed) override;
  void ReleasedInside() override;
  void ColorsChanged() override;
  void BindingChanged() override;

 private:
  void CreateTemplates();
  void FreeTemplates();
  TColor DotColor() const;
  void DrawFlatSquare(TCanvas* Canvas, bool Round);

  TKytRadioStyle FStyle = sCircle3D;
  const BYTE FCellSize = 13;
  std::unique_ptr<TBitmap> FTemplatePristine;
  std::unique_ptr<TBitmap> FTemplateSheet;
  std::unique_ptr<TBitmap> FFaceCell;
  TRect FCellRect;
  TRect FIndicatorRect;
};
