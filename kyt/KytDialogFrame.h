#pragma once
// The window side of the Kyt dialogs: the parts every dialog window builds, its skinned frame,
// dressed after the caller's frame model, and its fade-in.

#include "kyt/Kytappperfect.h"
#include "kyt/Kytbutton.h"
#include "platform/vcl/Forms.h"

class TTimer;

// A control of a dialog window: owned by Form, named, placed on Parent.
template <class T>
T* PlaceDialogControl(TForm* Form, TWinControl* Parent, const char16_t* Name, int Left, int Top,
                      int Width, int Height) {
  auto* control = new T(Form);
  control->SetName(Name);
  control->SetParent(Parent);
  control->SetBounds(Left, Top, Width, Height);
  return control;
}
// An OK or Cancel button, 25 high.
TKytButton* MakeDialogButton(TForm* Form, const char16_t* Name, int Left, int Top, int Width,
                             const char16_t* Caption, TNotifyEvent OnClick);
// The window's fade-in timer "AlphaBlandTimer": disabled, 10 ms.
TTimer* MakeFadeTimer(TForm* Form, TNotifyEvent OnTimer);

// With a Model, Frame (made on Form when null; the form owns it) takes the model's style, colours,
// fonts and icon switch, a close button, Postfix and Container. Without one, Frame is deleted.
void CopyDialogFrame(TKytAppPerfect* Model, TForm* Form, TKytAppPerfect*& Frame,
                     const String& Postfix, TKytSkinContainer* Container);

// The window turns fully transparent and Timer starts.
void StartDialogFadeIn(TForm* Form, TTimer* Timer);
// The timer's first tick does the whole fade: the pending messages are handled, the alpha rises
// by 25 while it is at most 230, then the window is opaque, unlayered, and the timer stops.
void FinishDialogFadeIn(TForm* Form, TTimer* Timer);
