/*
 * Lets the user tick views and writes each ticked one as an image file into a chosen folder.
 * Execute borrows the caller's views, fills the list in the same order and runs the dialog. The
 * Export button calls ExportViews, which for each ticked index builds a file name, asks before
 * overwriting, and has WriteView render the layers and SaveImage encode them. A list index is
 * therefore also the view's index in FViews. The folder is kept in the registry between runs.
 */
#include "faltis/Exportimagedlg.h"

#include "faltis/Dialogcontrols.h"
#include "faltis/General.h"
#include "faltis/Myutils.h"
#include "faltis/Zorbglossa.h"
#include "faltis/Zorbmessagedlg.h"
#include "interfaces/ZorbPicraLib.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytchecklistbox.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytedit.h"
#include "kyt/Kytlabel.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytskinform.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinUser.h"
#include "shared/Zorbshell.h"

TExportImgDlg* ExportImgDlg = nullptr;

// Same order as kFormatNames and the cases in SaveImage: the combo box index picks from all three,
// so index 5 shows the PNG entry, appends ".png" and calls SaveAsPng. A new format needs an entry
// in each.
const char16_t* const ExportExtensions[10] = {u".bmp", u".jpg", u".wmf", u".emf", u".gif",
                                              u".png", u".tiff", u".pcx", u".tga", u".ras"};
const String ForbiddenNameChars = u"\\/:*?<>|";

namespace {

const char16_t kFolderValue[] = u"DefExportFolder";
const char16_t kHelpTopic[] = u"::/Working/Files/printing.htm";

constexpr const char16_t* kFormatNames[10] = {
    u".bmp (Windows Bitmap)",           u".jpg (JPEG file format)",
    u".wmf (Windows Metafile)",         u".emf (Encahnced Windows Metafile)",
    u".gif (Graphics Interchange Format)", u".png (Portable Network Graphics)",
    u".tiff (Tagged Image File Format)", u".pcx (Paint Brush file format)",
    u".tga (Truevision Targa file format)", u".ras (Sun Raster image file)"};

// A prefix pasted or handed in may hold what the field swallows when typed; none of it may lead
// the file out of the chosen folder.
String SafePrefix(const String& Prefix) {
  // Each bad character turns into one underscore, so a/b:c becomes a_b_c. The double quote is
  // tested apart because ForbiddenNameChars does not hold it.
  String safe = Prefix;
  for (char16_t& c : safe)
    if (c < 0x20 || c == u'"' || ForbiddenNameChars.find(c) != String::npos) c = u'_';
  return safe;
}

void HelpOnF1(TWMKey& Key) {
  if (Key.CharCode() == VK_F1) ShowHelpTopic(kHelpTopic);
}

}  // namespace

TExportImgDlg::TExportImgDlg(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"ExportImgDlg");
  SetCaption(u"Export to images");
  SetBorderStyle(bsDialog);
  SetPosition(poMainFormCenter);
  SetClientWidth(329);
  SetClientHeight(341);
  SetKeyPreview(true);
  SkinForm = new TKytSkinForm(this);
  SkinForm->SetName(u"SkinForm");

  DirLbl = PlaceCaptioned<TKytLabel>(this, this, u"DirLbl", u"Directory:", 8, 8, 120, 13);
  DirectoryEd = PlaceControl<TKytEdit>(this, this, u"DirectoryEd", 8, 24, 230, 21);
  DirectoryEd->SetReadOnly(true);
  DirectoryEd->SetTabStop(false);
  BrowseBtn = PlaceCaptioned<TKytButton>(this, this, u"BrowseBtn", u"Browse", 244, 23, 77, 23);
  BrowseBtn->OnClick = [this](TObject* Sender) { BrowseBtnClick(Sender); };
  SplitUp = PlaceControl<TKytPanel>(this, this, u"SplitUp", 8, 54, 313, 2);
  SplitUp->SetCaption(u"");
  ViewsLbl = PlaceCaptioned<TKytLabel>(this, this, u"ViewsLbl", u"Views for export", 8, 62, 200, 13);
  ViewList = PlaceControl<TKytCheckListBox>(this, this, u"ViewList", 8, 78, 313, 116);
  ViewList->OnShortCut = [](TObject*, TWMKey& Key) { HelpOnF1(Key); };
  FileNamePrefLbl =
      PlaceCaptioned<TKytLabel>(this, this, u"FileNamePrefLbl", u"File name prefix", 8, 202, 200, 13);
  FilePrefEd = PlaceControl<TKytEdit>(this, this, u"FilePrefEd", 8, 218, 313, 21);
  FilePrefEd->OnKeyPress = [this](TObject* Sender, char16_t& Key) { FilePrefEdKeyPress(Sender, Key); };
  ImgFormatLbl = PlaceCaptioned<TKytLabel>(this, this, u"ImgFormatLbl", u"Image format", 8, 246, 200, 13);
  ImgTypeCmb = PlaceControl<TKytComboBox>(this, this, u"ImgTypeCmb", 8, 262, 313, 21);
  ImgTypeCmb->SetStyle(sDrobDownList);
  for (const char16_t* name : kFormatNames) ImgTypeCmb->GetItems()->Add(name);
  ImgTypeCmb->SetItemIndex(0);
  ImgTypeCmb->OnShortCut = [](TObject*, TWMKey& Key) { HelpOnF1(Key); };
  SplitDown = PlaceControl<TKytPanel>(this, this, u"SplitDown", 0, 296, 329, 2);
  SplitDown->SetCaption(u"");
  ExportBtn = PlaceCaptioned<TKytButton>(this, this, u"ExportBtn", u"Export", 160, 307, 77, 25);
  ExportBtn->OnClick = [this](TObject* Sender) { ExportBtnClick(Sender); };
  CancelBtn = PlaceCaptioned<TKytButton>(this, this, u"CancelBtn", u"Cancel", 244, 307, 77, 25);
  CancelBtn->OnClick = [this](TObject* Sender) { CancelBtnClick(Sender); };
  OnShortCut = [](TWMKey& Key, bool&) { HelpOnF1(Key); };

  ImageSaver = std::make_unique<TImageFile>();
  Loaded();
  TranslateForm(this);
  GenMsgExportFailed = GetLangString(u"GenMsgExportFailed", this, GenMsgExportFailed);
}

TExportImgDlg::~TExportImgDlg() = default;

void TExportImgDlg::SetSkinContainer(TKytSkinContainer* Value) {
  SkinForm->SetSkinContainer(Value);
  SplitUp->SetSkinContainer(Value);
  SplitDown->SetSkinContainer(Value);
  DirectoryEd->SetSkinContainer(Value);
  BrowseBtn->SetSkinContainer(Value);
  ViewList->SetSkinContainer(Value);
  FilePrefEd->SetSkinContainer(Value);
  ImgTypeCmb->SetSkinContainer(Value);
  CancelBtn->SetSkinContainer(Value);
  ExportBtn->SetSkinContainer(Value);
  // Kept for the message boxes that ExportViews opens.
  FSkinContainer = Value;
}

void TExportImgDlg::ShowFolder(const String& Folder) {
  DirectoryEd->SetText(Folder);
  DirectoryEd->SetHint(Folder);
  DirectoryEd->SetShowHint(true);
}

bool TExportImgDlg::Execute(const std::vector<std::unique_ptr<ViewData>>& Views, const String& FilePrefix,
                            int Product) {
  // The views stay the caller's; the pointer is good only while the dialog runs and is cleared
  // afterwards, so ViewName and ViewFileName must not be called outside that time.
  FViews = &Views;
  FViewCount = int(Views.size());
  FProduct = Product;
  const String folder = ReadUserRegString(ProgramKey, kFolderValue, u"");
  if (!folder.empty() && ZorbUTILS::DirectoryExists(folder)) {
    ShowFolder(folder);
  } else {
    // A remembered folder that no longer exists is replaced by the documents folder, and that
    // choice is stored at once.
    ShowFolder(DocumentsFolder());
    WriteUserRegString(ProgramKey, kFolderValue, DirectoryEd->Text());
  }
  FFilePrefix = FilePrefix;
  FilePrefEd->SetText(FilePrefix);
  ViewList->Items()->Clear();
  for (int i = 0; i < FViewCount; ++i) ViewList->Items()->Add(ViewName(i, false));
  SetActiveControl(ViewList);
  const int result = ShowModal();
  FViews = nullptr;
  // Any modal result but cancel counts as done; the Export button sets mrOk only when ExportViews
  // returns true.
  return result != mrCancel;
}

String TExportImgDlg::ViewName(int Index, bool ForFile) const {
  const int type = (*FViews)[Index]->ViewType;
  // Counts the earlier views of the same type, so only repeats get a number. For types 1, 2, 1 the
  // third view gets 2, as " 2" in the list and "_2" in the file name, while the first stays bare.
  int number = 1;
  for (int i = 0; i < Index; ++i)
    if ((*FViews)[i]->ViewType == type) ++number;
  String name = GetViewName(FProduct, type);
  if (number > 1) name += (ForFile ? u"_" : u" ") + IntToStr(number);
  return name;
}

String TExportImgDlg::ViewFileName(int Index) const {
  return SafePrefix(FilePrefEd->Text()) + u"_" + ViewName(Index, true);
}

bool TExportImgDlg::SaveImage(const String& FileName, SAFEARRAY* Image, int Format) {
  // An exception from the saver counts as a failed file, so ExportViews can go on with the
  // remaining views. An unknown format, such as -1 for no selection, also fails.
  try {
    switch (Format) {
      case 0: return ImageSaver->SaveAsBmp(Image, FileName);
      case 1: return ImageSaver->SaveAsJpeg(Image, FileName);
      case 2: return ImageSaver->SaveAsWmf(Image, FileName);
      case 3: return ImageSaver->SaveAsEmf(Image, FileName);
      case 4: return ImageSaver->SaveAsGif(Image, FileName);
      case 5: return ImageSaver->SaveAsPng(Image, FileName);
      case 6: return ImageSaver->SaveAsTiff(Image, FileName);
      case 7: return ImageSaver->SaveAsPcx(Image, FileName);
      case 8: return ImageSaver->SaveAsTga(Image, FileName);
      case 9: return ImageSaver->SaveAsRas(Image, FileName);
      default: return false;
    }
  } catch (const std::exception&) {
    return false;
  }
}

bool TExportImgDlg::WriteView(TLayerList* List, const String& FileName, int Format) {
  // The mask is drawn in opaque white for the exported picture only. Its own colour and alpha are
  // restored right after Render, since the canvas already holds the pixels by then. The first
  // Invalidate makes Render draw anew with the changed mask; a list without a mask is rendered as
  // it is.
  TLayersMask* mask = List->GetMask();
  const std::uint32_t color = mask ? mask->GetColor() : 0;
  const int alpha = mask ? mask->GetAlpha() : 0;
  if (mask) {
    mask->SetColor(0xFFFFFF);
    mask->SetAlpha(255);
  }
  List->Invalidate();
  List->Render();
  if (mask) {
    mask->SetColor(color);
    mask->SetAlpha(alpha);
  }
  const bool written = SaveImage(FileName, List->GetCanvas(), Format);
  // The main window's canvas draws with its own shading again.
  List->Invalidate();
  return written;
}

// Returns true when no write failed and the user did not stop, even if nothing was ticked or every
// overwrite was declined. With no format selected the extension is empty and each write fails in
// SaveImage.
bool TExportImgDlg::ExportViews() {
  WriteUserRegString(ProgramKey, kFolderValue, DirectoryEd->Text());
  const String folder = Myutils::ExcludeTrailingSlashes(DirectoryEd->Text()) + u"/";
  const int format = ImgTypeCmb->ItemIndex();
  const String extension = format >= 0 && format < 10 ? ExportExtensions[format] : u"";
  std::vector<String> failed;
  for (int i = 0; i < FViewCount; ++i) {
    if (!ViewList->Items()->GetChecked(i)) continue;
    const String name = ViewFileName(i) + extension;
    if (ZorbUTILS::FileExists(folder + name)) {
      String question = GenMsgFileAlreadyExist;
      if (const std::size_t at = question.find(u"%1"); at != String::npos)
        question.replace(at, 2, u"\"" + name + u"\"");
      const int answer = ShowMessageDlg(question, mtConfirmation, mbYesNoCancel, FSkinContainer);
      // No skips this one view and goes on. Any other answer but Yes ends the export, and files
      // written so far stay on disk.
      if (answer == mrNo) continue;
      if (answer != mrYes) return false;
    }
    if (!WriteView((*FViews)[i]->Layers.get(), folder + name, format)) failed.push_back(name);
  }
  // Failures are gathered and reported in one message after the loop, one file name a line;
  // returning false keeps the dialog open for another try.
  if (!failed.empty()) {
    String text = GenMsgExportFailed;
    for (const String& name : failed) text += u"\n" + name;
    ShowMessageDlg(text, mtError, {mbOK}, FSkinContainer);
    return false;
  }
  return true;
}

void TExportImgDlg::ExportBtnClick(TObject*) {
  if (ExportViews()) SetModalResult(mrOk);
}

void TExportImgDlg::CancelBtnClick(TObject*) {
  SetModalResult(mrCancel);
}

void TExportImgDlg::BrowseBtnClick(TObject*) {
  // The current folder goes in and the choice comes back in the same variable. It is stored at
  // once, so cancelling the export dialog later does not undo it.
  String folder = DirectoryEd->Text();
  if (!ZorbUTILS::SelectDirectory(u"Select directory", folder, {}, Handle())) return;
  ShowFolder(folder);
  WriteUserRegString(ProgramKey, kFolderValue, folder);
}

void TExportImgDlg::FilePrefEdKeyPress(TObject*, char16_t& Key) {
  // A key set to 0 is dropped; control characters such as backspace are not in the list and pass.
  if (ForbiddenNameChars.find(Key) != String::npos) Key = 0;
}
