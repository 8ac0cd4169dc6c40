#pragma once
// What the burn options and the audio options windows share: the confirm and close buttons at
// the bottom, centred as a pair (the close button alone when the confirm button is hidden), and
// the cache folder's row.

#include <functional>

#include "platform/win/Windows.h"

class TLabel;
class TspSkinButton;
class TspSkinCheckRadioBox;
class TspSkinComboBox;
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

// The speed list shows a writer's speeds from the fastest down, then "Detect...": the writer's
// speed number of the chosen entry, or -1 for none (no choice, or "Detect...").
int ChosenSpeedNum(TspSkinComboBox* Speeds, SHORT SpeedCount);

// The cache folder's label, field and button follow the check box.
void FollowCacheCheck(TspSkinCheckRadioBox* Check, TLabel* Label, TspSkinEdit* Edit,
                      TspSkinButton* Browse);
// Asks for a cache folder from the field's usable one; a chosen folder replaces the field's,
// made usable too.
void BrowseCacheFolder(const String& Title, TspSkinEdit* Edit, HWND Owner,
                       const std::function<String(const String&)>& Usable);
