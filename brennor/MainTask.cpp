// Opening a task in the task window: its layout, its engine parameters, its panel and the check
// of the medium against the task; the show, hide and close of the window; the panel kinds.

#include "brennor/AudioPreview.h"
#include "brennor/Common.h"
#include "brennor/DiscTypes.h"
#include "brennor/FollowAction.h"
#include "brennor/Main.h"
#include "brennor/Copycdprocess.h"
#include "brennor/Manager.h"
#include "brennor/Mymessagedlg.h"
#include "brennor/ProcessWindows.h"
#include "kyt-media/SpKytScale.h"
#include "kyt-media/Spkytfileviewer.h"
#include "platform/skinpack/DynamicSkinForm.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinUser.h"
#include "shared/Zorbheader.h"
#include "shared/Zorbstrings.h"

namespace {

// Opens a numbered task in the main window and shapes the window for it. OpenTask clears the
// former task's content when the number changes, records the number and shows the form; FormShow
// then puts shared controls back to their defaults and ApplyTaskRow applies what differs, using
// the row from RowOf. Pressing a panel button runs through tbtnCopyClick, which sets mode, and
// ApplyPanelKind to the copy frame or the data panel. Messages found on the way wait in
// pendingNotice until Timer1Timer runs. taskNumber and mode steer these steps, so taskNumber must
// be set before Show.
bool IsMp3Task(TaskNumber Task) { return Task == 5 || Task == 6 || Task == 30; }
bool IsWmaTask(TaskNumber Task) { return Task == 7 || Task == 8 || Task == 31; }

// What a task's show does: its panel kind (0: none pressed by the row), the medium it expects
// and whether a missing medium gets that medium's status.
struct TaskRow {
  // Index into the button array in ApplyTaskRow: 1 presses tbtnCopyCD, 2 tbtnBurnDVD, 3 tbtnData
  // and 4 tbtnISO. A larger value would read past that array.
  int panel;
  const char16_t* expected;  // "CD", "DVD", "Blu-Ray"; null: no check
  // Has an effect only when expected is not null and the drive reports no medium or an
  // unidentified one.
  bool noMediumSetup;
};

// Task 14 gives {3, "DVD", true}: tbtnData is pressed, a DVD is expected, and an empty drive gets
// the DVD status. A new task number needs its own case here, or it falls to the CD data row.
TaskRow RowOf(TaskNumber Task) {
  switch (Task) {
    case 2:
    case 6:
    case 8:
    case 14:
      return {3, u"DVD", true};
    case 3:
    case 15:
    case 30:
    case 31:
      return {3, u"Blu-Ray", true};
    case 4:
      return {3, nullptr, false};
    case 9:
      return {2, u"DVD", true};
    case 10:
      return {2, u"CD", true};
    case 32:
      return {2, u"Blu-Ray", true};
    case 11:
      return {3, u"CD", false};
    case 12:
      return {3, u"DVD", false};
    case 33:
      return {3, u"Blu-Ray", false};
    case 16:
      return {1, u"CD", false};
    case 17:
      return {1, u"DVD", false};
    case 19:
      return {1, u"Blu-Ray", false};
    case 23:
      return {0, u"CD", true};
    case 24:
      return {0, u"DVD", true};
    case 34:
      return {0, u"Blu-Ray", true};
    case 25:
      return {4, u"CD", true};
    case 26:
      return {4, u"DVD", true};
    case 35:
      return {4, u"Blu-Ray", true};
    case 27:
      return {4, nullptr, false};
    default:
      return {3, u"CD", true};  // 1, 5, 7, 13 and every number not listed
  }
}

// The search resumes behind the inserted text, so With may itself contain What without looping.
// "CD, CD" with "CD" to "BD" matches at 0, goes on from 2 and matches again at 4. What must not be
// empty, since an empty pattern matches everywhere.
String ReplaceAll(String Text, const String& What, const String& With) {
  for (std::size_t at = Text.find(What); at != String::npos; at = Text.find(What, at + With.size()))
    Text.replace(at, What.size(), With);
  return Text;
}

}  // namespace

// Opening the same task again skips the whole reset, so the compilation and the window layout stay
// and only the captions are refreshed. Inside the block taskNumber still holds the former task,
// while Task is the new one.
void TfrmMainB::OpenTask(TaskNumber Task, const String& Title, const String& Description) {
  if (Task != taskNumber) {
    // 1.
    if (taskNumber == 4) previousMode = -1;
    // 2.
    RemoveCompilationItems();
    // Must be cleared before RebuildViews: ResetTree shows the volume label while contentKind is 4
    // and an image name is set, and the image name is cleared only further down.
    contentKind = -1;
    UpdateUsedSize();
    RebuildViews();
    UpdateHintPanels();
    frameCreateCDA1->DeleteAllTracks();
    // 3. and 4.
    imgResize->SetTag(0);
    // A maximized window goes back to normal first, so that the bounds set below apply to the
    // normal window.
    spDynamicSkinForm1->SetWindowState(wsNormal);
    if (IsResizableTask(Task)) {
      imgResize->SetVisible(true);
      // The tag records which layout is in use: 1 for the resizable one, 0 for the fixed one.
      // FormClose reads it to choose which position to save, and FillFileList to decide about the
      // focus.
      imgResize->SetTag(1);
      spDynamicSkinForm1->SetSizeable(true);
      spDynamicSkinForm1->SetBorderIcons({biSystemMenu, biMinimize, biMaximize});
      // The saved values are edges, while SetBounds takes a width and a height: left 100 and right
      // 900 give a width of 800.
      SetBounds(sizableLeft, sizableTop, sizableRight - sizableLeft, sizableBottom - sizableTop);
      if (sizableMaximized) spDynamicSkinForm1->SetWindowState(wsMaximized);
    } else {
      imgResize->SetVisible(false);
      spDynamicSkinForm1->SetSizeable(false);
      spDynamicSkinForm1->SetBorderIcons({biSystemMenu, biMinimize});
      SetLeft(fixedLeft);
      SetTop(fixedTop);
      // The fixed layout restores only its position; the size is the same each time and is given
      // to both the form and its skin component.
      SetClientWidth(644);
      SetClientHeight(432);
      spDynamicSkinForm1->SetClientWidth(644);
      spDynamicSkinForm1->SetClientHeight(432);
    }
    // 5. and 6.
    IDataWriter3* dw = writer->DefaultInterface();
    // Written for ordinary tasks too, as false, so that a boot setting from the former task does
    // not carry over.
    dw->SetAdditionalParam(Bstr(u"BOOT ENABLED").Get(), Variant(IsBootTask(Task)));
    if (IsBootTask(Task)) {
      String image = ResourceFile(u"FDOEM", u"IMA");
      // With no file extracted from the resource, the bare file name is passed on instead.
      if (image.empty()) image = u"FDOEM.IMA";
      dw->SetAdditionalParam(Bstr(u"BOOT IMAGE FILE NAME").Get(), Variant(image));
    }
    dw->SetAdditionalParam(Bstr(u"ParseISOFile").Get(), Variant(true));
    WaitWriterOperation();
    // 7.
    addEnabled = true;
    acAdd->SetEnabled(true);
    acCreate->SetEnabled(true);
    imageFileName.clear();
    imageEdited = false;
    // 8.
    frmSource->fvFiles->SetNonClientWidth(0);
    // The file panel is stretched to end 9 pixels above the filter box: a filter at 300 and a
    // panel at 20 give a height of 271.
    frmSource->pnlFiles->SetHeight(frmSource->cmbFilter->Top() - frmSource->pnlFiles->Top() - 9);
    // 9.
    if (IsMp3Task(Task) || IsWmaTask(Task)) {
      lblCapt2->SetVisible(true);
      lblCaptLink->SetVisible(true);
      lblCapt2->SetCaption(
          ZorbUTILS::FormatString(msgAdvAC, IsMp3Task(Task) ? u"MP3" : u"WMA", u"", u""));
      // The link starts where the caption ends, so it is placed after the caption text is set:
      // Left 10 and Width 200 put it at 210.
      lblCaptLink->SetLeft(lblCapt2->Left() + lblCapt2->Width());
      lblCaptLink->SetTop(lblCapt2->Top());
      // Title and description move up from 14 and 35 to 8 and 28, which makes room for the extra
      // MP3 or WMA line.
      lblBold->SetTop(8);
      lblCapt->SetTop(28);
    } else {
      lblCapt2->SetVisible(false);
      lblCaptLink->SetVisible(false);
      lblBold->SetTop(14);
      lblCapt->SetTop(35);
    }
  }
  // Compared before the next line overwrites taskNumber; afterwards the two would be equal every
  // time.
  const bool changed = Task != taskNumber;
  taskNumber = Task;
  // The hint panels were set for the task before: the image-from-disc tasks never show the hint.
  if (changed) UpdateHintPanels();
  lblBold->SetCaption(Title);
  lblCapt->SetCaption(Description);
  pnlWizard->BringToFront();
  for (TspSkinSpeedButton* button :
       {tbtnCopy, tbtnCopyCD, tbtnBurnDVD, tbtnData, tbtnISO, tbtnTutorials, tbtnWWW})
    button->SetTabStop(false);
  pnlButtons->SetTabStop(false);
  // Comes last because FormShow reads taskNumber, and the notice about a wrong disc takes the
  // task's title from lblBold.
  Show();
}

// The drive scan runs only while drivePreparePending is set, so later tasks skip it and just set
// the parameter again.
void TfrmMainB::PrepareDrives() {
  IDataWriter3* dw = writer->DefaultInterface();
  if (drivePreparePending) {
    const TCursor cursor = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    try {
      WaitWriterOperation();
      SHORT count = 0;
      dw->get_driveCount(&count);
      // With no drive there is nothing to listen to or refresh, but the preparation still counts
      // as done.
      if (count != 0) {
        dw->StartReciveMediaChange();
        WaitWriterOperation();
        dw->Refresh();
        WaitWriterOperation();
        InitDriveViewIfRunning();
      }
    } catch (...) {
      // The flag is dropped on failure as well, so a scan that throws is not repeated at the next
      // show; the exception still reaches the caller.
      drivePreparePending = false;
      Screen->SetCursor(cursor);
      throw;
    }
    drivePreparePending = false;
    Screen->SetCursor(cursor);
  }
  dw->SetAdditionalParam(Bstr(u"ParseISOFile").Get(), Variant(true));
  WaitWriterOperation();
}

// Defaults come first and the task's changes second. Each control that ApplyTaskRow hides, moves
// or disables for one task has to be put back here, or the next task inherits it.
void TfrmMainB::FormShow(TObject*) {
  // 1.
  pendingNotice.clear();
  editImageMode = false;
  frameCreateCDA1->SendToBack();
  frameCreateCDA1->SetEnabled(false);
  frameCreateCDA1->SetVisible(false);
  pnlTreeListView->BringToFront();
  // The bottom edge is kept while the top moves, which undoes the taller panel of task 27. Top 60
  // and height 340 give a bottom of 400; a new top of 90 then leaves a height of 310.
  const int bottom = pnlTreeListView->Top() + pnlTreeListView->Height();
  pnlTreeListView->SetTop(pnlCmbData->Top() + pnlCmbData->Height());
  pnlTreeListView->SetHeight(bottom - pnlTreeListView->Top());
  // 2.
  cmbDrive->SetTabStop(true);
  cmbDrive->BringToFront();
  cmbDrive->SetVisible(true);
  cmbDriveISO->SetVisible(false);
  acAdd->SetVisible(true);
  acErase->SetVisible(true);
  acSettings->SetVisible(true);
  acRootLevel->SetVisible(false);
  SetBurnCaption(msgBurnDisc, cptHintBurn);
  // 3.
  int view = registry->ReadInteger(u"View", 1);
  // Only 0 (Details) and 1 (List) are accepted. A stored 2 would be the hidden Icons entry, so it
  // falls back to Details like other values out of range.
  if (view < 0 || view > 1) view = 0;
  Details1Click(View1->Items(view));
  // 4.
  for (TControl* control :
       std::initializer_list<TControl*>{frmBurnOptions->rbJoliet, frmBurnOptions->rbUDF,
                                        frmBurnOptions->lblJoliet, frmBurnOptions->lblUDF})
    control->SetEnabled(true);
  frmSource->pnlFiles->BringToFront();
  frmSource->pnlAPlayer->SetVisible(false);
  // 5.
  imgCaption->Picture()->Assign(nullptr);
  // Pictures are stored from index 0 and tasks count from 1. A task beyond the list keeps the
  // blank picture assigned above: with 20 pictures, task 34 shows none.
  if (taskNumber >= 1 && taskNumber <= ilCaption->Count()) {
    TBitmap picture;
    ilCaption->GetBitmap(taskNumber - 1, &picture);
    imgCaption->Picture()->Assign(&picture);
  }
  // 6.
  for (TspSkinSpeedButton* button :
       {tbtnCopy, tbtnCopyCD, tbtnBurnDVD, tbtnData, tbtnISO, tbtnTutorials, tbtnWWW})
    button->SetTabStop(false);
  pnlPlayAudio->SetVisible(IsMp3Task(taskNumber) || IsWmaTask(taskNumber));
  // 7.
  ApplyTaskRow();
  // 8.
  SHORT count = 0;
  // count starts at 0, so a call that does not fill it is treated as no drives.
  writer->DefaultInterface()->get_driveCount(&count);
  const bool drives = count != 0;
  if (!drives) {
    ShowMessageBox(appTitle, msgErrorNoDrives, 4, 4, 0, u"");
    Application->ProcessMessages();
  }
  // Done after ApplyTaskRow, so that without a drive it overrides the enabling of frameCreateCDA1
  // for task 4.
  pnlData->SetEnabled(drives);
  frameCopyCD1->SetEnabled(drives);
  frameCreateCDA1->SetEnabled(drives);
  // 9.
  if (frmManager) frmManager->Hide();
  // The timer puts off the pending notices until this handler has finished setting up the window.
  Timer1->SetEnabled(true);
}

// The order matters: the task's own controls, then the drives, then the button press, which
// rearranges the data panel, then the finishing touches for tasks 4 and 27, and last the check of
// the medium.
void TfrmMainB::ApplyTaskRow() {
  const TaskRow row = RowOf(taskNumber);
  switch (taskNumber) {
    case 4:
      // Set ahead of the press: tbtnCopyClick moves it to previousMode. If the pressed button
      // gives 3 as well, ShowDataPanel sees no change of mode and leaves the source browser alone.
      mode = 3;
      frameCreateCDA1->BringToFront();
      frameCreateCDA1->SetVisible(true);
      frameCreateCDA1->SetEnabled(true);
      for (TspSkinSpeedButton* button : {tbtnCopyCD, tbtnBurnDVD, tbtnData, tbtnISO})
        button->SetTabStop(true);
      for (TControl* control :
           std::initializer_list<TControl*>{frmBurnOptions->rbJoliet, frmBurnOptions->rbUDF,
                                            frmBurnOptions->lblJoliet, frmBurnOptions->lblUDF})
        control->SetEnabled(false);
      ShowBrowserAudioBar();
      break;
    case 5:
    case 6:
    case 7:
    case 8:
    case 30:
    case 31:
      ShowBrowserAudioBar();
      acRootLevel->SetVisible(true);
      break;
    case 11:
    case 12:
    case 33:
      acRootLevel->SetVisible(true);
      break;
    case 23:
    case 24:
    case 34:
      // The image from a disc: the drives are the source.
      acAdd->SetVisible(false);
      acErase->SetVisible(false);
      acSettings->SetVisible(false);
      // Called here because the general call below leaves out the image-from-disc tasks, and the
      // drives have to be ready before the button press.
      PrepareDrives();
      tbtnCopyClick(tbtnData);
      // The press can bring cmbDrive to the front, so the image drive list replaces it only
      // afterwards.
      cmbDriveISO->BringToFront();
      cmbDriveISO->SetVisible(true);
      cmbDrive->SetVisible(false);
      SetBurnCaption(msgCreate, cptHintCreate);
      break;
    case 27: {
      // The list panel grows upward to the top of the drive box while its bottom edge stays where
      // it was; FormShow shrinks it again for the next task.
      const int bottom = pnlTreeListView->Top() + pnlTreeListView->Height();
      pnlTreeListView->SetTop(cmbDrive->Top());
      pnlTreeListView->SetHeight(bottom - pnlTreeListView->Top());
      cmbDrive->SetTabStop(false);
      acErase->SetVisible(false);
      acSettings->SetVisible(false);
      if (btnAddData->CanFocus()) btnAddData->SetFocus();
      editImageMode = true;
      break;
    }
  }
  if (!IsImageFromDiscTask(taskNumber)) PrepareDrives();
  if (taskNumber == 16 || taskNumber == 17 || taskNumber == 19)
    CopySetUp(taskNumber == 17 ? u"DVD" : taskNumber == 19 ? u"BD" : u"CD");
  const TspSkinSpeedButton* buttons[] = {tbtnCopy, tbtnCopyCD, tbtnBurnDVD, tbtnData, tbtnISO};
  // Index 0 stands for no press, so tbtnCopy is in the array only to keep the other positions in
  // step with the panel kinds.
  if (row.panel > 0) tbtnCopyClick(const_cast<TspSkinSpeedButton*>(buttons[row.panel]));
  if (taskNumber == 4) {
    frameCreateCDA1->FinishDetectDrives();
    frmAudioOptions->LoadSettings();
  }
  if (taskNumber == 27) {
    // Maximum and critical position are the same, so the critical mark lies at the very end of the
    // scale. The scale is set before UpdateUsedSize refreshes the used size.
    scSize->SetRecalcFramerate(1024);
    scSize->SetScaleType(5);
    scSize->SetMaxPos(51200);
    scSize->SetCriticalPos(51200);
    scSize->SetStringAddition(u" Gb");
    UpdateHintPanels();
    UpdateUsedSize();
    SetBurnCaption(msgSaveISO, cptHintSave);
  }
  // Three outcomes: no recognised medium sets up the expected medium's status if the row asks for
  // it, a matching medium does nothing, and a different one prepares a notice. Tasks without an
  // expected medium skip the check.
  if (row.expected) {
    String kind;
    const LONG type = DiscKindName(writer->DefaultInterface(), kind);
    if (type == dtNone || type == dtUnidentified) {
      if (row.noMediumSetup) {
        LONG state = 0;
        writer->DefaultInterface()->get_cdState(&state);
        const String expected = row.expected;
        if (expected == u"CD")
          SetupCDMedium(state, false);
        else if (expected == u"DVD")
          SetupDVDMedium(state, false, false);
        else
          SetupBDMedium(state, false, false);
      }
    } else if (!kind.empty() && kind != row.expected) {
      // The two tasks 13 and 14 have their own text for a Blu-ray. Otherwise task 1 with a DVD
      // inserted gets the general text, with "@" replaced by the task title and "#" by "DVD".
      if ((taskNumber == 13 || taskNumber == 14) && kind == u"Blu-Ray") {
        pendingNotice = msgBootableBD;
      } else {
        // "@" and "#" have no case: ignoring it changes nothing.
        pendingNotice =
            ReplaceAll(ReplaceAll(msgDiscDoesntCorrespond, u"@", lblBold->Caption()), u"#", kind);
      }
    }
  }
}

// Both writers, the form's and the audio frame's, stop reporting media changes before the copy
// drives are initialised. FormHide starts both again.
void TfrmMainB::CopySetUp(const String& Medium) {
  writer->DefaultInterface()->StopReciveMediaChange();
  WaitWriterOperation();
  frameCreateCDA1->writer->DefaultInterface()->StopReciveMediaChange();
  frameCreateCDA1->WaitOperation();
  frameCopyCD1->UpdateOptions();
  // The text is built from the stored caption, not from the one on screen. After a DVD task the
  // screen text no longer holds "CD", so a following Blu-ray task would find nothing to replace.
  frameCopyCD1->chIgnoreReadErrors->SetCaption(
      ReplaceAll(frameCopyCD1->ignoreReadErrorsCaption, u"CD", Medium));
  frameCopyCD1->lblNote3Message->SetCaption(ReplaceAll(frameCopyCD1->note3Caption, u"CD", Medium));
  frmCopyCDProcess->InitDrives();
}

void TfrmMainB::Timer1Timer(TObject*) {
  // Switched off first, so the timer runs once per show and cannot fire again while a message box
  // is open.
  Timer1->SetEnabled(false);
  if (Application->Terminated()) return;
  if (!frameCreateCDA1->wmaAvailable && IsWmaTask(taskNumber)) {
    // The runtime's download address is a setting: without one the notice has no link.
    const String address = registry->ReadString(u"WMFDistURL", u"");
    if (address.empty())
      ShowMessageBox(appTitle, frameCreateCDA1->msgWMA, 4, 4, 0, u"");
    else
      ShowLinkMessageBox(appTitle, frameCreateCDA1->msgWMA, 4, 4, 0,
                         Text(u"msgDownload", u"Download now..."), address, u"");
  }
  if (!pendingNotice.empty()) ShowMessageBox(appTitle, pendingNotice, 1, 4, 0, u"");
  if (refreshDriveOnShow) cmbDriveClick(cmbDrive);
}

// Undoes what the show started: previews stop, both writers listen for media changes again, and
// the manager window returns unless the application is ending. During destruction nothing is
// touched.
void TfrmMainB::FormHide(TObject*) {
  if (FDestroying) return;
  preview->btnStopFileClick(nullptr);
  frameCreateCDA1->btnStopFileClick(nullptr);
  writer->DefaultInterface()->StartReciveMediaChange();
  WaitWriterOperation();
  frameCreateCDA1->writer->DefaultInterface()->StartReciveMediaChange();
  frameCreateCDA1->WaitOperation();
  if (frmSource && frmSource->Visible()) frmSource->Close();
  if (frmManager) {
    frmManager->SetReady(true);
    if (!Application->Terminated()) frmManager->Show();
  }
}

// Each layout keeps its own position. A maximized window leaves the saved edges alone, so the last
// normal bounds survive for the next resizable task.
void TfrmMainB::FormClose(TObject*, TCloseAction&) {
  if (imgResize->Tag() == 0) {
    fixedLeft = Left();
    fixedTop = Top();
  } else if (spDynamicSkinForm1->WindowState() != wsMaximized) {
    sizableLeft = Left();
    sizableTop = Top();
    sizableRight = Left() + Width();
    sizableBottom = Top() + Height();
  }
  // The fixed layout keeps the former value, so visiting a fixed task does not forget that the
  // resizable one was maximized.
  sizableMaximized =
      imgResize->Tag() != 0 ? spDynamicSkinForm1->WindowState() == wsMaximized : sizableMaximized;
  for (int i = 0; i < View1->Count(); ++i) {
    if (View1->Items(i)->Checked()) {
      // The index stored here is the one FormShow passes to View1->Items, so the order of the View
      // menu entries is part of the saved setting.
      registry->WriteInteger(u"View", i);
      break;
    }
  }
}

void TfrmMainB::FormResize(TObject*) {
  // A resize can arrive while the form is still being built, before these controls exist.
  if (!pnlTV || !sptrSplitter) return;
  const int minimum = sptrSplitter->MinSize();
  const int client = pnlTreeListView->ClientWidth();
  // Keeps the splitter's minimum free for the file list. With client 600, splitter at 560, width 4
  // and minimum 40, the sum 604 is too large, so the tree becomes 556 wide. A very small window
  // gives 0, not a negative width.
  if (sptrSplitter->Left() + sptrSplitter->Width() + minimum >= client)
    pnlTV->SetWidth(std::max(client - minimum - sptrSplitter->Width(), 0));
  sptrSplitter->SetLeft(pnlTV->Left() + pnlTV->Width());
}

void TfrmMainB::FormShortCut(TWMKey& Msg, bool&) {
  // Other keys pass through, and the handled flag is left as it came in. An open source browser
  // takes precedence over the topic of the current panel.
  if (Msg.CharCode() != VK_F1) return;
  if (frmSource && frmSource->Visible())
    ShowHelpTopic(u"::/Velmar/Working/adding.htm");
  else
    ShowHelpTopic(PanelHelpTopic(mode));
}

// Also called directly with a button, not just by a click. Sender must be a TspSkinSpeedButton,
// because the cast is unchecked.
void TfrmMainB::tbtnCopyClick(TObject* Sender) {
  if (Sender == tbtnCopy) return;
  auto* clicked = static_cast<TspSkinSpeedButton*>(Sender);
  for (TspSkinSpeedButton* button : {tbtnCopy, tbtnCopyCD, tbtnBurnDVD, tbtnData, tbtnISO})
    if (button->Tag() == 1) button->SetDown(false);
  clicked->SetDown(true);
  // The old mode is saved before the new one is read from TabOrder. The buttons' tab order
  // therefore decides which panel opens; changing it changes the modes.
  previousMode = mode;
  mode = clicked->TabOrder();
  ApplyPanelKind();
}

// Modes outside 1 to 4 leave the current panel as it is.
void TfrmMainB::ApplyPanelKind() {
  if (mode == 1)
    ShowCopyFrame();
  else if (mode >= 2 && mode <= 4)
    ShowDataPanel();
}

void TfrmMainB::ShowCopyFrame() {
  // The source browser feeds the data panel, which is hidden below, so it is closed first.
  if (frmSource && frmSource->Visible()) frmSource->Close();
  frameCopyCD1->BringToFront();
  frameCopyCD1->SetVisible(true);
  pnlData->SetVisible(false);
  if (tbtnCopyCD->Visible() && tbtnCopyCD->CanFocus()) tbtnCopyCD->SetFocus();
  Application->ProcessMessages();
}

// Brings the shared data panel into the state for mode 2, 3 or 4. For task 4 the panel is made
// visible but not raised, so it does not cover frameCreateCDA1.
void TfrmMainB::ShowDataPanel() {
  // 1.
  if (taskNumber != 4) pnlData->BringToFront();
  frameCopyCD1->SetVisible(false);
  pnlData->SetVisible(true);
  Application->ProcessMessages();
  // 2.
  const bool editable = mode == 3 || mode == 4;
  // Rename and delete need both an editable mode and a selection; the list and the tree are judged
  // separately.
  const bool listEntry = lvFolders->Selected() != nullptr;
  const bool treeNode = tvFolders->Selected() != nullptr;
  acRenameList->SetEnabled(editable && listEntry);
  acDelete->SetEnabled(editable && listEntry);
  acRenameTree->SetEnabled(editable && treeNode);
  acDeleteNode->SetEnabled(editable && treeNode);
  acCreate->SetEnabled(editable || taskNumber == 32);
  // 3. to 6.
  if (mode != 3) RemoveSessionItems();
  // Content gathered under another kind stays but counts as foreign: contentKind 3 shown in mode 2
  // is drawn silver. A contentKind of -1 means no content and is not foreign.
  foreignContent = contentKind != -1 && contentKind != mode;
  // Repeating the same mode keeps an imported session and the source browser's setup.
  if (mode != previousMode) {
    sessionImported = false;
    acHideSession->SetVisible(false);
    ConfigureSourceBrowser();
  }
  // Row colours depend on mode and foreignContent, so the list is repainted after both are
  // settled.
  lvFolders->Invalidate();
  // 7.
  const auto focus = [](TspSkinSpeedButton* button) {
    if (button->Visible() && button->CanFocus()) button->SetFocus();
  };
  switch (mode) {
    case 2:
      cmbDrive->BringToFront();
      cmbDrive->SetVisible(true);
      cmbDriveISO->SetVisible(false);
      acAddISO->SetVisible(false);
      acAdd->SetCaption((taskNumber == 32 ? msgOpenBD : msgOpenDVD) + u"...");
      acAdd->SetHint(taskNumber == 32 ? cptHintAddBD : cptHintAddDVD);
      FollowAction(btnAddData, acAdd);
      btnAddData->SetImageIndex(2);
      focus(tbtnBurnDVD);
      cmbDriveClick(cmbDrive);
      break;
    case 3:
      cmbDrive->BringToFront();
      cmbDrive->SetVisible(true);
      cmbDriveISO->SetVisible(false);
      acAdd->SetCaption(msgAddFiles + u"...");
      acAdd->SetHint(cptHintAddData);
      FollowAction(btnAddData, acAdd);
      btnAddData->SetImageIndex(1);
      cmbDriveClick(cmbDrive);
      focus(tbtnData);
      break;
    case 4:
      cmbDriveISO->BringToFront();
      cmbDriveISO->SetVisible(true);
      cmbDrive->SetVisible(false);
      acAddISO->SetVisible(true);
      acAdd->SetCaption(msgAddFiles + u"...");
      acAdd->SetHint(taskNumber == 27 ? cptHintSave : cptHintAddData);
      // These three tasks let the button add an image; other tasks in this mode, such as 27, let
      // it open an ISO file and give it that caption.
      if (taskNumber == 25 || taskNumber == 26 || taskNumber == 35) {
        FollowAction(btnAddData, acAddImage);
      } else {
        FollowAction(btnAddData, acAddISO);
        btnAddData->SetCaption(msgOpenISO);
      }
      btnAddData->SetImageIndex(0);
      cmbDriveClick(cmbDriveISO);
      focus(tbtnISO);
      break;
  }
  // 8.
  Application->ProcessMessages();
}
