#pragma once
// The name of a view preset, asked by Save as preset and Rename. Typed \ / : * ? < > | are
// swallowed; the caller makes the name safe for a file name whatever reaches it.

#include "platform/vcl/Forms.h"

class TKytButton;
class TKytEdit;
class TKytLabel;
class TKytPanel;
class TKytSkinContainer;
class TKytSkinForm;

class TPresetNameDlg : public TForm {
 public:
  explicit TPresetNameDlg(TComponent* AOwner);

  // Starts with an empty name; true after OK (an empty name included).
  bool Execute();
  String GetPresetName() const;
  void SetSkinContainer(TKytSkinContainer* Value);

  TKytPanel* Panel;
  TKytLabel* EnterPresetNameLbl;
  TKytEdit* fPresetName;
  TKytButton *OKBtn, *CancelBtn;
  TKytSkinForm* SkinForm;

 private:
  void OKBtnClick(TObject* Sender);
  bool FAccepted = false;
};

extern TPresetNameDlg* PresetNameDlg;
