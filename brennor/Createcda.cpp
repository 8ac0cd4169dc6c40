/*
 * Builds and runs the audio CD page: a track list, a drive combo and the writer object behind
 * them. The constructor creates the controls first, then the writer and the audio file reader,
 * because texts and events reach into the controls. DetectDrives starts a search that
 * FinishDetectDrives waits out before filling the combo. A chosen drive goes through SelectDrive
 * to MediaChanged, which refreshes the disc state, the scale and the burn text. WaitOperation
 * paces the requests to the writer and pumps messages meanwhile, so handlers can come back in
 * mid-call; two file-level flags turn such repeats away.
 */
#include "brennor/Createcda.h"

#include <filesystem>

#include "brennor/AudioPreview.h"
#include "brennor/Common.h"
#include "brennor/FlagScope.h"
#include "brennor/FormHead.h"
#include "brennor/Main.h"
#include "brennor/MainWaits.h"
#include "brennor/Placing.h"
#include "brennor/ProcessWindows.h"
#include "kyt-media/SpKytDragFiles.h"
#include "kyt-media/SpKytScale.h"
#include "platform/langpack/siComp.h"
#include "platform/skinpack/SkinBars.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/Clock.h"
#include "platform/win/ShellFolders.h"
#include "platform/win/WinStrings.h"

// Points to the frame created last; the constructor sets it and the destructor clears it, so it
// can be null.
TframeCreateCDA* frameCreateCDA = nullptr;

namespace {

// Shared by every frame: the waits pump messages and can bring these handlers back.
bool driveChangeBusy = false;
// Held while code fills or sets the combo and while its handler runs, so that a selection made by
// code is not taken for the user's. driveChangeBusy guards SelectDrive itself, whoever calls it.
bool driveComboBusy = false;

}  // namespace

TframeCreateCDA::TframeCreateCDA(TComponent* AOwner, TWinControl* AParent) : TFrame(AOwner) {
  // 1.
  SetName(u"frameCreateCDA1");
  // Hidden before it gets a parent, so the page does not show while it is still being built.
  SetVisible(false);
  SetParent(AParent);
  SetBounds(0, 0, 544, 420);
  frameCreateCDA = this;
  BuildControls();
  Loaded();
  // 2.
  writer = std::make_unique<TCantel3>();
  Writer()->SetAdditionalParam(Bstr(u"ProcessingPathMode").Get(), Variant(LONG{1}));
  // The handler keeps a bare pointer to the frame, so the writer must not outlive it; the
  // destructor resets the writer itself.
  writer->OnMediaChange = [this](TCantel3*) { MediaChanged(this); };
  // 3.
  char16_t folder[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, folder);
  const String log = String(folder) + u"/Quenta/ZorbBrennor/logs/anvik_aw.log";
  std::error_code error;  // a folder that cannot be made still goes to the writer
  // Takes the parent path so that only the logs folder is made, not a folder named after the log
  // file. The overload with an error code reports a failure instead of throwing out of the
  // constructor.
  std::filesystem::create_directories(std::filesystem::path(StringToUtf8(log)).parent_path(), error);
  Writer()->put_logFileEnabled(VARIANT_TRUE);
  Writer()->put_logFileName(Bstr(log).Get());
  // 4.
  audioFile = std::make_unique<TAudioFile3>();
  // WMA support is found by switching it on and reading the setting back. Starting from
  // VARIANT_FALSE, a getter that writes nothing counts as not available.
  VARIANT_BOOL wma = VARIANT_FALSE;
  (*audioFile)->put_wmaFormatEnabled(VARIANT_TRUE);
  (*audioFile)->get_wmaFormatEnabled(&wma);
  wmaAvailable = wma != VARIANT_FALSE;
  // 5. and 6.
  LoadTexts();
  burnBlockText.clear();
  ResetWriteFlags();
  seeking = false;
}

TframeCreateCDA::~TframeCreateCDA() {
  // The preview goes first, because its callbacks read rows from lvMain, which is emptied next.
  preview.reset();
  // The rows' sizes go with the rows, while the list still tells of each.
  lvMain->Items()->Clear();
  audioFile.reset();
  // Gives a running operation up to 3 seconds to end. WaitIdle does not pump messages as
  // WaitOperation does, which would let handlers run on a half-destroyed frame.
  if (writer && writer->Connected()) WaitIdle(3000, 100);
  writer.reset();
  // A newer frame may already have put itself here; its pointer must stay.
  if (frameCreateCDA == this) frameCreateCDA = nullptr;
}

String TframeCreateCDA::Text(const char16_t* Key, const char16_t* English) {
  return LoadLangText(siLang1, Key, English);
}

// Falls back to the frame's own texts while there is no main window.
TsiLang* TframeCreateCDA::MainLang() { return frmMainB ? frmMainB->siLang1 : siLang1; }

// Needs BuildControls to have run, since the last two texts are stored in the preview.
void TframeCreateCDA::LoadTexts() {
  cptBurnCDA = Text(u"cptBurnCDA", u"Burn Audio CD");
  msgWMA = Text(u"msgWMA",
                u"For proper work with WMA you need to install Windows Media Format 9 Series "
                u"Runtime files.");
  msgNoDrive = Text(u"msgNoDrive", u"No drive!");
  msgNoDisk = Text(u"msgNoDisk", u"No disc. Insert disc.");
  msgDiscSize = Text(u"msgDiscSize", u"Disc size less then size of written files!");
  msgDlgAddFilesBurn = Text(u"msgDlgAddFilesBurn", u"No files for burning onto a disc. Add files.");
  msgDlgNotWritable = Text(u"msgDlgNotWritable", u"Disc is not writable. Insert another disc.");
  msgWrongDiscType =
      Text(u"msgWrongDiscType", u"Not a suitable disc type. Please, insert a writable CD disc.");
  msgDiscEmpty = Text(u"msgDiscEmpty", u"Disc Empty");
  msgDiscUnknown = Text(u"msgDiscUnknown", u"Disc Unknown");
  msgFormattable = Text(u"msgFormattable", u"Formattable");
  msgUnrecognized = Text(u"msgUnrecognized", u"Unrecognized");
  msgEraseNeeded = Text(u"msgEraseNeeded", u"Erase needed");
  msgRefreshNeeded = Text(u"msgRefreshNeeded", u"Refresh needed");
  msgNoDisc = Text(u"msgNoDisc", u"No disc");
  msgUnknown = Text(u"msgUnknown", u"Unknown");
  msgErasing = Text(u"msgErasing", u"ERASING...");
  msgBurning = Text(u"msgBurning", u"BURNING...");
  cptTotal = Text(u"cptTotal", u"Total");
  cptFiles = Text(u"cptFiles", u"File(s)");
  cptDuration = Text(u"cptDuration", u"Duration");
  msgFileError = Text(u"msgFileError", u"Could not open file");
  msgTrackNotDeleted = Text(u"msgTrackNotDeleted", u"The track could not be removed:");
  preview->msgPlay = LoadLangText(MainLang(), u"msgPlay", u"Play");
  preview->msgPause = LoadLangText(MainLang(), u"msgPause", u"Pause");
}

// The order matters: the actions must exist before the menu that shows them, and lvMain before the
// drag helper attached to it and the first lvMainResize call.
void TframeCreateCDA::BuildControls() {
  TspSkinData* skin = dmCommon ? dmCommon->spSkinData1 : nullptr;
  siLang1 = FormLang(this);
  ilCmbDrive = new TImageList(this);
  ilCmbDrive->SetName(u"ilCmbDrive");
  ilCmbDrive->SetSize(16, 16);
  // The picture is optional. Without it the image list stays empty, and the draw handler checks
  // for that before drawing.
  const String drivePicture = ResourceFile(u"brennor/bookmarks/0", u"png");
  if (!drivePicture.empty()) {
    TPngImage picture;
    picture.LoadFromFile(drivePicture);
    ilCmbDrive->Add(&picture, nullptr);
  }
  cmbDrive = Made(new TspSkinComboBox(this), u"cmbDrive", this);
  cmbDrive->SetSkinData(skin);
  cmbDrive->SetStyle(spcbFixedStyle);
  cmbDrive->SetBounds(8, 8, 528, 22);
  cmbDrive->OnChange = [this](TObject* Sender) { cmbDriveClick(Sender); };
  // The event passes only a size, so the entry is drawn in a rectangle that starts at 0, 0.
  cmbDrive->OnComboBoxDrawItem = [this](TCanvas* Canvas, int Index, TSize Size, TOwnerDrawState) {
    cmbDriveComboBoxDrawItem(Canvas, Index, TRect(0, 0, Size.cx, Size.cy));
  };

  alCDA = new TActionList(this);
  alCDA->SetName(u"alCDA");
  // Each action is owned by the frame, which frees it, so the raw pointers need no delete.
  const auto action = [this](const String& Name, const String& Caption, bool Enabled,
                             std::function<void(TObject*)> Handler) {
    auto* made = new TAction(this);
    made->SetName(Name);
    made->SetActionList(alCDA);
    made->SetCaption(Caption);
    made->SetEnabled(Enabled);
    made->OnExecute = std::move(Handler);
    return made;
  };
  acAddFiles = action(u"acAddFiles", u"Add Files...", true,
                      [this](TObject* Sender) { acAddFilesExecute(Sender); });
  acAddFiles->SetShortCut(ShortCut(VK_INSERT, {}));
  acDeleteFiles = action(u"acDeleteFiles", u"Delete Files", false,
                         [this](TObject* Sender) { acDeleteFilesExecute(Sender); });
  acDeleteFiles->SetShortCut(ShortCut(VK_DELETE, {}));
  acDeleteAll = action(u"acDeleteAll", u"Delete All", false,
                       [this](TObject* Sender) { acDeleteAllExecute(Sender); });
  acMoveUp = action(u"acMoveUp", u"Track Up", false,
                    [this](TObject* Sender) { acMoveUpExecute(Sender); });
  acMoveDown = action(u"acMoveDown", u"Track Down", false,
                      [this](TObject* Sender) { acMoveDownExecute(Sender); });
  acSelectAll = action(u"acSelectAll", u"Select All", false,
                       [this](TObject* Sender) { acSelectAllExecute(Sender); });
  acSelectAll->SetShortCut(ShortCut(u'A', {ssCtrl}));
  acInvertSelection = action(u"acInvertSelection", u"Invert Selection", false,
                             [this](TObject* Sender) { acInvertSelectionExecute(Sender); });
  acInvertSelection->SetShortCut(ShortCut(u'I', {ssCtrl}));

  pmCDA = new TPopupMenu(this);
  pmCDA->SetName(u"pmCDA");
  // A null action makes a separator: the menu turns a caption of "-" into a line.
  const auto menuItem = [this](TAction* Action) {
    auto* made = new TMenuItem(this);
    if (Action)
      made->SetAction(Action);
    else
      made->SetCaption(u"-");
    pmCDA->Items()->Add(made);
  };
  // The casts give the whole braced list one element type; a bare nullptr among TAction pointers
  // would not compile.
  for (TAction* entry : {acAddFiles, static_cast<TAction*>(nullptr), acDeleteFiles, acDeleteAll,
                         static_cast<TAction*>(nullptr), acMoveUp, acMoveDown,
                         static_cast<TAction*>(nullptr), acSelectAll, acInvertSelection})
    menuItem(entry);

  lvMain = Made(new TspSkinListView(this), u"lvMain", this);
  lvMain->SetSkinData(skin);
  lvMain->SetBounds(8, 36, 528, 192);
  lvMain->SetViewStyle(vsReport);
  lvMain->SetRowSelect(true);
  lvMain->SetMultiSelect(true);
  lvMain->SetReadOnly(true);
  lvMain->SetColumnClick(false);
  lvMain->SetHideSelection(false);
  auto* icons = new TImageList(this);
  // A shared image list does not free its image handle when it is destroyed, so a handle borrowed
  // from elsewhere survives it.
  icons->SetShareImages(true);
  lvMain->SetSmallImages(icons);
  const auto column = [this](const String& Caption, int Width, TAlignment Alignment) {
    TListColumn* made = lvMain->Columns()->Add();
    made->SetCaption(Caption);
    made->SetWidth(Width);
    made->SetAlignment(Alignment);
  };
  column(u"Track", 240, taLeftJustify);
  column(u"Duration", 70, taCenter);
  column(u"Path", 200, taLeftJustify);
  lvMain->OnSelectItem = [this](TObject* Sender, TListItem* Item, bool Selected) {
    lvMainSelectItem(Sender, Item, Selected);
  };
  lvMain->OnResize = [this](TObject* Sender) { lvMainResize(Sender); };
  lvMain->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                               int Y) { lvMainMouseDown(Sender, Button, Shift, X, Y); };
  lvMain->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
    lvMainMouseMove(Sender, Shift, X, Y);
  };
  lvMain->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                             int Y) { lvMainMouseUp(Sender, Button, Shift, X, Y); };
  lvMain->OnDragOver = [this](TObject* Sender, TObject* Source, int X, int Y, TDragState State,
                              bool& Accept) { lvMainDragOver(Sender, Source, X, Y, State, Accept); };
  lvMain->OnEndDrag = [this](TObject* Sender, TObject* Target, int X, int Y) {
    lvMainEndDrag(Sender, Target, X, Y);
  };
  // A row's size goes with the row.
  lvMain->OnDeletion = [](TObject*, TListItem* Item) {
    // Sub-item 0 carries an object that the row owns. Two rows must never hold the same one, or it
    // would be deleted twice; code that moves a row has to detach it from the old row first.
    if (Item->SubItems()->Count() > 0) delete Item->SubItems()->Objects(0);
  };
  // The bounds were set before OnResize was hooked, so the handler is called once by hand for the
  // starting size.
  lvMainResize(lvMain);
  KytDragFiles1 = new TspKytDragFiles(this);
  KytDragFiles1->SetName(u"KytDragFiles1");
  KytDragFiles1->SetDADComponent(lvMain);
  KytDragFiles1->OnDragFinish = [this](TObject* Sender, TStrings* Files) {
    KytDragFilesDragFinish(Sender, Files);
  };

  const auto button = [&](const String& Name, const String& Caption, int Left, int Top, int Width) {
    auto* made = Made(new TspSkinButton(this), Name, this);
    made->SetSkinData(skin);
    made->SetBounds(Left, Top, Width, 25);
    made->SetCaption(Caption);
    return made;
  };
  btnAddData = button(u"btnAddData", u"Add Files", 8, 254, 90);
  btnDelete = button(u"btnDelete", u"Delete Files", 104, 254, 90);
  btnDelete->SetEnabled(false);
  btnDelete->OnClick = [this](TObject*) { acDeleteFiles->Execute(); };
  btnMoveUp = button(u"btnMoveUp", u"Track Up", 200, 254, 80);
  btnMoveUp->SetEnabled(false);
  btnMoveUp->OnClick = [this](TObject* Sender) { acMoveUpExecute(Sender); };
  btnMoveDown = button(u"btnMoveDown", u"Track Down", 286, 254, 80);
  btnMoveDown->SetEnabled(false);
  btnMoveDown->OnClick = [this](TObject* Sender) { acMoveDownExecute(Sender); };
  preview = std::make_unique<TAudioPreview>(this, this, 376, 254);
  // Stretches the slider to end at 536, the right edge of the list (8 + 528).
  preview->sliderPos->SetWidth(536 - preview->sliderPos->Left());
  // The callbacks ask the list at the moment of use, so the preview needs no notice when rows are
  // added, moved or deleted.
  preview->Count = [this] { return lvMain->Items()->Count(); };
  preview->IsSelected = [this](int Index) { return lvMain->Items()->Item(Index)->Selected(); };
  // A row's file is its folder and its name.
  preview->FileOf = [this](int Index) {
    // Sub-item 1 is the folder and the caption the file name: D:/Music and Song.wav give
    // D:/Music/Song.wav. A row without a folder yet gives an empty string.
    TListItem* row = lvMain->Items()->Item(Index);
    return row->SubItems()->Count() > 1 ? row->SubItems()->Strings(1) + u"/" + row->Caption()
                                        : String();
  };
  lblTotal = Made(new TLabel(this), u"lblTotal", this);
  lblTotal->SetTransparent(true);
  lblTotal->SetAutoSize(true);
  lblTotal->SetBounds(8, 233, 400, 15);
  lblTotal->SetCaption(u"Total: ");

  scSize = Made(new TspKytScale(this), u"scSize", this);
  scSize->SetBounds(8, 284, 528, 34);
  scSize->SetScaleType(0);
  scSize->SetMaxPos(820);
  scSize->SetCriticalPos(702);
  scSize->SetStringAddition(u" Mb");
  scSize->SetGradient(true);

  btnErase = button(u"btnErase", u"Erase", 8, 324, 90);
  btnOptions = button(u"btnOptions", u"Settings", 104, 324, 90);
  btnBurn = button(u"btnBurn", u"Start burning !", 396, 324, 140);
}

// Only starts the search and returns; FinishDetectDrives has to follow to wait for the result and
// fill the combo.
void TframeCreateCDA::DetectDrives() {
  detecting = true;
  Writer()->DetectDrives();
}

void TframeCreateCDA::FinishDetectDrives() {
  // Without a search started by DetectDrives there is nothing to finish.
  if (!detecting) return;
  const TCursor cursor = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  try {
    WaitOperation();
    FillDriveList();
  } catch (...) {
    // Restores the flag and the cursor before passing the exception on; otherwise the hourglass
    // would stay.
    detecting = false;
    Screen->SetCursor(cursor);
    throw;
  }
  detecting = false;
  Screen->SetCursor(cursor);
}

void TframeCreateCDA::FillDriveList() {
  // 1.
  ComPtr<IUnknown> reader;
  // The writer has an audio file reader of its own, apart from the frame's audioFile, so WMA is
  // switched on there too. If either interface cannot be had, the step is skipped silently.
  if (SUCCEEDED(Writer()->GetIAudioFile3Interface(reader.GetAddressOf())) && reader) {
    ComPtr<IAudioFile3> file;
    if (SUCCEEDED(reader->QueryInterface(file.GetAddressOf())) && file)
      file->put_wmaFormatEnabled(VARIANT_TRUE);
  }
  // 2.
  Writer()->StartReciveMediaChange();
  // Waiting after each request keeps the next one from reaching a writer that is still busy,
  // unless the time limit runs out first.
  WaitOperation();
  Writer()->Refresh();
  WaitOperation();
  // 3. Filling selects entries: the combo's handler waits meanwhile.
  FlagScope filling(driveComboBusy, true);
  cmbDrive->Items()->Clear();
  SHORT count = 0;
  Writer()->get_driveCount(&count);
  if (count != 0) {
    // 4.
    for (SHORT index = 0; index < count; ++index) {
      // The getters below answer for the drive selected here, so it must be set before the entry
      // is put together.
      Writer()->put_driveNum(index);
      const auto text = [this](HRESULT (ICantel3::*Getter)(BSTR*)) {
        Bstr value;
        (Writer()->*Getter)(value.ReleaseAndGetAddressOf());
        return value.ToString();
      };
      // One entry is added per drive, in order and without gaps, because SelectDrive uses the
      // combo index as the drive number.
      cmbDrive->Items()->Add(text(&ICantel3::get_driveLetter) + u" : " +
                             text(&ICantel3::get_driveVendor) + u" " +
                             text(&ICantel3::get_driveModel) + u" " +
                             text(&ICantel3::get_driveFirmwareVersion));
    }
    cmbDrive->SetItemIndex(0);
    // The loop left the last drive selected; this brings the writer back in line with the combo's
    // entry 0.
    Writer()->put_driveNum(0);
    WaitOperation();
    Writer()->Refresh();
    WaitOperation();
    Writer()->put_writeBufferSizeTotal(31457280);
    if (WriterValue(&ICantel3::get_discType) == 0) UpdateDiscState();
  } else {
    // 5.
    cmbDrive->Items()->Add(msgNoDrive);
    cmbDrive->SetItemIndex(0);
    for (TspSkinButton* button : {btnBurn, btnOptions, btnErase}) button->SetEnabled(false);
  }
  // 6.
  UpdateBurnBlockText();
}

LONG TframeCreateCDA::WriterValue(HRESULT (ICantel3::*Getter)(LONG*)) {
  // Stays 0 when the getter writes nothing, which callers then read as idle or as no error.
  LONG value = 0;
  (Writer()->*Getter)(&value);
  return value;
}

// Returns true once the writer is idle, even if the operation failed; errors are told only through
// OnError. False means that the time limit ran out, and then neither OnError nor OnFinished is
// called.
bool TframeCreateCDA::WaitOperation() {
  const ULONGLONG start = GetTickCount64();
  while (GetTickCount64() - start < kOperationWaitLimitMs) {
    // 1. and 2.
    Sleep(10);
    // Handlers run inside this call and may start a wait of their own, so state read before
    // WaitOperation can be out of date after it.
    Application->ProcessMessages();
    const LONG operation = WriterValue(&ICantel3::get_operation);
    const LONG phase = WriterValue(&ICantel3::get_writePhase);
    // 3.
    if ((burning || erasing || caching) && OnProgress) OnProgress(phase, operation);
    if (operation != 0) continue;
    // 4.
    const LONG code = WriterValue(&ICantel3::get_operationLastError);
    const String text = ErrorText(code);
    // A code for which ErrorText gives no text passes silently. The error is told before
    // OnFinished, so a listener knows of it when the burn is reported as ended.
    if (!text.empty() && OnError) OnError(text, code);
    if (burning && OnFinished) OnFinished(this);
    return true;
  }
  return false;
}

// Counts sleeps instead of reading the clock: 3000 and 100 give at most 30 sleeps, and the time
// spent in the calls comes on top. StepMs must be above 0, or a busy writer would hold the loop
// forever.
void TframeCreateCDA::WaitIdle(int TotalMs, int StepMs) {
  for (int waited = 0; waited < TotalMs && WriterValue(&ICantel3::get_operation) != 0;
       waited += StepMs)
    Sleep(StepMs);
}

void TframeCreateCDA::SelectDrive(int Index) {
  // 1.
  SHORT count = 0;
  // The count comes from the writer, not from the combo, whose single entry may be the "No drive!"
  // text.
  Writer()->get_driveCount(&count);
  if (driveChangeBusy || Index < 0 || Index >= count) return;
  // 2.
  FlagScope busy(driveChangeBusy, true);
  // 3.
  WaitOperation();
  // Index is below a SHORT count by now, so the cast loses nothing.
  Writer()->put_driveNum(static_cast<SHORT>(Index));
  WaitOperation();
  // Called directly so that the page shows the disc in the new drive without waiting for a media
  // event.
  MediaChanged(this);
  // 4.
  if (Index < cmbDrive->Items()->Count()) {
    // Setting the index can fire OnChange; the flag makes cmbDriveClick ignore it.
    FlagScope quiet(driveComboBusy, true);
    cmbDrive->SetItemIndex(Index);
  }
  // 5. and 6.
  if (frmAudioOptions) frmAudioOptions->speedListDrive = -1;
  // If the main window calls back into this method, driveChangeBusy is still set and ends the
  // second call at once.
  if (frmMainB) frmMainB->SelectDrive(Index);
}

void TframeCreateCDA::cmbDriveClick(TObject*) {
  if (driveComboBusy) return;
  FlagScope busy(driveComboBusy, true);
  SelectDrive(cmbDrive->ItemIndex());
}

void TframeCreateCDA::MediaChanged(TObject*) {
  // 1.
  if (WriterValue(&ICantel3::get_operationLastError) == 16) return;
  // 2.
  WaitOperation();
  Writer()->Refresh();
  WaitOperation();
  UpdateDiscState();
  UpdateScale();
  UpdateBurnBlockText();
  if (frmAudioOptions) frmAudioOptions->speedListDrive = -1;
}

// The first three flags switch on OnProgress in WaitOperation, and burning and erasing also add
// their words to the drive entry, so a flag left set would keep both going after the work has
// ended.
void TframeCreateCDA::ResetWriteFlags() {
  burning = false;
  erasing = false;
  caching = false;
  discUsable = false;
}

void TframeCreateCDA::cmbDriveComboBoxDrawItem(TCanvas* Canvas, int Index, const TRect& Rect) {
  if (Index < 0 || Index >= cmbDrive->Items()->Count()) return;
  // 1.
  const int oldMode = SetBkMode(Canvas->Handle(), TRANSPARENT);
  // 2.
  String text = cmbDrive->Items()->Strings(Index);
  // A state without a type is not shown. With type CD-R and state Disc Empty the entry ends in
  // "(CD-R : Disc Empty)", followed by the erasing or burning word if one applies.
  if (!discTypeText.empty() && !discStateText.empty())
    text += u"     (" + discTypeText + u" : " + discStateText + u")";
  else if (!discTypeText.empty())
    text += u"     (" + discTypeText + u")";
  // 3.
  if (erasing)
    text += u"   " + msgErasing;
  else if (burning)
    text += u"   " + msgBurning;
  // 4.
  const int height = Rect.Bottom - Rect.Top;
  // Centres the text vertically: in a height of 22, text 14 high starts 4 pixels down. Starting at
  // 30 leaves room for the 16-pixel picture, which spans 7 to 23.
  Canvas->TextOut(Rect.Left + 30, Rect.Top + (height - Canvas->TextHeight(text)) / 2, text);
  if (ilCmbDrive->Count() > 0)
    ilCmbDrive->Draw(Canvas, Rect.Left + 7, Rect.Top + (height - ilCmbDrive->Height()) / 2, 0);
  // The canvas belongs to the combo, so its background mode is put back for whatever is drawn
  // next.
  SetBkMode(Canvas->Handle(), oldMode);
}
