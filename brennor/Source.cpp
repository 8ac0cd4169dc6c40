/*
 * Runs the browser window in which the user picks files and folders for the main window's current
 * task. The constructor builds the controls and the menu; showing the window then sets filters,
 * folder and view, partly by frmMainB's taskNumber. Selection events enable the Add button and
 * drive the sound and picture previews. Adding copies the viewer's selection into string lists,
 * which HandOver routes to the main window by task and mode. While that runs, the Add button's
 * caption serves as the busy flag, and a second click asks the main window to stop.
 */
#include "brennor/Source.h"

#include <cstdio>
#include <filesystem>

#include "brennor/AudioPreview.h"
#include "brennor/Common.h"
#include "brennor/Createcda.h"
#include "brennor/FormHead.h"
#include "brennor/Main.h"
#include "brennor/Mymessagedlg.h"
#include "brennor/Placing.h"
#include "interfaces/ZorbLucern3.h"
#include "kyt-media/ShellItemIds.h"
#include "kyt-media/ShellItems.h"
#include "kyt-media/Spkytfileviewer.h"
#include "kyt-media/Zorbaudioplayer.h"
#include "platform/langpack/siComp.h"
#include "platform/shell/ShellApi.h"
#include "platform/shell/ShlObj.h"
#include "platform/shell/SystemImageLists.h"
#include "platform/skinpack/DynamicSkinForm.h"
#include "platform/skinpack/SkinBars.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinMenus.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/win/WinStrings.h"
#include "shared/Zorbheader.h"

TfrmSource* frmSource = nullptr;

namespace {

// For these tasks fvFilesSelectItem stops playback and switches the play and stop buttons as the
// selection changes.
bool IsAudioTask(TaskNumber Task) {
  switch (Task) {
    case 4: case 5: case 6: case 7: case 8: case 30: case 31:
      return true;
    default:
      return false;
  }
}

// For these tasks a selected file is sent to fvLucernQuick, and FormHide remembers the width of
// the side panel.
bool IsPhotoTask(TaskNumber Task) { return Task == 11 || Task == 12 || Task == 33; }

// The tasks whose selection is judged item by item.
bool IsSelectionRuleTask(TaskNumber Task) {
  switch (Task) {
    case 25: case 26: case 27: case 32: case 35:
      return true;
    default:
      // Audio and photo tasks must be included: fvFilesSelectItem returns early for tasks outside
      // this set and would not reach their previews.
      return IsAudioTask(Task) || IsPhotoTask(Task);
  }
}

// Tasks in which a folder cannot be added through the browser.
bool RefusesFolders(TaskNumber Task) {
  // Of the audio tasks only 4 is here, so a single selected folder can be added in tasks 5 to 8,
  // 30 and 31.
  return Task == 4 || Task == 25 || Task == 26 || Task == 27 || Task == 35;
}

bool IsFolderOnDisk(const String& Path) {
  std::error_code error;
  // The error_code overload reports a failed lookup, such as an unreachable drive, as false
  // instead of throwing.
  return !Path.empty() && std::filesystem::is_directory(StringToUtf8(Path), error);
}

// The view style of each View menu tag: Thumbnails, Icons, List, Details.
constexpr TViewStyle kViewStyles[] = {vsSmallIcon, vsIcon, vsList, vsReport};

// The disc-image formats as their filter patterns and descriptions.
struct ImageFormat {
  // Goes into the viewer's filter string; semicolons separate the patterns of one format.
  const char16_t* pattern;
  // Display text for cmbFilter; it takes no part in the filtering.
  const char16_t* description;
};
// The order fixes the filter numbers. SetImageFilters puts "All Image Files" in front, so the
// first format here has index 1 in the combo box and filter index 2 in the viewer.
constexpr ImageFormat kImageFormats[] = {
    {u"*.iso", u"Disc Image Files (*.iso)"},
    {u"*.icd;*.bin", u"Zorb Brennor Image Files (*.icd;*.bin)"},
    {u"*.cue;*.bin", u"CDRWin Image Files (*.cue;*.bin)"},
    {u"*.nrg", u"Nero-Burning ROM Image Files (*.nrg)"},
    {u"*.mds;*.mdf", u"Alcohol 120% Image Files (*.mds;*.mdf)"},
    {u"*.pdi;*.pdi01;*.pdi02;*.pdi03;*.pdi04",
     u"InstantCopy Image Files (*.pdi;*.pdi01;*.pdi02;*.pdi03;*.pdi04)"},
    {u"*.bwt;*.bwi;*.b5t;*.b5i;*.b6t;*.b6i;*.b00;*.b01",
     u"BlindWrite Image Files (*.bwt;*.bwi;*.b5t;*.b5i;*.b6t;*.b6i;*.b00;*.b01)"},
    {u"*.sub;*.ccd;*.img", u"CloneCD Image Files (*.sub;*.ccd;*.img)"},
    {u"*.daa", u"PowerISO Image Files (*.daa)"},
    {u"*.cdi", u"DiscJuggler Image Files (*.cdi)"},
    {u"*.uif", u"MagicISO Maker Image Files (*.uif)"},
    {u"*.dvd;*.000;*.001;*.002;*.004", u"DVD Image Files (*.dvd;*.000;*.001;*.002;*.004)"},
    {u"*.xmf;*.xmd", u"5star Game Copy (*.xmf;*.xmd)"},
    {u"*.di;*.di01a;*.di01b;*.di01c;*.dio1d",
     u"Prassi_ONES (*.di;*.di01a;*.di01b;*.di01c;*.dio1d)"},
    {u"*.ibp;*.ibq;*.ibq01;*.ibq02;*.ibq03", u"IsoBuster (*.ibp;*.ibq;*.ibq01;*.ibq02;*.ibq03)"},
    {u"*.rif;*.p2i;*.c00;*.c01;*.c02", u"Power2Go (*.rif;*.p2i;*.C00;*.C01;*.C02)"},
    {u"*.vaporcd", u"VaporCD (*.VaporCD)"},
    {u"*.fcd", u"Virtual CD-ROM (*.fcd)"},
    {u"*.vcd", u"Virtual Drive (*.vcd)"},
    {u"*.vdi", u"Virtuo CD Manager (*.vdi)"},
    {u"*.ashdisc", u"Ashmpoo BurningStudio (*.ashdisc)"},
    {u"*.vc4;*.000;*.001;*.002;*.003;*.004", u"Virtual CD (*.Vc4;*.000;*.001;*.002;*.003;*.004)"},
    {u"*.ncd", u"NTI CD&DVD Maker (*.ncd)"},
    {u"*.dat", u"Gear (*.dat)"},
    {u"*.c2d", u"WinOnCD (*.c2d)"},
};
// The patterns of the "All Image Files" choice, also shown in its text. The list is written out
// apart from kImageFormats, so a pattern added to one does not reach the other.
constexpr char16_t kAllImagePatterns[] =
    u"*.iso;*.icd;*.bin;*.cue;*.nrg;*.mds;*.mdf;*.pdi;*.pdi01;*.pdi02;*.pdi03;*.pdi04;*.bwt;*.bwi;"
    u"*.b5t;*.b5i;*.b6t;*.b6i;*.b00;*.b01;*.sub;*.ccd;*.img;*.daa;*.cdi;*.uif;*.dvd;*.000;*.001;"
    u"*.002;*.003;*.004;*.xmf;*.xmd;*.di;*.di01a;*.di01b;*.di01c;*.dio1d;*.ibp;*.ibq;*.ibq01;"
    u"*.ibq02;*.ibq03;*.rif;*.p2i;*.c00;*.c01;*.c02;*.vaporcd;*.fcd;*.vcd;*.vdi;*.ashdisc;*.vc4;"
    u"*.000;*.001;*.002;*.003;*.004;*.dat;*.c2d";

}  // namespace

// BuildControls must run before BuildMenu, which attaches its pop-up to fvFiles and uses the
// actions, and before the icon loop below, which needs the folder buttons.
TfrmSource::TfrmSource(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"frmSource");
  SetCaption(u"Add files");
  SetClientWidth(552);
  SetClientHeight(369);
  TspSkinData* skin = dmCommon ? dmCommon->spSkinData1 : nullptr;
  spDynamicSkinForm1 = new TspDynamicSkinForm(this);
  spDynamicSkinForm1->SetName(u"spDynamicSkinForm1");
  spDynamicSkinForm1->SetBorderIcons({biSystemMenu, biMinimize, biMaximize});
  if (skin) spDynamicSkinForm1->SetSkinData(skin);
  spDynamicSkinForm1->SetMinWidth(558);
  spDynamicSkinForm1->SetMinHeight(396);
  spDynamicSkinForm1->OnShortCut = [this](TWMKey& Msg, bool& Handled) {
    spDynamicSkinForm1ShortCut(Msg, Handled);
  };
  siLang1 = FormLang(this);
  FormShadow(this);
  BuildControls();
  BuildMenu();
  // Made stopped; acAddExecute starts it so that the window closes after that handler has
  // returned, not inside it.
  tmrClose = StoppedTimer(this, u"tmrClose", 100, [this](TObject* Sender) { tmrCloseTimer(Sender); });

  // 1. and 2.
  imlSystemIcons32 = new TImageList(this);
  imlSystemIcons32->SetName(u"imlSystemIcons32");
  // The list's handle belongs to the system. Sharing keeps this object from destroying it when the
  // form goes.
  imlSystemIcons32->SetShareImages(true);
  imlSystemIcons32->SetHandle(shell::SystemImageList(false));
  // Pairs a shell folder with the member that keeps its item ID list and the button that shows its
  // icon. The button pointers are copied here, so they must already be set.
  const struct {
    int csidl;
    LPITEMIDLIST* list;
    // Null for the desktop, which has no button.
    TspSkinSpeedButton* button;
  } places[] = {{CSIDL_DESKTOP, &desktopFolder, nullptr},
                {CSIDL_DRIVES, &computerFolder, btnMyComp},
                {CSIDL_PERSONAL, &documentsFolder, btnMyDoc},
                {CSIDL_MYVIDEO, &videoFolder, btnMyVideo},
                {CSIDL_MYMUSIC, &musicFolder, btnMyMusic},
                {CSIDL_MYPICTURES, &picturesFolder, btnMyPictures},
                {CSIDL_NETWORK, &networkFolder, btnNetwork}};
  for (const auto& place : places) {
    // A failed lookup is kept as null, which GoToFolder ignores, so one absent folder does not
    // stop the window from opening.
    if (FAILED(SHGetSpecialFolderLocation(nullptr, place.csidl, place.list))) *place.list = nullptr;
    if (!*place.list || !place.button) continue;
    SHFILEINFOW info{};
    // With SHGFI_PIDL the first argument is an item ID list instead of a path, hence the cast. The
    // result used is iIcon, an index into the system image list assigned below.
    SHGetFileInfoW(reinterpret_cast<LPCWSTR>(*place.list), 0, &info, sizeof info,
                   SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_LARGEICON);
    place.button->SetImages(imlSystemIcons32);
    place.button->SetImageIndex(info.iIcon);
  }
  // 3. to 5.
  SetDefaultFilters();
  Variant shrink;
  shrink.vt = VT_I2;
  shrink.iVal = -1;
  fvLucernQuick->SetAdditionalParam(u"ZoomShrinked", shrink);
  MyRegistry settings(BrennorKey, HKEY_CURRENT_USER);
  // 160 applies when nothing is stored; a stored value below 1 makes ShowPicturePanel collapse the
  // preview.
  pictureWidth = settings.ReadInteger(u"PicWidth", 160);
  // Lets FormShow restore the stored placement once; later shows keep the place the user gave the
  // window.
  firstShow = true;
  waitText = LoadLangText(siLang1, u"msgPleaseWait", u"Please wait...");

  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
  Loaded();
}

// Stops the timer and releases the preview first, while the controls they work on still exist;
// those belong to the form and go after this body.
TfrmSource::~TfrmSource() {
  tmrClose->SetEnabled(false);
  preview.reset();
  for (LPITEMIDLIST* list : {&desktopFolder, &computerFolder, &documentsFolder, &musicFolder,
                             &videoFolder, &picturesFolder, &networkFolder}) {
    // The shell leaves these lists to the caller of SHGetSpecialFolderLocation, so the form has to
    // free them.
    DisposePIDL(*list);
    *list = nullptr;
  }
}

// The order of creation matters: btnUp takes acUp, the height of pnlFiles is derived from
// cmbFilter, and the viewer's events reach nearly everything made before it.
void TfrmSource::BuildControls() {
  TspSkinData* skin = dmCommon ? dmCommon->spSkinData1 : nullptr;
  ActionList1 = new TActionList(this);
  ActionList1->SetName(u"ActionList1");
  // Menu items and buttons that take an action share its caption and enabled state, so
  // SetBrowserEnabled can switch them in one place.
  const auto action = [this](const char16_t* name, const char16_t* caption, TNotifyEvent run) {
    auto* made = new TAction(this);
    made->SetName(name);
    made->SetActionList(ActionList1);
    made->SetCaption(caption);
    made->OnExecute = std::move(run);
    return made;
  };
  acAdd = action(u"acAdd", u"Add", [this](TObject* Sender) { acAddExecute(Sender); });
  // Ignored during an add, as in GoToFolder, so that the viewer stays in the folder being added
  // from.
  acUp = action(u"acUp", u"Level Up", [this](TObject*) {
    if (!Adding()) fvFiles->LevelUp();
  });
  acSelectAll = action(u"acSelectAll", u"Select All", [this](TObject*) {
    // The selection is judged explicitly afterwards, so that the Add button and the previews match
    // the full selection.
    fvFiles->FileList->SelectAll();
    fvFilesSelectItem(fvFiles);
  });
  acSelectAll->SetShortCut(ShortCut('A', {ssCtrl}));
  acMyComputer = action(u"acMyComputer", u"My Computer",
                        [this](TObject*) { GoToFolder(computerFolder); });
  acNetwork = action(u"acNetwork", u"Network", [this](TObject*) { GoToFolder(networkFolder); });
  acMyDocuments = action(u"acMyDocuments", u"My Documents",
                         [this](TObject*) { GoToFolder(documentsFolder); });
  acClose = action(u"acClose", u"Close", [this](TObject* Sender) { btnCloseClick(Sender); });

  KytPanel3 = Made(new TspSkinPanel(this), u"KytPanel3", this);
  KytPanel3->SetSkinData(skin);
  KytPanel3->SetAlign(alTop);
  KytPanel3->SetHeight(60);
  KytPanel3->SetCaption(u"");
  const auto folderButton = [&](const char16_t* name, const char16_t* caption,
                                LPITEMIDLIST* folder) {
    auto* made = Made(new TspSkinSpeedButton(this), name, KytPanel3);
    made->SetSkinData(skin);
    made->SetFlat(true);
    made->SetLayout(blGlyphTop);
    made->SetCaption(caption);
    made->SetBounds(0, 2, 90, 56);
    // Captures the address of the member, not its value: the constructor fills the folders only
    // after these buttons are made, and the click reads what is there by then.
    made->OnClick = [this, folder](TObject*) { GoToFolder(*folder); };
    return made;
  };
  btnUp = Made(new TspSkinSpeedButton(this), u"btnUp", KytPanel3);
  btnUp->SetCaption(u"Level Up");
  // Hidden and left out of KytPanel3Resize; the menu still offers the same action.
  btnUp->SetVisible(false);
  btnUp->SetAction(acUp);
  btnMyComp = folderButton(u"btnMyComp", u"My Computer", &computerFolder);
  btnMyDoc = folderButton(u"btnMyDoc", u"My Documents", &documentsFolder);
  btnMyVideo = folderButton(u"btnMyVideo", u"My Videos", &videoFolder);
  btnMyMusic = folderButton(u"btnMyMusic", u"My Music", &musicFolder);
  btnMyPictures = folderButton(u"btnMyPictures", u"My Pictures", &picturesFolder);
  btnNetwork = folderButton(u"btnNetwork", u"Network", &networkFolder);
  KytPanel3->OnResize = [this](TObject* Sender) { KytPanel3Resize(Sender); };
  // The folder buttons were all made at left 0; this first layout spreads them without waiting for
  // a resize.
  KytPanel3Resize(KytPanel3);

  cmbFilter = Made(new TspSkinComboBox(this), u"cmbFilter", this);
  cmbFilter->SetSkinData(skin);
  cmbFilter->SetBounds(8, 308, 300, 22);
  cmbFilter->SetAnchors({akLeft, akRight, akBottom});

  pnlFiles = Made(new TspSkinPanel(this), u"pnlFiles", this);
  pnlFiles->SetSkinData(skin);
  pnlFiles->SetBorderStyle(bvNone);
  pnlFiles->SetCaption(u"");
  // Fills the space from the 60 high button strip to 9 above the filter box: 308 - 60 - 9 = 239.
  // The anchors then keep these distances as the window is resized.
  pnlFiles->SetBounds(0, 60, 552, cmbFilter->Top() - 60 - 9);
  pnlFiles->SetAnchors({akLeft, akTop, akRight, akBottom});

  pnlAPlayer = Made(new TspSkinPanel(this), u"pnlAPlayer", pnlFiles);
  pnlAPlayer->SetSkinData(skin);
  pnlAPlayer->SetCaption(u"");
  pnlAPlayer->SetAlign(alBottom);
  pnlAPlayer->SetHeight(31);
  pnlAPlayer->SetVisible(false);
  preview = std::make_unique<TAudioPreview>(this, pnlAPlayer, 6, 3);
  preview->sliderPos->SetWidth(200);
  // The callbacks look up fvFiles when they run, so they can be set here although the viewer is
  // made further down.
  preview->Count = [this] { return fvFiles->FileList->Items()->Count(); };
  preview->IsSelected = [this](int Index) {
    return fvFiles->FileList->Items()->Item(Index)->Selected();
  };
  preview->FileOf = [this](int Index) { return EntryFile(Index); };

  // Has no parent yet; fvFilesCreateWindow puts it into the viewer's side panel and therefore
  // needs it made before the viewer.
  fvLucernQuick = new TLucernQuick(this);
  fvLucernQuick->SetName(u"fvLucernQuick");

  lblWait = Made(new TLabel(this), u"lblWait", this);
  lblWait->SetTransparent(true);
  lblWait->SetAutoSize(true);
  lblWait->Font()->SetStyle({fsBold});
  lblWait->SetBounds(8, 342, 200, 14);
  lblWait->SetAnchors({akLeft, akBottom});
  lblWait->SetVisible(false);

  const auto button = [&](const char16_t* name, const char16_t* caption, int left) {
    auto* made = Made(new TspSkinButton(this), name, this);
    made->SetSkinData(skin);
    made->SetBounds(left, 336, 80, 25);
    made->SetCaption(caption);
    made->SetAnchors({akRight, akBottom});
    return made;
  };
  btnAdd = button(u"btnAdd", u"Add", 376);
  btnAdd->OnClick = [this](TObject* Sender) { acAddExecute(Sender); };
  // During an add the hourglass is shown, but this button then means Cancel, so the normal arrow
  // returns while the mouse is over it.
  btnAdd->OnMouseEnter = [this](TObject*) {
    if (Adding()) Screen->SetCursor(crDefault);
  };
  btnAdd->OnMouseLeave = [this](TObject*) {
    if (Adding()) Screen->SetCursor(crHourGlass);
  };
  btnClose = button(u"btnClose", u"Close", 464);
  btnClose->OnClick = [this](TObject* Sender) { btnCloseClick(Sender); };
  // The viewer last, its events set before it has a parent: its window, made as soon as it is
  // placed, reaches the controls above.
  fvFiles = new TspKytFileViewer(this);
  fvFiles->SetName(u"fvFiles");
  fvFiles->OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) {
    fvFilesKeyDown(Sender, Key, Shift);
  };
  fvFiles->OnListViewClick = [this](TObject* Sender) { fvFilesListViewClick(Sender); };
  // A double click takes the same path as the Add button, including the test for a running add.
  fvFiles->OnListViewDblClick = [this](TObject* Sender) { acAddExecute(Sender); };
  fvFiles->OnCreateWindow = [this](TObject* Sender) { fvFilesCreateWindow(Sender); };
  fvFiles->OnSelectItem = [this](TObject* Sender, TListItem*, TspFVShellItem*, bool) {
    fvFilesSelectItem(Sender);
  };
  fvFiles->OnChangePath = [this](TObject* Sender) { fvFilesChangePath(Sender); };
  fvFiles->OnChange = [this](TObject* Sender) { fvFilesChange(Sender); };
  fvFiles->SetSkinData(skin);
  fvFiles->SetViewStyle(TspKytFileViewerStyles()
                        << spfvsTreeVisible << spfvsListVisible << spfvsComboVisible
                        << spfvsBtnsVisible << spfvsReadOnly << spfvsShowRemovable << spfvsShowCD
                        << spfvsShowRAM << spfvsAllowMultiSelect << spfvsViewStylePopup
                        << spfvsShowStdBtnImages);
  fvFiles->SetListViewStyle(vsList);
  fvFiles->SetAlign(alClient);
  fvFiles->SetParent(pnlFiles);
  // Connected last, because the handler uses both the preview and the viewer.
  cmbFilter->OnChange = [this](TObject* Sender) { cmbFilterChange(Sender); };
}

// Fills one pop-up for both the file list and the folder tree. Most items take caption, state and
// click from an action; the four view items have none and share Thumbnails1Click.
void TfrmSource::BuildMenu() {
  pmFileViewer = new TspSkinPopupMenu(this);
  pmFileViewer->SetName(u"pmFileViewer");
  const auto item = [this](TMenuItem* parent, const char16_t* name, TAction* command) {
    auto* made = new TMenuItem(this);
    made->SetName(name);
    if (command) made->SetAction(command);
    parent->Add(made);
    return made;
  };
  TMenuItem* root = pmFileViewer->Items();
  item(root, u"LevelUp1", acUp);
  item(root, u"Add1", acAdd);
  Views1 = item(root, u"Views1", nullptr);
  Views1->SetCaption(u"View");
  const char16_t* names[] = {u"Thumbnails1", u"Icons1", u"List1", u"Details1"};
  const char16_t* captions[] = {u"Thumbnails", u"Icons", u"List", u"Details"};
  TMenuItem** views[] = {&Thumbnails1, &Icons1, &List1, &Details1};
  for (int i = 0; i < 4; ++i) {
    TMenuItem* view = item(Views1, names[i], nullptr);
    view->SetCaption(captions[i]);
    // Radio items with one group index exclude each other, so checking one clears the rest.
    // FormClose relies on this when it stores the first checked item.
    view->SetRadioItem(true);
    view->SetGroupIndex(1);
    // The tag is an index into kViewStyles and equals the item's position in Views1, which is the
    // number kept in the settings.
    view->SetTag(i);
    view->OnClick = [this](TObject* Sender) { Thumbnails1Click(Sender); };
    *views[i] = view;
  }
  item(root, u"MyComputer1", acMyComputer);
  item(root, u"MyDocuments1", acMyDocuments);
  item(root, u"Network1", acNetwork);
  item(root, u"SelectAll1", acSelectAll);
  item(root, u"Close1", acClose);
  fvFiles->SetListPopupMenu(pmFileViewer);
  fvFiles->SetTreePopupMenu(pmFileViewer);
}

// The caption is the busy state: acAddExecute sets it to the Cancel text and, at the end, back to
// msgAdd. Any other change to the caption, or a change to msgAdd alone, would make the window
// count as adding.
bool TfrmSource::Adding() const {
  return frmMainB && btnAdd->Caption() != frmMainB->msgAdd;
}

// ViewerFilters is a run of "1|patterns" pairs joined by bars. Entries must hold one description
// for each pair in the same order, because cmbFilterChange matches the two by position alone.
void TfrmSource::SetFilters(const String& ViewerFilters,
                            std::initializer_list<const char16_t*> Entries) {
  fvFiles->SetFilters(ViewerFilters);
  cmbFilter->Items()->Clear();
  for (const char16_t* entry : Entries) cmbFilter->Items()->Add(entry);
  cmbFilter->SetItemIndex(0);
}

// Ten filters with ten descriptions in the same order. The patterns repeated in the descriptions
// are display text; the first string does the filtering.
void TfrmSource::SetDefaultFilters() {
  SetFilters(
      u"1|*.*"
      u"|1|*.ifo;*.vob;*.avi;*.div;*.divx;*.ivf;*.mpg;*.mpeg;*.wmv;*.dat;*.mov;*.mp4;*.3gp2;*3gpp;"
      u"*.3gp;*.3g2;*.asf"
      u"|1|*.ifo;*.vob;*.bup"
      u"|1|*.wav;*.mp3;*.aac;*.ac3;*.m4a;*.mp+;*.awb;*.amr;*.mp2;*.mp1;*.mpc;*.ogg;*.mpeg3;*.mpeg;"
      u"*.wma;*.au;*.snd;*.aif;*.aiff;*.aifc"
      u"|1|*.mp3"
      u"|1|*.wma"
      u"|1|*.iso;*.icd;*.bin;*.cue;*.nrg;*.mds;*.mdf;*.pdi;*.pdi01;*.pdi02;*.pdi03;*.pdi04;*.b5t;"
      u"*.b5i;*.b6t;*.b6i;*.b00;*.b01;*.sub;*.ccd;*.img;*.dvd;*.000;*.001;*.002;*.004;*.daa;*.cdi;"
      u"*.uif;*.xmf;*.xmd;*.di;*.di01a;*.di01b;*.di01c;*.dio1d;*.ibp;*.ibq;*.ibq01;*.ibq02;*.ibq03;"
      u"*.rif;*.p2i;*.c00;*.c01;*.c02;*.vaporcd;*.fcd;*.vcd;*.vdi;*.ashdisc;*.vc4;*.000;*.001;"
      u"*.002;*.003;*.004;*.dat;*.c2d"
      u"|1|*.jpg;*.jpeg;*.bmp;*.png;*.gif;*.ico;*.wmf;*.tif;*.tga;*.pcx;*.ljp;*.jfif"
      u"|1|*.doc;*.xls;*.ppt;*.rtf"
      u"|1|*.txt;*.pdf",
      {u"All Files (*.*)",
       u"Video Files (*.avi;*.div;*.divx;*;*.mpg;*.mpeg;*.wmv;*.mov;*.mp4;*.3gp2;*3gpp;*.3gp;*.3g2;"
       u"*.asf)",
       u"DVD Video Files (*.ifo;*.vob;*.bup)",
       u"Audio Files (*.wav;*.mp3;*.aac;*.ac3;*.wma;*.ogg;*.m4a;*.mp+;*.awb;*.amr;*.mp2)",
       u"MP3 Files (*.mp3)", u"WMA Files (*.wma)",
       u"Disc Images (*.iso;*.icd;*.bin;*.cue;*.nrg;*.mds;*.mdf;*.pdi;*.pdi01;*.pdi02;*.pdi03;"
       u"*.pdi04;*.b5t;*.b5i;*.b6t;*.b6i;*.b00;*.b01;*.sub;*.ccd;*.img;*.dvd;*.000;*.001;*.002;"
       u"*.004;*.daa;*.cdi;*.uif;*.xmf;*.xmd;*.di;*.di01a;*.di01b;*.di01c;*.dio1d;*.ibp;*.ibq;"
       u"*.ibq01;*.ibq02;*.ibq03;*.rif;*.p2i;*.c00;*.c01;*.c02;*.vaporcd;*.fcd;*.vcd;*.vdi;"
       u"*.ashdisc;*.vc4;*.000;*.001;*.002;*.003;*.004;*.dat;*.c2d)",
       u"Pictures (*.jpg;*.jpeg;*.bmp;*.png;*.gif;*.ico;*.wmf;*.tif;*.tiff;*.tga;*.pcx;*.ljp;"
       u"*.jfif)",
       u"MS Office Documents (*.doc;*.xls;*.ppt;*.rtf)", u"Text Documents (*.txt;*.pdf;)"});
}

void TfrmSource::SetImageFilters(bool IsoOnly) {
  if (IsoOnly) {
    SetFilters(u"1|*.iso|1|*.*", {u"Disc Image Files (*.iso)", u"All Files (*.*)"});
    return;
  }
  // Grows to "1|all patterns|1|*.iso|1|*.icd;*.bin|...|1|*.*" while the combo box is filled in the
  // same loop, so both end with two entries more than kImageFormats and stay in step.
  String filters = String(u"1|") + kAllImagePatterns;
  fvFiles->SetFilters(u"");
  cmbFilter->Items()->Clear();
  cmbFilter->Items()->Add(String(u"All Image Files (") + kAllImagePatterns + u")");
  for (const ImageFormat& format : kImageFormats) {
    filters += String(u"|1|") + format.pattern;
    cmbFilter->Items()->Add(format.description);
  }
  filters += u"|1|*.*";
  cmbFilter->Items()->Add(u"All Files (*.*)");
  fvFiles->SetFilters(filters);
  cmbFilter->SetItemIndex(0);
}

// Needs frmMainB. A task without a case keeps the filters already in place, so those set by
// SetDefaultFilters or SetImageFilters before the show survive it.
void TfrmSource::FillTaskFilters() {
  switch (frmMainB->taskNumber) {
    case 4:
      // Twelve filters, and unlike the other cases no "All Files" at the end, so the choice stays
      // within the listed audio and playlist types.
      SetFilters(u"1|*.wav;*.mp3;*.wma;*.aac;*.m4a;*.mp+;*.awb;*.amr;*.mp2;*.mp1;*.mpc;*.mp4;*.ogg;"
                 u"*.mpeg3;*.au;*.aif;*.aiff;*.aifc;*.3gp;*.3g2;*.m3u;*.wpl;*.pls"
                 u"|1|*.wav|1|*.mp3;*.mpeg3|1|*.wma|1|*.aac|1|*.m4a|1|*.ogg|1|*.mp2|1|*.mpc;*.mp+"
                 u"|1|*.aif;*.aiff;*.aifc|1|*.au|1|*.m3u;*.wpl;*.pls",
                 {u"All Supported Audio Files", u"WAV Files (ADPCM, DSP and others) (*.wav)",
                  u"MP3 (MPEG 1/2 Layer 3, including VBR) (*.mp3;*.mpeg3)",
                  u"WMA (Windows Media Audio 9) (*.wma)", u"AAC Files (*.aac)",
                  u"M4A Files (*.m4a)", u"Ogg Vorbis (ver 1.0) (*.ogg)",
                  u"MP2 (MPEG 1/2 Layer 2) (*.mp2)", u"MPC (MusicPack)( *.mpc;*.mp+)",
                  u"AIFF (Apple) (*.aif;*.aiff;*.aifc)", u"AU (UNIX) (*.au)",
                  u"Playlists (*.m3u;*.wpl;*.pls)"});
      break;
    case 5: case 6: case 30:
      SetFilters(u"1|*.mp3|1|*.m3u;*.wpl;*.pls|1|*.*",
                 {u"MP3 Files (*.mp3)", u"Playlists (*.m3u;*.wpl;*.pls)", u"All Files (*.*)"});
      break;
    case 7: case 8: case 31:
      SetFilters(u"1|*.wma|1|*.m3u;*.wpl;*.pls|1|*.*",
                 {u"WMA Files (*.wma)", u"Playlists (*.m3u;*.wpl;*.pls)", u"All Files (*.*)"});
      break;
    case 11: case 12: case 33:
      SetFilters(u"1|*.jpg;*.jpeg;|1|*.bmp;*.tif;*.tiff;*.pcx;*.gif;*.png;*.tga;*.wmf;*.ljp;*.jfif;"
                 u"*.ico|1|*.*",
                 {u"Photos (*.jpg;*.jpeg)",
                  u"Pictures (*.bmp;*.tif;*.pcx;*.gif;*.png;*.tga;*.wmf;*.ljp;*.jfif;*.ico)",
                  u"All Files (*.*)"});
      break;
    default:
      break;
  }
}

// Runs when the viewer's window is made, which can be as early as BuildControls giving it a
// parent, so it may use only what was created before that.
void TfrmSource::fvFilesCreateWindow(TObject*) {
  // The top panel ends 8 below the folder box, whatever height the box has.
  fvFiles->TopPanel->SetHeight(fvFiles->FolderCombo->Top() + fvFiles->FolderCombo->Height() + 8);
  fvFiles->FileList->SetDoubleBuffered(true);
  fvFiles->FolderTree->SetDoubleBuffered(true);
  fvLucernQuick->SetParent(fvFiles->SidePanel);
  fvLucernQuick->SetAlign(alClient);
  fvFiles->ListPanel->SetSkinDataName(u"pressedpanel");
  fvFiles->TreePanel->SetSkinDataName(u"pressedpanel");
}

// Shares the panel's width among six buttons and hands out the remainder one pixel at a time from
// the left. A width of 556 gives a share of 92 and a rest of 4, so four buttons get 93 and two get
// 92, which adds up to 556.
void TfrmSource::KytPanel3Resize(TObject*) {
  const int width = KytPanel3->Width();
  const int share = width / 6;
  const int rest = width % 6;
  int left = 0;
  int index = 0;
  for (TspSkinSpeedButton* button :
       {btnMyComp, btnMyDoc, btnMyVideo, btnMyMusic, btnMyPictures, btnNetwork}) {
    // The rest is at most 5, so leaving out the sixth button loses no pixel.
    const int buttonWidth = share + (index < rest && button != btnNetwork ? 1 : 0);
    button->SetBounds(left, button->Top(), buttonWidth, button->Height());
    left += buttonWidth;
    ++index;
  }
}

// Does nothing during an add or for a folder whose lookup failed in the constructor.
void TfrmSource::GoToFolder(LPCITEMIDLIST Folder) {
  if (Adding() || !Folder) return;
  fvFiles->SetTreePath(Folder);
  // The tree may have no selected node after the move. If it has one, it is scrolled into view and
  // opened by one level, not recursively.
  if (TTreeNode* node = fvFiles->FolderTree->Selected()) {
    node->MakeVisible();
    node->Expand(false);
  }
}

void TfrmSource::PlaceFirstShow() {
  // The size the window was built with becomes the minimum, so this must come before the stored
  // size is applied; otherwise a large stored size would become the smallest one allowed.
  spDynamicSkinForm1->SetMinWidth(Width());
  spDynamicSkinForm1->SetMinHeight(Height());
  MyRegistry settings(BrennorKey, HKEY_CURRENT_USER);
  // Without a stored place, two thirds of this window lie over the main window's lower right
  // corner. With the main window's right edge at 900 and a width of 558, left is 900 - 372 = 528.
  const int left = settings.ReadInteger(
      u"AddLeft", frmMainB->Left() + frmMainB->Width() - Width() * 2 / 3);
  const int top = settings.ReadInteger(
      u"AddTop", frmMainB->Top() + frmMainB->Height() - Height() * 2 / 3);
  // These are client sizes, unlike the outer sizes used for the minimum above.
  const int width = settings.ReadInteger(u"AddWidth", ClientWidth());
  const int height = settings.ReadInteger(u"AddHeight", ClientHeight());
  SetLeft(left);
  SetTop(top);
  SetClientWidth(width);
  SetClientHeight(height);
}

void TfrmSource::ShowPicturePanel() {
  // A side area that already has a width keeps it; only a closed one takes pictureWidth.
  if (fvFiles->NonClientWidth() == 0) fvFiles->SetNonClientWidth(pictureWidth);
  if (pictureWidth >= 1) return;
  // A collapsed preview: the side panel keeps its room, the picture gets none.
  fvFiles->SetNonClientWidth(160);
  fvFiles->SidePanel->SetWidth(0);
  // With the panel at width 0, the splitter is placed by hand just left of it, where it can still
  // be dragged to open the preview.
  fvFiles->SideSplitter->SetLeft(fvFiles->SidePanel->Left() - fvFiles->SideSplitter->Width());
}

void TfrmSource::FormShow(TObject*) {
  if (!frmMainB) return;
  // 2.
  if (firstShow) {
    // Needs the main window's position for its defaults, which is why firstShow stays set when
    // FormShow returns early without one.
    PlaceFirstShow();
    firstShow = false;
  }
  // 3. and 4.
  if (IsPhotoTask(frmMainB->taskNumber)) ShowPicturePanel();
  FillTaskFilters();
  // 5.
  fvFiles->FileList->SetDragMode(dmAutomatic);
  fvFiles->FolderTree->SetDragMode(dmAutomatic);
  fvFiles->FolderTree->SetDragCursor(crDrag);
  // The cursor is chosen as a drag starts, because only then is the number of dragged entries
  // known.
  fvFiles->FileList->OnStartDrag = [this](TObject*, TDragObject*&) {
    fvFiles->FileList->SetDragCursor(fvFiles->FileList->SelCount() > 1 ? crMultiDrag : crDrag);
  };
  // 6. and 7.
  MyRegistry settings(BrennorKey, HKEY_CURRENT_USER);
  const String folder = settings.ReadString(u"Last Folder", u"");
  // A remembered folder that is empty or gone is skipped and the viewer stays where it is.
  if (IsFolderOnDisk(folder)) fvFiles->SetPath(folder);
  int view = settings.ReadInteger(u"Views", 2);
  // A stored number outside the menu, such as 7 or -1, falls back to the first item; with nothing
  // stored the default 2 gives List.
  if (view < 0 || view >= Views1->Count()) view = 0;
  ApplyViewItem(view);
}

// Goes through the click handler, so the check mark and the list style change together.
void TfrmSource::ApplyViewItem(int Index) { Thumbnails1Click(Views1->Items(Index)); }

// Serves all four view items: tag 3, for example, gives vsReport. The cast is unchecked, so Sender
// must be a TMenuItem.
void TfrmSource::Thumbnails1Click(TObject* Sender) {
  auto* item = static_cast<TMenuItem*>(Sender);
  item->SetChecked(true);
  const LONG_PTR tag = item->Tag();
  if (tag >= 0 && tag < 4) fvFiles->SetListViewStyle(kViewStyles[tag]);
}

// Brings the menu's mark back in line when the style was changed elsewhere than in this menu:
// vsList, for example, checks item 2.
void TfrmSource::fvFilesChange(TObject*) {
  if (!Views1) return;  // the viewer's window comes before the menu
  for (int i = 0; i < 4; ++i)
    if (kViewStyles[i] == fvFiles->ListViewStyle()) Views1->Items(i)->SetChecked(true);
}

void TfrmSource::FormClose(TObject*, TCloseAction& Action) {
  // SetBrowserEnabled disables this button during an add, so it also tells whether closing is
  // allowed. Escape and the window frame end up here too and are refused in the same way.
  if (!btnClose->Enabled()) {
    Action = caNone;
    return;
  }
  btnStopFileClick(nullptr);
  fvLucernQuick->Clear();
  MyRegistry settings(BrennorKey, HKEY_CURRENT_USER);
  settings.WriteString(u"Last Folder", fvFiles->Path());
  for (int i = 0; i < Views1->Count(); ++i) {
    // The position in the menu is stored, and FormShow passes it back to ApplyViewItem.
    if (Views1->Items(i)->Checked()) {
      settings.WriteInteger(u"Views", i);
      break;
    }
  }
}

void TfrmSource::FormHide(TObject*) {
  fvFiles->StopFolderWatcher();
  // Keeps the width the user left for the next ShowPicturePanel; 0 means collapsed. Other tasks
  // must not overwrite it, since they do not set the panel up.
  if (frmMainB && IsPhotoTask(frmMainB->taskNumber)) pictureWidth = fvFiles->SidePanel->Width();
  fvLucernQuick->Clear();
  // On this set, >> removes a flag and << adds one: the tree goes, the list and multiple selection
  // are switched on.
  fvFiles->SetViewStyle((fvFiles->ViewStyle() >> spfvsTreeVisible) << spfvsListVisible
                                                                      << spfvsAllowMultiSelect);
  cmbFilter->SetItemIndex(0);
  // The enabled state carries meaning: in mode 4 acAddExecute closes the window after an add if
  // this box is disabled, so it must not linger into the next show.
  cmbFilter->SetEnabled(true);
}

void TfrmSource::btnCloseClick(TObject*) { Close(); }

void TfrmSource::btnStopFileClick(TObject* Sender) {
  preview->btnStopFileClick(Sender);
  fvFiles->FileList->Repaint();
}

void TfrmSource::tmrCloseTimer(TObject*) {
  // Stopped before closing, so one start gives one close.
  tmrClose->SetEnabled(false);
  Close();
}

// Escape belongs first to a name being edited or a list dropped down. Returning with Handled
// untouched lets that control take the key, so it cancels there and the window stays open.
void TfrmSource::spDynamicSkinForm1ShortCut(TWMKey& Msg, bool& Handled) {
  if (Msg.CharCode() != VK_ESCAPE) return;
  if (fvFiles->FileList->IsEditing() || fvFiles->FolderTree->IsEditing() ||
      cmbFilter->DroppedDown() || (fvFiles->FolderCombo && fvFiles->FolderCombo->DroppedDown()))
    return;
  btnCloseClick(nullptr);
  Handled = true;
}

// Space starts the player only if its panel is visible, the play button is enabled and the list
// has the focus with no name being edited. Otherwise the key keeps its usual meaning, such as a
// blank in a file name.
void TfrmSource::fvFilesKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_SPACE) return;
  TspSkinSpeedButton* play = preview->btnPlayFile;
  if (pnlAPlayer->Visible() && play->Enabled() && fvFiles->FileList->Focused() &&
      !fvFiles->FileList->IsEditing()) {
    preview->btnPlayFileClick(play);
    fvFiles->FileList->Repaint();
    Key = 0;  // used: the list does not select by it
  }
}

// What is playing or pictured belongs to the folder just left, so both previews are ended.
void TfrmSource::fvFilesChangePath(TObject*) {
  btnStopFileClick(nullptr);
  fvLucernQuick->Clear();
}

void TfrmSource::cmbFilterChange(TObject*) {
  btnStopFileClick(nullptr);
  // The combo box counts from 0 and the viewer from 1, so the first entry gives filter 1. No
  // choice, -1, gives 0, which HandOver treats as no filter.
  fvFiles->SetFilterIndex(cmbFilter->ItemIndex() + 1);
}

// The item's ID list is relative to CurrentFolder, so the two must belong together; Index is a row
// of the list on show.
bool TfrmSource::IsFolderItem(int Index) const {
  return ShellItemIsFolder(fvFiles->CurrentFolder(), fvFiles->GetShellItem(Index)->RelativePIDL);
}

// Counted afresh from the rows, so no counter can get out of step, at the price of a pass over the
// list.
int TfrmSource::SelectedCount() const {
  int count = 0;
  TListItems* items = fvFiles->FileList->Items();
  for (int i = 0; i < items->Count(); ++i)
    if (items->Item(i)->Selected()) ++count;
  return count;
}

// Joins the folder and the row's caption, so the caption has to be the whole file name, extension
// included.
String TfrmSource::EntryFile(int Index) const {
  return JoinPath(fvFiles->Path(), fvFiles->FileList->Items()->Item(Index)->Caption());
}

// Tasks without item rules need only a count above zero. For the others a single item is tested as
// folder or file, while none or several turn the previews off. It is also called directly after
// Select All and Shift clicks, so it must stand being run twice for one selection.
void TfrmSource::fvFilesSelectItem(TObject*) {
  if (!frmMainB) return;
  try {
    const TaskNumber task = frmMainB->taskNumber;
    const int count = SelectedCount();
    if (!IsSelectionRuleTask(task)) {
      btnAdd->SetEnabled(count > 0);
      return;
    }
    const bool audio = IsAudioTask(task);
    if (count == 1) {
      TListItem* selected = fvFiles->FileList->Selected();
      // The list may name no selected item although a row was counted; the buttons then stay as
      // they are.
      if (!selected) return;
      const int index = selected->Index();
      if (IsFolderItem(index)) {
        // A lone folder disables Add in task 4 but enables it in task 5. The previews are not
        // touched in either case.
        btnAdd->SetEnabled(!RefusesFolders(task));
        return;
      }
      btnAdd->SetEnabled(true);
      if (audio) {
        // Playback of the earlier file ends before the buttons are enabled for the new one.
        btnStopFileClick(nullptr);
        preview->btnPlayFile->SetEnabled(true);
        preview->btnStopFile->SetEnabled(true);
      }
      if (IsPhotoTask(task)) fvLucernQuick->SendImageFile(EntryFile(index));
      return;
    }
    // With no item or several, the count alone decides, without the folder test made for a single
    // item.
    btnAdd->SetEnabled(count > 0);
    if (audio) {
      btnStopFileClick(nullptr);
      // Play and stop are offered for exactly one selected file.
      preview->btnPlayFile->SetEnabled(false);
      preview->btnStopFile->SetEnabled(false);
    }
    if (IsPhotoTask(task)) fvLucernQuick->Clear();
  } catch (const std::exception& error) {
    // A selection that cannot be read leaves the buttons as they were.
    std::fprintf(stderr, "frmSource: selection: %s\n", error.what());
  }
}

void TfrmSource::fvFilesListViewClick(TObject* Sender) {
  // A negative key state means that Shift is held down. Such a click can change a whole range, so
  // the selection is judged again once the click arrives.
  if (GetKeyState(VK_SHIFT) < 0) fvFilesSelectItem(Sender);
}

// acAdd and acClose are left out on purpose: during an add the first acts as Cancel, and the
// second ends in FormClose, which refuses while btnClose is disabled.
void TfrmSource::SetBrowserEnabled(bool Value) {
  for (TAction* action : {acUp, acSelectAll, acMyComputer, acNetwork, acMyDocuments})
    action->SetEnabled(Value);
  btnClose->SetEnabled(Value);
  fvFiles->SetEnabled(Value);
}

void TfrmSource::ShowUnexpectedError() {
  // Set 4 has a single OK button, so the result needs no check; icon kind 1 gives the exclamation
  // mark.
  ShowMessageBox(frmMainB->appTitle,
                 LoadLangText(frmMainB->siLang1, u"msgDWErrorUnexpected", u"Unexpected error."),
                 1, 4, 0, u"");
}

// Routes by task first, then by mode: task 4 goes to the audio frame in any mode, modes 2 to 4
// choose a receiver, and other modes add nothing. It needs frmMainB and may throw; acAddExecute
// catches that and unlocks the window.
void TfrmSource::HandOver(TStrings* Files, TStrings* Folders) {
  TfrmMainB* main = frmMainB;
  const bool chosen = Files->Count() > 0 || Folders->Count() > 0;
  TStringList* filter = nullptr;
  const int filterIndex = fvFiles->FilterIndex();
  // Filter numbers start at 1, so number 3 reads GetFilter(2). Number 0 or one beyond the count
  // leaves filter null, and null is what the receivers then get.
  if (fvFiles->FileFilters().GetCount() >= filterIndex && filterIndex >= 1)
    filter = &fvFiles->FileFilters().GetFilter(filterIndex - 1)->Extensions;
  if (main->taskNumber == 4) {
    main->frameCreateCDA1->AddFiles(Files, Folders);
    return;
  }
  switch (main->mode) {
    case 2:
      if (main->taskNumber == 32) {
        if (chosen) main->AddFoldersAndFiles(Files, Folders, filter);
      } else {
        // The selection is not used here: the folder open in the viewer is added as a whole.
        main->AddVideoFolder(fvFiles->Path());
      }
      break;
    case 3:
      if (chosen) main->AddFoldersAndFiles(Files, Folders, filter);
      break;
    case 4:
      // Mode 4 covers two jobs: putting files into an image, or picking the image to import.
      if (addIntoImage) {
        if (!chosen) break;
        TStringList files;
        TStringList folders;
        // Works on copies, so the deletions below do not change the caller's lists.
        files.Assign(Files);
        folders.Assign(Folders);
        // Runs from the end because Delete moves later entries down: going forwards, deleting
        // entry 1 would skip the old entry 2.
        for (int i = files.Count() - 1; i >= 0; --i)
          if (IsDiscImageExtension(ExtractFileExt(files.Strings(i)))) files.Delete(i);
        main->AddFilesToImage(&files, &folders, filter);
      } else if (Files->Count() > 0) {
        // Lets FormClose accept a close while the import is still running. Only the first selected
        // file is imported.
        btnClose->SetEnabled(true);
        main->ImportImage(Files->Strings(0));
      }
      break;
    default:
      break;
  }
  // Opens the first level of the main window's tree so that added entries can be seen; an empty or
  // already open root is left alone.
  TTreeNode* root = main->tvFolders->Items()->GetFirstNode();
  if (root && root->HasChildren() && !root->Expanded()) root->Expand(false);
}

// Starts an add or, if one is running, asks it to stop. Between the two SetBrowserEnabled calls
// nothing may return or throw past the end, or the window would stay locked with its Cancel
// caption.
void TfrmSource::acAddExecute(TObject*) {
  TfrmMainB* main = frmMainB;
  if (!main) return;
  // 1.
  if (Adding()) {
    // This call comes in while the running add processes messages. It only sets the flag; the
    // outer call, still on the stack, does the tidying up.
    main->stopAdding = true;
    Application->ProcessMessages();
    return;
  }
  // 2.
  fvFiles->FillFileList();
  TStringList files;
  TStringList folders;
  // Copies are taken because the viewer could rebuild its own lists while messages are processed
  // during the add.
  files.Assign(fvFiles->SelectedFiles);
  folders.Assign(fvFiles->SelectedDirectories);
  // Only mode 4 gives up on an empty selection here; mode 2 can add the open folder with nothing
  // selected.
  if (main->mode == 4 && files.Count() == 0 && folders.Count() == 0) return;
  // 3.
  SetBrowserEnabled(false);
  lblWait->SetCaption(waitText);
  lblWait->SetVisible(true);
  main->SetBusy(true);
  // From here Adding() is true, so a further click cancels and folder changes are ignored.
  btnAdd->SetCaption(LoadLangText(main->siLang1, u"msgCancel", u"Cancel"));
  // Lets the label, the caption and the disabled controls be drawn before the long work starts.
  Application->ProcessMessages();
  Screen->SetCursor(crHourGlass);
  // 4. An add that fails half-way is said to the user, never passed over as complete.
  try {
    HandOver(&files, &folders);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "frmSource: add: %s\n", error.what());
    ShowUnexpectedError();
  } catch (...) {
    std::fprintf(stderr, "frmSource: add: unknown exception\n");
    ShowUnexpectedError();
  }
  // 5.
  Screen->SetCursor(crDefault);
  // Ends the busy state; the text must be exactly msgAdd, because Adding() compares with it.
  btnAdd->SetCaption(main->msgAdd);
  Application->ProcessMessages();
  SetBrowserEnabled(true);
  lblWait->SetVisible(false);
  lblWait->SetCaption(u"");
  main->SetBusy(false);
  // 6.
  const bool closes = (main->mode == 2 && main->taskNumber != 32) ||
                      (main->mode == 4 && !cmbFilter->Enabled());
  // The window closes by itself after a video folder in mode 2, or in mode 4 with a disabled
  // filter box, but stays open while the main window shows its hint panel.
  if (closes && !main->pnlAddHint->Visible()) tmrClose->SetEnabled(true);
}
