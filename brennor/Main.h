#pragma once
// The task window: the one window in which every compile task is put together and started. The
// start window makes it once, hidden; each task reconfigures it (OpenTask). It owns the data
// writer and the core drive object for the whole run, the drive lists with the remembered image
// files, and the medium status that the lists and the capacity scale show.

#include <functional>
#include <memory>
#include <vector>

#include "brennor/MainHelp.h"
#include "brennor/MainWaits.h"
#include "brennor/TaskTable.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/TreeView.h"
#include "platform/win/Processes.h"

class TAction;
class TActionList;
class TAudioPreview;
class TApplicationEvents;
class TCanvas;
struct THintInfo;
class TImage;
class TImageList;
class TLabel;
class TMenuItem;
class TOpenDialog;
class TPopupMenu;
class TSaveDialog;
class TStringList;
class TTimer;
class TframeCopyCD;
class TframeCreateCDA;
class TsiLang;
class TspDynamicSkinForm;
class TspKytScale;
class TspSkinButton;
class TspSkinComboBox;
class TspSkinListView;
class TspSkinPanel;
class TspSkinSpeedButton;
class TspSkinSplitter;
class TspSkinTreeView;
class TspKytDragFiles;
class TListItem;
class TStrings;
class TTreeNode;
class MyRegistry;

// The data of every node of the folder tree: the writer's item and whether the user added it
// (false for an imported session's items).
struct TNodeData {
  LONG itemID = 0;
  bool ownItem = true;
};

// The date of a file list entry, owned by the entry.
class TDateValue : public TObject {
 public:
  explicit TDateValue(double AValue) : value(AValue) {}
  double value;
};

// The object of each entry of the drive lists.
class SourceInfo : public TObject {
 public:
  enum Kind { Drive = 100, ImageFile = 101, AskImageFile = 102 };
  SourceInfo(int AKind, const String& APath) : kind(AKind), path(APath) {}
  int kind;
  String path;
};

// Under HKEY_CURRENT_USER.
inline const String BrennorKey = u"SOFTWARE\\Quenta\\Brennor";
inline const String ImagePathsKey = BrennorKey + u"\\Burn\\" + u"PathsISO";

// Set while the drive lists are filled or a drive choice is handled: the lists' change handlers
// do nothing meanwhile.
extern bool driveListsBusy;

class TfrmMainB : public TForm, public TMainWaits, public TMainHelp {
 public:
  explicit TfrmMainB(TComponent* AOwner);
  ~TfrmMainB() override;

  // Controls.
  TspDynamicSkinForm* spDynamicSkinForm1;
  TsiLang* siLang1;
  TspSkinPanel* pnlButtons;
  TspSkinSpeedButton* tbtnCopy;
  TspSkinSpeedButton* tbtnCopyCD;
  TspSkinSpeedButton* tbtnBurnDVD;
  TspSkinSpeedButton* tbtnData;
  TspSkinSpeedButton* tbtnISO;
  TspSkinSpeedButton* tbtnTutorials;
  TspSkinSpeedButton* tbtnWWW;
  TspSkinPanel* pnlWizard;
  TImage* imgCaption;
  TLabel* lblBold;
  TLabel* lblCapt;
  TLabel* lblCapt2;
  TLabel* lblCaptLink;
  TspSkinPanel* pnlData;
  TspSkinPanel* pnlCmbData;
  TspSkinComboBox* cmbDrive;
  TspSkinComboBox* cmbDriveISO;
  TspSkinPanel* pnlScaleData;
  TspKytScale* scSize;
  TspSkinPanel* pnlTreeListView;
  TspSkinPanel* pnlTV;
  TspSkinTreeView* tvFolders;
  TspSkinSplitter* sptrSplitter;
  TspSkinListView* lvFolders;
  TspSkinPanel* pnlAddHint;
  TLabel* lblAddHint;
  TspKytDragFiles* KytDragFiles1;  // on lvFolders
  TspKytDragFiles* KytDragFiles2;  // on tvFolders
  TspKytDragFiles* KytDragFiles3;  // on pnlAddHint
  TImageList* m_ImageList;         // the shell's small icons
  TspSkinPanel* pnlISO;
  TLabel* lblISO;
  TspSkinPanel* pnlControlData;
  TspSkinSpeedButton* btnAddData;
  TspSkinButton* btnErase;
  TspSkinButton* btnOptions;
  TspSkinButton* btnBurn;
  TspSkinPanel* pnlPlayAudio;
  // The file list's audio preview on pnlPlayAudio (btnPlayFile, btnStopFile, sliderPos, cap).
  std::unique_ptr<TAudioPreview> preview;
  TImage* imgResize;
  TframeCopyCD* frameCopyCD1;
  TframeCreateCDA* frameCreateCDA1;
  TActionList* ActionList1;
  TAction* acAdd;
  TAction* acAddISO;
  TAction* acAddImage;
  TAction* acBurn;
  TAction* acCreate;
  TAction* acErase;
  TAction* acSettings;
  TAction* acRootLevel;
  TAction* acHideSession;
  TAction* acRenameList;
  TAction* acDelete;
  TAction* acRenameTree;
  TAction* acDeleteNode;
  TAction* acUpDisc;
  TAction* acExpandAll;
  TAction* acCollapseAll;
  TAction* acClear;
  TAction* acSelectAllList;
  TAction* acSave;
  TAction* acSaveAs;
  TAction* acLoad;
  TPopupMenu* pmProject;
  TImageList* ilBookmarks;
  TImageList* ilMainBig;
  TImageList* ilCaption;
  TImageList* m_ImageListAdd;
  TPopupMenu* pmListView;
  TPopupMenu* pmTreeView;
  TMenuItem* View1;
  TMenuItem* Details1;
  TMenuItem* List1;
  TMenuItem* Icons1;  // hidden
  TMenuItem* Arrange1;
  TMenuItem* Name1;
  TMenuItem* Size1;
  TMenuItem* Type1;
  TMenuItem* Date1;
  TApplicationEvents* ApplicationEvents1;
  TTimer* Timer1;
  TTimer* tmrFaltis;  // watches the started cover program
  TSaveDialog* SaveDialog1;
  TOpenDialog* OpenDialog1;

  std::unique_ptr<TDataWriter3> writer;
  std::unique_ptr<TAnvikDrive> drive;
  // The cover program while it is watched.
  PROCESS_INFORMATION faltisProcess{};

  // State shared by the task window's routines.
  TaskNumber taskNumber = 0;
  int mode = 0;
  int previousMode = -1;
  int contentKind = -1;
  bool foreignContent = false;
  double speedUnit = 176.4;
  String discLabel;
  String windowsFolder;
  String projectFileName;
  String statusText;
  String readyText;
  String discTypeText;
  String discStateText;
  String pendingNotice;
  int sortMode = 4;
  bool firstMediaChange = true;
  // Set while the erase window waits for its erase: a media-change refresh then would show the
  // erase's error and clear it before the erase window reads it.
  bool mediaChangeHeld = false;
  bool drivePreparePending = true;
  bool ready = false;
  int sizableLeft = 0, sizableTop = 0, sizableRight = 0, sizableBottom = 0;
  bool sizableMaximized = false;
  int fixedLeft = 0, fixedTop = 0;
  bool stopAdding = false;
  bool discWritable = false;
  bool driveStateRead = false;
  bool toImageFile = false;
  bool editImageMode = false;
  bool busy = false;
  bool sessionImported = false;
  bool skipSessionImport = false;
  bool expandingOnDrag = false;
  bool imageDrivesDetected = false;
  bool treeEventsOn = true;
  unsigned treeResets = 0;  // counts ResetTree: a walk's nodes are gone once it moves
  bool idle = true;
  bool addEnabled = true;
  bool refreshDriveOnShow = false;
  bool driveListsReady = true;
  String imageFileName;
  double progressFactor = 0;  // percent per sector of the running write
  LONG usedSectorsOffset = 0;  // sectors of the disc's earlier sessions

  // Texts kept from the language at construction.
  String appTitle;
  String msgMyDisc, msgDiscType, msgNoDisc, msgUnknown, msgRefreshNeeded, msgDiscEmpty, msgDiscOpen,
      msgDiscClosed, msgDiscUnknown, msgFormattable, msgUnrecognized, msgDetectTypeDisc,
      msgISOImage, msgSaveISO, msgCreateISO, msgCreate, msgBurnDisc, msgSize, msgDiscIsReady,
      msgErrorNoDrives, msgDlgNoDisc, msgDlgNotWritable, msgEraseNeeded, msgOpenISO, msgOpenDVD,
      msgOpenBD, msgAddFiles, msgCopyDVDTip, msgCopyCDTip, msgBurnDVDTip, msgBurnDataTip,
      msgBurnISOTip, msgWWWTip, msgTutorialsTip, msgWWW, msgHelp, msgDriveTip, msgDriveISOTip,
      msgBootableBD, msgBurnWithoutImport, msgErasingComplete, msgAdvAC, msgDiscDoesntCorrespond,
      msgImportSession, msgBurningList, cptHintAddData, cptHintAddDVD, cptHintAddBD, cptHintBurn,
      cptHintCreate, cptHintSave, msgUnexpectedError, msgMyNewFolder, msgFileAlreadyAdded,
      msgFolderAlreadyAdded, msgFileCantAdd, msgPlaylist, msgPlaylistEmpty, msgPlaylistSkipped,
      msgVideoTSAdded, msgVideoTSCDAdded, msgDlgAddISOEdit, msgDlgAddFilesCreate,
      msgDlgAddFilesBurn, msgISOSuccess, msgMegabytes, msgKilobytes, msgDeleteAll, msgWrongFileName,
      msgCantCopyMove, msgFileExists, msgSelectFile, msgAddDVDVideo, msgImagePass,
      msgAddISOBootable, msgAddISOEditBootable, msgAddISOFailure, msgAddISOEditFailure, msgAdd,
      msgAdded, msgof, msgSelectFiles, msgSelectDVD, msgSelectBD, msgSelectISO;

  // Opening a task.
  void OpenTask(TaskNumber Task, const String& Title, const String& Description);
  void PrepareDrives();
  void InitDriveView();
  void InitDriveViewIfRunning();
  int TaskCapacityMB(int Default) const;

  // Drives and the medium.
  void EnumerateDrives();
  void FillDriveLists(TStringList* DriveTexts, TStringList* OtherDriveTexts);
  // Empties a list of drives, with the records of its entries.
  static void ClearDriveEntries(TspSkinComboBox* List);
  void SaveImagePaths();
  void LoadImagePaths();
  bool HasImagePath(const String& Path);
  int AddImagePath(const String& Path);
  void cmbDriveClick(TObject* Sender);
  void SelectDrive(int Index);
  void SelectImageOutput();
  void ChooseImageFile(const String& Title, const String& FileName);
  void DrawDriveItem(TCanvas* Canvas, int Index, TspSkinComboBox* List, const TRect& Rect);
  void acHideSessionExecute(TObject* Sender);

  void RefreshDrive();
  void ReloadDriveState();
  void writerMediaChange(TObject* Sender);
  void UpdateDiscInfo();
  void SetupCDMedium(LONG State, bool WriteOnce);
  void SetupDVDMedium(LONG State, bool WriteOnce, bool DoubleLayer);
  void SetupBDMedium(LONG State, bool WriteOnce, bool DoubleLayer);
  void SetDiscStatus(int Code);
  void ClearDiscStatus();
  void RepaintDriveLists();
  double DiscCapacityMB();
  void UpdateUsedSize();
  // The same for an image taken whole, whose size the writer counts from the image.
  void UpdateImageSize();
  void ImportLastSession();
  void RemoveSessionItems();
  String VolumeLabelOf(const String& DriveLetter);

  // Panel kinds.
  void tbtnCopyClick(TObject* Sender);
  void ApplyPanelKind();
  void ShowCopyFrame();
  void ShowDataPanel();

  // The compilation's mirror: the folder tree and the file list, built from the writer.
  TTreeNode* AddTreeNode(TTreeNode* Parent, const String& Caption);
  TListItem* AddListItem(const String& Caption);
  bool HasUserItems();
  bool FindUserItemBelow();
  bool HasFolderChildren();
  bool PumpDuringWalk();
  void lvFoldersCompare(TObject* Sender, TListItem* Item1, TListItem* Item2, int Data,
                        int& Compare);
  void lvFoldersDblClick(TObject* Sender);
  TTreeNode* FindNodeByItemID(LONG ItemID);
  void ResetTree();
  void RebuildViews();
  void SetViewsEnabled(bool On);
  void LoadNodeChildren(TTreeNode* Node);
  void FillTreeLevel(TTreeNode* Node);
  void FillFileList();
  void UpdateHintPanels();
  bool CompilationEmpty();
  void tvFoldersChange(TObject* Sender, TTreeNode* Node);
  void tvFoldersExpanding(TObject* Sender, TTreeNode* Node, bool& AllowExpansion);
  void tvFoldersKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void lvFoldersKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void lvFoldersChange(TObject* Sender, TListItem* Item, TItemChange Change);
  void acUpDiscExecute(TObject* Sender);
  void acExpandAllExecute(TObject* Sender);
  void acCollapseAllExecute(TObject* Sender);
  void acSelectAllListExecute(TObject* Sender);
  // The font colour an entry is drawn in; a node's, when it is not the view's own.
  TColor ListItemColor(TListItem* Item);
  bool TreeNodeColor(TTreeNode* Node, TColor& Color);

  // Editing the compilation.
  void acCreateExecute(TObject* Sender);
  void CreateFolder(const String& Name);
  void acDeleteExecute(TObject* Sender);
  void acDeleteNodeExecute(TObject* Sender);
  void acClearExecute(TObject* Sender);
  void acRenameListExecute(TObject* Sender);
  void acRenameTreeExecute(TObject* Sender);
  void lvFoldersEdited(TObject* Sender, TListItem* Item, String& S);
  void tvFoldersEdited(TObject* Sender, TTreeNode* Node, String& S);

  // Dragging entries inside the views.
  void lvFoldersMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void lvFoldersMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void lvFoldersDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State,
                         bool& Accept);
  void lvFoldersDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  void tvFoldersDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State,
                         bool& Accept);
  void tvFoldersDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  // Items dragged from the source browser.
  bool FromSourceBrowser(TObject* Source) const;
  void BrowserDragOverTree(int X, int Y, bool& Accept);
  void UnselectAllEntries();
  TListItem* dropEntry = nullptr;
  TTreeNode* dropNode = nullptr;
  TListItem* dragEntry = nullptr;
  std::vector<TListItem*> dragList;
  bool folderInDrag = false;

  // Sorting, views and window events.
  void Details1Click(TObject* Sender);
  void Name1Click(TObject* Sender);
  void lvFoldersColumnClick(TObject* Sender, TListColumn* Column);
  void ResortList();
  void tvFoldersCompare(TObject* Sender, TTreeNode* Node1, TTreeNode* Node2, int Data,
                        int& Compare);
  void spDynamicSkinForm1Maximize(TObject* Sender);
  void spDynamicSkinForm1Restore(TObject* Sender);
  void FormKeyPress(TObject* Sender, char16_t& Key);
  void tmrFaltisTimer(TObject* Sender);
  void ApplicationEvents1Restore(TObject* Sender);
  void ApplicationEvents1ShowHint(String& HintStr, bool& CanShow, THintInfo& HintInfo);
  void Dispatch(TMessage& Message) override;

  // Adding files and folders.
  bool AddItem(const String& Path, bool& SkipAll, TStrings* Filter);
  void AddFoldersAndFiles(TStrings* Files, TStrings* Folders, TStrings* Filter);
  void AddDroppedFilesAndFolders(TStrings* Files, TStrings* Folders);
  // The entries of a playlist (".m3u", ".pls", ".wpl"); the caller owns the list.
  static TStringList* ReadPlaylist(const String& Path);
  void SetVolumeFileSystem(LONG Kind);
  void DeleteAllItems();
  void RemoveCompilationItems();
  void RefreshAfterAdding();
  static bool IsPathMissing(const String& Path);
  void KytDragFiles1DragFinish(TObject* Sender, TStrings* Files);
  // The source browser: prepared for the panel kind, opened by the add commands; while it shows,
  // the adding routines count in its wait label and unselect what they added.
  void ConfigureSourceBrowser();
  void acAddExecute(TObject* Sender);
  void acAddISOExecute(TObject* Sender);
  void frameCreateCDA1btnAddDataClick(TObject* Sender);
  void ShowAddProgress(int Position, int Total, const String& Path);
  void UnselectAddedSource(TListItem* Item, const String& Path);
  // The video-folder and disc-image routines that drops reach.
  void AddVideoFolder(const String& Path);
  void AddBDVideoFolder(const String& Path);
  void ImportImage(const String& Path);
  void AddFilesToImage(TStrings* Files, TStrings* Folders, TStrings* Filter);

  // Projects: the compilation saved and opened as the writer's ".dcp" files.
  void acSaveExecute(TObject* Sender);
  void acSaveAsExecute(TObject* Sender);
  void acLoadExecute(TObject* Sender);
  void LoadProject(const String& Path);
  // The caption with the project path, shortened to the window's width.
  void ShowProjectCaption();
  // The root node shows the writer's volume label, or "My Disc" for a blank one.
  void ShowVolumeLabel();

  // The burn command and its checks, the options as a settings dialog, files to the root.
  bool CheckBeforeBurn();
  void acBurnExecute(TObject* Sender);
  void acSettingsExecute(TObject* Sender);
  void acEraseExecute(TObject* Sender);
  // The checks and the output file of the image-from-disc tasks; false stops the burn.
  bool PrepareImageFromDisc();
  // Task 27: the ".iso" name the edited image is saved as, asked for; false stops the burn.
  bool ChooseEditedImageName();
  bool AskReplaceImage();
  void acRootLevelExecute(TObject* Sender);

  void SetBusy(bool Value);
  void FormShortCut(TWMKey& Msg, bool& Handled);
  void Timer1Timer(TObject* Sender);

 protected:
  IDataWriter3* WaitsWriter() override { return writer->DefaultInterface(); }
  IAnvikDrive* WaitsDrive() override { return drive->DefaultInterface(); }
  TsiLang* WaitsLang() override { return siLang1; }
  TWriterWaitWindow* WaitsWriteWindow() override;
  int ShowErrorBox(const String& Text) override;
  void ShowErrorHelp(int Code) override { TMainHelp::ShowErrorHelp(Code); }

 private:
  void BuildControls();
  // Enables adding and new folders, or not, for an image taken whole.
  void SetAddEnabled(bool Value);
  // Asks for the password while the import answers 3884; false when the user gave up.
  bool AskImagePassword(const String& Path, LONG& Result);
  // Imports the image as one item, without its file tree.
  void TakeImageWhole(const String& Path);
  void MarkUsedSize(bool WholeImage);
  // Whether a path lies on the burner's own drive, compared by its first character.
  bool OnBurnerDrive(const String& Path);
  String Text(const char16_t* Key, const char16_t* English);
  void BuildDataPanel();
  void LoadTexts();
  void SetEngineLog();
  void SetEngineParameters();
  void StartDriveDetection();
  void SetButtonHints();
  void FormCreate();
  void WriteSettings();
  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormResize(TObject* Sender);
  void ApplyTaskRow();
  void CheckMedium(const String& Expected);
  void CopySetUp(const String& Medium);
  void SetBurnCaption(const String& Caption, const String& Hint);
  void BuildViewEvents();
  void AddSources(TStrings* Files, TStrings* Folders, TStrings* Filter, bool ExpandRoot);
  void BuildViewMenus();
  // The audio tasks' browser: its audio bar over the file viewer.
  void ShowBrowserAudioBar();
  // While the add hint covers the empty list, a click on the list starts nothing.
  void lvFoldersWindowProc(TMessage& Message);
  TWndMethod oldListWindowProc;
  void ClearDragState();
  // Whether an item is a dragged folder, or a node lies in one.
  bool InDraggedFolder(LONG ItemID);
  bool InDraggedFolder(TTreeNode* Node);
  void MoveDraggedEntries(LONG FolderID, bool ReportExisting);
  void MoveDraggedEntriesBefore(TListItem* Target);
  // Playlist entries that exist, resolved against the playlist's folder; false after the
  // question was answered No (the playlist itself is added then).
  bool ExpandPlaylist(TStrings* Files, TStrings* Folders, bool& Guard,
                      const std::function<void(TStrings*)>& AddEntries);

  std::unique_ptr<MyRegistry> registry;
  int focusMemory = 0;  // 1 the tree had the focus, 2 the list, 0 none
  bool addFilesGuard = false;
  bool addDroppedGuard = false;
  bool FDestroying = false;
};

extern TfrmMainB* frmMainB;

// Task groups.
bool IsResizableTask(TaskNumber Task);
bool IsBootTask(TaskNumber Task);
bool IsImageFromDiscTask(TaskNumber Task);
// The MP3, WMA and photo discs.
bool IsMusicOrPhotoTask(TaskNumber Task);
// Whether an extension (dot included, any letter case) is one of a disc image's.
bool IsDiscImageExtension(const String& Extension);
