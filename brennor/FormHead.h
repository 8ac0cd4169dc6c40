#pragma once
// The components the program's windows start with.

#include "platform/vcl/GraphicsObjects.h"

class TComponent;
class TForm;
class TKytFormShadow;
class TTimer;
class TsiLang;
class TspDynamicSkinForm;
class TspSkinData;

// Skins the owning form with a frame that cannot be resized and has no border icons.
TspDynamicSkinForm* FixedSkinForm(TComponent* Owner, TspSkinData* Skin);
// A fixed skinned frame for a small modal form whose Escape key answers Cancel.
TspDynamicSkinForm* DialogSkinForm(TForm* Form, TspSkinData* Skin);
// The drop shadow of a skinned window, drawn from the program's common skin (its element
// "FormShadow" at full alpha, the shadow's defaults).
TKytFormShadow* FormShadow(TForm* Form);
// The form's translator, fed by the program's language dispatcher once it exists.
TsiLang* FormLang(TComponent* Owner);
// A timer that waits to be enabled.
TTimer* StoppedTimer(TComponent* Owner, const String& Name, UINT Interval, TNotifyEvent OnTimer);
