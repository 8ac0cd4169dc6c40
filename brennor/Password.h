#pragma once
// The question for the password of a protected disc image. The image import puts its question
// into lblMessage, shows the dialog once per attempt and reads edPassword on OK; the dialog
// lives for one import.

#include "platform/vcl/Forms.h"

class TKytFormShadow;
class TLabel;
class TsiLang;
class TspDynamicSkinForm;
class TspSkinButton;
class TspSkinEdit;

class TfrmPassword : public TForm {
 public:
  explicit TfrmPassword(TComponent* AOwner);

  TspDynamicSkinForm* spDynamicSkinForm1;
  TKytFormShadow* KytFormShadow;
  TsiLang* siLang1;
  TLabel* lblMessage;
  TspSkinEdit* edPassword;
  TspSkinButton* btnOK;
  TspSkinButton* btnCancel;

  void FormShow(TObject* Sender);
  void edPasswordKeyPress(TObject* Sender, char16_t& Key);
};

extern TfrmPassword* frmPassword;
