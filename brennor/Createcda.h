#pragma once
// The audio CD task's page of the task window: the drive combo with the disc's state, the track
// list kept in step with the audio CD writer's items, and the capacity scale. The frame owns the
// one audio CD writer of the program; whoever writes, erases or caches an audio CD goes through
// it and through its wait.

#include <functional>
#include <memory>

#include "interfaces/ZorbCantel3Lib.h"
#include "interfaces/ZorbSabrel3Lib.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListView.h"

class TAudioPreview;
class TAction;
class TActionList;
class TCanvas;
class TImageList;
class TLabel;
class TPopupMenu;
class TStrings;
class TsiLang;
class TspKytDragFiles;
class TspKytScale;
class TspSkinButton;
class TspSkinComboBox;
class TspSkinListView;

// The size of one track, the object of its row's "Duration" text.
class TrackSize : public TObject {
 public:
  String path;
  double sizeMb = 0;  // as 16-bit stereo at 44,100 Hz
  double samples = 0;
  double durationMs = 0;
};

class TframeCreateCDA : public TFrame {
 public:
  TframeCreateCDA(TComponent* AOwner, TWinControl* AParent);
  ~TframeCreateCDA() override;

  TspSkinComboBox* cmbDrive;
  TspSkinListView* lvMain;
  TspKytScale* scSize;
  TLabel* lblTotal;
  TspSkinButton* btnAddData;
  TspSkinButton* btnDelete;
  TspSkinButton* btnMoveUp;
  TspSkinButton* btnMoveDown;
  TspSkinButton* btnErase;
  TspSkinButton* btnOptions;
  TspSkinButton* btnBurn;
  TActionList* alCDA;
  TAction* acAddFiles;
  TAction* acDeleteFiles;
  TAction* acDeleteAll;
  TAction* acMoveUp;
  TAction* acMoveDown;
  TAction* acSelectAll;
  TAction* acInvertSelection;
  TPopupMenu* pmCDA;
  TImageList* ilCmbDrive;
  TspKytDragFiles* KytDragFiles1;  // on lvMain
  TsiLang* siLang1;

  // The preview: btnPlayFile, btnStopFile, sliderPos and the player cap.
  std::unique_ptr<TAudioPreview> preview;
  std::unique_ptr<TCantel3> writer;
  std::unique_ptr<TAudioFile3> audioFile;

  std::function<void(const String& Text, LONG Code)> OnMessage;
  std::function<void(const String& Text, LONG Code)> OnError;
  std::function<void(LONG WritePhase, LONG Operation)> OnProgress;
  std::function<void(TObject* Sender)> OnFinished;

  bool burning = false;
  bool erasing = false;
  bool caching = false;
  bool detecting = false;
  bool wmaAvailable = false;
  bool wmaSkipped = false;
  int dragIndex = -1;
  bool seeking = false;
  bool discUsable = false;
  String burnBlockText;
  String discTypeText;
  String discStateText;
  double progressFactor = 0;
  LONG sectorsEstimated = 0;

  String cptBurnCDA, msgWMA, msgNoDrive, msgNoDisk, msgDiscSize, msgDlgAddFilesBurn,
      msgDlgNotWritable, msgWrongDiscType, msgDiscEmpty, msgDiscUnknown, msgFormattable,
      msgUnrecognized, msgEraseNeeded, msgRefreshNeeded, msgNoDisc, msgUnknown, msgErasing,
      msgBurning, cptTotal, cptFiles, cptDuration, msgFileError, msgTrackNotDeleted;

  // Set-up, drives and waits.
  void DetectDrives();
  void FinishDetectDrives();
  void FillDriveList();
  // True when the writer became idle; its error, if any, went to OnError.
  bool WaitOperation();
  void WaitIdle(int TotalMs, int StepMs);
  void SelectDrive(int Index);
  void MediaChanged(TObject* Sender = nullptr);
  void ResetWriteFlags();
  void cmbDriveClick(TObject* Sender);
  void cmbDriveComboBoxDrawItem(TCanvas* Canvas, int Index, const TRect& Rect);

  // Disc state, capacity and error texts.
  void UpdateDiscState();
  void SetDiscStatus(int Status);
  void SetCapacityLimit(LONG CdState, bool IsWriteOnce);
  double DiscCapacityMb();
  // The disc's size in sectors, as the writer reports it (2048 bytes each), else 702 MiB of them.
  LONG DiscCapacitySectors();
  // Whether the tracks with their pre-gaps fit on the disc.
  bool CompilationFits();
  void UpdateScale();
  String ErrorText(LONG Code);

  // The track list.
  void AddFiles(TStrings* Files, TStrings* Folders);
  void KytDragFilesDragFinish(TObject* Sender, TStrings* Files);
  bool IsAudioFile(const String& Path);
  void AddTrack(const String& Path);
  void UpdateBurnBlockText();
  static String DurationText(LONG Ms);
  static String TwoDigits(int Value);
  void DeleteAllTracks() { acDeleteAllExecute(nullptr); }
  void acAddFilesExecute(TObject* Sender);
  void acDeleteFilesExecute(TObject* Sender);
  void acDeleteAllExecute(TObject* Sender);
  void acMoveUpExecute(TObject* Sender);
  void acMoveDownExecute(TObject* Sender);
  void acSelectAllExecute(TObject* Sender);
  void acInvertSelectionExecute(TObject* Sender);
  void lvMainSelectItem(TObject* Sender, TListItem* Item, bool Selected);
  void lvMainResize(TObject* Sender);
  void lvMainMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void lvMainMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void lvMainMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void lvMainDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State,
                      bool& Accept);
  void lvMainEndDrag(TObject* Sender, TObject* Target, int X, int Y);
  void btnStopFileClick(TObject* Sender);

 private:
  void BuildControls();
  void LoadTexts();
  String Text(const char16_t* Key, const char16_t* English);
  ICantel3* Writer() { return writer->DefaultInterface(); }
  LONG WriterValue(HRESULT (ICantel3::*Getter)(LONG*));
  // Sum of the rows' durations, each as a whole number of milliseconds.
  LONG TotalDurationMs();
  void UpdateActions();
  // The rows exchange captions, pictures and sub-items with their objects.
  void ExchangeRows(int First, int Second);
  bool MoveUp(bool Scroll);
  bool MoveDown();
  // The mouse reorder of rows towards the row under Y.
  void ReorderTo(int Y);
  TsiLang* MainLang();

  bool addingFiles = false;
  bool exchanging = false;
};

extern TframeCreateCDA* frameCreateCDA;
