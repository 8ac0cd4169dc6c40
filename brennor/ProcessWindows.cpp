#include "brennor/ProcessWindows.h"

#include "brennor/Common.h"
#include "brennor/Placing.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"

TfrmAudioOptions* frmAudioOptions = nullptr;
TfrmErase* frmErase = nullptr;
TfrmSource* frmSource = nullptr;
TfrmInfo* frmInfo = nullptr;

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

TframeCreateCDA::TframeCreateCDA(TComponent* AOwner, TWinControl* AParent) : TFrame(AOwner) {
  SetName(u"frameCreateCDA1");
  SetVisible(false);
  SetParent(AParent);
  Loaded();
}
