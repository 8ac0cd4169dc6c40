#pragma once
// The copy tasks' page of the task window: a source (a drive or an ".icd" image), a destination
// (a drive or a new ".icd" image), the temporary image of a one-drive copy and the two options.
// "Start copying !" turns the choice into a job for the copy process window, which it owns.

#include <memory>

#include "platform/vcl/Forms.h"

class MyRegistry;
class SourceInfo;
class TLabel;
class TOpenDialog;
class TSaveDialog;
class TStrings;
class TsiLang;
class TspPNGImageList;
class TspSkinButton;
class TspSkinCheckRadioBox;
class TspSkinComboBox;
class TspSkinEdit;

class TframeCopyCD : public TFrame {
 public:
  // Placed on AParent before its controls are made, so their windows are made inside it.
  TframeCopyCD(TComponent* AOwner, TWinControl* AParent);
  ~TframeCopyCD() override;

  TLabel* lblInput;
  TspSkinComboBox* cmbInput;
  TspSkinButton* btnOpenSource;
  TLabel* lblNote1;
  TLabel* lblNote1Message;
  TLabel* lblOutput;
  TspSkinComboBox* cmbOutput;
  TspSkinButton* btnOpenDest;
  TspSkinCheckRadioBox* chbOnFly;
  TLabel* lblTempFolder;
  TspSkinEdit* edTempFolder;
  TspSkinButton* btnBrowseTemp;
  TLabel* lblNote2;
  TLabel* lblNote2Message;
  TspSkinCheckRadioBox* chIgnoreReadErrors;
  TLabel* lblNote3;
  TLabel* lblNote3Message;
  TspSkinButton* btnStartCopy;
  TOpenDialog* OpenDialog1;
  TSaveDialog* SaveDialog1;
  TSaveDialog* openTemp;
  // Pictures: 0 drive, 1 the entry that asks for a file, 2 image file.
  TspPNGImageList* ilBookmarks;
  // One picture per combo entry, in entry order.
  TspPNGImageList* ilInputCmb;
  TspPNGImageList* ilOutputCmb;
  TsiLang* siLang1;

  bool onFlySetting = true;
  bool optionsReady = true;
  bool sourceIsDrive = false;
  bool destinationIsDrive = false;
  // The two captions as loaded, rewritten per medium by the copy tasks.
  String ignoreReadErrorsCaption;
  String note3Caption;
  String msgCopyImageFromHDD, msgCopyToImage, msgImages, msgSourceDestImage, msgDlgNoTempFolder,
      msgDlgNoTempFolderAct, msgCopyingComplete, msgPathDoesntExist, msgPathIsCDROM, msgDestExists;

  void LoadTexts();
  void Initialize(int, int) {}
  void SkinChanged() {}
  // One description per drive, in drive-number order, each beginning with the drive letter.
  void FillDriveLists(TStrings* Drives);
  void UpdateOptions();

  void cmbInputClick(TObject* Sender);
  void cmbOutputClick(TObject* Sender);
  void chbOnFlyClick(TObject* Sender);
  void btnOpenSourceClick(TObject* Sender);
  void btnOpenDestClick(TObject* Sender);
  void btnBrowseTempClick(TObject* Sender);
  void btnStartCopyClick(TObject* Sender);

  String TempImageFolder();
  void SetDefaultTempImage();
  void SaveRecentImages(TspSkinComboBox* Side);
  void LoadRecentImages(TspSkinComboBox* Side);
  bool HasEntry(const String& Path, TspSkinComboBox* Side);
  void AddImagePath(const String& Path, TspSkinComboBox* Combo);
  bool CheckSelection(SourceInfo* Source, SourceInfo* Destination);

 private:
  static SourceInfo* Entry(TspSkinComboBox* Combo, int Index);
  TspPNGImageList* PicturesOf(TspSkinComboBox* Combo) const;
  static SourceInfo* Selected(TspSkinComboBox* Combo);
  static bool SameDrive(SourceInfo* Source, SourceInfo* Destination);
  // Empty when the chosen image path may be used, else the message that refuses it.
  String ImagePathRefusal(const String& Path);
  // A chosen image name always ends in ".icd": its data file is the same name with ".bin".
  static String WithImageExtension(const String& Path);
  // Selects the first entry without asking for a file.
  void SelectFirst(TspSkinComboBox* Combo);
  // The chosen drive or image entry takes effect; false for the entry that asks for a file.
  bool TakeEntry(TspSkinComboBox* Combo);
  void EntryChosen();

  std::unique_ptr<MyRegistry> registry;
};
