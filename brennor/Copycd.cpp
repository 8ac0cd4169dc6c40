/*
 * Lets the user pair a source with a destination for a disc copy and hands the pair to the copy
 * window as a job. Both combos keep their rows in one order: drives, recent images, then the row
 * that asks for a file. Every row carries a SourceInfo that this code allocates and deletes. A
 * pick goes through TakeEntry or a file dialog and ends in UpdateOptions, which derives the state
 * of the on-the-fly box and the temporary image controls. FillDriveLists needs the copy window and
 * the loaded captions, so it has to run after the constructor and LoadTexts.
 */
#include "brennor/Copycd.h"

#include <filesystem>
#include <utility>

#include "brennor/Common.h"
#include "brennor/Copycdprocess.h"
#include "brennor/FlagScope.h"
#include "brennor/FormHead.h"
#include "brennor/Main.h"
#include "brennor/Mymessagedlg.h"
#include "brennor/Placing.h"
#include "platform/skinpack/PngImageList.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/Drives.h"
#include "platform/win/FileNames.h"
#include "platform/win/ShellFolders.h"
#include "platform/win/TempPaths.h"
#include "platform/win/WinCase.h"
#include "platform/win/WinStrings.h"
#include "shared/Zorbheader.h"
#include "shared/Zorbshell.h"

namespace {

// Root of the page's registry values. SaveRecentImages and LoadRecentImages append PathsInput or
// PathsOutput to it, so the trailing separator has to stay.
const String CopyKey = BrennorKey + u"\\CopyCD\\";
// Limit of image rows per combo. AddImagePath drops the oldest row beyond it and LoadRecentImages
// reads this many ItemPath values, so both sides must use the same number.
constexpr int kRecentImages = 3;
// Indexes into ilBookmarks. The constructor loads the files 0, 1 and 2 in this order, so a new
// picture must be added in both places.
enum Bookmark { kDrivePicture, kAskPicture, kImagePicture };

// Shared by every frame: the dialogs and the message pumping can bring a handler back.
bool inputClickBusy = false;
bool outputClickBusy = false;

// A Height of 0 asks for a one-line label that sizes itself, starting at 15 pixels high. Another
// height gives a fixed box with wrapped text, as the longer notes need.
TLabel* NoteLabel(TComponent* Owner, const String& Name, TWinControl* Parent, int Left, int Top,
                  int Width, int Height) {
  auto* label = Made(new TLabel(Owner), Name, Parent);
  label->SetTransparent(true);
  label->SetAutoSize(Height == 0);
  label->SetWordWrap(Height != 0);
  label->SetBounds(Left, Top, Width, Height == 0 ? 15 : Height);
  return label;
}

TspSkinButton* BrowseButton(TComponent* Owner, const String& Name, TWinControl* Parent, int Left,
                            int Top) {
  auto* button = Made(new TspSkinButton(Owner), Name, Parent);
  button->SetSkinData(dmCommon ? dmCommon->spSkinData1 : nullptr);
  button->SetBounds(Left, Top, 75, 25);
  return button;
}

TspPNGImageList* PictureList(TComponent* Owner, const String& Name) {
  auto* list = new TspPNGImageList(Owner);
  list->SetName(Name);
  list->SetSize(16, 16);
  return list;
}

// The error_code overload turns a failed lookup into an empty path instead of an exception, so the
// callers get an empty string.
String CurrentFolder() {
  std::error_code ignored;
  return Utf8ToString(std::filesystem::current_path(ignored).string());
}

}  // namespace

// Builds the controls first, then the copy window and the registry object, and only then derives
// the option states. The combos stay empty here; their rows come from FillDriveLists.
TframeCopyCD::TframeCopyCD(TComponent* AOwner, TWinControl* AParent) : TFrame(AOwner) {
  SetName(u"frameCopyCD1");
  SetVisible(false);
  SetParent(AParent);
  SetBounds(0, 0, 560, 420);
  TspSkinData* skin = dmCommon ? dmCommon->spSkinData1 : nullptr;
  siLang1 = FormLang(this);
  ilBookmarks = PictureList(this, u"ilBookmarks");
  for (int i = 0; i < 3; ++i)
    ilBookmarks->AddPngFile(ResourceFile(u"brennor/bookmarks/" + IntToStr(i), u"png"));
  ilInputCmb = PictureList(this, u"ilInputCmb");
  ilOutputCmb = PictureList(this, u"ilOutputCmb");
  lblInput = NoteLabel(this, u"lblInput", this, 16, 8, 400, 0);
  cmbInput = Made(new TspSkinComboBox(this), u"cmbInput", this);
  cmbInput->SetSkinData(skin);
  cmbInput->SetImages(ilInputCmb);
  cmbInput->SetBounds(16, 26, 420, 21);
  cmbInput->SetDropDownCount(10);
  cmbInput->OnClick = [this](TObject* Sender) { cmbInputClick(Sender); };
  btnOpenSource = BrowseButton(this, u"btnOpenSource", this, 444, 24);
  btnOpenSource->OnClick = [this](TObject* Sender) { btnOpenSourceClick(Sender); };
  lblNote1 = NoteLabel(this, u"lblNote1", this, 16, 52, 0, 0);
  lblNote1Message = NoteLabel(this, u"lblNote1Message", this, 60, 52, 460, 0);
  lblOutput = NoteLabel(this, u"lblOutput", this, 16, 76, 400, 0);
  cmbOutput = Made(new TspSkinComboBox(this), u"cmbOutput", this);
  cmbOutput->SetSkinData(skin);
  cmbOutput->SetImages(ilOutputCmb);
  cmbOutput->SetBounds(16, 94, 420, 21);
  cmbOutput->SetDropDownCount(10);
  cmbOutput->OnClick = [this](TObject* Sender) { cmbOutputClick(Sender); };
  btnOpenDest = BrowseButton(this, u"btnOpenDest", this, 444, 92);
  btnOpenDest->OnClick = [this](TObject* Sender) { btnOpenDestClick(Sender); };
  chbOnFly = Made(new TspSkinCheckRadioBox(this), u"chbOnFly", this);
  chbOnFly->SetSkinData(skin);
  chbOnFly->SetBounds(16, 122, 520, 20);
  chbOnFly->OnClick = [this](TObject* Sender) { chbOnFlyClick(Sender); };
  lblTempFolder = NoteLabel(this, u"lblTempFolder", this, 16, 148, 400, 0);
  edTempFolder = Made(new TspSkinEdit(this), u"edTempFolder", this);
  edTempFolder->SetSkinData(skin);
  edTempFolder->SetBounds(16, 166, 420, 21);
  btnBrowseTemp = BrowseButton(this, u"btnBrowseTemp", this, 444, 164);
  btnBrowseTemp->OnClick = [this](TObject* Sender) { btnBrowseTempClick(Sender); };
  lblNote2 = NoteLabel(this, u"lblNote2", this, 16, 192, 0, 0);
  lblNote2Message = NoteLabel(this, u"lblNote2Message", this, 60, 192, 460, 30);
  chIgnoreReadErrors = Made(new TspSkinCheckRadioBox(this), u"chIgnoreReadErrors", this);
  chIgnoreReadErrors->SetSkinData(skin);
  chIgnoreReadErrors->SetBounds(16, 226, 400, 20);
  lblNote3 = NoteLabel(this, u"lblNote3", this, 16, 250, 0, 0);
  lblNote3Message = NoteLabel(this, u"lblNote3Message", this, 60, 250, 460, 44);
  btnStartCopy = Made(new TspSkinButton(this), u"btnStartCopy", this);
  btnStartCopy->SetSkinData(skin);
  btnStartCopy->SetBounds(396, 300, 140, 28);
  btnStartCopy->OnClick = [this](TObject* Sender) { btnStartCopyClick(Sender); };
  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->SetTitle(u"Select Files");
  SaveDialog1 = new TSaveDialog(this);
  openTemp = new TSaveDialog(this);
  openTemp->SetTitle(u"Select File");
  Loaded();

  // 1. and 2.
  frmCopyCDProcess = new TfrmCopyCDProcess(this);
  registry = std::make_unique<MyRegistry>(CopyKey, HKEY_CURRENT_USER);
  // With no stored value the setting starts as true. It holds the user's wish, which UpdateOptions
  // may override on screen without changing it here.
  onFlySetting = registry->ReadBool(u"OnFly", true);
  optionsReady = true;
  UpdateOptions();
  // 3. (the notes are placed when their texts are loaded) and 4.
  edTempFolder->SetTop(btnBrowseTemp->Top() + (btnBrowseTemp->Height() - edTempFolder->Height()) / 2);
  SetDefaultTempImage();
}

// The combos must still exist here, because SaveRecentImages reads their rows, stores the image
// paths and frees the SourceInfo objects. The copy window is deleted explicitly, and its own
// destructor clears the global pointer.
TframeCopyCD::~TframeCopyCD() {
  registry->WriteBool(u"OnFly", onFlySetting);
  registry.reset();
  SaveRecentImages(cmbInput);
  SaveRecentImages(cmbOutput);
  delete frmCopyCDProcess;
}

// Loads the captions and messages in the active language. Rows already in the combos keep their
// old text, since msgCopyImageFromHDD and msgCopyToImage are read when FillDriveLists builds the
// last rows.
void TframeCopyCD::LoadTexts() {
  const auto text = [this](const char16_t* key, const char16_t* english) {
    return LoadLangText(siLang1, key, english);
  };
  lblInput->SetCaption(text(u"lblInput", u"Select input drive or image on HDD:"));
  btnOpenSource->SetCaption(text(u"btnOpenSource", u"Browse"));
  lblNote1->SetCaption(text(u"lblNote1", u"Note 1:"));
  lblNote1Message->SetCaption(
      text(u"lblNote1Message", u"some discs cannot be copied. They are copy-protected."));
  lblOutput->SetCaption(text(u"lblOutput", u"Select output drive or image on HDD:"));
  btnOpenDest->SetCaption(text(u"btnOpenDest", u"Browse"));
  chbOnFly->SetCaption(text(u"chbOnFly",
                            u"Copy On the Fly. Make sure the source disc is not damaged and the "
                            u"reading speed is higher than the writing speed."));
  lblTempFolder->SetCaption(text(u"lblTempFolder", u"Select temporary disc image:"));
  btnBrowseTemp->SetCaption(text(u"btnBrowseTemp", u"Browse"));
  lblNote2->SetCaption(text(u"lblNote2", u"Note 2:"));
  lblNote2Message->SetCaption(
      text(u"lblNote2Message",
           u"if you only have a single drive in your system, the copying process will be done "
           u"with the help of creating a temporary disc image on your HDD."));
  ignoreReadErrorsCaption = text(u"chIgnoreReadErrors", u"Ignore reading CD sectors errors");
  lblNote3->SetCaption(text(u"lblNote3", u"Note 3:"));
  note3Caption = text(u"lblNote3Message",
                      u"tick this option, if your source CD is physically damaged, in this case "
                      u"the error parts will be skipped and silence will be inserted in their "
                      u"place. Leave this option unticked if your CD is in good condition.");
  chIgnoreReadErrors->SetCaption(ignoreReadErrorsCaption);
  lblNote3Message->SetCaption(note3Caption);
  btnStartCopy->SetCaption(text(u"btnStartCopy", u"Start copying !"));
  msgCopyImageFromHDD = text(u"msgCopyImageFromHDD", u"Copy image from HDD...");
  msgCopyToImage = text(u"msgCopyToImage", u"Copy to image on HDD...");
  msgImages = text(u"msgImages", u"Images");
  msgSourceDestImage =
      text(u"msgSourceDestImage",
           u"You cannon select ISO-image as both input and output file in Copy CD/DVD mode. "
           u"Either source or target need to be CD/DVD drive.");
  msgDlgNoTempFolder = text(u"msgDlgNoTempFolder", u"Folder for temporary image doesn't exist");
  msgDlgNoTempFolderAct = text(u"msgDlgNoTempFolderAct", u"Set temporary image on HDD");
  msgCopyingComplete = text(u"msgCopyingComplete", u"The copying finished successfully !");
  msgPathDoesntExist = text(u"msgPathDoesntExist",
                            u"The selected folder does not exist. Please select another path.");
  msgPathIsCDROM = text(u"msgPathIsCDROM",
                        u"The disc image path cannot be on a CD/DVD-ROM. Please select another "
                        u"path.");
  msgDestExists = text(u"msgDestExists",
                       u"The destination image file already exists.\nDo you want to replace it?");
  // The three dialogs share one filter and default extension. The casts give the braced list a
  // single element type, which the loop needs.
  const String filter = msgImages + u" (*.icd)|*.icd";
  for (TOpenDialog* dialog : {OpenDialog1, static_cast<TOpenDialog*>(SaveDialog1),
                              static_cast<TOpenDialog*>(openTemp)}) {
    dialog->SetFilter(filter);
    dialog->SetDefaultExt(u"icd");
  }
  // Each note's text starts 15 pixels after its label.
  for (auto [note, message] : {std::pair{lblNote1, lblNote1Message}, std::pair{lblNote2, lblNote2Message},
                               std::pair{lblNote3, lblNote3Message}})
    message->SetLeft(note->Left() + note->Width() + 15);
  // The test covers a call that comes before the constructor has made the copy window; that window
  // loads its own texts when it is built.
  if (frmCopyCDProcess) frmCopyCDProcess->LoadTexts();
}

// Returns null for an index outside the list, including the -1 of a combo with no selection. The
// cast relies on every row having been added with a SourceInfo, so a row without one comes back as
// null too.
SourceInfo* TframeCopyCD::Entry(TspSkinComboBox* Combo, int Index) {
  if (Index < 0 || Index >= Combo->Items()->Count()) return nullptr;
  return static_cast<SourceInfo*>(Combo->Items()->Objects(Index));
}

SourceInfo* TframeCopyCD::Selected(TspSkinComboBox* Combo) { return Entry(Combo, Combo->ItemIndex()); }

// Compares the first character of the two descriptions, which is the drive letter. Both combos are
// filled from the same strings, so the same drive gives the same letter on both sides. An image on
// either side makes the result false.
bool TframeCopyCD::SameDrive(SourceInfo* Source, SourceInfo* Destination) {
  return Source && Destination && Source->kind == SourceInfo::Drive &&
         Destination->kind == SourceInfo::Drive && !Source->path.empty() &&
         !Destination->path.empty() && Source->path[0] == Destination->path[0];
}

// Picks the folder for the temporary image: the stored one if it still exists, then the user's
// video folder, the documents folder, the system's temporary folder and at last the drive of the
// current folder. The result has no trailing slash unless it is a lone "/", because the callers
// append "/Image.icd".
String TframeCopyCD::TempImageFolder() {
  String folder = registry->ReadString(u"LastPathTemp", u"");
  while (folder.size() > 1 && folder.back() == u'/') folder.pop_back();
  if (folder.empty() || !ZorbUTILS::DirectoryExists(folder)) {
    char16_t path[MAX_PATH] = {};
    // A return of 0 means success. The create flag lets the video folder be made when it is
    // missing, while the documents folder is asked for as it is.
    if (SHGetFolderPathW(nullptr, CSIDL_MYVIDEO | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                         path) == 0 ||
        SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path) == 0) {
      folder = path;
    } else {
      WCHAR temp[MAX_PATH] = {};
      GetTempPathW(MAX_PATH, temp);
      folder = temp;
      if (!ZorbUTILS::DirectoryExists(folder)) folder = ExtractFileDrive(CurrentFolder());
    }
  }
  while (folder.size() > 1 && folder.back() == u'/') folder.pop_back();
  // A failure to create the folder is ignored here and the path is returned anyway. CheckSelection
  // tests the folder again before a copy that uses one drive for both sides.
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::create_directories(StringToUtf8(folder), ignored);
  return folder;
}

void TframeCopyCD::SetDefaultTempImage() { edTempFolder->SetText(TempImageFolder() + u"/Image.icd"); }

// Stores the image rows and then empties the combo, so a caller has to refill it or be done with
// it. Drive rows and the asking row are not stored. For the rows drive, drive, a.icd, b.icd, ask
// it writes ItemPath0 = a.icd and ItemPath1 = b.icd. An empty combo writes nothing, so the first
// FillDriveLists leaves the stored paths intact.
void TframeCopyCD::SaveRecentImages(TspSkinComboBox* Side) {
  MyRegistry paths(CopyKey + (Side == cmbInput ? u"PathsInput" : u"PathsOutput"),
                   HKEY_CURRENT_USER);
  int n = 0;
  for (int i = 0; i < Side->Items()->Count(); ++i) {
    SourceInfo* info = Entry(Side, i);
    if (info && info->kind == SourceInfo::ImageFile)
      paths.WriteString(u"ItemPath" + IntToStr(n++), info->path);
  }
  // The combo's list holds plain pointers, so the objects must be deleted before Clear drops the
  // last reference to them.
  for (int i = 0; i < Side->Items()->Count(); ++i) delete Entry(Side, i);
  Side->Items()->Clear();
}

// Appends the stored images in their stored order, which keeps the newest first. Empty values,
// files that are gone and paths already listed are skipped. Each added row gets its picture at
// once, so rows and pictures stay in step.
void TframeCopyCD::LoadRecentImages(TspSkinComboBox* Side) {
  MyRegistry paths(CopyKey + (Side == cmbInput ? u"PathsInput" : u"PathsOutput"),
                   HKEY_CURRENT_USER);
  for (int n = 0; n < kRecentImages; ++n) {
    const String path = paths.ReadString(u"ItemPath" + IntToStr(n), u"");
    if (path.empty() || path == u"\\" || ZorbUTILS::FileExists(path) != 1 || HasEntry(path, Side))
      continue;
    Side->Items()->AddObject(path, new SourceInfo(SourceInfo::ImageFile, path));
    PicturesOf(Side)->AddImage(ilBookmarks, kImagePicture);
  }
}

TspPNGImageList* TframeCopyCD::PicturesOf(TspSkinComboBox* Combo) const {
  return Combo == cmbInput ? ilInputCmb : ilOutputCmb;
}

// Compares the path whatever the kind of the row. The comparison is exact, so two spellings of one
// file that differ in case count as different.
bool TframeCopyCD::HasEntry(const String& Path, TspSkinComboBox* Side) {
  for (int i = 0; i < Side->Items()->Count(); ++i)
    if (SourceInfo* info = Entry(Side, i); info && info->path == Path) return true;
  return false;
}

// Rebuilds both combos from the drive descriptions. The recent images are saved first, because
// that step also empties the combos, and are read back after the drives. Drives have to come
// first, since TakeEntry uses the row number as the drive number.
void TframeCopyCD::FillDriveLists(TStrings* Drives) {
  // 1. and 2.
  SaveRecentImages(cmbInput);
  SaveRecentImages(cmbOutput);
  ilInputCmb->Clear();
  ilOutputCmb->Clear();
  // 3. to 5.
  for (int i = 0; i < Drives->Count(); ++i) {
    const String description = Drives->Strings(i);
    // Each combo gets a SourceInfo of its own. SaveRecentImages deletes them per combo, so a
    // shared object would be deleted twice.
    cmbInput->Items()->AddObject(description, new SourceInfo(SourceInfo::Drive, description));
    cmbOutput->Items()->AddObject(description, new SourceInfo(SourceInfo::Drive, description));
    ilInputCmb->AddImage(ilBookmarks, kDrivePicture);
    ilOutputCmb->AddImage(ilBookmarks, kDrivePicture);
  }
  LoadRecentImages(cmbInput);
  LoadRecentImages(cmbOutput);
  // The asking row goes last. AddImagePath counts back from the end of the list and relies on
  // exactly one row standing behind the images.
  cmbInput->Items()->AddObject(msgCopyImageFromHDD,
                               new SourceInfo(SourceInfo::AskImageFile, msgCopyImageFromHDD));
  cmbOutput->Items()->AddObject(msgCopyToImage,
                                new SourceInfo(SourceInfo::AskImageFile, msgCopyToImage));
  ilInputCmb->AddImage(ilBookmarks, kAskPicture);
  ilOutputCmb->AddImage(ilBookmarks, kAskPicture);
  // 6. Selecting from code asks for no file: only a user's pick of that entry opens the dialog.
  SelectFirst(cmbInput);
  SelectFirst(cmbOutput);
}

// Puts a new image in front of the older ones and selects it. A path that is already listed is
// just selected and keeps its place.
void TframeCopyCD::AddImagePath(const String& Path, TspSkinComboBox* Combo) {
  int images = 0;
  for (int i = 0; i < Combo->Items()->Count(); ++i) {
    SourceInfo* info = Entry(Combo, i);
    if (info && info->path == Path && info->kind == SourceInfo::ImageFile) {
      Combo->SetItemIndex(i);
      return;
    }
    if (info && info->kind == SourceInfo::ImageFile) ++images;
  }
  // The first image row, or the asking row when there are no images. With 2 drives, 3 images and
  // the asking row, the count is 6 and the index is 6 - 3 - 1 = 2, right behind the drives.
  const int index = Combo->Items()->Count() - images - 1;
  Combo->Items()->InsertObject(index, Path, new SourceInfo(SourceInfo::ImageFile, Path));
  TspPNGImageList* pictures = PicturesOf(Combo);
  // AddImage appends the picture and returns its position, and Move then brings it to the row's
  // index. Without the move the pictures would no longer match their rows.
  if (pictures->Count() >= index) pictures->Move(pictures->AddImage(ilBookmarks, kImagePicture), index);
  if (images >= kRecentImages) {
    // The insertion has pushed the older images down by one. In the example above they now stand
    // at 3, 4 and 5, so the oldest is 2 + 3 = 5. Its object is deleted before the row, while the
    // pointer can still be reached.
    const int oldest = index + kRecentImages;
    delete Entry(Combo, oldest);
    Combo->Items()->Delete(oldest);
    pictures->Delete(oldest);
  }
  Combo->SetItemIndex(index);
}

// Records whether the chosen side is a drive and, once the copier is ready, passes it the drive
// number. With no selection or the asking row it returns false and leaves the flags as they were.
bool TframeCopyCD::TakeEntry(TspSkinComboBox* Combo) {
  SourceInfo* info = Selected(Combo);
  if (!info || info->kind == SourceInfo::AskImageFile) return false;
  const bool drive = info->kind == SourceInfo::Drive;
  (Combo == cmbInput ? sourceIsDrive : destinationIsDrive) = drive;
  if (drive && frmCopyCDProcess->CopierReady()) {
    // The row index serves as the drive number because the drives fill the first rows in
    // drive-number order: the third row is drive 2. A row placed before the drives would shift all
    // the numbers.
    const auto number = static_cast<SHORT>(Combo->ItemIndex());
    if (Combo == cmbInput)
      (*frmCopyCDProcess->copyReader)->put_driveNum(number);
    else
      (*frmCopyCDProcess->copyWriter)->put_driveNum(number);
  }
  return true;
}

// EntryChosen and the file dialog pump messages, so a second click could arrive while the first is
// still being handled; the busy flag drops it. The asking row makes TakeEntry return false, which
// leads to the file dialog.
void TframeCopyCD::cmbInputClick(TObject*) {
  if (inputClickBusy) return;
  FlagScope guard(inputClickBusy, true);
  if (!Selected(cmbInput)) return;
  if (!TakeEntry(cmbInput)) btnOpenSourceClick(btnOpenSource);
  EntryChosen();
}

void TframeCopyCD::cmbOutputClick(TObject*) {
  if (outputClickBusy) return;
  FlagScope guard(outputClickBusy, true);
  if (!Selected(cmbOutput)) return;
  if (!TakeEntry(cmbOutput)) btnOpenDestClick(btnOpenDest);
  EntryChosen();
}

void TframeCopyCD::EntryChosen() {
  cmbInput->Invalidate();
  cmbOutput->Invalidate();
  Application->ProcessMessages();
  UpdateOptions();
}

// Derives the options from the two selections. One drive for both sides forces on-the-fly off and
// enables the temporary image. Two different drives follow the user's setting, and the temporary
// image is enabled when that is off. With an image or no selection on either side both are
// disabled.
void TframeCopyCD::UpdateOptions() {
  // SetChecked below can call chbOnFlyClick. While the flag is false that handler returns at once,
  // so a forced state does not overwrite onFlySetting and this method does not call itself through
  // it. The local struct sets the flag again on leaving.
  optionsReady = false;
  struct Ready {
    bool& flag;
    ~Ready() { flag = true; }
  } ready{optionsReady};
  // 1. and 2.
  chbOnFly->SetChecked(onFlySetting);
  SourceInfo* source = Selected(cmbInput);
  SourceInfo* destination = Selected(cmbOutput);
  const bool bothDrives = source && destination && source->kind == SourceInfo::Drive &&
                          destination->kind == SourceInfo::Drive;
  // 3. and 4.
  if (SameDrive(source, destination)) {
    chbOnFly->SetChecked(false);
    chbOnFly->SetEnabled(false);
    edTempFolder->SetEnabled(true);
  } else {
    // The box shows unchecked when an image is involved, but onFlySetting is kept, so the user's
    // choice comes back with the next pair of different drives.
    chbOnFly->SetChecked(bothDrives && onFlySetting);
    chbOnFly->SetEnabled(bothDrives);
    edTempFolder->SetEnabled(bothDrives && !chbOnFly->Checked());
  }
  lblTempFolder->SetEnabled(edTempFolder->Enabled());
  btnBrowseTemp->SetEnabled(edTempFolder->Enabled());
}

void TframeCopyCD::chbOnFlyClick(TObject*) {
  if (!optionsReady) return;
  onFlySetting = chbOnFly->Checked();
  UpdateOptions();
}

// The extension is added, not exchanged: "disc.iso" becomes "disc.iso.icd", while "DISC.ICD" stays
// as it is because case is ignored.
String TframeCopyCD::WithImageExtension(const String& Path) {
  return EqualsNoCase(ExtractFileExt(Path), u".icd") ? Path : Path + u".icd";
}

void TframeCopyCD::SelectFirst(TspSkinComboBox* Combo) {
  {
    // Both flags are held while the index changes, so a click event raised by the change is
    // dropped. TakeEntry is then called directly to do the part of the handler that is still
    // wanted.
    FlagScope quietInput(inputClickBusy, true);
    FlagScope quietOutput(outputClickBusy, true);
    Combo->SetItemIndex(Combo->Items()->Count() > 0 ? 0 : -1);
  }
  // The entry that asks for a file is only selected: its dialog is for a user's pick.
  TakeEntry(Combo);
  UpdateOptions();
}

// The accepted file becomes a row and sourceIsDrive is cleared by hand, since TakeEntry does not
// handle the asking row. On cancel the first row is selected, so the asking row does not remain as
// the source.
void TframeCopyCD::btnOpenSourceClick(TObject*) {
  OpenDialog1->SetFileName(registry->ReadString(u"LastPathSource", edTempFolder->Text()));
  if (OpenDialog1->Execute()) {
    Application->ProcessMessages();
    const String chosen = OpenDialog1->FileName();
    registry->WriteString(u"LastPathSource", chosen);
    AddImagePath(chosen, cmbInput);
    sourceIsDrive = false;
    UpdateOptions();
    return;
  }
  Application->ProcessMessages();
  SelectFirst(cmbInput);
}

// Tests the folder and its drive type, not the file itself, which need not exist yet. A drive of
// unknown type or without a root gets the same message as a missing folder.
String TframeCopyCD::ImagePathRefusal(const String& Path) {
  const String folder = ExtractFileDir(Path);
  if (folder.empty() || !ZorbUTILS::DirectoryExists(folder)) return msgPathDoesntExist;
  const UINT type = GetDriveTypeW(folder.c_str());
  if (type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR) return msgPathDoesntExist;
  if (type == DRIVE_CDROM) return msgPathIsCDROM;
  return {};
}

void TframeCopyCD::btnOpenDestClick(TObject*) {
  String start = registry->ReadString(u"LastPathDest", edTempFolder->Text());
  if (!ZorbUTILS::DirectoryExists(ExtractFileDir(start)))
    start = ExtractFileDrive(CurrentFolder()) + u"Image.icd";
  SaveDialog1->SetFileName(start);
  // Repeats the dialog until a path is accepted or the user cancels. The extension is added before
  // the check, so the path that is tested is the one that is listed.
  for (;;) {
    if (!SaveDialog1->Execute()) {
      Application->ProcessMessages();
      SelectFirst(cmbOutput);
      return;
    }
    const String chosen = WithImageExtension(SaveDialog1->FileName());
    const String refusal = ImagePathRefusal(chosen);
    if (!refusal.empty()) {
      ShowMessageBox(Application->Title(), refusal, 4, 4, 0, u"");
      continue;
    }
    Application->ProcessMessages();
    registry->WriteString(u"LastPathDest", ExtractFileDir(chosen));
    AddImagePath(chosen, cmbOutput);
    destinationIsDrive = false;
    UpdateOptions();
    return;
  }
}

// Cancelling leaves the edit unchanged. An accepted path goes into the edit and its folder into
// LastPathTemp, where TempImageFolder finds it the next time.
void TframeCopyCD::btnBrowseTempClick(TObject*) {
  String folder = ExtractFileDir(edTempFolder->Text());
  if (!ZorbUTILS::DirectoryExists(folder)) folder = TempImageFolder();
  openTemp->SetFileName(folder + u"/Image.icd");
  while (openTemp->Execute()) {
    const String chosen = WithImageExtension(openTemp->FileName());
    const String refusal = ImagePathRefusal(chosen);
    if (!refusal.empty()) {
      ShowMessageBox(Application->Title(), refusal, 4, 4, 0, u"");
      continue;
    }
    Application->ProcessMessages();
    registry->WriteString(u"LastPathTemp", ExtractFileDir(chosen));
    edTempFolder->SetText(chosen);
    return;
  }
}

// Both pointers must be non-null; btnStartCopyClick tests them first. Image to image is refused,
// and a copy within one drive needs an existing folder for its temporary image. The question about
// replacing a file comes last, so it is not asked for a choice that would be refused anyway.
bool TframeCopyCD::CheckSelection(SourceInfo* Source, SourceInfo* Destination) {
  String message;
  if (Source->kind == SourceInfo::ImageFile && Destination->kind == SourceInfo::ImageFile)
    message = msgSourceDestImage;
  else if (SameDrive(Source, Destination) &&
           !ZorbUTILS::DirectoryExists(ExtractFileDir(edTempFolder->Text())))
    message = msgDlgNoTempFolder + u"!\n\n" + msgDlgNoTempFolderAct + u".";
  if (!message.empty()) {
    ShowMessageBox(Application->Title(), message, 4, 4, 0, u"");
    return false;
  }
  if (Destination->kind == SourceInfo::ImageFile && ZorbUTILS::FileExists(Destination->path) == 1)
    return ShowMessageBox(Application->Title(), msgDestExists, 4, 2, 0, u"") == mrYes;
  return true;
}

void TframeCopyCD::btnStartCopyClick(TObject*) {
  SourceInfo* source = Selected(cmbInput);
  SourceInfo* destination = Selected(cmbOutput);
  if (!source || !destination || source->kind == SourceInfo::AskImageFile ||
      destination->kind == SourceInfo::AskImageFile || !CheckSelection(source, destination))
    return;
  const bool sourceDrive = source->kind == SourceInfo::Drive;
  const bool destinationDrive = destination->kind == SourceInfo::Drive;
  // Mode 0 copies a drive to an image, 1 an image to a drive, 2 within one drive through the
  // temporary image, and 3 between two drives. Image to image would also give 1, but
  // CheckSelection has already refused it.
  const int mode = sourceDrive && destinationDrive ? (SameDrive(source, destination) ? 2 : 3)
                   : sourceDrive                   ? 0
                                                   : 1;
  frmCopyCDProcess->SetJob(mode, source->path, destination->path, edTempFolder->Text(),
                           chIgnoreReadErrors->Checked(), sourceIsDrive, destinationIsDrive,
                           chbOnFly->Checked());
  // Returns when the modal copy window has closed, so its failed flag can be read below.
  frmCopyCDProcess->Execute();
  Application->ProcessMessages();
  Application->SetTitle(u"Zorb Brennor");
  // Cancelling also sets failed, so the success message does not appear after a cancelled copy.
  if (!frmCopyCDProcess->failed)
    ShowMessageBox(Application->Title(), msgCopyingComplete, 6, 4, 0, u"");
  Application->ProcessMessages();
}
