/*
 * Runs the start window, where a row of category buttons decides which tasks the grid of task
 * buttons offers. ShowCategory writes a task number into the Tag of each grid button, and the
 * hover look, the click and the popup menu all work from that Tag. The constructor builds the
 * controls, loads the texts and reads the favourites before it shows the stored category, since
 * showing needs all three. The main window is created by a timer after the first show, and task
 * clicks are dropped until it exists and is ready. FReady also drops clicks while an earlier one
 * is still being handled.
 */
#include "brennor/Manager.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "brennor/Common.h"
#include "brennor/FormHead.h"
#include "brennor/Formabout.h"
#include "brennor/Main.h"
#include "brennor/Mymessagedlg.h"
#include "brennor/Placing.h"
#include "brennor/ProcessWindows.h"
#include "brennor/Run.h"
#include "platform/langpack/siComp.h"
#include "platform/skinpack/CompressedSkin.h"
#include "platform/skinpack/DynamicSkinForm.h"
#include "platform/skinpack/PngImageList.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinMenus.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/skinpack/SpSkinData.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/LockWindowUpdate.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/InstanceChannel.h"
#include "platform/win/Modules.h"
#include "platform/win/Processes.h"
#include "platform/win/WinStrings.h"
#include "platform/win/WinUser.h"
#include "shared/Zorbheader.h"
#include "shared/Zorbhelp.h"
#include "shared/Zorbregistry.h"
#include "shared/Zorbshell.h"
#include "shared/Zorbstrings.h"

TfrmManager* frmManager = nullptr;
// The position in this array is the position in the grid. A number of 0 or less marks a free slot.
std::array<TaskNumber, TasksPerCategory> Favorites = DefaultFavorites;

namespace {

constexpr TColor kTaskTextColor = 5263440;   // red = green = blue = 80
constexpr TColor kRestTextColor = 10526880;  // red = green = blue = 160
// A TColor holds blue in its high byte, so 0xF4EFEC is red 0xEC, green 0xEF and blue 0xF4.
constexpr TColor kBodyColor = 0xF4EFEC;
constexpr TColor kTitleColor = 0x483226;
// The least distance of the task text from the left edge, and the space kept free at the right.
constexpr int kTextMargin = 26;
// The task buttons' grid inside the task panel: btnTask1 to btnTask3 form the left column.
constexpr int kColumns[] = {10, 190, 370};
constexpr int kRows[] = {6, 46, 86};

// Closes a window-update lock when the category has been shown, also on failure.
struct UpdateLock {
  // Windows lets only one window be locked at a time, and the null call lifts whichever lock is in
  // force, so these locks must not be nested.
  explicit UpdateLock(HWND Window) { LockWindowUpdate(Window); }
  ~UpdateLock() { LockWindowUpdate(nullptr); }
};

}  // namespace

TfrmManager::TfrmManager(TComponent* AOwner)
    : TForm(AOwner),
      FNames(std::make_unique<TStringList>()),
      FDescriptions(std::make_unique<TStringList>()),
      FCaptions(std::make_unique<TStringList>()) {
  SetName(u"frmManager");
  BuildControls();
  Loaded();

  // 1. Flicker-free category changes; the category title spans the window.
  spSkinPanel1->SetDoubleBuffered(true);
  // An opaque control promises to paint its whole area, which spares erasing the background behind
  // it.
  spSkinPanel1->SetControlStyle(spSkinPanel1->ControlStyle() + TControlStyle{csOpaque});
  lblCategory->SetLeft(0);
  lblCategory->SetWidth(ClientWidth());
  // 2. and 3.
  LoadTexts();
  // 4.
  ReadSettings();
  // 5.
  for (int position = 0; position < TasksPerCategory; ++position)
    FPositions.push_back(btnTask[position % 3 * 3 + position / 3]);
  FMenuOpen = false;
  FPointed = nullptr;
  FToggle = false;
  FReady = true;
  // 6. A stored 0 shows the favourites: they get a way in, and every shown button has a task.
  int category = ZorbRegistry(HKEY_CURRENT_USER, ManagerKey).ReadInteger(u"Category", 1);
  // 0 to CategoryCount are valid; anything else in the registry falls back to the first category.
  if (category < 0 || category > CategoryCount) category = 1;
  // Category 0 has no button of its own, and button indexes run one behind category numbers.
  if (category >= 1) btnCategory[category - 1]->SetDown(true);
  ShowCategory(category);
  // 7.
  ZorbHelp::Initialize(ZorbRegistry(HKEY_LOCAL_MACHINE, MakerKey).ReadString(u"HelpPath", u""),
                       ZorbHelp::htFile);
  // 8.
  btnTaskMouseLeave(nullptr);

  // The channel posts to this window's handle, and WndProc answers its message.
  FInstanceChannel =
      CreateInstanceChannel(ManagerInstanceChannel.c_str(), Handle(), WM_ZORB_INSTANCE);
}

// FormClose may have closed the channel already and set it to null, hence the test. The category
// is saved here, so it is the last one shown.
TfrmManager::~TfrmManager() {
  if (FInstanceChannel) CloseHandle(FInstanceChannel);
  try {
    ZorbRegistry(HKEY_CURRENT_USER, ManagerKey).WriteInteger(u"Category", FCategory);
  } catch (const ERegistryException&) {
    // a registry that cannot be written keeps the last category
  }
  // Cleared only if it still points here, so that another instance's pointer would survive.
  if (frmManager == this) frmManager = nullptr;
}

// The components are created with this form as owner, which frees them, so the destructor deletes
// none. The skin data is set up first because the controls below take it.
void TfrmManager::BuildControls() {
  SetBorderStyle(bsNone);
  SetBounds(0, 0, 630, 460);
  SetCaption(ManagerCaption);
  SetKeyPreview(true);
  SetColor(kBodyColor);

  spCompressedStoredSkin1 = new TspCompressedStoredSkin(this);
  spCompressedStoredSkin1->SetName(u"spCompressedStoredSkin1");
  spCompressedStoredSkin1->LoadFromResourceName(u"Manager");
  spSkinData1 = new TspSkinData(this);
  spSkinData1->SetName(u"spSkinData1");
  spSkinData1->SetCompressedStoredSkin(spCompressedStoredSkin1);
  spDynamicSkinForm1 = FixedSkinForm(this, spSkinData1);
  const int width = ClientWidth();

  spSkinPanelHeader = Made(new TspSkinPanel(this), u"spSkinPanelHeader", this);
  spSkinPanelHeader->SetSkinDataName(u"headerpanel");
  spSkinPanelHeader->SetSkinData(spSkinData1);
  spSkinPanelHeader->SetBounds(0, 0, width, 128);
  lblTitle = Made(new TLabel(this), u"lblTitle", spSkinPanelHeader);
  lblTitle->SetTransparent(true);
  lblTitle->SetAutoSize(true);
  lblTitle->Font()->SetName(u"Tahoma");
  lblTitle->Font()->SetSize(15);
  lblTitle->Font()->SetStyle({fsBold});
  lblTitle->Font()->SetColor(clWhite);
  lblTitle->SetCaption(u"Zorb Brennor");
  lblTitle->SetBounds(20, 14, 200, 24);

  // These three arrays run in step: one index gives the skin name, the member to fill and the
  // component name.
  const char16_t* small[] = {u"helpbutton", u"minbutton", u"closebutton"};
  TspSkinButton** smallButtons[] = {&btnHelp, &btnMin, &btnClose};
  const char16_t* smallNames[] = {u"btnHelp", u"btnMin", u"btnClose"};
  for (int i = 0; i < 3; ++i) {
    auto* button = Made(new TspSkinButton(this), smallNames[i], spSkinPanelHeader);
    button->SetSkinDataName(small[i]);
    button->SetSkinData(spSkinData1);
    button->SetTabStop(false);
    // At a width of 630 the buttons start at 548, 572 and 596, and the last ends 12 pixels before
    // the edge.
    button->SetBounds(width - 82 + i * 24, 10, 22, 22);
    *smallButtons[i] = button;
  }
  btnMin->OnClick = [](TObject*) { Application->Minimize(); };
  btnHelp->OnClick = [this](TObject*) { ShowAbout(); };
  btnClose->OnClick = [this](TObject*) { Close(); };

  for (int i = 0; i < CategoryCount; ++i) {
    auto* button =
        Made(new TspSkinButton(this), u"btnCategory" + IntToStr(i + 1), spSkinPanelHeader);
    button->SetSkinDataName(u"categorybutton" + IntToStr(i + 1));
    button->SetSkinData(spSkinData1);
    // A shared group index lets one category button stay down at a time; the Tag carries the
    // category number that btnCategoryClick reads.
    button->SetGroupIndex(1);
    button->SetTag(i + 1);
    button->SetTabStop(false);
    // 610 is the span of six buttons of 100 with gaps of 2, so at a width of 630 the row starts at
    // 10 and the second button at 112.
    button->SetBounds((width - 610) / 2 + i * 102, 56, 100, 72);
    button->OnClick = [this](TObject* Sender) { btnCategoryClick(Sender); };
    btnCategory[i] = button;
  }
  btnCategory[0]->SetDown(true);

  lblCategory = Made(new TLabel(this), u"lblCategory", this);
  lblCategory->SetAutoSize(false);
  lblCategory->SetAlignment(taCenter);
  lblCategory->Font()->SetName(u"Tahoma");
  lblCategory->Font()->SetSize(11);
  lblCategory->Font()->SetStyle({fsBold});
  lblCategory->Font()->SetColor(kTitleColor);
  lblCategory->SetTransparent(true);
  lblCategory->SetBounds(0, 142, width, 20);

  spPNGImageList1 = new TspPNGImageList(this);
  spPNGImageList1->SetName(u"spPNGImageList1");
  spPNGImageList1->SetWidth(32);
  spPNGImageList1->SetHeight(32);
  // Two pictures for each task, normal and pointed. They are added in number order because
  // NormalPicture and PointedPicture give indexes into this list. File numbers below 10 have a
  // leading zero, as in 07.
  for (int i = 0; i < 2 * TaskCount; ++i) {
    const String number = IntToStr(i);
    spPNGImageList1->AddPngFile(
        ResourceFile(u"brennor/tasks/" + (i < 10 ? u"0" + number : number), u"png"));
  }

  pmTasks = new TspSkinPopupMenu(this);
  pmTasks->SetName(u"pmTasks");
  // Without the common module the menu simply keeps its unskinned look.
  if (dmCommon) pmTasks->SetSkinData(dmCommon->spSkinData1);
  // A null Handler makes an item without an action, as the separator needs. The click lambda
  // copies Handler, since this helper's parameters are gone by the time of a click.
  auto item = [this](const char16_t* Name, void (TfrmManager::*Handler)(TObject*)) {
    auto* menuItem = new TMenuItem(this);
    menuItem->SetName(Name);
    if (Handler) menuItem->OnClick = [this, Handler](TObject* Sender) { (this->*Handler)(Sender); };
    pmTasks->Items()->Add(menuItem);
    return menuItem;
  };
  pmiTasksOpen = item(u"pmiTasksOpen", &TfrmManager::pmiTasksOpenClick);
  item(u"N1", nullptr)->SetCaption(u"-");
  pmiTasksAdd = item(u"pmiTasksAdd", &TfrmManager::pmiTasksAddClick);
  pmiTasksAdd->SetVisible(false);
  pmiTasksRemove = item(u"pmiTasksRemove", &TfrmManager::pmiTasksRemoveClick);
  pmiTasksRemove->SetVisible(false);
  pmTasks->OnPopup = [this](TObject* Sender) { pmTasksPopup(Sender); };
  pmTasks->OnMenuClose = [this](TObject* Sender) { pmTasksMenuClose(Sender); };

  spSkinPanel1 = Made(new TspSkinPanel(this), u"spSkinPanel1", this);
  spSkinPanel1->SetSkinDataName(u"taskspanel");
  spSkinPanel1->SetSkinData(spSkinData1);
  spSkinPanel1->SetBounds((width - 545) / 2, 172, 545, 177);
  for (int i = 0; i < TasksPerCategory; ++i) {
    auto* button = Made(new TspSkinSpeedButton(this), u"btnTask" + IntToStr(i + 1), spSkinPanel1);
    // The index runs down the columns: 4 gives row 1 and column 1, thus left 190 and top 46. The
    // skin part depends on the row alone.
    const int row = i % 3;
    button->SetSkinDataName(u"taskbutton" + IntToStr(row + 1));
    button->SetSkinData(spSkinData1);
    button->SetBounds(kColumns[i / 3], kRows[row], 170, 40);
    button->SetFlat(true);
    button->SetImages(spPNGImageList1);
    // One menu serves the whole grid; MenuButton later finds out which button it was opened for.
    button->SetPopupMenu(pmTasks);
    button->SetUseSkinFont(false);
    button->DefaultFont()->SetName(u"Tahoma");
    button->DefaultFont()->SetColor(kTaskTextColor);
    button->OnClick = [this](TObject* Sender) { btnTaskClick(Sender); };
    button->OnMouseEnter = [this](TObject* Sender) { btnTaskMouseEnter(Sender); };
    button->OnMouseLeave = [this](TObject* Sender) { btnTaskMouseLeave(Sender); };
    btnTask[i] = button;
  }

  // Both labels start at the same place; EnterLook sets them side by side and LeaveLook hides this
  // one.
  lblTask = Made(new TLabel(this), u"lblTask", this);
  lblTask->Font()->SetStyle({fsBold});
  lblTask->SetTransparent(true);
  lblTask->SetAutoSize(true);
  lblTask->SetBounds(kTextMargin, 372, 100, 16);
  lblTaskDesc = Made(new TLabel(this), u"lblTaskDesc", this);
  lblTaskDesc->SetTransparent(true);
  lblTaskDesc->SetAutoSize(true);
  lblTaskDesc->SetBounds(kTextMargin, 372, 100, 16);

  // Created stopped: FormShow starts it, so the slow windows are not made before this one is
  // shown.
  Timer1 = StoppedTimer(this, u"Timer1", 50, [this](TObject* Sender) { Timer1Timer(Sender); });

  siLang1 = FormLang(this);
  KytFormShadow = FormShadow(this);

  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
  OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) {
    FormKeyDown(Sender, Key, Shift);
  };
  spDynamicSkinForm1->OnShortCut = [this](TWMKey& Msg, bool& Handled) {
    spDynamicSkinForm1ShortCut(Msg, Handled);
  };
}

// Meant to run once. The task lists are appended to, so a second run would put new texts behind
// the old ones, and lookups by task number would still find the old.
void TfrmManager::LoadTexts() {
  for (int i = 0; i < CategoryCount; ++i) {
    const TaskCategory& category = Category(i + 1);
    btnCategory[i]->SetCaption(LoadLangText(siLang1, category.ButtonKey, category.ButtonCaption));
  }
  pmiTasksOpen->SetCaption(LoadLangText(siLang1, u"cptPMOpen", u"Open Task"));
  pmiTasksAdd->SetCaption(LoadLangText(siLang1, u"cptPMAdd", u"Add To Favorite"));
  pmiTasksRemove->SetCaption(LoadLangText(siLang1, u"cptPMRemove", u"Remove From Favorite"));
  // Tasks count from 1 and the lists from 0, so the texts of a task stand at task - 1. The three
  // lists must grow together for that to hold.
  for (TaskNumber task = 1; task <= TaskCount; ++task) {
    const TaskDefaults& texts = DefaultTexts(task);
    FNames->Add(LoadLangText(siLang1, TaskNameKey(task), texts.Name));
    FDescriptions->Add(LoadLangText(siLang1, TaskDescriptionKey(task), texts.Description));
    FCaptions->Add(LoadLangText(siLang1, TaskCaptionKey(task), texts.Caption));
  }
  // Starts at 0, unlike the buttons above, because the favourites have a title but no button.
  for (int i = 0; i <= CategoryCount; ++i)
    FCategoryTitles[i] = LoadLangText(siLang1, Category(i).TitleKey, Category(i).Title);
  FDescribe = LoadLangText(siLang1, u"cptDescribe",
                           u"Move the mouse cursor over the task below for more info about it");
  FFavoriteFilled =
      LoadLangText(siLang1, u"msgFavoriteFilled", u"The Favorite category is completely filled.");
  FUnexpectedError = LoadLangText(siLang1, u"msgUnexpectedError", u"Unexpected error: %1");
  FFaltis = LoadLangText(siLang1, u"msgFaltis",
                         u"The Zorb Faltis application is not installed on your computer.\n\n"
                         u"Do you want to download it from the Quenta website?");
}

void TfrmManager::ReadSettings() {
  // A missing value reads as the default; one of another type raises, as every registry read.
  ZorbRegistry registry(HKEY_CURRENT_USER, ManagerKey);
  // Value names count from 1: slot 0 is stored as "1". The numbers are not checked here;
  // ShowCategory hides a button whose number has no task.
  for (int slot = 0; slot < TasksPerCategory; ++slot)
    Favorites[slot] = registry.ReadInteger(IntToStr(slot + 1), DefaultFavorites[slot]);
}

// Also called directly by the key handlers, which press the button down themselves first.
void TfrmManager::btnCategoryClick(TObject* Sender) {
  if (!FReady) return;
  ShowCategory(static_cast<int>(static_cast<TComponent*>(Sender)->Tag()));
}

// Fills the grid for a category, with 0 standing for the favourites. The parameter hides the
// function of the same name, hence the :: in the lookup below.
void TfrmManager::ShowCategory(int Category) {
  UpdateLock lock(Handle());
  FCategory = Category;
  lblCategory->SetCaption(FCategoryTitles[Category]);
  pmiTasksRemove->SetVisible(Category == 0);
  for (int position = 0; position < TasksPerCategory; ++position) {
    // FPositions lists the buttons row by row, while btnTask runs down the columns: position 1 is
    // btnTask[3], to the right of btnTask[0].
    TspSkinSpeedButton* button = FPositions[position];
    const TaskNumber task =
        Category == 0 ? Favorites[position] : ::Category(Category).Positions[position];
    // Set even for an empty position, so that no task of the previous category lingers on a hidden
    // button.
    button->SetTag(task);
    // Favourites come from the registry and may hold any number. Those outside 1 to the number of
    // names get a hidden button, which keeps task - 1 a valid index for whatever can be clicked.
    if (task > 0 && task <= FNames->Count()) {
      button->SetVisible(true);
      button->SetImageIndex(NormalPicture(task));
      button->SetCaption(FNames->Strings(task - 1));
    } else {
      button->SetVisible(false);
      button->SetImageIndex(-1);
      button->SetCaption(String());
    }
  }
}

// Gives a button its pointed look and describes its task below the grid. LeaveLook undoes both.
void TfrmManager::EnterLook(TspSkinSpeedButton* Button) {
  const TaskNumber task = static_cast<TaskNumber>(Button->Tag());
  if (task < 1 || task > FNames->Count()) return;
  Button->DefaultFont()->SetColor(clBlack);
  Button->SetImageIndex(PointedPicture(task));
  lblTask->SetCaption(FNames->Strings(task - 1));
  lblTaskDesc->SetCaption(u" - " + FDescriptions->Strings(task - 1));
  lblTaskDesc->Font()->SetColor(clWindowText);
  // Centres the two labels as a pair, using the widths their new captions have just given them. In
  // a window of 630, widths of 100 and 200 give a left of 165; widths of 100 and 600 would give
  // -35, so the margin of 26 is used.
  lblTask->SetLeft(
      std::max(kTextMargin, (ClientWidth() - lblTask->Width() - lblTaskDesc->Width()) / 2));
  lblTaskDesc->SetAutoSize(false);
  lblTaskDesc->SetLeft(lblTask->Left() + lblTask->Width());
  // The description may reach from the end of the name to the right margin: with the name at 165
  // and 100 wide, that is 630 - 26 - 265 = 339.
  lblTaskDesc->SetWidth(ClientWidth() - kTextMargin - lblTaskDesc->Left());
  lblTaskDesc->SetAutoSize(true);
  lblTask->SetVisible(true);
  lblTaskDesc->SetVisible(true);
}

// A null button is allowed and resets only the text; the constructor uses that to show the opening
// hint.
void TfrmManager::LeaveLook(TspSkinSpeedButton* Button) {
  if (Button) {
    Button->DefaultFont()->SetColor(kTaskTextColor);
    const TaskNumber task = static_cast<TaskNumber>(Button->Tag());
    Button->SetImageIndex(task > 0 ? NormalPicture(task) : -1);
  }
  lblTask->SetVisible(false);
  lblTask->SetCaption(String());
  lblTaskDesc->SetCaption(FDescribe);
  lblTaskDesc->Font()->SetColor(kRestTextColor);
  // Measured after the caption is set, since the label's width follows its text.
  lblTaskDesc->SetLeft((ClientWidth() - lblTaskDesc->Width()) / 2);
  lblTaskDesc->SetVisible(true);
}

// Sends a task to its window by the number in the sender's Tag. Tasks without a case of their own
// go to the main window.
void TfrmManager::btnTaskClick(TObject* Sender) {
  if (!frmMainB || !frmMainB->ready || !FReady) return;
  // The windows and waits below pump messages, so another click could arrive before this one is
  // done. While this is false, category clicks are dropped as well.
  FReady = false;
  // A failing dispatch is told, not dropped: the user would otherwise see nothing happen.
  try {
    const TaskNumber task = static_cast<TaskNumber>(static_cast<TComponent*>(Sender)->Tag());
    switch (task) {
      case 18:
        break;
      case 20:
      case 21:
      case 22:
        // DrivesFound tells the user itself when there are none, so no else branch is needed.
        // Without the erase window the drives are not even looked for.
        if (frmErase && DrivesFound()) {
          // All three numbers share one window and are recorded as 20.
          frmMainB->taskNumber = 20;
          const int result = frmErase->ShowModal();
          Application->ProcessMessages();
          if (result == mrOk)
            ShowMessageBox(Application->Title(), frmMainB->msgErasingComplete, 6, 4, 0, u"");
        }
        break;
      case 28:
        if (frmInfo && DrivesFound()) {
          frmMainB->taskNumber = 28;
          frmInfo->ShowModal();
        }
        break;
      case 29:
        ShowAbout();
        break;
      case 36:
        StartCoverProgram();
        break;
      default:
        // The index is valid because only buttons with a listed task are visible and can be
        // clicked.
        frmMainB->OpenTask(task, FNames->Strings(task - 1), FCaptions->Strings(task - 1));
        break;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ZorbBrennor: %s\n", error.what());
    ShowMessageBox(Application->Title(),
                   ZorbUTILS::FormatString(FUnexpectedError, Utf8ToString(error.what()), u"", u""),
                   2, 4, 0, u"");
  } catch (...) {
    // Nothing is known about such an error, so a question mark takes the place of the description.
    std::fprintf(stderr, "ZorbBrennor: unexpected error\n");
    ShowMessageBox(Application->Title(), ZorbUTILS::FormatString(FUnexpectedError, u"?", u"", u""),
                   2, 4, 0, u"");
  }
  // Both handlers swallow the error, so a failed task also gets here and the window takes clicks
  // again.
  FReady = true;
}

// The window is made for one showing and deleted afterwards, so the registry path and the credits
// are read afresh each time.
void TfrmManager::ShowAbout() {
  if (!FormAbout) Application->CreateForm(FormAbout);
  const String licence =
      ZorbRegistry(HKEY_LOCAL_MACHINE, MakerKey).ReadString(u"PathToLicence", u"");
  String credits = ResourceFile(u"About", u"rtf");
  // The built-in credits come first; the file in the program folder is used only if they are
  // empty.
  if (credits.empty()) credits = GetProgramFolder() + u"About.rtf";
  FormAbout->SetDocuments(credits, licence);
  FormAbout->ShowModal();
  delete FormAbout;
  // Must be null again, or the next call would use the deleted window instead of creating one.
  FormAbout = nullptr;
  Application->ProcessMessages();
}

// Starts the installed program, or offers its web page if the registry has no path or the file is
// not there. Needs frmMainB, which btnTaskClick has checked.
void TfrmManager::StartCoverProgram() {
  const String path = MyRegistry(FaltisKey, HKEY_LOCAL_MACHINE).ReadString(u"PathToExe", u"");
  if (!path.empty() && ZorbUTILS::FileExists(path) == 1) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    frmMainB->faltisProcess = {};
    // The path goes in as the application name, so spaces in it cannot split it into a program and
    // arguments. The process handles stay in frmMainB, where its timer is switched on to follow.
    if (CreateProcessW(path.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &frmMainB->faltisProcess)) {
      Application->Minimize();
      frmMainB->tmrFaltis->SetEnabled(true);
    }
    return;
  }
  if (ShowMessageBox(Application->Title(), FFaltis, 3, 2, 0, u"") != mrYes) return;
  // The product page is a setting: without one nothing opens.
  const String page = MyRegistry(FaltisKey, HKEY_LOCAL_MACHINE).ReadString(u"ProductPage", u"");
  if (!page.empty())
    OpenUrlInBrowser(page + u"?Type=App&ProgID=" + IntToStr(8) + u"&URL=ZorbFaltis" +
                     PublisherSuffix);
}

// The count is read only after the wait, when the writer has finished what PrepareDrives set
// going. The wait pumps messages, which is why the caller clears FReady first.
bool TfrmManager::DrivesFound() {
  frmMainB->PrepareDrives();
  frmMainB->WaitWriterOperation();
  // Starts at 0, so a call that leaves it untouched is told as no drives.
  SHORT count = 0;
  frmMainB->writer->DefaultInterface()->get_driveCount(&count);
  if (count != 0) return true;
  ShowMessageBox(Application->Title(), frmMainB->msgErrorNoDrives, 4, 4, 0, u"");
  Application->ProcessMessages();
  return false;
}

// The pointed button is noted even while the menu is open, but its look waits until
// pmTasksMenuClose.
void TfrmManager::btnTaskMouseEnter(TObject* Sender) {
  FPointed = static_cast<TspSkinSpeedButton*>(Sender);
  if (!FMenuOpen) EnterLook(FPointed);
}

void TfrmManager::btnTaskMouseLeave(TObject* Sender) {
  FPointed = nullptr;
  if (!FMenuOpen) LeaveLook(static_cast<TspSkinSpeedButton*>(Sender));
}

// Null when the menu was opened for nothing or for some other kind of component.
TspSkinSpeedButton* TfrmManager::MenuButton() const {
  return dynamic_cast<TspSkinSpeedButton*>(pmTasks->PopupComponent());
}

TaskNumber TfrmManager::PointedTask() const {
  TspSkinSpeedButton* button = MenuButton();
  return button ? static_cast<TaskNumber>(button->Tag()) : 0;
}

void TfrmManager::pmTasksPopup(TObject*) {
  FMenuOpen = true;
  const TaskNumber task = PointedTask();
  // Looks the task up in the favourites themselves, so the answer holds in whichever category it
  // is pointed at.
  const bool favorite = std::find(Favorites.begin(), Favorites.end(), task) != Favorites.end();
  if (FCategory >= 1) {
    pmiTasksAdd->SetEnabled(!favorite);
    pmiTasksRemove->SetEnabled(favorite);
  } else {
    pmiTasksAdd->SetVisible(false);
    pmiTasksRemove->SetEnabled(true);
  }
}

// While the menu was open the mouse may have moved on without any change of look. The menu's
// button is reset first, then the one now under the mouse is lit; the other order would wipe the
// new description.
void TfrmManager::pmTasksMenuClose(TObject*) {
  FMenuOpen = false;
  LeaveLook(MenuButton());
  if (FPointed) EnterLook(FPointed);
}

void TfrmManager::pmiTasksOpenClick(TObject*) {
  // Goes through the normal click, so btnTaskClick's checks apply here too.
  if (TspSkinSpeedButton* button = MenuButton()) button->Click();
}

void TfrmManager::pmiTasksAddClick(TObject*) {
  const TaskNumber task = PointedTask();
  // Takes the first free slot: with 5, 12, 0, 0 the new task lands in the third. It does not look
  // for duplicates; pmTasksPopup disables the item for a task that is already there.
  const auto slot =
      std::find_if(Favorites.begin(), Favorites.end(), [](TaskNumber n) { return n <= 0; });
  if (slot == Favorites.end()) {
    ShowMessageBox(Application->Title(), FFavoriteFilled, 4, 4, 0, u"");
    return;
  }
  *slot = task;
}

void TfrmManager::pmiTasksRemoveClick(TObject*) {
  const auto slot = std::find(Favorites.begin(), Favorites.end(), PointedTask());
  if (slot == Favorites.end()) return;
  // Closes the gap by moving the later slots forward, then frees the last: removing 12 from 5, 12,
  // 30, 0 leaves 5, 30, 0, 0. Without the line below, a full list would keep its last task twice.
  std::copy(slot + 1, Favorites.end(), slot);
  Favorites.back() = 0;
  // Only the favourites view shows these slots, so other categories need no redraw.
  if (FCategory == 0) ShowCategory(0);
}

void TfrmManager::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  // Ctrl with a digit clicks a task button in btnTask order, down the columns: Ctrl+2 is the
  // button below the first. A hidden button has no task and is skipped.
  if (Shift.Contains(ssCtrl) && Key >= '1' && Key <= '9') {
    TspSkinSpeedButton* button = btnTask[Key - '1'];
    if (button->Visible()) button->Click();
  } else if (!Shift.Contains(ssCtrl) && Key >= '1' && Key <= '6') {
    TspSkinButton* button = btnCategory[Key - '1'];
    // The category already shown is not built again.
    if (!button->Down()) {
      button->SetDown(true);
      btnCategoryClick(button);
    }
  } else if (Key == VK_APPS && FPointed) {
    POINT cursor{};
    GetCursorPos(&cursor);
    // Set by hand because no right click opened the menu; MenuButton would otherwise not find the
    // button it belongs to.
    pmTasks->SetPopupComponent(FPointed);
    pmTasks->Popup(cursor.x, cursor.y);
  }
}

// The skin form offers each key twice; acting on every other call acts once per key.
void TfrmManager::spDynamicSkinForm1ShortCut(TWMKey& Msg, bool&) {
  const bool act = !FToggle;
  FToggle = !FToggle;
  if (!act) return;
  // 0 means no move. The arrows stop at both ends, so Left does nothing in category 1, and from
  // the favourites neither arrow leads anywhere.
  int next = 0;
  if (Msg.CharCode() == VK_LEFT && FCategory >= 2 && FCategory <= CategoryCount)
    next = FCategory - 1;
  if (Msg.CharCode() == VK_RIGHT && FCategory >= 1 && FCategory < CategoryCount)
    next = FCategory + 1;
  if (next == 0) return;
  // The button is pressed in code, so the handler is called as well to change the tasks.
  btnCategory[next - 1]->SetDown(true);
  btnCategoryClick(btnCategory[next - 1]);
}

void TfrmManager::FormShow(TObject*) {
  const TRect workArea = Screen->WorkAreaRect();
  SetLeft((workArea.Width() - Width()) / 2);
  SetTop((workArea.Height() - Height()) / 2);
  // The startup window goes as soon as this one appears.
  if (frmRun) {
    frmRun->Hide();
    delete frmRun;
    frmRun = nullptr;
  }
  // The Tag turns 1 once the timer has run, so showing the window again does not create the others
  // twice.
  if (Timer1->Tag() == 0) Timer1->SetEnabled(true);
  FReady = true;
}

void TfrmManager::FormClose(TObject*, TCloseAction&) {
  // A start from now on no longer hands over to this instance.
  SetCaption(String());
  if (FInstanceChannel) {
    CloseHandle(FInstanceChannel);
    // Null keeps the destructor from closing the same handle again.
    FInstanceChannel = nullptr;
  }
  Hide();
}

// Deferred creation: the windows that take a while are made once the start window shows.
void TfrmManager::Timer1Timer(TObject*) {
  // Stopped before anything else: the creation below pumps messages, and another tick would start
  // it a second time.
  Timer1->SetEnabled(false);
  Timer1->SetTag(1);
  const TCursor cursor = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  try {
    Application->CreateForm(frmMainB);
    Application->ProcessMessages();
    Application->CreateForm(frmDlg);
    Application->ProcessMessages();
  } catch (...) {
    // The cursor is put back on failure too, and the error goes on to the caller.
    Screen->SetCursor(cursor);
    throw;
  }
  Screen->SetCursor(cursor);
}

// Brings this window forward, out of a minimised state if need be, when the instance message
// arrives. That message ends here; the others go to the base class.
void TfrmManager::WndProc(TMessage& Message) {
  if (Message.Msg == WM_ZORB_INSTANCE) {
    Application->Restore();
    SetForegroundWindow(Handle());
    return;
  }
  TForm::WndProc(Message);
}
