#pragma once
// "Export to images": the checked views of a design written into one folder as image files of one
// of ten formats, named prefix_View with the format's extension, white outside the product's
// shape. A later view of a type the design already has gets "_2", "_3" ... after its view name.

#include <memory>
#include <vector>

#include "faltis/Mainform.h"
#include "platform/vcl/Forms.h"

class TImageFile;
class TKytButton;
class TKytCheckListBox;
class TKytComboBox;
class TKytEdit;
class TKytLabel;
class TKytPanel;
class TKytSkinContainer;
class TKytSkinForm;

// The formats by their index in the format list.
extern const char16_t* const ExportExtensions[10];
// The characters the prefix field swallows as they are typed.
extern const String ForbiddenNameChars;

class TExportImgDlg : public TForm {
 public:
  explicit TExportImgDlg(TComponent* AOwner);
  ~TExportImgDlg() override;

  // False when the dialog was cancelled.
  bool Execute(const std::vector<std::unique_ptr<ViewData>>& Views, const String& FilePrefix, int Product);
  void SetSkinContainer(TKytSkinContainer* Value);

  void ExportBtnClick(TObject* Sender);
  void CancelBtnClick(TObject* Sender);
  void BrowseBtnClick(TObject* Sender);
  void FilePrefEdKeyPress(TObject* Sender, char16_t& Key);
  // Writes every checked view; false when the user cancelled an overwrite question.
  bool ExportViews();
  // The view's canvas, white outside the product's shape, written under the name; false when
  // nothing was written.
  bool WriteView(TLayerList* List, const String& FileName, int Format);
  // False when nothing was written: an index outside 0..9 or a failed write.
  bool SaveImage(const String& FileName, SAFEARRAY* Image, int Format);
  // The file name of view Index without folder and extension: prefix, "_" and the view's name.
  String ViewFileName(int Index) const;

  TKytLabel* DirLbl;
  TKytEdit* DirectoryEd;
  TKytButton* BrowseBtn;
  TKytLabel* ViewsLbl;
  TKytCheckListBox* ViewList;
  TKytLabel* FileNamePrefLbl;
  TKytEdit* FilePrefEd;
  TKytLabel* ImgFormatLbl;
  TKytComboBox* ImgTypeCmb;
  TKytButton *ExportBtn, *CancelBtn;
  TKytPanel *SplitUp, *SplitDown;
  TKytSkinForm* SkinForm;
  std::unique_ptr<TImageFile> ImageSaver;
  String GenMsgExportFailed = u"These files could not be written:";

 private:
  void ShowFolder(const String& Folder);
  // The view's name and its number among the views of its type (from 1).
  String ViewName(int Index, bool ForFile) const;

  const std::vector<std::unique_ptr<ViewData>>* FViews = nullptr;
  int FViewCount = 0;
  String FFilePrefix;
  int FProduct = 0;
  TKytSkinContainer* FSkinContainer = nullptr;
};

extern TExportImgDlg* ExportImgDlg;
