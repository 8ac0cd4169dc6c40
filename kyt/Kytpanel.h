#pragma once
// The skinned caption panel: classic bevels or a flat one-pixel border in BorderColor, border
// colour, style, face colour and font from its skin element, the theme's edit frame when the
// skin has no element for it, and a shared background picture behind the caption.

#include "kyt/KytSkinned.h"
#include "kyt/Kyttypes.h"
#include "platform/vcl/ExtCtrls.h"

class TKytShareImage;

class TKytPanel : public TKytSkinned<TCustomPanel> {
 public:
  explicit TKytPanel(TComponent* AOwner);

  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  TKytBorderStyle Style() const { return FStyle; }
  void SetStyle(TKytBorderStyle Value);
  TKytShareImage* ShareImage() const { return FShareImage; }
  void SetShareImage(TKytShareImage* Value);

  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Paints the whole panel on its canvas; Scratch holds the shared picture's area.
  void Draw(TBitmap* Scratch);

 protected:
  void SkinChanged() override;
  void Paint() override;
  void WndProc(TMessage& Message) override;

 private:
  void ApplyElement();
  // Drawn through the container's theme manager directly: no theme class of its own.
  bool Themed() const;

  TColor FBorderColor = clBtnShadow;
  TKytBorderStyle FStyle = sRect3D;
  TKytShareImage* FShareImage = nullptr;
};
