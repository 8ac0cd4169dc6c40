#pragma once
// The window in which a write runs: it starts the job by itself once shown, follows the writer
// through the task window's wait (status lines, one line per processed file, the gauge or the
// marquee, the elapsed time and the percentage in the application title), offers one button,
// Cancel, and closes with OK when the job is over, leaving the result on the task window.

#include "brennor/MainWaits.h"
#include "platform/vcl/Forms.h"

class TLabel;
class TListItem;
class TTimer;
class TKytFormShadow;
class TsiLang;
class TspDynamicSkinForm;
class TspKytBoundlessSlider;
class TspSkinButton;
class TspSkinGauge;
class TspSkinListView;
class TspSkinPanel;

class TfrmWrite : public TForm, public TWriterWaitWindow {
 public:
  explicit TfrmWrite(TComponent* AOwner);

  TspDynamicSkinForm* spDynamicSkinForm1;
  TsiLang* siLang1;
  TKytFormShadow* KytFormShadow;
  TspSkinPanel* pnlBurning;
  TLabel* lblElapsed;
  TspSkinGauge* sldProgress;
  TspKytBoundlessSlider* bsErasing;
  TspSkinPanel* pnlLV;
  TspSkinListView* lvProcess;
  TspSkinButton* btnBurn;
  TTimer* tmElapsed;
  TTimer* Timer1;

  ULONGLONG startTime = 0;
  bool readingDisc = false;
  bool cancelRequested = false;
  bool verifyRan = false;
  String msgNewDisc, msgErasingDisc, msgMethodDetecting, msgOpeningSession, msgCancel,
      msgStartBurning, msgStartCreating, msgBurningComplete, msgCreatingComplete, msgCaching,
      msgVerificationProcess, msgResultVerify, msgErrorVerify, msgSuccedVerify, msgErrorSaveISO,
      msgBurnDVD, msgBurnBD, msgBurnData, msgBurnISO, msgCreateISO, msgAppComplete, msgFinalizing,
      msgZeroFilled;
  // The code a failed read leaves: 52 sectors were filled with zeros, 59 the image not written.
  LONG readErrorCode = 0;

  void FormShow(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void btnBurnClick(TObject* Sender);
  void WriterProgress(LONG WritePhase, LONG Operation) override;
  void WriteFinished() override;
  bool PrepareWrite(bool ToDisc);
  void SetWindowCaption();
  void ResetDisplay();
  void AddStatusLine(const String& Text, int ImageIndex);
  void AddItemLine(const String& Path, bool WithIcon);
  static String CollapseBackslashes(const String& Path);
  void tmElapsedTimer(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  // The image-from-disc tasks: 0 done, -1 cancelled, 1 failed.
  LONG ReadDiscToImage();
  // The audio CD task, through the audio CD frame's writer and wait.
  void AudioBurnClick();
  void AudioProgress(LONG WritePhase, LONG Operation);
  void AudioFinished();
  void ApplyAudioOptions();

 private:
  bool JobRunning() const;
  TListItem* AppendItemLine(const String& Path, bool WithIcon);
  void StartWrite();
  void SaveEditedImage();
  void FinishFailedErase();
  void StartReadDisc();
  bool WaitDriveQuiet();
  void CancelJob();
  void DrainItemPaths();
  void StartMarquee();
  void StopMarquee();
  void ShowGauge(LONG Value);
  void TitleRule();
  String LastLine(int FromEnd) const;
  void AudioCancel();
  void AudioEraseEnded();
  void DrainAudioSources();
  void ShowAudioGauge();
  void ShowAudioErasing();
  void ShowAudioCancel();
  bool audioEraseFailed = false;
  // The erase's and the cancel's lines are shown by the step that starts them; the writer's
  // polled operation and phase may pass between two polls, and show them only if they did not.
  bool audioErasingShown = false;
  bool audioCancelShown = false;
};

extern TfrmWrite* frmWrite;
