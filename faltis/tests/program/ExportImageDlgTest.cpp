// The image export dialog driven as a person would, with the written files decoded by Qt's
// readers (PCX, RAS and run-length TGA first converted by ImageMagick) and the metafiles read
// back by the imaging layer.

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <cstdlib>
#include <filesystem>

#include "faltis/Exportimagedlg.h"
#include "faltis/Undoredo.h"
#include "faltis/tests/program/MessageBoxTesting.h"
#include "faltis/tests/program/MainformTesting.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytchecklistbox.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytedit.h"
#include "platform/engines/picra/ImageFile.h"
#include "platform/shell/FolderChooser.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "shared/Zorbregistry.h"

namespace {

namespace fs = std::filesystem;
using Views = std::vector<std::unique_ptr<ViewData>>;

// Fills small product views with red, runs them through the export dialog with injected clicks,
// and checks what lands in a temporary folder. RedView makes the input, Run installs the modal
// handler before executing the dialog, and Decode turns a written file back into a QImage so that
// the same pixel checks serve every format. The target folder reaches the dialog through the
// registry value DefExportFolder, so SetFolder has to come before Run. Colours here keep red in
// the low byte, so 0x0000FF is expected back as 255, 0, 0.
constexpr std::uint32_t kRed = 0x0000FF;

// A view of the product as the program opens it: one red rectangle over the whole canvas and
// the product mask shading the outside dark grey.
std::unique_ptr<ViewData> RedView(int Product, int ViewType) {
  auto view = std::make_unique<ViewData>();
  view->ViewType = ViewType;
  int width = 0, height = 0;
  // The size comes back through the two references, and the rectangle must use the same numbers as
  // the layer list to cover the whole canvas.
  GetViewSize(Product, ViewType, width, height);
  view->Layers = std::make_unique<TLayerList>(width, height);
  auto rect = std::make_unique<TRectContent>();
  rect->Right = width;
  rect->Bottom = height;
  rect->SetBrushPriColor(kRed);
  // A transparent pen keeps an outline from mixing another colour into the red.
  rect->SetPenAlpha(0);
  TLayer* layer = new TLayer;
  layer->SetName(u"Red");
  layer->SetContent(std::move(rect));
  view->Layers->Add(layer);
  // The list goes on using the layer, so this gives up only the reference held since new; the mask
  // below is handled the same way.
  layer->Release();
  // A null mask is accepted: such a view is simply left without shading.
  if (TLayersMask* mask = CreateProductMask(Product, ViewType)) {
    // Grey 64 is far from both red and white, so shading that leaked into an export would fail the
    // pixel checks.
    mask->SetColor(0x404040);
    mask->SetAlpha(255);
    view->Layers->SetMask(mask);
    view->Layers->SetMaskEnabled(true);
    mask->Release();
  }
  return view;
}

// The file as an independent reader sees it; a null image when it cannot be read.
QImage Decode(const fs::path& File) {
  // The extension keeps its dot and is compared as it is, so only lower-case names reach the
  // special branches.
  const std::string extension = File.extension().string();
  if (extension == ".wmf" || extension == ".emf") {
    // Metafiles: the signature, then the one bitmap record through the imaging layer's reader.
    const std::string head = [&] {
      std::ifstream in(File, std::ios::binary);
      // The EMF signature sits at bytes 40 to 43, hence 44 bytes. A shorter file leaves zeros at
      // the end, so the comparisons below fail instead of throwing.
      std::string bytes(44, '\0');
      in.read(bytes.data(), 44);
      return bytes;
    }();
    // A WMF may start with either of two signatures. The strings get explicit lengths because the
    // second one contains a zero byte, which would otherwise end it early.
    const bool signed_ = extension == ".emf" ? head.compare(40, 4, " EMF") == 0
                                             : head.compare(0, 4, std::string("\xD7\xCD\xC6\x9A", 4)) == 0 ||
                                                   head.compare(0, 2, std::string("\x01\x00", 2)) == 0;
    if (!signed_) return {};
    std::optional<picra::Picture> picture = picra::LoadPictureFile(File.string());
    if (!picture) return {};
    QImage image(picture->width, picture->height, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const std::uint8_t* p = picture->At(x, y);
        // The picture stores blue, green, red, alpha, while qRgba takes red first, so the indices
        // run 2, 1, 0, 3.
        image.setPixel(x, y, qRgba(p[2], p[1], p[0], p[3]));
      }
    return image;
  }
  if (extension == ".pcx" || extension == ".ras" || extension == ".tga") {
    // The suffix is appended, not exchanged: Party_Front.pcx becomes Party_Front.pcx.png and
    // cannot hide a real Party_Front.png. The copy stays in the export folder until the caller
    // empties it.
    const fs::path converted = File.string() + ".png";
    const std::string command = "convert '" + File.string() + "' 'png:" + converted.string() + "' 2>/dev/null";
    // The converter's error text is discarded, so its exit status is the only sign of failure and
    // becomes a null image.
    if (std::system(command.c_str()) != 0) return {};
    return QImage(QString::fromStdString(converted.string()));
  }
  return QImage(QString::fromStdString(File.string()));
}

// Compares each channel with a tolerance of 24, since lossy formats shift colours a little. For
// example 240, 10, 5 still passes as red, while the mask's 64, 64, 64 misses red by 191 in the
// first channel.
bool Near(QRgb Pixel, int R, int G, int B) {
  return std::abs(qRed(Pixel) - R) <= 24 && std::abs(qGreen(Pixel) - G) <= 24 && std::abs(qBlue(Pixel) - B) <= 24;
}

// Owns one dialog for the whole test, so a test may run it several times and set its controls
// beforehand.
class ExportImageDlg : public MainformTest {
 protected:
  void SetUp() override {
    MainformTest::SetUp();
    dialog_ = new TExportImgDlg(nullptr);
    target_ = folder_.Native("export");
    fs::create_directories(target_);
    SetFolder(target_.string());
  }
  void TearDown() override {
    // Handlers and hooks outlive a test, and those set here capture locals by reference, so they
    // must be cleared before the next test shows a dialog.
    SetModalFormHandler(u"ExportImgDlg", nullptr);
    SetFolderChooserHook(nullptr);
    delete dialog_;
    MainformTest::TearDown();
  }
  static void SetFolder(const std::string& Folder) {
    ZorbRegistry(HKEY_CURRENT_USER, ProgramKey).WriteString(u"DefExportFolder", Utf8ToString(Folder));
  }
  static String Folder() { return ReadUserRegString(ProgramKey, u"DefExportFolder", u""); }
  // Runs the dialog; Drive acts on it once it is shown (by default a click on Export).
  bool Run(const Views& views, const String& prefix, int product,
           std::function<void(TExportImgDlg*)> Drive = nullptr) {
    // The handler has to be in place before Execute, which shows the dialog modally and returns
    // only when it closes. Capturing Drive by reference is fine because the handler runs inside
    // that call.
    SetModalFormHandler(u"ExportImgDlg", [&](TCustomForm*) {
      if (Drive)
        Drive(dialog_);
      else
        InjectClick(dialog_->ExportBtn, 10, 10);
    });
    // True after an export that closed the dialog, false after Cancel.
    return dialog_->Execute(views, prefix, product);
  }
  std::vector<std::string> Written() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(target_)) names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted to be comparable with a
    // literal list.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The order is Front, Back, Disk. Tests rely on it for row numbers, for the order of questions
  // and for the order of names in messages.
  static Views ThreeViews() {
    Views views;
    views.push_back(RedView(0, 1));
    views.push_back(RedView(0, 2));
    views.push_back(RedView(0, 0));
    return views;
  }

  TExportImgDlg* dialog_ = nullptr;
  fs::path target_;
};

TEST_F(ExportImageDlg, EachFormatWritesEveryViewAtItsSizeWhiteOutsideTheProduct) {
  const Views views = ThreeViews();
  for (int format = 0; format < 10; ++format) {
    SCOPED_TRACE(format);
    // The row in the type list is also the index into ExportExtensions, so both must keep the same
    // order.
    dialog_->ImgTypeCmb->SetItemIndex(format);
    ASSERT_TRUE(Run(views, u"Party", 0));
    const std::string extension = StringToUtf8(ExportExtensions[format]);
    for (int i = 0; i < 3; ++i) {
      const char* names[] = {"Party_Front", "Party_Back", "Party_Disk"};
      const QImage image = Decode(target_ / (names[i] + extension));
      ASSERT_FALSE(image.isNull()) << names[i] << extension;
      EXPECT_EQ(image.width(), views[i]->Layers->GetWidth());
      EXPECT_EQ(image.height(), views[i]->Layers->GetHeight());
      // Inside the product: the layer's colour, not the shading of the screen.
      const int w = image.width(), h = image.height();
      // The disc has a hole, so its centre counts as outside and the sample is taken near the top.
      // On a 1000 by 1000 disc, (500, 100) is 400 from the centre and so within the radius of 500,
      // while the corner (1, 1) is about 706 away.
      const QRgb inside = i == 2 ? image.pixel(w / 2, h / 10) : image.pixel(w / 4, h / 2);
      EXPECT_TRUE(Near(inside, 255, 0, 0)) << std::hex << inside;
      if (i == 2) {
        for (const auto& [x, y] : {std::pair{1, 1}, {w - 2, h - 2}, {w / 2, h / 2}})
          EXPECT_TRUE(Near(image.pixel(x, y), 255, 255, 255)) << x << "," << y << " " << std::hex << image.pixel(x, y);
      }
      // The main window draws with its own shading again.
      EXPECT_FALSE(views[i]->Layers->IsValid());
      // A view without a mask passes by default; one with a mask must have its grey back after the
      // export painted the outside white.
      EXPECT_EQ(views[i]->Layers->GetMask() ? views[i]->Layers->GetMask()->GetColor() : 0x404040u, 0x404040u);
    }
    // Also removes the PNG copies made by Decode, so the next format starts in an empty folder and
    // no overwrite question comes up.
    for (const auto& entry : fs::directory_iterator(target_)) fs::remove(entry.path());
  }
  EXPECT_EQ(Folder(), Utf8ToString(target_.string()));
}

TEST_F(ExportImageDlg, NamesFollowFolderPrefixAndViews) {
  struct Case {
    std::string folderEnd;
    String prefix;
    std::vector<std::string> names;
  };
  // Each case ends the stored folder differently, with none, one or two slashes, and the files
  // must still land in the same place.
  for (const Case& test : std::vector<Case>{
           {"//", u"Party", {"Party_Back.png", "Party_Disk.png", "Party_Front.png"}},
           {"", u"", {"_Back.png", "_Disk.png", "_Front.png"}},
           // A pasted prefix cannot lead out of the folder.
           {"/", u"../x", {".._x_Back.png", ".._x_Disk.png", ".._x_Front.png"}},
           {"", u"a\"b:c", {"a_b_c_Back.png", "a_b_c_Disk.png", "a_b_c_Front.png"}},
       }) {
    SCOPED_TRACE(StringToUtf8(test.prefix));
    SetFolder(target_.string() + test.folderEnd);
    // Row 5 is the PNG format, as the expected names show.
    dialog_->ImgTypeCmb->SetItemIndex(5);
    ASSERT_TRUE(Run(ThreeViews(), test.prefix, 0));
    EXPECT_EQ(Written(), test.names);
    for (const auto& entry : fs::directory_iterator(target_)) fs::remove(entry.path());
  }
  // Had the slash in "../x" survived, the file would have landed here, one level above the export
  // folder.
  EXPECT_FALSE(fs::exists(folder_.Native("x_Front.png")));
}

TEST_F(ExportImageDlg, ViewsOfOneTypeAreNumberedInListOrder) {
  Views views;
  for (int i = 0; i < 6; ++i) views.push_back(RedView(3, 0));
  // The other type goes between the first and second disc, which shows that numbers count views of
  // the same type and not list positions: the disc at index 2 is "Disk 2".
  views.insert(views.begin() + 1, RedView(3, 1));
  dialog_->ImgTypeCmb->SetItemIndex(1);
  std::vector<String> listed;
  ASSERT_TRUE(Run(views, u"Party", 3, [&](TExportImgDlg* dialog) {
    for (int i = 0; i < dialog->ViewList->Items()->Count(); ++i) listed.push_back(dialog->ViewList->Items()->Strings(i));
    InjectClick(dialog->ExportBtn, 10, 10);
  }));
  EXPECT_EQ(listed, (std::vector<String>{u"Disk", GetViewName(3, 1), u"Disk 2", u"Disk 3", u"Disk 4", u"Disk 5",
                                         u"Disk 6"}));
  std::vector<std::string> expected{"Party_" + StringToUtf8(GetViewName(3, 1)) + ".jpg", "Party_Disk.jpg"};
  // The first disc has no number, and the space in a listed name becomes an underscore: "Disk 2"
  // is written as Party_Disk_2.jpg.
  for (int k = 2; k <= 6; ++k) expected.push_back("Party_Disk_" + std::to_string(k) + ".jpg");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Written(), expected);
}

TEST_F(ExportImageDlg, UncheckedViewsAreNotWritten) {
  dialog_->ImgTypeCmb->SetItemIndex(5);
  ASSERT_TRUE(Run(ThreeViews(), u"Party", 0, [](TExportImgDlg* dialog) {
    // Rows start checked, so toggling row 1 leaves out the Back view.
    dialog->ViewList->Items()->ToggleChecked(1);
    InjectClick(dialog->ExportBtn, 10, 10);
  }));
  EXPECT_EQ(Written(), (std::vector<std::string>{"Party_Disk.png", "Party_Front.png"}));

  fs::remove_all(target_);
  fs::create_directories(target_);
  bool closed = false;
  ASSERT_TRUE(Run(ThreeViews(), u"Party", 0, [&](TExportImgDlg* dialog) {
    // Toggling all three clears them only because a new run checks every row again, including the
    // one cleared in the run before. Exporting nothing still counts as success and closes the
    // dialog.
    for (int i = 0; i < 3; ++i) dialog->ViewList->Items()->ToggleChecked(i);
    InjectClick(dialog->ExportBtn, 10, 10);
    closed = dialog->ModalResult() == mrOk;
  }));
  EXPECT_TRUE(closed);
  EXPECT_TRUE(Written().empty());
}

TEST_F(ExportImageDlg, AnExistingFileIsOverwrittenOnlyOnYes) {
  dialog_->ImgTypeCmb->SetItemIndex(5);
  // The old content is three bytes long, so a size of 3 later means untouched and a larger size
  // means replaced.
  for (const char* name : {"Party_Front.png", "Party_Back.png", "Party_Disk.png"})
    std::ofstream(target_ / name) << "old";
  const auto size = [&](const char* name) { return fs::file_size(target_ / name); };
  {
    // No for the first, Yes for the second, Cancel for the third: the dialog stays open.
    MessageBoxAnswers boxes;
    // The answers are used up in view order: Front is kept, Back is written, and Disk stops the
    // export. Back stays written although the export was cancelled after it.
    for (int answer : {mrNo, mrYes, mrCancel}) boxes.Queue(answer);
    bool open = false;
    EXPECT_FALSE(Run(ThreeViews(), u"Party", 0, [&](TExportImgDlg* dialog) {
      InjectClick(dialog->ExportBtn, 10, 10);
      // A modal result of 0 means the dialog is still open, so the handler must click Cancel
      // itself or the modal run would not end.
      open = dialog->ModalResult() == 0;
      InjectClick(dialog->CancelBtn, 10, 10);
    }));
    EXPECT_TRUE(open);
    const std::vector<MessageBoxAnswers::Shown> shown = boxes.Take();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, u"File already exist. Overwrite?");
  }
  EXPECT_EQ(size("Party_Front.png"), 3u);
  EXPECT_GT(size("Party_Back.png"), 3u);
  EXPECT_EQ(size("Party_Disk.png"), 3u);

  // A text with "%1" names the file.
  const String saved = GenMsgFileAlreadyExist;
  // The message is a global, so the saved text is put back after the run. Two placeholders are
  // used to show that only the first is replaced.
  GenMsgFileAlreadyExist = u"%1 exists. Replace %1?";
  MessageBoxAnswers boxes;
  boxes.Queue(mrYes);
  Run(ThreeViews(), u"Party", 0, [](TExportImgDlg* dialog) {
    // With Back and Disk unchecked, only Front remains and exactly one question is asked.
    dialog->ViewList->Items()->ToggleChecked(1);
    dialog->ViewList->Items()->ToggleChecked(2);
    InjectClick(dialog->ExportBtn, 10, 10);
  });
  GenMsgFileAlreadyExist = saved;
  const std::vector<MessageBoxAnswers::Shown> shown = boxes.Take();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, u"\"Party_Front.png\" exists. Replace %1?");
}

TEST_F(ExportImageDlg, AFolderThatCannotTakeFilesNamesTheFailuresAndStaysOpen) {
  // A regular file where the folder should be: no write succeeds, also for root.
  std::ofstream(folder_.Native("plain")) << "x";
  SetFolder(folder_.Native("plain"));
  MessageBoxAnswers boxes;
  bool open = false;
  dialog_->ImgTypeCmb->SetItemIndex(5);
  // The stored folder is no folder: the dialog falls back to the documents folder; the user
  // then picks the plain file's path by other means.
  EXPECT_FALSE(Run(ThreeViews(), u"Party", 0, [&](TExportImgDlg* dialog) {
    EXPECT_EQ(dialog->DirectoryEd->Text(), Utf8ToString(folder_.Native("documents")));
    // Setting the text directly gets past the check of the stored folder, so the failure happens
    // at writing.
    dialog->DirectoryEd->SetText(Utf8ToString(folder_.Native("plain")));
    InjectClick(dialog->ExportBtn, 10, 10);
    open = dialog->ModalResult() == 0;
    InjectClick(dialog->CancelBtn, 10, 10);
  }));
  EXPECT_TRUE(open);
  const std::vector<MessageBoxAnswers::Shown> shown = boxes.Take();
  ASSERT_EQ(shown.size(), 1u);
  // All failures are gathered into one box, in view order, instead of one box per file.
  EXPECT_EQ(shown[0].text, u"These files could not be written:\nParty_Front.png\nParty_Back.png\nParty_Disk.png");
}

TEST_F(ExportImageDlg, AMissingFolderFallsBackToDocumentsAndBrowseStoresTheChoice) {
  SetFolder(folder_.Native("gone"));
  std::vector<String> shown;
  Run(ThreeViews(), u"Party", 0, [&](TExportImgDlg* dialog) {
    shown.push_back(dialog->DirectoryEd->Text());
    // The hook is set before the click because Browse opens the chooser at once; the chooser
    // starts at the folder shown in the field.
    SetFolderChooserHook([&](FolderChooserDriver& chooser) {
      EXPECT_EQ(chooser.SelectedName(), u"documents");
      EXPECT_TRUE(chooser.SelectPath(Utf8ToString(target_.string())));
      chooser.PressOk();
    });
    InjectClick(dialog->BrowseBtn, 10, 10);
    shown.push_back(dialog->DirectoryEd->Text());
    shown.push_back(dialog->DirectoryEd->Hint());
    InjectClick(dialog->CancelBtn, 10, 10);
  });
  const String documents = Utf8ToString(folder_.Native("documents"));
  const String chosen = Utf8ToString(target_.string());
  EXPECT_EQ(shown, (std::vector<String>{documents, chosen, chosen}));
  // The choice is stored by Browse itself, so it survives the Cancel that follows.
  EXPECT_EQ(Folder(), chosen);
}

TEST_F(ExportImageDlg, ThePrefixFieldSwallowsForbiddenCharacters) {
  for (const auto& [typed, kept] : std::vector<std::pair<char16_t, bool>>{
           {u'\\', false}, {u'/', false}, {u':', false}, {u'*', false}, {u'?', false}, {u'<', false},
           {u'>', false}, {u'|', false}, {u'"', true}, {u'a', true}, {u'.', true}}) {
    // The handler takes the key by reference and sets it to 0 to swallow it, so a copy is passed.
    // The double quote gets through here and is replaced only when file names are built.
    char16_t key = typed;
    dialog_->FilePrefEd->OnKeyPress(dialog_->FilePrefEd, key);
    EXPECT_EQ(key, kept ? typed : 0) << char(typed);
  }
}

}  // namespace
