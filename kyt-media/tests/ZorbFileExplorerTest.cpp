/*
 * Drives a TZorbFileExplorer on a form over folders made on disk, and checks its layout, styles,
 * focus, events, file operations and drawing. The fixture builds the same small tree for each
 * test, and Make parents an explorer to the form and forces its window. The tests then act through
 * setters, injected input or handlers called directly, and read the result from the controls, the
 * disk, a CanvasRecorder or an EventLog. The form owns the explorers made by Make, so they go with
 * it in TearDown unless a test deletes them first.
 */
#include <filesystem>
#include <fstream>
#include <memory>

#include "kyt-media/Zorbfileexplorer.h"
#include "kyt/Kytskincontainer.h"
#include "kyt/testing/TestSkins.h"
#include "platform/shell/tests/ShellFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MessageHooks.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/win/Clock.h"

namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;
namespace fs = std::filesystem;

class ZorbFileExplorerTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    MakeFolder("home/m/A/B/D");
    MakeFolder("home/m/C");
    // 1500 bytes is 1.46 KiB, so the "2 kB" expected in the size column proves that sizes are
    // rounded up.
    std::ofstream(Native("home/m/song.mp3")) << std::string(1500, 'x');
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 700, 400);
  }
  void TearDown() override {
    // The form goes first, so the explorers it owns are gone before the fixture's own teardown
    // runs.
    form.reset();
    ShellFixture::TearDown();
  }
  // An explorer on the form with its window made; `Prepare` runs before.
  TZorbFileExplorer* Make(const std::function<void(TZorbFileExplorer*)>& Prepare = {},
                          int Width = 0) {
    auto* explorer = new TZorbFileExplorer(form.get());
    if (Width) explorer->SetWidth(Width);
    // Settings made here are in place before the window and its row of buttons exist. Making them
    // later can give another result: SetPanelHeight after Make leaves the combo box and the
    // buttons at top 0.
    if (Prepare) Prepare(explorer);
    explorer->SetParent(form.get());
    form->Show();
    explorer->HandleNeeded();
    return explorer;
  }
  static std::vector<std::string> Rows(TZorbFileExplorer* explorer) {
    std::vector<std::string> rows;
    TKytListItems* items = explorer->ListView()->Items();
    for (int i = 0; i < items->Count(); ++i)
      rows.push_back(StringToUtf8(items->GetItem(i)->Caption()));
    return rows;
  }
  // An empty string means that no node is selected.
  static std::string Selection(TZorbFileExplorer* explorer) {
    TKytTreeNode* node = explorer->TreeView()->GetSelected();
    return node ? StringToUtf8(node->Text()) : "";
  }
  static TRect Bounds(TControl* control) { return control->BoundsRect(); }
  // The one selected and focused row.
  static void SelectOnly(TZorbFileExplorer* explorer, const std::string& caption) {
    const std::vector<std::string> rows = Rows(explorer);
    TKytListItems* items = explorer->ListView()->Items();
    // The default style allows multiple selection, so the old rows must be cleared or the new one
    // would only join them.
    for (int i = 0; i < items->Count(); ++i) items->GetItem(i)->SetSelected(false);
    // For an absent caption find gives end(), which makes row equal to the count, so the assertion
    // stops before GetItem is asked for it. It leaves only this helper; the calling test goes on.
    const int row = static_cast<int>(std::find(rows.begin(), rows.end(), caption) - rows.begin());
    ASSERT_LT(row, items->Count()) << caption;
    items->GetItem(row)->SetSelected(true);
    explorer->ListView()->SetItemIndex(row);
  }

  std::unique_ptr<TForm> form;
};

TEST_F(ZorbFileExplorerTest, ANewExplorersTopRowTreeAndButtons) {
  TZorbFileExplorer* explorer = Make();
  EXPECT_EQ(explorer->Width(), 200);
  EXPECT_EQ(explorer->Height(), 150);
  EXPECT_EQ(explorer->TreePanel()->Width(), 100);
  EXPECT_EQ(explorer->TreeWidth(), 100);
  EXPECT_EQ(explorer->TopPanel()->Height(), 28);
  // Four buttons of 28 pixels take 112 of the 200, which leaves 88 for the combo panel.
  EXPECT_EQ(Bounds(explorer->ComboPanel()), TRect(0, 0, 88, 28));
  for (int i = 1; i <= 10; ++i) {
    TKytButton* button = explorer->GetButton(i);
    ASSERT_NE(button, nullptr) << i;
    // Button1 starts at 88 and Button4 at 172, so Button4 ends exactly at the edge of 200, where
    // Button5 begins.
    EXPECT_EQ(Bounds(button), TRect(60 + 28 * i, 0, 88 + 28 * i, 28)) << i;
    // Button5 on lies beyond the edge.
    EXPECT_EQ(button->Left() >= 200, i > 4) << i;
  }
  EXPECT_EQ(explorer->GetButton(0), nullptr);
  EXPECT_EQ(explorer->GetButton(11), nullptr);
  // The tree under its header, the close button at the header's right.
  EXPECT_EQ(Bounds(explorer->TreeCloseButton()), TRect(82, 2, 98, 18));
  EXPECT_EQ(explorer->TreeView()->Top(), 20);
  EXPECT_EQ(StringToUtf8(explorer->TreeLabel()->Caption()), "Folders");
  EXPECT_EQ(explorer->ListView()->Columns()->Count(), 5);
}

TEST_F(ZorbFileExplorerTest, ConstructionValuesAndCorrectedSettings) {
  // Without a parent there is no window yet, so the getters below report stored settings and
  // TopPanel is still null.
  auto* explorer = new TZorbFileExplorer(form.get());
  EXPECT_EQ(explorer->ViewStyle(),
            TZorbFileExplorerStyles() << fesTreeVisible << fesListVisible << fesComboVisible
                                      << fesBtnsVisible << fesShowRemovable << fesShowFloppy
                                      << fesShowCD << fesShowRAM << fesAllowMultiSelect
                                      << fesViewStylePopup);
  EXPECT_EQ(explorer->ThumbStyle(),
            TKytThumbStyles() << tsThumbVisible << tsThumbImage << tsThumbVideo);
  EXPECT_EQ(explorer->ListViewStyle(), vsList);
  EXPECT_EQ(explorer->PanelLayout(), feplBottom);
  EXPECT_EQ(explorer->ButtonsAmount(), 4);
  EXPECT_EQ(explorer->ButtonsSize(), 28);
  EXPECT_EQ(explorer->SplitterWidth(), 5);
  EXPECT_EQ(explorer->StrNewFolder(), u"New Folder");
  EXPECT_EQ(explorer->TreePanelCaption(), u"Folders");
  EXPECT_TRUE(explorer->PanelParentColor());
  EXPECT_EQ(explorer->PanelColor(), clBtnFace);
  EXPECT_EQ(explorer->TopPanel(), nullptr);
  EXPECT_FALSE(explorer->ButtonDown(1, true, true));  // no buttons before the window
  explorer->SetFilters(u"Text|*.txt|Songs|*.mp3|All|*");
  // The string holds three label and mask pairs, so indexes 1 to 3 are valid. Others fall back to
  // 1, not to the nearest end: 5 gives 1, not 3.
  for (int index : {0, 5, -2}) {
    explorer->SetFilterIndex(index);
    EXPECT_EQ(explorer->FilterIndex(), 1) << index;
  }
  explorer->SetFilterIndex(3);
  EXPECT_EQ(explorer->FilterIndex(), 3);
  explorer->SetSplitterWidth(-4);
  EXPECT_EQ(explorer->SplitterWidth(), 0);
}

TEST_F(ZorbFileExplorerTest, ThumbnailsFallBackToIconsWithoutTheStyle) {
  TZorbFileExplorer* explorer = Make({}, 500);
  explorer->SetPath(Wide("home/m"));
  int changes = 0;
  explorer->OnListViewStyleChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, explorer);
    ++changes;
  };
  explorer->SetListViewStyle(vsSmallIcon);
  EXPECT_EQ(explorer->ListView()->ViewStyle(), vsSmallIcon);
  // This style lacks tsThumbVisible, so the list shows plain icons, while ListViewStyle keeps the
  // vsSmallIcon that was asked for and could be shown again later.
  explorer->SetThumbStyle(TKytThumbStyles() << tsThumbImage);
  EXPECT_EQ(explorer->ListView()->ViewStyle(), vsIcon);
  EXPECT_EQ(explorer->ListViewStyle(), vsSmallIcon);
  explorer->SetListViewStyle(vsReport);
  explorer->SetListViewStyle(vsSmallIcon);
  EXPECT_EQ(explorer->ListView()->ViewStyle(), vsIcon);
  // Three matches the three SetListViewStyle calls, so the switch to icons made by SetThumbStyle
  // adds no event.
  EXPECT_EQ(changes, 3);
}

TEST_F(ZorbFileExplorerTest, TheRowFollowsItsSettings) {
  struct Case {
    const char* name;
    TExplorerRowSettings row;
    // In the middle case Button1 takes 20 + 2 pixels and the combo margin 5, so the combo panel
    // starts at 27. Its width is 400 - 3 * 22 - 2 * 5 = 324.
    TRect combo;
    // In the middle case the combo panel ends at 351, and margins of 5 and 2 put Button2 at 358.
    // Button3 follows at 380 and ends at the edge of 400, and Button4, beyond the amount of 3,
    // lies outside at 402. An empty vector skips this check.
    std::vector<int> lefts;  // Button1 to Button4
    // The middle layout centres a 20 pixel button in a 40 pixel panel, so the top is (40 - 20) / 2
    // = 10. The default panel is as high as its buttons, which gives 0.
    int top;
  };
  // 400 wide: k buttons, the combo box with margins, then the n - k buttons of the right edge.
  const Case cases[] = {
      {"defaults", {}, TRect(0, 0, 288, 28), {288, 316, 344, 372}, 0},
      {"middle, three with margins, one left",
       {.PanelHeight = 40, .Layout = feplMiddle, .ButtonsAmount = 3, .ButtonsSize = 20,
        .ButtonMargin = 2, .ComboBoxMargin = 5, .ComboBoxPos = 1},
       TRect(27, 10, 27 + 324, 30), {0, 44 + 324 + 10 + 2 - 22, 44 + 324 + 10 + 2, 66 + 324 + 12},
       10},
      {"top, no buttons", {.ButtonsAmount = 0}, TRect(0, 0, 400, 28), {}, 0},
  };
  for (const Case& row : cases) {
    TZorbFileExplorer* explorer = Make(
        [&](TZorbFileExplorer* e) {
          e->SetPanelHeight(row.row.PanelHeight);
          e->SetPanelLayout(row.row.Layout);
          e->SetButtonsAmount(static_cast<unsigned short>(row.row.ButtonsAmount));
          e->SetButtonsSize(row.row.ButtonsSize);
          e->SetButtonMargin(row.row.ButtonMargin);
          e->SetComboBoxMargin(row.row.ComboBoxMargin);
          e->SetComboBoxPos(row.row.ComboBoxPos);
        },
        400);
    EXPECT_EQ(Bounds(explorer->ComboPanel()), row.combo) << row.name;
    for (std::size_t i = 0; i < row.lefts.size(); ++i) {
      EXPECT_EQ(explorer->GetButton(static_cast<int>(i) + 1)->Left(), row.lefts[i])
          << row.name << " " << i;
      EXPECT_EQ(explorer->GetButton(static_cast<int>(i) + 1)->Top(), row.top) << row.name;
    }
    // Buttons before the combo box stay at the left, the others follow the right edge.
    for (int i = 1; i <= 10; ++i) {
      EXPECT_EQ(explorer->GetButton(i)->Anchors().Contains(akRight), i > row.row.ComboBoxPos)
          << row.name << " " << i;
    }
    delete explorer;
  }
}

TEST_F(ZorbFileExplorerTest, TreeWidthInPixelsOrPercentOfTheRoom) {
  struct Case {
    // The getter is checked apart from the panel's width, because a percentage is read back as a
    // negative percentage and not as pixels.
    int nonClient, value, pixels, read;
  };
  // A negative value is a percentage of the 400 pixels less the non-client width: -50 gives 200,
  // or (400 - 100) / 2 = 150. -250 is held at -100 and takes all 400, while 120 is plain pixels.
  for (const Case& row : {Case{0, -50, 200, -50}, Case{100, -50, 150, -50},
                          Case{0, -250, 400, -100}, Case{0, 120, 120, 120}}) {
    TZorbFileExplorer* explorer = Make({}, 400);
    explorer->SetNonClientWidth(row.nonClient);
    explorer->SetTreeWidth(row.value);
    EXPECT_EQ(explorer->TreePanel()->Width(), row.pixels) << row.value;
    EXPECT_EQ(explorer->TreeWidth(), row.read) << row.value;
    delete explorer;
  }
  // A drag of the splitter shows in the value read, in percent after a negative setting.
  TZorbFileExplorer* explorer = Make({}, 400);
  explorer->SetTreeWidth(-50);
  // 100 of 400 pixels is a quarter, so the getter must work out -25 from the panel's present width
  // instead of returning the stored -50.
  explorer->TreePanel()->SetWidth(100);
  EXPECT_EQ(explorer->TreeWidth(), -25);
  explorer->SetNonClientWidth(-10);
  EXPECT_EQ(explorer->NonClientWidth(), 0);
  EXPECT_EQ(explorer->SidePanel()->Width(), 0);
}

TEST_F(ZorbFileExplorerTest, TheStyleSetShowsAndHidesTheParts) {
  // The base names neither tree nor list. Used alone it still shows the tree, so the explorer is
  // not left without either part; the other cases add to it or build their own set.
  const TZorbFileExplorerStyles base = TZorbFileExplorerStyles()
                                       << fesComboVisible << fesBtnsVisible;
  struct Case {
    const char* name;
    TZorbFileExplorerStyles styles;
    // treeCoversHeader means that the tree view starts at 0, over the header with its label and
    // close button. That is expected whenever the tree is shown without the list.
    bool top, tree, list, combo, treeCoversHeader;
    // Read-only hides Button2 and Button3 but keeps Button1 and Button4, and without the row all
    // four are hidden.
    std::vector<bool> buttons;  // Button1 to Button4
  };
  const Case cases[] = {
      {"neither tree nor list", base, true, false, true, true, false, {1, 1, 1, 1}},
      {"tree without list", base + TZorbFileExplorerStyles{fesTreeVisible}, true, true, false,
       true, true, {1, 1, 1, 1}},
      {"buttons without combo", TZorbFileExplorerStyles{fesBtnsVisible, fesTreeVisible,
                                                        fesListVisible},
       true, true, true, false, false, {1, 1, 1, 1}},
      {"no row", TZorbFileExplorerStyles{fesTreeVisible, fesListVisible}, false, true, true,
       false, false, {0, 0, 0, 0}},
      {"read-only", base + TZorbFileExplorerStyles{fesTreeVisible, fesListVisible, fesReadOnly},
       true, true, true, true, false, {1, 0, 0, 1}},
  };
  for (const Case& row : cases) {
    TZorbFileExplorer* explorer = Make({}, 400);
    int changes = 0;
    explorer->OnViewStyleChange = [&](TObject* Sender) {
      EXPECT_EQ(Sender, explorer);
      ++changes;
    };
    explorer->SetViewStyle(row.styles);
    EXPECT_EQ(changes, 1) << row.name;
    // Setting an equal style set again must raise no event, so the count stays at 1.
    explorer->SetViewStyle(row.styles);
    EXPECT_EQ(changes, 1) << row.name;
    EXPECT_EQ(explorer->TopPanel()->Visible(), row.top) << row.name;
    EXPECT_EQ(explorer->TreePanel()->Visible(), row.tree) << row.name;
    EXPECT_EQ(explorer->ListView()->Visible(), row.list) << row.name;
    EXPECT_EQ(explorer->ComboBox()->Visible(), row.combo) << row.name;
    EXPECT_EQ(explorer->TreeView()->Top() == 0, row.treeCoversHeader) << row.name;
    if (row.treeCoversHeader) {
      // The tree fills the room below the row and left of the side panel.
      EXPECT_EQ(explorer->TreePanel()->Width(), 400) << row.name;
    }
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(explorer->GetButton(i + 1)->Visible(), row.buttons[i]) << row.name << " " << i;
    EXPECT_EQ(explorer->ListView()->ReadOnly(), row.styles.Contains(fesReadOnly)) << row.name;
    delete explorer;
  }
}

TEST_F(ZorbFileExplorerTest, HidingTheTreeMovesItsFocus) {
  TZorbFileExplorer* explorer = Make({}, 400);
  explorer->TreeView()->SetFocus();
  ASSERT_TRUE(explorer->TreeView()->Focused());
  // The click has to change the style set as well as the panel. Otherwise host code that adds to
  // or takes from ViewStyle() would bring the tree back by accident.
  InjectClick(explorer->TreeCloseButton(), 5, 5);
  EXPECT_FALSE(explorer->ViewStyle().Contains(fesTreeVisible));
  EXPECT_FALSE(explorer->TreePanel()->Visible());
  EXPECT_TRUE(explorer->ListView()->Focused());
  // Without the list the focus goes to the combo box.
  TZorbFileExplorer* second = Make({}, 400);
  second->SetViewStyle(second->ViewStyle() - TZorbFileExplorerStyles{fesListVisible});
  second->TreeView()->SetFocus();
  // The style set now names neither tree nor list, and the focus still has to leave the tree.
  second->SetViewStyle(second->ViewStyle() - TZorbFileExplorerStyles{fesTreeVisible});
  EXPECT_TRUE(second->ComboBox()->Focused());
}

TEST_F(ZorbFileExplorerTest, ButtonDownAndTheColourSchemes) {
  // Bit i - 1 belongs to Button i, so 1u << 3 marks Button4 and leaves Button3 up.
  TZorbFileExplorer* explorer = Make([](TZorbFileExplorer* e) { e->SetButtonsChecks(1u << 3); });
  EXPECT_FALSE(explorer->ButtonDown(3, true, true));
  EXPECT_TRUE(explorer->ButtonDown(4, true, true));
  EXPECT_TRUE(explorer->ButtonDown(4, false, false));
  // Numbers outside 1 to 10 answer false, so a caller needs no range check of its own.
  EXPECT_FALSE(explorer->ButtonDown(0, true, true));
  EXPECT_FALSE(explorer->ButtonDown(11, true, true));
  // The 3D scheme follows the colour setters; Button10 too.
  explorer->SetColorFace(RGB(1, 2, 3));
  explorer->SetColorBorderAct(RGB(4, 5, 6));
  // Button10 lies beyond the visible row and the close button outside it, so they show that a
  // colour setter reaches more than the buttons in view.
  for (TKytButton* button : {explorer->GetButton(1), explorer->GetButton(10),
                             explorer->TreeCloseButton()}) {
    EXPECT_EQ(button->FaceColor(), RGB(1, 2, 3));
    EXPECT_EQ(button->ActiveBorderColor(), RGB(4, 5, 6));
    EXPECT_EQ(button->DownBorderColor(), RGB(4, 5, 6));
  }
  EXPECT_EQ(explorer->ComboBox()->BtnFaceColor(), RGB(1, 2, 3));
  // Flat on a black panel: black hot and pressed colours.
  explorer->SetPanelParentColor(false);
  explorer->SetPanelColor(clBlack);
  explorer->SetViewStyle(explorer->ViewStyle() + TZorbFileExplorerStyles{fesBtnsFlat});
  for (TKytButton* button : {explorer->GetButton(2), explorer->GetButton(7)}) {
    EXPECT_EQ(button->Style(), sFlatRect);
    // A TColor can be a system colour index, so both sides are resolved to RGB before they are
    // compared.
    for (TColor colour : {button->FaceColor(), button->ActiveFaceColor(),
                          button->ActiveBorderColor(), button->DownFaceColor(),
                          button->DownBorderColor()})
      EXPECT_EQ(ColorToRGB(colour), ColorToRGB(clBlack));
  }
  // The flat scheme ignores the colour setters.
  explorer->SetColorFace(RGB(9, 9, 9));
  EXPECT_EQ(ColorToRGB(explorer->GetButton(1)->FaceColor()), ColorToRGB(clBlack));
}

TEST_F(ZorbFileExplorerTest, ThePanelHeightLeavesTheRowAndRemovedImagesLeaveTheButtons) {
  TZorbFileExplorer* explorer = Make();
  explorer->SetPanelHeight(40);
  // With the window already made, the 12 added pixels go to the panel alone: the row is not laid
  // out again, and the combo box and Button1 stay at top 0.
  EXPECT_EQ(explorer->TopPanel()->Height(), 40);
  EXPECT_EQ(explorer->ComboPanel()->Top(), 0);
  EXPECT_EQ(explorer->GetButton(1)->Top(), 0);
  explorer->SetPanelHeight(-3);
  EXPECT_EQ(explorer->PanelHeight(), 0);
  auto* images = new TImageList(form.get());
  explorer->SetBtnImages(images);
  EXPECT_EQ(explorer->GetButton(6)->ImageList(), images);
  // Deleting the list must clear the explorer's reference and those of all ten buttons, including
  // the ones beyond the edge, or they would point to freed memory.
  delete images;
  EXPECT_EQ(explorer->BtnImages(), nullptr);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(explorer->GetButton(i)->ImageList(), nullptr) << i;
}

TEST_F(ZorbFileExplorerTest, TheButtonRowAndPrivateMessages) {
  TZorbFileExplorer* explorer = Make({}, 400);
  std::vector<std::string> clicks;
  for (int i = 0; i < 10; ++i) {
    // i is captured by value, because the loop variable is gone by the time a click arrives; each
    // handler therefore reports its own button.
    explorer->OnButtonClick[static_cast<std::size_t>(i)] = [&clicks, explorer, i](TObject* Sender) {
      EXPECT_EQ(Sender, explorer);
      clicks.push_back("Button" + std::to_string(i + 1));
    };
  }
  // With the default amount only Button1 to Button4 lie inside the explorer, so these are the
  // first and last that a click can reach.
  InjectClick(explorer->GetButton(1), 5, 5);
  InjectClick(explorer->GetButton(4), 5, 5);
  EXPECT_THAT(clicks, ElementsAre("Button1", "Button4"));
  std::vector<TControl*> reached;
  std::vector<TControl*> parts{explorer->ListView(), explorer->TreeView(), explorer->ComboBox()};
  for (int i = 1; i <= 10; ++i) parts.push_back(explorer->GetButton(i));
  for (TControl* part : parts) {
    AddMessageHook(part, [&reached, part](TMessage& Message) {
      if (Message.Msg == MSG_KYT_REFRESH_BKGND) reached.push_back(part);
      return false;
    });
  }
  explorer->Perform(MSG_KYT_REFRESH_BKGND, 0, 0);
  // Comparing whole vectors checks the order too: list, tree, combo box, then Button1 to Button10,
  // each reached exactly once.
  EXPECT_EQ(reached, parts);
  // The hook only with a form as owner; a window made again keeps one desktop root.
  EXPECT_TRUE(explorer->OwnerFormHooked());
  auto* panel = new TPanel(form.get());
  auto* unhooked = new TZorbFileExplorer(panel);
  EXPECT_FALSE(unhooked->OwnerFormHooked());
  // The panel owns the second explorer, so deleting the panel deletes it as well.
  delete panel;
  explorer->RecreateWnd();
  EXPECT_EQ(explorer->TreeView()->Items()->GetFirstNode()->getNextSibling(), nullptr);
}

// Every event the explorer raises during a step, with its Process value.
struct EventLog {
  // The handlers capture this, so a copy of the log would stay without events. They also replace
  // any handlers that the explorer had for these events.
  explicit EventLog(TZorbFileExplorer* explorer) {
    const auto text = [](TKytTreeNode* node) { return node ? StringToUtf8(node->Text()) : "-"; };
    // Several events come twice, with Process true before the step and false after it. The
    // trailing 1 or 0 tells the two apart, as in "expanding Home 1" and then "expanding Home 0".
    const auto flag = [](bool value) { return std::string(value ? " 1" : " 0"); };
    explorer->OnNodeExpanding = [=, this](TObject*, TKytTreeNode* Node, bool&, bool& Process) {
      lines.push_back("expanding " + text(Node) + flag(Process));
    };
    explorer->OnNodeCollapsing = [=, this](TObject*, TKytTreeNode* Node, bool&, bool& Process) {
      lines.push_back("collapsing " + text(Node) + flag(Process));
    };
    explorer->OnNodeSelect = [=, this](TObject*, TKytTreeNode* Node, bool Selected,
                                       bool& Process) {
      lines.push_back("select " + text(Node) + (Selected ? "" : " off") + flag(Process));
    };
    explorer->OnItemSelect = [=, this](TObject*, TKytListItem* Item, PShellItemExp ShellItem,
                                       bool Selected, TKytTreeNode* ActiveNode, bool& Process) {
      lines.push_back("item " + (Item ? StringToUtf8(Item->Caption()) : std::string("-")) +
                      (Selected ? "" : " off") + " in " + text(ActiveNode) +
                      (ShellItem ? " record" : "") + flag(Process));
    };
    explorer->OnChangePath = [this](TObject*) { lines.push_back("path"); };
    explorer->OnKeyDown = [=, this](TObject*, TObject* Control, WORD& Key, TShiftState,
                                    bool& Process) {
      // The line is written before Process may be cleared below, so it shows the value the
      // explorer passed in.
      lines.push_back("key " + std::to_string(Key) +
                      (Control == explorer->ComboBox()   ? " combo"
                       : Control == explorer->TreeView() ? " tree"
                                                         : " list") +
                      flag(Process));
      // Clearing Process tells the explorer that the host has taken the key, and its own handling
      // is skipped. With takeOverKey at 0 the log only listens.
      if (Key == takeOverKey) Process = false;
    };
    explorer->OnCreateBefore = [=, this](TObject*, TKytTreeNode* Node, bool& Process) {
      lines.push_back("create " + text(Node) + flag(Process));
    };
    explorer->OnCreate = [=, this](TObject*, UINT Error, const String& Path, TKytTreeNode*,
                                   TKytListItem* Item) {
      // The path is cut to its last part. When it is empty two spaces meet, so a report without
      // path or item reads "created 0  -".
      lines.push_back("created " + std::to_string(Error) + " " +
                      StringToUtf8(ExtractFileName(Path)) + " " +
                      (Item ? StringToUtf8(Item->Caption()) : std::string("-")));
    };
  }
  // Hands over the lines and leaves the log empty, so each check sees only the events since the
  // last Take.
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
  std::vector<std::string> lines;
  WORD takeOverKey = 0;
};

TEST_F(ZorbFileExplorerTest, NavigationReportsEachStepBeforeAndAfter) {
  TZorbFileExplorer* explorer = Make({}, 500);
  EventLog log(explorer);
  explorer->SetPath(Wide("home/m"));
  EXPECT_EQ(Selection(explorer), "m");
  EXPECT_EQ(explorer->Path(), Wide("home/m"));
  EXPECT_THAT(log.Take(),
              ElementsAre("expanding Home 1", "expanding Home 0",
                          // the desktop's node leaves the selection first
                          StartsWith("select "), StartsWith("select "), "select m 1",
                          "item A in m 1", "item A in m record 0", "path", "select m 0"));
  // DirectoryName gives the item of the focused row, here the first row A, while Path gives the
  // folder being listed.
  EXPECT_EQ(explorer->DirectoryName(), Wide("home/m/A"));
  EXPECT_THAT(Rows(explorer), ElementsAre("A", "C", "song.mp3"));
  // Collapsing an ancestor of the selection selects it; the desktop may collapse too.
  explorer->SetPath(Wide("home/m/A/B"));
  // The events of this navigation are dropped, so that the first line read below is the first one
  // of the collapse.
  log.Take();
  // From the selected B the three parents are A, m and Home.
  TKytTreeNode* home = explorer->TreeView()->GetSelected()->Parent()->Parent()->Parent();
  home->Collapse(false);
  EXPECT_EQ(Selection(explorer), "Home");
  const std::vector<std::string> lines = log.Take();
  // The collapse gives a line before and one after, and the selection moving to Home adds at least
  // one between them. Only the two ends are compared.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "collapsing Home 1");
  EXPECT_EQ(lines.back(), "collapsing Home 0");
  explorer->GetDesktopNode()->Collapse(false);
  // A count of 0 shows that collapsing removes the child nodes and does not just hide them.
  // Pointers to them must not be kept across a collapse.
  EXPECT_EQ(explorer->GetDesktopNode()->GetCount(), 0);
  EXPECT_EQ(Selection(explorer), StringToUtf8(explorer->GetDesktopNode()->Text()));
}

TEST_F(ZorbFileExplorerTest, KeysGoToTheHostFirst) {
  TZorbFileExplorer* explorer = Make({}, 500);
  explorer->SetPath(Wide("home/m/A"));
  EventLog log(explorer);
  // Tab goes round list, combo box and tree.
  explorer->ListView()->SetFocus();
  InjectKey(VK_TAB);
  EXPECT_TRUE(explorer->ComboBox()->Focused());
  InjectKey(VK_TAB);
  EXPECT_TRUE(explorer->TreeView()->Focused());
  InjectKey(VK_TAB);
  EXPECT_TRUE(explorer->ListView()->Focused());
  // 9 is VK_TAB. Each press is reported once, with the control that had the focus before it moved
  // on.
  EXPECT_THAT(log.Take(), ElementsAre("key 9 list 1", "key 9 combo 1", "key 9 tree 1"));
  // Backspace goes up unless the host takes it.
  log.takeOverKey = VK_BACK;
  InjectKey(VK_BACK);
  EXPECT_EQ(Selection(explorer), "A");
  log.takeOverKey = 0;
  InjectKey(VK_BACK);
  EXPECT_EQ(Selection(explorer), "m");
  // The folder left is the selected row.
  EXPECT_EQ(explorer->DirectoryName(), Wide("home/m/A"));
}

TEST_F(ZorbFileExplorerTest, NewFoldersAreNumberedAndNamedInPlace) {
  TZorbFileExplorer* explorer = Make({}, 500);
  explorer->SetPath(Wide("home/m"));
  EventLog log(explorer);
  // Each new row is also selected; dropping this handler keeps those lines out, so the create and
  // created pairs can be compared exactly.
  explorer->OnItemSelect = nullptr;
  // An empty name stands for StrNewFolder, by default "New Folder". The second call finds that
  // folder on disk, although its row is still being edited, and takes "New Folder 1".
  explorer->NewFolder(u"");
  EXPECT_TRUE(explorer->ListView()->IsEditing());
  explorer->NewFolder(u"");
  EXPECT_TRUE(fs::is_directory(Native("home/m/New Folder")));
  EXPECT_TRUE(fs::is_directory(Native("home/m/New Folder 1")));
  EXPECT_THAT(log.Take(), ElementsAre("create m 1", "created 0 New Folder New Folder",
                                      "create m 1", "created 0 New Folder 1 New Folder 1"));
  // At the desktop no folder is made, and the report is empty.
  explorer->SetPath(u"");
  log.Take();
  explorer->NewFolder(u"Here");
  // The event before the step still comes, and the report has error 0 with no path and no item. A
  // host therefore can't take error 0 alone as proof that a folder was made.
  EXPECT_THAT(log.Take(), ElementsAre(StartsWith("create "), "created 0  -"));
}

TEST_F(ZorbFileExplorerTest, DeletionFollowsTheFocusAndReadOnly) {
  std::ofstream(Native("home/m/gone.txt")) << "x";
  TZorbFileExplorer* explorer = Make({}, 500);
  explorer->SetPath(Wide("home/m"));
  std::vector<std::string> asked;
  // Allow decides whether the deletion goes on, and asked keeps the order in which the host was
  // consulted.
  explorer->OnDeletion = [&](TObject*, const String& FileName, bool& Allow) {
    asked.push_back(StringToUtf8(ExtractFileName(FileName)));
    Allow = true;
  };
  SelectOnly(explorer, "gone.txt");
  // Read-only: nothing goes, whatever the host answers.
  explorer->SetViewStyle(explorer->ViewStyle() + TZorbFileExplorerStyles{fesReadOnly});
  explorer->ListView()->SetFocus();
  explorer->DeleteSelected();
  EXPECT_TRUE(fs::exists(Native("home/m/gone.txt")));
  explorer->SetViewStyle(explorer->ViewStyle() - TZorbFileExplorerStyles{fesReadOnly});
  // The tree has the focus: the tree's folder would go, the rows stay.
  explorer->TreeView()->SetFocus();
  explorer->SetPath(Wide("home/m/C"));
  // DeleteSelected picks its target by focus: with the tree focused it takes the selected folder C
  // from the disk.
  explorer->DeleteSelected();
  EXPECT_FALSE(fs::exists(Native("home/m/C")));
  EXPECT_TRUE(fs::exists(Native("home/m/gone.txt")));
  // C no longer exists, so the explorer is sent back to m, and the row must be selected again in
  // the new listing.
  explorer->SetPath(Wide("home/m"));
  SelectOnly(explorer, "gone.txt");
  explorer->ListView()->SetFocus();
  explorer->DeleteSelected();
  EXPECT_FALSE(fs::exists(Native("home/m/gone.txt")));
  // The read-only attempt left no entry, so the style stops a deletion before the host is asked.
  EXPECT_THAT(asked, ElementsAre("C", "gone.txt"));
}

TEST_F(ZorbFileExplorerTest, ThePlacesComboOfAFolderFourLevelsDown) {
  TZorbFileExplorer* explorer = Make({}, 500);
  explorer->SetPath(Wide("home/m/A/B"));
  std::vector<std::string> entries;
  TStrings* items = explorer->ComboBox()->GetItems();
  for (int i = 0; i < items->Count(); ++i) entries.push_back(StringToUtf8(items->Strings(i)));
  // The slice below reaches begin() + 6, which is valid only with six entries or more.
  ASSERT_GE(entries.size(), 6u);
  // Entry 0, the desktop, is left out of the comparison. The chain down to the open folder comes
  // next, ahead of Computer, which is the desktop's child like Home.
  EXPECT_THAT(std::vector<std::string>(entries.begin() + 1, entries.begin() + 6),
              ElementsAre("Home", "m", "A", "B", "Computer"));
  EXPECT_EQ(explorer->ComboBox()->ItemIndex(), 4);
  // The indents below are worked out with an icon width of 16, so another size must stop the test
  // here.
  ASSERT_EQ(explorer->SmallImages()->Width(), 16);
  // Dropped down: half an icon a level; the text after indent, icon and 3 pixels.
  TBitmap sheet;
  sheet.SetSize(300, 20);
  std::vector<int> indents;
  for (int i = 0; i < 6; ++i) {
    TCanvasRecorder recorder;
    // Calling the handler directly draws an entry as in the dropped-down list, without opening
    // one.
    explorer->ComboBox()->OnDrawItem(sheet.Canvas(), i, TRect(0, 0, 300, 17), false);
    const std::vector<TRecordedCall> texts = recorder.Named("ExtTextOutW");
    ASSERT_FALSE(texts.empty()) << i;
    // Taking the icon's 16 and the gap of 3 from the left edge of the text leaves the indent.
    indents.push_back(texts.front().Rect.left - 16 - 3);
  }
  // The indent is 1 + 8 * level: the desktop has 1, Home 9, and B, four levels down, 33. Computer
  // is back at level 1 with 9.
  EXPECT_THAT(indents, ElementsAre(1, 9, 17, 25, 33, 9));
  // The closed face shows the current entry with indent 1.
  {
    TCanvasRecorder recorder;
    // Grabbing the control makes it paint while the recorder listens, which gives the calls that
    // are searched below.
    std::unique_ptr<TBitmap> shot(GrabControl(explorer->ComboBox()));
    // Without this flag the test would pass even if B were not drawn at all, since the check
    // inside the loop would never run.
    bool found = false;
    for (const TRecordedCall& call : recorder.Named("ExtTextOutW")) {
      if (call.Text != u"B") continue;
      found = true;
      // In the list B has indent 33, but on the closed face the level does not count: the indent
      // is 1, measured from 3 pixels inside the client area.
      EXPECT_EQ(call.Rect.left - 16 - 3, 1 + explorer->ComboBox()->ClientRect().Left + 3);
    }
    EXPECT_TRUE(found);
  }
  // A host's drawing replaces all of it.
  std::vector<int> drawn;
  explorer->OnComboBoxCustomDrawItem = [&](TCanvas*, int Index, const TRect&, bool) {
    drawn.push_back(Index);
  };
  {
    TCanvasRecorder recorder;
    explorer->ComboBox()->OnDrawItem(sheet.Canvas(), 2, TRect(0, 0, 300, 17), false);
    EXPECT_TRUE(recorder.Named("ExtTextOutW").empty());
    // Not even the background is filled, so a host that sets this handler has to paint the whole
    // entry itself.
    EXPECT_TRUE(recorder.Named("FillRect").empty());
  }
  EXPECT_THAT(drawn, ElementsAre(2));
  // Choosing an entry selects and lists its node; the desktop is entry 0.
  explorer->ComboBox()->SetItemIndex(1);
  // The handler is called here in place of a user's click, after the index has been set, because
  // it acts on the current entry.
  explorer->ComboBox()->OnClick(explorer->ComboBox());
  EXPECT_EQ(Selection(explorer), "Home");
  EXPECT_EQ(explorer->Path(), Wide("home"));
  explorer->SetPath(u"");
  EXPECT_EQ(explorer->ComboBox()->ItemIndex(), 0);
}

TEST_F(ZorbFileExplorerTest, RowsShowKibibytesAndAttributeColoursOnlyWithAHandler) {
  std::ofstream(Native("home/m/ro.txt")) << "x";
  // Taking away the owner's write permission is what gives the file its R in the attribute column
  // and its grey text when drawn.
  fs::permissions(Native("home/m/ro.txt"), fs::perms::owner_write, fs::perm_options::remove);
  TZorbFileExplorer* explorer = Make({}, 500);
  explorer->SetPath(Wide("home/m"));
  explorer->SetListViewStyle(vsReport);
  const std::vector<std::string> rows = Rows(explorer);
  // Captions are looked up in the rows read above, so the numbers hold only while the listing
  // stays as it is.
  const auto row = [&](const std::string& caption) {
    return explorer->ListView()->Items()->GetItem(
        static_cast<int>(std::find(rows.begin(), rows.end(), caption) - rows.begin()));
  };
  // SubItems leaves out the caption column, so index 0 is the size and index 3 the attributes. A
  // folder's size stays empty.
  EXPECT_EQ(row("song.mp3")->SubItems()->Strings(0), u"2 kB");
  EXPECT_EQ(row("A")->SubItems()->Strings(0), u"");
  EXPECT_EQ(row("ro.txt")->SubItems()->Strings(3)[0], u'R');
  // The list draws through the custom-draw handlers only once the host gives one.
  EXPECT_FALSE(explorer->ListView()->OwnerDraw());
  bool take = false;
  std::vector<long> drawn;
  explorer->SetListCustomDrawItem([&](TObject* Sender, long Index, TRect&, TCanvas*, bool&,
                                      bool& Process) {
    EXPECT_EQ(Sender, explorer->ListView());
    drawn.push_back(Index);
    // Clearing Process means that the host has drawn the row, and the explorer then leaves the
    // canvas alone.
    if (take) Process = false;
  });
  EXPECT_TRUE(explorer->ListView()->OwnerDraw());
  const int ro = static_cast<int>(std::find(rows.begin(), rows.end(), "ro.txt") - rows.begin());
  // The font starts as clWindowText, so any other colour that comes back was set during the call.
  const auto colourDrawn = [&] {
    TBitmap sheet;
    sheet.SetSize(100, 20);
    sheet.Canvas()->Font()->SetColor(clWindowText);
    TRect cell(0, 0, 100, 20);
    bool defaultDraw = true;
    explorer->ListView()->OnCustomDrawItem(explorer->ListView(), ro, cell, sheet.Canvas(),
                                           defaultDraw);
    return sheet.Canvas()->Font()->Color();
  };
  EXPECT_EQ(colourDrawn(), clGrayText);
  take = true;  // the host draws: the row keeps the canvas as it was
  EXPECT_EQ(colourDrawn(), clWindowText);
  // Two entries for two draws show that the host is asked once for each, whether or not it takes
  // the drawing over.
  EXPECT_THAT(drawn, ElementsAre(ro, ro));
}

TEST_F(ZorbFileExplorerTest, OpenFilesHandsADoubleClickedFileToTheOpener) {
  const std::string script = Native("opener.sh");
  // The script writes the number of its arguments and then each argument on a line of its own, so
  // the test sees exactly how it was called.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << Native("opened")
                        << "\"\n";
  fs::permissions(script, fs::perms::owner_all);
  ::setenv("ZORB_OPENER", script.c_str(), 1);
  // Polls up to 6000 times with 10 ms between tries, about a minute, and gives an empty string if
  // nothing was written by then.
  const auto opened = [&] {
    std::string text;
    // The opener is a process of its own: a loaded machine can take seconds to start it.
    for (int tries = 0; tries < 6000 && text.empty(); ++tries, Sleep(10)) {
      std::ifstream in(Native("opened"));
      // The file holds no null character, so reading up to one takes the whole text with its line
      // breaks.
      std::getline(in, text, '\0');
    }
    return text;
  };
  TZorbFileExplorer* explorer = Make({}, 500);
  explorer->SetPath(Wide("home/m"));
  SelectOnly(explorer, "song.mp3");
  explorer->ListView()->OnDblClick(explorer->ListView());
  // OpenFiles is still off. The pause gives an opener started by mistake time to leave its file
  // before the check.
  Sleep(100);
  EXPECT_FALSE(fs::exists(Native("opened")));
  explorer->SetOpenFiles(true);
  explorer->ListView()->OnDblClick(explorer->ListView());
  // The leading 1 is the argument count: the opener gets the full path as one argument and nothing
  // else.
  EXPECT_EQ(opened(), "1\n" + Native("home/m/song.mp3") + "\n");
  ::unsetenv("ZORB_OPENER");
}

}  // namespace
