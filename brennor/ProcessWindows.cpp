#include "brennor/ProcessWindows.h"

#include "brennor/Common.h"
#include "brennor/Placing.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"

TfrmAudioOptions* frmAudioOptions = nullptr;
TfrmSource* frmSource = nullptr;

TfrmAudioOptions::TfrmAudioOptions(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"frmAudioOptions");
  Loaded();
}

TfrmSource::TfrmSource(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"frmSource");
  Loaded();
}

TframeCreateCDA::TframeCreateCDA(TComponent* AOwner, TWinControl* AParent) : TFrame(AOwner) {
  SetName(u"frameCreateCDA1");
  SetVisible(false);
  SetParent(AParent);
  Loaded();
}
