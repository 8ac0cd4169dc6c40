// Writing project and view preset files, Save, Save As and Open.

#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/Mainform.h"
#include "faltis/Myutils.h"
#include "faltis/Zorbmessagedlg.h"
#include "interfaces/ZorbTinctor3.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "shared/Zorbshell.h"

namespace {

// The document parsed from the text and saved to the path; false at the first failure.
bool WriteXml(const String& Text, const String& Path) {
  ComPtr<IXMLDOMDocument> document;
  if (FAILED(CreateDomDocument(document.GetAddressOf()))) return false;
  VARIANT_BOOL loaded = VARIANT_FALSE;
  // A text that does not parse leaves an empty document, which must not replace the file.
  if (FAILED(document->loadXML(Bstr(Text).Get(), &loaded)) || loaded != VARIANT_TRUE) return false;
  return SUCCEEDED(document->save(Variant(Path.c_str())));
}

// A view into the array's own memory, so it is valid only until the array is destroyed. The length
// is the element count of the first dimension, which equals the byte count only for a
// one-dimensional array of bytes.
std::string_view BytesOf(SAFEARRAY* Array) {
  return {static_cast<const char*>(Array->pvData), Array->rgsabound[0].cElements};
}

// The overwrite question: the text without its "%1" and the character after it.
String OverwriteQuestion(const String& Text) {
  // "File %1 exists" has its mark at 5 and continues from 8, giving "File exists". A text that
  // ends in "%1" just loses it, and since the search starts at 1, a text that begins with it stays
  // whole.
  const std::size_t mark = Text.find(u"%1", 1);
  if (mark == String::npos) return Text;
  return Text.substr(0, mark) + (mark + 3 <= Text.size() ? Text.substr(mark + 3) : String());
}

}  // namespace

// Draws the view's layers, fitted and centred, on a white square. The caller must pass a valid
// index and owns the returned array; null means that no array could be made.
SAFEARRAY* TMainFrm::RenderViewPreview(int ViewIndex, int Size) {
  SAFEARRAY* preview = Myutils::CreateImageArray(Size, Size);
  if (!preview) return nullptr;
  Myutils::FillImage(preview, 0xFFFFFF);
  TLayerList* layers = Views[ViewIndex]->Layers.get();
  layers->Render();
  const int c = Size / 2, w = layers->GetWidth(), h = layers->GetHeight();
  // These are half the width and half the height of the target. A canvas of 300 by 600 at Size 64
  // gives a = 16 and b = 32, so it is drawn from 16 to 48 across and over the full height.
  int a = c, b = c;
  if (w < h) a = int(float(w) / float(h) * float(Size) * 0.5f);
  else b = int(float(h) / float(w) * float(Size) * 0.5f);
  IImagePaint3* painter = Layers::ImagePainter->DefaultInterface();
  painter->Start(preview);
  painter->put_brushAlpha1(255);
  painter->put_brushColor1(0xFFFFFF);
  painter->put_settingsAlphMode(0);
  painter->DrawImageScale(c - a, c - b, c + a, c + b, layers->GetCanvas());
  painter->Stop();
  return preview;
}

void TMainFrm::ShowSaveError() { ShowMessageDlg(GenMsgErrorSavingFile, mtError, {mbOK}, MainContainer); }

// The project's path, caption and Unchanged flag are set only after the file is written, so a
// failed save leaves the project as it was. Without views or a product it returns false and shows
// no message.
bool TMainFrm::SaveProject(const String& Path) {
  if (Views.empty() || ProductId == -1) return false;
  // A preview that cannot be made is written empty: the project is what matters.
  std::string preview;
  if (SAFEARRAY* picture = RenderViewPreview(0, 64)) {
    if (SAFEARRAY* jpeg = Myutils::ImageToJpegArray(picture)) {
      // Encoded before the array goes, because BytesOf does not copy.
      preview = Myutils::Base64Encode(BytesOf(jpeg));
      SafeArrayDestroy(jpeg);
    }
    SafeArrayDestroy(picture);
  }
  String text = u"<zorb_cover version=\"" + IntToStr(ProjectFileVersion) + u"\" product_id=\"" +
                IntToStr(ProductId) + u"\">\n<last_params></last_params>\n<preview>" + Utf8ToString(preview) +
                u"</preview>\n<views>\n";
  // An estimate to spare reallocations while the layers append themselves: 32 covers the closing
  // tags and 64 the tags of each view. A hint that is too low costs time, not correctness.
  std::size_t length = text.size() + 32;
  for (const auto& view : Views) length += 64 + view->Layers->XMLLengthHint();
  text.reserve(length);
  for (const auto& view : Views) {
    text += u"<view type=\"" + IntToStr(view->ViewType) + u"\" >";
    view->Layers->AppendXML(text);
    text += u"</view>\n";
  }
  text += u"</views>\n</zorb_cover>";
  if (!WriteXml(text, Path)) {
    ShowSaveError();
    return false;
  }
  SetProjectCaption(ExtractFileName(Path));
  ProjectPath = Path;
  // CoversFolder reads this value back, so the next Open or Save As starts in the same folder.
  WriteUserRegString(ProgramKey, u"DefCoversFolder", Myutils::ExcludeTrailingSlashes(ExtractFilePath(Path)));
  Unchanged = true;
  HasProjectPath = true;
  return true;
}

// Writes one view to a file of its own. The project's path and its Unchanged flag are not touched,
// so a saved preset does not count as a saved project.
bool TMainFrm::SaveViewPreset(int ViewIndex, const String& Path, const String& Name) {
  if (Views.empty() || ProductId == -1 || ViewIndex < 0 || ViewIndex >= int(Views.size())) return false;
  std::string preview;
  if (SAFEARRAY* picture = RenderViewPreview(ViewIndex, 100)) {
    // The preview here is the raw picture, not a JPEG as in SaveProject: 100 by 100 pixels of 4
    // bytes, 40000 bytes before encoding. The numbers must follow the size passed to
    // RenderViewPreview.
    preview = Myutils::Base64Encode({static_cast<const char*>(picture->pvData), std::size_t(100) * 100 * 4});
    SafeArrayDestroy(picture);
  }
  const ViewData& view = *Views[ViewIndex];
  const String text = u"<zorb_cover_view version=\"" + IntToStr(PresetFileVersion) + u"\"  product_id=\"" +
                      IntToStr(ProductId) + u"\" view_type=\"" + IntToStr(view.ViewType) + u"\" name=\"" + Name +
                      u"\"><preview>" + Utf8ToString(preview) + u"</preview>" + view.Layers->SaveToXML() +
                      u"</zorb_cover_view>";
  if (!WriteXml(text, Path)) {
    ShowSaveError();
    return false;
  }
  return true;
}

// A stored folder that is empty or gone is replaced by the documents folder, in the registry too.
// Trailing slashes are stripped first, so the result ends in just one.
String TMainFrm::CoversFolder() {
  String folder = ReadUserRegString(ProgramKey, u"DefCoversFolder", u"");
  if (folder.empty() || !ZorbUTILS::DirectoryExists(folder)) {
    folder = DocumentsFolder();
    WriteUserRegString(ProgramKey, u"DefCoversFolder", folder);
  }
  return Myutils::ExcludeTrailingSlashes(folder) + u"/";
}

bool TMainFrm::SaveCurrentProject() { return HasProjectPath ? SaveProject(ProjectPath) : SaveProjectAs(); }

bool TMainFrm::SaveProjectAs() {
  SaveDlg->SetInitialDir(CoversFolder());
  SaveDlg->SetFilter(GenProjectFiles + u"|*.cov|" + GenAllFiles + u"|*.*");
  if (!SaveDlg->Execute()) return false;
  String file = SaveDlg->FileName();
  // Filter indexes count from 1, so 1 is the project filter: "cover" becomes "cover.cov", while
  // under all files the name stays as typed. This comes before the existence check, so the
  // question is about the file that will really be written.
  if (SaveDlg->FilterIndex() == 1 && (file.size() < 4 || file.substr(file.size() - 4) != u".cov")) file += u".cov";
  if (ZorbUTILS::FileExists(file) == 1 &&
      ShowMessageDlg(OverwriteQuestion(GenMsgFileAlreadyExist), mtConfirmation, {mbYes, mbCancel}, MainContainer) !=
          mrYes)
    return false;
  // Only a path that was really saved enters the recent list.
  if (!SaveProject(file)) return false;
  AddRecentPath(file);
  return true;
}

void TMainFrm::SaveBtnClick(TObject*) { SaveCurrentProject(); }

void TMainFrm::SaveAs1Click(TObject*) { SaveProjectAs(); }

void TMainFrm::OpenBtnClick(TObject*) {
  OpenDlg->SetInitialDir(CoversFolder());
  OpenDlg->SetFilter(GenProjectFiles + u"|*.cov|" + GenAllFiles + u"|*.*");
  // Asked before the file dialog; a cancel, or a save that fails, ends the command with the
  // project still open.
  if (!AskToSave()) return;
  if (!OpenDlg->Execute()) return;
  const String file = OpenDlg->FileName();
  if (!OpenProject(file)) ShowMessageDlg(GenMsgErrorLoadingFile, mtError, {mbOK}, MainContainer);
  AddRecentPath(file);
}

// True means the caller may replace the current project. With no product or no changes, nothing is
// asked.
bool TMainFrm::AskToSave() {
  if (ProductId == -1 || Unchanged) return true;
  const int answer = ShowMessageDlg(GenMsgSaveProjectQuest, mtConfirmation, {mbYes, mbNo, mbCancel}, MainContainer);
  if (answer == mrCancel) return false;
  // A save that did not happen keeps the project open.
  return answer != mrYes || SaveCurrentProject();
}
