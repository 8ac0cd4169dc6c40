#pragma once
// What the burn options and the audio options windows share: the confirm and close buttons at
// the bottom, centred as a pair (the close button alone when the confirm button is hidden).

class TspSkinButton;
class TspSkinPanel;
class TComponent;

// "Burn" and "Close" (modal result Cancel) on Panel; the caller connects their clicks.
void MakeOptionsButtons(TComponent* Owner, TspSkinPanel* Panel, TspSkinButton*& Burn,
                        TspSkinButton*& Close);
void CentreOptionsButtons(TspSkinPanel* Panel, TspSkinButton* Burn, TspSkinButton* Close);
