#pragma once
// The "Add files" window: a skinned shell browser with folder buttons, a filter list, a picture
// preview in the photo tasks and an audio bar in the audio tasks. The task window makes it once,
// prepares it for each task and panel kind and shows it beside itself; "Add" hands the chosen
// files and folders to the task window's adding routines while the browser waits.

#include <memory>

#include "platform/shell/ItemIdLists.h"
#include "platform/vcl/Forms.h"

class TAction;
class TActionList;
class TAudioPreview;
class TImageList;
class TLabel;
class TLucernQuick;
class TMenuItem;
class TPopupMenu;
class TTimer;
class TsiLang;
class TspDynamicSkinForm;
class TspKytFileViewer;
class TspSkinButton;
class TspSkinComboBox;
class TspSkinPanel;
class TspSkinSpeedButton;
class TStrings;
class TListItem;
class TZorbAudioPlayer;
struct TspFVShellItem;

class TfrmSource : public TForm {
 public:
  explicit TfrmSource(TComponent* AOwner);
  ~TfrmSource() override;

  TspDynamicSkinForm* spDynamicSkinForm1 = nullptr;
  TsiLang* siLang1 = nullptr;
  TspSkinPanel* KytPanel3 = nullptr;
  TspSkinSpeedButton* btnUp = nullptr;
  TspSkinSpeedButton* btnMyComp = nullptr;
  TspSkinSpeedButton* btnMyDoc = nullptr;
  TspSkinSpeedButton* btnMyVideo = nullptr;
  TspSkinSpeedButton* btnMyMusic = nullptr;
  TspSkinSpeedButton* btnMyPictures = nullptr;
  TspSkinSpeedButton* btnNetwork = nullptr;
  TImageList* imlSystemIcons32 = nullptr;
  TspSkinPanel* pnlFiles = nullptr;
  TspKytFileViewer* fvFiles = nullptr;
  TLucernQuick* fvLucernQuick = nullptr;
  TspSkinPanel* pnlAPlayer = nullptr;
  // The audio bar: btnPlayFile, btnStopFile, sliderPos and the player cap.
  std::unique_ptr<TAudioPreview> preview;
  TspSkinComboBox* cmbFilter = nullptr;
  TLabel* lblWait = nullptr;
  TspSkinButton* btnAdd = nullptr;
  TspSkinButton* btnClose = nullptr;
  TActionList* ActionList1 = nullptr;
  TAction* acAdd = nullptr;
  TAction* acUp = nullptr;
  TAction* acSelectAll = nullptr;
  TAction* acMyComputer = nullptr;
  TAction* acNetwork = nullptr;
  TAction* acMyDocuments = nullptr;
  TAction* acClose = nullptr;
  TPopupMenu* pmFileViewer = nullptr;
  TMenuItem* Views1 = nullptr;
  TMenuItem* Thumbnails1 = nullptr;
  TMenuItem* Icons1 = nullptr;
  TMenuItem* List1 = nullptr;
  TMenuItem* Details1 = nullptr;
  TTimer* tmrClose = nullptr;

  LPITEMIDLIST desktopFolder = nullptr;
  LPITEMIDLIST computerFolder = nullptr;
  LPITEMIDLIST documentsFolder = nullptr;
  LPITEMIDLIST musicFolder = nullptr;
  LPITEMIDLIST videoFolder = nullptr;
  LPITEMIDLIST picturesFolder = nullptr;
  LPITEMIDLIST networkFolder = nullptr;
  String waitText;
  bool firstShow = true;
  int pictureWidth = 160;
  bool addIntoImage = false;

  void SetDefaultFilters();
  void SetImageFilters(bool IsoOnly);
  // The viewer's filter text and the descriptions of cmbFilter, entry 0 selected.
  void SetFilters(const String& ViewerFilters, std::initializer_list<const char16_t*> Entries);

  void acAddExecute(TObject* Sender);
  void btnCloseClick(TObject* Sender);
  // Stops the audio preview (the task window calls it before it closes or reconfigures us).
  void btnStopFileClick(TObject* Sender);
  void fvFilesSelectItem(TObject* Sender);
  void fvFilesListViewClick(TObject* Sender);
  void fvFilesKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void fvFilesChangePath(TObject* Sender);
  void fvFilesChange(TObject* Sender);
  void fvFilesCreateWindow(TObject* Sender);
  void cmbFilterChange(TObject* Sender);
  void KytPanel3Resize(TObject* Sender);
  void Thumbnails1Click(TObject* Sender);
  void tmrCloseTimer(TObject* Sender);
  void spDynamicSkinForm1ShortCut(TWMKey& Msg, bool& Handled);
  // An add is running while btnAdd reads "Cancel".
  bool Adding() const;

 private:
  void BuildControls();
  void BuildMenu();
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormHide(TObject* Sender);
  void PlaceFirstShow();
  void ShowPicturePanel();
  void FillTaskFilters();
  void ApplyViewItem(int Index);
  void GoToFolder(LPCITEMIDLIST Folder);
  void SetBrowserEnabled(bool Value);
  void HandOver(TStrings* Files, TStrings* Folders);
  bool IsFolderItem(int Index) const;
  int SelectedCount() const;
  // The file of list entry Index: the viewer's folder and the entry's caption.
  String EntryFile(int Index) const;
  void ShowUnexpectedError();

  TCursor FAddCursor = crDefault;
};

extern TfrmSource* frmSource;
