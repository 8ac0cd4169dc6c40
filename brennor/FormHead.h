#pragma once
// The two components every fixed-size window of the program starts with.

class TComponent;
class TsiLang;
class TspDynamicSkinForm;
class TspSkinData;

// Skins the owning form with a frame that cannot be resized and has no border icons.
TspDynamicSkinForm* FixedSkinForm(TComponent* Owner, TspSkinData* Skin);
// The form's translator, fed by the program's language dispatcher once it exists.
TsiLang* FormLang(TComponent* Owner);
