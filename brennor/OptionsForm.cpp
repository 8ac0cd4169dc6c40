/*
 * Builds the bottom buttons and the cache folder row shared by two option windows, and holds the
 * small rules behind them. The two Make functions hand their controls back through reference
 * parameters; the caller keeps these pointers and passes them to the centring, enabling and
 * browsing functions. No state is held here, so the controls must be made first.
 */
#include "brennor/OptionsForm.h"

#include "brennor/Common.h"
#include "brennor/BrowseFolder.h"
#include "brennor/Placing.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StdCtrls.h"

void MakeOptionsButtons(TComponent* Owner, TspSkinPanel* Panel, TspSkinButton*& Burn,
                        TspSkinButton*& Close) {
  TspSkinData* skin = dmCommon ? dmCommon->spSkinData1 : nullptr;
  Burn = Made(new TspSkinButton(Owner), u"btnBurn", Panel);
  Burn->SetSkinData(skin);
  // Left 0 is provisional for both buttons; CentreOptionsButtons gives the real positions.
  Burn->SetBounds(0, 8, 100, 25);
  Burn->SetCaption(u"Burn");
  Close = Made(new TspSkinButton(Owner), u"btnClose", Panel);
  Close->SetSkinData(skin);
  Close->SetBounds(0, 8, 100, 25);
  Close->SetCaption(u"Close");
  Close->SetModalResult(mrCancel);
}

void CentreOptionsButtons(TspSkinPanel* Panel, TspSkinButton* Burn, TspSkinButton* Close) {
  const int width = Panel->ClientWidth();
  if (Burn->Visible()) {
    // On a panel 400 wide with two buttons of 100, left is (400 - 100 - 8 - 100) / 2 = 96 and
    // Close starts at 204.
    const int left = (width - Burn->Width() - 8 - Close->Width()) / 2;
    Burn->SetLeft(left);
    Close->SetLeft(left + Burn->Width() + 8);
  } else {
    Close->SetLeft((width - Close->Width()) / 2);
  }
}

void MakeCacheRow(TComponent* Owner, TWinControl* Parent, int EditTop, TspSkinEdit*& Edit,
                  TspSkinButton*& Browse) {
  TspSkinData* skin = dmCommon ? dmCommon->spSkinData1 : nullptr;
  Edit = Made(new TspSkinEdit(Owner), u"edCache", Parent);
  Edit->SetSkinData(skin);
  Edit->SetReadOnly(true);
  Edit->SetBounds(110, EditTop, 180, 22);
  Browse = Made(new TspSkinButton(Owner), u"btnCache", Parent);
  Browse->SetSkinData(skin);
  Browse->SetBounds(300, EditTop - 2, 80, 25);
  Browse->SetCaption(u"Browse...");
}

int ChosenSpeedNum(TspSkinComboBox* Speeds, SHORT SpeedCount) {
  const int index = Speeds->ItemIndex();
  if (index < 0 || index >= SpeedCount) return -1;
  // The list runs against the speed numbers: with SpeedCount 4, entry 0 gives 3 and entry 3 gives
  // 0, while entry 4 was turned into -1 above.
  return SpeedCount - index - 1;
}

void FollowCacheCheck(TspSkinCheckRadioBox* Check, TLabel* Label, TspSkinEdit* Edit,
                      TspSkinButton* Browse) {
  for (TControl* control : std::initializer_list<TControl*>{Label, Edit, Browse})
    control->SetEnabled(Check->Checked());
}

void BrowseCacheFolder(const String& Title, TspSkinEdit* Edit, HWND Owner,
                       const std::function<String(const String&)>& Usable) {
  String folder = Usable(Edit->Text());
  // A result other than 1 leaves the field as it was.
  if (BrowseForFolder(Title, folder, false, true, Owner) == 1) Edit->SetText(Usable(folder));
  Application->ProcessMessages();
}
