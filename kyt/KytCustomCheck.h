#pragma once
// What the Kyt check box and radio button share: an indicator and a caption of one or more lines
// beside, above or below it; skinned from an element's state pictures (composed over the back
// picture into a strip when the element is masked), themed with the "BUTTON" class, or plain;
// hot, pressed, focus and keyboard state; the back picture they paint on.

#include <memory>

#include "kyt/Kytbutton.h"

enum TKytPositionCheck { pcLeftTop, pcBottomRight, pcCenter };

class TKytCustomCheck : public TKytSkinned<TCustomControl> {
 public:
  ~TKytCustomCheck() override;

  int SizeSeparator() const { return FSizeSeparator; }
  void SetSizeSeparator(int Value);
  TKytPositionImage PositionCaption() const { return FPositionCaption; }
  void SetPositionCaption(TKytPositionImage Value);
  TKytPositionCaption AlignText() const { return FAlignText; }
  void SetTextAlign(TKytPositionCaption Value);
  TKytPositionCheck AlignCheck() const { return FAlignCheck; }
  void SetCheckAlign(TKytPositionCheck Value);
  void SetEnabled(bool Value) override;
  TStrings* GetText() const { return FLines.get(); }
  void SetText(TStrings* Value);
  TColor GetColor() const { return Color(); }
  void SetColor(TColor Value);
  TColor GetBackColor() const { return Color(); }
  void SetBackColor(TColor Value);

  TColor ActiveBorderColor() const { return FActiveBorderColor; }
  void SetActiveBorderColor(TColor Value) { StoreColor(FActiveBorderColor, Value); }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) { StoreColor(FBorderColor, Value); }
  TColor FaceColor() const { return FFaceColor; }
  void SetFaceColor(TColor Value) { StoreColor(FFaceColor, Value); }
  TColor ActiveFaceColor() const { return FActiveFaceColor; }
  void SetActiveFaceColor(TColor Value) { StoreColor(FActiveFaceColor, Value); }
  TColor FaceColorEnd() const { return FFaceColorEnd; }
  void SetFaceColorEnd(TColor Value) { StoreColor(FFaceColorEnd, Value); }
  TColor ActiveFaceColorEnd() const { return FActiveFaceColorEnd; }
  void SetActiveFaceColorEnd(TColor Value) { StoreColor(FActiveFaceColorEnd, Value); }
  TColor CheckedColor() const { return FCheckedColor; }
  void SetCheckedColor(TColor Value) { StoreColor(FCheckedColor, Value); }
  TColor ActiveCheckedColor() const { return FActiveCheckedColor; }
  void SetActiveCheckedColor(TColor Value) { StoreColor(FActiveCheckedColor, Value); }
  TColor DisabledTextColor() const { return FDisabledTextColor; }
  void SetDisabledTextColor(TColor Value);
  bool Checked() const { return FChecked; }
  bool Gradient() const { return FGradient; }
  void SetGradient(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);

  void SetBackPicture();
  void GenerateMaskedPictures();
  int GetMaxStringsWidth(TBitmap* Bitmap);
  int GetTextHeight(TBitmap* Bitmap);

  // State and the layout of the last paint.
  TKytSkinElement* SkinElement() const { return Element(); }
  bool Hot() const { return FHot; }
  bool Pressed() const { return FPressed; }
  bool KeyPressed() const { return FKeyPressed; }
  bool HasFocus() const { return FHasFocus; }
  int CheckSize() const { return FCheckSize; }
  int CheckLeft() const { return FCheckLeft; }
  int CheckTop() const { return FCheckTop; }
  int TextLeft() const { return FTextLeft; }
  int TextTop() const { return FTextTop; }
  int TextRight() const { return FTextRight; }
  UINT TextFormat() const { return FTextFormat; }
  TBitmap* BackPicture() const { return FBackPicture.get(); }
  TBitmap* MaskedPictures() const { return FMaskedPictures.get(); }

 protected:
  // Name is the element's base name, Lines the caption at construction, PlainCheckSize the
  // indicator's side without an element.
  TKytCustomCheck(TComponent* AOwner, const String& Name, const String& Line, int PlainCheckSize);

  // The indicator's size, the element's font and the back picture; the look is decided at each
  // paint.
  void SkinChanged() override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

  // What the two controls do differently.
  virtual int IndicatorPictureCount() const = 0;
  virtual int SkinIndex() const = 0;
  virtual int ThemePart() const = 0;
  // The plain look's indicator, at (CheckLeft, CheckTop).
  virtual void DrawPlainIndicator(TCanvas* Canvas) = 0;
  // Whether the focus counts as active for the plain look.
  virtual bool FocusIsActive() const = 0;
  // The 3D style, whose disabled caption is embossed.
  virtual bool ThreeDStyle() const = 0;
  virtual bool IsThemed();
  // The background of a paint: the back picture, built first when absent.
  virtual void PaintBackground(TCanvas* Canvas, bool Themed);
  // A release of any mouse button over the control.
  virtual void ReleasedInside() = 0;
  // After a colour, gradient or back colour change, before the repaint.
  virtual void ColorsChanged() {}
  // After a binding: the element (or none) is known.
  virtual void BindingChanged() {}

  bool Active() const;
  void DrawGradient(TCanvas* Canvas, COLORREF C1, COLORREF C2, int X, int Y, int P, int Q);

  bool FChecked = false;
  bool FHot = false;
  bool FKeyPressed = false;
  bool FHasFocus = false;
  bool FPressed = false;
  bool FGradient = false;
  bool FTransparent = false;
  int FCheckSize;
  int FCheckLeft = 0, FCheckTop = 0, FTextLeft = 0, FTextTop = 0, FTextRight = 0;
  TColor FActiveBorderColor = cl3DDkShadow;
  TColor FBorderColor = clBtnShadow;
  TColor FFaceColor = clWindow;
  TColor FActiveFaceColor = clWindow;
  TColor FFaceColorEnd = clWindow;
  TColor FActiveFaceColorEnd = clWindow;
  TColor FCheckedColor = clBlack;
  TColor FActiveCheckedColor = clBlack;
  TColor FDisabledTextColor = clGrayText;

 private:
  void StoreColor(TColor& Field, TColor Value);
  void Layout(TBitmap* Bitmap);
  void DrawIndicator(TCanvas* Canvas, bool Themed);
  void DrawCaption(TCanvas* Canvas);

  const int FPlainCheckSize;
  int FSizeSeparator = 5;
  TKytPositionImage FPositionCaption = sRight;
  TKytPositionCaption FAlignText = pLeft;
  TKytPositionCheck FAlignCheck = pcLeftTop;
  UINT FTextFormat;
  bool FRegenerateOnMove = true;
  std::unique_ptr<TStringList> FLines;
  std::unique_ptr<TBitmap> FBackPicture;
  std::unique_ptr<TBitmap> FMaskedPictures;
};
