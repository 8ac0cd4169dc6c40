/*
 * Sets up and tears down the main burning window: it creates the controls in code, loads their
 * texts, restores saved placement from the registry and starts the drive and writer engines. The
 * constructor runs these steps in a fixed order, since later ones use controls, texts and objects
 * made by earlier ones. Buttons and menus reach their work through shared actions. Drive detection
 * is only started during construction; InitDriveView later reads the drives found into the lists
 * and sets the scale from the task number. The destructor stops timers and events first and writes
 * the settings while the controls still exist.
 */
#include "brennor/Main.h"

#include <stdlib.h>

#include <filesystem>

#include "brennor/AudioPreview.h"
#include "brennor/Common.h"
#include "brennor/FollowAction.h"
#include "brennor/FormHead.h"
#include "brennor/Mymessagedlg.h"
#include "brennor/Placing.h"
#include "brennor/ProcessWindows.h"
#include "kyt-media/SpKytScale.h"
#include "platform/langpack/siComp.h"
#include "platform/skinpack/DynamicSkinForm.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/skinpack/SpSkinData.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/AppEvnts.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/TreeView.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/ShellFolders.h"
#include "platform/win/WinStrings.h"
#include "shared/Zorbheader.h"

// Set near the start of the constructor, before any control exists, and cleared at the end of the
// destructor only if it still names the window being destroyed.
TfrmMainB* frmMainB = nullptr;

namespace {

// The designed widths of the file list's columns.
constexpr int kColumnWidths[] = {222, 70, 99};

}  // namespace

// Tasks 16 to 24, 28 and 29 fall outside the ranges, among them the image tasks 23 and 24, while
// image task 34 is resizable.
bool IsResizableTask(TaskNumber Task) {
  return (Task >= 1 && Task <= 15) || (Task >= 25 && Task <= 27) || (Task >= 30 && Task <= 35);
}
// A part of the resizable range; TaskCapacityMB gives these three 702, 4362 and 22732 in turn.
bool IsBootTask(TaskNumber Task) { return Task >= 13 && Task <= 15; }
// The numbers do not form one range, so they are listed: TaskCapacityMB gives 23, 24 and 34 the
// capacities 702, 4362 and 22732.
bool IsImageFromDiscTask(TaskNumber Task) { return Task == 23 || Task == 24 || Task == 34; }

// The numbered steps must keep their order: LoadTexts reads through siLang1, which BuildControls
// makes, the captions and disc label take loaded texts, and FormCreate reads from the registry
// object opened in step 8.
TfrmMainB::TfrmMainB(TComponent* AOwner) : TForm(AOwner) {
  // 1.
  SetName(u"frmMainB");
  frmMainB = this;
  // Marks the window as half built. It turns true once both engines exist and drive detection has
  // been started, but before the child windows of step 14 are made.
  ready = false;
  BuildControls();
  // In the VCL the form loader calls Loaded after reading a form from its resource. This window is
  // built in code, so it makes the call itself, once the controls exist.
  Loaded();
  // 2. The screen's hand cursor is the platform's pointing hand already.
  // 3. and 4.
  frameCopyCD1->LoadTexts();
  appTitle = u"Zorb Brennor";
  LoadTexts();
  // 5.
  acAddISO->SetCaption(msgOpenISO + u"...");
  // 6. Only icon look-ups use it: the home folder stands in.
  if (const char* home = getenv("HOME")) windowsFolder = Utf8ToString(home);
  // 7.
  m_ImageListAdd = new TImageList(this);
  m_ImageListAdd->SetSize(16, 16);
  // A missing icon gives an empty path, and the image list then simply stays empty.
  if (const String icon = ResourceFile(u"brennor/mainicon", u"png"); !icon.empty()) {
    TPngImage picture;
    picture.LoadFromFile(icon);
    m_ImageListAdd->Add(&picture, nullptr);
  }
  // 8.
  registry = std::make_unique<MyRegistry>(BrennorKey, HKEY_CURRENT_USER);
  // InitDriveView lowers this flag again when the writer reports no disc.
  firstMediaChange = true;
  // ResetTaskState: the fields start with their construction values.
  // 9.
  speedUnit = 176.4;
  // Copies the translated text, so LoadTexts must have run before this line.
  discLabel = msgMyDisc;
  previousMode = -1;
  // Brings back the value that WriteSettings stored under the same name when the window was last
  // destroyed.
  mode = registry->ReadInteger(u"Mode", 0);
  contentKind = -1;
  sortMode = 4;
  // 10. and 11.
  drive = std::make_unique<TAnvikDrive>();
  writer = std::make_unique<TDataWriter3>();
  // Hooked up before detection starts, so a media change reported during it finds its handler. The
  // lambda holds a pointer to this window, which is why the destructor unhooks it before the
  // writer goes.
  writer->OnMediaChange = [this](TDataWriter3*) { writerMediaChange(this); };
  // 12. and 13.
  SetEngineLog();
  // This only starts the search and leaves drivePreparePending set; the drive lists are filled by
  // EnumerateDrives, which InitDriveView calls.
  StartDriveDetection();
  frameCreateCDA1->DetectDrives();
  ready = true;
  // 14.
  frmWrite = new TfrmWrite(this);
  frmBurnOptions = new TfrmBurnOptions(this);
  frmAudioOptions = new TfrmAudioOptions(this);
  frmErase = new TfrmErase(this);
  frmSource = new TfrmSource(this);
  // The preview inside frmSource gets its two words from here, so this has to follow the creation
  // of that window.
  frmSource->preview->msgPlay = Text(u"msgPlay", u"Play");
  frmSource->preview->msgPause = Text(u"msgPause", u"Pause");
  frmInfo = new TfrmInfo(this);
  // 15.
  RebuildViews();
  SetButtonHints();
  // 18.
  pnlAddHint->SetTop((pnlAddHint->Parent()->Height() - pnlAddHint->Height()) / 2);
  // Takes the top of pnlAddHint, which must be centred first: in a parent 242 pixels high, a hint
  // of 60 starts at 91.
  pnlISO->SetTop(pnlAddHint->Top());
  // 20.
  tvFolders->SetDragCursor(crMoveToFolder);
  // Comes last because it lays out finished controls and needs the registry object for the saved
  // placement.
  FormCreate();
}

// FDestroying goes up before anything is freed, and each later step relies on what is still alive.
// The settings need the list columns, frmSource and the registry object; the drive entries need
// the child windows that hold their lists; the engines go only after their handler is unhooked and
// a timed wait has passed.
TfrmMainB::~TfrmMainB() {
  FDestroying = true;
  // The copy window waits out its copier with a message loop: nothing of this half-freed window
  // may run from it, and the frame goes while the window is still whole.
  Timer1->SetEnabled(false);
  tmrFaltis->SetEnabled(false);
  delete frameCopyCD1;
  frameCopyCD1 = nullptr;
  // The list outlives this part of the window: its messages go to its own procedure again.
  lvFolders->WindowProc = oldListWindowProc;
  // The views' records go with their entries.
  treeEventsOn = false;
  // The event flag is lowered first because clearing a tree view can raise its change and deletion
  // events, which would then run against a window being taken apart.
  tvFolders->Items()->Clear();
  lvFolders->Items()->Clear();
  // 3.
  try {
    // An exception that leaves a destructor ends the program, so a registry failure has to be held
    // here.
    WriteSettings();
  } catch (const ERegistryException&) {
    // a registry that cannot be written keeps the last settings
  }
  // 5. Only a viewer this window started, and only while it still runs.
  if (helpViewerProcessId != 0) {
    if (HANDLE viewer = OpenProcess(PROCESS_TERMINATE, FALSE, helpViewerProcessId)) {
      TerminateProcess(viewer, 0);
      CloseHandle(viewer);
    }
    helpViewerProcessId = 0;
  }
  // 6.
  ClearDriveEntries(cmbDriveISO);
  // The lists of frmErase and frmInfo belong to those windows, so their entries must be released
  // before the deletes below.
  ClearDriveEntries(frmErase->cmbDrive);
  ClearDriveEntries(frmInfo->cmbDrive);
  // The child windows are freed by hand although this window owns them; in the VCL a freed
  // component takes itself off its owner's list, so it is not freed twice. Each pointer is nulled
  // at once, which the OnError handler from BuildControls relies on when it tests frmWrite.
  delete frmWrite;
  frmWrite = nullptr;
  delete frmAudioOptions;
  frmAudioOptions = nullptr;
  delete frmBurnOptions;
  frmBurnOptions = nullptr;
  delete frmErase;
  frmErase = nullptr;
  delete frmSource;
  frmSource = nullptr;
  delete frmInfo;
  frmInfo = nullptr;
  // 7.
  registry.reset();
  // 8.
  if (drive) {
    // The timed wait comes before the reset, so that an operation still running gets a chance to
    // end before its drive object is freed.
    WaitDriveTimeout(3000, 100);
    drive.reset();
  }
  if (writer) {
    // The handler is removed and the notices are stopped before the wait, because the lambda
    // points at this window. Only then is the writer waited for and freed.
    writer->OnMediaChange = nullptr;
    writer->DefaultInterface()->StopReciveMediaChange();
    WaitWriterTimeout(3000, 100);
    writer.reset();
  }
  // 9.
  SaveImagePaths();
  // If another window has taken the pointer over in the meantime, it is left alone.
  if (frmMainB == this) frmMainB = nullptr;
}

// Stores what is read back under the same names on the next start, so a name changed here must
// change there too. The sizable placement is held as edges but saved as position and size: a left
// edge of 100 and a right edge of 744 are written as 100 and 644. The registry object and the list
// must still exist.
void TfrmMainB::WriteSettings() {
  registry->WriteInteger(u"Mode", mode);
  // Position and size are written only after frmSource has been shown, going by firstShow. A
  // window that was never opened thus leaves the stored values as they were.
  if (frmSource && !frmSource->firstShow) {
    registry->WriteInteger(u"AddLeft", frmSource->Left());
    registry->WriteInteger(u"AddTop", frmSource->Top());
    registry->WriteInteger(u"AddWidth", frmSource->ClientWidth());
    registry->WriteInteger(u"AddHeight", frmSource->ClientHeight());
  }
  // Unlike the placement above, this is written whenever the window exists, shown or not.
  if (frmSource) registry->WriteInteger(u"PicWidth", frmSource->pictureWidth);
  registry->WriteInteger(u"MainMaxLeft", sizableLeft);
  registry->WriteInteger(u"MainMaxTop", sizableTop);
  registry->WriteInteger(u"MainWidth", sizableRight - sizableLeft);
  registry->WriteInteger(u"MainHeight", sizableBottom - sizableTop);
  registry->WriteBool(u"MainMax", sizableMaximized);
  registry->WriteInteger(u"MainMinLeft", fixedLeft);
  registry->WriteInteger(u"MainMinTop", fixedTop);
  // The widths go under LVCol0, LVCol1 and LVCol2, the names the loop in FormCreate reads.
  for (int i = 0; i < 3; ++i)
    registry->WriteInteger(u"LVCol" + IntToStr(i), lvFolders->Columns()->Items(i)->Width());
}

// Builds the window in code, in order of need. The image lists come before the buttons that show
// them, panels before their children, and the actions before the menus and the data panel, whose
// items and buttons are tied to them. The window's own events are hooked near the end.
void TfrmMainB::BuildControls() {
  SetCaption(u"Zorb Brennor");
  SetClientWidth(644);
  SetClientHeight(432);
  SetKeyPreview(true);
  // Without the shared data module the controls get a null skin, and siLang1 is left without a
  // dispatcher.
  TspSkinData* skin = dmCommon ? dmCommon->spSkinData1 : nullptr;
  spDynamicSkinForm1 = new TspDynamicSkinForm(this);
  spDynamicSkinForm1->SetName(u"spDynamicSkinForm1");
  spDynamicSkinForm1->SetSkinData(skin);
  spDynamicSkinForm1->OnShortCut = [this](TWMKey& Msg, bool& Handled) {
    FormShortCut(Msg, Handled);
  };
  siLang1 = new TsiLang(this);
  siLang1->SetName(u"siLang1");
  if (dmCommon) siLang1->SetLangDispatcher(dmCommon->siLangDispatcher1);

  ilBookmarks = new TImageList(this);
  ilBookmarks->SetName(u"ilBookmarks");
  ilBookmarks->SetSize(16, 16);
  ilMainBig = new TImageList(this);
  ilMainBig->SetName(u"ilMainBig");
  ilMainBig->SetSize(32, 32);
  ilCaption = new TImageList(this);
  ilCaption->SetName(u"ilCaption");
  ilCaption->SetSize(48, 48);
  // Loads pictures numbered from 0 and stops at the first one missing. Skipping a gap instead
  // would move the later pictures to lower indexes, and controls pick their picture by index.
  const auto fill = [](TImageList* list, const String& folder, int count) {
    for (int i = 0; i < count; ++i) {
      const String file = ResourceFile(u"brennor/" + folder + u"/" + IntToStr(i), u"png");
      if (file.empty()) break;
      TPngImage picture;
      picture.LoadFromFile(file);
      list->Add(&picture, nullptr);
    }
  };
  fill(ilBookmarks, u"bookmarks", 3);
  fill(ilMainBig, u"mainbig", 8);
  fill(ilCaption, u"caption", TaskCount);

  // The client width set above is 644, so the header and the frames to the right of the 100 pixel
  // button column are 544 wide.
  const int width = ClientWidth();
  pnlButtons = Made(new TspSkinPanel(this), u"pnlButtons", this);
  pnlButtons->SetSkinData(skin);
  pnlButtons->SetBounds(0, 0, 100, 432);
  pnlButtons->SetAlign(alLeft);
  // Each row gives the member to fill, the component name, the starting caption and the picture
  // index. Index 5 has no button here. SetButtonHints later replaces the captions of tbtnTutorials
  // and tbtnWWW with translated ones.
  const struct {
    TspSkinSpeedButton** button;
    const char16_t* name;
    const char16_t* caption;
    int picture;
  } tools[] = {{&tbtnCopy, u"tbtnCopy", u"Copy DVD", 0},
               {&tbtnCopyCD, u"tbtnCopyCD", u"Copy CD", 1},
               {&tbtnBurnDVD, u"tbtnBurnDVD", u"Burn DVD", 2},
               {&tbtnData, u"tbtnData", u"Burn DATA", 3},
               {&tbtnISO, u"tbtnISO", u"Burn ISO", 4},
               {&tbtnTutorials, u"tbtnTutorials", u"Help", 6},
               {&tbtnWWW, u"tbtnWWW", u"Our Site", 7}};
  int top = 8;
  for (const auto& tool : tools) {
    auto* button = Made(new TspSkinSpeedButton(this), tool.name, pnlButtons);
    button->SetSkinData(skin);
    button->SetBounds(6, top, 88, 52);
    button->SetCaption(tool.caption);
    button->SetImages(ilMainBig);
    button->SetImageIndex(tool.picture);
    button->SetLayout(blGlyphTop);
    // The step is the button height of 52 plus a gap of 4, so the tops run 8, 64, 120 and so on.
    top += 56;
    *tool.button = button;
  }
  // The panel buttons carry their panel kind in their tab order.
  for (TspSkinSpeedButton* button : {tbtnCopy, tbtnCopyCD, tbtnBurnDVD, tbtnData, tbtnISO}) {
    button->SetTag(1);
    // A shared nonzero group index makes speed buttons work like radio buttons: pressing one
    // releases the others. The help and site buttons stay outside the group, as they open
    // something without choosing a panel. One click handler serves the whole group and can tell
    // the buttons apart by Sender.
    button->SetGroupIndex(1);
    button->OnClick = [this](TObject* Sender) { tbtnCopyClick(Sender); };
  }
  // The hidden button keeps its row in the column, so the first visible one, tbtnCopyCD, sits at
  // 64.
  tbtnCopy->SetVisible(false);
  // The mode is read at the moment of the click, so the help topic follows the panel then in use.
  tbtnTutorials->OnClick = [this](TObject*) { ShowHelpTopic(PanelHelpTopic(mode)); };
  tbtnWWW->OnClick = [this](TObject*) { OpenWebPage(String()); };

  pnlWizard = Made(new TspSkinPanel(this), u"pnlWizard", this);
  pnlWizard->SetSkinData(skin);
  pnlWizard->SetBounds(100, 0, width - 100, 70);
  imgCaption = Made(new TImage(this), u"imgCaption", pnlWizard);
  imgCaption->SetBounds(8, 11, 48, 48);
  lblBold = Made(new TLabel(this), u"lblBold", pnlWizard);
  lblBold->Font()->SetStyle({fsBold});
  lblBold->SetTransparent(true);
  lblBold->SetBounds(64, 14, 460, 16);
  lblCapt = Made(new TLabel(this), u"lblCapt", pnlWizard);
  lblCapt->SetTransparent(true);
  lblCapt->SetBounds(64, 35, 460, 16);
  lblCapt2 = Made(new TLabel(this), u"lblCapt2", pnlWizard);
  lblCapt2->SetTransparent(true);
  lblCapt2->SetAutoSize(true);
  lblCapt2->SetBounds(64, 48, 100, 16);
  lblCapt2->SetVisible(false);
  lblCaptLink = Made(new TLabel(this), u"lblCaptLink", pnlWizard);
  lblCaptLink->SetTransparent(true);
  lblCaptLink->SetAutoSize(true);
  lblCaptLink->Font()->SetColor(clBlue);
  lblCaptLink->Font()->SetStyle({fsUnderline});
  lblCaptLink->SetCursor(crHandPoint);
  lblCaptLink->SetCaption(u"Zorb Sonvert");
  lblCaptLink->SetVisible(false);
  lblCaptLink->OnClick = [this](TObject*) { OpenConverterLink(); };

  imgResize = Made(new TImage(this), u"imgResize", this);
  // A 12 pixel square in the lower right corner, at 632 and 420 in the window as built; FormCreate
  // sets its left again from the parent's client width.
  imgResize->SetBounds(width - 12, ClientHeight() - 12, 12, 12);

  ActionList1 = new TActionList(this);
  ActionList1->SetName(u"ActionList1");
  // Makes an action owned by the window. Its place in ActionList1 is what lets the VCL find it
  // when its shortcut is pressed, so an action made without the list would answer only to controls
  // tied to it.
  const auto action = [this](const String& name, const String& caption) {
    auto* made = new TAction(this);
    made->SetName(name);
    made->SetActionList(ActionList1);
    made->SetCaption(caption);
    return made;
  };
  acAdd = action(u"acAdd", u"Add files...");
  acAddISO = action(u"acAddISO", u"Add ISO-image...");
  acAddImage = action(u"acAddImage", u"Add disc image...");
  acAdd->OnExecute = [this](TObject* Sender) { acAddExecute(Sender); };
  acAddISO->OnExecute = [this](TObject* Sender) { acAddISOExecute(Sender); };
  // Both image actions run the same handler, which has only Sender to tell them apart.
  acAddImage->OnExecute = [this](TObject* Sender) { acAddISOExecute(Sender); };
  acBurn = action(u"acBurn", u"Start burning !");
  acCreate = action(u"acCreate", u"New Folder");
  acCreate->SetShortCut(ShortCut(VK_F7, {}));
  acCreate->OnExecute = [this](TObject* Sender) { acCreateExecute(Sender); };
  acErase = action(u"acErase", u"Erase");
  acSettings = action(u"acSettings", u"Options");
  acRootLevel = action(u"acRootLevel", u"Root level");
  acRootLevel->SetVisible(false);
  acBurn->OnExecute = [this](TObject* Sender) { acBurnExecute(Sender); };
  acSettings->OnExecute = [this](TObject* Sender) { acSettingsExecute(Sender); };
  acErase->OnExecute = [this](TObject* Sender) { acEraseExecute(Sender); };
  acRootLevel->OnExecute = [this](TObject* Sender) { acRootLevelExecute(Sender); };
  acHideSession = action(u"acHideSession", u"Cancel Last Session Importing");
  acHideSession->SetVisible(false);
  acHideSession->OnExecute = [this](TObject* Sender) { acHideSessionExecute(Sender); };
  acRenameList = action(u"acRenameList", u"Rename");
  // F2 is also the shortcut of acRenameTree below. This action starts disabled, while the one for
  // the tree does not.
  acRenameList->SetShortCut(ShortCut(VK_F2, {}));
  acRenameList->SetEnabled(false);
  acRenameList->OnExecute = [this](TObject* Sender) { acRenameListExecute(Sender); };
  acDelete = action(u"acDelete", u"Delete");
  acDelete->SetEnabled(false);
  acDelete->OnExecute = [this](TObject* Sender) { acDeleteExecute(Sender); };
  acRenameTree = action(u"acRenameTree", u"Rename");
  acRenameTree->SetShortCut(ShortCut(VK_F2, {}));
  acRenameTree->OnExecute = [this](TObject* Sender) { acRenameTreeExecute(Sender); };
  acDeleteNode = action(u"acDeleteNode", u"Delete Folder");
  acDeleteNode->OnExecute = [this](TObject* Sender) { acDeleteNodeExecute(Sender); };
  acUpDisc = action(u"acUpDisc", u"Level Up");
  acUpDisc->SetEnabled(false);
  acUpDisc->OnExecute = [this](TObject* Sender) { acUpDiscExecute(Sender); };
  acExpandAll = action(u"acExpandAll", u"Expand All");
  acExpandAll->OnExecute = [this](TObject* Sender) { acExpandAllExecute(Sender); };
  acCollapseAll = action(u"acCollapseAll", u"Collapse All");
  acCollapseAll->OnExecute = [this](TObject* Sender) { acCollapseAllExecute(Sender); };
  acClear = action(u"acClear", u"Delete All");
  acClear->SetEnabled(false);
  acClear->OnExecute = [this](TObject* Sender) { acClearExecute(Sender); };
  acSelectAllList = action(u"acSelectAllList", u"Select All");
  acSelectAllList->SetShortCut(ShortCut(u'A', {ssCtrl}));
  acSelectAllList->OnExecute = [this](TObject* Sender) { acSelectAllListExecute(Sender); };
  acSave = action(u"acSave", u"Save Project");
  acSave->SetShortCut(ShortCut(u'S', {ssCtrl}));
  acSave->OnExecute = [this](TObject* Sender) { acSaveExecute(Sender); };
  acSaveAs = action(u"acSaveAs", u"Save Project As...");
  acSaveAs->SetShortCut(ShortCut(u'S', {ssShift, ssCtrl}));
  acSaveAs->OnExecute = [this](TObject* Sender) { acSaveAsExecute(Sender); };
  acLoad = action(u"acLoad", u"Open Project...");
  acLoad->SetShortCut(ShortCut(u'L', {ssCtrl}));
  acLoad->OnExecute = [this](TObject* Sender) { acLoadExecute(Sender); };
  pmProject = new TPopupMenu(this);
  pmProject->SetName(u"pmProject");
  for (TAction* command : {acSave, acSaveAs, acLoad}) {
    auto* item = new TMenuItem(this);
    // An item tied to an action takes its caption, shortcut, enabled state and click handler from
    // it, so nothing more is set here.
    item->SetAction(command);
    pmProject->Items()->Add(item);
  }

  // This frame, frameCreateCDA1 and pnlData are all given the same area, 544 by 362 pixels at 100,
  // 70, so they lie on top of each other and depend on visibility to show the right one.
  frameCopyCD1 = new TframeCopyCD(this, this);
  frameCopyCD1->SetBounds(100, 70, width - 100, ClientHeight() - 70);
  frameCreateCDA1 = new TframeCreateCDA(this, this);
  frameCreateCDA1->SetBounds(100, 70, width - 100, ClientHeight() - 70);
  frameCreateCDA1->btnAddData->OnClick = [this](TObject* Sender) {
    frameCreateCDA1btnAddDataClick(Sender);
  };
  frameCreateCDA1->OnMessage = [this](const String& Text, LONG) {
    ShowMessageBox(appTitle, Text, 1, 4, 0, u"");
  };
  // The failure is noted in frmWrite before the box opens, so it is already recorded while the box
  // waits for an answer. The null test matters because the frame detects drives in the constructor
  // before frmWrite is made. An answer of 4 opens the help for the error code.
  frameCreateCDA1->OnError = [this](const String& Text, LONG Code) {
    if (frmWrite) frmWrite->succeeded = false;
    if (ShowErrorBox(Text) == 4) ShowErrorHelp(Code);
  };
  // The frame's buttons run the window's actions, so a click here does the same as the matching
  // menu item or data panel button.
  frameCreateCDA1->btnBurn->OnClick = [this](TObject*) { acBurn->Execute(); };
  frameCreateCDA1->btnOptions->OnClick = [this](TObject*) { acSettings->Execute(); };
  frameCreateCDA1->btnErase->OnClick = [this](TObject*) { acErase->Execute(); };
  // The null entry stands for a separator, since a menu item with a dash as its caption is drawn
  // as a line. It comes first, so the line lands ahead of the three commands.
  for (TAction* command : {static_cast<TAction*>(nullptr), acSettings, acErase, acBurn}) {
    auto* item = new TMenuItem(this);
    if (command)
      item->SetAction(command);
    else
      item->SetCaption(u"-");
    frameCreateCDA1->pmCDA->Items()->Add(item);
  }
  // Has to follow the actions, because the buttons of the panel are tied to them.
  BuildDataPanel();

  BuildViewMenus();

  Timer1 = StoppedTimer(this, u"Timer1", 100, [this](TObject* Sender) { Timer1Timer(Sender); });
  tmrFaltis =
      StoppedTimer(this, u"tmrFaltis", 500, [this](TObject* Sender) { tmrFaltisTimer(Sender); });
  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->SetName(u"SaveDialog1");
  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->SetName(u"OpenDialog1");

  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
  // Hooked only now, so the sizing done above does not reach FormResize while controls are still
  // missing.
  OnResize = [this](TObject* Sender) { FormResize(Sender); };
  OnKeyPress = [this](TObject* Sender, char16_t& Key) { FormKeyPress(Sender, Key); };
  spDynamicSkinForm1->OnMaximize = [this](TObject* Sender) { spDynamicSkinForm1Maximize(Sender); };
  spDynamicSkinForm1->OnRestore = [this](TObject* Sender) { spDynamicSkinForm1Restore(Sender); };
  ApplicationEvents1 = new TApplicationEvents(this);
  ApplicationEvents1->SetName(u"ApplicationEvents1");
  ApplicationEvents1->OnRestore = [this](TObject* Sender) { ApplicationEvents1Restore(Sender); };
  ApplicationEvents1->OnShowHint = [this](String& HintStr, bool& CanShow, THintInfo& HintInfo) {
    ApplicationEvents1ShowHint(HintStr, CanShow, HintInfo);
  };
}

// Places the parts by distance from the panel's bottom. At a height of 362 the buttons start at
// 322, the scale at 280, the hidden audio strip at 250, and the tree and list run from 36 to 278.
// The anchors then keep these margins when the panel grows, so the positions must be worked out
// while panel and parts have their designed sizes.
void TfrmMainB::BuildDataPanel() {
  TspSkinData* skin = dmCommon ? dmCommon->spSkinData1 : nullptr;
  const int width = ClientWidth() - 100;
  pnlData = Made(new TspSkinPanel(this), u"pnlData", this);
  pnlData->SetSkinData(skin);
  pnlData->SetBounds(100, 70, width, ClientHeight() - 70);
  pnlData->SetAnchors({akLeft, akTop, akRight, akBottom});
  const int height = pnlData->Height();

  pnlCmbData = Made(new TspSkinPanel(this), u"pnlCmbData", pnlData);
  pnlCmbData->SetSkinData(skin);
  pnlCmbData->SetBorderStyle(bvNone);
  pnlCmbData->SetBounds(0, 0, width, 34);
  pnlCmbData->SetAnchors({akLeft, akTop, akRight});
  // The loop runs over the addresses of the two members, so it can store each new control and pick
  // its name. Both lists lie on the same spot and share one change handler; cmbDriveISO is hidden
  // below.
  for (TspSkinComboBox** list : {&cmbDrive, &cmbDriveISO}) {
    *list = Made(new TspSkinComboBox(this), list == &cmbDrive ? u"cmbDrive" : u"cmbDriveISO",
                 pnlCmbData);
    (*list)->SetSkinData(skin);
    (*list)->SetBounds(8, 6, width - 16, 22);
    (*list)->SetAnchors({akLeft, akTop, akRight});
    (*list)->SetImages(ilBookmarks);
    (*list)->OnChange = [this](TObject* Sender) { cmbDriveClick(Sender); };
  }
  // The control passes only the size of the item, while DrawDriveItem wants a rectangle, so the
  // item is drawn from 0, 0.
  cmbDrive->OnComboBoxDrawItem = [this](TCanvas* Canvas, int Index, TSize Size, TOwnerDrawState) {
    DrawDriveItem(Canvas, Index, cmbDrive, TRect(0, 0, Size.cx, Size.cy));
  };
  cmbDriveISO->OnComboBoxDrawItem = [this](TCanvas* Canvas, int Index, TSize Size,
                                           TOwnerDrawState) {
    DrawDriveItem(Canvas, Index, cmbDriveISO, TRect(0, 0, Size.cx, Size.cy));
  };
  cmbDriveISO->SetVisible(false);

  pnlControlData = Made(new TspSkinPanel(this), u"pnlControlData", pnlData);
  pnlControlData->SetSkinData(skin);
  pnlControlData->SetBorderStyle(bvNone);
  pnlControlData->SetBounds(0, height - 40, width, 40);
  pnlControlData->SetAnchors({akLeft, akRight, akBottom});
  const auto button = [&](TspSkinButton** made, const char16_t* name, const char16_t* caption,
                          int left, int w) {
    *made = Made(new TspSkinButton(this), name, pnlControlData);
    (*made)->SetSkinData(skin);
    (*made)->SetBounds(left, 8, w, 25);
    (*made)->SetCaption(caption);
  };
  btnAddData = Made(new TspSkinSpeedButton(this), u"btnAddData", pnlControlData);
  btnAddData->SetSkinData(skin);
  btnAddData->SetBounds(8, 8, 120, 25);
  btnAddData->SetCaption(u"Add files...");
  // A left of 0 is only a placeholder for these three: FormCreate lines them up from the right
  // edge.
  button(&btnErase, u"btnErase", u"Erase", 0, 80);
  button(&btnOptions, u"btnOptions", u"Options", 0, 80);
  button(&btnBurn, u"btnBurn", u"Start burning !", 0, 120);
  // The buttons show what their actions say.
  FollowAction(btnErase, acErase);
  FollowAction(btnOptions, acSettings);
  FollowAction(btnBurn, acBurn);
  FollowAction(btnAddData, acAdd);

  pnlScaleData = Made(new TspSkinPanel(this), u"pnlScaleData", pnlData);
  pnlScaleData->SetSkinData(skin);
  pnlScaleData->SetBorderStyle(bvNone);
  pnlScaleData->SetBounds(0, height - 82, width, 42);
  pnlScaleData->SetAnchors({akLeft, akRight, akBottom});
  scSize = Made(new TspKytScale(this), u"scSize", pnlScaleData);
  scSize->SetBounds(8, 4, width - 16, 34);
  scSize->SetAnchors({akLeft, akTop, akRight});

  pnlPlayAudio = Made(new TspSkinPanel(this), u"pnlPlayAudio", pnlData);
  pnlPlayAudio->SetSkinData(skin);
  pnlPlayAudio->SetBounds(0, height - 112, width, 30);
  pnlPlayAudio->SetAnchors({akLeft, akRight, akBottom});
  pnlPlayAudio->SetVisible(false);
  preview = std::make_unique<TAudioPreview>(this, pnlPlayAudio, 8, 2);
  // The three callbacks let the preview read the list without holding it. They look lvFolders up
  // when called, and it is created further down, so none of them may run before that.
  preview->Count = [this] { return lvFolders->Items()->Count(); };
  preview->IsSelected = [this](int Index) { return lvFolders->Items()->Item(Index)->Selected(); };
  // An entry's file is its source path; an imported session's entries have none.
  preview->FileOf = [this](int Index) {
    TStrings* subItems = lvFolders->Items()->Item(Index)->SubItems();
    // The source path is at index 5, so a row needs at least six sub-items. A shorter row gives an
    // empty string instead of an index error.
    return subItems->Count() > 5 ? subItems->Strings(5) : String();
  };

  pnlTreeListView = Made(new TspSkinPanel(this), u"pnlTreeListView", pnlData);
  pnlTreeListView->SetSkinData(skin);
  pnlTreeListView->SetBorderStyle(bvNone);
  pnlTreeListView->SetBounds(8, 36, width - 16, height - 36 - 84);
  pnlTreeListView->SetAnchors({akLeft, akTop, akRight, akBottom});
  pnlTV = Made(new TspSkinPanel(this), u"pnlTV", pnlTreeListView);
  pnlTV->SetBorderStyle(bvNone);
  pnlTV->SetBounds(0, 0, 160, pnlTreeListView->Height());
  pnlTV->SetAlign(alLeft);
  tvFolders = Made(new TspSkinTreeView(this), u"tvFolders", pnlTV);
  tvFolders->SetSkinData(skin);
  tvFolders->SetAlign(alClient);
  sptrSplitter = Made(new TspSkinSplitter(this), u"sptrSplitter", pnlTreeListView);
  // The VCL docks left-aligned controls in the order of their left edges. Moving the splitter to
  // 160, the width of pnlTV, before aligning it keeps it to the right of the tree.
  sptrSplitter->SetLeft(160);
  sptrSplitter->SetAlign(alLeft);
  lvFolders = Made(new TspSkinListView(this), u"lvFolders", pnlTreeListView);
  lvFolders->SetSkinData(skin);
  lvFolders->SetAlign(alClient);
  lvFolders->SetViewStyle(vsReport);
  // The columns are made here at their designed widths, and FormCreate later puts the saved widths
  // over them. It expects exactly these three columns to exist.
  for (int columnWidth : kColumnWidths) lvFolders->Columns()->Add()->SetWidth(columnWidth);
  lvFolders->Columns()->Items(0)->SetCaption(u"Name");
  lvFolders->Columns()->Items(1)->SetCaption(u"Size");
  lvFolders->Columns()->Items(2)->SetCaption(u"Date");

  pnlAddHint = Made(new TspSkinPanel(this), u"pnlAddHint", pnlTreeListView);
  pnlAddHint->SetSkinData(skin);
  // The top of 0 is provisional for this panel and for pnlISO; the constructor centres them once
  // the layout stands.
  pnlAddHint->SetBounds(200, 0, 240, 60);
  lblAddHint = Made(new TLabel(this), u"lblAddHint", pnlAddHint);
  lblAddHint->SetWordWrap(true);
  lblAddHint->SetTransparent(true);
  lblAddHint->SetBounds(8, 8, 224, 44);

  lblAddHint->SetCaption(
      u"Use the Add button or drag the files that you would like to record to this area.");
  pnlISO = Made(new TspSkinPanel(this), u"pnlISO", pnlTreeListView);
  pnlISO->SetSkinData(skin);
  pnlISO->SetBounds(200, 0, 240, 60);
  pnlISO->SetVisible(false);
  lblISO = Made(new TLabel(this), u"lblISO", pnlISO);
  lblISO->SetWordWrap(true);
  lblISO->SetTransparent(true);
  lblISO->SetBounds(8, 8, 224, 44);
  // Browser items dropped on a hint go into the current folder.
  for (TLabel* hint : {lblAddHint, lblISO}) {
    // Over a hint, the tree's drag handler decides what is accepted, while the drop itself goes to
    // the list's handler.
    hint->OnDragOver = [this](TObject* Sender, TObject* Source, int X, int Y, TDragState State,
                              bool& Accept) { tvFoldersDragOver(Sender, Source, X, Y, State, Accept); };
    hint->OnDragDrop = [this](TObject* Sender, TObject* Source, int X, int Y) {
      lvFoldersDragDrop(Sender, Source, X, Y);
    };
  }
  m_ImageList = new TImageList(this);
  m_ImageList->SetName(u"m_ImageList");
  // With ShareImages on, a VCL image list does not free its handle when it is destroyed, as is
  // needed for a handle that belongs to someone else.
  m_ImageList->SetShareImages(true);
  BuildViewEvents();
}

// Fills the message members by key through siLang1, passing the English text along with each key.
// The members hold copies, so after a change of language this has to run again, and captions and
// hints already handed out, such as those from SetButtonHints, have to be set again as well.
void TfrmMainB::LoadTexts() {
  const auto text = [this](const char16_t* key, const char16_t* english) {
    return LoadLangText(siLang1, key, english);
  };
  // Tips that follow another text keep a blank in front.
  const auto tip = [&](const char16_t* key, const char16_t* english) {
    return u" " + text(key, english);
  };
  msgMyDisc = text(u"msgMyDisc", u"My Disc");
  msgDiscType = text(u"msgDiscType", u"Disc type");
  msgNoDisc = text(u"msgNoDisc", u"No Disc");
  msgUnknown = text(u"msgUnknown", u"Unknown");
  msgRefreshNeeded = text(u"msgRefreshNeeded", u"Refresh needed");
  msgDiscEmpty = text(u"msgDiscEmpty", u"Disc Empty");
  msgDiscOpen = text(u"msgDiscOpen", u"Disc Open");
  msgDiscClosed = text(u"msgDiscClosed", u"Disc Closed");
  msgDiscUnknown = text(u"msgDiscUnknown", u"Disc Unknown");
  msgFormattable = text(u"msgFormattable", u"Formattable");
  msgUnrecognized = text(u"msgUnrecognized", u"Unrecognized");
  msgDetectTypeDisc = text(u"msgDetectTypeDisc", u"Detecting disc type...");
  msgISOImage = text(u"msgISOImage", u"ISO-Image");
  msgSaveISO = text(u"msgSaveISO", u"Save Disc Image");
  msgCreateISO = text(u"msgCreateISO", u"Create ISO-Image");
  msgCreate = text(u"msgCreate", u"Start creating ISO !");
  msgBurnDisc = text(u"msgBurnDisc", u"Start burning !");
  msgSize = text(u"msgSize", u"Size");
  msgDiscIsReady = text(u"msgDiscIsReady", u"Disc is ready for burning");
  msgErrorNoDrives = text(u"msgErrorNoDrives", u"No CD\\DVD-drives found.");
  msgDlgNoDisc = text(u"msgDlgNoDisc", u"No disc");
  msgDlgNotWritable = text(u"msgDlgNotWritable", u"Disc is not writable");
  msgEraseNeeded = text(u"msgEraseNeeded", u"Erase needed");
  msgOpenISO = text(u"msgOpenISO", u"Add ISO-image");
  msgOpenDVD = text(u"msgOpenDVD", u"Add DVD-video");
  msgOpenBD = text(u"msgOpenBD", u"Add BD-video");
  msgAddFiles = text(u"msgAddFiles", u"Add files");
  msgCopyDVDTip = tip(
      u"msgCopyDVDTip",
      u"Click this button to copy your input DVD video\nonto a disc or HDD folder with the size "
      u"selected\nin the box below.");
  msgCopyCDTip = tip(
      u"msgCopyCDTip",
      u"Click this button to get an exact copy of the input CD or DVD\nonto the other disc without "
      u"any compression.");
  msgBurnDVDTip =
      tip(u"msgBurnDVDTip",
          u"Click this button to burn your DVD video files\nonto a disc or create an ISO image.");
  msgBurnDataTip =
      tip(u"msgBurnDataTip",
          u"Click this button to burn your data onto a CD/DVD/BD disc\nor create an ISO image.");
  msgBurnISOTip =
      tip(u"msgBurnISOTip",
          u"Click this button to burn a previously created ISO image\nonto a CD/DVD/BD disc.");
  msgWWWTip = tip(u"msgWWWTip", u"Click this button to visit web site.");
  msgTutorialsTip = tip(u"msgTutorialsTip", u"Click this button to read \n the program help file.");
  msgWWW = text(u"msgWWW", u"Our Site");
  msgHelp = text(u"msgHelp", u"Help");
  msgDriveTip =
      tip(u"msgDriveTip", u"Select destination drive or ISO-image \n to record your files.");
  msgDriveISOTip = tip(u"msgDriveISOTip", u"Select destination drive to record your ISO-image.");
  msgBootableBD = text(u"msgBootableBD", u"Cannot create bootable Blu-Ray disc.");
  msgBurnWithoutImport = text(u"msgBurnWithoutImport",
                              u"If you burn this disc without last session importing, the data of "
                              u"the previous sessions will be lost.");
  msgErasingComplete = text(u"msgErasingComplete", u"The erasing is finished !");
  msgAdvAC = text(u"msgAdvAC", u"If you want to convert you audio files in %1 please use our ");
  // The marks @ and # hold the place of words put in later, as %1 does in other texts, so a
  // translation must keep them.
  msgDiscDoesntCorrespond = text(u"msgDiscDoesntCorrespond",
                                 u"You have selected to @ though the disc in your drive is a #. "
                                 u"You can replace the disc in the drive "
                                 u"otherwise the program will record the inserted disc anyway.");
  msgImportSession =
      text(u"msgImportSession",
           u"The disc in the current drive is multisessional.\n\nDo you want to import the last "
           u"session?");
  msgBurningList = text(u"msgBurningList", u"If yes, the list for burning will be cleared.");
  cptHintAddData = text(u"cptHintAddData", u"Add file(s) and folder(s) to list");
  cptHintAddDVD = text(u"cptHintAddDVD", u"Add DVD-Video folder");
  cptHintAddBD = text(u"cptHintAddBD", u"Add BD-Video folder");
  cptHintBurn = text(u"cptHintBurn", u"Start burning");
  cptHintCreate = text(u"cptHintCreate", u"Start creating ISO");
  cptHintSave = text(u"cptHintSave", u"Save ISO-image");
  msgUnexpectedError = text(u"msgUnexpectedError", u"Unexpected error: %1");
  msgMyNewFolder = text(u"msgMyNewFolder", u"My New Folder");
  msgFileAlreadyAdded = text(u"msgFileAlreadyAdded", u"File '%1' has already been added.");
  msgFolderAlreadyAdded =
      text(u"msgFolderAlreadyAdded", u"Folder '%1' has already been added. Merge folders?");
  msgFileCantAdd = text(u"msgFileCantAdd", u"Cannot add the file '%1'.");
  msgPlaylist = text(u"msgPlaylist", u"Do you want to add the files from the playlist?");
  msgAdd = text(u"msgAdd", u"Add");
  msgAdded = text(u"msgAdded", u"Added");
  msgof = text(u"msgof", u"of");
  msgSelectFiles = text(u"msgSelectFiles", u"Select files/folders");
  msgSelectDVD = text(u"msgSelectDVD", u"Select DVD-video folder");
  msgSelectBD = text(u"msgSelectBD", u"Select BD-video folders/files");
  msgSelectISO = text(u"msgSelectISO", u"Select ISO-image file");
  msgPlaylistEmpty = text(u"msgPlaylistEmpty", u"The playlist is empty.");
  msgPlaylistSkipped = text(u"msgPlaylistSkipped",
                            u"%1 playlist entries are not audio files and were skipped.");
  msgVideoTSAdded = text(
      u"msgVideoTSAdded",
      u"You have added a VIDEO_TS folder. Please use the 'Burn DVD-Video Files' task if you would "
      u"like to burn a DVD-Video disc that will be compatible with the hardware players.");
  msgVideoTSCDAdded = text(
      u"msgVideoTSCDAdded",
      u"You have added a VIDEO_TS folder. Please use the 'Create MiniDVD' task if you would like "
      u"to burn a MiniDVD disc that will be compatible with the hardware players.");
  msgDlgAddISOEdit = text(u"msgDlgAddISOEdit", u"No opened ISO-image");
  msgDlgAddFilesCreate = text(u"msgDlgAddFilesCreate", u"No files for image");
  msgDlgAddFilesBurn = text(u"msgDlgAddFilesBurn", u"No files for burning");
  msgISOSuccess = text(u"msgISOSuccess",
                       u"Your ISO-image was successfully added. Click the Start burning! button "
                       u"to begin recording.");
  msgMegabytes = text(u"msgMegabytes", u"MB");
  msgKilobytes = text(u"msgKilobytes", u"KB");
  msgDeleteAll = text(u"msgDeleteAll", u"Are you sure want to delete all files and folders?");
  msgWrongFileName = text(u"msgWrongFileName",
                          u"A folder or file name cannot contain characters like \\\"/|:*?<>");
  msgCantCopyMove = text(u"msgCantCopyMove", u"Cannot move file\n'%1'");
  msgFileExists = text(u"msgFileExists", u"The file is already exists");
  msgSelectFile = text(u"msgSelectFile", u"Select File");
  msgAddDVDVideo = text(u"msgAddDVDVideo",
                        u"To record a DVD video disc you need to add VIDEO_TS folder containing "
                        u"DVD video files.");
  msgImagePass = text(u"msgImagePass",
                      u"The file '%1' is password-protected.\n\nPlease enter the password:");
  msgAddISOBootable = text(
      u"msgAddISOBootable",
      u"This ISO-image was taken from a bootable disc. If you edit the image, the boot sectors "
      u"area will be lost. If you burn this image onto a disc without editing, it will remain "
      u"bootable. Do you want to edit the ISO-image?");
  msgAddISOEditBootable = text(u"msgAddISOEditBootable",
                               u"This ISO-image was taken from a bootable disc. If you edit the "
                               u"image, the boot sectors area will be lost.");
  msgAddISOFailure = text(u"msgAddISOFailure",
                          u"The file system could not be extracted from the ISO-image. The image "
                          u"can be recorded without editing only.");
  msgAddISOEditFailure =
      text(u"msgAddISOEditFailure", u"The file system could not be extracted from the ISO-image.");
  publisherSuffix = PublisherSuffix;
}

// Switches on the writer's log in a file below the user's application data folder. It runs in the
// constructor and again from InitDriveView, so it must bear repeating: create_directories leaves
// folders that already exist as they are.
void TfrmMainB::SetEngineLog() {
  char16_t folder[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, folder);
  const String path = String(folder) + u"/Quenta/ZorbBrennor/logs/anvik_dw.log";
  std::error_code error;  // a folder that cannot be made still goes to the writer
  // Dropping the file name with parent_path means only the folders are made. Passing the error
  // code makes this overload report a failure there instead of throwing.
  std::filesystem::create_directories(std::filesystem::path(StringToUtf8(path)).parent_path(),
                                      error);
  writer->DefaultInterface()->put_logFileEnabled(VARIANT_TRUE);
  writer->DefaultInterface()->put_logFileName(Bstr(path).Get());
}

// InitDriveView calls this after the drives have been enumerated, so the values are set with drive
// 0 selected and refreshed.
void TfrmMainB::SetEngineParameters() {
  IDataWriter3* dw = writer->DefaultInterface();
  // Fills the variant by hand so that it carries an unsigned 32 bit value. The vt field tells the
  // receiver which member of the union is valid, so it and ulVal must be changed together.
  const auto unsignedValue = [](ULONG value) {
    Variant made;
    made.vt = VT_UI4;
    made.ulVal = value;
    return made;
  };
  dw->SetAdditionalParam(Bstr(u"CD File Time").Get(), unsignedValue(4));
  dw->SetAdditionalParam(Bstr(u"CD File Replace Mode").Get(), unsignedValue(9267));
  dw->put_writeBufferSizeTotal(104857600);
  dw->SetAdditionalParam(Bstr(u"ProcessingPathMode").Get(), Variant(LONG{1}));
}

void TfrmMainB::StartDriveDetection() {
  // The flag goes up before the call, so a handler that runs from within DetectDrives already sees
  // the preparation as pending.
  drivePreparePending = true;
  writer->DefaultInterface()->DetectDrives();
}

// Sorts the tasks into three capacities in megabytes; InitDriveView uses the result for the mark
// on the scale. A task not listed gets the caller's default: with task 16 and a default of 4362
// the result is 4362, while task 3 gives 22732 whatever the default. A new task number needs an
// entry here if the default does not suit it.
int TfrmMainB::TaskCapacityMB(int Default) const {
  switch (taskNumber) {
    case 1:
    case 4:
    case 5:
    case 7:
    case 10:
    case 11:
    case 13:
    case 23:
    case 25:
      return 702;
    case 2:
    case 6:
    case 8:
    case 9:
    case 12:
    case 14:
    case 24:
    case 26:
      return 4362;
    case 3:
    case 15:
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
    case 35:
      return 22732;
    default:
      return Default;
  }
}

// Sets up the scale, then reads the drives and the disc state. The log is set before the drives
// are enumerated, so that step can be logged, and the disc type is asked for last, when
// EnumerateDrives has gone back to drive 0.
void TfrmMainB::InitDriveView() {
  scSize->SetEndSelect(0);
  scSize->SetRecalcFramerate(1024);
  scSize->SetScaleType(5);
  // Positions are in megabytes: 5120 at 1024 per unit is 5 gigabytes at the right end. The mark
  // then lies at 702 for task 1 and at 4362 for task 2.
  scSize->SetMaxPos(5120);
  scSize->SetCriticalPos(TaskCapacityMB(4362));
  scSize->SetStringAddition(u" Gb");
  SetEngineLog();
  EnumerateDrives();
  SetEngineParameters();
  LONG type = 0;
  writer->DefaultInterface()->get_discType(&type);
  // The variable starts at 0, so a call that fails and leaves it untouched is also taken as an
  // empty drive. The status texts are then set here without waiting for a media change.
  if (type == 0) {
    firstMediaChange = false;
    discStateText.clear();
    discTypeText = msgNoDisc;
    statusText = readyText = msgDlgNoDisc;
  }
}

// Guards a call that arrives while the application is closing: once Terminated is true, the drives
// are no longer read.
void TfrmMainB::InitDriveViewIfRunning() {
  if (!Application->Terminated()) InitDriveView();
}

// The getters answer for the drive chosen with put_driveNum, so the loop selects each drive in
// turn and must not mix up the order. The long text adds the firmware to letter, vendor and model;
// the short one leaves it out.
void TfrmMainB::EnumerateDrives() {
  IDataWriter3* dw = writer->DefaultInterface();
  TStringList longTexts;
  TStringList shortTexts;
  // Starting at 0 means that a failed count leaves both lists empty rather than looping over a
  // random number of drives.
  SHORT count = 0;
  dw->get_driveCount(&count);
  // Takes the getter as a member pointer, so the four text properties share one way of receiving a
  // string. The getter writes into the slot that ReleaseAndGetAddressOf hands out, and the text is
  // copied into a String before the holder goes.
  const auto read = [dw](HRESULT (IDataWriter3::*getter)(BSTR*)) {
    Bstr value;
    (dw->*getter)(value.ReleaseAndGetAddressOf());
    return value.ToString();
  };
  for (SHORT i = 0; i < count; ++i) {
    dw->put_driveNum(i);
    const String letter = read(&IDataWriter3::get_driveLetter);
    const String model = read(&IDataWriter3::get_driveModel);
    const String vendor = read(&IDataWriter3::get_driveVendor);
    const String firmware = read(&IDataWriter3::get_driveFirmwareVersion);
    longTexts.Add(letter + u" : " + vendor + u" " + model + u" " + firmware);
    shortTexts.Add(letter + u" : " + vendor + u" " + model);
  }
  // The loop leaves the last drive selected, so the first is chosen again. The two waits keep the
  // steps apart: Refresh must not start before the change of drive is done, and the lists are
  // filled only after the refresh has ended.
  dw->put_driveNum(0);
  WaitWriterOperation();
  dw->Refresh();
  WaitWriterOperation();
  // Both text lists are locals of this method, so the receivers must copy the strings and not keep
  // the pointers.
  FillDriveLists(&longTexts, &shortTexts);
  frameCopyCD1->FillDriveLists(&longTexts);
}

// Sets the tips from a table that pairs each control with a text member. The table holds pointers
// to the members, not copies, so LoadTexts must have filled them first, and a later call picks up
// texts that have changed since.
void TfrmMainB::SetButtonHints() {
  const struct {
    TControl* control;
    const String* hint;
  } hints[] = {
      {tbtnCopy, &msgCopyDVDTip},  {tbtnCopyCD, &msgCopyCDTip}, {tbtnBurnDVD, &msgBurnDVDTip},
      {tbtnData, &msgBurnDataTip}, {tbtnISO, &msgBurnISOTip},   {tbtnTutorials, &msgTutorialsTip},
      {tbtnWWW, &msgWWWTip},       {cmbDrive, &msgDriveTip},    {cmbDriveISO, &msgDriveISOTip}};
  for (const auto& row : hints) {
    row.control->SetHint(*row.hint);
    row.control->SetShowHint(true);
  }
  // Replaces the English captions given in BuildControls; the picture indexes are the same as in
  // the table there.
  tbtnTutorials->SetCaption(msgHelp);
  tbtnTutorials->SetImageIndex(6);
  tbtnWWW->SetCaption(msgWWW);
  tbtnWWW->SetImageIndex(7);
}

// The constructor calls this directly as its last step. It fits the controls to their parents,
// sets the smallest size, centres the window and then reads the saved placement into fields. The
// window itself is not moved to that placement here.
void TfrmMainB::FormCreate() {
  // 1. and 2.
  cmbDrive->SetWidth(pnlCmbData->Width() - 2 * cmbDrive->Left());
  // Leaves the same margin on the right as on the left: a panel 544 wide and a left of 8 give a
  // width of 528.
  cmbDriveISO->SetWidth(pnlCmbData->Width() - 2 * cmbDriveISO->Left());
  pnlTreeListView->SetWidth(pnlData->Width() - 2 * pnlTreeListView->Left());
  scSize->SetWidth(pnlScaleData->Width() - 2 * scSize->Left());
  const int gap = btnAddData->Left();
  // The buttons are placed from the right edge inward, each from the one before, so the order
  // matters. With a panel 544 wide, a gap of 8 and the widths from BuildDataPanel, btnBurn starts
  // at 416, btnOptions at 328 and btnErase at 240.
  btnBurn->SetLeft(pnlControlData->Width() - gap - btnBurn->Width());
  btnOptions->SetLeft(btnBurn->Left() - gap - btnOptions->Width());
  btnErase->SetLeft(btnOptions->Left() - gap - btnErase->Width());
  imgResize->SetLeft(imgResize->Parent()->ClientWidth() - imgResize->Width());
  // 3.
  spDynamicSkinForm1->SetMinWidth(Width());
  // Taken before the saved placement is read, so the size the window was built with becomes the
  // smallest one allowed.
  spDynamicSkinForm1->SetMinHeight(Height());
  // 4. Centred on the work area.
  const TRect work = Screen->WorkAreaRect();
  // A window 644 wide on a work area from 0 to 1920 starts at 638. This must come before step 5,
  // which uses the centred position as its default.
  SetLeft((work.Left + work.Right - Width()) / 2);
  SetTop((work.Top + work.Bottom - Height()) / 2);
  // 5.
  sizableLeft = registry->ReadInteger(u"MainMaxLeft", Left());
  sizableTop = registry->ReadInteger(u"MainMaxTop", Top());
  // The registry holds width and height, while the fields hold edges, so the size is added to the
  // left and top read just before. WriteSettings does the reverse. Without stored values the
  // present bounds of the window are used.
  sizableRight = sizableLeft + registry->ReadInteger(u"MainWidth", Width());
  sizableBottom = sizableTop + registry->ReadInteger(u"MainHeight", Height());
  sizableMaximized = registry->ReadBool(u"MainMax", false);
  fixedLeft = registry->ReadInteger(u"MainMinLeft", Left());
  fixedTop = registry->ReadInteger(u"MainMinTop", Top());
  // A column without a stored width gets its designed one, so the loop also works on a first
  // start.
  for (int i = 0; i < 3; ++i)
    lvFolders->Columns()->Items(i)->SetWidth(
        registry->ReadInteger(u"LVCol" + IntToStr(i), kColumnWidths[i]));
}

// Hands out the write window as its base type for waiting. The destructor deletes and nulls that
// window before its last timed waits on the engines, so a caller must be ready for null.
TWriterWaitWindow* TfrmMainB::WaitsWriteWindow() { return frmWrite; }

// Returns the answer from the box; the error handler of frameCreateCDA1 takes 4 as the wish to see
// help. The title comes from the application, not from appTitle.
int TfrmMainB::ShowErrorBox(const String& Text) {
  return ShowMessageBox(Application->Title(), Text, 2, 9, 0, u"");
}

