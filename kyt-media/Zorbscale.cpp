/*
 * Keeps the scale's four own colours and hands them to its base through Look, along with the font
 * colour, border and position. Each colour setter invalidates the control, so the next paint shows
 * the change.
 */
#include "kyt-media/Zorbscale.h"

namespace {

// A private notification of the scale's owners; it has nothing to do here.
constexpr UINT kScaleNotify = 0x8079;

}  // namespace

TZorbScale::TZorbScale(TComponent* AOwner) : TScaleControl(AOwner) {}

void TZorbScale::SetTickLight(TColor Value) {
  FTickLight = Value;
  Invalidate();
}

void TZorbScale::SetTickColor(TColor Value) {
  FTickColor = Value;
  Invalidate();
}

void TZorbScale::SetBorderColor(TColor Value) {
  FBorderColor = Value;
  Invalidate();
}

void TZorbScale::SetBackColor(TColor Value) {
  FBackColor = Value;
  Invalidate();
}

TScaleLook TZorbScale::Look() const {
  return {FBackColor, FTickColor, FTickLight, FBorderColor, Font()->Color(), Border(), AtTop()};
}

void TZorbScale::Dispatch(TMessage& Message) {
  // Returning here keeps the notification from the base.
  if (Message.Msg == kScaleNotify) return;
  TScaleControl::Dispatch(Message);
}
