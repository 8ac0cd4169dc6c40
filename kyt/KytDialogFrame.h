#pragma once
// The window side of the Kyt dialogs: its skinned frame, dressed after the caller's frame model,
// and its fade-in.

#include "kyt/Kytappperfect.h"

class TForm;
class TTimer;

// With a Model, Frame (made on Form when null; the form owns it) takes the model's style, colours,
// fonts and icon switch, a close button, Postfix and Container. Without one, Frame is deleted.
void CopyDialogFrame(TKytAppPerfect* Model, TForm* Form, TKytAppPerfect*& Frame, const String& Postfix,
                     TKytSkinContainer* Container);

// The window turns fully transparent and Timer starts.
void StartDialogFadeIn(TForm* Form, TTimer* Timer);
// The timer's first tick does the whole fade: the pending messages are handled, the alpha rises
// by 25 while it is at most 230, then the window is opaque, unlayered, and the timer stops.
void FinishDialogFadeIn(TForm* Form, TTimer* Timer);
