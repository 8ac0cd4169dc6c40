/*
 * Chooses the ruler's colours, taking them from the skin when there is one.
 */
#include "kyt-media/SpKytScale.h"

TspKytScale::TspKytScale(TComponent* AOwner) : TScaleControl(AOwner) {}

TScaleLook TspKytScale::Look() const {
  TScaleLook look;
  if (SkinData()) {
    const TspSkinColors& colors = SkinData()->SkinColors();
    look.Back = colors.cWindow;
    look.Tick = colors.c3DDkShadow;
    look.TickLight = colors.cBtnHighLight;
    look.Frame = colors.cBtnShadow;
  }
  // ColorToRGB comes first because a system colour is a code, not an RGB value. A white
  // background, 0xFFFFFF, gives black text, 0.
  look.Text = static_cast<TColor>(~ColorToRGB(look.Back) & 0xFFFFFF);
  look.Border = Border();
  look.AtTop = AtTop();
  return look;
}
