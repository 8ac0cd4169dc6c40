/*
 * Runs an erase on the data writer while keeping the window alive. btnEraseClick locks the
 * controls, starts the erase and polls it through EraseWait, which pumps messages and passes the
 * writer's state to EraseProgress; then both writers are refreshed and EraseFinished ejects or
 * re-reads the disc and sets the modal result. The slider's running state doubles as the mark that
 * an erase is under way, and FormClose relies on it. The drive list shares the driveListsBusy flag
 * with the drive information window.
 */
#include "brennor/Erase.h"

#include "brennor/Common.h"
#include "brennor/DiscDriveItem.h"
#include "brennor/FlagScope.h"
#include "brennor/FormHead.h"
#include "brennor/Main.h"
#include "brennor/Manager.h"
#include "brennor/Mymessagedlg.h"
#include "brennor/Placing.h"
#include "brennor/ProcessWindows.h"
#include "kyt-media/SpKytBoundlessSlider.h"
#include "platform/skinpack/DynamicSkinForm.h"
#include "platform/skinpack/SkinBars.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/win/Clock.h"

TfrmErase* frmErase = nullptr;

namespace {

// Needs frmMainB to exist already; the interface is fetched anew at each call.
IDataWriter3* Writer() { return frmMainB->writer->DefaultInterface(); }

}  // namespace

TfrmErase::TfrmErase(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"frmErase");
  SetCaption(u"Erasing");
  SetBorderStyle(bsSingle);
  SetBorderIcons({});
  SetPosition(poMainFormCenter);
  SetClientWidth(375);
  SetClientHeight(189);
  TspSkinData* skin = dmCommon ? dmCommon->spSkinData1 : nullptr;
  spDynamicSkinForm1 = FixedSkinForm(this, skin);
  spDynamicSkinForm1->SetShowIcon(false);
  spDynamicSkinForm1->OnShortCut = [this](TWMKey& Msg, bool& Handled) {
    spDynamicSkinForm1ShortCut(Msg, Handled);
  };
  siLang1 = FormLang(this);
  KytFormShadow = FormShadow(this);

  KytPanel1 = Made(new TspSkinPanel(this), u"KytPanel1", this);
  KytPanel1->SetSkinData(skin);
  KytPanel1->SetBounds(0, 0, 375, 150);
  cmbDrive = Made(new TspSkinComboBox(this), u"cmbDrive", KytPanel1);
  cmbDrive->SetSkinData(skin);
  cmbDrive->SetStyle(spcbFixedStyle);
  cmbDrive->SetBounds(8, 8, 359, 22);
  cmbDrive->OnChange = [this](TObject* Sender) { cmbDriveClick(Sender); };
  // The combo box passes just a size, so the item's rectangle is built from the origin.
  cmbDrive->OnComboBoxDrawItem = [this](TCanvas* Canvas, int Index, TSize Size, TOwnerDrawState) {
    cmbDriveComboBoxDrawItem(Canvas, Index, TRect(0, 0, Size.cx, Size.cy));
  };
  const auto box = [&](const char16_t* name, const char16_t* caption, int top, bool radio) {
    auto* made = Made(new TspSkinCheckRadioBox(this), name, KytPanel1);
    made->SetSkinData(skin);
    made->SetRadio(radio);
    made->SetBounds(12, top, 300, 18);
    made->SetCaption(caption);
    return made;
  };
  const auto hint = [&](const char16_t* name, const char16_t* caption, int top) {
    auto* made = Made(new TLabel(this), name, KytPanel1);
    made->SetTransparent(true);
    made->SetAutoSize(true);
    made->SetBounds(32, top, 320, 14);
    made->SetCaption(caption);
    return made;
  };
  rbQuick = box(u"rbQuick", u"Quick erase", 38, true);
  rbQuick->SetChecked(true);
  lblQuick = hint(u"lblQuick", u"(The disc will appear empty and ready for burning)", 56);
  rbFull = box(u"rbFull", u"Full format", 76, true);
  lblFullFormat = hint(u"lblFullFormat", u"(All the data on the disc will be physically erased)", 94);
  chbEject = box(u"chbEject", u"Eject disc after erasing", 114, false);
  sldProgress = Made(new TspSkinGauge(this), u"sldProgress", KytPanel1);
  sldProgress->SetSkinData(skin);
  sldProgress->SetBounds(8, 136, 359, 10);
  sldProgress->SetMinValue(0);
  sldProgress->SetMaxValue(100);
  // The slider has the same bounds as sldProgress, so whichever was brought to front last is the
  // one seen: the gauge at rest, the slider during an erase.
  bsErasing = Made(new TspKytBoundlessSlider(this), u"bsErasing", KytPanel1);
  bsErasing->SetSkinData(skin);
  bsErasing->SetBounds(8, 136, 359, 10);
  bsErasing->SetSliderStyle(spblsThumbs);
  bsErasing->SetThumbCount(5);
  bsErasing->SetAutoThumbLength(false);
  bsErasing->SetThumbLength(8);
  bsErasing->SetInterval(3);
  sldProgress->BringToFront();
  btnErase = Made(new TspSkinButton(this), u"btnErase", this);
  btnErase->SetSkinData(skin);
  btnErase->SetBounds(98, 157, 85, 25);
  btnErase->SetCaption(u"Erase");
  // Starts disabled, and FormShow leaves it out of the controls it enables.
  btnErase->SetEnabled(false);
  btnErase->OnClick = [this](TObject* Sender) { btnEraseClick(Sender); };
  btnClose = Made(new TspSkinButton(this), u"btnClose", this);
  btnClose->SetSkinData(skin);
  btnClose->SetBounds(192, 157, 85, 25);
  btnClose->SetCaption(u"Close");
  btnClose->OnClick = [this](TObject* Sender) { btnCloseClick(Sender); };

  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
  Loaded();

  msgWriterBusy = LoadLangText(siLang1, u"msgWriterBusy", u"Writer busy. Operation failed.");
}

void TfrmErase::FormShow(TObject*) {
  // The list type is spelled out because the pointers are of different classes, from which a bare
  // braced list could not be deduced.
  for (TControl* control : std::initializer_list<TControl*>{cmbDrive, rbFull, rbQuick, btnClose})
    control->SetEnabled(true);
  // Opened by an erase task: the window stands for the program while the start window is away.
  if (frmManager && frmManager->Visible()) {
    spDynamicSkinForm1->SetBorderIcons({biSystemMenu});
    spDynamicSkinForm1->SetShowIcon(true);
    // Applies the drive shown in the list, as if the user had just picked it.
    cmbDriveClick(cmbDrive);
    frmManager->Hide();
  }
  sldProgress->BringToFront();
}

void TfrmErase::FormHide(TObject*) {
  // With the main window visible the start window was not replaced, so there is nothing to undo;
  // at program end no window is to come back.
  if (Application->Terminated() || (frmMainB && frmMainB->Visible())) return;
  spDynamicSkinForm1->SetShowIcon(false);
  spDynamicSkinForm1->SetBorderIcons({});
  if (frmManager) frmManager->Show();
}

void TfrmErase::cmbDriveClick(TObject*) {
  // The flag is set while SelectDrive runs, so a change event raised during that call returns here
  // instead of selecting again.
  if (driveListsBusy) return;
  FlagScope guard(driveListsBusy, true);
  frmMainB->SelectDrive(cmbDrive->ItemIndex());
}

void TfrmErase::cmbDriveComboBoxDrawItem(TCanvas* Canvas, int Index, const TRect& Rect) {
  // The index is checked because the list may be asked to draw with nothing selected, when it is
  // -1.
  if (Index < 0 || Index >= cmbDrive->Items()->Count()) return;
  DrawDiscDriveItem(Canvas, Rect, cmbDrive->Items()->Strings(Index), u"      ");
}

// The numbered steps depend on their order. The controls go off first because EraseWait pumps
// messages, and a second click or a drive change could otherwise arrive in the middle of the
// erase.
void TfrmErase::btnEraseClick(TObject*) {
  // 1.
  for (TControl* control :
       std::initializer_list<TControl*>{btnErase, btnClose, rbQuick, rbFull, cmbDrive})
    control->SetEnabled(false);
  // 2. A pending operation ends first; its error is not the erase's.
  EraseWait();
  // Cleared after the first wait, which may have set it for an earlier operation, and before the
  // erase, whose own error must survive until EraseFinished.
  eraseFailed = false;
  // 3. and 4. The erase's error is read here, before any media change is handled.
  {
    // Held for this block only: the flag is back at its old value before the refreshes below.
    FlagScope hold(frmMainB->mediaChangeHeld, true);
    // Passes 1 for a quick erase and 0 for a full format.
    Writer()->EraseStart(rbQuick->Checked() ? 1 : 0);
    EraseWait();
  }
  // 5.
  Writer()->Refresh();
  frmMainB->WaitWriterOperation();
  // 6. The audio task sees the emptied disc too.
  frmMainB->frameCreateCDA1->writer->DefaultInterface()->Refresh();
  frmMainB->frameCreateCDA1->WaitOperation();
  frmMainB->frameCreateCDA1->MediaChanged();
  // 7.
  for (TControl* control : std::initializer_list<TControl*>{cmbDrive, rbFull, rbQuick, btnClose})
    control->SetEnabled(true);
  // 8.
  EraseFinished();
}

// Polls about every 10 ms until the writer reports operation 0, then reads the last error once. It
// returns true also when that error was shown; the failure itself is kept in eraseFailed.
bool TfrmErase::EraseWait() {
  IDataWriter3* writer = Writer();
  // The limit runs from here over the whole wait, including the time message handlers take.
  const ULONGLONG start = GetTickCount64();
  while (GetTickCount64() - start < kOperationWaitLimitMs) {
    Sleep(10);
    // Keeps the window painting and the slider moving, but also lets other handlers run during the
    // wait.
    Application->ProcessMessages();
    LONG operation = 0;
    LONG phase = 0;
    writer->get_operation(&operation);
    writer->get_writePhase(&phase);
    EraseProgress(phase, operation);
    if (operation != 0) continue;
    LONG code = 0;
    writer->get_operationLastError(&code);
    // An empty text means there is nothing to report, so eraseFailed is left as it is.
    const String text = frmMainB->ErrorText(code);
    if (!text.empty()) {
      eraseFailed = true;
      // Answer 4 opens the help for this error code; other answers just end the wait.
      if (ShowMessageBox(Application->Title(), text, 2, 9, 0, u"") == 4)
        static_cast<TMainHelp*>(frmMainB)->ShowErrorHelp(code);
    }
    return true;
  }
  ShowMessageBox(Application->Title(), msgWriterBusy, 2, 4, 0, u"");
  return false;
}

// Called at each poll, so it must act once: after the slider runs, later calls return at the first
// line. Operation codes other than 514 do not start it.
void TfrmErase::EraseProgress(LONG, LONG Operation) {
  if (Operation != 514 || bsErasing->Run()) return;
  bsErasing->Clear();
  bsErasing->BringToFront();
  bsErasing->SetRun(true);
  bsErasing->SetVisible(true);
}

void TfrmErase::EraseFinished() {
  TfrmMainB& main = *frmMainB;
  btnErase->SetEnabled(false);
  sldProgress->BringToFront();
  // Must come before the modal result is set, because FormClose refuses to close while the slider
  // runs.
  bsErasing->SetRun(false);
  if (chbEject->Checked()) {
    Writer()->Eject();
    main.WaitWriterOperation();
  } else {
    // The disc stays in the drive, so its old session items are dropped and the media change is
    // handled by a direct call.
    main.RemoveSessionItems();
    main.writerMediaChange(this);
  }
  Application->ProcessMessages();
  SetModalResult(eraseFailed ? mrCancel : mrOk);
}

void TfrmErase::FormClose(TObject*, TCloseAction& Action) {
  Application->Restore();
  // caNone keeps the window open while an erase is under way, whichever way the close was asked
  // for.
  if (bsErasing->Run()) Action = caNone;
}

void TfrmErase::btnCloseClick(TObject*) { SetModalResult(mrCancel); }

void TfrmErase::spDynamicSkinForm1ShortCut(TWMKey& Msg, bool& Handled) {
  if (Msg.CharCode() != VK_ESCAPE) return;
  Handled = true;
  // Goes through Close rather than setting a result, so FormClose can still refuse during an
  // erase.
  Close();
}

void TfrmErase::Dispatch(TMessage& Message) {
  // Windows uses the low four bits of the command itself, so they are masked off before the
  // comparison. The whole program is minimized instead of this window alone.
  if (Message.Msg == WM_SYSCOMMAND && (Message.WParam & 0xFFF0) == SC_MINIMIZE) {
    Application->Minimize();
    return;
  }
  TForm::Dispatch(Message);
}
