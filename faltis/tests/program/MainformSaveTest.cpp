// Save, Save As and Open as a user runs them, the files they write, failed writes, and closing.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "BuildPaths.h"
#include "faltis/LayersRasterContent.h"
#include "faltis/LayersRectContents.h"
#include "faltis/LayersTextContents.h"
#include "faltis/Myutils.h"
#include "faltis/tests/program/MainformDrawing.h"
#include "faltis/tests/program/MessageBoxTesting.h"
#include "kyt/Kytbutton.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/Graphics.h"

namespace {

namespace fs = std::filesystem;

// The text between <tag> and </tag>.
std::string Between(const std::string& text, const std::string& tag) {
  // Both searches take the first match, so the tag must not be nested in itself; a missing tag
  // gives an empty string.
  const std::size_t start = text.find("<" + tag + ">"), end = text.find("</" + tag + ">");
  if (start == std::string::npos || end == std::string::npos) return {};
  // The 2 stands for the angle brackets. For <a>xy</a> the start is 0 and the end 5, so the text
  // begins at 3 and has 5 - 0 - 1 - 2 = 2 characters.
  return text.substr(start + tag.size() + 2, end - start - tag.size() - 2);
}

// Runs saving, opening and closing through the main form and checks the bytes written, the form's
// path, caption and recent list, and the questions asked. Answers for file dialogs and message
// boxes are queued before the call that shows them. Shown and Boxes take the record and empty it,
// so each check covers what happened since the one before. The two tests at the end try path and
// picture helpers without the form.
class MainformSaveTest : public MainformToolsTest {
 protected:
  // Save As answered with a name and a filter.
  void SetUp() override {
    MainformToolsTest::SetUp();
    // Drops dialogs recorded earlier, so that the counts in a test start at zero.
    TakeShownDialogs();
  }
  void SaveAs(const String& name, int filter = 1) {
    // The leading 1 accepts the dialog and a 0 cancels it; the last value is the chosen filter.
    QueueDialogAnswer({1, {name}, filter});
    MainFrm->SaveAs1Click(nullptr);
  }
  // The file dialogs shown.
  std::vector<ShownDialog> Shown() { return TakeShownDialogs(); }
  // The texts of the message boxes shown.
  std::vector<String> Boxes() {
    std::vector<String> texts;
    for (const MessageBoxAnswers::Shown& box : boxes_.Take()) texts.push_back(box.text);
    return texts;
  }
  MessageBoxAnswers boxes_;
};

TEST_F(MainformSaveTest, SaveAsNamesTheFileByTheFirstFilter) {
  // With the first filter .cov is added unless the name already ends in exactly that, so X.COV
  // becomes X.COV.cov while y.cov stays. The second filter leaves z.txt alone.
  struct Case {
    const char* typed;
    const char* written;
    int filter;
  } cases[] = {{"x", "x.cov", 1}, {"X.COV", "X.COV.cov", 1}, {"y.cov", "y.cov", 1}, {"z.txt", "z.txt", 2}};
  for (const Case& c : cases) {
    MainFrm->HasProjectPath = false;  // Save runs Save As
    QueueDialogAnswer({1, {folder_ / c.typed}, c.filter});
    MainFrm->SaveBtnClick(nullptr);
    EXPECT_TRUE(fs::exists(folder_.Native(c.written))) << c.written;
    EXPECT_EQ(MainFrm->ProjectPath, folder_ / c.written);
    EXPECT_EQ(MainFrm->Caption(), u"Zorb Faltis - \"" + Utf8ToString(c.written) + u"\"");
    EXPECT_EQ(MainFrm->RecentPaths.front(), folder_ / c.written);
  }
  const std::vector<ShownDialog> shown = Shown();
  ASSERT_EQ(shown.size(), std::size(cases));
  EXPECT_EQ(shown[0].kind, u"Save");
  // The folder of the last save is kept in the user's settings.
  EXPECT_EQ(ReadUserRegString(ProgramKey, u"DefCoversFolder", u""), Utf8ToString(folder_.Path()));
  // Saved once, Save writes again without asking.
  Edit();
  MainFrm->SaveBtnClick(nullptr);
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(MainFrm->Unchanged);
}

TEST_F(MainformSaveTest, AnExistingFileIsOverwrittenOnlyAfterYes) {
  // The content is no project, so it shows at once whether the file was touched.
  std::ofstream(folder_.Native("old.cov")) << "keep";
  QueueDialogAnswer({1, {folder_ / "old.cov"}, 1});
  boxes_.Queue(mrCancel);
  MainFrm->SaveBtnClick(nullptr);
  EXPECT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Boxes(), std::vector<String>{u"File already exist. Overwrite?"});
  EXPECT_EQ(ReadAll(folder_.Native("old.cov")), "keep");
  // A refused overwrite must not take over the path, or the next Save would write over the file
  // without asking.
  EXPECT_FALSE(MainFrm->HasProjectPath);
  QueueDialogAnswer({1, {folder_ / "old.cov"}, 1});
  boxes_.Queue(mrYes);
  MainFrm->SaveBtnClick(nullptr);
  EXPECT_NE(ReadAll(folder_.Native("old.cov")), "keep");
  EXPECT_TRUE(MainFrm->HasProjectPath);
}

TEST_F(MainformSaveTest, TheWrittenProjectReadsBackWithItsPreview) {
  Edit();
  TLayer* layer = Top();
  // The names and texts in this test hold &, < and >, which have to be escaped in the XML and come
  // back unchanged.
  layer->SetName(u"A & <B>");
  Draw(u"Text");
  PressAndRelease(160, 30);
  auto* text = dynamic_cast<TTextContent*>(Top()->GetContent());
  ASSERT_NE(text, nullptr);
  text->SetFontName(u"F&<o");
  text->SetText(u"x < y & z");
  text->SetBrushTexture(u"t&<.png");
  SaveAs(folder_ / "p");
  const std::string file = ReadAll(folder_.Native("p.cov"));
  // Opening replaces the layers, so the pointers from before are not used after this line.
  ASSERT_TRUE(MainFrm->OpenProject(folder_ / "p.cov"));
  EXPECT_EQ(MainFrm->ProductId, 0);
  ASSERT_EQ(MainFrm->Views.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(MainFrm->Views[i]->ViewType, i);
  // The template's own layer is at 0, the one made by Edit at 1 and the text on top at 2.
  ASSERT_EQ(MainFrm->CurrentLayers->GetCount(), 3);
  EXPECT_EQ(MainFrm->CurrentLayers->GetByIndex(1)->GetName(), u"A & <B>");
  auto* read = dynamic_cast<TTextContent*>(Top()->GetContent());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->FontName, u"F&<o");
  EXPECT_EQ(read->Text, u"x < y & z");
  // The texture was set as a bare name and comes back with a folder in front, so only the end is
  // compared.
  EXPECT_TRUE(read->Brush().texture.ends_with(u"/t&<.png"));
  // The preview: a 64 x 64 JPEG.
  const std::string preview = Between(file, "preview");
  ASSERT_FALSE(preview.empty());
  int count = 0;
  const auto bytes = Myutils::Base64DecodeSized(preview.data(), preview.size(), count);
  ASSERT_TRUE(bytes);
  std::unique_ptr<TBitmap> picture(Myutils::JpegToBitmap(bytes->data(), count));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width(), 64);
  EXPECT_EQ(picture->Height(), 64);
}

// The file without its preview's data, which depends on how the views are painted.
std::string WithoutPreview(std::string file) {
  const std::size_t start = file.find("<preview>"), end = file.find("</preview>");
  // Cuts out the data and keeps both tags, so a file that lacks its preview still differs. For
  // <preview>abc</preview> the end is at 12, and 12 - 0 - 9 = 3 characters go.
  if (start != std::string::npos && end != std::string::npos && start < end) file.erase(start + 9, end - start - 9);
  return file;
}

TEST_F(MainformSaveTest, SavedProjectsWriteBackByteIdentical) {
  // The shipped templates were written by an earlier version; an empty texture name reads as
  // "notexture", the one change a first reading makes.
  for (const char* name : {"Summer CD.cov", "Movie DVD.cov"}) {
    const std::string path = std::string(ZORB_SOURCE_DIR "/faltis/data/Templates/") + name;
    std::string old = ReadAll(path);
    // The searched text has 10 characters and does not occur in its replacement, so the loop comes
    // to an end.
    for (std::size_t at; (at = old.find("<texture/>")) != std::string::npos;)
      old.replace(at, 10, "<texture>notexture</texture>");
    ASSERT_TRUE(MainFrm->OpenProject(Utf8ToString(path)));
    ASSERT_TRUE(MainFrm->SaveProject(folder_ / "again.cov"));
    EXPECT_EQ(WithoutPreview(ReadAll(folder_.Native("again.cov"))), WithoutPreview(old)) << name;
  }
  // A picture of 7 x 5 pixels (its Base64 ends in padding) on top, saved, opened and saved again.
  TLayer* layer = new TLayer;
  layer->SetName(u"Picture");
  auto image = std::make_unique<TRasterLayerContent>();
  // The layer covers 70 x 50 while its picture has 7 x 5 pixels, so a save that mixed up the two
  // sizes would show.
  image->Right = 70, image->Bottom = 50;
  // 7 x 5 pixels of 4 bytes are 140 bytes; 140 leaves 2 over when divided by 3, so the Base64 ends
  // in one padding sign.
  std::string bytes(7 * 5 * 4, '\0');
  // Varied bytes, wrapped at 256: 11, 48, 85 and so on. Swapped channels, rows or a lost alpha
  // would change the result.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 37 + 11);
  SAFEARRAY* picture = Myutils::CreateImageArray(7, 5);
  std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(Myutils::ImagePixels(picture)));
  image->SetBitmap(picture);
  // The array is destroyed before the project is saved, so the content has to hold pixels of its
  // own by now.
  SafeArrayDestroy(picture);
  layer->SetContent(std::move(image));
  MainFrm->CurrentLayers->Add(layer);
  layer->Release();
  ASSERT_TRUE(MainFrm->SaveProject(folder_ / "picture.cov"));
  const std::string first = ReadAll(folder_.Native("picture.cov"));
  const std::string data = Between(first, "bitmap_data");
  // The pixels are stored as they are in memory, neither compressed nor reordered.
  EXPECT_EQ(data, Myutils::Base64Encode(bytes));
  ASSERT_TRUE(MainFrm->OpenProject(folder_ / "picture.cov"));
  ASSERT_TRUE(MainFrm->SaveProject(folder_ / "again.cov"));
  // The previews are compared too, because this program painted both files.
  EXPECT_EQ(ReadAll(folder_.Native("again.cov")), first);
}

TEST_F(MainformSaveTest, APreviewFillsTheSquareOrACentredBand) {
  SAFEARRAY* square = MainFrm->RenderViewPreview(0, 64);
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(Myutils::ImageWidth(square), 64);
  // The array belongs to the caller of RenderViewPreview, here and below, and is destroyed by the
  // test.
  EXPECT_NE(PixelOf(square, 1, 1), RGB(255, 255, 255));  // the masked corner reaches the edge
  SafeArrayDestroy(square);
  ASSERT_TRUE(MainFrm->NewProjectFromTemplate(EmptyProjectText(5)));
  // -1 marks a view not found, which the check after the loop turns into a failure before it is
  // used as an index.
  int wide = -1;
  for (std::size_t i = 0; i < MainFrm->Views.size(); ++i)
    if (MainFrm->Views[i]->Layers->GetWidth() == 840) wide = int(i);
  ASSERT_GE(wide, 0);
  ASSERT_EQ(MainFrm->Views[wide]->Layers->GetHeight(), 347);
  // The view of 840 x 347 is scaled by 64 / 840, which gives 26.4 and so 26 rows. The other 38 are
  // split evenly, so the band starts at row 19 and ends at 19 + 26 - 1 = 44.
  SAFEARRAY* band = MainFrm->RenderViewPreview(wide, 64);
  // 26 rows, 19 to 44, hold the view; the rest stays white.
  EXPECT_EQ(PixelOf(band, 32, 18), RGB(255, 255, 255));
  EXPECT_NE(PixelOf(band, 32, 20), RGB(255, 255, 255));
  EXPECT_NE(PixelOf(band, 32, 43), RGB(255, 255, 255));
  EXPECT_EQ(PixelOf(band, 32, 45), RGB(255, 255, 255));
  SafeArrayDestroy(band);
}

TEST_F(MainformSaveTest, APresetPreviewIsTheRawHundredSquarePicture) {
  // The name is handed over already encoded and goes into the file as it is.
  ASSERT_TRUE(MainFrm->SaveViewPreset(1, folder_ / "front.cpr", u"bmFtZQA="));
  const std::string text = ReadAll(folder_.Native("front.cpr"));
  EXPECT_NE(text.find("name=\"bmFtZQA=\""), std::string::npos);
  const std::string preview = Between(text, "preview");
  int count = 0;
  ASSERT_TRUE(Myutils::Base64DecodeSized(preview.data(), preview.size(), count));
  // 100 x 100 pixels of 4 bytes, not the JPEG that a project file holds.
  EXPECT_EQ(count, 40000);
  // Saving a preset is not saving the project, so the caption stays as it was.
  EXPECT_EQ(MainFrm->Caption(), u"Zorb Faltis - \"Untitled\"");
}

TEST_F(MainformSaveTest, AFailedWriteChangesNothingAndClosingStillAsks) {
  Edit();
  SaveAs(folder_ / "kept");
  const std::string kept = ReadAll(folder_.Native("kept.cov"));
  // The second edit makes the project differ from its file, so a failed save has something to
  // lose.
  Edit();
  Shown();
  // A folder that is a regular file.
  std::ofstream(folder_.Native("plain")) << "file";
  // No file can be created below plain, as it is not a folder, so this save fails on its path.
  QueueDialogAnswer({1, {folder_ / "plain/p"}, 1});
  boxes_.Queue(mrOk);
  MainFrm->SaveAs1Click(nullptr);
  EXPECT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Boxes(), std::vector<String>{u"Project file could not be saved"});
  EXPECT_EQ(MainFrm->ProjectPath, folder_ / "kept.cov");
  EXPECT_EQ(MainFrm->Caption(), u"Zorb Faltis - \"kept.cov\"");
  EXPECT_FALSE(MainFrm->Unchanged);
  EXPECT_EQ(MainFrm->RecentPaths, std::vector<String>{folder_ / "kept.cov"});
  // The write of the project itself fails: the file stays as it was, nothing beside it.
  struct sigaction ignore {}, previous {};
  // A write beyond the size limit raises SIGXFSZ, which ends the process by default. With the
  // signal ignored the write just returns an error, which is what the program has to handle.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limit = saved;
  // Just the soft limit is lowered, because a process may raise that again up to the hard limit.
  // 100 bytes are too few for the project, so its write breaks off.
  limit.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &limit);
  boxes_.Queue(mrOk);
  MainFrm->SaveBtnClick(nullptr);
  // The limit is put back before anything is checked, since it holds for every file the test
  // process writes.
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Boxes(), std::vector<String>{u"Project file could not be saved"});
  EXPECT_EQ(ReadAll(folder_.Native("kept.cov")), kept);
  int files = 0;
  // Counts names that begin with kept.cov, so a temporary file left beside it, such as one with a
  // further ending, would make 2.
  for (const auto& entry : fs::directory_iterator(folder_.Path()))
    files += entry.path().filename().string().rfind("kept.cov", 0) == 0;
  EXPECT_EQ(files, 1);
  EXPECT_FALSE(MainFrm->Unchanged);
  boxes_.Queue(mrCancel);
  // Starts as the opposite of what is expected, so caNone must come from FormClose.
  TCloseAction action = caFree;
  MainFrm->FormClose(MainFrm, action);
  EXPECT_EQ(action, caNone);
  EXPECT_EQ(Boxes(), std::vector<String>{u"Do you want to save current project?"});
}

TEST_F(MainformSaveTest, ClosingAsksOnlyAfterAnEditAndStaysWhenTheSaveDidNotHappen) {
  TCloseAction action = caNone;
  MainFrm->FormClose(MainFrm, action);
  EXPECT_EQ(action, caFree);
  EXPECT_TRUE(Boxes().empty());
  Edit();
  struct Case {
    int answer;
    bool cancelSaveAs;
    TCloseAction action;
  } cases[] = {
      {mrCancel, false, caNone},
      {mrYes, true, caNone},
      {mrNo, false, caFree},
  };
  for (const Case& c : cases) {
    boxes_.Queue(c.answer);
    if (c.cancelSaveAs) QueueDialogAnswer({0});
    MainFrm->FormClose(MainFrm, action);
    EXPECT_EQ(action, c.action);
    EXPECT_EQ(Boxes(), std::vector<String>{u"Do you want to save current project?"});
    EXPECT_EQ(Shown().size(), c.cancelSaveAs ? 1u : 0u);
  }
  // The edit is still unsaved after No, so the question comes again; the project has no path yet,
  // so Yes leads on to Save As.
  boxes_.Queue(mrYes);
  QueueDialogAnswer({1, {folder_ / "closing"}, 1});
  MainFrm->FormClose(MainFrm, action);
  EXPECT_EQ(action, caFree);
  EXPECT_TRUE(fs::exists(folder_.Native("closing.cov")));
}

TEST_F(MainformSaveTest, OpenAfterYesAndACancelledSaveAsOpensNothing) {
  const String other = Write("other.cov", EmptyProjectText(3));
  Edit();
  // The pointer is kept to show that no project was loaded: the very same list has to be current
  // afterwards.
  TLayerList* layers = MainFrm->CurrentLayers;
  boxes_.Queue(mrYes);
  QueueDialogAnswer({0});
  MainFrm->OpenBtnClick(nullptr);
  EXPECT_EQ(MainFrm->CurrentLayers, layers);
  EXPECT_EQ(Shown().size(), 1u);  // the Save dialog only
  EXPECT_EQ(Boxes(), std::vector<String>{u"Do you want to save current project?"});
  // No: the chosen project opens; a file that does not read says so and still counts as recent.
  boxes_.Queue(mrNo);
  QueueDialogAnswer({1, {other}});
  MainFrm->OpenBtnClick(nullptr);
  EXPECT_EQ(MainFrm->ProductId, 3);
  EXPECT_EQ(MainFrm->Caption(), u"Zorb Faltis - \"other.cov\"");
  // Takes the question answered with No off the record, so that the next check sees one box.
  Boxes();
  QueueDialogAnswer({1, {Write("bad.cov", u"<x/>")}});
  boxes_.Queue(mrOk);
  MainFrm->OpenBtnClick(nullptr);
  EXPECT_EQ(Boxes(), std::vector<String>{u"Project file corrupt or has an invalid format"});
  EXPECT_EQ(MainFrm->RecentPaths.front(), folder_ / "bad.cov");
}

TEST(MyutilsPictures, PathsLoseTheirTrailingSlashes) {
  const std::pair<String, String> cases[] = {
      {u"/a/b/", u"/a/b"}, {u"a\\/\\", u"a"}, {u"Covers", u"Covers"}, {u"/", u""}, {u"", u""}, {u"C:\\", u"C:"}};
  for (const auto& [path, expected] : cases) EXPECT_EQ(Myutils::ExcludeTrailingSlashes(path), expected);
}

TEST(MyutilsPictures, JpegRoundTripKeepsTheSize) {
  InitVclTesting();
  // An array of a single pixel does not count as a picture, and both conversions answer it with
  // null.
  SAFEARRAY* dot = Myutils::CreateImageArray(1, 1);
  EXPECT_EQ(Myutils::ImageArrayToBitmap(dot), nullptr);
  EXPECT_EQ(Myutils::ImageToJpegArray(dot), nullptr);
  SafeArrayDestroy(dot);
  EXPECT_EQ(Myutils::ImageToJpegArray(nullptr), nullptr);
  SAFEARRAY* picture = Myutils::CreateImageArray(30, 17);
  Myutils::FillImage(picture, 0x00FF8000);
  SAFEARRAY* jpeg = Myutils::ImageToJpegArray(picture);
  ASSERT_NE(jpeg, nullptr);
  // The JPEG comes as an array of bytes, so the element count of its first dimension is the length
  // of the data.
  std::unique_ptr<TBitmap> back(Myutils::JpegToBitmap(jpeg->pvData, int(jpeg->rgsabound[0].cElements)));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Width(), 30);
  EXPECT_EQ(back->Height(), 17);
  SafeArrayDestroy(jpeg);
  SafeArrayDestroy(picture);
  const char notJpeg[] = "not a picture at all";
  // Data that is no JPEG throws, while null with length 0 gives null; delete frees the bitmap
  // should one come back after all.
  EXPECT_ANY_THROW(delete Myutils::JpegToBitmap(notJpeg, int(sizeof notJpeg)));
  EXPECT_EQ(Myutils::JpegToBitmap(nullptr, 0), nullptr);
}

}  // namespace
