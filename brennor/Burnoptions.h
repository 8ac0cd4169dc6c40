#pragma once
// The write options of every task that writes through the data writer: disc label, speed,
// verification, finalizing, Joliet or UDF, and the cache for slow sources. Shown before a burn
// (confirm button "Burn") and as the settings dialog ("OK"); loaded at every show and stored at
// every close, and Cancel puts back what was shown.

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

inline const String BurningOptionsKey = u"SOFTWARE\\Quenta\\Brennor\\BurningOptions";

class TfrmBurnOptions : public TForm {
 public:
  explicit TfrmBurnOptions(TComponent* AOwner);
  ~TfrmBurnOptions() override;

  TspDynamicSkinForm* spDynamicSkinForm1;
  TsiLang* siLang1;
  TKytFormShadow* KytFormShadow;
  TspSkinPanel* pnlMain;
  TspSkinPanel* pnlFileSystem;
  TspSkinPanel* spSkinPanel1;
  TspSkinBevel* spSkinBevel1;
  TspSkinBevel* spSkinBevel2;
  TLabel* lblLabelCaption;
  TspSkinEdit* edLabel;
  TLabel* lblSpeedCaption;
  TspSkinComboBox* cmbSpeed;
  TLabel* lblSpeed;
  TspSkinCheckRadioBox* chVerify;
  TspSkinCheckRadioBox* chbFinalize;
  TspSkinCheckRadioBox* rbJoliet;
  TLabel* lblJoliet;
  TspSkinCheckRadioBox* rbUDF;
  TLabel* lblUDF;
  TspSkinCheckRadioBox* chbCache;
  TLabel* lblCache;
  TspSkinEdit* edCache;
  TspSkinButton* btnCache;
  TspSkinCheckRadioBox* chbBootable;
  TspSkinButton* btnBurn;
  TspSkinButton* btnClose;
  TTimer* Timer1;

  String defaultCacheFolder;
  // The confirm caption of the pre-burn role ("Burn").
  String confirmText;
  // The drive whose write speeds the list shows; -1 reads them again at the next show.
  int speedListDrive = -1;
  bool udfOnly = false;
  String msgDVDSettings, msgBDSettings, msgDataSettings, msgISOSettings, msgSelectCachePath,
      msgDetect, msgUDFWarning, msgUDFOnly;

  void FormShow(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void btnBurnClick(TObject* Sender);
  void btnCloseClick(TObject* Sender);
  void cmbSpeedClick(TObject* Sender);
  void chbCacheClick(TObject* Sender);
  void btnCacheClick(TObject* Sender);
  void rbJolietClick(TObject* Sender);
  void rbUDFClick(TObject*) {}
  void FormShortCut(TWMKey& Msg, bool& Handled);
  void LoadSettings();
  void RefreshSpeeds();
  // The folder itself when it exists on a drive that can hold a cache, else the default.
  String UsableCacheFolder(const String& Folder) const;

 private:
  struct Snapshot {
    String label, cacheFolder;
    bool verify = false, finalize = false, cache = true, joliet = true;
  };
  std::unique_ptr<MyRegistry> registry;
  Snapshot shown;
};

extern TfrmBurnOptions* frmBurnOptions;

// A write speed as the list shows it: one decimal for DVD (1x = 1350), whole otherwise.
String SpeedText(long Value, double SpeedUnit);
// A hint that runs past `Right` (a font wider than the one the form was laid out for) wraps one
// point smaller within the room it has, so that it is read whole.
void FitHint(TLabel* Hint, int Right);
