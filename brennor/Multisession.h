#pragma once
// The question before a data burn that would leave the disc open for more sessions: burn a
// multisession disc (Yes), finalize it instead (No) or cancel the burn. It lives for one showing.

#include "platform/vcl/Forms.h"

class TImage;
class TLabel;
class TPanel;
class TKytFormShadow;
class TsiLang;
class TspDynamicSkinForm;
class TspSkinBevel;
class TspSkinButton;

class TfrmMultisession : public TForm {
 public:
  explicit TfrmMultisession(TComponent* AOwner);

  TspDynamicSkinForm* spDynamicSkinForm1;
  TsiLang* siLang1;
  TKytFormShadow* KytFormShadow;
  TPanel* pnlTop;
  TImage* imgIcon;
  TLabel* lblMessage;
  TspSkinBevel* bvlFrame;
  TspSkinButton* btnContinue;
  TspSkinButton* btnFinalize;
  TspSkinButton* btnCancel;

  void FormShow(TObject* Sender);
};

extern TfrmMultisession* frmMultisession;

// The display name the message gives a disc type; empty for a type it does not name.
String MultisessionDiscName(LONG DiscType);
// 6 (multisession), 7 (finalize) or 2 (cancel).
int ShowMultisessionNotice(LONG DiscType, TComponent* Owner);
