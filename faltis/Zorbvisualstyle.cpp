#include "faltis/Zorbvisualstyle.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"

void ApplyFormChrome(TKytAppPerfect*) {}

void ApplyVisualStyle(TComponent*) {}

void StartFadeIn(TForm*, TTimer*) {}

void FadeStep(TForm* Form, TTimer* Timer) {
  Form->SetAlphaBlend(false);
  Form->SetAlphaBlendValue(255);
  Timer->SetEnabled(false);
}
