#pragma once
// The Kyt track bar: a thumb moves along a track between MinValue and MaxValue and stands for
// Value, with tick marks on either side of the track and a highlighted selection (SelStart to
// SelEnd), horizontal or vertical. The mouse, the wheel and the keys set Value. It draws from a
// "TKytTrackBar" skin element, the "TRACKBAR" visual style, or its own colours with optional
// gradients. Range arithmetic is done in 64 bits and clamped, so any int range works.

#include <cstdint>
#include <functional>
#include <memory>

#include "kyt/KytSkinned.h"
#include "kyt/KytSliderKeys.h"
#include "kyt/Kyttypes.h"

// On which side of the track tick marks stand (top or left, bottom or right).
enum TKytTicks { mtNone, mtBoth, mtTopLeft, mtBottomRight };

class TKytTrackBar : public TKytSkinned<TCustomControl> {
 public:
  explicit TKytTrackBar(TComponent* AOwner);
  ~TKytTrackBar() override;

  bool ThumbVisible() const { return FThumbVisible; }
  void SetThumbVisible(bool Value) { Store(FThumbVisible, Value); }
  int ThumbLength() const { return FThumbLength; }
  void SetThumbLength(int Value);
  int MaxValue() const { return FMaxValue; }
  void SetMaxValue(int Value);
  int MinValue() const { return FMinValue; }
  void SetMinValue(int Value);
  int Value() const { return FValue; }
  void SetValue(int Value) { SetValue64(Value); }
  int SelStart() const { return FSelStart; }
  void SetSelStart(int Value);
  int SelEnd() const { return FSelEnd; }
  void SetSelEnd(int Value);
  int TickFrequency() const { return FTickFrequency; }
  void SetTickFrequency(int Value);
  int LineHeight() const { return FLineHeight; }
  void SetLineHeight(int Value);
  TKytOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TKytOrientation Value);
  TKytTicks Ticks() const { return FTicks; }
  void SetTicks(TKytTicks Value);
  TKytSliderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TKytSliderStyle Value) { Store(FBorderStyle, Value); }

  TColor LineBkColor() const { return FLineBkColor; }
  void SetLineBkColor(TColor Value) { Store(FLineBkColor, Value); }
  TColor LineBkColorEnd() const { return FLineBkColorEnd; }
  void SetLineBkColorEnd(TColor Value) { Store(FLineBkColorEnd, Value); }
  TColor LineActiveBkColor() const { return FLineActiveBkColor; }
  void SetLineActiveBkColor(TColor Value) { Store(FLineActiveBkColor, Value); }
  TColor LineActiveBkColorEnd() const { return FLineActiveBkColorEnd; }
  void SetLineActiveBkColorEnd(TColor Value) { Store(FLineActiveBkColorEnd, Value); }
  TColor LineSelectBkColor() const { return FLineSelectBkColor; }
  void SetLineSelectBkColor(TColor Value) { Store(FLineSelectBkColor, Value); }
  TColor LineSelectBkColorEnd() const { return FLineSelectBkColorEnd; }
  void SetLineSelectBkColorEnd(TColor Value) { Store(FLineSelectBkColorEnd, Value); }
  TColor BackColor() const { return FBackColor; }
  void SetBackColor(TColor Value);
  TColor ThumbColor() const { return FThumbColor; }
  void SetThumbColor(TColor Value) { Store(FThumbColor, Value); }
  TColor ThumbColorEnd() const { return FThumbColorEnd; }
  void SetThumbColorEnd(TColor Value) { Store(FThumbColorEnd, Value); }
  TColor ThumbActiveColor() const { return FThumbActiveColor; }
  void SetThumbActiveColor(TColor Value) { Store(FThumbActiveColor, Value); }
  TColor ThumbActiveColorEnd() const { return FThumbActiveColorEnd; }
  void SetThumbActiveColorEnd(TColor Value) { Store(FThumbActiveColorEnd, Value); }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) { Store(FBorderColor, Value); }
  TColor BorderActiveColor() const { return FBorderActiveColor; }
  void SetBorderActiveColor(TColor Value) { Store(FBorderActiveColor, Value); }
  bool Gradient() const { return FGradient; }
  void SetGradient(bool Value) { Store(FGradient, Value); }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);

  // Rebuilds the background pictures: the parent's background (Transparent) or the back colour,
  // and with a skin element the track and ticks over it, normal and hot.
  void CreatePictures();
  bool Hot() const { return FHot; }
  bool Dragging() const { return FDragging; }

  TNotifyEvent OnChange;
  TKytSliderShortCutEvent OnShortCut;

 protected:
  void SkinChanged() override;
  // 24 pictures, 48 with the mask flag.
  bool FitsSkinElement(const TKytSkinElement& Element) const override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  // Fires OnClick while enabled.
  void Click() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseWheelHandler(TMessage& Message) override;

  // The drawing steps (KyttrackbarPaint.cpp); N and F are the tick spaces before and after the
  // track across it.
  virtual void DrawTicks(TBitmap* Bitmap, int N, int F, bool HotState);
  virtual void DrawTrack(TBitmap* Bitmap, int N, int F, bool HotState);
  virtual void DrawThumb(TBitmap* Bitmap, int N, int F);
  virtual void DrawSelection(TBitmap* Bitmap, int From, int To, int N, int F, bool Framed);
  virtual void DrawSelections(TBitmap* Bitmap, int N, int F);
  // Rows of one pixel from From to To, each rounded to the nearest colour, the last one step short
  // of To. Style 3 trims the first and last rows for a rounded shape, style 5 the first two and
  // the last two.
  void DrawGradient(TCanvas* Canvas, TColor From, TColor To, int Left, int Top, int Right, int Rows, int Style);
  // Gradient fills of the thumb shapes pointing up, down, left and right.
  void GradientThumbU(TCanvas* Canvas, TColor From, TColor To, int Left, int Top, int Right, int Rows, int Style);
  void GradientThumbD(TCanvas* Canvas, TColor From, TColor To, int Left, int Top, int Right, int Rows, int Style);
  void GradientThumbL(TCanvas* Canvas, TColor From, TColor To, int Left, int Top, int Right, int Rows, int Style);
  void GradientThumbR(TCanvas* Canvas, TColor From, TColor To, int Left, int Top, int Right, int Rows, int Style);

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
  bool ThreeD() const { return FBorderStyle == bsRect3DLowered || FBorderStyle == bsRect3DRaised; }
  // A container using the theme whose manager has "TRACKBAR" open; asked where it is drawn.
  bool Themed() const;
  int SkinThumbLength() const;
  std::int64_t Range() const { return std::int64_t{FMaxValue} - FMinValue; }
  // The offset along the track of a value, measured over Length as the ticks and selection are.
  std::int64_t Position(std::int64_t Length, std::int64_t Value) const;
  void TickSpaces(int& N, int& F) const;
  // One skin picture, or the three pieces of the skinned track, into Bitmap; masked elements
  // blend each piece over what lies beneath.
  void DrawSkinPicture(TBitmap* Bitmap, int Picture, const TRect& Dest);
  void DrawSkinTrack(TBitmap* Bitmap, bool HotState);
  void DrawThemedPart(TBitmap* Bitmap, const TRect& R, int Part, int State);
  // Shape: 3 block, 4 pointing to the far side, 5 to the near side.
  void DrawOwnThumb(TBitmap* Bitmap, int Along, int Shape, int N, int F);

  bool FThumbVisible = true;
  int FThumbLength = 7;
  int FMaxValue = 10;
  int FMinValue = 0;
  int FValue = 0;
  int FSelStart = 0;
  int FSelEnd = 0;
  int FTickFrequency = 1;
  int FLineHeight = 2;
  TKytOrientation FOrientation = TKytOrientation::Horizontal;
  TKytTicks FTicks = mtNone;
  TKytSliderStyle FBorderStyle = bsRect3DRaised;
  TColor FLineBkColor = clWindow;
  TColor FLineBkColorEnd = clWindow;
  TColor FLineActiveBkColor = clWindow;
  TColor FLineActiveBkColorEnd = clWindow;
  TColor FLineSelectBkColor = clHighlight;
  TColor FLineSelectBkColorEnd = clHighlight;
  TColor FBackColor = clBtnFace;
  TColor FThumbColor = clBtnFace;
  TColor FThumbColorEnd = clBtnFace;
  TColor FThumbActiveColor = clBtnFace;
  TColor FThumbActiveColorEnd = clBtnFace;
  TColor FBorderColor = clBtnShadow;
  TColor FBorderActiveColor = cl3DDkShadow;
  bool FGradient = false;
  bool FTransparent = false;

  bool FHot = false;
  bool FFocused = false;
  bool FDragging = false;
  std::unique_ptr<TBitmap> FBackground;
  std::unique_ptr<TBitmap> FHotBackground;
};
