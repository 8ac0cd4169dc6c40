#pragma once
// The About box: the product name, version and copyright from the program's version record, and
// the credits or the licence agreement scrolling slowly upwards.

#include "platform/vcl/Forms.h"

class TKytDocumentView;
class TLabel;
class TKytFormShadow;
class TsiLang;
class TspDynamicSkinForm;
class TspSkinBevel;
class TspSkinButton;
class TspSkinPanel;

class TFormAbout : public TForm {
 public:
  explicit TFormAbout(TComponent* AOwner);

  TspDynamicSkinForm* DynamicSkinForm;
  TsiLang* Lang;
  TKytFormShadow* KytFormShadow;
  TspSkinPanel* Panel;
  TKytDocumentView* KytDocumentView;
  TLabel* labVersion;
  TLabel* labCopyright;
  TspSkinBevel* Bevel;
  TspSkinButton* btnLicense;
  TspSkinButton* btnCredits;
  TspSkinButton* btnClose;

  // Each path is taken only when it differs from the one kept and names an existing file.
  void SetDocuments(const String& CreditsPath, const String& LicencePath);
  void UpdateTexts();
  void UpdateButtons();
  const String& CreditsPath() const { return creditsPath; }
  const String& LicencePath() const { return licencePath; }

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormMouseWheel(int WheelDelta);
  void LangChangeLanguage(TObject* Sender);
  void btnCreditsClick(TObject* Sender);
  void btnLicenseClick(TObject* Sender);
  void btnCloseClick(TObject* Sender);

 protected:
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

 private:
  void Load(const String& Path);
  String creditsPath;
  String licencePath;
};

extern TFormAbout* FormAbout;
