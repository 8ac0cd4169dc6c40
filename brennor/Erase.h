#pragma once
// The erase window: erases the rewritable disc in the chosen drive quickly or completely through
// the data writer, optionally ejects it, and closes with OK once the disc is erased. Opened from
// the task window's "Erase..." and from the start window's erase tasks.

#include "interfaces/ZorbTessel3Lib.h"
#include "platform/vcl/Forms.h"

class TCanvas;
class TLabel;
class TKytFormShadow;
class TsiLang;
class TspDynamicSkinForm;
class TspKytBoundlessSlider;
class TspSkinButton;
class TspSkinCheckRadioBox;
class TspSkinComboBox;
class TspSkinGauge;
class TspSkinPanel;

class TfrmErase : public TForm {
 public:
  explicit TfrmErase(TComponent* AOwner);

  TspDynamicSkinForm* spDynamicSkinForm1;
  TsiLang* siLang1;
  TKytFormShadow* KytFormShadow;
  TspSkinPanel* KytPanel1;
  TspSkinComboBox* cmbDrive;
  TspSkinCheckRadioBox* rbQuick;
  TLabel* lblQuick;
  TspSkinCheckRadioBox* rbFull;
  TLabel* lblFullFormat;
  TspSkinCheckRadioBox* chbEject;
  TspSkinGauge* sldProgress;
  TspKytBoundlessSlider* bsErasing;
  TspSkinButton* btnErase;
  TspSkinButton* btnClose;

  String msgWriterBusy;

  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void btnEraseClick(TObject* Sender);
  void btnCloseClick(TObject* Sender);
  void cmbDriveClick(TObject* Sender);
  void cmbDriveComboBoxDrawItem(TCanvas* Canvas, int Index, const TRect& Rect);
  void spDynamicSkinForm1ShortCut(TWMKey& Msg, bool& Handled);
  // True once the writer's operation ended (its error shown), false after the poll limit.
  bool EraseWait();
  void EraseProgress(LONG WritePhase, LONG Operation);
  void EraseFinished();

 protected:
  void Dispatch(TMessage& Message) override;

 private:
  // Set when a wait showed an error: the erase then ends with Cancel, so no caller announces
  // that the disc was erased.
  bool eraseFailed = false;
};

extern TfrmErase* frmErase;
