// The task window's pre-burn check and its burn, settings and root-level commands.
#include "brennor/AudioPreview.h"
#include "brennor/Burnoptions.h"
#include "brennor/Common.h"
#include "brennor/DiscTypes.h"
#include "brennor/Main.h"
#include "brennor/Manager.h"
#include "brennor/Mymessagedlg.h"
#include "brennor/ProcessWindows.h"
#include "kyt-media/SpKytScale.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/win/Drives.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "shared/Zorbshell.h"
#include "shared/Zorbstrings.h"

// acBurnExecute uses this to decide whether to offer moving files to the root level.
bool IsMusicOrPhotoTask(TaskNumber Task) {
  switch (Task) {
    case 5: case 6: case 7: case 8: case 11: case 12: case 30: case 31: case 33: return true;
    default: return false;
  }
}

namespace {

// CheckBeforeBurn offers overburning for these four types and no others; double-layer discs are
// not among them.
bool IsSingleLayerDVDRecordable(LONG Type) {
  return Type == dtDVDMinusR || Type == dtDVDPlusR || Type == dtDVDMinusRW || Type == dtDVDPlusRW;
}

}  // namespace

String TfrmMainB::Text(const char16_t* Key, const char16_t* English) {
  return LoadLangText(siLang1, Key, English);
}

// Returns true when burning may go on. The branches form one chain, so the first problem found is
// the one shown and their order matters. statusText is compared with the translated messages
// themselves, so it has to be set from those same strings.
bool TfrmMainB::CheckBeforeBurn() {
  IDataWriter3* dw = writer->DefaultInterface();
  LONG discType = 0;
  LONG state = 0;
  dw->get_discType(&discType);
  dw->get_cdState(&state);
  const String noDiscAct = Text(u"msgDlgNoDiscAct", u"Insert disc");
  const String notWritableAct = Text(u"msgDlgNotWritableAct", u"Insert another disc");
  const String addFilesAct = Text(u"msgDlgAddFilesAct", u"Add files");
  // Joins a status and a remedy: "No disc" and "Insert disc" give "No disc!", a blank line, and
  // "Insert disc."
  const auto problem = [](const String& Status, const String& Action) {
    return Status + u"!\n\n" + Action + u".";
  };
  const bool boot = IsBootTask(taskNumber);
  String message;
  if (IsImageFromDiscTask(taskNumber)) {
    // 1.
    if (discType == 0)
      message = problem(msgDlgNoDisc, noDiscAct);
    else if (state == 0 || state == 3)
      message = problem(msgDiscEmpty + u", " + msgDlgAddFilesCreate, notWritableAct);
  } else if (boot && (discType == dtBDROM || discType == dtBDR || discType == dtBDRE ||
                               discType == dtBDRDL || discType == dtBDREDL)) {
    // 2. A boot disc on a Blu-ray medium is not checked further.
  } else if (statusText == msgDlgNoDisc && !toImageFile) {
    // An image file as output needs no disc, so toImageFile switches off this test and the one for
    // a disc that is not writable.
    message = problem(msgDlgNoDisc, noDiscAct);
  } else if (statusText == msgDlgAddISOEdit && imageFileName.empty()) {
    message = problem(msgDlgAddISOEdit, msgOpenISO);
  } else if (statusText == msgDlgNotWritable && !toImageFile) {
    message = problem(msgDlgNotWritable, notWritableAct);
  } else if ((statusText == msgDlgAddFilesBurn || foreignContent) && !toImageFile && !boot) {
    // foreignContent counts like an empty compilation here, and AddSources clears it when files
    // are added. Boot tasks may go on without files.
    message = problem(msgDlgAddFilesBurn, addFilesAct);
  } else if (toImageFile && (statusText == msgDlgAddFilesCreate || foreignContent)) {
    message = problem(msgDlgAddFilesCreate, addFilesAct);
  } else {
    // 8.
    const int critical = scSize->CriticalPos();
    const int end = scSize->EndSelect();
    // A critical position of -1 switches the size test off.
    if (critical != -1 && critical < end) {
      // On these discs a slight excess is left to the user. With the limit at 4362, an end of 4380
      // brings up the overburn question, while 4500 is past 4403.2 and is refused with the message
      // below.
      if (IsSingleLayerDVDRecordable(discType) && critical == 4362 && end <= 4403.2) {
        const bool overburn =
            ShowMessageBox(appTitle,
                           Text(u"msgChangeCapacity",
                                u"The added data exceed the disc capacity. Nethertheless you can "
                                u"try and overburn the disc. In this case the recorded disc might "
                                u"become unreadable on some drives. Continue with the disc "
                                u"burning?"),
                           4, 2, 0, u"") == mrYes;
        Application->ProcessMessages();
        return overburn;
      }
      message = Text(u"msgAvailableDiscSize",
                     u"The selected files size exceeds the available space on the disc.");
    } else if (toImageFile) {
      // ItemIndex is -1 when nothing is selected, so the range is checked before the entry's
      // object is fetched.
      const int index = cmbDrive->ItemIndex();
      const auto* entry = index >= 0 && index < cmbDrive->Items()->Count()
                              ? static_cast<SourceInfo*>(cmbDrive->Items()->Objects(index))
                              : nullptr;
      // The question comes up when the selected entry is an image file that already exists.
      // Refusing it ends the check without a further message.
      if (entry && entry->kind == SourceInfo::ImageFile && ZorbUTILS::FileExists(entry->path) == 1 &&
          !AskReplaceImage())
        return false;
    }
  }
  // 9.
  if (!message.empty()) {
    ShowMessageBox(appTitle, message, 4, 4, 0, u"");
    Application->ProcessMessages();
    return false;
  }
  if (taskNumber == 27 && !imageEdited)
    return ShowMessageBox(appTitle,
                          Text(u"msgISOWasNotEdited",
                               u"ISO-image has not been edited. Continue with saving?"),
                          3, 2, 0, u"") == mrYes;
  return true;
}

// Runs from the checks through the questions and options to the write window; a refusal or cancel
// along the way returns before anything is written. Task 4 works with the audio frame's own writer
// and options window, the other tasks with the main ones.
void TfrmMainB::acBurnExecute(TObject*) {
  IDataWriter3* dw = writer->DefaultInterface();
  const bool audio = taskNumber == 4;
  // 1. Both previews stop; the source browser goes.
  preview->btnStopFileClick(nullptr);
  frameCreateCDA1->btnStopFileClick(nullptr);
  if (frmSource->Visible()) frmSource->Close();
  // 2.
  LONG state = 0;
  if (audio) {
    TframeCreateCDA& frame = *frameCreateCDA1;
    // A text left in burnBlockText is both the reason for refusing and the message shown.
    if (!frame.burnBlockText.empty()) {
      ShowMessageBox(appTitle, frame.burnBlockText, 4, 4, 0, u"");
      Application->ProcessMessages();
      return;
    }
    // Counted in sectors with the tracks' gaps: the scale's rounded MiB would let a few through.
    if (!frame.CompilationFits() || frame.scSize->EndSelect() < 0) {
      ShowMessageBox(appTitle, frame.msgDiscSize, 4, 4, 0, u"");
      return;
    }
    frame.writer->DefaultInterface()->get_cdState(&state);
  } else {
    if (!CheckBeforeBurn()) return;
    dw->get_cdState(&state);
  }
  // 3. The write window erases; here the user is only asked.
  if ((audio && state != 0 && state != 3) ||
      (!audio && !IsImageFromDiscTask(taskNumber) && taskNumber != 27 && !toImageFile && !erasing &&
       (state == 2 || (mode != 3 && state != 0 && state != 3) ||
        (mode == 3 && state == 1 && !sessionImported && DiscWriteKind(dw) == 2)))) {
    // Audio asks for any state but 0 and 3. Other tasks ask for state 2, and outside mode 3 for
    // any state but 0 and 3. In mode 3, state 1 leads here when no session was imported and
    // DiscWriteKind gives 2. Image tasks, image output, task 27 and a running erase never ask.
    const int answer = ShowMessageBox(
        appTitle, Text(u"msgDiscIsNotEmpty", u"Disc is not empty. ERASE the disc?"), 3, 2, 0, u"");
    Application->ProcessMessages();
    if (answer != mrYes) return;
  }
  // 4.
  if (mode == 3 && IsMusicOrPhotoTask(taskNumber)) {
    // The writer is moved to the root for the folder test, so its position is kept and restored
    // before the user is asked.
    LONG current = 0;
    dw->get_itemID(&current);
    dw->ItemMoveToRoot();
    WaitWriterBrief();
    const bool folderAtRoot = HasFolderChildren();
    dw->ItemMoveToID(current);
    if (folderAtRoot) {
      const int answer = ShowMessageBox(
          appTitle,
          Text(u"msgDlgFirstLevel",
               u"Would you like to move all files to the root level? It might be necessary for "
               u"proper playback on some players."),
          3, 3, 0, u"");
      // Cancel gives up the burn, Yes flattens the compilation first, and No burns the folders as
      // they are.
      if (answer == mrCancel) return;
      if (answer == mrYes) acRootLevelExecute(this);
    }
  }
  // 5. An image file as output needs no options.
  if (audio) {
    // acSettingsExecute shows this same window, so the captions are changed for this one showing
    // and put back right after it, before the result is tested. A return on cancel would otherwise
    // leave the burn captions in the settings window.
    const String closeCaption = frmAudioOptions->btnClose->Caption();
    frmAudioOptions->btnBurn->SetCaption(frmAudioOptions->confirmText);
    frmAudioOptions->btnClose->SetCaption(Text(u"msgCancel", u"Cancel"));
    const int result = frmAudioOptions->ShowModal();
    frmAudioOptions->btnClose->SetCaption(closeCaption);
    frmAudioOptions->btnBurn->SetCaption(u"OK");
    if (result == mrCancel) return;
  } else if (!IsImageFromDiscTask(taskNumber) && taskNumber != 27 && btnBurn->Caption() != msgCreate) {
    LONG discType = 0;
    // The disc type is read just before the options appear, so the notice about closing the disc
    // comes ahead of the choices made there.
    dw->get_discType(&discType);
    if (discType == dtBDR || discType == dtBDRDL)
      ShowMessageBox(appTitle,
                     Text(u"msgAlwaysFinalize",
                          u"This disc type does not allow multisession. The disc will be closed "
                          u"after burning is done."),
                     1, 4, 0, u"");
    // The same borrowing and restoring of captions as for the audio options above.
    const String closeCaption = frmBurnOptions->btnClose->Caption();
    frmBurnOptions->btnBurn->SetCaption(frmBurnOptions->confirmText);
    frmBurnOptions->btnClose->SetCaption(Text(u"msgCancel", u"Cancel"));
    const int result = frmBurnOptions->ShowModal();
    frmBurnOptions->btnClose->SetCaption(closeCaption);
    frmBurnOptions->btnBurn->SetCaption(u"OK");
    if (result == mrCancel) return;
  }
  // 6.
  writeErrorText.clear();
  // Text and code are cleared before the write window opens, so what step 10 reports belongs to
  // this run.
  writeErrorCode = 0;
  writeResultKept = false;
  // 7.
  if (IsImageFromDiscTask(taskNumber) && !PrepareImageFromDisc()) return;
  // 8.
  if (taskNumber == 27 && !ChooseEditedImageName()) return;
  // 9.
  frmWrite->ShowModal();
  Application->ProcessMessages();
  Application->SetTitle(u"Zorb Brennor");
  // The image's items still name their places in the old file: the saved one is read afresh.
  if (taskNumber == 27 && frmWrite->succeeded && writeErrorCode == 0 && !imageFileName.empty())
    ImportImage(imageFileName);
  // 10.
  if (writeErrorText.empty()) return;
  // An error with a code offers help, opened by answer 4. A text without a code is shown as a
  // plain message.
  if (writeErrorCode != 0) {
    if (ShowMessageBox(appTitle, writeErrorText, 2, 9, 0, u"") == 4) ShowErrorHelp(writeErrorCode);
  } else {
    ShowMessageBox(appTitle, writeErrorText, 6, 4, 0, u"");
  }
}

// Shared by CheckBeforeBurn and ChooseEditedImageName. PrepareImageFromDisc does without it
// because its save dialog asks about overwriting itself.
bool TfrmMainB::AskReplaceImage() {
  return ShowMessageBox(appTitle,
                        Text(u"msgDestExists",
                             u"The destination image file already exists.\nDo you want to "
                             u"replace it?"),
                        4, 2, 0, u"") == mrYes;
}

// Settles the name for an edited image: "disc.img" becomes "disc.iso" once the user agrees, while
// a name already ending in .iso is kept and its file is replaced without a question. imageFileName
// changes after the last question, so a refusal leaves it untouched.
bool TfrmMainB::ChooseEditedImageName() {
  String target = imageFileName;
  if (!SameText(ExtractFileExt(target), u".iso")) {
    if (ShowMessageBox(appTitle,
                       Text(u"msgChangeISOExt",
                            u"This disc image will be saved in a new file with ISO format. "
                            u"Continue with saving?"),
                       3, 2, 0, u"") != mrYes)
      return false;
    target = ChangeFileExt(target, u".iso");
  }
  // Another file of that name is not written over unasked.
  if (target != imageFileName && ZorbUTILS::FileExists(target) == 1 && !AskReplaceImage())
    return false;
  imageFileName = target;
  return true;
}

// Readies the drive, checks that the disc can become an image and asks where to save it. On
// success imageFileName holds the path; false at any stage makes acBurnExecute stop before the
// write window.
bool TfrmMainB::PrepareImageFromDisc() {
  IAnvikDrive* core = drive->DefaultInterface();
  // a. One detection per run; a failed one is tried again next time.
  WaitDriveOperation();
  if (!imageDrivesDetected) {
    core->DetectDrives();
    imageDrivesDetected = WaitDriveOperation();
    if (!imageDrivesDetected) return false;
  }
  // b.
  SHORT count = 0;
  core->get_driveCount(&count);
  const int index = cmbDriveISO->ItemIndex();
  // The list may hold more rows than there are detected drives, so the index is capped at the last
  // drive: row 3 with 2 drives selects drive 1.
  core->put_driveNum(static_cast<SHORT>(index < count ? index : count - 1));
  core->Refresh();
  if (!WaitDriveOperation()) return false;
  ComPtr<IAnvikReaderCD> reader;
  core->get_ICDReader(reader.GetAddressOf());
  if (!reader) return false;
  // The reader has to finish this refresh before the track type and session count below are read.
  reader->RefreshCD();
  if (!WaitDriveOperation()) return false;
  // c. Only a data track of a one-session disc makes an image; copying takes the rest.
  LONG trackType = 0;
  LONG sessions = 0;
  reader->get_cdSessionTrackType(&trackType);
  // The session count is read for track type 2 alone. For other types it stays 0, and the type by
  // itself leads to the refusal.
  if (trackType == 2) reader->get_cdSessionCount(&sessions);
  if (trackType != 2 || sessions > 1) {
    String kind;
    DiscKindName(writer->DefaultInterface(), kind);
    // The message names the copy task that suits the disc: 17 for DVD, 19 for Blu-Ray, 16 for
    // anything else. The manager's name list starts at 0, so task 17 is found at index 16; without
    // a manager the default name serves.
    const TaskNumber copyTask = kind == u"DVD" ? 17 : kind == u"Blu-Ray" ? 19 : 16;
    const String copyName = frmManager ? frmManager->TaskNames()->Strings(copyTask - 1)
                                       : String(DefaultTexts(copyTask).Name);
    ShowMessageBox(appTitle,
                   ZorbUTILS::FormatString(
                       Text(u"msgCannotCreateISO",
                            u"It is impossible to create an image from this disc. Use the task "
                            u"'%1' to copy this disc."),
                       copyName, u"", u""),
                   4, 4, 0, u"");
    return false;
  }
  // d.
  LONG discType = 0;
  LONG tracks = 0;
  core->get_discType(&discType);
  reader->get_cdSessionTrackCount(&tracks);
  // For the listed types, more than one track brings up the notice that just the first session can
  // be saved. Any answer but OK stops here.
  if (tracks > 1 && (discType == dtCDR || discType == dtCDRW || discType == dtDVDPlusR ||
                     discType == dtDVDMinusR || discType == dtDVDPlusRDL) &&
      ShowMessageBox(appTitle,
                     Text(u"msgISOManySessions",
                          u"The disc contains several sessions. You can create an ISO-image for "
                          u"the first session only."),
                     4, 8, 0, u"") != mrOk)
    return false;
  // e.
  SaveDialog1->SetTitle(msgSaveISO);
  SaveDialog1->SetFileName(u"Image.iso");
  SaveDialog1->SetFilter(msgISOImage + u" (*.iso)|*.iso");
  SaveDialog1->SetDefaultExt(u"iso");
  // The overwrite prompt is switched on for this use and taken off again in step g, so the
  // dialog's other uses do not inherit it.
  SaveDialog1->SetOptions(SaveDialog1->Options() + TOpenOptions{TOpenOption::ofOverwritePrompt});
  // f.
  imageFileName.clear();
  // Asks again until a usable folder is chosen or the dialog is cancelled. The name was cleared
  // beforehand, so after a cancel it is still empty.
  for (;;) {
    if (!SaveDialog1->Execute()) {
      Application->ProcessMessages();
      break;
    }
    const String chosen = SaveDialog1->FileName();
    const String folder = ExtractFileDir(chosen);
    // This test comes before the one for existence, because a folder on an optical drive may well
    // exist and still cannot take the image.
    if (GetDriveTypeW(folder.c_str()) == DRIVE_CDROM) {
      ShowMessageBox(appTitle,
                     Text(u"msgPathIsCDROM",
                          u"The disc image path cannot be on a CD/DVD-ROM. Please select another "
                          u"path."),
                     4, 4, 0, u"");
    } else if (ZorbUTILS::DirectoryExists(folder)) {
      imageFileName = chosen;
      Application->ProcessMessages();
      break;
    } else {
      ShowMessageBox(appTitle,
                     Text(u"msgPathDoesntExist",
                          u"The selected folder does not exist. Please select another path."),
                     4, 4, 0, u"");
    }
    Application->ProcessMessages();
  }
  // g.
  SaveDialog1->SetOptions(SaveDialog1->Options() - TOpenOptions{TOpenOption::ofOverwritePrompt});
  // An empty name stands for a cancelled dialog.
  return !imageFileName.empty();
}

// Opens the same options windows as the burn does. The captions need no change here, since
// acBurnExecute restores them after each use.
void TfrmMainB::acSettingsExecute(TObject*) {
  preview->btnStopFileClick(nullptr);
  frameCreateCDA1->btnStopFileClick(nullptr);
  if (taskNumber == 4)
    frmAudioOptions->ShowModal();
  else
    frmBurnOptions->ShowModal();
  Application->ProcessMessages();
}

// Stops both previews and closes the source browser first, as the burn does. The completion
// message appears when the erase window closes with mrOk.
void TfrmMainB::acEraseExecute(TObject*) {
  preview->btnStopFileClick(nullptr);
  frameCreateCDA1->btnStopFileClick(nullptr);
  if (frmSource->Visible()) frmSource->Close();
  if (frmErase->ShowModal() == mrOk) ShowMessageBox(appTitle, msgErasingComplete, 6, 4, 0, u"");
}

// Reached as a command and from acBurnExecute, which calls it before writing when the user agrees
// to flatten the compilation. The waits on both sides keep the change apart from other writer
// operations.
void TfrmMainB::acRootLevelExecute(TObject*) {
  IDataWriter3* dw = writer->DefaultInterface();
  WaitWriterOperation();
  dw->SetAdditionalParam(Bstr(u"Common level").Get(), Variant(LONG{0}));
  WaitWriterOperation();
  if (TTreeNode* root = tvFolders->Items()->GetFirstNode()) {
    // The tree still shows the folders from before the change, so the root's children are loaded
    // again and the root is displayed. An empty tree needs neither.
    LoadNodeChildren(root);
    tvFoldersChange(tvFolders, root);
  }
}
