/*
 * Runs one erase, burn or image save in a modal window and shows how it goes. FormShow arms a
 * one-shot timer that calls btnBurnClick, the handler that also serves the Cancel button: it
 * starts a job when none runs and cancels the running one otherwise. Most writer commands are
 * followed by Wait(), and WriterProgress turns the phase and operation codes it receives into list
 * lines, gauge, marquee and title. WriteFinished stores the result text on the task window and
 * closes with mrOk. The erasing, caching and writing flags live on frmMainB and decide what a
 * click, a close or a progress call means, so the order in which they change matters.
 */
#include "brennor/Write.h"

#include <algorithm>
#include <cstdio>

#include "brennor/Burnoptions.h"
#include "brennor/Common.h"
#include "brennor/Createcda.h"
#include "brennor/FormHead.h"
#include "brennor/DiscTypes.h"
#include "brennor/Main.h"
#include "brennor/Placing.h"
#include "kyt-media/SpKytBoundlessSlider.h"
#include "platform/langpack/siComp.h"
#include "platform/shell/ShellApi.h"
#include "platform/skinpack/DynamicSkinForm.h"
#include "platform/skinpack/SkinBars.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/TreeView.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/win/Clock.h"
#include "platform/win/Drives.h"
#include "platform/win/FileNames.h"
#include "shared/Zorbshell.h"

TfrmWrite* frmWrite = nullptr;

namespace {

IDataWriter3* Writer() { return frmMainB->writer->DefaultInterface(); }

// Some names act as commands rather than settings: "Cashing", "Stop Cashing" and "Clear temp
// folder" start work, so callers wait after them. The spelling is part of the key.
void SetParam(const char16_t* Name, const Variant& Value) {
  Writer()->SetAdditionalParam(Bstr(Name).Get(), Value);
}

bool Wait() { return frmMainB->WaitWriterOperation(); }

bool IsImageFileTask(TaskNumber Task) { return IsImageFromDiscTask(Task) || Task == 27; }

}  // namespace

TfrmWrite::TfrmWrite(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"frmWrite");
  SetCaption(u"Burning process");
  SetBorderStyle(bsSingle);
  SetBorderIcons({});
  SetPosition(poMainFormCenter);
  SetClientWidth(375);
  SetClientHeight(185);
  // Without dmCommon the skin is null, and the controls below are given that null.
  TspSkinData* skin = dmCommon ? dmCommon->spSkinData1 : nullptr;
  spDynamicSkinForm1 = FixedSkinForm(this, skin);
  siLang1 = FormLang(this);
  KytFormShadow = FormShadow(this);

  pnlBurning = Made(new TspSkinPanel(this), u"pnlBurning", this);
  pnlBurning->SetSkinData(skin);
  pnlBurning->SetBounds(0, 0, 375, 146);
  pnlLV = Made(new TspSkinPanel(this), u"pnlLV", pnlBurning);
  pnlLV->SetSkinData(skin);
  pnlLV->SetBounds(8, 8, 359, 86);
  lvProcess = Made(new TspSkinListView(this), u"lvProcess", pnlLV);
  lvProcess->SetSkinData(skin);
  lvProcess->SetAlign(alClient);
  lvProcess->SetViewStyle(vsReport);
  lvProcess->SetShowColumnHeaders(false);
  lvProcess->SetReadOnly(true);
  lvProcess->Columns()->Add()->SetWidth(341);
  if (frmMainB) lvProcess->SetSmallImages(frmMainB->m_ImageList);
  sldProgress = Made(new TspSkinGauge(this), u"sldProgress", pnlBurning);
  sldProgress->SetSkinData(skin);
  sldProgress->SetBounds(8, 100, 359, 18);
  sldProgress->SetMinValue(0);
  sldProgress->SetMaxValue(100);
  bsErasing = Made(new TspKytBoundlessSlider(this), u"bsErasing", pnlBurning);
  bsErasing->SetSkinData(skin);
  // Same bounds as sldProgress: the gauge and the marquee share one place, and whichever was last
  // brought to front is the one seen.
  bsErasing->SetBounds(8, 100, 359, 18);
  bsErasing->SetSliderStyle(spblsThumbs);
  bsErasing->SetThumbCount(5);
  bsErasing->SetAutoThumbLength(false);
  bsErasing->SetThumbLength(8);
  bsErasing->SetInterval(3);
  sldProgress->BringToFront();
  lblElapsed = Made(new TLabel(this), u"lblElapsed", pnlBurning);
  lblElapsed->SetTransparent(true);
  lblElapsed->SetAlignment(taRightJustify);
  lblElapsed->SetBounds(8, 124, 359, 16);
  btnBurn = Made(new TspSkinButton(this), u"btnBurn", this);
  btnBurn->SetSkinData(skin);
  btnBurn->SetBounds(137, 153, 100, 25);
  btnBurn->SetCaption(u"Cancel");
  btnBurn->OnClick = [this](TObject* Sender) { btnBurnClick(Sender); };

  tmElapsed =
      StoppedTimer(this, u"tmElapsed", 1000, [this](TObject* Sender) { tmElapsedTimer(Sender); });
  // Used as a one-shot: Timer1Timer switches it off on its first tick.
  Timer1 = StoppedTimer(this, u"Timer1", 50, [this](TObject* Sender) { Timer1Timer(Sender); });
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
  Loaded();

  const auto text = [this](const char16_t* key, const char16_t* english) {
    return LoadLangText(siLang1, key, english);
  };
  msgNewDisc = text(u"msgNewDisc", u"New Disc");
  msgErasingDisc = text(u"msgErasingDisc", u"Erasing disc");
  msgMethodDetecting = text(u"msgMethodDetecting", u"Method detecting");
  msgOpeningSession = text(u"msgOpeningSession", u"Opening session");
  msgCancel = text(u"msgCancel", u"Cancel");
  msgStartBurning = text(u"msgStartBurning", u"Start burning");
  msgStartCreating = text(u"msgStartCreating", u"Start creating ISO-Image");
  msgBurningComplete = text(u"msgBurningComplete", u"The recording finished successfully !");
  msgCreatingComplete =
      text(u"msgCreatingComplete", u"The creating ISO image finished successfully !");
  msgCaching = text(u"msgCaching", u"Caching data");
  msgVerificationProcess = text(u"msgVerificationProcess", u"Verification process");
  msgResultVerify = text(u"msgResultVerify", u"Result verify");
  msgErrorVerify = text(u"msgErrorVerify", u"the disc was recorded with error.");
  msgSuccedVerify = text(u"msgSuccedVerify", u"the burning is successfully complete.");
  msgErrorSaveISO = text(u"msgErrorSaveISO", u"The ISO-image was saved with errors.");
  msgBurnDVD = text(u"msgBurnDVD", u"Burning DVD-video disc");
  msgBurnBD = text(u"msgBurnBD", u"Burning BD-video disc");
  msgBurnData = text(u"msgBurnData", u"Burning data disc");
  msgBurnISO = text(u"msgBurnISO", u"Burning ISO-image file");
  msgCreateISO = text(u"msgCreateISO", u"Creating ISO-image file");
  msgAppComplete = text(u"msgAppComplete", u"Completed");
  msgFinalizing = text(u"msgFinalizing", u"Finishing");
  msgZeroFilled = text(u"msgZeroFilled", u"Unreadable sectors filled with zeros: %1");
  msgNoFreeSpaceISO = text(u"msgNoFreeSpaceISO", u"No free disc space.");
}

// Display.

void TfrmWrite::SetWindowCaption() {
  // Task 4 takes its caption from the audio frame whatever the mode. In mode 2 an image-file
  // output wins over the disc type, so task 32 reads msgBurnBD only when toImageFile is false. A
  // mode other than 2, 3 or 4 leaves the caption as it was.
  const TfrmMainB& main = *frmMainB;
  if (main.taskNumber == 4) {
    SetCaption(main.frameCreateCDA1->cptBurnCDA);
    return;
  }
  switch (main.mode) {
    case 2:
      SetCaption(main.toImageFile ? msgCreateISO : main.taskNumber == 32 ? msgBurnBD : msgBurnDVD);
      break;
    case 3:
      SetCaption(main.toImageFile || IsImageFromDiscTask(main.taskNumber) ? msgCreateISO
                                                                          : msgBurnData);
      break;
    case 4:
      SetCaption(msgBurnISO);
      break;
  }
}

// Besides emptying the list, this replaces a "Finishing" title left by an earlier job; TitleRule
// would otherwise refuse to show percentages again.
void TfrmWrite::ResetDisplay() {
  lvProcess->Items()->Clear();
  sldProgress->SetValue(0);
  sldProgress->BringToFront();
  bsErasing->SetRun(false);
  Application->SetTitle(u"0% - " + msgAppComplete);
  Application->ProcessMessages();
}

// FromEnd counts from 1: with three lines, 1 gives the third and 3 the first, while 4 gives an
// empty string instead of an index below zero.
String TfrmWrite::LastLine(int FromEnd) const {
  const int count = lvProcess->Items()->Count();
  return count >= FromEnd ? lvProcess->Items()->Item(count - FromEnd)->Caption() : String();
}

// The same phase can be reported many times in a row, so a text equal to the last line is dropped.
// Once the cancel line is last, nothing more is added and it stays at the bottom.
void TfrmWrite::AddStatusLine(const String& Text, int ImageIndex) {
  const String last = LastLine(1);
  if (last == msgCancel + u"..." || (lvProcess->Items()->Count() > 0 && last == Text)) return;
  TListItem* item = lvProcess->Items()->Add();
  item->SetCaption(Text);
  item->SetImageIndex(ImageIndex);
  item->MakeVisible(false);
}

// Returns the new line, or null when nothing was added. It does not scroll; that is left to the
// caller so that a batch can scroll once.
TListItem* TfrmWrite::AppendItemLine(const String& Path, bool WithIcon) {
  // Measured in the list's font, as the form's canvas would.
  TBitmap measure;
  measure.Canvas()->Font()->Assign(lvProcess->Font());
  // The list holds shortened captions, so the duplicate test below must compare the shortened
  // form, not Path.
  const String shown = MinimizeName(Path, measure.Canvas(), lvProcess->Width() - 20);
  TListItems* items = lvProcess->Items();
  const int count = items->Count();
  if (count > 0) {
    const String last = LastLine(1);
    if (last == msgCancel + u"..." || last == msgCaching) return nullptr;
    // A status line between two items does not separate them.
    const bool before = items->Item(count - 1)->ImageIndex() == -1 && count >= 2;
    // Example: after "a.txt" and then a status line with image -1, another "a.txt" is compared
    // with the second line from the end and dropped. With a single line in the list that line
    // itself is compared, which keeps a repeated "Erasing disc..." from piling up after
    // ResetDisplay.
    if ((before ? LastLine(2) : last) == shown) return nullptr;
  }
  TListItem* item = items->Add();
  item->SetCaption(shown);
  int image = -1;
  if (WithIcon) {
    SHFILEINFOW info{};
    // SHGFI_USEFILEATTRIBUTES makes the shell choose the icon from the name and the given
    // attributes without opening the file, so the path need not exist on this machine.
    SHGetFileInfoW(Path.c_str(), FILE_ATTRIBUTE_TEMPORARY, &info, sizeof info,
                   SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    image = info.iIcon;
  }
  // The value -1 means no icon, and it is also how the next call recognises a status line.
  item->SetImageIndex(image);
  return item;
}

void TfrmWrite::AddItemLine(const String& Path, bool WithIcon) {
  if (TListItem* item = AppendItemLine(Path, WithIcon)) item->MakeVisible(false);
}

// Scanning starts at index 1, so a leading pair, as in a network path, survives. After an erase
// the index stays put, so longer runs shrink to one: \\srv\\\a becomes \\srv\a. Empty and
// one-character strings skip the loop.
String TfrmWrite::CollapseBackslashes(const String& Path) {
  // Both separators: the writer reports paths in the platform's form.
  const auto separator = [](char16_t c) { return c == u'\\' || c == u'/'; };
  String text = Path;
  for (size_t i = 1; i + 1 < text.size();) {
    if (separator(text[i]) && separator(text[i + 1]))
      text.erase(i, 1);
    else
      ++i;
  }
  return text;
}

// Asks the writer for paths until it answers with an empty one, so several files processed between
// two polls all get their line.
void TfrmWrite::DrainItemPaths() {
  IDataWriter3* writer = Writer();
  TListItem* last = nullptr;
  for (;;) {
    Bstr path;
    writer->get_itemProcessingPath(path.ReleaseAndGetAddressOf());
    const String text = path.ToString();
    if (text.empty()) break;
    // A repeated path yields null and must not overwrite the last line really added, which is the
    // one scrolled to.
    if (TListItem* item = AppendItemLine(CollapseBackslashes(text), true)) last = item;
  }
  // One scroll for the whole drain: each scroll lays the whole list out again.
  if (last) last->MakeVisible(false);
}

void TfrmWrite::StartMarquee() {
  // Progress calls repeat while an operation lasts; without this test each would clear the
  // animation and start it over.
  if (bsErasing->Run()) return;
  bsErasing->Clear();
  bsErasing->SetRun(true);
  bsErasing->BringToFront();
}

void TfrmWrite::StopMarquee() {
  bsErasing->Clear();
  bsErasing->SetRun(false);
  // Uncovers the gauge, which lies at the same place.
  bsErasing->SendToBack();
}

void TfrmWrite::TitleRule() {
  // The finishing title holds until ResetDisplay, so late gauge updates cannot turn it back into a
  // percentage. Messages are pumped either way, which lets a Cancel click through during a long
  // job.
  if (Application->Title() != msgFinalizing + u"...")
    Application->SetTitle(IntToStr(sldProgress->Value()) + u"% - " + msgAppComplete);
  Application->ProcessMessages();
}

void TfrmWrite::ShowGauge(LONG Value) {
  // The value goes in first because TitleRule reads the percentage back from the gauge.
  sldProgress->SetValue(Value);
  TitleRule();
}

void TfrmWrite::tmElapsedTimer(TObject*) {
  // Milliseconds to whole seconds. 3725 seconds show as 1:02:05: 3725 / 3600 = 1, 3725 / 60 % 60 =
  // 2, 3725 % 60 = 5. Hours are not wrapped at 24.
  const unsigned long long seconds = (GetTickCount64() - startTime) / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  lblElapsed->SetCaption(String(text, text + std::char_traits<char>::length(text)));
  Application->ProcessMessages();
}

// The job.

void TfrmWrite::FormShow(TObject*) {
  SetClientWidth(375);
  SetClientHeight(185);
  SetWindowCaption();
  ResetDisplay();
  readingDisc = false;
  savingImage = false;
  // The job starts from the timer, not here, because the click handler waits for the writer and
  // would hold up the show event until the job ended.
  Timer1->SetEnabled(true);
}

void TfrmWrite::Timer1Timer(TObject*) {
  // Must come first: btnBurnClick pumps messages, and a second tick during the job would be taken
  // for Cancel.
  Timer1->SetEnabled(false);
  frmMainB->writeErrorText.clear();
  btnBurnClick(this);
}

// An erase does not count as running here: FinishFailedErase calls btnBurnClick with erasing still
// set, and that call has to go on to the write instead of cancelling.
bool TfrmWrite::JobRunning() const {
  const TfrmMainB& main = *frmMainB;
  if (IsImageFromDiscTask(main.taskNumber)) return readingDisc;
  return main.writing || main.caching;
}

// Common start of the disc and image-file jobs: resets the display, starts the clock and hands
// label and file system to the writer. ToDisc adds the steps that concern the disc in the drive.
bool TfrmWrite::PrepareWrite(bool ToDisc) {
  TfrmMainB& main = *frmMainB;
  IDataWriter3* writer = Writer();
  // 1. and 2.
  btnBurn->SetEnabled(true);
  ResetDisplay();
  LONG estimate = 0;
  writer->get_sectorsEsitmated(&estimate);
  // Percent per sector. An estimate of 200 gives 0.5, so 150 written sectors show as 75. A zero
  // estimate gives factor 0, which avoids the division and keeps the gauge at 0.
  main.progressFactor = estimate != 0 ? 100.0 / estimate : 0;
  // 3. and 4.
  btnBurn->SetCaption(msgCancel);
  startTime = GetTickCount64();
  lblElapsed->SetVisible(true);
  lblElapsed->SetCaption(u"0:00:00");
  tmElapsed->SetEnabled(true);
  AddStatusLine(ToDisc ? msgStartBurning : msgStartCreating, -1);
  // 5.
  const String label = frmBurnOptions->edLabel->Text();
  // An empty label field falls back to msgNewDisc. SaveEditedImage replaces this label afterwards,
  // so it has to call PrepareWrite first.
  writer->put_volumeLabel(Bstr(label.empty() ? msgNewDisc : label).Get());
  // 6. UDF comes as ISO 9660 with Joliet and Rock Ridge until the writer writes UDF.
  if (main.mode == 2) {
    SetParam(u"UDFVersion", Variant(LONG{main.taskNumber == 32 ? 260 : 201}));
    writer->put_volumeFileSystem(main.taskNumber == 32 ? 4 : 3);
  } else if (frmBurnOptions->rbUDF->Checked() && !IsBootTask(main.taskNumber)) {
    SetParam(u"UDFVersion", Variant(LONG{201}));
    writer->put_volumeFileSystem(4);
  } else {
    // Boot tasks outside mode 2 end up here even when UDF is checked.
    writer->put_volumeFileSystem(2);
  }
  // 7.
  if (ToDisc) {
    frmBurnOptions->RefreshSpeeds();
    LONG used = 0;
    writer->get_cdUsedSpaceBytes(&used);
    // WriterProgress subtracts this from the written sectors, so the gauge counts only what this
    // job adds. With used at 3000 the offset is 1500, and a reported 1700 counts as 200.
    main.usedSectorsOffset = used / 2;
    writer->put_cdWriteClosed(frmBurnOptions->chbFinalize->Checked() ? 0 : 3);
    // WriteFinished unlocks the tray again.
    writer->TrayLock();
    Wait();
  }
  return true;
}

// Serves three callers: the start timer, the user's Cancel, and FinishFailedErase, which comes
// back to write after a good erase. The audio task is handed over first because AudioBurnClick
// makes its own running test.
void TfrmWrite::btnBurnClick(TObject*) {
  TfrmMainB& main = *frmMainB;
  if (main.taskNumber == 4) {
    AudioBurnClick();
    return;
  }
  if (JobRunning()) {
    if (IsImageFromDiscTask(main.taskNumber)) {
      btnBurn->SetEnabled(false);
      verifyRan = false;
      // A disc read is only asked to stop through this flag; no writer call is made from here.
      cancelRequested = true;
    } else {
      CancelJob();
    }
    return;
  }
  IDataWriter3* writer = Writer();
  if (IsImageFromDiscTask(main.taskNumber)) {
    StartReadDisc();
    return;
  }
  if (main.taskNumber == 27) {
    SaveEditedImage();
    return;
  }
  const int index = main.cmbDrive->ItemIndex();
  // With no selection the index is -1 and entry stays null, which leads on to the disc branch. The
  // list item's object is only borrowed.
  const auto* entry = index >= 0 && index < main.cmbDrive->Items()->Count()
                          ? static_cast<SourceInfo*>(main.cmbDrive->Items()->Objects(index))
                          : nullptr;
  if (entry && entry->kind == SourceInfo::ImageFile) {
    PrepareWrite(false);
    Wait();
    main.writing = true;
    succeeded = true;
    // Set just for the save and its wait. CancelJob clears it early so that a cancelled save is
    // not reported as a full disc.
    savingImage = true;
    writer->ISOFileSaveStart(Bstr(entry->path).Get());
    Wait();
    savingImage = false;
    return;
  }
  LONG state = 0;
  writer->get_cdState(&state);
  // State 2 is erased in any mode. Outside mode 3 any state but 0 and 3 is erased, so mode 2 with
  // state 1 erases first. In mode 3, state 1 is erased only when no session was imported and the
  // write kind is 2; with an imported session the write starts at once.
  const bool eraseFirst =
      state == 2 || (main.mode != 3 && state != 0 && state != 3) ||
      (main.mode == 3 && state == 1 && !main.sessionImported && DiscWriteKind(writer) == 2);
  if (eraseFirst && !main.erasing) {
    Application->ProcessMessages();
    ResetDisplay();
    lblElapsed->SetVisible(false);
    // An erase cannot be cancelled. Operation 0 enables the button again.
    btnBurn->SetEnabled(false);
    Wait();
    // Raised after the wait above, so that an operation 0 reported there is not mistaken for the
    // end of the erase. From here on operation 0 leads to FinishFailedErase, which starts the
    // write or ends the job inside the wait below; this is why the branch returns without calling
    // StartWrite.
    main.erasing = true;
    writer->EraseStart(1);
    Wait();
    writer->Refresh();
    Wait();
    return;
  }
  StartWrite();
}

// The edited image goes to its file as an image-file output does: a full disk is no success.
void TfrmWrite::SaveEditedImage() {
  TfrmMainB& main = *frmMainB;
  if (main.imageFileName.empty()) return;
  IDataWriter3* writer = Writer();
  PrepareWrite(false);
  Wait();
  // The name of the tree's root node takes precedence over the label PrepareWrite took from the
  // options.
  if (TTreeNode* root = main.tvFolders->Items()->GetFirstNode())
    writer->put_volumeLabel(Bstr(root->Text()).Get());
  main.writing = true;
  succeeded = true;
  savingImage = true;
  writer->ISOFileSaveStart(Bstr(main.imageFileName).Get());
  Wait();
  savingImage = false;
}

void TfrmWrite::StartWrite() {
  TfrmMainB& main = *frmMainB;
  IDataWriter3* writer = Writer();
  // Cleared before the waits in PrepareWrite; otherwise an operation 0 there would be handled as
  // another erase ending.
  main.erasing = false;
  PrepareWrite(true);
  Wait();
  // Success is assumed and taken back by a cancel, whether it comes from CancelJob or as phase
  // 110.
  succeeded = true;
  verifyRan = false;
  SetParam(u"cdVerification", Variant(frmBurnOptions->chVerify->Checked()));
  const bool cache = frmBurnOptions->chbCache->Checked();
  String cacheFolder;
  if (cache) {
    cacheFolder = frmBurnOptions->UsableCacheFolder(frmBurnOptions->edCache->Text());
    // Writes the folder really used back to the field, which may differ from what was typed.
    frmBurnOptions->edCache->SetText(cacheFolder);
    SetParam(u"Temp folder", Variant(cacheFolder));
    Wait();
    // Set before the command, so a Cancel click during the wait takes the caching branch of
    // CancelJob.
    main.caching = true;
    SetParam(u"Cashing", Variant(cacheFolder));
    Wait();
    // CancelJob clears the flag when it stops the caching, so finding it false after the wait
    // means the user gave up. WriteStart has not been called yet, and the window closes with
    // mrCancel.
    if (!main.caching) {
      SetModalResult(mrCancel);
      return;
    }
    main.caching = false;
    StopMarquee();
  }
  main.writing = true;
  if (main.taskNumber == 25 || main.taskNumber == 26 || main.taskNumber == 35)
    SetParam(u"Image write mode", Variant(true));
  writer->WriteStart();
  Wait();
  if (cache) SetParam(u"Clear temp folder", Variant(cacheFolder));
}

void TfrmWrite::CancelJob() {
  TfrmMainB& main = *frmMainB;
  IDataWriter3* writer = Writer();
  // Keeps a second click from sending the cancel twice.
  btnBurn->SetEnabled(false);
  verifyRan = false;
  if (main.caching) {
    SetParam(u"Stop Cashing", Variant(LONG{0}));
    Wait();
    // This is the signal StartWrite looks for once its own wait returns.
    main.caching = false;
    StopMarquee();
    SetParam(u"Clear temp folder", Variant(LONG{0}));
    Wait();
    return;
  }
  // A cancelled save is no full disc: the writer's own answer is reported.
  savingImage = false;
  // Both cancels are sent without asking whether a disc write or an image save is running.
  writer->WriteCancel();
  writer->ISOFileSaveCancel();
  // Keeps WriteFinished from replacing the error text with a success message.
  succeeded = false;
  Wait();
}

// An erase that failed, or left a disc that cannot be written from its start, ends the job with
// its error: nothing is written over what the erase left.
void TfrmWrite::FinishFailedErase() {
  // Runs when operation 0 arrives with erasing set, so a good erase passes through here too and
  // goes on to the write.
  TfrmMainB& main = *frmMainB;
  IDataWriter3* writer = Writer();
  LONG code = 0;
  // Read before Refresh, so that the code belongs to the erase.
  writer->get_operationLastError(&code);
  writer->Refresh();
  main.WaitWriterIdle();
  // Starts at 4, a value the test below rejects: if the state is not filled in, no write begins.
  LONG state = 4;
  writer->get_cdState(&state);
  const bool erased = main.ErrorText(code).empty();
  if (erased && (state == 0 || state == 3)) {
    btnBurnClick(this);
    return;
  }
  // The erase reported no error, yet the disc state is neither 0 nor 3; code 55 then stands for
  // the failure, since the erase's own code has no text.
  if (erased) code = 55;
  main.erasing = false;
  succeeded = false;
  main.writeErrorText = main.ErrorText(code);
  main.writeErrorCode = code;
  // No write is running, but WriteFinished restores the error code after its tray wait only when
  // this flag was set.
  main.writing = true;
  WriteFinished();
}

// Reports the writer's current state rather than single events, so the same pair can come again
// and each branch has to bear repetition. The operation is handled first, then the phase.
void TfrmWrite::WriterProgress(LONG WritePhase, LONG Operation) {
  TfrmMainB& main = *frmMainB;
  if (main.taskNumber == 4) return;  // the audio road hears from the frame's wait
  IDataWriter3* writer = Writer();
  switch (Operation) {
    case 0:
      btnBurn->SetEnabled(true);
      if (main.erasing) {
        FinishFailedErase();
        // The nested call may have run a whole write by now, so the phase passed in is out of date
        // and must not be handled.
        return;
      }
      break;
    case 514:
      Application->SetTitle(msgErasingDisc + u"...");
      AddItemLine(msgErasingDisc + u"...", false);
      StartMarquee();
      break;
    case 515: {
      LONG written = 0;
      writer->get_sectorsWritten(&written);
      // Held at 0 while the written count is still below the offset.
      const LONG done = std::max<LONG>(written - main.usedSectorsOffset, 0);
      ShowGauge(static_cast<LONG>(done * main.progressFactor));
      break;
    }
    case 517:
      Application->SetTitle(msgCaching);
      AddItemLine(msgCaching, false);
      StartMarquee();
      break;
    case 544: {
      DrainItemPaths();
      sldProgress->BringToFront();
      LONG written = 0;
      writer->get_sectorsWritten(&written);
      // The used-sector offset is left out: PrepareWrite(false) does not set it, so it may still
      // hold the value of an earlier disc job.
      ShowGauge(static_cast<LONG>(written * main.progressFactor));
      break;
    }
  }
  switch (WritePhase) {
    case 101:
      AddStatusLine(msgMethodDetecting + u"...", -1);
      break;
    case 102:
      AddStatusLine(msgOpeningSession, -1);
      break;
    case 103:
    case 104:
      DrainItemPaths();
      break;
    case 105:
      AddStatusLine(msgVerificationProcess + u"...", -1);
      sldProgress->BringToFront();
      // Cancel is allowed during verification; phases 106 and 107 take it away again.
      btnBurn->SetEnabled(true);
      verifyRan = true;
      break;
    case 106:
      btnBurn->SetEnabled(false);
      DrainItemPaths();
      break;
    case 107:
      // TitleRule recognises this exact text and leaves it alone.
      Application->SetTitle(msgFinalizing + u"...");
      btnBurn->SetEnabled(false);
      AddStatusLine(msgFinalizing + u"...", -1);
      StartMarquee();
      break;
    case 110:
      AddStatusLine(msgCancel + u"...", -1);
      succeeded = false;
      break;
  }
}

void TfrmWrite::WriteFinished() {
  TfrmMainB& main = *frmMainB;
  IDataWriter3* writer = Writer();
  // 1. and 2.
  tmElapsed->SetEnabled(false);
  // While a disc is being read, a finished writer operation is only one step of the job, so the
  // window stays open.
  if (IsImageFromDiscTask(main.taskNumber) && readingDisc) return;
  // Paths processed after the last poll: a small job ends between two polls.
  DrainItemPaths();
  // 3.
  if (main.toImageFile || IsImageFileTask(main.taskNumber)) {
    // After a failure or cancel the text already on the task window is kept.
    if (succeeded) main.writeErrorText = msgCreatingComplete;
  } else if (succeeded) {
    Variant ran;
    writer->GetAdditionalParam(Bstr(u"Verification ran").Get(), ran.ReleaseAndGetAddressOf());
    // The verification phase can pass between two polls, so the writer is asked as well. The type
    // is checked before boolVal is read, because the field means something only for VT_BOOL.
    if (ran.vt == VT_BOOL && ran.boolVal != VARIANT_FALSE) verifyRan = true;
    if (frmBurnOptions->chVerify->Checked() && verifyRan)
      main.writeErrorText = msgResultVerify + u": " + msgSuccedVerify;
    else
      main.writeErrorText = msgBurningComplete;
  }
  // 4.
  const bool wasWriting = main.writing;
  const LONG code = main.writeErrorCode;
  main.writing = false;
  main.writeResultKept = true;
  // 5.
  sldProgress->BringToFront();
  bsErasing->SetRun(false);
  writer->TrayUnlock();
  Wait();
  SetParam(u"ISOPassword", Variant(u""));
  if (wasWriting) main.writeErrorCode = code;
  // 6.
  if (!main.toImageFile && !IsImageFileTask(main.taskNumber)) {
    // Disc jobs eject after a failure too; jobs that produce an image file leave the tray alone.
    writer->Eject();
    Wait();
  }
  // 7.
  btnBurn->SetEnabled(true);
  Application->ProcessMessages();
  // mrOk means the job is over, not that it succeeded; the outcome is in the task window's text
  // and code.
  SetModalResult(mrOk);
}

void TfrmWrite::FormClose(TObject*, TCloseAction& Action) {
  Application->Restore();
  TfrmMainB& main = *frmMainB;
  const auto running = [&] {
    return main.erasing || main.writing || main.caching ||
           (IsImageFromDiscTask(main.taskNumber) && readingDisc) ||
           (main.taskNumber == 4 && main.frameCreateCDA1->burning);
  };
  if (!running()) return;
  // Closing counts as Cancel, but only while the button allows it; during an erase or the
  // finishing phase the close is simply refused.
  if (btnBurn->Enabled()) btnBurnClick(this);
  // Evaluated again because the cancel waits for the writer and may have ended the job. If
  // something still runs, the window stays open.
  if (running()) Action = caNone;
}
