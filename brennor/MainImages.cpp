// Disc images: an opened image replaces the compilation with its file tree (or, when the tree
// does not come through or the user keeps a boot area, with the image taken whole); a protected
// one asks for its password until it opens or the user gives up.

#include "brennor/Main.h"
#include "brennor/Burnoptions.h"
#include "brennor/Mymessagedlg.h"
#include "brennor/Password.h"
#include "brennor/ProcessWindows.h"
#include "kyt-media/SpKytScale.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "shared/Zorbstrings.h"

namespace {

// AskImagePassword keeps asking while the import ends with this code.
constexpr LONG kPasswordNeeded = 3884;
// This code and the next one end ImportImage at step 8, before it looks at what arrived in the
// tree.
constexpr LONG kUnknownFormat = 104;
constexpr LONG kOpeningError = 105;

void SetParam(IDataWriter3* dw, const char16_t* Name, const VARIANT& Value) {
  dw->SetAdditionalParam(Bstr(Name).Get(), Value);
}

// The call's own result is not looked at, so callers test vt before they read the value, as IsTrue
// and step 6 of ImportImage do.
Variant GetParam(IDataWriter3* dw, const char16_t* Name) {
  Variant value;
  dw->GetAdditionalParam(Bstr(Name).Get(), value.ReleaseAndGetAddressOf());
  return value;
}

bool IsTrue(const Variant& Value) { return Value.vt == VT_BOOL && Value.boolVal != VARIANT_FALSE; }

// In these tasks an image that was taken whole switches the adding commands off.
bool IsBurnImageTask(TaskNumber Task) { return Task == 25 || Task == 26 || Task == 35; }

}  // namespace

// Expects the dot with the extension, as ExtractFileExt gives it, and ignores case: ".ISO"
// matches, "iso" does not.
bool IsDiscImageExtension(const String& Extension) {
  static const char16_t* const kExtensions[] = {
      u".iso",   u".icd",   u".bin",   u".cue",    u".nrg",   u".mds",     u".mdf",   u".pdi",
      u".pdi01", u".pdi02", u".pdi03", u".pdi04",  u".b5t",   u".b5i",     u".b6t",   u".b6i",
      u".b00",   u".b01",   u".sub",   u".ccd",    u".img",   u".dvd",     u".000",   u".001",
      u".002",   u".003",   u".004",   u".daa",    u".cdi",   u".uif",     u".xmf",   u".xmd",
      u".bwt",   u".bwi",   u".di",    u".di01a",  u".di01b", u".di01c",   u".dio1d", u".ibp",
      u".ibq",   u".ibq01", u".ibq02", u".ibq03",  u".rif",   u".p2i",     u".c00",   u".c01",
      u".c02",   u".vaporcd", u".fcd", u".vcd",    u".vdi",   u".ashdisc", u".vc4",   u".ncd",
      u".dat"};
  for (const char16_t* known : kExtensions)
    if (SameText(Extension, known)) return true;
  return false;
}

void TfrmMainB::SetAddEnabled(bool Value) {
  addEnabled = Value;
  acAdd->SetEnabled(Value);
  acCreate->SetEnabled(Value);
}

// Returns whether the user went on, not whether the image opened; the outcome is in Result, which
// brings the import's code in and takes the last one out. A refused password leaves
// kPasswordNeeded there and the dialog comes again. A different error ends the loop too, and then
// the answer is true with that error in Result.
bool TfrmMainB::AskImagePassword(const String& Path, LONG& Result) {
  IDataWriter3* dw = writer->DefaultInterface();
  if (!frmPassword) frmPassword = new TfrmPassword(this);
  frmPassword->lblMessage->SetCaption(
      ZorbUTILS::FormatString(msgImagePass, ExtractFileName(Path), u"", u""));
  if (frmSource->Visible()) frmSource->Close();
  int answer = mrOk;
  while (answer == mrOk && Result == kPasswordNeeded) {
    answer = frmPassword->ShowModal();
    if (answer != mrOk) break;
    // The import takes the password from this parameter, so it is set before each new try.
    SetParam(dw, u"ISOPassword", Variant(frmPassword->edPassword->Text()));
    WaitWriterOperation();
    dw->ISOFileImport(Bstr(Path).Get());
    WaitWriterOperation();
    Result = lastWriterError;
    Sleep(500);
  }
  // Neither the writer nor the dialog keeps the password once the import is over.
  SetParam(dw, u"ISOPassword", Variant(u""));
  frmPassword->edPassword->SetText(String());
  delete frmPassword;
  // Cleared so that the next protected image gets a new dialog from the test at the top.
  frmPassword = nullptr;
  return answer == mrOk;
}

// Leaves "ParseISOFile" off. ImportImage turns it on again at step 3 of the next import, or at
// once when the list stays empty.
void TfrmMainB::TakeImageWhole(const String& Path) {
  IDataWriter3* dw = writer->DefaultInterface();
  SetParam(dw, u"ParseISOFile", Variant(false));
  WaitWriterOperation();
  dw->ISOFileImport(Bstr(Path).Get());
  dw->ItemMoveToRoot();
  WaitWriterBrief();
  RefreshAfterAdding();
}

// Empties the compilation before anything is read, so a failed import does not bring the old items
// back. imageFileName holds the path from step 2 on, and the exits that end without an image clear
// it again.
void TfrmMainB::ImportImage(const String& Path) {
  IDataWriter3* dw = writer->DefaultInterface();
  // 1.
  dw->SessionDeleteAll();
  WaitWriterOperation();
  DeleteAllItems();
  scSize->SetEndSelect(0);
  scSize->SetHint(msgSize + u": 0 MB");
  // 2.
  if (taskNumber == 27) imageEdited = false;
  // AddFilesToImage removes the present items unless contentKind is 4 or -1, so this value lets
  // later files join the image.
  contentKind = 4;
  foreignContent = false;
  stopAdding = false;
  imageFileName = Path;
  // 3.
  SetAddEnabled(true);
  SetParam(dw, u"ParseISOFile", Variant(true));
  WaitWriterOperation();
  SetParam(dw, u"ISOPassword", Variant(u""));
  // 4.
  dw->ISOFileImport(Bstr(Path).Get());
  WaitWriterOperation();
  // Kept in a local because more writer calls and waits follow, while step 8 still has to judge
  // the import itself.
  LONG result = lastWriterError;
  // 5.
  bool cancelled = false;
  if (result == kPasswordNeeded) {
    RebuildViews();
    UpdateHintPanels();
    // Without the encryption mark nobody is asked. The code then stays kPasswordNeeded, which step
    // 8 does not stop at, and the check for content decides.
    if (IsTrue(GetParam(dw, u"IsEncryptedImage"))) cancelled = !AskImagePassword(Path, result);
  }
  // 6.
  const Variant fileSystem = GetParam(dw, u"Record File System Type");
  // Joliet is also the answer when the writer gives no integer: an empty value or 0 selects
  // Joliet, 2 selects UDF.
  const bool joliet = fileSystem.vt != VT_I4 || fileSystem.lVal == 0;
  frmBurnOptions->rbJoliet->SetChecked(joliet);
  frmBurnOptions->rbUDF->SetChecked(!joliet);
  // Both handlers run after both buttons are set, so each sees the final pair.
  frmBurnOptions->rbJolietClick(frmBurnOptions->rbJoliet);
  frmBurnOptions->rbUDFClick(frmBurnOptions->rbUDF);
  // 7.
  dw->ItemMoveToRoot();
  WaitWriterBrief();
  RebuildViews();
  UpdateHintPanels();
  UpdateUsedSize();
  // 8.
  if (result == kUnknownFormat || result == kOpeningError || cancelled) {
    imageFileName.clear();
    // This return skips ShowVolumeLabel at the end, so the root gets its default name here.
    tvFolders->Items()->GetFirstNode()->SetText(msgMyDisc);
    return;
  }
  // The root alone counts as one node. An image with only files in its top folder therefore shows
  // up through the list, one with folders through the tree.
  if (tvFolders->Items()->Count() > 1 || lvFolders->Items()->Count() > 0) {
    // 9.
    if (frmSource->Visible()) frmSource->Close();
    // For task 27 the user is only told, and the tree stays. Elsewhere "No" throws the tree away
    // and takes the image whole.
    if (IsTrue(GetParam(dw, u"BootEnabled"))) {
      if (taskNumber == 27) {
        ShowMessageBox(appTitle, msgAddISOEditBootable, 4, 4, 0, u"");
      } else if (ShowMessageBox(appTitle, msgAddISOBootable, 4, 2, 0, u"") == mrNo) {
        dw->SessionDeleteAll();
        WaitWriterOperation();
        DeleteAllItems();
        TakeImageWhole(Path);
        UpdateUsedSize();
        if (lvFolders->Items()->Count() == 0) {
          SetParam(dw, u"ParseISOFile", Variant(true));
          WaitWriterOperation();
          imageFileName.clear();
        } else if (IsBurnImageTask(taskNumber)) {
          SetAddEnabled(false);
        }
      }
    }
  } else if (taskNumber == 27) {
    // 10.
    ShowMessageBox(appTitle, msgAddISOEditFailure, 1, 4, 0, u"");
    imageFileName.clear();
  } else {
    TakeImageWhole(Path);
    // An empty list means that taking the image whole failed as well.
    if (lvFolders->Items()->Count() == 0) {
      UpdateUsedSize();
      SetParam(dw, u"ParseISOFile", Variant(true));
      WaitWriterOperation();
      imageFileName.clear();
    } else {
      // UpdateImageSize, not UpdateUsedSize, because the size of an image taken whole is read from
      // a parameter of the writer.
      UpdateImageSize();
      if (IsBurnImageTask(taskNumber)) SetAddEnabled(false);
      if (frmSource->Visible()) frmSource->Close();
      ShowMessageBox(appTitle,
                     IsDiscImageExtension(ExtractFileExt(Path)) ? msgAddISOFailure
                                                                : msgAddISOEditFailure,
                     1, 4, 0, u"");
    }
  }
  // 11.
  ShowVolumeLabel();
}

// A null list counts as empty, and the filter applies to folders only. When both lists are null,
// imageEdited keeps its value; lists that are given but empty set it to false.
void TfrmMainB::AddFilesToImage(TStrings* Files, TStrings* Folders, TStrings* Filter) {
  if (contentKind != 4 && contentKind != -1) RemoveCompilationItems();
  SetVolumeFileSystem(2);
  contentKind = 4;
  foreignContent = false;
  stopAdding = false;
  bool skipAll = false;
  const int folders = Folders ? Folders->Count() : 0;
  const int files = Files ? Files->Count() : 0;
  for (int i = 0; i < folders && !stopAdding; ++i) {
    AddItem(Folders->Strings(i), skipAll, Filter);
    ShowAddProgress(i + 1, folders + files, Folders->Strings(i));
    // Lets the user's events in between two items; a handler that sets stopAdding ends both loops.
    Application->ProcessMessages();
  }
  for (int i = 0; i < files && !stopAdding; ++i) {
    AddItem(Files->Strings(i), skipAll, nullptr);
    // Files count on from the folders: with 2 folders and 3 files, the first file is shown as 3 of
    // 5.
    ShowAddProgress(folders + i + 1, folders + files, Files->Strings(i));
    Application->ProcessMessages();
  }
  RefreshAfterAdding();
  // After the refresh: its waits would count the image as unedited again.
  if (Files || Folders) imageEdited = folders + files > 0;
}
