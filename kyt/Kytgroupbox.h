#pragma once
// A windowed container with a caption head, whose frame and head change colour while it is
// active (mouse over it, focus in it, Enter held on it). It clicks like a large button. It draws
// skinned from the sixteen frame pieces of its element, themed with the system's group box, or
// plain from its own colours; children asking for its background get its face colour.

#include <array>
#include <memory>

#include "kyt/KytSkinned.h"
#include "kyt/Kyttypes.h"

class TKytGroupBox : public TKytSkinned<TCustomControl> {
 public:
  explicit TKytGroupBox(TComponent* AOwner);

  void SetCaption(const String& Value);
  TKytBorderStyle Style() const { return FStyle; }
  void SetStyle(TKytBorderStyle Value);
  TKytPositionCaption PositionCaption() const { return FPositionCaption; }
  void SetPositionCaption(TKytPositionCaption Value) {
    StoreAndInvalidate(FPositionCaption, Value);
  }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) { StoreAndInvalidate(FBorderColor, Value); }
  TColor ActiveBorderColor() const { return FActiveBorderColor; }
  void SetActiveBorderColor(TColor Value) { StoreAndInvalidate(FActiveBorderColor, Value); }
  TColor FaceColor() const { return FFaceColor; }
  void SetFaceColor(TColor Value);
  TColor HeadColor() const { return FHeadColor; }
  void SetHeadColor(TColor Value) { StoreAndInvalidate(FHeadColor, Value); }
  TColor ActiveHeadColor() const { return FActiveHeadColor; }
  void SetActiveHeadColor(TColor Value) { StoreAndInvalidate(FActiveHeadColor, Value); }
  TColor EndHeadColor() const { return FEndHeadColor; }
  void SetEndHeadColor(TColor Value) { StoreAndInvalidate(FEndHeadColor, Value); }
  TColor EndActiveHeadColor() const { return FEndActiveHeadColor; }
  void SetEndActiveHeadColor(TColor Value) { StoreAndInvalidate(FEndActiveHeadColor, Value); }
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor Value) { StoreAndInvalidate(FTextColor, Value); }
  TColor ActiveTextColor() const { return FActiveTextColor; }
  void SetActiveTextColor(TColor Value) { StoreAndInvalidate(FActiveTextColor, Value); }
  bool Gradient() const { return FGradient; }
  void SetGradient(bool Value) { StoreAndInvalidate(FGradient, Value); }

  // The smallest size the element's frame needs (0 × 0 without one).
  int MinWidth() const { return FMinWidth; }
  int MinHeight() const { return FMinHeight; }
  // Enabled and hot, focused or with Enter held.
  bool Active() const;

  void SetEnabled(bool Value) override;
  void ReSize();
  void GenerateSkinPictures();
  // Rows one-pixel rows from Top down between Left and Right, from Start to End.
  static void DrawGradient(TCanvas* Canvas, TColor Start, TColor End, int Left, int Top, int Right,
                           int Rows);

 protected:
  void SkinChanged() override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WndProc(TMessage& Message) override;

 private:
  // The colour and look setters store without comparing.
  template <class T>
  void StoreAndInvalidate(T& Field, T Value) {
    Field = Value;
    Invalidate();
  }
  void ApplyElement();
  void SetRegion();
  bool Themed() const { return BindingThemed(); }
  void PaintSkinned(TBitmap* Bitmap);
  void PaintThemed(TBitmap* Bitmap);
  void PaintPlain(TBitmap* Bitmap);
  int CaptionX(int Width, int TextWidth, int Margin) const;

  TKytBorderStyle FStyle = sRect3D;
  TKytPositionCaption FPositionCaption = pLeft;
  TColor FBorderColor = clBtnShadow;
  TColor FActiveBorderColor = clBtnShadow;
  TColor FFaceColor = clBtnFace;
  TColor FHeadColor = clBtnFace;
  TColor FActiveHeadColor = clBtnFace;
  TColor FEndHeadColor = clBtnFace;
  TColor FEndActiveHeadColor = clBtnFace;
  TColor FTextColor;
  TColor FActiveTextColor;
  bool FGradient = false;
  bool FHot = false;
  bool FKeyPressed = false;
  bool FFocused = false;
  bool FMousePressed = false;
  int FMinWidth = 0;
  int FMinHeight = 0;
  // Frame pieces 0-7 of the normal state, 8-15 of the active one; only while an element exists.
  std::array<std::unique_ptr<TBitmap>, 16> FPieces;
};
