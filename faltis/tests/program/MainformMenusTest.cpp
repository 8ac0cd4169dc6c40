// The main menu as a user runs it: named items, New through the chooser, the Reopen list of the
// last four projects, print and export, and the help topic.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "BuildPaths.h"
#include "faltis/tests/program/MainformDrawing.h"
#include "faltis/tests/program/MessageBoxTesting.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcolumns.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytlabel.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytmainmenu.h"
#include "kyt/Kytpagecontrol.h"
#include "kyt/Kytpanel.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "shared/Zorbregistry.h"

namespace {

namespace fs = std::filesystem;

// Runs the menu commands with the answers to their message boxes and dialogs prepared beforehand,
// because a command opens these while it is still running. Files are saved in the test's own
// folder, and the lists built by Reopen() and Paths() are compared as whole paths in menu order.
// Printing, export and the product chooser are reached through hooks that the tests set and
// TearDown() clears.
class MainformMenusTest : public MainformToolsTest {
 protected:
  // The hooks are static or global and hold lambdas that refer to a test's locals or to the
  // fixture, so they must be gone before the next test runs.
  void TearDown() override {
    SetModalFormHandler(u"SelProductDlg", nullptr);
    TMainFrm::PrintCover = nullptr;
    TMainFrm::ExportImages = nullptr;
    MainformToolsTest::TearDown();
  }
  void SaveAs(const std::string& name) {
    // Queued only if the file exists; an answer that no box asked for would be left for a later
    // box. The name is given to the dialog without .cov, which the program adds.
    if (fs::exists(folder_.Native(name + ".cov"))) boxes_.Queue(mrYes);  // the overwrite question
    QueueDialogAnswer({1, {folder_ / name}, 1});
    MainFrm->SaveAs1Click(nullptr);
  }
  std::vector<String> Reopen() const {
    std::vector<String> paths;
    for (int i = 0; i < MainFrm->Reopen1->Count(); ++i)
      paths.push_back(MainFrm->Reopen1->Items(i)->Caption());
    return paths;
  }
  std::vector<String> Paths(std::initializer_list<const char*> names) {
    std::vector<String> paths;
    for (const char* name : names) paths.push_back(folder_ / (std::string(name) + ".cov"));
    return paths;
  }
  // The chooser answered: the DVD page, "14 mm DVD case 4 disk", OK.
  void ChooseProduct7() {
    SetModalFormHandler(u"SelProductDlg", [this](TCustomForm*) {
      ++choosers_;
      // The DVD page has to be the active one before a row of its list can be clicked. The row at
      // index 1 leads to product 7.
      SelProductDlg->CoverTabs->SetActivePage(SelProductDlg->DVDSheet);
      const TRect r = SelProductDlg->DVDList->GetItemRect(1);
      InjectClick(SelProductDlg->DVDList, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
      InjectClick(SelProductDlg->OKBtn, 10, 10);
    });
  }
  // Queue() sets the answer to a coming box; Take() hands over the boxes shown since the last
  // call, so a test can count those of one command.
  MessageBoxAnswers boxes_;
  int choosers_ = 0;
};

// Walks the menu tree with a stack of its own instead of recursion. A name that the set already
// holds makes insert() report false, so a duplicate fails at the item that repeats it.
TEST_F(MainformMenusTest, EveryItemOfTheMenuHasItsOwnNameForTheTranslation) {
  std::set<String> names;
  std::vector<TMenuItem*> items{MainFrm->MainMenu->Items()};
  while (!items.empty()) {
    TMenuItem* item = items.back();
    items.pop_back();
    // The views' and the recent projects' items carry names of files and views.
    if (item == MainFrm->Reopen1 || item == MainFrm->ViewMenu) {
      EXPECT_TRUE(names.insert(item->Name()).second);
      // Only the first ViewMenuBase items are fixed; those after them are made for the views and
      // are left out.
      if (item == MainFrm->ViewMenu)
        for (int i = 0; i < MainFrm->ViewMenuBase; ++i) items.push_back(item->Items(i));
      continue;
    }
    for (int i = 0; i < item->Count(); ++i) items.push_back(item->Items(i));
    // The root is only the container of the top menus, so its children are followed but its own
    // name is not checked.
    if (item == MainFrm->MainMenu->Items()) continue;
    EXPECT_FALSE(item->Name().empty()) << StringToUtf8(item->Caption());
    EXPECT_TRUE(names.insert(item->Name()).second) << StringToUtf8(item->Name());
  }
  // Guards against a walk that finds next to nothing and would pass without checking much.
  EXPECT_GT(names.size(), 30u);
  EXPECT_EQ(MainFrm->LineBtn->Name(), u"LineBtn");
}

TEST_F(MainformMenusTest, AnEmptyKeyLeavesReopenDisabledWithFourEmptyValues) {
  EXPECT_FALSE(MainFrm->Reopen1->Enabled());
  EXPECT_EQ(MainFrm->Reopen1->Count(), 0);
  ZorbRegistry registry(HKEY_CURRENT_USER, RecentPathsKey);
  for (const char16_t* name : {u"Path0", u"Path1", u"Path2", u"Path3"}) {
    EXPECT_TRUE(registry.ValueExists(name));
    // The default x would come back for a missing value, so an empty result shows that the value
    // is there and empty.
    EXPECT_EQ(registry.ReadString(name, u"x"), u"");
  }
}

// The list holds four paths, newest first. The fifth save pushes out p1, and saving p3 again moves
// it from third place to first without pushing out another.
TEST_F(MainformMenusTest, ReopenKeepsTheLastFourSavedProjectsNewestFirst) {
  for (const char* name : {"p1", "p2", "p3", "p4", "p5"}) SaveAs(name);
  EXPECT_TRUE(MainFrm->Reopen1->Enabled());
  EXPECT_EQ(Reopen(), Paths({"p5", "p4", "p3", "p2"}));
  // Again: to the top without a copy; another letter case is another file.
  SaveAs("p3");
  EXPECT_EQ(Reopen(), Paths({"p3", "p5", "p4", "p2"}));
  SaveAs("P3");
  // P3 counts as new beside p3, so the list is one too long and p2, the oldest, drops out. Where
  // the file system ignores case, SaveAs() finds p3.cov under this name and answers the overwrite
  // question.
  EXPECT_EQ(Reopen(), Paths({"P3", "p3", "p5", "p4"}));
  EXPECT_EQ(ZorbRegistry(HKEY_CURRENT_USER, RecentPathsKey).ReadString(u"Path3", u""),
            Paths({"p4"})[0]);

  // Drops the boxes shown so far, so that the count at the end covers only the reopening.
  boxes_.Take();
  // Opening the third entry makes it the first; the others keep their order.
  MainFrm->Reopen1->Items(2)->Click();
  EXPECT_EQ(Reopen(), Paths({"p5", "P3", "p3", "p4"}));
  EXPECT_EQ(MainFrm->Caption(), u"Zorb Faltis - \"p5.cov\"");
  // A file that is gone moves up all the same, after the error box.
  fs::remove(folder_.Native("p4.cov"));
  boxes_.Queue(mrOk);
  // The list was p5, P3, p3, p4, so index 3 is the deleted p4.
  MainFrm->Reopen1->Items(3)->Click();
  EXPECT_EQ(Reopen(), Paths({"p4", "p5", "P3", "p3"}));
  EXPECT_EQ(boxes_.Take().size(), 1u);
}

// Edit() makes the project one with unsaved changes, which is what brings up the question before
// New.
TEST_F(MainformMenusTest, NewAsksForAnEditedProjectAndStartsTheChosenProduct) {
  ChooseProduct7();
  Edit();
  // The address of the list serves as a mark: as long as it is the same, the project was not
  // replaced.
  TLayerList* layers = MainFrm->CurrentLayers;
  // Cancel, and Yes with a cancelled Save As, keep the project and show no chooser.
  boxes_.Queue(mrCancel);
  MainFrm->NewBtnClick(nullptr);
  // Yes leads on to Save As, and cancelling that must stop New just as Cancel in the box does.
  boxes_.Queue(mrYes);
  QueueDialogAnswer({0, {}, 0, 0});
  MainFrm->NewBtnClick(nullptr);
  EXPECT_EQ(MainFrm->CurrentLayers, layers);
  EXPECT_EQ(choosers_, 0);
  EXPECT_EQ(boxes_.Take().size(), 2u);
  // No: the chooser's product replaces it; a new project asks nothing.
  boxes_.Queue(mrNo);
  MainFrm->NewBtnClick(nullptr);
  EXPECT_EQ(choosers_, 1);
  EXPECT_EQ(MainFrm->ProductId, 7);
  EXPECT_EQ(boxes_.Take().size(), 1u);
  // Replaces the first chooser handler. Cancelling here must keep product 7, and as that project
  // is unedited, no box appears before the chooser.
  SetModalFormHandler(u"SelProductDlg", [this](TCustomForm*) {
    ++choosers_;
    InjectClick(SelProductDlg->CancelBtn, 10, 10);
  });
  MainFrm->NewBtnClick(nullptr);
  EXPECT_EQ(choosers_, 2);
  EXPECT_EQ(MainFrm->ProductId, 7);
  EXPECT_TRUE(boxes_.Take().empty());
}

// Before the first save the prefix is Untitled. Afterwards only the final .cov is taken off:
// my.cover.cov gives my.cover, not my.
TEST_F(MainformMenusTest, PrintAndExportRunTheirDialogsWithTheProjectsFileName) {
  std::vector<String> exported;
  int printed = 0;
  // Counts a call only if it passes the main window, so a wrong form would leave the count at 0.
  TMainFrm::PrintCover = [&](TMainFrm* form) { printed += form == MainFrm; };
  TMainFrm::ExportImages = [&](TMainFrm*, const String& prefix) { exported.push_back(prefix); };
  MainFrm->Exporttoimage1Click(nullptr);
  SaveAs("my.cover");
  MainFrm->Exporttoimage1Click(nullptr);
  MainFrm->PrintBtnClick(nullptr);
  EXPECT_EQ(exported, (std::vector<String>{u"Untitled", u"my.cover"}));
  EXPECT_EQ(printed, 1);
}

TEST_F(MainformMenusTest, F1OpensTheTopicOfTheMenuOrTheFocusedBox) {
  UseShippedHelp();
  const std::string help = ZORB_SOURCE_DIR "/resources/help/Faltis/";
  MainFrm->Content1Click(nullptr);
  // Grows by one page for each F1, so its size is the number of openings to ask for and its last
  // entry the page just expected.
  std::vector<std::string> expected{help + "Introduction/overview.htm"};
  EXPECT_EQ(Opened(1).back(), std::vector<std::string>{expected.back()});
  const std::pair<TKytComboBox*, const char*> boxes[] = {
      {MainFrm->Zoom, "ProgramInterface/toptoolbar.htm"},
      {MainFrm->FontName, "Working/Editing/text.htm"},
      {MainFrm->FontSize, "Working/Editing/text.htm"},
      {MainFrm->PenStyle, "Working/Editing/lines.htm"},
      {MainFrm->PenWidth, "Working/Editing/lines.htm"}};
  for (const auto& [box, page] : boxes) {
    TWMKey key{};
    key.Msg = CN_KEYDOWN;
    key.SetCharCode(VK_F2);
    box->OnShortCut(box, key);
    EXPECT_EQ(key.Result, 7);
    key.SetCharCode(VK_F1);
    box->OnShortCut(box, key);
    expected.push_back(help + page);
    EXPECT_EQ(Opened(expected.size()).back(), std::vector<std::string>{expected.back()});
  }
}

// Positions are compared as shifts from the English window, since the width of a translated label
// depends on the font. If a label gets 40 pixels wider, the box behind it must move 40 to the
// right, and the buttons after it keep their fixed distances.
TEST_F(MainformMenusTest, TheToolBarControlsFollowTheirTranslatedLabels) {
  const auto right = [](TControl* label) { return label->Left() + label->Width(); };
  const int zoomWidth = MainFrm->ZoomLbl->Width(), zoomLeft = MainFrm->Zoom->Left();
  const int penWidth = MainFrm->PenLbl->Width(), penLeft = MainFrm->PenStyle->Left();
  EXPECT_EQ(zoomLeft, right(MainFrm->ZoomLbl) + 4);
  const String programFolder = ProgramFolder;
  // The language file is written and looked up below the program folder, so that points to the
  // test's folder until the end. It is a global and has to be put back for the tests that follow.
  ProgramFolder = Utf8ToString(folder_.Path());
  for (const char16_t* caption : {u"Vergr\u00f6\u00dferungsstufe", u"Z"}) {
    SCOPED_TRACE(StringToUtf8(caption));
    WriteLanguage({{u"MainFrm", u"Zorb Faltis", {{u"ZoomLbl", caption}, {u"PenLbl", caption}}}});
    // The window is made anew after the file is written, because captions are translated at
    // creation. The English measures were therefore kept as numbers, not as controls.
    CreateAsTheProgramDoes();
    ASSERT_EQ(MainFrm->ZoomLbl->Caption(), caption);
    // Longer by d moves the controls behind it right by d; shorter moves them left.
    EXPECT_NE(MainFrm->ZoomLbl->Width(), zoomWidth);
    EXPECT_EQ(MainFrm->Zoom->Left() - zoomLeft, MainFrm->ZoomLbl->Width() - zoomWidth);
    EXPECT_EQ(MainFrm->ZoomInBtn->Left(), MainFrm->Zoom->Left() + 66);
    EXPECT_EQ(MainFrm->ZoomOutBtn->Left(), MainFrm->ZoomInBtn->Left() + 28);
    EXPECT_EQ(MainFrm->PenStyle->Left() - penLeft, MainFrm->PenLbl->Width() - penWidth);
    EXPECT_EQ(MainFrm->PenWidth->Left(), MainFrm->PenStyle->Left() + 106);
  }
  ProgramFolder = programFolder;
}

// The font bar: each box 4 pixels right of its label, the buttons and the text preset label behind
// the size box, the text preset box behind its label; nothing overlaps, in English or translated.
TEST_F(MainformMenusTest, TheFontBarFollowsItsTranslatedLabels) {
  const auto right = [](TControl* control) { return control->Left() + control->Width(); };
  // Reads MainFrm at each call, so the same checks serve the English window and the ones created
  // later. Each position is measured from the control before it, so a wrong gap shows up at its
  // own line.
  const auto check = [&] {
    EXPECT_EQ(MainFrm->FontName->Left(), right(MainFrm->FontLbl) + 4);
    EXPECT_EQ(MainFrm->FontSizeLbl->Left(), right(MainFrm->FontName) + 6);
    EXPECT_EQ(MainFrm->FontSize->Left(), right(MainFrm->FontSizeLbl) + 4);
    EXPECT_EQ(MainFrm->BoldBtn->Left(), right(MainFrm->FontSize) + 6);
    EXPECT_EQ(MainFrm->ItalicBtn->Left(), MainFrm->BoldBtn->Left() + 26);
    EXPECT_EQ(MainFrm->UnderlineBtn->Left(), MainFrm->ItalicBtn->Left() + 26);
    EXPECT_EQ(MainFrm->AlignBtn->Left(), MainFrm->UnderlineBtn->Left() + 30);
    EXPECT_EQ(MainFrm->PresetLbl->Left(), right(MainFrm->AlignBtn) + 8);
    EXPECT_EQ(MainFrm->TxtPresets->Left(), right(MainFrm->PresetLbl) + 4);
  };
  {
    SCOPED_TRACE("English");
    check();
  }
  const int fontPanWidth = MainFrm->FontPan->Width(), presetsLeft = MainFrm->TxtPresets->Left();
  const String programFolder = ProgramFolder;
  ProgramFolder = Utf8ToString(folder_.Path());
  for (const char16_t* caption : {u"Vergr\u00f6\u00dferungsstufe", u"Z"}) {
    SCOPED_TRACE(StringToUtf8(caption));
    WriteLanguage({{u"MainFrm", u"Zorb Faltis", {{u"FontLbl", caption}, {u"FontSizeLbl", caption}, {u"PresetLbl", caption}}}});
    CreateAsTheProgramDoes();
    ASSERT_EQ(MainFrm->FontSizeLbl->Caption(), caption);
    check();
    // The panel grows by what the text preset box moved.
    EXPECT_NE(MainFrm->TxtPresets->Left(), presetsLeft);
    // All three labels change, and their differences add up along the bar: if each were 30 pixels
    // wider, the preset box would move by 90 and the panel would have to grow by 90 as well.
    EXPECT_EQ(MainFrm->FontPan->Width() - fontPanWidth, MainFrm->TxtPresets->Left() - presetsLeft);
  }
  ProgramFolder = programFolder;
}

}  // namespace
