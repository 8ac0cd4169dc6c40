#pragma once
// The process and option windows and the two frames the task window makes once, reduced to what
// the task window reaches of them: their drive lists, flags and captions. Each grows into its
// own unit when its window is built.

#include <vector>

#include "brennor/Burnoptions.h"
#include "brennor/Copycd.h"
#include "brennor/Erase.h"
#include "brennor/Info.h"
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

// The source browser.
class TfrmSource : public TForm {
 public:
  explicit TfrmSource(TComponent* AOwner);
  // Its position and size are kept only once it has been shown.
  bool shownOnce = false;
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
  // The steps on the frame's writer that other windows take; recorded until the frame is built.
  void WriterRefresh() { writerSteps.push_back(u"Refresh"); }
  void WriterStopReciveMediaChange() { writerSteps.push_back(u"StopReciveMediaChange"); }
  void WriterStartReciveMediaChange() { writerSteps.push_back(u"StartReciveMediaChange"); }
  void WaitOperation() { writerSteps.push_back(u"WaitOperation"); }
  void MediaChanged() { writerSteps.push_back(u"MediaChanged"); }
  std::vector<String> writerSteps;
};

extern TfrmAudioOptions* frmAudioOptions;
extern TfrmSource* frmSource;
