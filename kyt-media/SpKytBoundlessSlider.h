#pragma once
// TspKytBoundlessSlider: the process windows' indeterminate bar on the skinned forms. It moves and
// draws as the Kyt boundless slider's marquee does; its colours come from its properties, or
// from the skin data's colour set once SkinData is assigned (the border colour excepted).

#include "kyt-media/SpKytTypes.h"
#include "kyt/Kytboundlessslider.h"
#include "platform/skinpack/SkinCtrls.h"
#include "platform/vcl/Timer.h"

class TspKytBoundlessSlider : public TspSkinCustomControl {
 public:
  explicit TspKytBoundlessSlider(TComponent* AOwner);
  ~TspKytBoundlessSlider() override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TspKytBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TspKytBorderStyle Value);
  TspKytBlsSliderStyle SliderStyle() const { return FSliderStyle; }
  void SetSliderStyle(TspKytBlsSliderStyle Value);
  bool AutoThumbLength() const { return FAutoThumbLength; }
  void SetAutoThumbLength(bool Value);
  int ThumbLength() const { return FThumbLength; }
  void SetThumbLength(int Value);
  int ThumbCount() const { return FThumbCount; }
  void SetThumbCount(int Value);
  // Pixels moved per tick.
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

  // Stops the motion and puts the train back to the start; Run keeps its value.
  void Clear();
  // The timer's handler: one step of the motion.
  void Timer1Timer();
  // With AutoThumbLength in the thumbs style, the thumbs take half the inner height.
  void ResizeThumb();
  const TKytMarquee& Marquee() const { return FMarquee; }
  TTimer* m_Timer;

 protected:
  void Dispatch(TMessage& Message) override;
  void Paint() override;

 private:
  void StoreColor(TColor& Field, TColor Value);
  void ApplyRegion();
  TKytBlsSliderStyle Style() const { return FSliderStyle == spblsThumbs ? bsThumbs : bsGradient; }

  TKytMarquee FMarquee;
  String FCaption;
  TspKytBorderStyle FBorderStyle = spbsRect3D;
  TspKytBlsSliderStyle FSliderStyle = spblsGradient;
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
