// The task window's drive lists: drives, remembered image files and the entry that asks for a
// new one; choosing an entry makes a drive current or an image file the output.

#include "brennor/Main.h"

#include "brennor/FlagScope.h"
#include "brennor/ProcessWindows.h"
#include "kyt-media/SpKytScale.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/GraphicsObjects.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "shared/Zorbheader.h"
#include "shared/Zorbshell.h"

// While this is true cmbDriveClick returns at once, so a selection set by code is not taken for a
// choice by the user.
bool driveListsBusy = false;

namespace {

// Limits both the paths read back from the registry and the image entries AddImagePath keeps in
// cmbDrive.
constexpr int kMaxImagePaths = 3;

// Gives null for an index outside the list, such as -1 for no selection, and for an entry whose
// object was cleared. The cast is unchecked, so these lists may hold nothing but SourceInfo
// objects.
SourceInfo* InfoOf(TspSkinComboBox* List, int Index) {
  if (Index < 0 || Index >= List->Items()->Count()) return nullptr;
  return static_cast<SourceInfo*>(List->Items()->Objects(Index));
}

}  // namespace

// The lists hold their SourceInfo objects by bare pointer, so the objects are freed before the
// entries go.
void TfrmMainB::ClearDriveEntries(TspSkinComboBox* List) {
  for (int i = 0; i < List->Items()->Count(); ++i) delete List->Items()->Objects(i);
  List->Items()->Clear();
}

// Rebuilds the four lists with the drives first and in the same order, because SelectDrive uses a
// list position as the drive number. OtherDriveTexts must have at least as many lines as
// DriveTexts.
void TfrmMainB::FillDriveLists(TStringList* DriveTexts, TStringList* OtherDriveTexts) {
  // Must come before the clearing: it stores the image paths that LoadImagePaths reads back below,
  // and it frees cmbDrive's objects, which is why a plain Clear is enough for that list.
  SaveImagePaths();
  cmbDrive->Items()->Clear();
  ClearDriveEntries(cmbDriveISO);
  ClearDriveEntries(frmErase->cmbDrive);
  ClearDriveEntries(frmInfo->cmbDrive);
  for (int i = 0; i < DriveTexts->Count(); ++i) {
    const String& text = DriveTexts->Strings(i);
    cmbDrive->Items()->AddObject(text, new SourceInfo(SourceInfo::Drive, text));
    const String& other = OtherDriveTexts->Strings(i);
    frmErase->cmbDrive->Items()->AddObject(other, new SourceInfo(SourceInfo::Drive, other));
    frmInfo->cmbDrive->Items()->AddObject(other, new SourceInfo(SourceInfo::Drive, other));
    cmbDriveISO->Items()->AddObject(text, new SourceInfo(SourceInfo::Drive, text));
  }
  // cmbDrive is kept in the order drives, image files, asking entry. AddImagePath works out its
  // insert position from this.
  LoadImagePaths();
  cmbDrive->Items()->AddObject(msgCreateISO,
                               new SourceInfo(SourceInfo::AskImageFile, msgCreateISO));
  FlagScope guard(driveListsBusy, true);
  const int index = cmbDrive->Items()->Count() > 0 ? 0 : -1;
  cmbDrive->SetItemIndex(index);
  // Lists without entries take no selection.
  frmErase->cmbDrive->SetItemIndex(index);
  frmInfo->cmbDrive->SetItemIndex(index);
  cmbDriveISO->SetItemIndex(index);
}

// Also frees the SourceInfo of every cmbDrive entry, so the list is of no use afterwards until it
// is filled again.
void TfrmMainB::SaveImagePaths() {
  MyRegistry paths(ImagePathsKey, HKEY_CURRENT_USER);
  int n = 0;
  for (int i = 0; i < cmbDrive->Items()->Count(); ++i) {
    SourceInfo* info = InfoOf(cmbDrive, i);
    // The number counts image files, not list positions: with two drives and then two images, the
    // images are stored as ItemPath0 and ItemPath1.
    if (info && info->kind == SourceInfo::ImageFile)
      paths.WriteString(u"ItemPath" + IntToStr(n++), info->path);
    delete info;
    // An emptied slot makes InfoOf return null and keeps the freed object from being deleted
    // twice.
    cmbDrive->Items()->SetObjects(i, nullptr);
  }
}

void TfrmMainB::LoadImagePaths() {
  MyRegistry paths(ImagePathsKey, HKEY_CURRENT_USER);
  for (int n = 0; n < kMaxImagePaths; ++n) {
    const String path = paths.ReadString(u"ItemPath" + IntToStr(n), u"");
    // A path that is empty, a lone backslash, no longer on disk or already listed is passed over;
    // the loop still looks at the later numbers.
    if (path.empty() || path == u"\\" || ZorbUTILS::FileExists(path) != 1 || HasImagePath(path))
      continue;
    cmbDrive->Items()->AddObject(path, new SourceInfo(SourceInfo::ImageFile, path));
  }
}

// Compares the exact text, so the same path in other letter case counts as a different one.
bool TfrmMainB::HasImagePath(const String& Path) {
  for (int i = 0; i < cmbDrive->Items()->Count(); ++i) {
    if (SourceInfo* info = InfoOf(cmbDrive, i); info && info->path == Path) return true;
  }
  return false;
}

// Selects the entry for Path and returns its position. A path already listed keeps its place; a
// new one goes in front of the other image files.
int TfrmMainB::AddImagePath(const String& Path) {
  int images = 0;
  for (int i = 0; i < cmbDrive->Items()->Count(); ++i) {
    SourceInfo* info = InfoOf(cmbDrive, i);
    if (info && info->path == Path) {
      cmbDrive->SetItemIndex(i);
      return i;
    }
    if (info && info->kind == SourceInfo::ImageFile) ++images;
  }
  // Two drives, three images and the asking entry make 6 entries, so the new image goes to 6 - 3 -
  // 1 = 2, right behind the drives.
  const int index = cmbDrive->Items()->Count() - images - 1;
  cmbDrive->Items()->InsertObject(index, Path, new SourceInfo(SourceInfo::ImageFile, Path));
  if (images >= kMaxImagePaths) {
    // Continuing that example, the images now stand at 2 to 5, and 2 + 3 = 5 is the last of them,
    // which is dropped.
    const int oldest = index + kMaxImagePaths;
    delete InfoOf(cmbDrive, oldest);
    cmbDrive->Items()->Delete(oldest);
  }
  cmbDrive->SetItemIndex(index);
  return index;
}

// Serves whichever drive list sent the click. The flag stays up for the whole choice, so
// selections set further down do not start a second one.
void TfrmMainB::cmbDriveClick(TObject* Sender) {
  if (driveListsBusy) return;
  FlagScope guard(driveListsBusy, true);
  auto* list = static_cast<TspSkinComboBox*>(Sender);
  SourceInfo* info = InfoOf(list, list->ItemIndex());
  if (!info) return;
  statusText.clear();
  discStateText.clear();
  // The three texts feed DrawDriveItem. With type and state both empty, the drives are drawn with
  // msgDetectTypeDisc until new texts arrive; msgNoDisc is left standing.
  if (discTypeText != msgNoDisc) discTypeText.clear();
  RepaintDriveLists();
  switch (info->kind) {
    case SourceInfo::Drive:
      SelectDrive(list->ItemIndex());
      break;
    case SourceInfo::ImageFile:
      SelectImageOutput();
      break;
    case SourceInfo::AskImageFile:
      ChooseImageFile(msgSaveISO, u"Image.iso");
      break;
  }
}

// Makes a drive current in the writer, then brings the lists and panels into line with it.
void TfrmMainB::SelectDrive(int Index) {
  IDataWriter3* dw = writer->DefaultInterface();
  SHORT count = 0;
  dw->get_driveCount(&count);
  // The writer's own drive count is the limit, so the positions of image files and of the asking
  // entry are turned away.
  if (!driveListsReady || Index < 0 || Index >= count) return;
  // 1.
  if (mode == 3 && !IsImageFromDiscTask(taskNumber)) SetBurnCaption(msgBurnDisc, cptHintBurn);
  // 2.
  toImageFile = false;
  statusText = msgDlgNoDisc;
  // 3.
  SHORT current = 0;
  dw->get_driveNum(&current);
  const bool changes = Index != current;
  // Choosing the current drive again refreshes it; the writer is still given the number below.
  if (!changes) RefreshDrive();
  // 4.
  LONG typeBefore = 0;
  dw->get_discType(&typeBefore);
  dw->put_driveNum(static_cast<SHORT>(Index));
  // Each request to the writer is waited for before the next, so the disc type read afterwards
  // belongs to the new drive.
  WaitWriterOperation();
  dw->Refresh();
  WaitWriterOperation();
  // 5.
  LONG typeAfter = 0;
  dw->get_discType(&typeAfter);
  // Reloaded just when the drive changed but the disc type before and after is equal.
  if (changes && typeAfter == typeBefore) ReloadDriveState();
  // 6.
  {
    // With driveListsReady false, a nested SelectDrive or SelectImageOutput returns at once; the
    // busy flag does the same for cmbDriveClick.
    FlagScope notReady(driveListsReady, false);
    FlagScope quiet(driveListsBusy, true);
    for (TspSkinComboBox* list : {cmbDrive, cmbDriveISO, frmErase->cmbDrive, frmInfo->cmbDrive})
      list->SetItemIndex(Index);
    frameCreateCDA1->SelectDrive(Index);
  }
  // 7. and 8.
  UpdateHintPanels();
  UpdateUsedSize();
  // No drive has the number -1, so the speed list counts as belonging to none.
  frmBurnOptions->speedListDrive = -1;
}

// Turns the size scale and the burn button over to an image file. toImageFile is set before the
// panels, used size and views are brought up to date.
void TfrmMainB::SelectImageOutput() {
  if (!driveListsReady) return;
  scSize->SetRecalcFramerate(1024);
  scSize->SetScaleType(5);
  scSize->SetMaxPos(51200);
  // Reads the maximum back, so it must follow SetMaxPos; the critical mark then sits at the very
  // end of the scale.
  scSize->SetCriticalPos(scSize->MaxPos());
  scSize->SetStringAddition(u" Gb");
  toImageFile = true;
  RemoveSessionItems();
  UpdateHintPanels();
  UpdateUsedSize();
  RebuildViews();
  SetBurnCaption(msgCreate, cptHintCreate);
}

// A chosen name is listed, selected and made the output. On cancel the asking entry would stay
// selected, so the choice falls back to the first entry.
void TfrmMainB::ChooseImageFile(const String& Title, const String& FileName) {
  SaveDialog1->SetTitle(Title);
  SaveDialog1->SetFileName(FileName);
  SaveDialog1->SetFilter(msgISOImage + u" (*.iso)|*.iso");
  SaveDialog1->SetDefaultExt(u"iso");
  if (SaveDialog1->Execute()) {
    Application->ProcessMessages();
    AddImagePath(SaveDialog1->FileName());
    SelectImageOutput();
    return;
  }
  Application->ProcessMessages();
  // The first entry becomes the output for real: the writer must not stay on the old target.
  const int index = cmbDrive->Items()->Count() > 0 ? 0 : -1;
  {
    FlagScope quiet(driveListsBusy, true);
    cmbDrive->SetItemIndex(index);
  }
  SourceInfo* first = InfoOf(cmbDrive, index);
  if (first && first->kind == SourceInfo::Drive) {
    SelectDrive(0);
  } else if (first && first->kind == SourceInfo::ImageFile) {
    SelectImageOutput();
  } else {
    // Reached when the list has neither drives nor image files, just the asking entry.
    toImageFile = false;
  }
}

void TfrmMainB::SetBurnCaption(const String& Caption, const String& Hint) {
  btnBurn->SetCaption(Caption);
  acBurn->SetCaption(Caption);
  acBurn->SetHint(Hint);
}

void TfrmMainB::acHideSessionExecute(TObject*) {
  // Holds for this one repeated choice of the current entry.
  FlagScope skip(skipSessionImport, true);
  cmbDriveClick(cmbDrive);
}

// Draws one row: the picture at the left, then the text, with the disc's type and state in
// brackets for drives.
void TfrmMainB::DrawDriveItem(TCanvas* Canvas, int Index, TspSkinComboBox* List,
                              const TRect& Rect) {
  if (Index < 0) return;
  SourceInfo* info = InfoOf(List, Index);
  if (!info) return;
  const int oldMode = SetBkMode(Canvas->Handle(), TRANSPARENT);
  Canvas->Font()->SetStyle({});
  String text = List->Items()->Strings(Index);
  // Measured before the brackets are added; the text stays on one line, so its height still fits.
  const int textHeight = Canvas->TextHeight(text);
  int picture = -1;
  switch (info->kind) {
    case SourceInfo::Drive:
      picture = 0;
      if (IsImageFromDiscTask(taskNumber)) {
        if (!discTypeText.empty() && !discStateText.empty())
          text += u"      [" + discTypeText + u" : " + discStateText + u"]";
        else if (!discTypeText.empty())
          text += u"      [" + discTypeText + u"]";
        else if (discStateText.empty())
          text += u"       [" + msgDetectTypeDisc + u"]";
      } else {
        // Here readyText stands where the other branch shows discStateText. If just the type is
        // known, readyText replaces it unless empty; if just the state is known, nothing is added.
        if (!discTypeText.empty() && !discStateText.empty())
          text += u"       [" + discTypeText + u" : " + readyText + u"]";
        else if (!discTypeText.empty())
          text += u"       [" + (readyText.empty() ? discTypeText : readyText) + u"]";
        else if (discStateText.empty())
          text += u"       [" + msgDetectTypeDisc + u"]";
      }
      break;
    case SourceInfo::ImageFile:
      picture = 2;
      break;
    case SourceInfo::AskImageFile:
      picture = 1;
      break;
    default:
      SetBkMode(Canvas->Handle(), oldMode);
      return;
  }
  // Centred by half the spare height: a row of 20 and text of 14 start the text 3 below the top.
  Canvas->TextRect(Rect, Rect.Left + 30, Rect.Top + (Rect.Height() - textHeight) / 2, text);
  if (picture < ilBookmarks->Count())
    ilBookmarks->Draw(Canvas, Rect.Left + 7, Rect.Top + (Rect.Height() - ilBookmarks->Height()) / 2,
                      picture);
  SetBkMode(Canvas->Handle(), oldMode);
}
