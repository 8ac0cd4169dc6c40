#pragma once
// The skinned frame of a Kyt dialog's window, dressed after the caller's frame model.

#include "kyt/Kytappperfect.h"

class TForm;

// With a Model, Frame (made on Form when null; the form owns it) takes the model's style, colours,
// fonts and icon switch, a close button, Postfix and Container. Without one, Frame is deleted.
void CopyDialogFrame(TKytAppPerfect* Model, TForm* Form, TKytAppPerfect*& Frame, const String& Postfix,
                     TKytSkinContainer* Container);
