#pragma once
// The Kyt up/down button pair: an upper half (up) and a lower half (down) that light under the
// mouse and sink while held, and with SeparateButton a band of three rows between them that shows
// the vertical-split cursor (number 5) for its owner to drag. It changes no value: the owner asks
// InButton at a press and steps itself. Drawn skinned ("TKytSpinButton", 20 pictures, or 40 with
// masks), themed ("SPIN") or plain.

#include <memory>

#include "kyt/KytSkinned.h"
#include "kyt/Kyttypes.h"

class TKytSpinButton : public TKytSkinned<TCustomControl> {
 public:
  explicit TKytSpinButton(TComponent* AOwner);
  ~TKytSpinButton() override;

  void SetEnabled(bool Value) override;
  TKytBorderStyle Style() const { return FStyle; }
  void SetStyle(TKytBorderStyle Value) { Store(FStyle, Value); }
  bool Gradient() const { return FGradient; }
  void SetGradient(bool Value) { Store(FGradient, Value); }
  bool SeparateButton() const { return FSeparateButton; }
  void SetSeparateButton(bool Value) { Store(FSeparateButton, Value); }
  TColor ActiveBorderColor() const { return FActiveBorderColor; }
  void SetActiveBorderColor(TColor Value) { Store(FActiveBorderColor, Value); }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) { Store(FBorderColor, Value); }
  TColor FaceColor() const { return FFaceColor; }
  void SetFaceColor(TColor Value) { Store(FFaceColor, Value); }
  TColor ActiveFaceColor() const { return FActiveFaceColor; }
  void SetActiveFaceColor(TColor Value) { Store(FActiveFaceColor, Value); }
  TColor DownFaceColor() const { return FDownFaceColor; }
  void SetDownFaceColor(TColor Value) { Store(FDownFaceColor, Value); }
  TColor FaceColorEnd() const { return FFaceColorEnd; }
  void SetFaceColorEnd(TColor Value) { Store(FFaceColorEnd, Value); }
  TColor ActiveFaceColorEnd() const { return FActiveFaceColorEnd; }
  void SetActiveFaceColorEnd(TColor Value) { Store(FActiveFaceColorEnd, Value); }
  TColor DownFaceColorEnd() const { return FDownFaceColorEnd; }
  void SetDownFaceColorEnd(TColor Value) { Store(FDownFaceColorEnd, Value); }

  // 1 while the upper half is held, -1 while the lower half is, else 0.
  int InButton() const { return FUpperPressed ? 1 : FLowerPressed ? -1 : 0; }
  // Paints at once.
  void Refresh();

 protected:
  void SkinChanged() override;
  // 20 pictures, or 40 when the element has masks.
  bool FitsSkinElement(const TKytSkinElement& Element) const override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Click() override;

 private:
  template <class T>
  void Store(T& Field, T Value) {
    Field = Value;
    Refresh();
  }
  bool InBand(int Y) const;
  void UpdateCursor();
  void ApplySkinWidth();

  // Painting (KytSpinButtonPaint.cpp).
  void PaintSkinned();
  // Cached until a move, a size change, MSG_REFRESHBKGRND or a skin change.
  TBitmap* ParentBackground();
  void PaintThemed();
  void PaintButton(TCanvas* Canvas, const TRect& R, bool Held, bool Hot, int Direction);
  void PaintTriangle(TCanvas* Canvas, int X, int Y, int Direction, bool Enabled);
  // The first picture of a half's block: disabled, held, hot or normal.
  int BlockBase(bool Held, bool Hot) const;

  bool FOwnEnabled = true;
  bool FUpperHot = false, FUpperPressed = false;
  bool FLowerHot = false, FLowerPressed = false;
  bool FBandHot = false, FBandPressed = false;
  bool FSeparateButton = false;
  bool FGradient = false;
  TKytBorderStyle FStyle = sRect3D;
  TColor FActiveBorderColor = clBtnShadow;
  TColor FBorderColor = clBtnShadow;
  TColor FFaceColor = clBtnFace;
  TColor FActiveFaceColor = clBtnFace;
  TColor FDownFaceColor = clBtnFace;
  TColor FFaceColorEnd = clWindow;
  TColor FActiveFaceColorEnd = clWindow;
  TColor FDownFaceColorEnd = clWindow;
  // What lies behind the button; dropped when it may have changed.
  std::unique_ptr<TBitmap> FBackground;
};

// The screen cursor the band shows.
constexpr TCursor crKytVSplit = 5;
