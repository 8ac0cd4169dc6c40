#pragma once
// TZorbScale: a horizontal measuring strip of ticks with time or number labels, a selected band,
// a critical band beyond a critical position and a critical marker, in colours of its own. A
// display: no keys, and the mouse changes nothing.

#include "kyt-media/ScaleControl.h"
#include "kyt/Kyttypes.h"

class TZorbScale : public TScaleControl<TCustomControl, TKytPositionImage, TKytBorderStyle> {
 public:
  explicit TZorbScale(TComponent* AOwner);

  TColor TickLight() const { return FTickLight; }
  void SetTickLight(TColor Value);
  TColor TickColor() const { return FTickColor; }
  void SetTickColor(TColor Value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  TColor BackColor() const { return FBackColor; }
  void SetBackColor(TColor Value);

 protected:
  // Labels in the font's colour.
  TScaleLook Look() const override;
  void Dispatch(TMessage& Message) override;

 private:
  TColor FTickLight = clBtnHighlight, FTickColor = cl3DDkShadow, FBorderColor = clBtnShadow, FBackColor = clBtnFace;
};
