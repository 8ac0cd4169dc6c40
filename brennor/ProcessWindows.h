#pragma once
// The process and option windows and the two frames the task window makes once, reduced to what
// the task window reaches of them: their drive lists, flags and captions. Each grows into its
// own unit when its window is built.

#include "brennor/Burnoptions.h"
#include "brennor/Copycd.h"
#include "brennor/MainWaits.h"
#include "brennor/Write.h"
#include "platform/vcl/Forms.h"

class TspSkinButton;
class TspSkinComboBox;

class TfrmAudioOptions : public TForm {
 public:
  explicit TfrmAudioOptions(TComponent* AOwner);
  void LoadSettings() {}
};

class TfrmErase : public TForm {
 public:
  explicit TfrmErase(TComponent* AOwner);
  TspSkinComboBox* cmbDrive;
  TspSkinButton* btnErase;
};

// The source browser.
class TfrmSource : public TForm {
 public:
  explicit TfrmSource(TComponent* AOwner);
  // Its position and size are kept only once it has been shown.
  bool shownOnce = false;
};

class TfrmInfo : public TForm {
 public:
  explicit TfrmInfo(TComponent* AOwner);
  TspSkinComboBox* cmbDrive;
  void ShowDriveInfo() {}
};

// The audio CD frame.
class TframeCreateCDA : public TFrame {
 public:
  TframeCreateCDA(TComponent* AOwner, TWinControl* AParent);
  void DetectDrives() {}
  void FinishDetectDrives() {}
  void SelectDrive(int) {}
  void DeleteAllTracks() {}
  bool wmaAvailable = true;
};

extern TfrmAudioOptions* frmAudioOptions;
extern TfrmErase* frmErase;
extern TfrmSource* frmSource;
extern TfrmInfo* frmInfo;
