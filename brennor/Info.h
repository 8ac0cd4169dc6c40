#pragma once
// The drive information window: for the drive chosen in its list, the model, vendor and
// firmware, the disc types it reads and writes, the write speeds of the disc in it, or with the
// drive empty its write speeds per disc family.

#include <array>

#include "platform/vcl/Forms.h"

class TCanvas;
class TLabel;
class TTimer;
class TKytFormShadow;
class TsiLang;
class TspDynamicSkinForm;
class TspSkinButton;
class TspSkinCheckRadioBox;
class TspSkinComboBox;
class TspSkinPanel;

// The disc types the two panels show, in their order: CD, DVD, then BD column.
constexpr int InfoDiscTypeCount = 17;

class TfrmInfo : public TForm {
 public:
  explicit TfrmInfo(TComponent* AOwner);

  TspDynamicSkinForm* spDynamicSkinForm1;
  TsiLang* siLang1;
  TKytFormShadow* KytFormShadow;
  TLabel* lblDrive;
  TspSkinComboBox* cmbDrive;
  TLabel* lblDriveModel;
  TLabel* lblDriveModelVal;
  TLabel* lblDriveVendor;
  TLabel* lblDriveVendorVal;
  TLabel* lblDriveFirmware;
  TLabel* lblDriveFirmwareVal;
  TLabel* lblDriveRead;
  TspSkinPanel* pnlRead;
  TLabel* lblDriveBurn;
  TspSkinPanel* pnlWrite;
  TLabel* lblDiscSpeeds;
  TLabel* lblDiscSpeedsVal;
  TLabel* lblDriveSpeeds;
  TLabel* lblDriveSpeedsVal;
  TspSkinButton* btnOk;
  TTimer* Timer1;
  // chbR_CDROM ... chbR_BDRE2L and chbW_CDROM ... chbW_BDRE2L.
  std::array<TspSkinCheckRadioBox*, InfoDiscTypeCount> readBoxes;
  std::array<TspSkinCheckRadioBox*, InfoDiscTypeCount> writeBoxes;

  String cptEject, cptInsert;

  void ShowDriveInfo();
  void ClearDriveInfo();
  void ShowSpeeds();
  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void btnOkClick(TObject* Sender);
  void spDynamicSkinForm1ShortCut(TWMKey& Msg, bool& Handled);
  void cmbDriveClick(TObject* Sender);
  void cmbDriveComboBoxDrawItem(TCanvas* Canvas, int Index, const TRect& Rect);

 private:
  // The drive's speeds per family it writes, each family's values divided by its 1x.
  String DriveSpeedsText();
};

extern TfrmInfo* frmInfo;
