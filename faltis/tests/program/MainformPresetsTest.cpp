// The view presets panel as a user runs it: Save as preset, the rows of each view, Apply with
// its undo step, Remove, Rename, keys and the files in the preset folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "BuildPaths.h"
#include "faltis/Myutils.h"
#include "faltis/tests/program/MainformDrawing.h"
#include "faltis/tests/program/MessageBoxTesting.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcolumns.h"
#include "kyt/Kytedit.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kyttabset.h"
#include "platform/vcl/ModalFormsTesting.h"

namespace {

namespace fs = std::filesystem;

// Drives the view presets panel through the main form, with ProgramFolder pointed at the test's
// own folder so that presets land in a Presets folder there. A test saves through the name dialog,
// which Answer fills in, and then compares what the panel lists (Rows) with what is on disk
// (Files). Apply, Remove and Rename act on the row that Select marked, so that call comes first.
// ProgramFolder and the dialog handler are shared by the whole process, which is why TearDown puts
// both back.
class MainformPresetsTest : public MainformToolsTest {
 protected:
  void SetUp() override {
    MainformToolsTest::SetUp();
    programFolder_ = ProgramFolder;
    ProgramFolder = Utf8ToString(folder_.Path());
    // Files walks this folder, and directory_iterator throws when it is missing, so it is created
    // even for tests that save nothing.
    fs::create_directories(folder_.Native("Presets"));
    Product(0);
  }
  void TearDown() override {
    SetModalFormHandler(u"PresetNameDlg", nullptr);
    ProgramFolder = programFolder_;
    MainformToolsTest::TearDown();
  }
  // A failed ASSERT returns from this helper only; the calling test goes on with the project it
  // had.
  void Product(int product) {
    ASSERT_TRUE(MainFrm->NewProjectFromTemplate(EmptyProjectText(product)));
  }
  void Tab(int index) { MainFrm->ViewTabs->SetTabIndex(index); }
  // The preset name dialog answered with a typed (or pasted) name.
  void Answer(const String& name) {
    // The name is captured by value because the handler runs later, when the dialog is shown and
    // Answer has returned.
    SetModalFormHandler(u"PresetNameDlg", [name](TCustomForm* form) {
      auto* dlg = static_cast<TPresetNameDlg*>(form);
      dlg->fPresetName->SetText(name);
      InjectClick(dlg->OKBtn, 10, 10);
    });
  }
  void SaveAsPreset(const String& name) {
    // The answer has to be in place before the click, since the click is what opens the dialog.
    Answer(name);
    MainFrm->SaveAsPresetItemBtnClick(nullptr);
  }
  std::vector<String> Rows() const {
    std::vector<String> rows;
    for (int i = 0; i < MainFrm->PresetsView->Items()->Count(); ++i)
      rows.push_back(MainFrm->PresetsView->Items()->GetItem(i)->Caption());
    return rows;
  }
  // directory_iterator gives no particular order, so the names are sorted by bytes: '.' comes
  // before capitals, and capitals before '_' and small letters.
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder_.Native("Presets")))
      files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
  }
  // Selection belongs to the item and focus to the list, so the two are set separately.
  void Select(int row) {
    MainFrm->PresetsView->Items()->GetItem(row)->SetSelected(true);
    MainFrm->PresetsView->SetFocusedItem(row);
  }
  String programFolder_;
  MessageBoxAnswers boxes_;
};

// A preset follows the format of its view and not the product: the disc saved from product 0 is
// offered on both disc tabs of product 2, the front on its third tab, and the back gets nothing.
TEST_F(MainformPresetsTest, APresetIsListedForEveryViewOfTheSameFormatOfAnyProduct) {
  SaveAsPreset(u"Rings");  // the disc of the single CD case
  Tab(1);
  SaveAsPreset(u"Cover");  // its front
  EXPECT_EQ(Files(), (std::vector<std::string>{"Cover_Front.cpr", "Rings_Disk.cpr"}));
  EXPECT_EQ(Rows(), std::vector<String>{u"Cover"});
  // The image list holds both previews although one row is shown, so its count is not the number
  // of rows.
  EXPECT_EQ(MainFrm->PresetImgList->Count(), 2);
  // The 2CD case has two discs, a front and a back.
  Product(2);
  EXPECT_EQ(Rows(), std::vector<String>{u"Rings"});
  std::vector<std::vector<String>> shown;
  for (int tab = 0; tab < 4; ++tab) {
    Tab(tab);
    shown.push_back(Rows());
  }
  EXPECT_EQ(shown, (std::vector<std::vector<String>>{{u"Rings"}, {u"Rings"}, {u"Cover"}, {}}));
  EXPECT_EQ(MainFrm->PresetImgList->Count(), 2);
  Product(9);  // a DVD case: the disc only
  EXPECT_EQ(Rows(), std::vector<String>{u"Rings"});
  Tab(1);
  EXPECT_TRUE(Rows().empty());
}

TEST_F(MainformPresetsTest, NamesGiveFilesInsideThePresetFolderNumberedWhenTaken) {
  Tab(1);
  // Slash, backslash and star each become '_' in the file name, so a/b gives a_b_Front.cpr and the
  // name with two parent steps cannot leave the folder. The second N would hit N_Front.cpr and
  // gets _0 after the view's suffix.
  for (const char16_t* name : {u"N", u"N", u"a/b", u"..", u"..\\..\\x", u"pasted*"})
    SaveAsPreset(name);
  EXPECT_EQ(Files(),
            (std::vector<std::string>{".._.._x_Front.cpr", ".._Front.cpr", "N_Front.cpr",
                                      "N_Front_0.cpr", "a_b_Front.cpr", "pasted__Front.cpr"}));
  // The name keeps what was typed.
  EXPECT_EQ(Rows(), (std::vector<String>{u"..\\..\\x", u"..", u"N", u"N", u"a/b", u"pasted*"}));
  // Cancel saves nothing.
  SetModalFormHandler(u"PresetNameDlg", [](TCustomForm* form) {
    InjectClick(static_cast<TPresetNameDlg*>(form)->CancelBtn, 10, 10);
  });
  MainFrm->SaveAsPresetItemBtnClick(nullptr);
  EXPECT_EQ(Files().size(), 6u);
}

TEST_F(MainformPresetsTest, APreviewOfAnotherSizeOrAWrongHeaderIsNotListed) {
  SaveAsPreset(u"good");
  const std::string good = ReadAll(folder_.Native("Presets/good_Disk.cpr"));
  // The opening tag is 9 characters long, so start is the first character of the Base64 data and
  // end is just behind its last one.
  const std::size_t start = good.find("<preview>") + 9, end = good.find("</preview>");
  // The preview of short.cpr decodes to 39996 bytes, one 4-byte pixel less than 100 x 100 x 4 =
  // 40000. In version.cpr and other.cpr the new text is as long as the old, so nothing else
  // shifts. The last entry is a complete preset under the wrong extension.
  const struct {
    const char* file;
    std::string text;
  } broken[] = {
      {"short.cpr",
       good.substr(0, start) + Myutils::Base64Encode(std::string(39996, 'x')) + good.substr(end)},
      {"version.cpr", std::string(good).replace(good.find("version=\"1\""), 11, "version=\"2\"")},
      {"other.cpr", std::string(good)
                        .replace(good.find("view_type=\"0\""), 13, "view_type=\"1\"")
                        .replace(good.find("product_id=\"0\""), 14, "product_id=\"7\"")},
      {"text.cpr", "no xml"},
      {"good.txt", good},
  };
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // before the scan.
  for (const auto& c : broken)
    std::ofstream(folder_.Native(std::string("Presets/") + c.file)) << c.text;
  // The files were written without the form knowing, so the folder is scanned again and the rows
  // are rebuilt by hand.
  MainFrm->ScanViewPresets(MainFrm->ProductId);
  MainFrm->ShowPresetRows(false);
  EXPECT_EQ(Rows(), std::vector<String>{u"good"});
  EXPECT_EQ(MainFrm->PresetImgList->Count(), 1);
}

TEST_F(MainformPresetsTest, ApplyReplacesTheViewsLayersAsOneUndoStep) {
  Edit();
  const int layers = MainFrm->CurrentLayers->GetCount();
  SaveAsPreset(u"With a box");
  Product(0);
  ASSERT_EQ(Rows(), std::vector<String>{u"With a box"});
  const int empty = MainFrm->CurrentLayers->GetCount();
  // With equal counts the checks below could not tell an applied preset from an ignored one.
  ASSERT_LT(empty, layers);
  // Without a selected row a double click does nothing.
  MainFrm->PresetsView->OnDblClick(MainFrm->PresetsView);
  EXPECT_TRUE(UndoCaptions().empty());
  Select(0);
  MainFrm->PresetsView->OnDblClick(MainFrm->PresetsView);
  EXPECT_EQ(MainFrm->CurrentLayers->GetCount(), layers);
  EXPECT_EQ(UndoCaptions(), std::vector<String>{u"Applying preset"});
  MainFrm->UndoBtnClick(nullptr);
  EXPECT_EQ(MainFrm->CurrentLayers->GetCount(), empty);
  // A drop on the canvas applies too; a preset that no longer reads keeps its step and the layers.
  MainFrm->PresetsView->OnStartDrag(MainFrm->PresetsView, *std::make_unique<TDragObject*>(nullptr));
  // Starts as false so that a true value must come from the drag-over handler. The calls keep the
  // order of a real drag: start, over, end.
  bool accept = false;
  MainFrm->View->OnDragOver(MainFrm->View, MainFrm->PresetsView, 5, 5, dsDragMove, accept);
  EXPECT_TRUE(accept);
  MainFrm->PresetsView->OnEndDrag(MainFrm->PresetsView, MainFrm->View, 5, 5);
  EXPECT_FALSE(MainFrm->PresetDragging);
  EXPECT_EQ(MainFrm->CurrentLayers->GetCount(), layers);
  // The file is spoilt after the scan, so its row is still listed and Apply meets the damage only
  // when it reads the file.
  std::ofstream(folder_.Native("Presets/With a box_Disk.cpr")) << "gone";
  MainFrm->ApplyBtn->Click();
  EXPECT_EQ(UndoCaptions(), (std::vector<String>{u"Applying preset", u"Applying preset"}));
  EXPECT_EQ(MainFrm->CurrentLayers->GetCount(), layers);
}

TEST_F(MainformPresetsTest, RemoveAsksAndTheLastRemovedEmptiesThePanel) {
  SaveAsPreset(u"one");
  Select(0);
  boxes_.Queue(mrNo);
  MainFrm->RemoveBtn->Click();
  EXPECT_EQ(Files().size(), 1u);
  // After No the row is still there and selected, so the second click needs no new Select.
  boxes_.Queue(mrYes);
  MainFrm->RemoveBtn->Click();
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(boxes_.Take().size(), 2u);
}

TEST_F(MainformPresetsTest, RenameRewritesTheNameAndMovesTheFileOnlyForANewName) {
  SaveAsPreset(u"old");
  const std::string before = ReadAll(folder_.Native("Presets/old_Disk.cpr"));
  Select(0);
  Answer(u"old");
  MainFrm->RenameBtn->Click();
  EXPECT_EQ(Files(), std::vector<std::string>{"old_Disk.cpr"});
  // Renaming to the same name must leave the file byte for byte as it was, without a numbered copy
  // beside it.
  EXPECT_EQ(ReadAll(folder_.Native("Presets/old_Disk.cpr")), before);
  Select(0);
  Answer(u"new \u00e9t\u00e9");
  MainFrm->RenameBtn->Click();
  EXPECT_EQ(Files(), std::vector<std::string>{"new \xC3\xA9t\xC3\xA9_Disk.cpr"});
  EXPECT_EQ(Rows(), std::vector<String>{u"new \u00e9t\u00e9"});
  const std::string after = ReadAll(folder_.Native("Presets/new \xC3\xA9t\xC3\xA9_Disk.cpr"));
  // The file stores the name as Base64. The expected text is the old file with just that piece
  // exchanged, so a rename that touched the preview or the layers would fail here.
  const std::string oldName = Myutils::TextToBase64(u"old"),
                    newName = Myutils::TextToBase64(u"new \u00e9t\u00e9");
  EXPECT_EQ(after, std::string(before).replace(before.find(oldName), oldName.size(), newName));
}

TEST_F(MainformPresetsTest, KeysApplyRemoveAndOpenTheHelpOnlyWithASelectedRow) {
  UseShippedHelp();
  SaveAsPreset(u"keys");
  // Clears any selection the save left, so that the first two keys find no selected row.
  MainFrm->PresetsView->Items()->GetItem(0)->SetSelected(false);
  // Hands the key message straight to the list's shortcut handler; a key press is the default and
  // the release has to be asked for.
  const auto press = [](WORD key, UINT message = CN_KEYDOWN) {
    TWMKey k{};
    k.Msg = message;
    k.SetCharCode(key);
    MainFrm->PresetsView->OnShortCut(MainFrm->PresetsView, k);
  };
  press(VK_RETURN);
  press(VK_DELETE);
  EXPECT_TRUE(UndoCaptions().empty());
  EXPECT_TRUE(boxes_.Take().empty());
  Select(0);
  // The release of Return must do nothing, or one keystroke would apply the preset twice.
  press(VK_RETURN, CN_KEYUP);
  EXPECT_TRUE(UndoCaptions().empty());
  press(VK_RETURN);
  EXPECT_EQ(UndoCaptions(), std::vector<String>{u"Applying preset"});
  // No keeps the preset, so its row is still there for F1.
  boxes_.Queue(mrNo);
  press(VK_DELETE);
  EXPECT_EQ(boxes_.Take().size(), 1u);
  press(VK_F1);
  EXPECT_EQ(OpenedPage(), ZORB_SOURCE_DIR "/resources/help/Faltis/ProgramInterface/presets.htm");
}

}  // namespace
