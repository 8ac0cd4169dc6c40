// The medium in the current drive: its texts, the capacity scale, whether it can be written, the
// offer to import its last session, and the used-size mark.

#include "brennor/DiscTypes.h"
#include "brennor/Main.h"
#include "brennor/Manager.h"
#include "brennor/Mymessagedlg.h"
#include "brennor/ProcessWindows.h"
#include "kyt-media/SpKytScale.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/TreeView.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/Drives.h"
#include "platform/win/WinMath.h"

namespace {

// Restores the screen cursor when it goes.
class HourGlass {
 public:
  HourGlass() : old_(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
  ~HourGlass() { Restore(); }
  // May run early and then again from the destructor; both times it sets the same saved cursor.
  // ImportLastSession uses this to show its question without the hourglass.
  void Restore() { Screen->SetCursor(old_); }
  HourGlass(const HourGlass&) = delete;
  HourGlass& operator=(const HourGlass&) = delete;

 private:
  TCursor old_;
};

// Takes an integer in whichever width the writer returns it; 64-bit values are cut to LONG. A
// value of another type, or an empty one, gives 0, which ImportLastSession reads as Joliet. A true
// boolean gives 1, not the -1 it is stored as.
LONG IntegerOf(const VARIANT& value) {
  switch (value.vt) {
    case VT_I4:
      return value.lVal;
    case VT_UI4:
      return static_cast<LONG>(value.ulVal);
    case VT_I8:
      return static_cast<LONG>(value.llVal);
    case VT_I2:
      return value.iVal;
    case VT_BOOL:
      return value.boolVal != VARIANT_FALSE ? 1 : 0;
    default:
      return 0;
  }
}

// Ends the walk over the top-level items in RemoveSessionItems.
constexpr LONG kNoMoreItems = 3847;

// An item move that lands on an item.
bool Found(LONG Error) { return Error == 0 || Error == 3840; }

}  // namespace

void TfrmMainB::writerMediaChange(TObject*) {
  if (firstMediaChange) {
    // The first event is used up here without a reload; later ones go on.
    firstMediaChange = false;
    return;
  }
  // A change while the erase waits is covered by the reload or the eject that ends the erase.
  if (mediaChangeHeld) return;
  ReloadDriveState();
}

// Wraps RefreshDrive in the busy state, and first waits for an operation that may still be
// running. The information window is updated afterwards, so it shows the new medium.
void TfrmMainB::ReloadDriveState() {
  sessionImported = false;
  acHideSession->SetVisible(false);
  SetBusy(true);
  WaitWriterOperation();
  RefreshDrive();
  frmBurnOptions->speedListDrive = -1;
  frmInfo->ShowDriveInfo();
  SetBusy(false);
}

// Reads the drive anew. UpdateDiscInfo in the middle can go as far as offering the last session
// for import, so the lines before it prepare what ImportLastSession depends on.
void TfrmMainB::RefreshDrive() {
  IDataWriter3* dw = writer->DefaultInterface();
  dw->Refresh();
  WaitWriterOperation();
  // Must be set before UpdateDiscInfo, because ImportLastSession returns without importing while
  // it is false.
  driveStateRead = true;
  // Cleared before UpdateDiscInfo and not after it, since an import made there sets it again.
  sessionImported = false;
  acHideSession->SetVisible(false);
  Bstr letter;
  dw->get_driveLetter(letter.ReleaseAndGetAddressOf());
  // RemoveSessionItems later recognises the items of the session by this label.
  discLabel = VolumeLabelOf(letter.ToString());
  UpdateDiscInfo();
  UpdateUsedSize();
  UpdateHintPanels();
  RebuildViews();
  RepaintDriveLists();
}

// Uses only the first character, so "E: Recorder" is looked up as "E:\". With an empty letter the
// volume is not queried, because that test comes first.
String TfrmMainB::VolumeLabelOf(const String& DriveLetter) {
  const String root = DriveLetter.substr(0, 1) + u":\\";
  char16_t name[MAX_PATH + 1] = {};
  // A disc without a label is named as the writer names its items: "My Disc".
  if (DriveLetter.empty() ||
      !GetVolumeInformationW(root.c_str(), name, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr,
                             0) ||
      name[0] == 0)
    return msgMyDisc;
  return name;
}

// Starts from "not writable" with the erase button off. The rewritable types turn the button on,
// and the SetupXXMedium calls turn discWritable on through SetDiscStatus when the state allows it.
// What is still not writable at the end, such as a ROM disc, gets status 1.
void TfrmMainB::UpdateDiscInfo() {
  IDataWriter3* dw = writer->DefaultInterface();
  LONG type = 0;
  LONG state = 0;
  dw->get_discType(&type);
  dw->get_cdState(&state);
  discStateText.clear();
  discTypeText.clear();
  ClearDiscStatus();
  frmErase->btnErase->SetEnabled(false);
  const auto eraseButton = [] { frmErase->btnErase->SetEnabled(true); };
  switch (type) {
    case dtNone: {
      discTypeText = msgNoDisc;
      SetDiscStatus(2);
      statusText = readyText = msgDlgNoDisc;
      RepaintDriveLists();
      struct Row {
        int framerate, scaleType, maximum;
        const char16_t* unit;
        const char16_t* speed;
        double speedUnit;
      };
      static constexpr Row cd{1, 0, 950, u" Mb", u"( CD 1x = 176.4 Kb/sec )", 176.4};
      static constexpr Row dvd{1024, 5, 5120, u" Gb", u"( DVD 1x = 1350 Kb/sec )", 1350};
      static constexpr Row bd{1024, 5, 26624, u" Gb", u"( BD 1x = 36 Mb/sec )", 4495};
      const Row* row = nullptr;
      // Without a disc the scale follows the task. A capacity of 4362 gives the DVD scale up to
      // 5120, with the critical mark at 4362, because DiscCapacityMB falls back to the same task
      // capacity. A capacity that is not listed leaves the scale as it was.
      switch (TaskCapacityMB(0)) {
        case 702:
          row = &cd;
          break;
        case 4362:
          row = &dvd;
          break;
        case 22732:
          row = &bd;
          break;
      }
      if (!row) return;
      scSize->SetRecalcFramerate(row->framerate);
      scSize->SetScaleType(row->scaleType);
      scSize->SetMaxPos(row->maximum);
      scSize->SetCriticalPos(static_cast<int>(DiscCapacityMB()));
      scSize->SetStringAddition(row->unit);
      frmBurnOptions->lblSpeed->SetCaption(row->speed);
      speedUnit = row->speedUnit;
      // Leaves before the state texts, so discStateText stays empty when there is no disc.
      return;
    }
    case dtCDROM:
    case dtDVDROM:
    case dtBDROM:
      discTypeText = DiscTypeName(type);
      break;
    case dtCDR:
      discTypeText = DiscTypeName(type);
      SetupCDMedium(state, true);
      break;
    case dtCDRW:
      discTypeText = DiscTypeName(type);
      eraseButton();
      SetupCDMedium(state, false);
      break;
    case dtDVDRAM:
    case dtDVDPlusRW:
    case dtDVDMinusRW:
      discTypeText = DiscTypeName(type);
      eraseButton();
      SetupDVDMedium(state, false, false);
      break;
    case dtDVDPlusR:
    case dtDVDMinusR:
      discTypeText = DiscTypeName(type);
      SetupDVDMedium(state, true, false);
      break;
    case dtDVDPlusRDL:
    case dtDVDMinusRDL:
      discTypeText = DiscTypeName(type);
      SetupDVDMedium(state, true, true);
      break;
    case dtDVDPlusRWDL:
      discTypeText = DiscTypeName(type);
      eraseButton();
      SetupDVDMedium(state, false, true);
      break;
    case dtBDR:
      discTypeText = DiscTypeName(type);
      SetupBDMedium(state, true, false);
      break;
    case dtBDRE:
      discTypeText = DiscTypeName(type);
      eraseButton();
      SetupBDMedium(state, false, false);
      break;
    case dtBDRDL:
      discTypeText = DiscTypeName(type);
      SetupBDMedium(state, true, true);
      break;
    case dtBDREDL:
      discTypeText = DiscTypeName(type);
      eraseButton();
      SetupBDMedium(state, false, true);
      break;
    case dtUnidentified:
      discTypeText = msgUnknown;
      break;
    default:
      discTypeText = msgRefreshNeeded + u"...";
      break;
  }
  switch (state) {
    case 0:
      discStateText = msgDiscEmpty;
      break;
    case 1:
      discStateText = msgDiscOpen;
      break;
    case 2:
      discStateText = msgDiscClosed;
      break;
    case 3:
      discStateText = u"DVDBD " + msgFormattable;
      break;
    case 4:
      discStateText = msgDiscUnknown;
      break;
    default:
      discStateText = msgUnrecognized;
      break;
  }
  // Covers the types without a setup call and the states that SetupMedium does not accept.
  if (!discWritable) SetDiscStatus(1);
  RepaintDriveLists();
}

namespace {

// The values go together: 1, 0 and " Mb" for CDs; 1024, 5 and " Gb" for DVDs and Blu-ray discs.
// The maximum is in megabytes in both cases, like the critical position.
struct MediumScale {
  int framerate, scaleType, maximum;
  const char16_t* unit;
  const char16_t* speed;
  double speedUnit;
};

}  // namespace

// The scale, the speed and the status of a writable medium.
static void SetupMedium(TfrmMainB& Window, const MediumScale& Scale, LONG State, bool WriteOnce) {
  const int critical = static_cast<int>(Window.DiscCapacityMB());
  // With the default capacity of 51200 the maximum stays at 52224; a medium that reports 53000
  // gets 54024.
  int maximum = Scale.maximum;
  // A double-layer Blu-ray larger than the usual scale gets room above its capacity.
  if (Scale.maximum == 52224 && critical >= maximum) maximum = critical + 1024;
  Window.scSize->SetRecalcFramerate(Scale.framerate);
  Window.scSize->SetScaleType(Scale.scaleType);
  Window.scSize->SetMaxPos(maximum);
  Window.scSize->SetCriticalPos(critical);
  Window.scSize->SetStringAddition(Scale.unit);
  frmBurnOptions->lblSpeed->SetCaption(Scale.speed);
  Window.speedUnit = Scale.speedUnit;
  // Comes before the import below, which adds the session of the medium now in the drive.
  Window.writer->DefaultInterface()->SessionDeleteAll();
  Window.WaitWriterOperation();
  // A write-once medium is ready when empty. When open, it is ready in mode 3 whether or not the
  // session was imported, since it can't be erased anyway. In other cases no status is set here,
  // and UpdateDiscInfo ends with "not writable".
  if (WriteOnce) {
    if (State == 0) {
      Window.SetDiscStatus(0);
    } else if (State == 1 && Window.mode == 3) {
      Window.ImportLastSession();
      Window.SetDiscStatus(0);
    }
    return;
  }
  // State 3, formattable, counts as empty for a rewritable medium.
  if (State == 0 || State == 3) {
    Window.SetDiscStatus(0);
  } else if (State == 1 && Window.mode == 3) {
    Window.ImportLastSession();
    // An open disc whose session was not imported can still be written, but only after an erase,
    // so it gets status 3 like a closed one.
    Window.SetDiscStatus(Window.sessionImported ? 0 : 3);
  } else if (State == 1 || State == 2) {
    Window.SetDiscStatus(3);
  }
}

void TfrmMainB::SetupCDMedium(LONG State, bool WriteOnce) {
  SetupMedium(*this, {1, 0, 950, u" Mb", u"( CD 1x = 176.4 Kb/sec )", 176.4}, State, WriteOnce);
}

void TfrmMainB::SetupDVDMedium(LONG State, bool WriteOnce, bool DoubleLayer) {
  SetupMedium(*this,
              {1024, 5, DoubleLayer ? 9216 : 5120, u" Gb", u"( DVD 1x = 1350 Kb/sec )", 1350},
              State, WriteOnce);
}

void TfrmMainB::SetupBDMedium(LONG State, bool WriteOnce, bool DoubleLayer) {
  SetupMedium(*this, {1024, 5, DoubleLayer ? 52224 : 26624, u" Gb", u"( BD 1x = 36 Mb/sec )", 4495},
              State, WriteOnce);
}

// Codes 1 and 2 fill statusText and forbid writing; 0 and 3 allow it, and 3 asks for an erase in
// readyText. An unknown code changes nothing. The erase window takes its caption from
// discTypeText, so UpdateDiscInfo sets that text before it calls this.
void TfrmMainB::SetDiscStatus(int Code) {
  switch (Code) {
    case 0:
      statusText.clear();
      discWritable = true;
      readyText = msgDiscIsReady;
      break;
    case 1:
      statusText = readyText = msgDlgNotWritable;
      discWritable = false;
      break;
    case 2:
      statusText = readyText = msgDlgNoDisc;
      discWritable = false;
      break;
    case 3:
      discWritable = true;
      readyText = msgEraseNeeded;
      break;
    default:
      return;
  }
  frmErase->SetCaption(discTypeText);
}

void TfrmMainB::ClearDiscStatus() {
  discTypeText.clear();
  discStateText.clear();
  statusText.clear();
  readyText.clear();
  discWritable = false;
  RepaintDriveLists();
}

void TfrmMainB::RepaintDriveLists() {
  for (TspSkinComboBox* list : {cmbDrive, cmbDriveISO, frmErase->cmbDrive, frmInfo->cmbDrive})
    list->Repaint();
  // Brings the repaint to the screen at once, but also runs other waiting events, so handlers may
  // run inside the caller.
  Application->ProcessMessages();
}

// Prefers the size read from the medium and otherwise takes a fixed one for its type. Types that
// are not listed, no disc included, get the capacity of the task.
double TfrmMainB::DiscCapacityMB() {
  IDataWriter3* dw = writer->DefaultInterface();
  LONG type = 0;
  dw->get_discType(&type);
  VARIANT_BOOL atip = VARIANT_FALSE;
  dw->get_cdATIPEnabled(&atip);
  LONG atipSectors = 0;
  LONG sectorSize = 0;
  dw->get_cdATIPVolumeMaxSizeBytes(&atipSectors);
  dw->get_sectorSizeBytes(&sectorSize);
  // MulDiv multiplies in 64 bits, where the plain product would overflow, and rounds: 2295104
  // sectors of 2048 bytes are 4482.6 MB and give 4483.
  const int atipSize = MulDiv(atipSectors, sectorSize, 1048576);
  const bool withAtip = atip != VARIANT_FALSE;
  switch (type) {
    case dtCDR:
    case dtCDRW:
      // A CD's own figure counts only between 151 and 799 MB: 650 is used, while 0 or 900 gives
      // 702.
      return withAtip && atipSize > 150 && atipSize < 800 ? atipSize : 702;
    case dtDVDRAM:
    case dtDVDPlusR:
    case dtDVDPlusRW:
    case dtDVDMinusR:
    case dtDVDMinusRW:
      return withAtip ? atipSize : 4362;
    case dtDVDPlusRDL:
    case dtDVDPlusRWDL:
    case dtDVDMinusRDL:
      return withAtip ? atipSize : 8089;
    case dtBDR:
    case dtBDRE:
      return withAtip ? atipSize : 22732;
    case dtBDRDL:
    case dtBDREDL:
      return withAtip ? atipSize : 51200;
    default:
      return TaskCapacityMB(0);
  }
}

void TfrmMainB::UpdateUsedSize() { MarkUsedSize(false); }

void TfrmMainB::UpdateImageSize() { MarkUsedSize(true); }

// The size is read with the root as the current item, so the item that was current is remembered
// first and restored at the end.
void TfrmMainB::MarkUsedSize(bool WholeImage) {
  IDataWriter3* dw = writer->DefaultInterface();
  LONG id = 0;
  dw->get_itemID(&id);
  dw->ItemMoveToRoot();
  WaitWriterBrief();
  LONG sectors = 0;
  if (WholeImage) {
    Variant count;
    dw->GetAdditionalParam(Bstr(u"volumeImageSizeSectors").Get(), count.ReleaseAndGetAddressOf());
    // A count of another type leaves 0 sectors, and the mark goes to the start of the scale.
    if (count.vt == VT_I4) sectors = count.lVal;
  } else {
    dw->get_volumeImageSizeSectors(&sectors);
  }
  // A sector of 2048 bytes is 2 KB: 358400 sectors make 716800 KB, shown as 700 MB.
  long long kilobytes = static_cast<long long>(sectors) * 2;
  LONG state = 0;
  dw->get_cdState(&state);
  // Space already used on the disc counts only in mode 3 and when writing to a disc. An open disc
  // whose session was not imported is left out.
  if (mode == 3 && !toImageFile && !(state == 1 && !sessionImported)) {
    LONG used = 0;
    dw->get_cdUsedSpaceBytes(&used);
    kilobytes += used;
  }
  const int megabytes = static_cast<int>(kilobytes / 1024);
  scSize->SetEndSelect(megabytes);
  scSize->SetHint(msgSize + u": " + IntToStr(megabytes) + u" MB");
  dw->ItemMoveToID(id);
  WaitWriterBrief();
}

// Offers the last session of the medium and, if it is accepted, replaces the compilation with it.
// It can return at many points without importing; callers tell by sessionImported, as SetupMedium
// does.
void TfrmMainB::ImportLastSession() {
  switch (taskNumber) {
    case 4:
    case 9:
    case 10:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 32:
    case 35:
      return;
  }
  if (frmManager && frmManager->Visible()) {
    // Puts the import off while the manager window is open. The flag stays set until a later call
    // gets past this test.
    refreshDriveOnShow = true;
    return;
  }
  refreshDriveOnShow = false;
  HourGlass cursor;
  if (!driveStateRead) return;
  IDataWriter3* dw = writer->DefaultInterface();
  WaitWriterOperation();
  dw->SessionRefresh();
  WaitWriterOperation();
  LONG sessionType = 0;
  SHORT sessions = 0;
  dw->get_sessionType(&sessionType);
  dw->get_sessionCount(&sessions);
  // The question below should not appear under the hourglass.
  cursor.Restore();
  if (sessionType == 0 || sessions <= 0) return;
  if (skipSessionImport || IsBootTask(taskNumber)) return;
  // These tasks need the session in any case, so it is imported without a question.
  bool import = IsImageFromDiscTask(taskNumber);
  if (!import) {
    String question = msgImportSession;
    // The import clears the compilation, so the question gets a second line when there is
    // something to lose.
    if (!CompilationEmpty()) question += u"\n" + msgBurningList;
    import = ShowMessageBox(appTitle, question, 3, 2, 0, u"") == 6;
    Application->ProcessMessages();
    if (!import) {
      if (DiscWriteKind(dw) == 1) ShowMessageBox(appTitle, msgBurnWithoutImport, 1, 4, 0, u"");
      return;
    }
  } else {
    Application->ProcessMessages();
  }
  DeleteAllItems();
  HourGlass importing;
  // Sessions are numbered from 0: with 3 on the disc, the last one is number 2.
  dw->put_sessionNum(static_cast<SHORT>(sessions - 1));
  WaitWriterOperation();
  dw->SessionAdd();
  WaitWriterOperation();
  // Set before UpdateUsedSize below, which adds the used space of an open disc only when its
  // session is imported.
  sessionImported = true;
  acHideSession->SetVisible(true);
  Variant fileSystem;
  dw->GetAdditionalParam(Bstr(u"Record File System Type").Get(),
                         fileSystem.ReleaseAndGetAddressOf());
  const bool joliet = IntegerOf(fileSystem) == 0;
  frmBurnOptions->rbJoliet->SetChecked(joliet);
  frmBurnOptions->rbUDF->SetChecked(!joliet);
  frmBurnOptions->rbJolietClick(frmBurnOptions->rbJoliet);
  frmBurnOptions->rbUDFClick(frmBurnOptions->rbUDF);
  importing.Restore();
  UpdateUsedSize();
  RebuildViews();
  UpdateHintPanels();
}

// Deletes the top-level items that came from the disc, known by their source text: the label of
// the disc or the default name. Other items stay, and the tree is rebuilt from what is left.
void TfrmMainB::RemoveSessionItems() {
  IDataWriter3* dw = writer->DefaultInterface();
  LONG id = 0;
  dw->get_itemID(&id);
  const auto toFirstChild = [&] {
    dw->ItemMoveToRoot();
    WaitWriterOperation();
    dw->ItemMoveToChild();
    WaitWriterOperation();
    return Found(lastWriterError);
  };
  if (toFirstChild()) {
    SetBusy(true);
    for (;;) {
      Bstr source;
      dw->get_itemSource(source.ReleaseAndGetAddressOf());
      const String text = source.ToString();
      Application->ProcessMessages();
      if (text == discLabel || text == u"My Disc") {
        WaitWriterOperation();
        dw->ItemDelete();
        WaitWriterOperation();
        // After a deletion the walk starts again at the first child instead of relying on the
        // position. With A, S, B, where S is from the session, it passes A, deletes S, passes A
        // again, then B, and ends.
        if (!toFirstChild()) break;
      } else {
        dw->ItemMoveToNext();
        WaitWriterOperation();
        if (lastWriterError == kNoMoreItems) break;
      }
    }
    SetBusy(false);
  }
  dw->ItemMoveToID(id);
  WaitWriterBrief();
  RebuildViews();
}

