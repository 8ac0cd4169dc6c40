#pragma once
// The shared look of the program's dialogs: a common frame look, common control colours and a
// fade-in. None is switched on here, so forms stay as their skin and design made them and appear
// at full opacity; a fade timer that runs anyway ends the fade at its first tick.

#include "platform/vcl/rtl/SysObject.h"

class TComponent;
class TForm;
class TKytAppPerfect;
class TTimer;

void ApplyFormChrome(TKytAppPerfect* Frame);
void ApplyVisualStyle(TComponent* Component);
// Leaves the timer as it is (the callers' fade timers start disabled).
void StartFadeIn(TForm* Form, TTimer* Timer);
// Alpha blending off at full opacity, and the timer stopped.
void FadeStep(TForm* Form, TTimer* Timer);

// The parts the message box and the update dialog share: the form frame (raised rectangle, bold
// captions, the inactive one grey) with its tooltip, and the disabled fade timer stepping the form.
TKytAppPerfect* MakeDialogFrame(TForm* Form, const String& ToolTip);
TTimer* MakeFadeTimer(TForm* Form, int Interval);

// What the font dialog keeps with each face it lists.
class TCharsetObject : public TObject {
 public:
  int Charset = 0;
  int Kind = 0;
  int FontType = 0;
};
