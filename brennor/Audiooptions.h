#pragma once
// The audio CD task's write options: speed, disc-at-once or track-at-once, and the cache for slow
// sources. Shown before a burn (confirm button "Burn") and as the settings dialog ("OK"); loaded
// at every show and stored at every close, and Cancel puts back what was shown.

#include <memory>

#include "platform/vcl/Forms.h"

class MyRegistry;
class TLabel;
class TTimer;
class TKytFormShadow;
class TsiLang;
class TspDynamicSkinForm;
class TspSkinBevel;
class TspSkinButton;
class TspSkinCheckRadioBox;
class TspSkinComboBox;
class TspSkinEdit;
class TspSkinPanel;

class TfrmAudioOptions : public TForm {
 public:
  explicit TfrmAudioOptions(TComponent* AOwner);
  ~TfrmAudioOptions() override;

  TspDynamicSkinForm* spDynamicSkinForm1;
  TsiLang* siLang1;
  TKytFormShadow* KytFormShadow;
  TspSkinPanel* pnlMain;
  TspSkinPanel* spSkinPanel1;
  TspSkinBevel* spSkinBevel1;
  TspSkinBevel* spSkinBevel2;
  TLabel* lblSpeedCaption;
  TspSkinComboBox* cmbSpeed;
  TLabel* lblSpeed;
  TspSkinCheckRadioBox* rbDAO;
  TLabel* lblDAO;
  TspSkinCheckRadioBox* rbTAO;
  TLabel* lblTAO;
  TspSkinCheckRadioBox* chbCache;
  TLabel* lblCache;
  TspSkinEdit* edCache;
  TspSkinButton* btnCache;
  TspSkinButton* btnBurn;
  TspSkinButton* btnClose;
  TTimer* Timer1;

  String defaultCacheFolder;
  // The confirm caption of the pre-burn role ("Burn").
  String confirmText;
  // The drive whose write speeds the list shows; -1 reads them again at the next show.
  int speedListDrive = -1;
  String msgDetect;

  void FormShow(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void btnBurnClick(TObject* Sender);
  void btnCloseClick(TObject* Sender);
  void cmbSpeedClick(TObject* Sender);
  void chbCacheClick(TObject* Sender);
  void btnCacheClick(TObject* Sender);
  void FormShortCut(TWMKey& Msg, bool& Handled);
  void LoadSettings();
  void RefreshSpeeds();
  // The folder itself when it exists on a drive that can hold a cache, else the default.
  String UsableCacheFolder(const String& Folder) const;

 private:
  std::unique_ptr<MyRegistry> registry;
  struct Shown {
    String cacheFolder;
    bool cache = true;
    bool dao = false;
  } shown;
};

extern TfrmAudioOptions* frmAudioOptions;
