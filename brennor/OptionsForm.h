#pragma once
// What the burn options and the audio options windows share: the confirm and close buttons at
// the bottom, centred as a pair (the close button alone when the confirm button is hidden), and
// the cache folder's row.

class TspSkinButton;
class TspSkinPanel;
class TComponent;
class TspSkinEdit;
class TWinControl;

// "Burn" and "Close" (modal result Cancel) on Panel; the caller connects their clicks.
void MakeOptionsButtons(TComponent* Owner, TspSkinPanel* Panel, TspSkinButton*& Burn,
                        TspSkinButton*& Close);
void CentreOptionsButtons(TspSkinPanel* Panel, TspSkinButton* Burn, TspSkinButton* Close);

// The cache folder's read-only field at EditTop and its "Browse..." button beside it, on Parent;
// the caller connects the button's click.
void MakeCacheRow(TComponent* Owner, TWinControl* Parent, int EditTop, TspSkinEdit*& Edit,
                  TspSkinButton*& Browse);
