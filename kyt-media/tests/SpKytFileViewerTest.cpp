/*
 * Exercises a file viewer control made of a folder tree, a file list, a path combo and four
 * buttons, hosted on a form over a small folder tree that the fixture builds first. The tests put
 * a viewer on the form, steer it through its properties, injected keys, button clicks or direct
 * calls of its parts' event handlers, then read the result back from those parts and from the
 * disk. A path change is expected to show in the tree, the list and the combo together, so the
 * checks often look at one part after acting on another. Handlers that must see the window being
 * made are attached before the viewer gets its parent; the others come later, so they miss the
 * start-up events.
 */
#include <map>
#include <memory>

#include "kyt-media/ShellItemIds.h"
#include "kyt-media/Spkytfileviewer.h"
#include "platform/shell/ShellLink.h"
#include "platform/shell/tests/ShellFixture.h"
#include "platform/skinpack/Skindata.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/MessageHooks.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/rtl/StringList.h"

namespace {

using ::testing::ElementsAre;
namespace fs = std::filesystem;

// Fixture whose folder `home/m` holds the folders A (with B inside) and C and the file song.mp3.
// Tests that add entries change the row lists and counts they expect, so new entries here would
// upset several tests at once.
class FileViewer : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The static local registers the classes on the first test of the process; later tests reuse
    // that result instead of registering again.
    static const bool registered = SUCCEEDED(RegisterShellClasses());
    // A fatal failure in SetUp keeps the test body from running, so no test uses the form without
    // the registered classes.
    ASSERT_TRUE(registered);
    MakeFolder("home/m/A/B");
    MakeFolder("home/m/C");
    // 1500 bytes is between one and two kilobytes: 1500 / 1024 is about 1.46, which the details
    // view is expected to show as 1KB.
    std::ofstream(Native("home/m/song.mp3")) << std::string(1500, 'x');
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 600, 400);
  }
  void TearDown() override {
    // The form owns the viewers, so destroying it here also destroys them while the base fixture's
    // set-up still stands.
    form.reset();
    ShellFixture::TearDown();
  }
  // A viewer on the form with its window made; `Prepare` runs before.
  TspKytFileViewer* Make(const std::function<void(TspKytFileViewer*)>& Prepare = {}) {
    // Owned by the form, so callers normally don't delete the result.
    auto* viewer = new TspKytFileViewer(form.get());
    viewer->SetBounds(0, 0, 600, 300);
    // Must come before SetParent: handlers and styles set here are in place when the window is
    // made, which is how a test can observe the events raised by that.
    if (Prepare) Prepare(viewer);
    viewer->SetParent(form.get());
    form->Show();
    viewer->HandleNeeded();
    return viewer;
  }
  // Captions in list order, so tests can check sorting as well as content.
  std::vector<std::string> Rows(TspKytFileViewer* viewer) {
    std::vector<std::string> rows;
    for (int i = 0; i < viewer->FileList->Items()->Count(); ++i)
      rows.push_back(StringToUtf8(viewer->FileList->Items()->Item(i)->Caption()));
    return rows;
  }
  std::vector<std::string> Selected(TspKytFileViewer* viewer) {
    std::vector<std::string> rows;
    for (int i = 0; i < viewer->FileList->Items()->Count(); ++i) {
      TListItem* item = viewer->FileList->Items()->Item(i);
      if (item->Selected()) rows.push_back(StringToUtf8(item->Caption()));
    }
    return rows;
  }
  // Returns the row count when the caption isn't listed, because std::find then yields the end. A
  // test of deletion uses that value to prove that a row is gone.
  int RowOf(TspKytFileViewer* viewer, const std::string& caption) {
    const std::vector<std::string> rows = Rows(viewer);
    return static_cast<int>(std::find(rows.begin(), rows.end(), caption) - rows.begin());
  }
  // Leaves one row both selected and focused. The caption must be listed, as RowOf would otherwise
  // give an index one past the last row.
  void SelectRow(TspKytFileViewer* viewer, const std::string& caption) {
    // The list allows multiple selection by default, so earlier rows would stay selected without
    // this.
    viewer->FileList->ClearSelection();
    TListItem* item = viewer->FileList->Items()->Item(RowOf(viewer, caption));
    item->SetSelected(true);
    viewer->FileList->SetItemFocused(item);
  }
  // Text of the tree's selected node, or an empty string when no node is selected.
  std::string Selection(TspKytFileViewer* viewer) {
    TTreeNode* node = viewer->FolderTree->Selected();
    return node ? StringToUtf8(node->Text()) : "";
  }

  // Sole owner of the form, and through it of the viewers and the other components created with it
  // as owner.
  std::unique_ptr<TForm> form;
};

// Checks a viewer that has no parent and hence no window yet.
TEST_F(FileViewer, ConstructionValues) {
  auto* viewer = new TspKytFileViewer(form.get());
  EXPECT_EQ(viewer->Width(), 250);
  EXPECT_EQ(viewer->Height(), 180);
  EXPECT_TRUE(viewer->TabStop());
  // spfvsBtnsVisible is not in the default set, which is why tests about the button row add it in
  // their Prepare step.
  EXPECT_EQ(viewer->ViewStyle(), TspKytFileViewerStyles() << spfvsTreeVisible << spfvsListVisible
                                                          << spfvsComboVisible
                                                          << spfvsShowRemovable << spfvsShowCD
                                                          << spfvsShowRAM << spfvsAllowMultiSelect
                                                          << spfvsViewStylePopup);
  EXPECT_EQ(viewer->FilterIndex(), 1);
  EXPECT_EQ(viewer->TreeWidth(), 200);
  EXPECT_EQ(viewer->NonClientWidth(), 0);
  EXPECT_EQ(viewer->ListViewStyle(), vsList);
  // Each menu item carries its list view style in Tag.
  struct Item {
    std::string caption;
    LONG_PTR tag;
    bool visible, checked;
  };
  std::vector<Item> items;
  for (int i = 0; i < viewer->ViewMenu->Items()->Count(); ++i) {
    TMenuItem* item = viewer->ViewMenu->Items()->Items(i);
    EXPECT_TRUE(item->RadioItem());
    EXPECT_TRUE(item->AutoCheck());
    EXPECT_EQ(item->GroupIndex(), 3);
    items.push_back({StringToUtf8(item->Caption()), item->Tag(), item->Visible(), item->Checked()});
  }
  // Fatal on purpose: the loop below indexes four entries.
  ASSERT_EQ(items.size(), 4u);
  const Item expected[] = {{"Thumbnails", vsSmallIcon, false, false},
                           {"Icons", vsIcon, true, false},
                           {"List", vsList, true, true},
                           {"Details", vsReport, true, false}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(items[i].caption, expected[i].caption);
    EXPECT_EQ(items[i].tag, expected[i].tag);
    EXPECT_EQ(items[i].visible, expected[i].visible);
    EXPECT_EQ(items[i].checked, expected[i].checked);
  }
  // The top panel doesn't exist until the window is made; the next test finds it after Make.
  EXPECT_EQ(viewer->TopPanel, nullptr);
  EXPECT_EQ(viewer->StdBtnImages->Count(), 4);
  EXPECT_TRUE(viewer->TreeWatchers().empty());
  EXPECT_EQ(viewer->FolderWatcher(), nullptr);
}

// Checks the layout once with the usual buttons and once read-only, where New Folder and Delete
// are hidden and the combo and the Up button take over their room.
TEST_F(FileViewer, TheFramesPartsAfterTheWindowIsMade) {
  struct Case {
    const char* name;
    bool readOnly;
    int upSides;
    int comboSides;
  };
  for (const Case& row : {Case{"buttons", false, 4, 4}, Case{"read-only", true, 2, 2}}) {
    // The handlers below hold references to this vector, which lives for one pass of the loop; the
    // viewer is therefore deleted at the end of the pass.
    std::vector<std::string> order;
    TspKytFileViewer* viewer = Make([&](TspKytFileViewer* v) {
      TspKytFileViewerStyles styles = v->ViewStyle() << spfvsBtnsVisible;
      if (row.readOnly) styles << spfvsReadOnly;
      v->SetViewStyle(styles);
      v->OnChangePath = [&](TObject*) { order.push_back("path"); };
      v->OnCreateWindow = [&](TObject*) { order.push_back("created"); };
    });
    ASSERT_NE(viewer->TopPanel, nullptr) << row.name;
    EXPECT_EQ(viewer->TopPanel->Height(), 32) << row.name;
    EXPECT_EQ(viewer->FolderCombo->Height(), 24) << row.name;
    const int width = viewer->TopPanel->Width();
    EXPECT_EQ(width, 600);
    // With four buttons of 24 the combo gets 600 - 96 - 3 = 501; read-only leaves two buttons, so
    // it gets 600 - 48 - 3 = 549.
    EXPECT_EQ(viewer->FolderCombo->Width(), width - row.comboSides * 24 - 3) << row.name;
    EXPECT_EQ(viewer->ViewsButton->Left(), width - 24) << row.name;
    // Delete keeps its place at 552 even when hidden; in the read-only case Up moves to the same
    // 552.
    EXPECT_EQ(viewer->DeleteButton->Left(), width - 48) << row.name;
    EXPECT_EQ(viewer->NewFolderButton->Left(), width - 72) << row.name;
    EXPECT_EQ(viewer->UpButton->Left(), width - row.upSides * 24) << row.name;
    EXPECT_EQ(viewer->NewFolderButton->Visible(), !row.readOnly) << row.name;
    EXPECT_EQ(viewer->DeleteButton->Visible(), !row.readOnly) << row.name;
    EXPECT_TRUE(viewer->UpButton->Visible()) << row.name;
    std::vector<int> widths;
    for (int i = 0; i < viewer->FileList->Columns()->Count(); ++i)
      widths.push_back(viewer->FileList->Columns()->Items(i)->Width());
    EXPECT_THAT(widths, ElementsAre(175, 50, 100, 75, 75));
    EXPECT_TRUE(viewer->FileList->OwnerData());
    EXPECT_EQ(viewer->FileList->ReadOnly(), row.readOnly);
    EXPECT_EQ(viewer->TreePanel->Width(), 200);
    // Making the window raises one path change for the starting folder, and only then
    // OnCreateWindow.
    EXPECT_THAT(order, ElementsAre("path", "created")) << row.name;
    delete viewer;
  }
}

TEST_F(FileViewer, TreeAndSidePanelWidths) {
  TspKytFileViewer* viewer = Make();
  struct Case {
    int set, panel, reads;
  };
  // A negative width is a percentage of the viewer's 600: -50 gives 300 and reads back as -50,
  // while -150 is cut to -100 and gives 600. A positive width is in pixels and is cut to the
  // viewer's width, so 900 reads back as 600.
  for (const Case& row : {Case{-50, 300, -50}, Case{-150, 600, -100}, Case{900, 600, 600},
                          Case{120, 120, 120}}) {
    viewer->SetTreeWidth(row.set);
    EXPECT_EQ(viewer->TreePanel->Width(), row.panel) << row.set;
    EXPECT_EQ(viewer->TreeWidth(), row.reads) << row.set;
  }
  // A negative side width becomes 0, and at 0 the splitter is hidden too.
  viewer->SetNonClientWidth(-5);
  EXPECT_EQ(viewer->NonClientWidth(), 0);
  EXPECT_FALSE(viewer->SideSplitter->Visible());
  viewer->SetNonClientWidth(100);
  EXPECT_EQ(viewer->SidePanel->Width(), 100);
  EXPECT_TRUE(viewer->SideSplitter->Visible());
  viewer->SetNonClientWidth(5000);
  // The property keeps the 5000 asked for although the panel is laid out narrower; the next check
  // bounds the real width so that the list keeps at least the splitter's MinSize.
  EXPECT_EQ(viewer->NonClientWidth(), 5000);
  EXPECT_LE(viewer->SidePanel->Width() + viewer->SideSplitter->Width() +
                viewer->SideSplitter->MinSize(),
            viewer->Width() - viewer->ListPanel->Left());
}

TEST_F(FileViewer, TheStyleSetShowsAndHidesTheParts) {
  TspKytFileViewer* viewer = Make();
  TspKytFileViewerStyles base = viewer->ViewStyle();
  // The top panel is shared by the combo and the buttons: it stays while either is wanted and
  // hides once both are off.
  viewer->SetViewStyle(base - (TspKytFileViewerStyles() << spfvsComboVisible) << spfvsBtnsVisible);
  EXPECT_TRUE(viewer->TopPanel->Visible());
  EXPECT_FALSE(viewer->FolderCombo->Visible());
  EXPECT_TRUE(viewer->UpButton->Visible());
  viewer->SetViewStyle(base - (TspKytFileViewerStyles() << spfvsComboVisible));
  EXPECT_FALSE(viewer->TopPanel->Visible());
  viewer->SetViewStyle(base - (TspKytFileViewerStyles() << spfvsListVisible));
  EXPECT_FALSE(viewer->ListPanel->Visible());
  // With the list hidden the tree fills the freed room, so its splitter has nothing to divide and
  // hides as well.
  EXPECT_EQ(viewer->TreePanel->Align(), alClient);
  EXPECT_FALSE(viewer->TreeSplitter->Visible());
  viewer->SetViewStyle(base);
  EXPECT_TRUE(viewer->ListPanel->Visible());
  EXPECT_EQ(viewer->TreePanel->Align(), alLeft);
  EXPECT_TRUE(viewer->TreeSplitter->Visible());
  viewer->SetViewStyle(TspKytFileViewerStyles(base) << spfvsReadOnly);
  EXPECT_TRUE(viewer->FolderTree->ReadOnly());
  EXPECT_TRUE(viewer->FileList->ReadOnly());
}

TEST_F(FileViewer, EnabledCursorSkinDataAndMenusReachTheParts) {
  TspKytFileViewer* viewer = Make();
  viewer->SetEnabled(false);
  for (TControl* part : std::initializer_list<TControl*>{
           viewer->TopPanel, viewer->SidePanel, viewer->ListPanel, viewer->TreePanel,
           viewer->ListVScroll, viewer->TreeHScroll, viewer->TreeSplitter, viewer->FolderCombo,
           viewer->UpButton, viewer->ViewsButton})
    EXPECT_FALSE(part->Enabled());
  EXPECT_FALSE(viewer->Enabled());
  viewer->SetEnabled(true);
  EXPECT_TRUE(viewer->FolderCombo->Enabled());
  viewer->SetCursor(crHandPoint);
  EXPECT_EQ(viewer->FileList->Cursor(), crHandPoint);
  EXPECT_EQ(viewer->UpButton->Cursor(), crHandPoint);
  // The cursor is passed to the list and the button, but the panel behind them keeps its default.
  EXPECT_EQ(viewer->TopPanel->Cursor(), crDefault);
  auto* skin = new TspSkinData(form.get());
  viewer->SetSkinData(skin);
  EXPECT_EQ(viewer->FolderTree->SkinData(), skin);
  EXPECT_EQ(viewer->FileList->SkinData(), skin);
  EXPECT_EQ(viewer->FolderCombo->SkinData(), skin);
  EXPECT_EQ(viewer->ViewMenu->SkinData(), skin);
  EXPECT_EQ(viewer->SideSplitter->SkinData(), skin);
  auto* menu = new TPopupMenu(form.get());
  viewer->SetListPopupMenu(menu);
  EXPECT_EQ(viewer->FileList->PopupMenu(), menu);
  // Deleting the menu must clear the reference in both the viewer and the list; either would
  // otherwise keep a dangling pointer.
  delete menu;
  EXPECT_EQ(viewer->ListPopupMenu(), nullptr);
  EXPECT_EQ(viewer->FileList->PopupMenu(), nullptr);
}

TEST_F(FileViewer, StartsAtTheDesktopAndNavigates) {
  TspKytFileViewer* viewer = Make();
  EXPECT_EQ(viewer->FolderTree->Selected(), viewer->FolderTree->Items()->GetFirstNode());
  EXPECT_THAT(Rows(viewer), ElementsAre("Home", "Computer", "Network"));
  EXPECT_THAT(Selected(viewer), ElementsAre("Home"));
  // The desktop is a shell folder without a file system path, so the path reads as empty.
  EXPECT_TRUE(viewer->Path().empty());
  // Counted from here on; the path change raised while the window was made is already past.
  int changes = 0;
  viewer->OnChangePath = [&](TObject*) { ++changes; };
  viewer->SetPath(Wide("home/m/A"));
  EXPECT_EQ(Selection(viewer), "A");
  EXPECT_EQ(viewer->Path(), Wide("home/m/A"));
  EXPECT_EQ(changes, 1);
  EXPECT_THAT(Rows(viewer), ElementsAre("B"));
  // The combo: the desktop, Home, m, A, then the other first-level entries.
  std::vector<std::string> entries;
  for (int i = 0; i < viewer->FolderCombo->Items()->Count(); ++i)
    entries.push_back(StringToUtf8(viewer->FolderCombo->Items()->Strings(i)));
  // Six entries: the desktop, Home, m, A, Computer and Network. A thus has index 3, counting from
  // 0.
  EXPECT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[3], "A");
  EXPECT_EQ(viewer->FolderCombo->ItemIndex(), 3);
  // Choosing Home in the combo lists it.
  viewer->FolderCombo->SetItemIndex(1);
  EXPECT_EQ(Selection(viewer), "Home");
  // Backspace goes up, selecting the folder left.
  viewer->SetPath(Wide("home/m/A"));
  // Injected keys need the list focused, since going up is tested as the list's key.
  viewer->FileList->SetFocus();
  InjectKey(VK_BACK);
  EXPECT_EQ(Selection(viewer), "m");
  EXPECT_THAT(Selected(viewer), ElementsAre("A"));
  // The root refuses to collapse.
  TTreeNode* root = viewer->FolderTree->Items()->GetFirstNode();
  root->Collapse(false);
  EXPECT_TRUE(root->Expanded());
  // A window made again keeps one root.
  viewer->RecreateWnd();
  EXPECT_EQ(viewer->FolderTree->Items()->GetFirstNode()->getNextSibling(), nullptr);
}

TEST_F(FileViewer, RowsShowTheirDetailsAndKeysOpenThem) {
  TspKytFileViewer* viewer = Make();
  viewer->SetPath(Wide("home/m"));
  viewer->SetListViewStyle(vsReport);
  TListItem* song = viewer->FileList->Items()->Item(RowOf(viewer, "song.mp3"));
  ASSERT_NE(song, nullptr);
  // Five columns, the first being the caption itself, leave four sub-items.
  ASSERT_EQ(song->SubItems()->Count(), 4);
  EXPECT_EQ(song->SubItems()->Strings(0), u"1KB");
  TListItem* folder = viewer->FileList->Items()->Item(RowOf(viewer, "A"));
  EXPECT_EQ(folder->SubItems()->Strings(0), u"");
  std::vector<std::string> events;
  viewer->OnKeyDown = [&](TObject* Sender, WORD& Key, TShiftState) {
    EXPECT_EQ(Sender, viewer);
    events.push_back("key " + std::to_string(Key));
  };
  // Here the sender is the inner list, whereas the key event above reports the viewer.
  viewer->OnListViewDblClick = [&](TObject* Sender) {
    EXPECT_EQ(Sender, viewer->FileList);
    events.push_back("open");
  };
  viewer->OnSelectItem = [&](TObject*, TListItem*, PspFVShellItem record, bool selected) {
    if (selected && record) events.push_back("select " + StringToUtf8(record->DisplayName));
  };
  viewer->FileList->SetFocus();
  SelectRow(viewer, "song.mp3");
  // SelectRow raises select events of its own, which would spoil the exact comparison below.
  events.clear();
  InjectKey(VK_RETURN);
  // For a file, Enter first reaches the host as key 13 (VK_RETURN) and then counts as opening the
  // row.
  EXPECT_THAT(events, ElementsAre("key 13", "open"));
  SelectRow(viewer, "A");
  events.clear();
  InjectKey(VK_RETURN);
  EXPECT_EQ(Selection(viewer), "A");
  // For a folder, Enter is used up by the navigation and the host sees no key. Only that absence
  // is checked, as listing the new folder may add select events.
  EXPECT_TRUE(std::find(events.begin(), events.end(), "key 13") == events.end());
  // Ctrl+A selects all, A alone nothing.
  viewer->SetPath(Wide("home/m"));
  viewer->FileList->SetFocus();
  viewer->FileList->ClearSelection();
  InjectKey('A');
  EXPECT_TRUE(Selected(viewer).empty());
  InjectKey('A', TShiftState() << ssCtrl);
  // Three rows: A, C and song.mp3.
  EXPECT_EQ(Selected(viewer).size(), 3u);
}

TEST_F(FileViewer, ALinkToAFolderOpensItAndRaisesNoEvent) {
  fs::create_directory_symlink(Native("home/m/C"), Native("home/m/docs.lnk"));
  TspKytFileViewer* viewer = Make();
  viewer->SetPath(Wide("home/m"));
  int opened = 0;
  viewer->OnListViewDblClick = [&](TObject*) { ++opened; };
  SelectRow(viewer, "docs.lnk");
  // Calls the list's handler directly, so no mouse input is needed. The tree must then stand on
  // the link under its own name, not on its target C.
  viewer->FileList->OnDblClick(viewer->FileList);
  EXPECT_EQ(Selection(viewer), "docs.lnk");
  EXPECT_EQ(opened, 0);
}

TEST_F(FileViewer, ViewsKeepTheSelectionAndTheButtonStepsWithoutThePopup) {
  TspKytFileViewer* viewer = Make();
  viewer->SetPath(Wide("home/m"));
  viewer->SetListViewStyle(vsReport);
  SelectRow(viewer, "C");
  int changes = 0;
  viewer->OnChange = [&](TObject*) { ++changes; };
  viewer->SetListViewStyle(vsIcon);
  // Switching the view raises one change although the selected row stays the same.
  EXPECT_EQ(changes, 1);
  EXPECT_THAT(Selected(viewer), ElementsAre("C"));
  EXPECT_TRUE(viewer->ViewMenu->Items()->Items(1)->Checked());
  // Without the popup style a click moves to the next view instead of opening the menu. From
  // vsIcon three clicks give vsList, vsReport and vsIcon again.
  viewer->SetViewStyle(viewer->ViewStyle() - (TspKytFileViewerStyles() << spfvsViewStylePopup));
  std::vector<TViewStyle> steps;
  for (int i = 0; i < 3; ++i) {
    viewer->ViewsButton->Click();
    steps.push_back(viewer->ListViewStyle());
  }
  EXPECT_THAT(steps, ElementsAre(vsList, vsReport, vsIcon));
  // vsSmallIcon is outside that cycle, so a click leaves it as it is.
  viewer->SetListViewStyle(vsSmallIcon);
  viewer->ViewsButton->Click();
  EXPECT_EQ(viewer->ListViewStyle(), vsSmallIcon);
}

TEST_F(FileViewer, NewFolderAndDeletionThroughTheButtons) {
  // "New Folder" and "New Folder1" are taken, so the button has to go on to "New Folder2".
  MakeFolder("home/m/New Folder");
  MakeFolder("home/m/New Folder1");
  TspKytFileViewer* viewer = Make([](TspKytFileViewer* v) {
    v->SetViewStyle(v->ViewStyle() << spfvsBtnsVisible);
  });
  viewer->NewFolderButton->Click();  // at the desktop: nothing
  viewer->SetPath(Wide("home/m"));
  // Expanding the node loads its children, among which the new folder's node is looked for further
  // down.
  viewer->FolderTree->Selected()->Expand(false);
  viewer->NewFolderButton->Click();
  EXPECT_TRUE(fs::is_directory(Native("home/m/New Folder2")));
  // The new row is appended, not sorted in: by name it would come before song.mp3.
  EXPECT_EQ(Rows(viewer).back(), "New Folder2") << ::testing::PrintToString(Rows(viewer));
  EXPECT_TRUE(viewer->FileList->IsEditing());
  // Ends the caption edit that the button started, before the focus and the selection change.
  viewer->FileList->Items()->Item(0)->CancelEdit();
  bool found = false;
  for (TTreeNode* n = viewer->FolderTree->Selected()->getFirstChild(); n; n = n->getNextSibling())
    found = found || n->Text() == u"New Folder2";
  EXPECT_TRUE(found);
  // Deleting asks the host; the delete button acts where the focus is.
  std::vector<String> asked;
  viewer->OnDeletion = [&](TObject*, const String& name, bool& allow) {
    asked.push_back(name);
    allow = true;
  };
  viewer->FileList->SetFocus();
  SelectRow(viewer, "song.mp3");
  viewer->DeleteButton->Click();
  EXPECT_FALSE(fs::exists(Native("home/m/song.mp3")));
  // An index equal to the row count is RowOf's answer for a caption that isn't listed.
  EXPECT_EQ(RowOf(viewer, "song.mp3"), viewer->FileList->Items()->Count());
  viewer->SetPath(Wide("home/m/C"));
  // With the focus in the tree the same button deletes the selected folder C instead of a list
  // row.
  viewer->FolderTree->SetFocus();
  viewer->DeleteButton->Click();
  EXPECT_FALSE(fs::exists(Native("home/m/C")));
  EXPECT_EQ(asked, (std::vector<String>{Wide("home/m/song.mp3"), Wide("home/m/C")}));
  // The tree selects another node, which is listed.
  EXPECT_NE(Selection(viewer), "C");
  EXPECT_NE(viewer->Path(), Wide("home/m/C"));
  EXPECT_FALSE(viewer->Path().empty());
}

TEST_F(FileViewer, ADeleteNodeMessageForANodeGoneMeanwhileDoesNothing) {
  TspKytFileViewer* viewer = Make();
  viewer->SetPath(Wide("home/m"));
  const int count = viewer->FolderTree->Items()->Count();
  // 12345 stands for a node pointer that no longer belongs to the tree. The handler has to compare
  // it with the existing nodes before using it.
  viewer->Perform(MSG_DELETE_NODE, 0, 12345);
  EXPECT_EQ(viewer->FolderTree->Items()->Count(), count);
  // 0x8079 goes on to the list, the tree, the combo and the four buttons.
  std::vector<TControl*> reached;
  for (TControl* part : std::initializer_list<TControl*>{
           viewer->FileList, viewer->FolderTree, viewer->FolderCombo, viewer->UpButton,
           viewer->NewFolderButton, viewer->DeleteButton, viewer->ViewsButton, viewer->TopPanel}) {
    // Returning false lets the message go on to the control. The top panel is hooked as well, to
    // show that it isn't sent the message.
    AddMessageHook(part, [&reached, part](TMessage& Message) {
      if (Message.Msg == MSG_REFRESH_BKGND) reached.push_back(part);
      return false;
    });
  }
  viewer->Perform(MSG_REFRESH_BKGND, 0, 0);
  EXPECT_THAT(reached, ElementsAre(viewer->FileList, viewer->FolderTree, viewer->FolderCombo,
                                   viewer->UpButton, viewer->NewFolderButton,
                                   viewer->DeleteButton, viewer->ViewsButton));
}

TEST_F(FileViewer, TheHostsUseOfTheFrame) {
  TspKytFileViewer* viewer = Make([](TspKytFileViewer* v) {
    // Captures the pointer by value, as this handler runs after the Prepare lambda has returned.
    // The parts already exist by then, and the height set here must outlast the layout, replacing
    // the usual 32.
    v->OnCreateWindow = [v](TObject*) {
      v->TopPanel->SetHeight(40);
      v->FileList->SetDoubleBuffered(true);
      v->FolderTree->SetDoubleBuffered(true);
    };
  });
  auto* preview = new TPanel(form.get());
  preview->SetParent(viewer->SidePanel);
  viewer->SetNonClientWidth(120);
  EXPECT_EQ(viewer->TopPanel->Height(), 40);
  EXPECT_EQ(preview->Parent(), viewer->SidePanel);
  EXPECT_EQ(viewer->SidePanel->Width(), 120);
}

TEST_F(FileViewer, TheViewsButtonDropsTheMenuBelowItself) {
  TspKytFileViewer* viewer = Make([](TspKytFileViewer* v) {
    v->SetViewStyle(v->ViewStyle() << spfvsBtnsVisible);
  });
  viewer->SetPath(Wide("home/m"));
  int leaves = 0;
  AddMessageHook(viewer->ViewsButton, [&](TMessage& Message) {
    if (Message.Msg == CM_MOUSELEAVE) ++leaves;
    return false;
  });
  int menus = 0;
  // The popup holds up Click until the menu closes, so the handler dismisses it with Escape.
  SetMenuOpenedHandler([&](HMENU) {
    ++menus;
    PressMenuKey(VK_ESCAPE);
  });
  viewer->ViewsButton->Click();
  // The handler refers to a local counter and must not stay installed after this test.
  SetMenuOpenedHandler({});
  EXPECT_EQ(menus, 1);
  // Bottom left corner of the button in screen coordinates, where the menu's top left is expected.
  const TPoint corner = viewer->ViewsButton->ClientToScreen(TPoint(0, viewer->ViewsButton->Height()));
  EXPECT_EQ(viewer->ViewMenu->PopupPoint().X, corner.X);
  EXPECT_EQ(viewer->ViewMenu->PopupPoint().Y, corner.Y);
  EXPECT_EQ(leaves, 1);
  // Escape picks nothing, so the default view stays.
  EXPECT_EQ(viewer->ListViewStyle(), vsList);
}

TEST_F(FileViewer, HiddenRowsDrawGreyAndSelectedRowsInTheHighlightsColour) {
  // Qualified because the fixture's own Make, which builds a viewer, hides the base class's
  // function of that name.
  ShellFixture::Make("home/m/.secret");
  ShellFixture::Make("home/m/.hidden.mp3");
  TspKytFileViewer* viewer = Make();
  viewer->SetPath(Wide("home/m"));
  SelectRow(viewer, ".hidden.mp3");
  // Has to exist before the list is drawn, or there would be no calls to read.
  TCanvasRecorder recorder;
  std::unique_ptr<TBitmap> shot(GrabControl(viewer->FileList));
  std::map<std::string, COLORREF> colours;
  for (const TRecordedCall& call : recorder.Calls()) {
    if (!call.Text.empty()) colours[StringToUtf8(call.Text)] = call.TextColor;
  }
  // Checked first because operator[] would add an unknown caption with colour 0, which is black
  // and could pass for a real text colour.
  ASSERT_TRUE(colours.count(".secret"));
  ASSERT_TRUE(colours.count("song.mp3"));
  ASSERT_TRUE(colours.count(".hidden.mp3"));
  EXPECT_EQ(colours[".secret"], ColorToRGB(clGrayText));
  EXPECT_EQ(colours["song.mp3"], ColorToRGB(clWindowText));
  // This row is both hidden and selected; the highlight's colour wins over the grey.
  EXPECT_EQ(colours[".hidden.mp3"], ColorToRGB(clHighlightText));
}

TEST_F(FileViewer, ATreeRenameReadsTheLevelBelowAgain) {
  TspKytFileViewer* viewer = Make();
  viewer->SetPath(Wide("home/m/A"));
  TTreeNode* a = viewer->FolderTree->Selected();
  a->Expand(false);
  // B's node is loaded before the rename, so it dates from the time when its parent was still
  // called A.
  ASSERT_EQ(a->Count(), 1);
  String text = u"Moved";
  // Text is passed by reference and could be changed by the handler; an unchanged value means the
  // new name was accepted.
  viewer->FolderTree->OnEdited(viewer->FolderTree, a, text);
  EXPECT_EQ(text, u"Moved");
  EXPECT_TRUE(fs::is_directory(Native("home/m/Moved/B")));
  EXPECT_EQ(viewer->Path(), Wide("home/m/Moved"));
  // Reaching B under the new path shows that the level below was read again and doesn't hold on to
  // the old location.
  viewer->SetPath(Wide("home/m/Moved/B"));
  EXPECT_EQ(Selection(viewer), "B");
}

TEST_F(FileViewer, TheShellsMenuShowsOnlyWithoutTheListsOwn) {
  TspKytFileViewer* viewer = Make([](TspKytFileViewer* v) {
    v->SetViewStyle(v->ViewStyle() << spfvsShowSystemContext);
  });
  std::vector<std::string> shown;
  SetMenuOpenedHandler([&](HMENU Menu) {
    shown.push_back(std::to_string(GetMenuItemCount(Menu)));
    PressMenuKey(VK_ESCAPE);
  });
  // Calls the list's handler directly and returns its handled flag: true when the shell's menu was
  // shown, false when the list's own menu may follow. The default point lies on the first row.
  const auto popup = [&](TPoint at = TPoint(5, 5)) {
    bool handled = false;
    viewer->FileList->OnContextPopup(viewer->FileList, at, handled);
    return handled;
  };
  EXPECT_FALSE(popup());  // the desktop's first level
  viewer->SetPath(Wide("home/m"));
  EXPECT_TRUE(popup());  // the row under the pointer: "Open"
  // Makes sure that the point is really empty, or the next call would test a row again.
  ASSERT_EQ(viewer->FileList->GetItemAt(300, 200), nullptr);
  EXPECT_TRUE(popup(TPoint(300, 200)));  // no row: the listed folder's
  auto* own = new TPopupMenu(form.get());
  viewer->SetListPopupMenu(own);
  EXPECT_FALSE(popup());
  SetMenuOpenedHandler({});
  // Two menus of one item each, for the row and for the folder; the two calls that returned false
  // opened none.
  EXPECT_THAT(shown, ElementsAre("1", "1"));
}

TEST_F(FileViewer, FiltersListAgainAndTheDeleteKeyAsksTheHost) {
  ShellFixture::Make("home/m/notes.txt");
  TspKytFileViewer* viewer = Make();
  viewer->SetPath(Wide("home/m"));
  EXPECT_THAT(Rows(viewer), ElementsAre("A", "C", "notes.txt", "song.mp3"));
  std::vector<String> offered;
  viewer->OnAddition = [&](TObject* Sender, const String& Name, bool&) {
    EXPECT_EQ(Sender, viewer);
    offered.push_back(Name);
  };
  // Filters are pairs of a name and a pattern, numbered from 1. Index 1 picks *.txt and index 2
  // *.mp3, while folders are listed under both.
  viewer->SetFilters(u"Text|*.txt|Audio|*.mp3");
  EXPECT_THAT(Rows(viewer), ElementsAre("A", "C", "notes.txt"));
  viewer->SetFilterIndex(2);
  EXPECT_THAT(Rows(viewer), ElementsAre("A", "C", "song.mp3"));
  // There are two pairs, so 9 is out of range and falls back to 1.
  viewer->SetFilterIndex(9);
  EXPECT_EQ(viewer->FilterIndex(), 1);
  // Names the filter turns down aren't offered to the host: song.mp3 sorts after notes.txt and
  // would otherwise be the last one.
  EXPECT_EQ(offered.back(), Wide("home/m/notes.txt"));
  std::vector<String> asked;
  viewer->OnDeletion = [&](TObject*, const String& Name, bool& Allow) {
    asked.push_back(Name);
    // A refusal must leave the disk alone, which the last check confirms for the file.
    Allow = false;
  };
  viewer->FileList->SetFocus();
  SelectRow(viewer, "notes.txt");
  InjectKey(VK_DELETE);
  viewer->FolderTree->SetFocus();
  // In the tree the key asks about the selected folder, here the listed one, rather than about the
  // row selected in the list.
  InjectKey(VK_DELETE);
  EXPECT_EQ(asked, (std::vector<String>{Wide("home/m/notes.txt"), Wide("home/m")}));
  EXPECT_TRUE(fs::exists(Native("home/m/notes.txt")));
}

}  // namespace
