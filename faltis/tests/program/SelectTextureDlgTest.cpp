// The texture dialog on a textures folder made by each test: the thread's thumbnails, "Load
// other", the choice and the dialog's end while the thread still loads.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "faltis/General.h"
#include "faltis/Myutils.h"
#include "faltis/Seltexdlg.h"
#include "faltis/tests/program/FaltisTesting.h"
#include "interfaces/ZorbPicraLib.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytlistview.h"
#include "platform/com/Apartment.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/win/WinUser.h"

namespace {

namespace fs = std::filesystem;

// A picture whose left half is red and right half blue, Width x Height, written by the imaging
// layer in the format of the name's extension.
void WritePicture(const fs::path& File, int Width = 140, int Height = 20, bool Photo = false) {
  SAFEARRAY* image = Myutils::CreateImageArray(Width, Height);
  std::uint32_t* pixels = Myutils::ImagePixels(image);
  // Pixels are stored row by row as 0xAARRGGBB. At the default width of 140, columns 0 to 69 are
  // red and 70 to 139 blue.
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      pixels[y * Width + x] = x < Width / 2 ? 0xFFFF0000 : 0xFF0000FF;
  // A photograph: smooth shading with sharp-edged bars and a thin line across.
  if (Photo)
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x) {
        // x * 7 / Width cuts the width into strips 0 to 6; the even ones are bars, starting below
        // the top third. The line is the diagonal where x and y differ by at most 3.
        const bool bar = (x * 7 / Width) % 2 == 0 && y > Height / 3, line = std::abs(x - y) < 4;
        // The shading stays below 255 because x < Width and y < Height, so no channel spills into
        // the next when shifted. At x = 800 of 1600, red is 127.
        const std::uint32_t r = bar ? 30 : 255u * x / Width, g = line ? 0 : 255u * y / Height, b = bar ? 200 : 90;
        pixels[y * Width + x] = 0xFF000000 | r << 16 | g << 8 | b;
      }
  TImageFile writer;
  std::string extension = File.extension().string();
  // Only the copy used to choose the format is lowered, so "E.TIFF" is written as TIFF under its
  // own capitals. An extension that matches none of the formats below writes nothing.
  std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
  const String path = Utf8ToString(File.string());
  if (extension == ".bmp") writer.SaveAsBmp(image, path);
  if (extension == ".jpg" || extension == ".jpeg") writer.SaveAsJpeg(image, path);
  if (extension == ".png") writer.SaveAsPng(image, path);
  if (extension == ".gif") writer.SaveAsGif(image, path);
  if (extension == ".tiff" || extension == ".tif") writer.SaveAsTiff(image, path);
  SafeArrayDestroy(image);
}

// Gives each test an empty textures folder inside a program folder of its own. Run makes the
// dialog when there is none and keeps it after it closes, so tests can still read its list, its
// thumbnails and the chosen name; TearDown deletes it.
class SelectTextureDlgTest : public FaltisTest {
 protected:
  void SetUp() override {
    FaltisTest::SetUp();
    CoInitialize(nullptr);
    savedProgram_ = ProgramFolder;
    savedTextures_ = TexturesFolder;
    savedImages_ = DefImageFolder;
    // The dialog's folder is ProgramFolder followed by TexturesFolder, which is why the latter
    // starts with a slash. Together they must name the same folder as textures_.
    ProgramFolder = Utf8ToString(folder_.Native("program"));
    TexturesFolder = u"/Textures";
    DefImageFolder = u"/Images";
    textures_ = folder_.Native("program/Textures");
    fs::create_directories(textures_);
    // Lies outside the textures folder, for pictures that have to be copied in and for paths that
    // must be refused.
    fs::create_directories(folder_.Native("elsewhere"));
  }
  void TearDown() override {
    SetModalFormHandler(u"SelectTextureDlg", nullptr);
    // The dialog goes while the folders it was made with are still set and COM is still
    // initialized. A test that has already deleted it leaves null here.
    delete dialog_;
    ProgramFolder = savedProgram_;
    TexturesFolder = savedTextures_;
    DefImageFolder = savedImages_;
    CoUninitialize();
    FaltisTest::TearDown();
  }
  // Runs the dialog; Drive acts once it is shown and every thumbnail is in.
  bool Run(std::function<void(TSelectTextureDlg*)> Drive) {
    // A later Run in the same test shows the same dialog again, with whatever it kept from the run
    // before.
    if (!dialog_) dialog_ = new TSelectTextureDlg(nullptr);
    SetModalFormHandler(u"SelectTextureDlg", [this, Drive](TCustomForm*) {
      // The thread adds items while the dialog is already up, so without this wait Drive could
      // find a list that is still incomplete.
      dialog_->LoadThread()->WaitFor();
      if (Drive) Drive(dialog_);
    });
    return dialog_->Execute();
  }
  std::vector<String> Captions() const {
    std::vector<String> captions;
    for (int i = 0; i < dialog_->TexturesView->Items()->Count(); ++i)
      captions.push_back(dialog_->TexturesView->Items()->GetItem(i)->Caption());
    // Sorting makes the result independent of the list's order. Capitals sort before small
    // letters, so "E.TIFF" comes first. A test about the order has to read the items itself.
    std::sort(captions.begin(), captions.end());
    return captions;
  }
  String Texture(const char* Name) const { return Utf8ToString((textures_ / Name).string()); }

  TSelectTextureDlg* dialog_ = nullptr;
  fs::path textures_;
  String savedProgram_, savedTextures_, savedImages_;
};

TEST_F(SelectTextureDlgTest, TheThreadListsThePicturesTheMasksFindWithScaledThumbnails) {
  for (const char* name : {"a.bmp", "b.jpg", "c.png", "d.gif", "E.TIFF", "x.jpeg", "y.tif"})
    WritePicture(textures_ / name);
  // Bad files: text, a JPEG start only, nothing, and a PNG cut in half.
  std::ofstream(textures_ / "broken.png") << "not a picture at all";
  // These three bytes are how a JPEG file starts; nothing follows them.
  std::ofstream(textures_ / "short.jpg") << "\xFF\xD8\xFF";
  std::ofstream(textures_ / "empty.bmp").close();
  // The whole picture is written beside the textures folder, so that only its cut copy is found.
  WritePicture(folder_.Native("whole.png"));
  fs::copy_file(folder_.Native("whole.png"), textures_ / "cut.png");
  fs::resize_file(textures_ / "cut.png", fs::file_size(textures_ / "cut.png") / 2);
  Run([](TSelectTextureDlg* dialog) { InjectClick(dialog->CancelBtn, 10, 10); });
  // The seven pictures give five items: .jpeg and .tif are not among the masks, though .jpg and
  // .tiff are. The four bad files leave no item and, as the count below shows, no thumbnail.
  EXPECT_EQ(Captions(), (std::vector<String>{u"E.TIFF", u"a.bmp", u"b.jpg", u"c.png", u"d.gif"}));
  // The first item is focused and selected; every thumbnail shows its picture squeezed to 70 x 70.
  EXPECT_EQ(dialog_->TexturesView->GetSelected(), dialog_->TexturesView->Items()->GetItem(0));
  ASSERT_EQ(dialog_->IlThumbnails->Count(), 5);
  for (int i = 0; i < 5; ++i) {
    TBitmap thumbnail;
    ASSERT_TRUE(dialog_->IlThumbnails->GetBitmap(i, &thumbnail));
    EXPECT_EQ(thumbnail.Width(), 70);
    // TColor keeps red in the low byte, so 0x0000FF is red and 0xFF0000 blue. The picture's edge
    // falls at column 35 of the thumbnail; columns 8 and 30 must be red, 40 and 62 blue, at least
    // 5 pixels clear of it.
    for (const auto& [x, y, color] : {std::tuple{8, 8, 0x0000FF}, {30, 60, 0x0000FF}, {40, 8, 0xFF0000}, {62, 62, 0xFF0000}}) {
      const TColor seen = thumbnail.Canvas()->Pixels(x, y);
      // Red and blue are compared with a tolerance of 40 a channel, since lossy formats and
      // scaling shift the colours a little.
      const int dr = int(seen & 0xFF) - int(color & 0xFF), db = int(seen >> 16 & 0xFF) - int(color >> 16 & 0xFF);
      EXPECT_TRUE(std::abs(dr) < 40 && std::abs(db) < 40) << i << " at " << x << "," << y << ": " << std::hex << seen;
    }
  }
}

// The items come in the masks' order whichever file is read first: large pictures at the front
// and small ones behind them still take their places.
TEST_F(SelectTextureDlgTest, ItemsComeInTheOrderOfTheMasks) {
  // The letters follow the masks' order, bmp, jpg, gif, png, tiff, while the files are written the
  // other way round.
  const struct {
    const char* name;
    int width, height;
  } files[] = {{"e.tiff", 40, 40}, {"d.png", 3000, 2000}, {"c.gif", 40, 40}, {"b.jpg", 3000, 2000},
               {"a.bmp", 3000, 2000}};
  for (const auto& file : files) WritePicture(textures_ / file.name, file.width, file.height);
  Run([](TSelectTextureDlg* dialog) { InjectClick(dialog->CancelBtn, 10, 10); });
  // Captions would sort the names and hide the order that is tested here.
  std::vector<String> captions;
  for (int i = 0; i < dialog_->TexturesView->Items()->Count(); ++i)
    captions.push_back(dialog_->TexturesView->Items()->GetItem(i)->Caption());
  EXPECT_EQ(captions, (std::vector<String>{u"a.bmp", u"b.jpg", u"c.gif", u"d.png", u"e.tiff"}));
}

TEST_F(SelectTextureDlgTest, LoadOtherCopiesUnderAFreeNameAndSelectsTheNewItem) {
  WritePicture(textures_ / "c.png");
  WritePicture(textures_ / "x.jpeg");
  WritePicture(folder_.Native("elsewhere") + "/wood.jpg");
  const String wood = Utf8ToString(folder_.Native("elsewhere") + "/wood.jpg");
  std::vector<String> selected;
  std::vector<String> captionsAfterInside;
  const bool accepted = Run([&](TSelectTextureDlg* dialog) {
    // The same file is loaded twice. The first copy keeps its name; the second finds it taken and
    // becomes wood_0.jpg.
    for (const String& path : {wood, wood}) {
      // The answer has to be queued before the click, because the file dialog opens and takes it
      // during the click.
      QueueDialogAnswer({1, {path}});
      InjectClick(dialog->LoadBtn, 10, 10);
      selected.push_back(dialog->GetFileName());
    }
    // Pictures of the folder itself are only selected; one without an item adds nothing.
    QueueDialogAnswer({1, {Texture("c.png")}});
    InjectClick(dialog->LoadBtn, 10, 10);
    selected.push_back(dialog->GetFileName());
    // x.jpeg lies in the folder but matches no mask and so has no item: the selection stays on
    // c.png and the list does not grow.
    QueueDialogAnswer({1, {Texture("x.jpeg")}});
    InjectClick(dialog->LoadBtn, 10, 10);
    selected.push_back(dialog->GetFileName());
    const std::vector<ShownDialog> shown = TakeShownDialogs();
    // One file dialog for each click: two for wood.jpg, one for c.png and one for x.jpeg.
    EXPECT_EQ(shown.size(), 4u);
    InjectClick(dialog->OKBtn, 10, 10);
  });
  EXPECT_TRUE(accepted);
  EXPECT_EQ(selected, (std::vector<String>{Texture("wood.jpg"), Texture("wood_0.jpg"), Texture("c.png"),
                                           Texture("c.png")}));
  EXPECT_TRUE(fs::exists(textures_ / "wood.jpg"));
  EXPECT_TRUE(fs::exists(textures_ / "wood_0.jpg"));
  EXPECT_EQ(Captions(), (std::vector<String>{u"c.png", u"wood.jpg", u"wood_0.jpg"}));
  EXPECT_EQ(dialog_->GetFileName(), Texture("c.png"));
}

TEST_F(SelectTextureDlgTest, SetFileNameSelectsOnlyInsideTheFolder) {
  for (const char* name : {"a.bmp", "c.png"}) WritePicture(textures_ / name);
  std::vector<String> seen;
  Run([&](TSelectTextureDlg* dialog) {
    // The test does not rely on which of the two pictures is selected first; it takes that one as
    // it is and aims at the other.
    const String first = dialog->GetFileName();
    const String other = first == Texture("a.bmp") ? Texture("c.png") : Texture("a.bmp");
    // This path ends in the name of a listed picture but leads to another folder, so a comparison
    // of file names alone would wrongly move the selection.
    dialog->SetFileName(Utf8ToString(folder_.Native("elsewhere")) + u"/" + other.substr(other.rfind(u'/') + 1));
    seen.push_back(dialog->GetFileName() == first ? u"kept" : u"changed");
    // The right folder, but no such item: the selection stays.
    dialog->SetFileName(Texture("missing.png"));
    seen.push_back(dialog->GetFileName() == first ? u"kept" : u"changed");
    dialog->SetFileName(other);
    seen.push_back(dialog->GetFileName() == other ? u"moved" : u"stayed");
  });
  EXPECT_EQ(seen, (std::vector<String>{u"kept", u"kept", u"moved"}));
}

TEST_F(SelectTextureDlgTest, AnEmptyFolderAcceptsNothing) {
  bool open = false;
  EXPECT_FALSE(Run([&](TSelectTextureDlg* dialog) {
    InjectClick(dialog->OKBtn, 10, 10);
    // OK without a selection must leave the dialog open, which shows as a modal result of 0. It is
    // read before Cancel sets one, and Cancel is needed to let Run return.
    open = dialog->ModalResult() == 0;
    InjectClick(dialog->CancelBtn, 10, 10);
  }));
  EXPECT_TRUE(open);
  EXPECT_EQ(dialog_->GetFileName(), u"");
}

TEST_F(SelectTextureDlgTest, DoubleClickEnterAndOkAcceptCancelAndTheCloseBoxDoNot) {
  WritePicture(textures_ / "a.bmp");
  // All five ways run one after the other on the same dialog, so a result left over from an
  // accepted run must not leak into the cancelled ones after it.
  const std::vector<std::pair<const char*, std::function<void(TSelectTextureDlg*)>>> ways{
      {"double click",
       [](TSelectTextureDlg* dialog) {
         const TRect item = dialog->TexturesView->GetItemRect(0);
         // 30 pixels in from the item's corner the double click lands on the item, not on the
         // empty part of the list.
         InjectMouse(dialog->TexturesView, TestMouse::DoubleClick, item.Left + 30, item.Top + 30);
       }},
      {"enter",
       [](TSelectTextureDlg* dialog) {
         dialog->TexturesView->SetFocus();
         InjectKey(VK_RETURN);
       }},
      {"ok", [](TSelectTextureDlg* dialog) { InjectClick(dialog->OKBtn, 10, 10); }},
      {"cancel", [](TSelectTextureDlg* dialog) { InjectClick(dialog->CancelBtn, 10, 10); }},
      {"close box", [](TSelectTextureDlg* dialog) { dialog->Perform(WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  std::vector<std::string> accepted;
  for (const auto& [name, way] : ways)
    if (Run(way)) accepted.push_back(name);
  EXPECT_EQ(accepted, (std::vector<std::string>{"double click", "enter", "ok"}));
  // The last two runs were not accepted, yet the selected picture can still be read.
  EXPECT_EQ(dialog_->GetFileName(), Texture("a.bmp"));
}

TEST_F(SelectTextureDlgTest, MakeUniqueFileNameNumbersBeforeTheExtension) {
  // The function is static and looks at names on the disk, so no dialog is made here.
  const String base = Utf8ToString(textures_.string());
  EXPECT_EQ(TSelectTextureDlg::MakeUniqueFileName(base + u"/wood.jpg"), base + u"/wood.jpg");
  // The function goes by existence alone, so one letter of content will do. With wood.jpg,
  // wood_0.jpg and wood_1.jpg taken, the first free number is 2; "plain" has no extension, so its
  // number goes at the end.
  for (const char* name : {"wood.jpg", "wood_0.jpg", "wood_1.jpg", "plain"}) std::ofstream(textures_ / name) << "x";
  EXPECT_EQ(TSelectTextureDlg::MakeUniqueFileName(base + u"/wood.jpg"), base + u"/wood_2.jpg");
  EXPECT_EQ(TSelectTextureDlg::MakeUniqueFileName(base + u"/plain"), base + u"/plain_0");
}

TEST_F(SelectTextureDlgTest, TheDialogEndsCleanlyWhileTheThreadStillLoads) {
  // Enough pictures of a fair size to keep the thread busy well after the dialog has closed.
  for (int i = 0; i < 150; ++i) WritePicture(textures_ / ("p" + std::to_string(i) + ".png"), 400, 300);
  // Run is not used because its handler waits for the thread, and here the dialog has to close
  // before the thread is done.
  dialog_ = new TSelectTextureDlg(nullptr);
  SetModalFormHandler(u"SelectTextureDlg", [](TCustomForm* Form) { Form->SetModalResult(2); });
  dialog_->Execute();
  const int shown = dialog_->TexturesView->Items()->Count();
  // The delete itself is under test: it comes while the thread may still have pictures to load.
  // The count is read before it, and the pointer is cleared after it so that TearDown does not
  // delete twice.
  delete dialog_;
  dialog_ = nullptr;
  // Fewer than 150 items show that the dialog really closed before loading was complete.
  EXPECT_LT(shown, 150);
}

// The thread loads pictures reduced to what covers a thumbnail: the thumbnail looks as the one
// drawn from the whole picture, each pixel within the colours around it there (a 70 x 70
// thumbnail places an edge only to a pixel); a PNG, which loads whole, draws it exactly.
TEST_F(SelectTextureDlgTest, AReducedPictureDrawsTheThumbnailOfTheWholeOne) {
  // The shapes test the reduction at its limits: one side far longer than the other (300 x 2400,
  // 3000 x 90) and a picture hardly larger than the 70 x 70 thumbnail (100 x 75), which leaves
  // little to reduce.
  const struct {
    const char* name;
    int width, height;
  } cases[] = {{"photo.jpg", 1600, 1200}, {"tall.jpg", 300, 2400}, {"wide.jpg", 3000, 90},
               {"small.jpg", 100, 75},    {"photo.png", 1600, 1200}};
  TImageFile reader;
  TImagePaint3 painter;
  for (const auto& c : cases) {
    WritePicture(textures_ / c.name, c.width, c.height, true);
    const String path = Texture(c.name);
    SAFEARRAY* whole = nullptr;
    SAFEARRAY* reduced = nullptr;
    ASSERT_TRUE(reader.LoadImage(path, &whole)) << c.name;
    ASSERT_TRUE(reader.LoadImageReduced(path, ThumbnailSize, ThumbnailSize, &reduced)) << c.name;
    // From here the two arrays are released at the end of each pass, also when the PNG case leaves
    // it early with continue.
    OwnedArray wholeOwned(whole), reducedOwned(reduced);
    OwnedArray expected(Myutils::CreateImageArray(ThumbnailSize, ThumbnailSize));
    OwnedArray seen(Myutils::CreateImageArray(ThumbnailSize, ThumbnailSize));
    // Both thumbnails are drawn by the same painter in the same way, so a difference between them
    // can come only from how the picture was loaded.
    ASSERT_TRUE(DrawThumbnail(painter.DefaultInterface(), whole, expected.get()));
    ASSERT_TRUE(DrawThumbnail(painter.DefaultInterface(), reduced, seen.get()));
    const std::uint32_t* e = Myutils::ImagePixels(expected.get());
    const std::uint32_t* r = Myutils::ImagePixels(seen.get());
    if (fs::path(c.name).extension() == ".png") {
      EXPECT_TRUE(std::equal(e, e + ThumbnailSize * ThumbnailSize, r)) << c.name;
      continue;
    }
    double error = 0;
    int outside = 0;
    for (int y = 0; y < ThumbnailSize; ++y)
      for (int x = 0; x < ThumbnailSize; ++x)
        for (int shift = 0; shift < 32; shift += 8) {
          // The shifts 0, 8, 16 and 24 pick blue, green, red and alpha in turn, so alpha is
          // compared as well.
          const int value = int(r[y * ThumbnailSize + x] >> shift & 0xFF);
          error += std::abs(value - int(e[y * ThumbnailSize + x] >> shift & 0xFF));
          // Starting the wrong way round lets the first neighbour set both limits. The
          // neighbourhood is 3 x 3 pixels, cut off at the borders, so a corner has 4.
          int low = 255, high = 0;
          for (int v = std::max(y - 1, 0); v <= std::min(y + 1, ThumbnailSize - 1); ++v)
            for (int u = std::max(x - 1, 0); u <= std::min(x + 1, ThumbnailSize - 1); ++u) {
              low = std::min(low, int(e[v * ThumbnailSize + u] >> shift & 0xFF));
              high = std::max(high, int(e[v * ThumbnailSize + u] >> shift & 0xFF));
            }
          // A value may leave its neighbours' range by 12. Where they run from 30 to 90, anything
          // from 18 to 102 passes, which allows an edge to lie one pixel off but no foreign
          // colour.
          if (value < low - 12 || value > high + 12) ++outside;
        }
    // The mean over 70 x 70 x 4 = 19600 channel values, so the differences may add up to just
    // under 39200. This catches a slight shift of the whole picture, which the neighbourhood test
    // would let through.
    EXPECT_LT(error / (ThumbnailSize * ThumbnailSize * 4), 2.0) << c.name;
    EXPECT_EQ(outside, 0) << c.name;
  }
}

}  // namespace
