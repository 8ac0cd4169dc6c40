// Projects: the writer saves and opens the compilation as a ".dcp" file; the window remembers
// the file and shows it in its caption. The path changes only once the writer has done its part,
// so that the next "Save Project" never writes over a file that was not ours.

#include "brennor/Main.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/TreeView.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "shared/Zorbshell.h"

namespace {

constexpr LONG kSourcesMissing = 3858;  // loaded, with the missing sources dropped
const String kProjectFilter = u"Brennor Project (*.dcp)|*.dcp";

}  // namespace

void TfrmMainB::ShowProjectCaption() {
  // Measured in the form's font, as the form's canvas would.
  TBitmap measure;
  measure.Canvas()->Font()->Assign(Font());
  SetCaption(appTitle + u"   [" + MinimizeName(projectFileName, measure.Canvas(), Width() - 200) +
             u"]");
}

void TfrmMainB::ShowVolumeLabel() {
  TTreeNode* root = tvFolders->Items()->GetFirstNode();
  if (!root) return;
  Bstr label;
  writer->DefaultInterface()->get_volumeLabel(label.ReleaseAndGetAddressOf());
  root->SetText(Trim(label.ToString()).empty() ? msgMyDisc : label.ToString());
}

void TfrmMainB::acSaveExecute(TObject* Sender) {
  if (projectFileName.empty() || ZorbUTILS::FileExists(projectFileName) != 1) {
    acSaveAsExecute(Sender);
    return;
  }
  WaitWriterOperation();
  writer->DefaultInterface()->SaveLayout(Bstr(projectFileName).Get());
  WaitWriterOperation();
}

void TfrmMainB::acSaveAsExecute(TObject*) {
  SaveDialog1->SetTitle(msgSelectFile);
  SaveDialog1->SetFileName(u"MyProject.dcp");
  SaveDialog1->SetFilter(kProjectFilter);
  SaveDialog1->SetDefaultExt(u"dcp");
  if (!SaveDialog1->Execute()) return;
  Application->ProcessMessages();
  const String path = SaveDialog1->FileName();
  WaitWriterOperation();
  writer->DefaultInterface()->SaveLayout(Bstr(path).Get());
  WaitWriterOperation();
  if (lastWriterError != 0) return;
  projectFileName = path;
  ShowProjectCaption();
}

void TfrmMainB::acLoadExecute(TObject*) {
  OpenDialog1->SetTitle(msgSelectFile);
  OpenDialog1->SetFileName(String());
  OpenDialog1->SetFilter(kProjectFilter);
  OpenDialog1->SetDefaultExt(String());
  if (!OpenDialog1->Execute()) return;
  Application->ProcessMessages();
  LoadProject(OpenDialog1->FileName());
  if (TTreeNode* root = tvFolders->Items()->GetFirstNode()) {
    LoadNodeChildren(root);
    tvFoldersChange(tvFolders, root);
  }
}

void TfrmMainB::LoadProject(const String& Path) {
  WaitWriterOperation();
  writer->DefaultInterface()->LoadLayout(Bstr(Path).Get());
  WaitWriterOperation();
  if (lastWriterError == 0 || lastWriterError == kSourcesMissing) {
    projectFileName = Path;
    ShowProjectCaption();
    ShowVolumeLabel();
  }
  UpdateHintPanels();
  UpdateUsedSize();
}
