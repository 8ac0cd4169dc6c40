/*
 * Builds the frame and the fade timer that dialogs share, while the other styling calls do
 * nothing. A timer from MakeFadeTimer starts disabled; once enabled, its first tick runs FadeStep,
 * which makes the form opaque and disables the timer again.
 */
#include "faltis/Zorbvisualstyle.h"

#include "kyt/Kytappperfect.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/rtl/Colors.h"

void ApplyFormChrome(TKytAppPerfect*) {}

void ApplyVisualStyle(TComponent*) {}

void StartFadeIn(TForm*, TTimer*) {}

void FadeStep(TForm* Form, TTimer* Timer) {
  Form->SetAlphaBlend(false);
  Form->SetAlphaBlendValue(255);
  Timer->SetEnabled(false);
}

TKytAppPerfect* MakeDialogFrame(TForm* Form, const String& ToolTip) {
  TKytAppPerfect* frame = new TKytAppPerfect(Form);
  frame->SetName(u"KytAppPerfect1");
  frame->SetStyle(asRect3D);
  for (TFont* font : {frame->Font(), frame->FontInactive()}) {
    font->SetName(u"MS Sans Serif");
    font->SetHeight(-11);
    font->SetStyle({fsBold});
  }
  frame->FontInactive()->SetColor(clBtnShadow);
  frame->SetToolTip(ToolTip);
  return frame;
}

TTimer* MakeFadeTimer(TForm* Form, int Interval) {
  TTimer* timer = new TTimer(Form);
  timer->SetName(u"AlphaBlendTimer");
  timer->SetEnabled(false);
  timer->SetInterval(Interval);
  // Both pointers are captured raw, so the form must still exist whenever the timer ticks.
  timer->OnTimer = [Form, timer](TObject*) { FadeStep(Form, timer); };
  return timer;
}
