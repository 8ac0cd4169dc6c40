/*
 * Runs one copy job in a modal window. SetJob stores the job and Execute shows the window;
 * FormShow starts a timer whose single tick connects the copier, runs the checks, copies and
 * closes the window. The flags running, cancelled, failed and done carry the state between that
 * tick and the Cancel button, which can act while the copy pumps messages. The caller reads failed
 * after Execute returns.
 */
#include "brennor/Copycdprocess.h"

#include <filesystem>

#include "brennor/Common.h"
#include "brennor/FormHead.h"
#include "brennor/Mymessagedlg.h"
#include "brennor/Placing.h"
#include "kyt-media/SpKytBoundlessSlider.h"
#include "platform/skinpack/DynamicSkinForm.h"
#include "platform/skinpack/SkinBars.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/Timer.h"
#include "platform/win/FileNames.h"
#include "platform/win/ShellFolders.h"
#include "platform/win/WinStrings.h"

// Set by the copy page when it makes the window and cleared by the window's destructor. LoadTexts
// of the page tests it for null.
TfrmCopyCDProcess* frmCopyCDProcess = nullptr;

namespace {

// The width is fixed, so a changing status text does not move its neighbours. The two captions
// that others are placed after switch to automatic size later.
TLabel* MadeLabel(TComponent* Owner, const String& Name, TWinControl* Parent, int Left, int Top,
                  int Width, const String& Caption) {
  auto* label = Made(new TLabel(Owner), Name, Parent);
  label->SetTransparent(true);
  label->SetAutoSize(false);
  label->SetBounds(Left, Top, Width, 15);
  label->SetCaption(Caption);
  return label;
}

// The range is 0 to 100, so progress has to be given to these gauges as a percentage.
TspSkinGauge* MadeGauge(TComponent* Owner, const String& Name, TWinControl* Parent, int Left,
                        int Top, int Width, TspSkinData* Skin) {
  auto* gauge = Made(new TspSkinGauge(Owner), Name, Parent);
  gauge->SetSkinData(Skin);
  gauge->SetBounds(Left, Top, Width, 16);
  gauge->SetMinValue(0);
  gauge->SetMaxValue(100);
  return gauge;
}

}  // namespace

// Creates the copier wrappers and the controls but does not connect to the drives; InitDrives does
// that when the first job runs.
TfrmCopyCDProcess::TfrmCopyCDProcess(TComponent* AOwner)
    : TForm(AOwner),
      dataLayout(std::make_unique<TDataLayout>()),
      copyReader(std::make_unique<TDiscCopyReader3>()),
      copyWriter(std::make_unique<TDiscCopyWriter3>()) {
  SetName(u"frmCopyCDProcess");
  SetCaption(u"Copying process");
  SetBorderStyle(bsSingle);
  SetBorderIcons({});
  SetPosition(poMainFormCenter);
  SetClientWidth(369);
  SetClientHeight(236);
  TspSkinData* skin = dmCommon ? dmCommon->spSkinData1 : nullptr;
  spDynamicSkinForm1 = FixedSkinForm(this, skin);
  siLang1 = FormLang(this);
  KytFormShadow = FormShadow(this);

  pnlMain = Made(new TspSkinPanel(this), u"pnlMain", this);
  pnlMain->SetSkinData(skin);
  pnlMain->SetBounds(0, 0, 369, 198);
  Label13 = MadeLabel(this, u"Label13", pnlMain, 8, 8, 70, u"Source:");
  Label13->SetAutoSize(true);
  txtSourceOp = MadeLabel(this, u"txtSourceOp", pnlMain, 60, 8, 300, u"Preparation");
  txtReadingInfo =
      MadeLabel(this, u"txtReadingInfo", pnlMain, 8, 26, 353, u"Session 1 of 2, Track 2 of 3");
  prSource = MadeGauge(this, u"prSource", pnlMain, 8, 44, 353, skin);
  Label18 = MadeLabel(this, u"Label18", pnlMain, 8, 64, 45, u"buffer");
  prSourceBuffer = MadeGauge(this, u"prSourceBuffer", pnlMain, 60, 64, 301, skin);
  Bevel1 = Made(new TspSkinBevel(this), u"Bevel1", pnlMain);
  Bevel1->SetSkinData(skin);
  Bevel1->SetBounds(8, 88, 353, 4);
  Label14 = MadeLabel(this, u"Label14", pnlMain, 8, 98, 90, u"Destination:");
  Label14->SetAutoSize(true);
  txtDestinationOp = MadeLabel(this, u"txtDestinationOp", pnlMain, 84, 98, 276, u"Preparation");
  // Shares its place with txtDestinationOp, as bsErase does with prDestination. Both start hidden,
  // and showing one of them means hiding its counterpart.
  lblErase = MadeLabel(this, u"lblErase", pnlMain, 84, 98, 276, u"quick erasing disc...");
  lblErase->SetVisible(false);
  txtWritingInfo =
      MadeLabel(this, u"txtWritingInfo", pnlMain, 8, 116, 353, u"Session 1 of 2, Track 2 of 3");
  prDestination = MadeGauge(this, u"prDestination", pnlMain, 8, 134, 353, skin);
  bsErase = Made(new TspKytBoundlessSlider(this), u"bsErase", pnlMain);
  bsErase->SetSkinData(skin);
  bsErase->SetBounds(8, 134, 353, 16);
  bsErase->SetCaption(u"disc erasing is process ...");
  bsErase->SetSliderStyle(spblsThumbs);
  bsErase->SetThumbCount(5);
  bsErase->SetAutoThumbLength(false);
  bsErase->SetThumbLength(8);
  bsErase->SetInterval(4);
  bsErase->SetVisible(false);
  Label19 = MadeLabel(this, u"Label19", pnlMain, 8, 154, 45, u"buffer");
  prDestinationBuffer = MadeGauge(this, u"prDestinationBuffer", pnlMain, 60, 154, 301, skin);
  lblElapsed = MadeLabel(this, u"lblElapsed", pnlMain, 261, 176, 100, u"00:00:00");
  lblElapsed->SetAlignment(taRightJustify);
  btnCancel = Made(new TspSkinButton(this), u"btnCancel", this);
  btnCancel->SetSkinData(skin);
  btnCancel->SetBounds(135, 205, 100, 25);
  btnCancel->SetCaption(u"Cancel");
  btnCancel->OnClick = [this](TObject* Sender) { btnCancelClick(Sender); };

  // Made stopped, so nothing runs until FormShow enables it.
  Timer1 = StoppedTimer(this, u"Timer1", 50, [this](TObject* Sender) { Timer1Timer(Sender); });
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
  Loaded();

  // The operation lines start just after their captions.
  txtSourceOp->SetLeft(Label13->Left() + Label13->Width() + 15);
  txtDestinationOp->SetLeft(Label14->Left() + Label14->Width() + 15);
  lblErase->SetLeft(txtDestinationOp->Left());
  LoadTexts();
  // The copier's objects are made by InitDrives: a library that is not registered is reported
  // there, not by a constructor that runs at program start.
}

// Releases the drives and waits for both sides to become idle before the members are destroyed.
// Without a connected copier there is nothing to release, so that part is skipped.
TfrmCopyCDProcess::~TfrmCopyCDProcess() {
  if (copierReady) {
    Reader()->ReleaseDrives();
    WaitReaderIdle();
    Writer()->ReleaseDrives();
    WaitWriterIdle();
  }
  if (frmCopyCDProcess == this) frmCopyCDProcess = nullptr;
}

void TfrmCopyCDProcess::SetJob(int Mode, const String& SourcePath, const String& DestinationPath,
                               const String& TempImagePath, bool IgnoreReadErrors,
                               bool SourceIsDrive, bool DestinationIsDrive, bool OnTheFly) {
  mode = Mode;
  sourcePath = SourcePath;
  destinationPath = DestinationPath;
  tempImagePath = TempImagePath;
  ignoreReadErrors = IgnoreReadErrors;
  sourceIsDrive = SourceIsDrive;
  destinationIsDrive = DestinationIsDrive;
  onTheFly = OnTheFly;
}

// SetJob has to come first. The flags are reset before the window opens, and the call returns when
// Timer1Timer has set the modal result.
void TfrmCopyCDProcess::Execute() {
  done = false;
  // The checks run before the copy clears them: an earlier job's outcome must not reach them.
  failed = false;
  cancelled = false;
  ShowModal();
}

int TfrmCopyCDProcess::ShowBox(const String& Text, int IconKind, int ButtonSet,
                               const String& Caption) {
  return ShowMessageBox(Caption.empty() ? Application->Title() : Caption, Text, IconKind,
                        ButtonSet, 0, u"");
}

// Connects the copier and detects the drives once. drivesReady is set at the very end, so a failed
// connection is tried again with the next job.
void TfrmCopyCDProcess::InitDrives() {
  if (drivesReady) return;
  TCursor saved = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  // Puts the old cursor back on every way out, including the early return when the copier cannot
  // be connected.
  struct Restore {
    TCursor cursor;
    ~Restore() { Screen->SetCursor(cursor); }
  } restore{saved};
  // 2.
  const auto driveOf = [](auto& copier, ComPtr<IAnvikDrive>& drive) {
    // An EOleSysError, such as a library that is not registered raises, becomes a plain false. The
    // reader and the writer are therefore both tried before any error is shown.
    try {
      ComPtr<IUnknown> unknown;
      copier->GetIAnvikDriveInterface(unknown.GetAddressOf());
      if (unknown && SUCCEEDED(unknown->QueryInterface(
                         IAnvikDrive::Iid, reinterpret_cast<void**>(drive.ReleaseAndGetAddressOf()))))
        return true;
    } catch (const EOleSysError&) {
    }
    return false;
  };
  const bool readerDrive = driveOf(*copyReader, sourceDrive);
  const bool writerDrive = driveOf(*copyWriter, destinationDrive);
  copierReady = copyReader->Connected() && copyWriter->Connected();
  if (!readerDrive) ShowBox(u"Error on 'QueryInterface'", 2);
  if (!writerDrive) ShowBox(u"Error on 'QueryInterface'", 2);
  if (!copierReady) {
    failed = true;
    return;
  }
  Writer()->put_bufferWaitEmptyTimeout(180000);
  // 3.
  char16_t appData[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, appData);
  const String logs = String(appData) + u"/Quenta/ZorbBrennor/logs";
  std::error_code ignored;  // a folder that cannot be made still goes to the objects
  std::filesystem::create_directories(StringToUtf8(logs), ignored);
  // Logging is switched on before the first DetectDrives, so the detection itself can be logged.
  Reader()->put_logFileEnabled(VARIANT_TRUE);
  Reader()->put_logFileName(Bstr(logs + u"/anvik_reader.log").Get());
  Writer()->put_logFileEnabled(VARIANT_TRUE);
  Writer()->put_logFileName(Bstr(logs + u"/anvik_writer.log").Get());
  // 4. to 7.
  Reader()->DetectDrives();
  // Each DetectDrives or Refresh is followed by a wait on its own drive object before the next
  // step begins. Keep these pairs together when changing the order.
  WaitDriveIdle(sourceDrive.Get());
  Writer()->DetectDrives();
  WaitDriveIdle(destinationDrive.Get());
  Reader()->put_driveNum(0);
  Writer()->put_driveNum(1);
  Reader()->Refresh();
  WaitDriveIdle(sourceDrive.Get());
  Writer()->Refresh();
  WaitDriveIdle(destinationDrive.Get());
  Reader()->put_driveNum(0);
  Writer()->put_driveNum(0);
  // 8.
  SHORT count = 0;
  Reader()->get_driveCount(&count);
  sourceIsDrive = destinationIsDrive = count > 0;
  drivesReady = true;
}

// The work is left to the timer, because running it here would hold up ShowModal before the window
// is fully shown.
void TfrmCopyCDProcess::FormShow(TObject*) {
  ResetGauges();
  txtSourceOp->SetCaption(Text(u"msgInfoIdle"));
  txtDestinationOp->SetCaption(Text(u"msgInfoIdle"));
  txtReadingInfo->SetCaption(Text(u"msgInfoPreparation"));
  txtWritingInfo->SetCaption(Text(u"msgInfoPreparation"));
  Timer1->SetEnabled(true);
}

void TfrmCopyCDProcess::Timer1Timer(TObject*) {
  // Stopped first, since the work below pumps messages and another tick would start the job a
  // second time.
  Timer1->SetEnabled(false);
  destinationCapacityMB = 0;
  InitDrives();
  if (!copierReady) failed = true;
  // Mode 2 looks at its destination only once the temporary image is ready.
  const bool sourcePasses = copierReady && (mode == 1 || CheckSource());
  // Modes 1 and 3 write to a drive straight away and check it now. Mode 0 writes an image and
  // needs no check of a destination disc.
  if (sourcePasses && ((mode != 1 && mode != 3) || CheckDestination())) {
    StartCopy();
    running = false;
    btnCancel->SetEnabled(true);
  }
  // done must be set before the window closes, because FormClose refuses to close while it is
  // false.
  done = true;
  SetModalResult(mrOk);
}

bool TfrmCopyCDProcess::StartCopy() {
  if (running) return true;
  ResetGauges();
  SetSourceText(Text(u"msgInfoPreparation"));
  SetDestinationText(Text(u"msgInfoPreparation"));
  Reader()->put_discReadErrorAction(ignoreReadErrors ? 0 : 1);
  // Cleared here, before Cancel can act: RunCopy's first waits pump messages.
  cancelled = false;
  failed = false;
  // Set after the other two flags are cleared. RequestCancel ignores clicks while running is
  // false, so a cancel cannot be wiped out by the reset above.
  running = true;
  return RunCopy();
}

void TfrmCopyCDProcess::btnCancelClick(TObject*) { RequestCancel(); }

// Does nothing when no copy is running. The button is disabled before the stop calls, so a second
// click cannot repeat them; Timer1Timer enables it again after the copy has returned.
void TfrmCopyCDProcess::RequestCancel() {
  if (!running) return;
  btnCancel->SetEnabled(false);
  CancelCopy();
  running = false;
}

void TfrmCopyCDProcess::CancelCopy() {
  SetSourceText(Text(u"msgInfoCancelReadBegin"));
  SetDestinationText(Text(u"msgInfoCancelWriteBegin"));
  // Both flags are set before the stop calls, so code that wakes up because of them already sees
  // the cancel. Setting failed also keeps the page from reporting success.
  cancelled = true;
  failed = true;
  Reader()->StopRead();
  Writer()->StopWrite();
}

// Until the job is done a close request is turned into a click on Cancel and the window stays
// open. A disabled button means that a cancel is already under way, so it is not requested again.
void TfrmCopyCDProcess::FormClose(TObject*, TCloseAction& Action) {
  Application->Restore();
  if (done) return;
  Action = caNone;
  if (btnCancel->Enabled()) btnCancelClick(btnCancel);
}
