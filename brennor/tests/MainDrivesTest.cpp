/*
 * Checks how the main window lists recorders and image files, draws their entries, and keeps
 * remembered images and its own placement in the registry. Drives and stored paths are set up on
 * disk and in the registry before the window is made, because it reads them as it starts. Choosing
 * an entry of cmbDrive switches the window between burning and creating an image, which changes
 * captions, hints and the size scale. The round-trip tests destroy the window and then look at
 * what it left behind, in the registry or through a second window.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "brennor/ProcessWindows.h"
#include "brennor/tests/MainTesting.h"
#include "kyt-media/SpKytScale.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/rtl/StringList.h"
#include "shared/Zorbheader.h"

namespace {

std::vector<String> Entries(TspSkinComboBox* list) {
  std::vector<String> texts;
  for (int i = 0; i < list->Items()->Count(); ++i) texts.push_back(list->Items()->Strings(i));
  return texts;
}

class MainDrivesTest : public MainTest {
 protected:
  // A drive made by zorb-drive; its folder's description edited by `edit`.
  void CreateDrive(const std::string& letter, const std::string& vendor, const std::string& model) {
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_EQ(Drive("create --letter " + letter + " --vendor " + vendor + " --model " + model), 0);
  }
  // Rewrites the drive.ini of the drive with this letter so that its firmware has no value:
  // "Firmware=1.0" becomes "Firmware=", and other lines are copied as they are. It must run after
  // CreateDrive, which makes the file.
  void EmptyFirmware(const std::string& letter) {
    for (const auto& entry : std::filesystem::directory_iterator(DrivesFolder())) {
      const auto file = entry.path() / "drive.ini";
      std::ifstream in(file);
      std::string text((std::istreambuf_iterator<char>(in)), {}), out, line;
      // The line break in the search text makes the letter end the line. An entry without a
      // drive.ini reads as empty text and is passed over here too.
      if (text.find("Letter=" + letter + "\n") == std::string::npos) continue;
      std::istringstream lines(text);
      while (std::getline(lines, line))
        out += (line.rfind("Firmware=", 0) == 0 ? "Firmware=" : line) + "\n";
      // The whole text is in memory by now, so truncating the file that was just read loses
      // nothing.
      std::ofstream(file, std::ios::trunc) << out;
    }
  }
  String ImageFile(const std::string& name) {
    const std::string path = folder_.Path() + "/" + name;
    std::ofstream(path) << "image";
    return Utf8ToString(path);
  }
  // Writes the paths as ItemPath0, ItemPath1 and so on, in the order given. Call it before the
  // window is made, or the window will not start from them.
  static void StorePaths(const std::vector<String>& paths) {
    MyRegistry registry(ImagePathsKey, HKEY_CURRENT_USER);
    for (std::size_t i = 0; i < paths.size(); ++i)
      registry.WriteString(u"ItemPath" + IntToStr(int(i)), paths[i]);
  }
  // Reads the three places back; "-" marks a place that was never written, which an empty string
  // could not tell from a stored empty path.
  static std::vector<String> StoredPaths() {
    MyRegistry registry(ImagePathsKey, HKEY_CURRENT_USER);
    std::vector<String> paths;
    for (int i = 0; i < 3; ++i)
      paths.push_back(registry.ReadString(u"ItemPath" + IntToStr(i), u"-"));
    return paths;
  }
};

TEST_F(MainDrivesTest, ConstructionLogsTheEngineAndListsEveryDrive) {
  CreateDrive("E", "Zorb", "Virtual");
  CreateDrive("F", "Acme", "Writer");
  EmptyFirmware("F");
  TfrmMainB* window = Prepared();
  const std::filesystem::path log = folder_.Path() + "/data/Quenta/ZorbBrennor/logs/anvik_dw.log";
  // ASSERT and not EXPECT, since file_size throws when the file is missing.
  ASSERT_TRUE(std::filesystem::exists(log));
  EXPECT_GT(std::filesystem::file_size(log), 0u);

  const std::vector<String> entries = Entries(window->cmbDrive);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_TRUE(entries[0].starts_with(u"E : Zorb Virtual ")) << StringToUtf8(entries[0]);
  EXPECT_GT(entries[0].size(), String(u"E : Zorb Virtual ").size());  // the firmware follows
  EXPECT_EQ(entries[1], u"F : Acme Writer ");  // no firmware: the entry ends in the blank
  EXPECT_EQ(entries[2], u"Create ISO-Image");
  // This list holds the drives with the same texts but without the entry for creating an image.
  EXPECT_EQ(Entries(window->cmbDriveISO), (std::vector<String>{entries[0], entries[1]}));
  // The two dialogs leave out the firmware and also the blank that ends the main window's entry.
  const std::vector<String> shortTexts{u"E : Zorb Virtual", u"F : Acme Writer"};
  EXPECT_EQ(Entries(frmErase->cmbDrive), shortTexts);
  EXPECT_EQ(Entries(frmInfo->cmbDrive), shortTexts);
  EXPECT_EQ(window->cmbDrive->ItemIndex(), 0);
  EXPECT_EQ(frmErase->cmbDrive->ItemIndex(), 0);
}

TEST_F(MainDrivesTest, WithoutDrivesOnlyTheImageEntriesAreListed) {
  std::filesystem::create_directories(DrivesFolder());
  std::ofstream(DrivesFolder() + "/placeholder") << "";  // no first-run recorder
  const String image = ImageFile("old.iso");
  StorePaths({image});
  window_ = std::make_unique<TfrmMainB>(nullptr);
  // The drives are enumerated only once the writer's pending operation is over.
  window_->WaitWriterOperation();
  window_->EnumerateDrives();
  // With no drive in front of it, the remembered image moves up to entry 0 and is the one
  // selected. The other lists take drives only, so they stay empty with index -1.
  EXPECT_EQ(Entries(window_->cmbDrive), (std::vector<String>{image, u"Create ISO-Image"}));
  EXPECT_EQ(window_->cmbDrive->ItemIndex(), 0);
  for (TspSkinComboBox* list : {window_->cmbDriveISO, frmErase->cmbDrive, frmInfo->cmbDrive}) {
    EXPECT_EQ(list->Items()->Count(), 0);
    EXPECT_EQ(list->ItemIndex(), -1);
  }
  window_->OpenTask(1, u"Create Data CD", u"Data");
  EXPECT_EQ(TakeBoxes().front().text, u"No CD\\DVD-drives found.");
  EXPECT_FALSE(window_->pnlData->Enabled());
  window_->Hide();
}

TEST_F(MainDrivesTest, RememberedImagesRoundTripAndTheOldestGoes) {
  const String a = ImageFile("a.iso"), b = ImageFile("b.iso"), c = ImageFile("c.iso"),
               gone = ImageFile("gone.iso");
  // The path that will be missing is stored in the middle, so the test also shows that the gap
  // closes: a, gone, b is listed as a, b.
  StorePaths({a, gone, b});
  // Deleted before the window is made, which then finds a stored path without a file.
  std::filesystem::remove(StringToUtf8(gone));
  TfrmMainB* window = Prepared();
  // The drive is entry 0, so remembered images count from 1: a is 1 and b is 2.
  const String drive = window->cmbDrive->Items()->Strings(0);
  EXPECT_EQ(Entries(window->cmbDrive), (std::vector<String>{drive, a, b, u"Create ISO-Image"}));
  // Choosing a listed file selects it where it is.
  EXPECT_EQ(window->AddImagePath(b), 2);
  EXPECT_EQ(window->AddImagePath(c), 1);  // newest first
  const String d = ImageFile("d.iso");
  // Adding c gave c, a, b, which fills the three places. Now d goes in front and b, the last,
  // falls out.
  EXPECT_EQ(window->AddImagePath(d), 1);
  EXPECT_EQ(Entries(window->cmbDrive), (std::vector<String>{drive, d, c, a, u"Create ISO-Image"}));
  EXPECT_EQ(window->cmbDrive->ItemIndex(), 1);
  // The window is destroyed before the registry is read, so the paths found are those it leaves
  // for the next start.
  window_.reset();
  EXPECT_EQ(StoredPaths(), (std::vector<String>{d, c, a}));
}

TEST_F(MainDrivesTest, ChoosingAnImageFileAndGoingBackToADrive) {
  TfrmMainB* window = Prepared();
  Insert("CD-R");
  window->tbtnCopyClick(window->tbtnData);
  // The last entry is not an output but a question: choosing it opens the save dialog.
  const int ask = window->cmbDrive->Items()->Count() - 1;
  const String chosen = Utf8ToString(folder_.Path() + "/new.iso");
  // The answer must be queued first, because the dialog opens inside SetItemIndex.
  QueueDialogAnswer({1, {chosen}});
  window->cmbDrive->SetItemIndex(ask);
  // The chosen file gets its own entry right behind the drive, and that entry is selected instead
  // of the question.
  EXPECT_EQ(window->cmbDrive->ItemIndex(), 1);
  EXPECT_EQ(window->cmbDrive->Items()->Strings(1), chosen);
  EXPECT_TRUE(window->toImageFile);
  EXPECT_EQ(window->btnBurn->Caption(), u"Start creating ISO !");
  EXPECT_EQ(window->acBurn->Hint(), u"Start creating ISO");
  // The scale follows the output: 51200 for an image file, then 950 once the drive with the CD-R
  // is chosen again.
  EXPECT_EQ(window->scSize->MaxPos(), 51200);
  EXPECT_EQ(window->scSize->CriticalPos(), 51200);
  // Back to the drive: a burn again.
  window->cmbDrive->SetItemIndex(0);
  EXPECT_FALSE(window->toImageFile);
  EXPECT_EQ(window->btnBurn->Caption(), u"Start burning !");
  EXPECT_EQ(window->acBurn->Hint(), u"Start burning");
  EXPECT_EQ(window->scSize->MaxPos(), 950);

  // Cancel makes the first drive the output for real, after an image file was the output.
  window->cmbDrive->SetItemIndex(1);
  ASSERT_TRUE(window->toImageFile);
  DialogAnswer cancel;
  cancel.result = 0;
  QueueDialogAnswer(cancel);
  window->cmbDrive->SetItemIndex(window->cmbDrive->Items()->Count() - 1);
  EXPECT_EQ(window->cmbDrive->ItemIndex(), 0);
  EXPECT_FALSE(window->toImageFile);
  EXPECT_EQ(window->btnBurn->Caption(), u"Start burning !");
  const std::vector<ShownDialog> dialogs = TakeShownDialogs();
  // One dialog was answered and one cancelled. Choosing the image already listed at index 1 opened
  // none.
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0].kind, u"Save");
  EXPECT_EQ(dialogs[0].caption, u"Save Disc Image");
}

TEST_F(MainDrivesTest, TheCurrentDriveChosenAgainIsReadAgain) {
  TfrmMainB* window = Prepared();
  Eject();
  window->tbtnCopyClick(window->tbtnData);
  EXPECT_EQ(window->discTypeText, u"No Disc");
  ASSERT_EQ(Drive("insert " + letter_ + " --blank DVD+RW"), 0);
  window->cmbDrive->SetItemIndex(0);  // the same entry: no change event, so choose it in code
  window->cmbDriveClick(window->cmbDrive);
  EXPECT_EQ(window->discTypeText, u"DVD+RW");
  EXPECT_EQ(window->readyText, u"Disc is ready for burning");
}

// What a drive entry shows, by task and disc texts.
TEST_F(MainDrivesTest, DriveEntriesShowTheMediumAfterTheName) {
  TfrmMainB* window = Prepared();
  const String name = window->cmbDrive->Items()->Strings(0);
  struct Case {
    TaskNumber task;
    const char16_t* type;
    const char16_t* state;
    const char16_t* ready;
    String shown;
  } cases[] = {
      {1, u"DVD+RW", u"Disc Empty", u"Disc is ready for burning",
       u"       [DVD+RW : Disc is ready for burning]"},
      {1, u"DVD+RW", u"", u"Erase needed", u"       [Erase needed]"},
      {1, u"No Disc", u"", u"", u"       [No Disc]"},
      {1, u"", u"", u"", u"       [Detecting disc type...]"},
      {1, u"", u"Disc Open", u"", u""},
      {23, u"DVD+RW", u"Disc Empty", u"Disc is ready for burning", u"      [DVD+RW : Disc Empty]"},
      {34, u"BD-R", u"", u"", u"      [BD-R]"},
      {24, u"", u"", u"", u"       [Detecting disc type...]"},
  };
  TBitmap bitmap;
  bitmap.SetWidth(500);
  bitmap.SetHeight(31);
  // The disc texts are set directly in the window's fields, so no disc is needed. For the same
  // three texts task 1 shows the ready text, "[DVD+RW : Disc is ready for burning]", and task 23
  // the disc state, "[DVD+RW : Disc Empty]". The number of blanks before the bracket is part of
  // the check.
  for (const Case& c : cases) {
    window->taskNumber = c.task;
    window->discTypeText = c.type;
    window->discStateText = c.state;
    window->readyText = c.ready;
    // A new recorder for each case, so that only this one drawing is counted.
    TCanvasRecorder recorder;
    window->DrawDriveItem(bitmap.Canvas(), 0, window->cmbDrive, TRect(0, 0, 500, 31));
    const std::vector<TRecordedCall> texts = recorder.Named("ExtTextOutW");
    ASSERT_EQ(texts.size(), 1u) << c.task;
    EXPECT_EQ(texts[0].Text, name + c.shown);
    EXPECT_EQ(texts[0].BkMode, TRANSPARENT);
    ASSERT_GE(texts[0].Args.size(), 2u);
    // The text begins at x 30, which leaves the space before it to the icon.
    EXPECT_EQ(texts[0].Args[0], 30);
    const int height = bitmap.Canvas()->TextHeight(texts[0].Text);
    // Centred in the row of 31: a text 13 high starts at 9.
    EXPECT_EQ(texts[0].Args[1], (31 - height) / 2);
  }
  // An image file's entry: its text as it stands, its icon from x 7, centred.
  window->AddImagePath(ImageFile("x.iso"));
  // The cases above have drawn on this bitmap, and inked takes any pixel that is not white for
  // ink, so it is cleared first.
  bitmap.Canvas()->Brush()->SetColor(clWhite);
  bitmap.Canvas()->FillRect(TRect(0, 0, 500, 31));
  TCanvasRecorder recorder;
  window->DrawDriveItem(bitmap.Canvas(), 1, window->cmbDrive, TRect(0, 0, 500, 31));
  window->DrawDriveItem(bitmap.Canvas(), -1, window->cmbDrive, TRect(0, 0, 500, 31));  // nothing
  const std::vector<TRecordedCall> texts = recorder.Named("ExtTextOutW");
  // Two drawings but a single text: index -1 left no trace.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, window->cmbDrive->Items()->Strings(1));
  // Tells whether the rectangle holds a pixel that is not white. Right and bottom are excluded, so
  // 7 to 23 covers exactly 16 pixels.
  const auto inked = [&](int left, int right, int top, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (bitmap.Canvas()->Pixels(x, y) != clWhite) return true;
    return false;
  };
  EXPECT_FALSE(inked(0, 7, 0, 31));
  EXPECT_TRUE(inked(7, 23, 7, 23));
  EXPECT_FALSE(inked(7, 23, 0, 7));  // (31 - 16) / 2 = 7 rows above the icon
}

TEST_F(MainDrivesTest, WindowSettingsRoundTrip) {
  {
    TfrmMainB* window = Window();
    // A first run: centred on the work area.
    const TRect work = Screen->WorkAreaRect();
    // On a work area from 0 to 1920 a window 900 wide would start at (0 + 1920 - 900) / 2 = 510.
    EXPECT_EQ(window->Left(), (work.Left + work.Right - window->Width()) / 2);
    EXPECT_EQ(window->Top(), (work.Top + work.Bottom - window->Height()) / 2);
    EXPECT_EQ(window->sizableLeft, window->Left());
    EXPECT_EQ(window->mode, 0);
    window->OpenTask(1, u"Create Data CD", u"Data");
    window->SetBounds(40, 30, 900, 600);
    window->mode = 4;
    window->lvFolders->Columns()->Items(1)->SetWidth(77);
    window->Close();
  }
  window_.reset();
  // Written after the first window is gone, so that its own saving cannot overwrite the value.
  MyRegistry(BrennorKey, HKEY_CURRENT_USER)
      .WriteInteger(u"View", 2);  // Icons: not offered at a show
  TfrmMainB* window = Window();
  EXPECT_EQ(window->mode, 4);
  EXPECT_EQ(window->sizableLeft, 40);
  // The fields hold edges and not sizes: a left of 40 and a width of 900 give a right of 940.
  EXPECT_EQ(window->sizableRight - window->sizableLeft, 900);
  EXPECT_EQ(window->sizableBottom - window->sizableTop, 600);
  EXPECT_EQ(window->lvFolders->Columns()->Items(1)->Width(), 77);
  window->OpenTask(2, u"Create Data DVD", u"Data");
  // The size is checked after OpenTask, when the window really stands there, and not just in the
  // restored fields.
  EXPECT_EQ(window->Width(), 900);
  EXPECT_EQ(window->Left(), 40);
  EXPECT_TRUE(window->View1->Items(0)->Checked());  // Details
  EXPECT_EQ(window->lvFolders->ViewStyle(), vsReport);
  window->Hide();
}

}  // namespace
