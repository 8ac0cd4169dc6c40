#pragma once
// The start window: the program's main form, a borderless skinned window that offers the 36
// tasks in six categories of nine buttons. Pointing at a task names and describes it; clicking
// it (or Ctrl and a digit) hands it to the task dispatch. Its caption of sixteen blanks marks a
// running instance: while it has it, a second start of the program brings this one forward.

#include <array>
#include <memory>
#include <vector>

#include "brennor/TaskTable.h"
#include "platform/vcl/Forms.h"

class TLabel;
class TMenuItem;
class TStringList;
class TTimer;
class TKytFormShadow;
class TsiLang;
class TspCompressedStoredSkin;
class TspDynamicSkinForm;
class TspPNGImageList;
class TspSkinButton;
class TspSkinData;
class TspSkinPanel;
class TspSkinPopupMenu;
class TspSkinSpeedButton;

// The caption that marks the running instance.
inline const String ManagerCaption = u"                ";
// Under HKEY_CURRENT_USER: "Category" and the favourites "1" to "9".
inline const String ManagerKey = u"Software\\Quenta\\Brennor\\Manager\\";
// The channel a later start of the program signals while the start window has its caption.
inline const String ManagerInstanceChannel = u"TfrmManager" + ManagerCaption;
// Posted to the start window when another start of the program asks it to come forward.
constexpr UINT WM_ZORB_INSTANCE = 0x8101;

class TfrmManager : public TForm {
 public:
  explicit TfrmManager(TComponent* AOwner);
  ~TfrmManager() override;

  TspSkinData* spSkinData1;
  TspCompressedStoredSkin* spCompressedStoredSkin1;
  TspDynamicSkinForm* spDynamicSkinForm1;
  TspSkinPanel* spSkinPanelHeader;
  TLabel* lblTitle;
  std::array<TspSkinButton*, CategoryCount> btnCategory;  // btnCategory1 .. btnCategory6
  TspSkinButton* btnHelp;
  TspSkinButton* btnMin;
  TspSkinButton* btnClose;
  TLabel* lblCategory;
  TLabel* lblTask;
  TLabel* lblTaskDesc;
  TspSkinPanel* spSkinPanel1;
  std::array<TspSkinSpeedButton*, TasksPerCategory> btnTask;  // btnTask1 .. btnTask9
  TspPNGImageList* spPNGImageList1;
  TspSkinPopupMenu* pmTasks;
  TMenuItem* pmiTasksOpen;
  TMenuItem* pmiTasksAdd;
  TMenuItem* pmiTasksRemove;
  TTimer* Timer1;
  TsiLang* siLang1;
  TKytFormShadow* KytFormShadow;

  // Texts of task n at index n - 1, in the active language.
  TStringList* TaskNames() const { return FNames.get(); }
  TStringList* TaskDescriptions() const { return FDescriptions.get(); }
  TStringList* TaskCaptions() const { return FCaptions.get(); }
  int CurrentCategory() const { return FCategory; }
  // Task buttons and categories react only while ready.
  bool Ready() const { return FReady; }
  void SetReady(bool Value) { FReady = Value; }

  void btnCategoryClick(TObject* Sender);
  void btnTaskClick(TObject* Sender);
  void btnTaskMouseEnter(TObject* Sender);
  void btnTaskMouseLeave(TObject* Sender);

 protected:
  void WndProc(TMessage& Message) override;

 private:
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void spDynamicSkinForm1ShortCut(TWMKey& Msg, bool& Handled);
  void pmTasksPopup(TObject* Sender);
  void pmTasksMenuClose(TObject* Sender);
  void pmiTasksOpenClick(TObject* Sender);
  void pmiTasksAddClick(TObject* Sender);
  void pmiTasksRemoveClick(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void ShowCategory(int Category);
  // The About box, made afresh for each showing.
  void ShowAbout();
  // Task 36: the cover program, or the offer to download it.
  void StartCoverProgram();
  // Prepares the task window's drives; false (after telling the user) when there are none.
  bool DrivesFound();
  void BuildControls();
  void LoadTexts();
  void ReadSettings();
  void EnterLook(TspSkinSpeedButton* Button);
  void LeaveLook(TspSkinSpeedButton* Button);
  TaskNumber PointedTask() const;
  TspSkinSpeedButton* MenuButton() const;

  // Owned here, so a constructor that raises (a registry value of the wrong type) frees them.
  std::unique_ptr<TStringList> FNames;
  std::unique_ptr<TStringList> FDescriptions;
  std::unique_ptr<TStringList> FCaptions;
  std::array<String, CategoryCount + 1> FCategoryTitles;
  String FDescribe;
  String FFavoriteFilled;
  String FUnexpectedError;
  String FFaltis;
  // The task buttons in position order: row by row.
  std::vector<TspSkinSpeedButton*> FPositions;
  int FCategory = 0;
  bool FReady = false;
  bool FMenuOpen = false;
  TspSkinSpeedButton* FPointed = nullptr;
  bool FToggle = false;
  HANDLE FInstanceChannel = nullptr;
};

extern TfrmManager* frmManager;
// Slots 1 to 9 (index 0 to 8); 0 an empty slot. Kept for the run only, never written.
extern std::array<TaskNumber, TasksPerCategory> Favorites;
