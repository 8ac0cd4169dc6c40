/*
 * Drives a TKytFileViewer the way a user and a host program would, and checks that its tree, list,
 * combo box and buttons stay in step. The fixture builds a small folder tree on disk and a form;
 * Make puts a viewer on that form, and small readers turn rows, selection and combo entries into
 * strings. The tests then set paths, styles or colours, inject keys, clicks and drags, or call a
 * part's event handler directly, and compare the parts and the disk afterwards. Settings made
 * before the viewer has its window and settings made after it take different routes, so several
 * tests cover both.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "kyt-media/Kytfileviewer.h"
#include "kyt/Kytskincontainer.h"
#include "kyt/testing/TestSkins.h"
#include "platform/shell/ShellLink.h"
#include "platform/shell/tests/ShellFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/MessageHooks.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"

namespace {

using ::testing::ElementsAre;
namespace fs = std::filesystem;

class KytFileViewerTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // A static runs its initialiser once per process, so the classes are registered for the first
    // test only, while the kept result is still checked before each one.
    static const bool registered = SUCCEEDED(RegisterShellClasses());
    ASSERT_TRUE(registered);
    MakeFolder("home/m/A/B");
    MakeFolder("home/m/C");
    // The size matters: the size column test expects 1500 bytes to show as 1KB.
    std::ofstream(Native("home/m/song.mp3")) << std::string(1500, 'x');
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 700, 400);
  }
  void TearDown() override {
    // The form goes first, taking its viewers with it, so that they are destroyed before the base
    // fixture is torn down.
    form.reset();
    ShellFixture::TearDown();
  }
  // A viewer on the form with its window made; `Prepare` runs before.
  TKytFileViewer* Make(const std::function<void(TKytFileViewer*)>& Prepare = {}, int Width = 600) {
    // The form is the owner and frees the viewer with itself. A test may also delete the viewer
    // earlier, which takes it off the owner's list.
    auto* viewer = new TKytFileViewer(form.get());
    viewer->SetBounds(0, 0, Width, 300);
    // Before SetParent the viewer has no window and no parts, so what Prepare sets has to be
    // stored and handed on when the window is made.
    if (Prepare) Prepare(viewer);
    viewer->SetParent(form.get());
    form->Show();
    // Makes sure the window exists on return, since the tests read the parts straight away and
    // TopPanel, for one, is null until then.
    viewer->HandleNeeded();
    return viewer;
  }
  static std::vector<std::string> Rows(TKytFileViewer* viewer) {
    std::vector<std::string> rows;
    TKytListItems* items = viewer->ListView()->Items();
    for (int i = 0; i < items->Count(); ++i) rows.push_back(StringToUtf8(items->GetItem(i)->Caption()));
    return rows;
  }
  static std::vector<std::string> Selected(TKytFileViewer* viewer) {
    std::vector<std::string> rows;
    TKytListItems* items = viewer->ListView()->Items();
    for (int i = 0; i < items->Count(); ++i) {
      if (items->GetItem(i)->Selected()) rows.push_back(StringToUtf8(items->GetItem(i)->Caption()));
    }
    return rows;
  }
  // Gives the row's index, or the number of rows when the caption is missing, which is no valid
  // index. Callers must name a row that is listed.
  static int RowOf(TKytFileViewer* viewer, const std::string& caption) {
    const std::vector<std::string> rows = Rows(viewer);
    return static_cast<int>(std::find(rows.begin(), rows.end(), caption) - rows.begin());
  }
  static void SelectRow(TKytFileViewer* viewer, const std::string& caption) {
    TKytListView* list = viewer->ListView();
    TKytListItems* items = list->Items();
    // The list allows several selected rows, so the old ones are cleared first; otherwise a later
    // Delete or Enter would act on them too.
    for (int i = 0; i < items->Count(); ++i) items->GetItem(i)->SetSelected(false);
    TKytListItem* item = items->GetItem(RowOf(viewer, caption));
    item->SetSelected(true);
    // Selected and current row are separate states. Both are set, as a click would do, so that key
    // handling starts from this row.
    list->SetItemIndex(item->GetIndex());
  }
  // A click of the button as the user's.
  static void Press(TKytButton* button) { InjectClick(button, 10, 10); }
  // The text of the tree's selected node, or an empty string when nothing is selected.
  static std::string Selection(TKytFileViewer* viewer) {
    TKytTreeNode* node = viewer->FolderTree()->GetSelected();
    return node ? StringToUtf8(node->Text()) : "";
  }
  static std::vector<std::string> ComboEntries(TKytFileViewer* viewer) {
    std::vector<std::string> entries;
    TStrings* items = viewer->ComboBox()->GetItems();
    for (int i = 0; i < items->Count(); ++i) entries.push_back(StringToUtf8(items->Strings(i)));
    return entries;
  }

  // Owns the viewers, and also the menus, image lists and skin containers that tests create on it;
  // whatever a test has not deleted goes when the form is reset.
  std::unique_ptr<TForm> form;
};

// Checks a viewer that never gets a window: its properties and the style menu must be complete
// from the constructor on, while the top panel does not exist yet.
TEST_F(KytFileViewerTest, ConstructionValuesAndTheViewMenu) {
  auto* viewer = new TKytFileViewer(form.get());
  EXPECT_TRUE(viewer->TabStop());
  EXPECT_EQ(viewer->ViewStyle(), TKytFileViewerStyles()
                                     << fvsTreeVisible << fvsListVisible << fvsComboVisible
                                     << fvsBtnsVisible << fvsShowRemovable << fvsShowCD
                                     << fvsShowRAM << fvsAllowMultiSelect << fvsViewStylePopup);
  EXPECT_EQ(viewer->ThumbStyle(),
            TKytThumbStyles() << tsThumbVisible << tsThumbImage << tsThumbVideo);
  EXPECT_EQ(viewer->FilterIndex(), 1);
  EXPECT_EQ(viewer->TreeWidth(), 200);
  EXPECT_EQ(viewer->ListViewStyle(), vsList);
  EXPECT_EQ(viewer->ColorWindow(), clWhite);
  EXPECT_EQ(viewer->ColorBorderAct(), cl3DDkShadow);
  EXPECT_EQ(viewer->TopPanel(), nullptr);
  EXPECT_EQ(viewer->ViewStyleMenu()->Alignment(), paRight);
  struct Item {
    std::string caption;
    LONG_PTR tag;
    bool checked;
  };
  // The tag carries the list style that an item stands for. Thumbnails has no list style of its
  // own and uses vsSmallIcon.
  const Item expected[] = {{"Thumbnails", vsSmallIcon, false},
                           {"Icons", vsIcon, false},
                           {"List", vsList, true},
                           {"Details", vsReport, false}};
  ASSERT_EQ(viewer->ViewStyleMenu()->Items()->Count(), 4);
  for (int i = 0; i < 4; ++i) {
    TMenuItem* item = viewer->ViewStyleMenu()->Items()->Items(i);
    EXPECT_EQ(StringToUtf8(item->Caption()), expected[i].caption);
    EXPECT_EQ(item->Tag(), expected[i].tag);
    EXPECT_EQ(item->Checked(), expected[i].checked);
    // One shared group number with radio and auto check means that checking one item clears the
    // other three.
    EXPECT_TRUE(item->RadioItem() && item->AutoCheck() && item->Visible());
    EXPECT_EQ(item->GroupIndex(), 3);
  }
  // Without thumbnails the menu hides its item.
  viewer->SetThumbStyle(TKytThumbStyles() << tsThumbImage);
  EXPECT_FALSE(viewer->ViewStyleMenu()->Items()->Items(0)->Visible());
}

// The buttons are 23 wide and packed from the right edge. With a width of 600 they stand at 577,
// 554, 531 and 508, and the combo box ends 3 pixels before the last, at 505. Read-only hides the
// new folder and delete buttons, so the parent-folder button moves right to 554 and the combo box
// grows to 552. Without buttons the combo box takes the full 600.
TEST_F(KytFileViewerTest, TheRowsGeometryByStyle) {
  struct Case {
    const char* name;
    bool buttons, readOnly;
    int comboWidth, upLeft;
    bool newFolder;
  };
  const int w = 600;
  for (const Case& row : {Case{"buttons", true, false, w - 95, w - 92, true},
                          Case{"read-only", true, true, w - 48, w - 46, false},
                          Case{"no buttons", false, false, w, w - 92, false}}) {
    std::vector<std::string> order;
    TKytFileViewer* viewer = Make([&](TKytFileViewer* v) {
      TKytFileViewerStyles styles = v->ViewStyle();
      if (!row.buttons) styles >> fvsBtnsVisible;
      if (row.readOnly) styles << fvsReadOnly;
      v->SetViewStyle(styles);
      // Both handlers are set before the window exists, because the first path change happens
      // while it is being made and comes ahead of OnCreateWindow.
      v->OnChangePath = [&](TObject*) { order.push_back("path"); };
      v->OnCreateWindow = [&](TObject*) { order.push_back("created"); };
    });
    ASSERT_NE(viewer->TopPanel(), nullptr) << row.name;
    EXPECT_EQ(viewer->TopPanel()->Height(), 32) << row.name;
    EXPECT_EQ(viewer->ComboBox()->Left(), 0) << row.name;
    EXPECT_EQ(viewer->ComboBox()->Top(), 3) << row.name;
    EXPECT_EQ(viewer->ComboBox()->Height(), 22) << row.name;
    EXPECT_EQ(viewer->ComboBox()->Width(), row.comboWidth) << row.name;
    EXPECT_EQ(viewer->BtnViewStyle()->Left(), w - 23) << row.name;
    // The hidden buttons keep their places; only the parent-folder button moves in the read-only
    // case.
    EXPECT_EQ(viewer->BtnDelete()->Left(), w - 46) << row.name;
    EXPECT_EQ(viewer->BtnNewFolder()->Left(), w - 69) << row.name;
    EXPECT_EQ(viewer->BtnLevelUp()->Left(), row.upLeft) << row.name;
    for (TKytButton* button : {viewer->BtnLevelUp(), viewer->BtnNewFolder(), viewer->BtnDelete(),
                               viewer->BtnViewStyle()}) {
      EXPECT_EQ(button->Width(), 23);
      EXPECT_EQ(button->Top(), 3);
      EXPECT_EQ(button->Style(), sFlatRect);
    }
    EXPECT_EQ(viewer->BtnNewFolder()->Visible(), row.newFolder) << row.name;
    EXPECT_EQ(viewer->BtnDelete()->Visible(), row.newFolder) << row.name;
    EXPECT_EQ(viewer->BtnLevelUp()->Visible(), row.buttons) << row.name;
    EXPECT_EQ(viewer->ListView()->ReadOnly(), row.readOnly) << row.name;
    std::vector<int> widths;
    for (int i = 0; i < viewer->ListView()->Columns()->Count(); ++i)
      widths.push_back(viewer->ListView()->Columns()->GetItem(i)->Width());
    // Five columns: the caption and the four sub-items of a row. They are there even though the
    // list does not start in the details style.
    EXPECT_THAT(widths, ElementsAre(175, 50, 100, 75, 75));
    EXPECT_TRUE(viewer->ListView()->OwnerData());
    EXPECT_EQ(viewer->FolderTree()->Width(), 200);
    // The splitter starts exactly where the 200 pixel tree ends.
    EXPECT_EQ(viewer->Splitter()->Left(), 200);
    EXPECT_THAT(order, ElementsAre("path", "created")) << row.name;
    // A wider viewer moves the combo's end and the parent-folder button with its edge.
    viewer->SetWidth(w + 100);
    EXPECT_EQ(viewer->ComboBox()->Width(), row.comboWidth + 100) << row.name;
    EXPECT_EQ(viewer->BtnLevelUp()->Left(), row.upLeft + 100) << row.name;
    // Each case gets its own viewer, so the old one leaves the form before the next is made.
    delete viewer;
  }
}

TEST_F(KytFileViewerTest, TheStyleSetShowsAndHidesTheParts) {
  TKytFileViewer* viewer = Make();
  const TKytFileViewerStyles base = viewer->ViewStyle();
  struct Case {
    const char* name;
    TKytFileViewerStyles styles;
    bool top, combo, tree, list, splitter;
    TAlign treeAlign;
  };
  // Works on a copy of the starting set, so each row differs from the full set only by the styles
  // named, not by what earlier rows removed.
  const auto without = [&](std::initializer_list<TKytFileViewerStyle> gone) {
    TKytFileViewerStyles styles = base;
    for (TKytFileViewerStyle style : gone) styles >> style;
    return styles;
  };
  // The list is the fallback: with tree and list both switched off it still shows. The splitter
  // needs both neighbours, and a tree without the list fills the room. The top panel goes only
  // when neither combo box nor buttons are wanted.
  for (const Case& row : {
           Case{"all", base, true, true, true, true, true, alLeft},
           Case{"neither tree nor list", without({fvsTreeVisible, fvsListVisible}), true, true,
                false, true, false, alLeft},
           Case{"tree without list", without({fvsListVisible}), true, true, true, false, false,
                alClient},
           Case{"buttons without combo", without({fvsComboVisible}), true, false, true, true,
                true, alLeft},
           Case{"neither combo nor buttons", without({fvsComboVisible, fvsBtnsVisible}), false,
                false, true, true, true, alLeft},
       }) {
    viewer->SetViewStyle(row.styles);
    EXPECT_EQ(viewer->TopPanel()->Visible(), row.top) << row.name;
    EXPECT_EQ(viewer->ComboBox()->Visible(), row.combo) << row.name;
    EXPECT_EQ(viewer->FolderTree()->Visible(), row.tree) << row.name;
    EXPECT_EQ(viewer->ListView()->Visible(), row.list) << row.name;
    EXPECT_EQ(viewer->Splitter()->Visible(), row.splitter) << row.name;
    // A hidden tree's alignment is not compared, so the value in such a row has no effect.
    if (row.tree) {
      EXPECT_EQ(viewer->FolderTree()->Align(), row.treeAlign) << row.name;
    }
  }
  // The tree filling the room stands between the top row and the side panel.
  viewer->SetNonClientWidth(80);
  viewer->SetViewStyle(without({fvsListVisible}));
  // The side panel's 80 pixels are taken off before the tree fills the rest: 520 of 600.
  EXPECT_EQ(viewer->FolderTree()->Width(), 600 - 80);
  EXPECT_EQ(viewer->FolderTree()->Top(), 32);
  // The same set again changes nothing.
  viewer->FolderTree()->SetVisible(false);
  viewer->SetViewStyle(without({fvsListVisible}));
  // The tree was hidden behind the viewer's back. Applying the set again would have shown it, so
  // its staying hidden proves that an equal set is skipped.
  EXPECT_FALSE(viewer->FolderTree()->Visible());
}

// A negative width is a percentage of the room left of the side panel, a positive one is pixels.
// In 600 pixels -50 gives 300. -250 is held at -100 and gives 600, and 900 is held at 600; the
// property reads back the limited value.
TEST_F(KytFileViewerTest, TreeWidthFollowsTheRuleAndTheSplitter) {
  TKytFileViewer* viewer = Make();
  struct Case {
    int set, tree, reads;
  };
  for (const Case& row : {Case{-50, 300, -50}, Case{-250, 600, -100}, Case{900, 600, 600},
                          Case{120, 120, 120}}) {
    viewer->SetTreeWidth(row.set);
    EXPECT_EQ(viewer->FolderTree()->Width(), row.tree) << row.set;
    EXPECT_EQ(viewer->TreeWidth(), row.reads) << row.set;
  }
  viewer->SetNonClientWidth(-10);
  // A negative side panel width counts as 0.
  EXPECT_EQ(viewer->NonClientWidth(), 0);
  EXPECT_EQ(viewer->SidePanel()->Width(), 0);
  viewer->SetNonClientWidth(100);
  EXPECT_EQ(viewer->SidePanel()->Width(), 100);
  viewer->SetTreeWidth(-50);
  // The percentage is taken from what the side panel leaves: 50% of 600 - 100 is 250.
  EXPECT_EQ(viewer->FolderTree()->Width(), 250);
  // A drag of the splitter: reading follows it, in percent of the room after a negative value.
  InjectMouse(viewer->Splitter(), TestMouse::Down, 2, 10, TShiftState() << ssLeft);
  // The pointer goes from x = 2 to x = 102, so the tree grows by 100. The button must be down for
  // the move to count as a drag.
  InjectMouse(viewer->Splitter(), TestMouse::Move, 2 + 100, 10, TShiftState() << ssLeft);
  InjectMouse(viewer->Splitter(), TestMouse::Up, 2 + 100, 10);
  EXPECT_EQ(viewer->FolderTree()->Width(), 350);
  // 350 of 500 pixels is 70%. The drag keeps the percentage form because the last width set was
  // negative; a positive one would read back in pixels.
  EXPECT_EQ(viewer->TreeWidth(), -70);
}

// The shades are the face colour with a fixed amount taken off each channel: 15 for the hot and
// pressed face, 50 for the hot border, 80 for the pressed border. Each channel stops at 0 by
// itself, so a red of 10 becomes 0 while green goes from 100 to 85, and black stays black.
TEST_F(KytFileViewerTest, ShadesOfTheButtonSchemes) {
  struct Case {
    TColor face;
    TColor hotFace, hotBorder, downBorder;
  };
  for (const Case& row :
       {Case{static_cast<TColor>(RGB(212, 208, 200)), static_cast<TColor>(RGB(197, 193, 185)),
             static_cast<TColor>(RGB(162, 158, 150)), static_cast<TColor>(RGB(132, 128, 120))},
        Case{static_cast<TColor>(RGB(10, 100, 255)), static_cast<TColor>(RGB(0, 85, 240)),
             static_cast<TColor>(RGB(0, 50, 205)), static_cast<TColor>(RGB(0, 20, 175))},
        Case{clBlack, clBlack, clBlack, clBlack}}) {
    TKytFileViewer* viewer = Make([&](TKytFileViewer* v) {
      // Cuts the viewer off from the form's colour, so that the face under test is the one of the
      // row.
      v->SetParentColor(false);
      v->SetColor(row.face);
    });
    for (TKytButton* button : {viewer->BtnLevelUp(), viewer->BtnViewStyle()}) {
      EXPECT_EQ(button->FaceColor(), row.face);
      // At rest the border has the face colour, so the button looks flat until the pointer is over
      // it.
      EXPECT_EQ(button->BorderColor(), row.face);
      EXPECT_EQ(button->ActiveFaceColor(), row.hotFace);
      EXPECT_EQ(button->DownFaceColor(), row.hotFace);
      EXPECT_EQ(button->ActiveBorderColor(), row.hotBorder);
      EXPECT_EQ(button->DownBorderColor(), row.downBorder);
    }
    // Its colour setters never reach the buttons; they reach the list, tree and combo box.
    viewer->SetColorFace(clRed);
    EXPECT_EQ(viewer->BtnLevelUp()->FaceColor(), row.face);
    EXPECT_EQ(viewer->ListView()->ColorHeader(), clRed);
    EXPECT_EQ(viewer->ComboBox()->BtnFaceColor(), clRed);
    delete viewer;
  }
}

// Every setter gets a different colour, so a value that lands in the wrong property of a part
// shows up as a mismatch.
TEST_F(KytFileViewerTest, TheColourTableReachesListTreeAndCombo) {
  TKytFileViewer* viewer = Make();
  viewer->SetColorBorder(clRed);
  viewer->SetColorBorderAct(clLime);
  viewer->SetColorWindow(clYellow);
  viewer->SetColorWindowAct(clAqua);
  viewer->SetColorFaceAct(clNavy);
  viewer->SetColorFaceDownEnd(clMaroon);
  TKytListView* list = viewer->ListView();
  TKytTreeView* tree = viewer->FolderTree();
  TKytComboBox* combo = viewer->ComboBox();
  EXPECT_EQ(list->ColorBorder(), clRed);
  EXPECT_EQ(tree->ColorBorder(), clRed);
  EXPECT_EQ(combo->BorderColor(), clRed);
  EXPECT_EQ(list->ColorBorderActive(), clLime);
  EXPECT_EQ(tree->ColorBorderActive(), clLime);
  EXPECT_EQ(combo->ActBorderColor(), clLime);
  EXPECT_EQ(list->ColorBack(), clYellow);
  EXPECT_EQ(tree->ColorBack(), clYellow);
  EXPECT_EQ(combo->FaceColor(), clYellow);
  EXPECT_EQ(list->ColorBackActive(), clAqua);
  EXPECT_EQ(combo->ActFaceColor(), clAqua);
  // One active face colour serves three places: the list's header, its scroll bar and the combo
  // box button.
  EXPECT_EQ(list->ColorHeaderActive(), clNavy);
  EXPECT_EQ(list->ColorScrollFaceActive(), clNavy);
  EXPECT_EQ(combo->ActBtnFaceColor(), clNavy);
  EXPECT_EQ(list->ColorScrollFaceDownEnd(), clMaroon);
  EXPECT_EQ(combo->DownBtnFaceColorEnd(), clMaroon);
  // Values set before the window reach the parts made with it.
  TKytFileViewer* early = Make([](TKytFileViewer* v) { v->SetColorWindow(clFuchsia); });
  EXPECT_EQ(early->ListView()->ColorBack(), clFuchsia);
  EXPECT_EQ(early->ComboBox()->FaceColor(), clFuchsia);
}

TEST_F(KytFileViewerTest, EnabledCursorSkinAndMenusReachTheParts) {
  TKytFileViewer* viewer = Make();
  viewer->SetEnabled(false);
  for (TControl* part : std::initializer_list<TControl*>{
           viewer->ListView(), viewer->FolderTree(), viewer->ComboBox(), viewer->BtnLevelUp(),
           viewer->BtnNewFolder(), viewer->BtnDelete(), viewer->BtnViewStyle()})
    EXPECT_FALSE(part->Enabled());
  EXPECT_FALSE(viewer->Enabled());
  // The qualified call goes past the viewer's own Enabled and asks the window itself. Disabling is
  // done on the parts and remembered by the viewer, so the two answers differ on purpose.
  EXPECT_TRUE(viewer->TWinControl::GetEnabled());  // its own window stays enabled
  viewer->SetEnabled(true);
  EXPECT_TRUE(viewer->ComboBox()->Enabled());
  viewer->SetCursor(crHandPoint);
  EXPECT_EQ(viewer->ListView()->HotCursor, crHandPoint);
  EXPECT_EQ(viewer->FolderTree()->HotCursor(), crHandPoint);
  EXPECT_EQ(viewer->ComboBox()->Cursor(), crHandPoint);
  EXPECT_EQ(viewer->BtnDelete()->Cursor(), crHandPoint);

  const String skinFile = Wide("test.skn");
  {
    const std::vector<std::uint8_t> bytes = kyttest::TestSkinBytes();
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the container is given its path.
    std::ofstream(Native("test.skn"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  auto* container = new TKytSkinContainer(form.get());
  container->SetPath(skinFile);
  viewer->SetSkinContainer(container);
  viewer->SetSkinPostfix(u"Masked");
  // The tree is not in this list, whose element type is TKytSkinned<TCustomControl>, and is
  // checked by itself below.
  for (TKytSkinned<TCustomControl>* part : std::initializer_list<TKytSkinned<TCustomControl>*>{
           viewer->ListView(), viewer->ComboBox(), viewer->BtnLevelUp(), viewer->BtnViewStyle()}) {
    EXPECT_EQ(part->SkinContainer(), container);
    EXPECT_EQ(part->SkinPostfix(), u"Masked");
  }
  EXPECT_EQ(viewer->FolderTree()->SkinContainer(), container);
  // Holding the container is not enough; the list must also have found its element in it under the
  // postfix.
  EXPECT_NE(viewer->ListView()->Element(), nullptr);
  // Deleting a shared component must clear every pointer to it, in the viewer and in its parts, or
  // they would go on using freed memory. The menu and the image list below follow the same rule.
  delete container;
  EXPECT_EQ(viewer->SkinContainer(), nullptr);
  EXPECT_EQ(viewer->ListView()->SkinContainer(), nullptr);

  auto* menu = new TPopupMenu(form.get());
  viewer->SetListPopupMenu(menu);
  viewer->SetTreePopupMenu(menu);
  EXPECT_EQ(viewer->ListView()->PopupMenu(), menu);
  EXPECT_EQ(viewer->FolderTree()->PopupMenu(), menu);
  // One menu is set in two properties here, so its deletion has to clear both.
  delete menu;
  EXPECT_EQ(viewer->ListPopupMenu(), nullptr);
  EXPECT_EQ(viewer->TreePopupMenu(), nullptr);
  EXPECT_EQ(viewer->ListView()->PopupMenu(), nullptr);
  auto* images = new TImageList(form.get());
  viewer->SetBtnImages(images);
  EXPECT_EQ(viewer->BtnNewFolder()->ImageList(), images);
  delete images;
  EXPECT_EQ(viewer->BtnImages(), nullptr);
  EXPECT_EQ(viewer->BtnNewFolder()->ImageList(), nullptr);
}

TEST_F(KytFileViewerTest, StartsAtTheDesktopAndNavigatesByPath) {
  TKytFileViewer* viewer = Make();
  TKytTreeNode* root = viewer->FolderTree()->Items()->GetFirstNode();
  EXPECT_EQ(viewer->FolderTree()->GetSelected(), root);
  // At the desktop the list holds these three entries and no files, and the first row is selected
  // without being asked for.
  EXPECT_THAT(Rows(viewer), ElementsAre("Home", "Computer", "Network"));
  EXPECT_THAT(Selected(viewer), ElementsAre("Home"));
  // The desktop is shown by an empty path, which is also the value that leads back to it.
  EXPECT_TRUE(viewer->Path().empty());
  EXPECT_EQ(viewer->ComboBox()->ItemIndex(), 0);
  int changes = 0;
  viewer->OnChangePath = [&](TObject*) { ++changes; };
  viewer->SetPath(Wide("home/m/A/B"));
  EXPECT_EQ(Selection(viewer), "B");
  EXPECT_EQ(viewer->Path(), Wide("home/m/A/B"));
  // Going down four folders is one change of path; the nodes opened on the way do not count.
  EXPECT_EQ(changes, 1);
  // Starts at the parent: the way down to B has to be open, but B itself need not be.
  for (TKytTreeNode* node = viewer->FolderTree()->GetSelected()->Parent(); node; node = node->Parent())
    EXPECT_TRUE(node->Expanded()) << StringToUtf8(node->Text());
  // A path that does not exist keeps the selection; the empty path selects the desktop.
  viewer->SetPath(Wide("home/m/nothing"));
  EXPECT_EQ(Selection(viewer), "B");
  viewer->SetPath(Wide("home/m/A"));
  EXPECT_THAT(Rows(viewer), ElementsAre("B"));
  viewer->SetPath(u"");
  EXPECT_EQ(viewer->FolderTree()->GetSelected(), root);
  EXPECT_TRUE(viewer->Path().empty());
  // A path given before the window is where it starts.
  TKytFileViewer* later = Make([&](TKytFileViewer* v) { v->SetPath(Wide("home/m/C")); });
  EXPECT_EQ(Selection(later), "C");
  EXPECT_EQ(later->Path(), Wide("home/m/C"));
}

// Going up selects the parent in the tree and, in the list, the folder just left. Collapsing a
// node selects it and drops its children, and the desktop node takes part in neither.
TEST_F(KytFileViewerTest, LevelUpCollapseAndTheDesktopThatNeverCollapses) {
  TKytFileViewer* viewer = Make();
  viewer->SetPath(Wide("home/m/A"));
  viewer->ListView()->SetFocus();
  InjectKey(VK_BACK);
  EXPECT_EQ(Selection(viewer), "m");
  EXPECT_THAT(Selected(viewer), ElementsAre("A"));
  Press(viewer->BtnLevelUp());
  EXPECT_EQ(Selection(viewer), "Home");
  // Collapsing m, which holds the selection below it, selects m; any other collapsed node is
  // selected as well, and forgets its children.
  viewer->SetPath(Wide("home/m/A/B"));
  // From B the first parent is A and the second is m, so the selection lies two levels below the
  // node that is collapsed.
  TKytTreeNode* m = viewer->FolderTree()->GetSelected()->Parent()->Parent();
  ASSERT_EQ(StringToUtf8(m->Text()), "m");
  m->Collapse(false);
  EXPECT_EQ(Selection(viewer), "m");
  EXPECT_EQ(m->GetCount(), 0);
  // The children are gone, but the mark that there are some stays, so the node can still be opened
  // and filled again.
  EXPECT_TRUE(m->GetChildren());
  EXPECT_THAT(Rows(viewer), ElementsAre("A", "C", "song.mp3"));
  // The desktop refuses.
  TKytTreeNode* root = viewer->FolderTree()->Items()->GetFirstNode();
  root->Collapse(false);
  // A refused collapse leaves the node expanded; the selection tests rely on the desktop's
  // children staying in the tree.
  EXPECT_TRUE(root->Expanded());
  // At the desktop going up does nothing.
  viewer->SetPath(u"");
  Press(viewer->BtnLevelUp());
  EXPECT_EQ(viewer->FolderTree()->GetSelected(), root);
  // A window made again keeps its one desktop root.
  viewer->RecreateWnd();
  EXPECT_EQ(viewer->FolderTree()->Items()->GetCount(), 1);
}

TEST_F(KytFileViewerTest, ThePlacesComboChainAndItsIndents) {
  TKytFileViewer* viewer = Make();
  viewer->SetPath(Wide("home/m/A"));
  // The desktop, Home and the way down to A after it, then the other first-level entries.
  std::vector<std::string> entries = ComboEntries(viewer);
  // Six entries: the desktop, Home, m and A on the way down, then Computer and Network, which are
  // not on the way.
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[1], "Home");
  EXPECT_EQ(entries[2], "m");
  EXPECT_EQ(entries[3], "A");
  EXPECT_EQ(viewer->ComboBox()->ItemIndex(), 3);
  // The arithmetic below takes off a fixed 16 pixels for the icon, so another icon width has to
  // stop the test here.
  ASSERT_EQ(viewer->SmallImages()->Width(), 16);
  // The drop-down's entries: the text starts after indent, icon and 3 pixels.
  TBitmap sheet;
  sheet.SetSize(300, 20);
  std::vector<int> indents;
  for (int i = 0; i < 5; ++i) {
    TCanvasRecorder recorder;
    viewer->ComboBox()->OnDrawItem(sheet.Canvas(), i, TRect(0, 0, 300, 17), false);
    const std::vector<TRecordedCall> texts = recorder.Named("ExtTextOutW");
    ASSERT_FALSE(texts.empty()) << i;
    // Working back from the text gives the indent. For Home the text starts at 28, and 28 - 16 - 3
    // is 9.
    indents.push_back(texts.front().Rect.left - 16 - 3);
  }
  // The indent is 1 plus 8 for each level: 1, 9, 17 and 25 down to A, then back to 9 for Computer,
  // which is on Home's level.
  EXPECT_THAT(indents, ElementsAre(1, 9, 17, 25, 9));
  // The closed face shows the current entry with indent 1.
  {
    TCanvasRecorder recorder;
    // Taking the picture makes the control draw itself while the recorder is alive; the bitmap
    // itself is not looked at.
    std::unique_ptr<TBitmap> shot(GrabControl(viewer->ComboBox()));
    bool found = false;
    for (const TRecordedCall& call : recorder.Named("ExtTextOutW")) {
      // Other text drawn by the control is passed over, and `found` makes sure that the loop did
      // not succeed by matching nothing.
      if (call.Text != u"A") continue;
      found = true;
      // 23 in all. In the drop-down the same entry would start at 25 + 16 + 3 = 44, so the level
      // must not reach the closed face.
      EXPECT_EQ(call.Rect.left, 3 + 1 + 16 + 3);
    }
    EXPECT_TRUE(found);
  }
  // Choosing an entry selects and lists its node; the desktop is entry 0.
  viewer->ComboBox()->SetItemIndex(1);
  // The handler is called directly, in place of a user's choice in the drop-down.
  viewer->ComboBox()->OnClick(viewer->ComboBox());
  EXPECT_EQ(Selection(viewer), "Home");
  EXPECT_EQ(viewer->Path(), Wide("home"));
  viewer->SetPath(u"");
  EXPECT_EQ(viewer->ComboBox()->ItemIndex(), 0);
}

TEST_F(KytFileViewerTest, RowsKeysAndOpening) {
  // A symbolic link to the folder C stands in for a shell link. It has to be there before the
  // viewer lists home/m.
  fs::create_directory_symlink(Native("home/m/C"), Native("home/m/docs.lnk"));
  ShellFixture::Make("home/m/ro.txt");
  // Taking away the owner's write permission is what makes the row show the R attribute below.
  fs::permissions(Native("home/m/ro.txt"), fs::perms::owner_write, fs::perm_options::remove);
  TKytFileViewer* viewer = Make();
  viewer->SetPath(Wide("home/m"));
  viewer->SetListViewStyle(vsReport);
  TKytListItem* song = viewer->ListView()->Items()->GetItem(RowOf(viewer, "song.mp3"));
  ASSERT_EQ(song->SubItems()->Count(), 4);
  // 1500 / 1024 is 1.46, shown in whole kilobytes. A folder has an empty size.
  EXPECT_EQ(song->SubItems()->Strings(0), u"1KB");
  TKytListItem* folder = viewer->ListView()->Items()->GetItem(RowOf(viewer, "A"));
  EXPECT_EQ(folder->SubItems()->Strings(0), u"");
  TKytListItem* readOnly = viewer->ListView()->Items()->GetItem(RowOf(viewer, "ro.txt"));
  EXPECT_EQ(readOnly->SubItems()->Strings(3), u"R");  // no archive bit on this platform
  std::vector<std::string> events;
  // Key events name the viewer as their sender, although the key reaches the list; the open event
  // below names the list.
  viewer->OnKeyDown = [&](TObject* Sender, WORD& Key, TShiftState) {
    EXPECT_EQ(Sender, viewer);
    events.push_back("key " + std::to_string(Key));
  };
  viewer->OnListViewDblClick = [&](TObject* Sender) {
    EXPECT_EQ(Sender, viewer->ListView());
    events.push_back("open");
  };
  viewer->ListView()->SetFocus();
  SelectRow(viewer, "song.mp3");
  events.clear();
  InjectKey(VK_RETURN);
  // On a file the host sees the key first and the open event second. 13 is VK_RETURN.
  EXPECT_THAT(events, ElementsAre("key 13", "open"));
  // Enter on a folder opens it without the key event.
  SelectRow(viewer, "A");
  events.clear();
  InjectKey(VK_RETURN);
  EXPECT_EQ(Selection(viewer), "A");
  EXPECT_TRUE(events.empty());
  // A double click on a link to a folder opens that folder in the tree and raises no event.
  viewer->SetPath(Wide("home/m"));
  SelectRow(viewer, "docs.lnk");
  events.clear();
  viewer->ListView()->OnDblClick(viewer->ListView());
  // The tree goes to the node of the link itself, not to C, the folder it points to.
  EXPECT_EQ(Selection(viewer), "docs.lnk");
  EXPECT_TRUE(events.empty());
}

TEST_F(KytFileViewerTest, SelectionSetsTheNamesAndSetFileNameSelects) {
  TKytFileViewer* viewer = Make();
  std::vector<std::string> selected;
  viewer->OnSelectItem = [&](TObject* Sender, TKytListItem*, PShellItem record, bool on) {
    EXPECT_EQ(Sender, viewer);
    // Deselections and rows without a record come through the same event, so both are left out
    // here.
    if (on && record) selected.push_back(StringToUtf8(record->DisplayName));
  };
  // A full file name does two things: it moves the tree to the file's folder and selects the
  // file's row there.
  viewer->SetFileName(Wide("home/m/song.mp3"));
  EXPECT_EQ(Selection(viewer), "m");
  EXPECT_THAT(Selected(viewer), ElementsAre("song.mp3"));
  EXPECT_EQ(viewer->FileName(), Wide("home/m/song.mp3"));
  // Exactly one entry: the row selected automatically on entering the folder must not stay in the
  // list of selected files.
  ASSERT_EQ(viewer->SelectedFileList()->Count(), 1);
  EXPECT_EQ(viewer->SelectedFileList()->Strings(0), Wide("home/m/song.mp3"));
  EXPECT_EQ(viewer->ListView()->ItemIndex(), RowOf(viewer, "song.mp3"));
  EXPECT_EQ(selected.back(), "song.mp3");
  // A folder sets DirectoryName; at the desktop nothing is collected.
  viewer->SetDirectoryName(Wide("home/m/C"));
  EXPECT_EQ(viewer->DirectoryName(), Wide("home/m/C"));
  viewer->SetPath(u"");
  // Leaving for the desktop clears both names, even though a row is selected there as well.
  EXPECT_TRUE(viewer->FileName().empty());
  EXPECT_TRUE(viewer->DirectoryName().empty());
  // At the desktop the current folder and the listed folder are the same record.
  EXPECT_EQ(viewer->CurrentFolderID(), viewer->ListFolder());
  // A file name given before the window is selected when it is made.
  TKytFileViewer* later = Make([&](TKytFileViewer* v) {
    v->SetFileName(Wide("home/m/song.mp3"));
  });
  // The name was set while there was no list, so it has to be kept and applied once the window and
  // its rows exist.
  EXPECT_EQ(later->FileName(), Wide("home/m/song.mp3"));
  EXPECT_THAT(Selected(later), ElementsAre("song.mp3"));
}

TEST_F(KytFileViewerTest, ViewStylesTheButtonAndThumbnails) {
  TKytFileViewer* viewer = Make([](TKytFileViewer* v) { v->SetThumbStyle(TKytThumbStyles()); });
  viewer->SetPath(Wide("home/m"));
  viewer->SetListViewStyle(vsReport);
  SelectRow(viewer, "C");
  int changes = 0;
  viewer->OnChange = [&](TObject*) { ++changes; };
  viewer->SetListViewStyle(vsIcon);
  EXPECT_EQ(changes, 1);
  // The selection must survive the change of style, though the list is shown in another way.
  EXPECT_THAT(Selected(viewer), ElementsAre("C"));
  EXPECT_TRUE(viewer->ViewStyleMenu()->Items()->Items(1)->Checked());
  // Without the popup style and without thumbnails the button steps list, details, icons.
  viewer->SetListViewStyle(vsList);
  // Taking the bit out of the field directly makes the button step through the styles instead of
  // opening its menu.
  viewer->FViewStyle >> fvsViewStylePopup;
  std::vector<TViewStyle> steps;
  for (int i = 0; i < 4; ++i) {
    Press(viewer->BtnViewStyle());
    steps.push_back(viewer->ListView()->ViewStyle());
  }
  // Starting from list, four clicks go once round the three styles and begin again. Thumbnails are
  // skipped because ThumbStyle is empty.
  EXPECT_THAT(steps, ElementsAre(vsReport, vsIcon, vsList, vsReport));
  // Thumbnails asked for without tsThumbVisible show large icons.
  viewer->SetListViewStyle(vsSmallIcon);
  EXPECT_EQ(viewer->ListView()->ViewStyle(), vsIcon);
  // The property keeps what was asked for while the list shows what is possible, so the two may
  // differ.
  EXPECT_EQ(viewer->ListViewStyle(), vsSmallIcon);
  // Clearing tsThumbVisible while thumbnails show gives icons.
  viewer->SetThumbStyle(TKytThumbStyles() << tsThumbVisible);
  // The property still holds vsSmallIcon from the request above. Passing through vsReport makes
  // the next request a real change.
  viewer->SetListViewStyle(vsReport);
  viewer->SetListViewStyle(vsSmallIcon);
  EXPECT_EQ(viewer->ListView()->ViewStyle(), vsSmallIcon);
  EXPECT_TRUE(viewer->ViewStyleMenu()->Items()->Items(0)->Checked());
  viewer->SetThumbStyle(TKytThumbStyles());
  EXPECT_EQ(viewer->ListView()->ViewStyle(), vsIcon);
  EXPECT_EQ(viewer->ListViewStyle(), vsSmallIcon);
  // The check mark follows what the list shows, here icons, and not the stored request for
  // thumbnails.
  EXPECT_TRUE(viewer->ViewStyleMenu()->Items()->Items(1)->Checked());
}

TEST_F(KytFileViewerTest, TheStyleMenuHangsBelowItsButton) {
  TKytFileViewer* viewer = Make();
  int leaves = 0;
  // Counts the leave messages and returns false, so that the button still handles them itself.
  AddMessageHook(viewer->BtnViewStyle(), [&](TMessage& Message) {
    if (Message.Msg == CM_MOUSELEAVE) ++leaves;
    return false;
  });
  int menus = 0;
  // Runs while the menu is open. It has to close the menu with Escape, or the click below would
  // not return.
  SetMenuOpenedHandler([&](HMENU) {
    ++menus;
    // The pointer ends outside the button: it leaves its hot look.
    InjectMouse(viewer->ListView(), TestMouse::Move, 50, 50);
    PressMenuKey(VK_ESCAPE);
  });
  Press(viewer->BtnViewStyle());
  // The handler refers to locals of this test, so it is taken out before they go.
  SetMenuOpenedHandler({});
  EXPECT_EQ(menus, 1);
  // The menu is right-aligned, so its right edge hangs from this point at the right edge of the 23
  // pixel wide button and it opens towards the left.
  const TPoint corner = viewer->BtnViewStyle()->ClientToScreen(TPoint(23, 23));
  EXPECT_EQ(viewer->ViewStyleMenu()->PopupPoint().X, corner.X);
  EXPECT_EQ(viewer->ViewStyleMenu()->PopupPoint().Y, corner.Y);
  // The pointer left while the menu was open, and the button must learn of it exactly once.
  EXPECT_EQ(leaves, 1);
  EXPECT_EQ(viewer->ListViewStyle(), vsList);
}

// Follows the file operations through to the disk. A refused rename is reported through the text,
// which the handler gets by reference and sets back to the old name.
TEST_F(KytFileViewerTest, NewFolderRenameAndDeletion) {
  // Takes the default name in advance, so that the new folder has to be called New Folder1.
  MakeFolder("home/m/New Folder");
  TKytFileViewer* viewer = Make();
  Press(viewer->BtnNewFolder());  // at the desktop: nothing
  viewer->SetPath(Wide("home/m"));
  Press(viewer->BtnNewFolder());
  EXPECT_TRUE(fs::is_directory(Native("home/m/New Folder1")));
  // The new folder is added at the end, behind song.mp3, and not sorted in among the folders. A
  // fresh listing may order the rows differently.
  EXPECT_EQ(Rows(viewer).back(), "New Folder1");
  EXPECT_TRUE(viewer->ListView()->IsEditing());
  // Ends the name editing that the new folder started, so that it does not get in the way of the
  // next steps.
  viewer->ListView()->FinishEditing();
  // A list rename onto an existing name keeps the old one.
  String text = u"C";
  viewer->ListView()->OnEdited(viewer->ListView(),
                               viewer->ListView()->Items()->GetItem(RowOf(viewer, "A")), text);
  EXPECT_EQ(text, u"A");
  EXPECT_TRUE(fs::is_directory(Native("home/m/A")));
  // Renaming the desktop node touches no file and keeps the new text.
  TKytTreeNode* root = viewer->FolderTree()->Items()->GetFirstNode();
  String rootText = u"Elsewhere";
  viewer->FolderTree()->OnEdited(viewer->FolderTree(), root, rootText);
  EXPECT_EQ(rootText, u"Elsewhere");
  // Deleting asks the host; the delete button acts where the focus is; read-only deletes
  // nothing.
  std::vector<String> asked;
  // The host gets the full path of the item and decides through `allow`.
  viewer->OnDeletion = [&](TObject*, const String& name, bool& allow) {
    asked.push_back(name);
    allow = true;
  };
  viewer->ListView()->SetFocus();
  SelectRow(viewer, "song.mp3");
  // The field is written directly: the read-only bit is looked at when the key arrives, with no
  // setter in between.
  viewer->FViewStyle << fvsReadOnly;
  InjectKey(VK_DELETE);
  EXPECT_TRUE(fs::exists(Native("home/m/song.mp3")));
  viewer->FViewStyle >> fvsReadOnly;
  Press(viewer->BtnDelete());
  EXPECT_FALSE(fs::exists(Native("home/m/song.mp3")));
  viewer->SetPath(Wide("home/m/C"));
  viewer->FolderTree()->SetFocus();
  // The same button as before, but with the focus in the tree it deletes the selected folder and
  // not a row of the list.
  Press(viewer->BtnDelete());
  EXPECT_FALSE(fs::exists(Native("home/m/C")));
  // Two requests in all. The attempt in read-only mode never reached the host.
  EXPECT_EQ(asked, (std::vector<String>{Wide("home/m/song.mp3"), Wide("home/m/C")}));
  // With its node gone the selection must move to a folder that still has a path.
  EXPECT_NE(Selection(viewer), "C");
  EXPECT_FALSE(viewer->Path().empty());
}

TEST_F(KytFileViewerTest, PrivateMessagesAndTheOwnerFormHook) {
  TKytFileViewer* viewer = Make();
  viewer->SetPath(Wide("home/m"));
  // A failed listing deletes its node afterwards; a message for a node gone meanwhile does
  // nothing.
  const int before = viewer->FolderTree()->Items()->GetFirstNode()->GetCount();
  // 12345 belongs to no node. The message has to be dropped without touching the tree, so the
  // count of first-level nodes stays the same.
  viewer->Perform(MSG_KYT_DELETE_NODE, 0, 12345);
  EXPECT_EQ(viewer->FolderTree()->Items()->GetFirstNode()->GetCount(), before);
  fs::permissions(Native("home/m/C"), fs::perms::none);
  // Permissions do not stop root, for whom the listing would succeed; the check is made only where
  // reading really fails.
  if (::access(Native("home/m/C").c_str(), R_OK) != 0) {  // not as root
    viewer->SetPath(Wide("home/m/C"));
    // The node is deleted by a message sent for later and not during the listing, so the queue has
    // to run before the result can be seen.
    Application->ProcessMessages();
    EXPECT_NE(Selection(viewer), "C");
  }
  // Gives the access back, so that the folder can be entered again when the test is over.
  fs::permissions(Native("home/m/C"), fs::perms::owner_all);
  // 0x8079 goes on to the list, the tree, the combo box and the four buttons.
  std::vector<TControl*> reached;
  for (TControl* part : std::initializer_list<TControl*>{
           viewer->ListView(), viewer->FolderTree(), viewer->ComboBox(), viewer->BtnLevelUp(),
           viewer->BtnNewFolder(), viewer->BtnDelete(), viewer->BtnViewStyle(), viewer->TopPanel()}) {
    // `part` is captured by value because each hook outlives its turn of the loop; `reached` is
    // shared by them all. Returning false lets the message go on.
    AddMessageHook(part, [&reached, part](TMessage& Message) {
      if (Message.Msg == MSG_KYT_REFRESH_BKGND) reached.push_back(part);
      return false;
    });
  }
  viewer->Perform(MSG_KYT_REFRESH_BKGND, 0, 0);
  // The top panel is hooked as well but missing from the expected list: it must not get the
  // message. The order of the parts is checked too.
  EXPECT_THAT(reached, ElementsAre(viewer->ListView(), viewer->FolderTree(), viewer->ComboBox(),
                                   viewer->BtnLevelUp(), viewer->BtnNewFolder(),
                                   viewer->BtnDelete(), viewer->BtnViewStyle()));
  // The hook: only with a form as owner; viewers freed in any order leave the form working.
  EXPECT_TRUE(viewer->OwnerFormHooked());
  auto* panel = new TPanel(form.get());
  // Its owner is a panel, so there is no form to hook, even though the panel itself belongs to
  // one.
  auto* unhooked = new TKytFileViewer(panel);
  EXPECT_FALSE(unhooked->OwnerFormHooked());
  auto* second = new TKytFileViewer(form.get());
  // The viewer that hooked the form first goes first, while the later one is still hooked.
  // Unhooking must take out its own link only and leave the other working.
  delete viewer;
  int closes = 0;
  form->OnResize = [&](TObject*) { ++closes; };
  form->SetWidth(form->Width() + 10);
  delete second;
  form->SetWidth(form->Width() + 10);
  // One resize after each deletion, and both must reach the form's own handler. A broken chain
  // would lose one.
  EXPECT_EQ(closes, 2);
  // Takes the viewer it owns with it.
  delete panel;
}

TEST_F(KytFileViewerTest, FiltersListAgainAndTheIndexStaysInRange) {
  ShellFixture::Make("home/m/notes.txt");
  ShellFixture::Make("home/m/README");
  TKytFileViewer* viewer = Make();
  viewer->SetPath(Wide("home/m"));
  std::vector<String> offered;
  viewer->OnAddition = [&](TObject* Sender, const String& Name, bool& Allow) {
    EXPECT_EQ(Sender, viewer);
    offered.push_back(Name);
    // Refuses song.mp3 for as long as no more than 100 names have been offered, far more than this
    // test brings up.
    Allow = Name != Wide("home/m/song.mp3") || offered.size() > 100;
  };
  viewer->SetFilters(u"Text|*.txt|Audio|*.mp3|All|*.*");
  // Setting the filters lists the folder again under the first of them. Folders stay whatever the
  // filter says.
  EXPECT_THAT(Rows(viewer), ElementsAre("A", "C", "notes.txt"));
  ASSERT_EQ(viewer->FileFilters().GetCount(), 3);
  // GetFilter counts from 0, so number 1 is the second filter, which FilterIndex would call 2.
  EXPECT_EQ(viewer->FileFilters().GetFilter(1)->Description, u"Audio");
  viewer->SetFilterIndex(3);
  // *.* also lets README through, which has no extension. The order ignores case: notes.txt comes
  // before README.
  EXPECT_THAT(Rows(viewer), ElementsAre("A", "C", "notes.txt", "README"));  // song refused
  // One value below and one above the valid range 1 to 3; both go to 1.
  for (int index : {0, 5}) {
    viewer->SetFilterIndex(index);
    EXPECT_EQ(viewer->FilterIndex(), 1) << index;
  }
  // The dialogs' names of the parse.
  TKytFileFilters filters;
  ParseFileFilters(filters, u"Pictures|*.bmp;*.jpg");
  ASSERT_EQ(filters.GetCount(), 1);
  EXPECT_TRUE(filters.GetFilter(0)->HasExtension(u".JPG"));
  TKytFileFilter one;
  one.Parse(u"All|*.*");
  EXPECT_TRUE(one.HasExtension(u".*"));
}

// The styles for CD and removable drives are copied when the window is made, and the list and the
// tree both go by that copy.
TEST_F(KytFileViewerTest, DriveKindsFollowTheStyleCopiedAtWindowCreation) {
  struct Case {
    const char* name;
    std::initializer_list<TKytFileViewerStyle> hidden;
    std::vector<std::string> tree;
  };
  for (const Case& row : {Case{"all", {}, {"File System", "cd", "stick"}},
                          Case{"no CD", {fvsShowCD}, {"File System", "stick"}},
                          Case{"no removable", {fvsShowRemovable}, {"File System", "cd"}}}) {
    TKytFileViewer* viewer = Make([&](TKytFileViewer* v) {
      // Prepare runs before the window exists, so this change still gets into the copy.
      for (TKytFileViewerStyle style : row.hidden) v->FViewStyle >> style;
    });
    viewer->SetPath(u"");
    viewer->ListView()->SetFocus();
    SelectRow(viewer, "Computer");
    // Enter on the Computer row opens it in the tree, as the next check confirms.
    InjectKey(VK_RETURN);
    ASSERT_EQ(Selection(viewer), "Computer") << row.name;
    EXPECT_EQ(Rows(viewer), row.tree) << row.name;
    // Fills the node's children so that the tree can be compared with the list; false opens this
    // one level only.
    viewer->FolderTree()->GetSelected()->Expand(false);
    std::vector<std::string> children;
    for (TKytTreeNode* n = viewer->FolderTree()->GetSelected()->getFirstChild(); n;
         n = n->getNextSibling())
      children.push_back(StringToUtf8(n->Text()));
    EXPECT_EQ(children, row.tree) << row.name;
    // The computer folder is its own combo entry, with no chain below it.
    EXPECT_EQ(ComboEntries(viewer)[viewer->ComboBox()->ItemIndex()], "Computer") << row.name;
    // A later change of the style waits for a new window.
    viewer->SetViewStyle(viewer->ViewStyle() << fvsShowCD << fvsShowRemovable);
    // Lists again with the styles now switched on. The rows stay as they were, because the copy in
    // use is still the old one.
    viewer->Refresh();
    EXPECT_EQ(Rows(viewer), row.tree) << row.name;
    delete viewer;
  }
}

// The list shows a record that belongs to the selected tree node, so deleting that node has to
// take the record away from the list as well.
TEST_F(KytFileViewerTest, ADeletedSelectedNodeLeavesNoListFolderBehind) {
  TKytFileViewer* viewer = Make();
  viewer->SetPath(Wide("home/m/C"));
  TKytTreeNode* c = viewer->FolderTree()->GetSelected();
  // Kept only as an address to compare with; it must not be read after the node is deleted.
  const void* data = c->Data();
  ASSERT_EQ(viewer->ListFolder(), data);
  // The folder also goes from the disk, so that listing the parent again cannot bring C back.
  fs::remove(Native("home/m/C"));
  c->Delete();
  // The selection moved to a node that existed already: its list is not a reuse of the freed one.
  EXPECT_NE(viewer->ListFolder(), data);
  // The tree's new selection is listed, or nothing is; either way nothing reads the freed list.
  viewer->Refresh();
  viewer->SetListViewStyle(vsReport);
  EXPECT_NE(Selection(viewer), "C");
  // Two outcomes are allowed: no listed folder, or the one of the node selected now.
  if (viewer->ListFolder() != nullptr) {
    EXPECT_EQ(viewer->ListFolder(), viewer->FolderTree()->GetSelected()->Data());
  }
}

TEST_F(KytFileViewerTest, TreeRenamesMoveTheFolderOrKeepTheOldName) {
  TKytFileViewer* viewer = Make();
  viewer->SetPath(Wide("home/m/A"));
  TKytTreeNode* a = viewer->FolderTree()->GetSelected();
  // C exists already, so the rename has to fail and `taken` comes back as the old name.
  String taken = u"C";
  viewer->FolderTree()->OnEdited(viewer->FolderTree(), a, taken);
  EXPECT_EQ(taken, u"A");
  EXPECT_TRUE(fs::is_directory(Native("home/m/A/B")));
  String moved = u"Moved";
  viewer->FolderTree()->OnEdited(viewer->FolderTree(), a, moved);
  EXPECT_EQ(moved, u"Moved");
  // The folder is moved as a whole, with B still inside.
  EXPECT_TRUE(fs::is_directory(Native("home/m/Moved/B")));
  // The selected folder was the one renamed, so the viewer's path has to follow without a new
  // selection.
  EXPECT_EQ(viewer->Path(), Wide("home/m/Moved"));
  // At the desktop the tree's Delete key deletes nothing, whatever the host would allow.
  int asked = 0;
  viewer->OnMultiDelete = [&](TObject*, bool& Process) {
    ++asked;
    Process = true;
  };
  viewer->SetPath(u"");
  viewer->FolderTree()->SetFocus();
  InjectKey(VK_DELETE);
  // Deletion stops before the host is asked, so a host that allows everything cannot change the
  // outcome.
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(fs::is_directory(Native("home/m/Moved")));
}

TEST_F(KytFileViewerTest, TheDesktopsFilesShowWhenTheBitIsWrittenDirectly) {
  // The file lies in the desktop folder from the start, so its absence from the first listing is
  // due to the style and not to timing.
  ShellFixture::Make("home/Desktop/note.txt");
  TKytFileViewer* viewer = Make();
  EXPECT_THAT(Rows(viewer), ElementsAre("Home", "Computer", "Network"));
  // The dialogs write the set field itself; the listing reads the bit when it runs.
  viewer->FViewStyle << fvsShowFileFromDesctop;
  viewer->Refresh();
  // Files come after the three fixed entries.
  EXPECT_THAT(Rows(viewer), ElementsAre("Home", "Computer", "Network", "note.txt"));
  // The desktop's files are never deleted from the list.
  int asked = 0;
  viewer->OnMultiDelete = [&](TObject*, bool& Process) {
    ++asked;
    Process = true;
  };
  viewer->ListView()->SetFocus();
  SelectRow(viewer, "note.txt");
  InjectKey(VK_DELETE);
  // As with the tree at the desktop, the host is not even asked.
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(fs::exists(Native("home/Desktop/note.txt")));
}

}  // namespace
