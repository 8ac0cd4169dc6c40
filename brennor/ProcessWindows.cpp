#include "brennor/ProcessWindows.h"

#include "brennor/Common.h"
#include "brennor/Placing.h"
#include "platform/langpack/siComp.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/vcl/rtl/StringList.h"

TfrmAudioOptions* frmAudioOptions = nullptr;
TfrmErase* frmErase = nullptr;
TfrmSource* frmSource = nullptr;
TfrmInfo* frmInfo = nullptr;

namespace {

TsiLang* LangOf(TComponent* Owner) {
  auto* lang = new TsiLang(Owner);
  lang->SetName(u"siLang1");
  if (dmCommon) lang->SetLangDispatcher(dmCommon->siLangDispatcher1);
  return lang;
}

}  // namespace

TfrmAudioOptions::TfrmAudioOptions(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"frmAudioOptions");
  Loaded();
}

TfrmErase::TfrmErase(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"frmErase");
  cmbDrive = Made(new TspSkinComboBox(this), u"cmbDrive", this);
  btnErase = Made(new TspSkinButton(this), u"btnErase", this);
  Loaded();
}

TfrmSource::TfrmSource(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"frmSource");
  Loaded();
}

TfrmInfo::TfrmInfo(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"frmInfo");
  cmbDrive = Made(new TspSkinComboBox(this), u"cmbDrive", this);
  Loaded();
}

TframeCopyCD::TframeCopyCD(TComponent* AOwner, TWinControl* AParent) : TFrame(AOwner) {
  SetName(u"frameCopyCD1");
  SetVisible(false);
  SetParent(AParent);
  chIgnoreReadErrors = Made(new TspSkinCheckRadioBox(this), u"chIgnoreReadErrors", this);
  chIgnoreReadErrors->SetBounds(16, 120, 400, 20);
  lblNote3Message = Made(new TLabel(this), u"lblNote3Message", this);
  lblNote3Message->SetBounds(16, 150, 400, 40);
  lblNote3Message->SetWordWrap(true);
  cmbSource = Made(new TspSkinComboBox(this), u"cmbSource", this);
  cmbSource->SetBounds(16, 20, 400, 21);
  cmbTarget = Made(new TspSkinComboBox(this), u"cmbTarget", this);
  cmbTarget->SetBounds(16, 70, 400, 21);
  Loaded();
}

void TframeCopyCD::LoadTexts() {
  TsiLang* lang = LangOf(this);
  ignoreReadErrorsCaption =
      LoadLangText(lang, u"chIgnoreReadErrors", u"Ignore reading CD sectors errors");
  note3Caption = LoadLangText(lang, u"lblNote3Message",
                              u"tick this option, if your source CD is physically damaged, in this "
                              u"case the error parts will be "
                              u"skipped and silence will be inserted in their place. Leave this "
                              u"option unticked if your CD is in "
                              u"good condition.");
  chIgnoreReadErrors->SetCaption(ignoreReadErrorsCaption);
  lblNote3Message->SetCaption(note3Caption);
}

void TframeCopyCD::FillDrives(TStrings* Drives) {
  for (TspSkinComboBox* list : {cmbSource, cmbTarget}) {
    list->Items()->Assign(Drives);
    list->SetItemIndex(Drives->Count() > 0 ? 0 : -1);
  }
}

TframeCreateCDA::TframeCreateCDA(TComponent* AOwner, TWinControl* AParent) : TFrame(AOwner) {
  SetName(u"frameCreateCDA1");
  SetVisible(false);
  SetParent(AParent);
  Loaded();
}
