#pragma once
// The cover program's About box: name, version, and links to the maker's site and support mail.
// An empty web address or support address hides its link.

#include "platform/vcl/Forms.h"

class TKytButton;
class TKytPanel;
class TKytSkinContainer;
class TLabel;

// The maker's web address, a build setting (generated source); empty when none was set.
String MakerWebAddress();

class TfrmAbout : public TForm {
 public:
  explicit TfrmAbout(TComponent* AOwner);

  void SetSkinContainer(TKytSkinContainer* Value);
  void FormShow(TObject* Sender);
  void lblWebClick(TObject* Sender);
  void lblEmailClick(TObject* Sender);

  TKytPanel *PnMain, *PnTop, *PnSplit;
  TLabel *LblCaption, *LblVersion, *AboutText, *lblEmail, *lblWeb;
  TKytButton* btnOK;
  // The file whose version record the box shows: the program's own.
  String VersionFile;
};

extern TfrmAbout* frmAbout;
