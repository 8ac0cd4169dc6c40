#pragma once
// The indeterminate progress bar: a gradient spot or a train of thumbs that travels across the
// bar and wraps around on a 30 ms timer, with a centred caption whose grey follows the spot.
// TKytMarquee is the motion and its painters alone (no skin, theme or control), so that the
// media controls' slider moves and draws the same way.

#include <cstdint>

#include "kyt/KytSkinned.h"
#include "kyt/Kyttypes.h"
#include "platform/vcl/Timer.h"

enum TKytBlsSliderStyle { bsGradient, bsThumbs };

class TKytMarquee {
 public:
  // The distance between two thumbs of the train.
  static int Gap(int Height);
  // The thumb length that AutoThumbLength gives in the thumbs style.
  static int AutoThumbLength(int Height);

  int Position() const { return FPosition; }
  bool Shown() const { return FShown; }
  // Left and right of the travelling thumb and of the piece re-entering at the left.
  int ThumbLeft() const { return FThumbLeft; }
  int ThumbRight() const { return FThumbRight; }
  int WrapLeft() const { return FWrapLeft; }
  int WrapRight() const { return FWrapRight; }

  // One step of the motion on a bar Width × Height.
  void Tick(TKytBlsSliderStyle Style, int Interval, int ThumbLength, int ThumbCount, int Width, int Height);
  // Back to the start, no spot shown.
  void Clear();
  // A new thumb length: the wrap piece ends at the position.
  void ThumbLengthChanged(int ThumbLength);

  // The caption's grey level (0 black .. 255) for a caption starting at TextX: rising while the
  // spot's middle nears that edge, falling after; 0 while no piece covers it.
  int CaptionGrey(int TextX, int ThumbLength) const;

  // The spot of a piece starting at Left: the columns each side of its centre fade from Color to
  // ColorEnd over rows 1 .. Height - 2.
  static void DrawSpot(TCanvas* Canvas, TColor Color, TColor ColorEnd, int Left, int ThumbLength, int Height);
  // A thumb at Left: rows 2 .. Height - 3 fade from Color to ColorEnd downwards.
  static void DrawBlock(TCanvas* Canvas, TColor Color, TColor ColorEnd, int Left, int ThumbLength, int Height);
  // Both spots (thumb and wrap piece) while shown.
  void DrawSpots(TCanvas* Canvas, TColor Color, TColor ColorEnd, int ThumbLength, int Height) const;
  // The train of ThumbCount thumbs, only those inside Width.
  void DrawThumbs(TCanvas* Canvas, TColor Color, TColor ColorEnd, int ThumbLength, int ThumbCount, int Width,
                  int Height) const;
  // The caption centred in Font, its grey following the spot (black while none is shown).
  void DrawCaption(TCanvas* Canvas, TFont* Font, const String& Caption, int ThumbLength, int Width, int Height) const;
  // The frame of a plain bar: sunken in the system colours, or an outline in Color, square or
  // with 5 × 5 round corners.
  static void DrawBorder(TCanvas* Canvas, TKytBorderStyle Style, TColor Color, int Width, int Height);

 private:
  int FPosition = 0;
  bool FShown = true;
  int FThumbLeft = 0, FThumbRight = 0;
  int FWrapLeft = 0, FWrapRight = 0;
};

class TKytBoundlessSlider : public TKytSkinned<TCustomControl> {
 public:
  explicit TKytBoundlessSlider(TComponent* AOwner);
  ~TKytBoundlessSlider() override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TKytBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TKytBorderStyle Value);
  TKytBlsSliderStyle SliderStyle() const { return FSliderStyle; }
  void SetSliderStyle(TKytBlsSliderStyle Value);
  bool AutoThumbLength() const { return FAutoThumbLength; }
  void SetAutoThumbLength(bool Value);
  int ThumbLength() const { return FThumbLength; }
  void SetThumbLength(int Value);
  int ThumbCount() const { return FThumbCount; }
  void SetThumbCount(int Value);
  // Pixels travelled per tick.
  int Interval() const { return FInterval; }
  void SetInterval(int Value) { FInterval = Value; }
  TColor ColorBorder() const { return FColorBorder; }
  void SetColorBorder(TColor Value) { StoreColor(FColorBorder, Value); }
  TColor ColorBack() const { return FColorBack; }
  void SetColorBack(TColor Value) { StoreColor(FColorBack, Value); }
  TColor ColorThumb() const { return FColorThumb; }
  void SetColorThumb(TColor Value) { StoreColor(FColorThumb, Value); }
  TColor ColorThumbEnd() const { return FColorThumbEnd; }
  void SetColorThumbEnd(TColor Value) { StoreColor(FColorThumbEnd, Value); }
  bool Run() const { return FRun; }
  void SetRun(bool Value);

  // Stops the motion and puts the thumb back to the start; Run keeps its value.
  void Clear();
  // The timer's handler: one step of the motion.
  void Timer1Timer();
  const TKytMarquee& Marquee() const { return FMarquee; }
  TTimer* m_Timer;

 protected:
  void SkinChanged() override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;

 private:
  void StoreColor(TColor& Field, TColor Value);
  void ApplyThumbLengthRule();
  void ApplyRegion();
  void PaintThemed(TCanvas* Canvas);
  void PaintPlain(TCanvas* Canvas);

  TKytMarquee FMarquee;
  String FCaption;
  TKytBorderStyle FBorderStyle = sRect3D;
  TKytBlsSliderStyle FSliderStyle = bsGradient;
  bool FAutoThumbLength = true;
  int FThumbLength = 30;
  int FThumbCount = 3;
  int FInterval = 2;
  TColor FColorBorder = clBtnShadow;
  TColor FColorBack = clWindow;
  TColor FColorThumb = clBtnShadow;
  TColor FColorThumbEnd = clWindow;
  bool FRun = false;
};
