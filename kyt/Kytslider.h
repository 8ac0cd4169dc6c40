#pragma once
// The Kyt slider: by Type a track bar with a thumb, a progress bar, or an inner slider whose
// thumb moves inside a framed box, horizontal or vertical. The mouse, the arrow keys, Home, End
// and the wheel set Value. It draws from a skin element (eight- or twelve-picture sets, masked or
// plain), from the "TRACKBAR" and "PROGRESS" visual styles, or in its own flat and 3D styles.
// Sums and products of the value mapping are formed in 64 bits.

#include <cstdint>
#include <functional>
#include <memory>

#include "kyt/KytSkinned.h"
#include "kyt/KytSliderKeys.h"
#include "kyt/Kyttypes.h"

enum TKytSliderType { tSlider, tProgress, tInnerSlider };

class TKytSlider : public TKytSkinned<TCustomControl> {
 public:
  explicit TKytSlider(TComponent* AOwner);
  ~TKytSlider() override;

  int ThumbLength() const { return FThumbLength; }
  void SetThumbLength(int Value);
  int ThumbInterval() const { return FThumbInterval; }
  void SetThumbInterval(int Value);
  int LineHeight() const { return FLineHeight; }
  void SetLineHeight(int Value);
  int MaxValue() const { return FMaxValue; }
  void SetMaxValue(int Value);
  int MinValue() const { return FMinValue; }
  void SetMinValue(int Value);
  int Value() const { return FValue; }
  void SetValue(int Value);
  TKytSliderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TKytSliderStyle Value) { Store(FBorderStyle, Value); }
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TKytSliderType Type() const { return FType; }
  void SetType(TKytSliderType Value);
  TKytOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TKytOrientation Value);
  bool NumericValue() const { return FNumericValue; }
  void SetNumericValue(bool Value) { Store(FNumericValue, Value); }
  bool Arrows() const { return FArrows; }
  void SetNeedArrows(bool Value) { Store(FArrows, Value); }
  bool ThumbLines() const { return FThumbLines; }
  void SetNeedLines(bool Value) { Store(FThumbLines, Value); }
  bool Smooth() const { return FSmooth; }
  void SetSmooth(bool Value);
  bool Gradient() const { return FGradient; }
  void SetGradient(bool Value) { Store(FGradient, Value); }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);

  TColor LineColor() const { return FLineColor; }
  void SetLineColor(TColor Value) { Store(FLineColor, Value); }
  TColor LineColorEnd() const { return FLineColorEnd; }
  void SetLineColorEnd(TColor Value) { Store(FLineColorEnd, Value); }
  TColor ThumbColor() const { return FThumbColor; }
  void SetThumbColor(TColor Value) { Store(FThumbColor, Value); }
  TColor ThumbColorEnd() const { return FThumbColorEnd; }
  void SetThumbColorEnd(TColor Value) { Store(FThumbColorEnd, Value); }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) { Store(FBorderColor, Value); }
  TColor BackColor() const { return FBackColor; }
  void SetBackColor(TColor Value) { Store(FBackColor, Value); }
  TColor ActiveLineColor() const { return FActiveLineColor; }
  void SetActiveLineColor(TColor Value) { Store(FActiveLineColor, Value); }
  TColor ActiveLineColorEnd() const { return FActiveLineColorEnd; }
  void SetActiveLineColorEnd(TColor Value) { Store(FActiveLineColorEnd, Value); }
  TColor ActiveThumbColor() const { return FActiveThumbColor; }
  void SetActiveThumbColor(TColor Value) { Store(FActiveThumbColor, Value); }
  TColor ActiveThumbColorEnd() const { return FActiveThumbColorEnd; }
  void SetActiveThumbColorEnd(TColor Value) { Store(FActiveThumbColorEnd, Value); }
  TColor ActiveBorderColor() const { return FActiveBorderColor; }
  void SetActiveBorderColor(TColor Value) { Store(FActiveBorderColor, Value); }

  // Fires OnClick while enabled; the mouse never calls it.
  void Click() override;
  // Rebuilds the background and skinned track pictures.
  void CreatePictures();
  bool Hot() const { return FHot; }
  bool Pressed() const { return FPressed; }

  TNotifyEvent OnChange;
  TKytSliderShortCutEvent OnShortCut;

 protected:
  void SkinChanged() override;
  // Every picture the kind, orientation and layout read, none empty, and data word 0.
  bool FitsSkinElement(const TKytSkinElement& Element) const override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseWheelHandler(TMessage& Message) override;

 private:
  template <class T>
  void Store(T& Field, T Value) {
    Field = Value;
    Invalidate();
  }
  void SetValue64(std::int64_t Value);
  void ApplySizeRule();
  void MapPointer(int X, int Y);
  void HandleKey(TMessage& Message);
  bool Vertical() const { return FOrientation == TKytOrientation::Vertical; }
  bool Active() const { return FHot || FPressed; }
  // The margin the value range is inset by: data word 0 with an element.
  int Margin() const;
  std::int64_t Span() const { return std::int64_t{FMaxValue} - FMinValue; }
  std::int64_t Offset() const { return std::int64_t{FValue} - FMinValue; }
  // The twelve-picture layout: a progress bar whose element has bar pictures.
  static bool BarPictures(const TKytSkinElement& Element, TKytSliderType Type);

  // Skin and theme drawing (KytsliderPaint.cpp).
  void DrawSkinTrack(TBitmap* Picture, bool HotState);
  void DrawSkinThumb(TBitmap* Buffer);
  void DrawSkinProgress(TBitmap* Buffer);
  void DrawSkinPiece(TBitmap* Buffer, int Picture, int Mask, const TRect& Dest, const TRect* Source);
  void PaintThemed(TBitmap* Buffer);
  // Own styles (KytsliderStyles.cpp).
  void PaintOwn(TBitmap* Buffer);
  void PaintOwnProgress(TCanvas* Canvas);
  void PaintOwnInner(TCanvas* Canvas);
  void PaintOwnSlider(TCanvas* Canvas);
  void DrawOuterEdges(TCanvas* Canvas, bool Inner);
  void DrawText(TCanvas* Canvas);
  void DrawArrows(TBitmap* Bitmap);
  void DrawLines(TBitmap* Bitmap, int X, int Y);

  int FThumbLength = 12;
  int FThumbInterval = 2;
  int FLineHeight = 6;
  int FMaxValue = 1000;
  int FMinValue = 0;
  int FValue = 0;
  TKytSliderStyle FBorderStyle = bsFlatRect;
  String FCaption;
  TKytSliderType FType = tSlider;
  TKytOrientation FOrientation = TKytOrientation::Horizontal;
  bool FNumericValue = false;
  bool FArrows = false;
  bool FThumbLines = false;
  bool FSmooth = true;
  bool FGradient = false;
  bool FTransparent = false;
  TColor FLineColor = clBtnFace;
  TColor FLineColorEnd = clBtnShadow;
  TColor FThumbColor = clBtnShadow;
  TColor FThumbColorEnd = clBtnFace;
  TColor FBorderColor = clBtnShadow;
  TColor FBackColor = clBtnFace;
  TColor FActiveLineColor = clBtnFace;
  TColor FActiveLineColorEnd = cl3DDkShadow;
  TColor FActiveThumbColor = cl3DDkShadow;
  TColor FActiveThumbColorEnd = clBtnFace;
  TColor FActiveBorderColor = cl3DDkShadow;

  bool FHot = false;
  bool FPressed = false;
  int FGrab = 0;
  std::unique_ptr<TBitmap> FBackPicture;
  std::unique_ptr<TBitmap> FActivePicture;
};
