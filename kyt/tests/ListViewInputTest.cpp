// The list view driven by the mouse and the keyboard through the injectors, on a test clock:
// selection sequences, the column header, check boxes, the rubber band and its auto-scroll, the
// wheel, automatic drag, the context menu and the key table.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "kyt/Kythscrollbar.h"
#include "kyt/Kytvscrollbar.h"
#include "kyt/tests/ListViewTesting.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"

using namespace kyttest;

namespace {

struct Input : ::testing::Test {
  void SetUp() override { InitVclTesting(); }
};

// A report of 20 items with the mouse events logged beside the selection events.
struct Report : ListFixture {
  Report() {
    f.form->Show();
    AddColumns();
    AddItems(20);
    // The handlers all write to the one list that also holds the selection events, so a test can
    // check the order across both kinds. They capture this, so a Report must stay where it was
    // built.
    list->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("down"); };
    list->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("up"); };
    list->OnClick = [this](TObject*) { events.push_back("click"); };
    list->OnItemClick = [this](TObject*, long Index) { events.push_back("item " + std::to_string(Index)); };
    list->OnColumnClick = [this](TObject*, TKytListColumn* C) { events.push_back("column " + std::to_string(C->Index())); };
  }
  int Border() const { return list->GetBorderWidth(-1); }
  // The middle of item I's caption, and of the header.
  int RowY(int I) const { return Border() + list->GetHeaderHeight() + I * list->RowHeight() + list->RowHeight() / 2; }
  int HeaderY() const { return Border() + list->GetHeaderHeight() / 2; }
  void Down(int X, int Y, TShiftState Shift = {}) { InjectMouse(list, TestMouse::Down, X, Y, Shift); }
  void Up(int X, int Y, TShiftState Shift = {}) { InjectMouse(list, TestMouse::Up, X, Y, Shift); }
  // Sent straight to the view with the left button marked as held, so that points outside it, such
  // as y = -10, arrive as they do during a captured drag.
  void Move(int X, int Y) { list->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(X, Y)); }
  // Presses and releases 10 pixels inside the border, which is on the caption in the first column.
  void Click(int I, TShiftState Shift = {}) {
    Down(Border() + 10, RowY(I), Shift);
    Up(Border() + 10, RowY(I), Shift);
  }
  // Sets the flag on the items themselves, without a mouse or key event, to prepare a selection.
  void Select(std::initializer_list<int> Indexes) {
    for (int i : Indexes) list->Items()->GetItem(i)->SetSelected(true);
  }
};

TEST_F(Input, AClickSelectsFiresItsEventsInOrderAndFocusesTheView) {
  Report t;
  t.Click(3);
  // The selection changes before OnMouseDown, so a handler there already sees the new state. On
  // release OnMouseUp comes first, then the item's click, then the general one.
  EXPECT_EQ(t.events, (std::vector<std::string>{"select 3 1", "down", "up", "item 3", "click"}));
  EXPECT_EQ(t.list->ItemIndex(), 3);
  EXPECT_TRUE(t.list->Focused());
  t.events.clear();
  t.Click(5);
  // The old item is reported as deselected before the new one as selected.
  EXPECT_EQ(t.events, (std::vector<std::string>{"select 3 0", "select 5 1", "down", "up", "item 5", "click"}));
}

TEST_F(Input, APressOnOneItemOfASelectionKeepsItUntilTheRelease) {
  for (bool prepareToDrag : {false, true}) {
    Report t;
    t.list->SetMultiSelect(true);
    t.Select({1, 2, 3});
    t.list->PrepareToDrag = prepareToDrag;
    t.Down(t.Border() + 10, t.RowY(2));
    EXPECT_EQ(t.Selection().substr(0, 5), "01110");
    t.Up(t.Border() + 10, t.RowY(2));
    // Pressing item 2 cannot yet tell a click from the start of a drag, so 1, 2 and 3 stay
    // selected. The release narrows them to item 2, unless PrepareToDrag keeps the group together.
    EXPECT_EQ(t.Selection().substr(0, 5), prepareToDrag ? "01110" : "00100") << prepareToDrag;
  }
}

TEST_F(Input, CtrlAndShiftPresses) {
  struct Case {
    const char* name;
    TShiftState shift;
    bool shiftKeyDown;  // a Shift key-down was seen, at item 2
    int clicked;
    std::string selection;
    int itemIndex;
    bool mouseDown;
  };
  // Each case starts with items 0 and 2 selected and the focus on 2. Shift to 5 gives 2 to 5 and
  // drops item 0; with Ctrl as well, item 0 stays. Shift without a key-down has no anchor: it
  // clears the selection, moves the focus and fires no OnMouseDown.
  const Case cases[] = {
      {"ctrl", {ssCtrl}, false, 4, "1010100", 4, true},
      {"ctrl on a selected item", {ssCtrl}, false, 2, "1000000", 2, true},
      {"shift from the anchor", {ssShift}, true, 5, "0011110", 5, true},
      {"shift with no key-down", {ssShift}, false, 5, "0000000", 5, false},
      {"ctrl shift", {ssCtrl, ssShift}, false, 5, "1011110", 5, true},
  };
  for (const Case& c : cases) {
    Report t;
    t.list->SetMultiSelect(true);
    // Injected keys go to the focused control, so without this the Shift key-down would not reach
    // the list.
    t.list->SetFocus();
    t.list->SetItemIndex(2);
    t.Select({0, 2});
    // Sent while item 2 has the focus, which makes that item the anchor for the range.
    if (c.shiftKeyDown) InjectKeyDown(VK_SHIFT);
    // Cleared after the preparation, so that the "down" counted below belongs to the click.
    t.events.clear();
    t.Click(c.clicked, c.shift);
    if (c.shiftKeyDown) InjectKeyUp(VK_SHIFT);
    EXPECT_EQ(t.Selection().substr(0, 7), c.selection) << c.name;
    EXPECT_EQ(t.list->ItemIndex(), c.itemIndex) << c.name;
    EXPECT_EQ(std::count(t.events.begin(), t.events.end(), "down"), c.mouseDown ? 1 : 0) << c.name;
    EXPECT_TRUE(t.list->Items()->GetItem(c.itemIndex)->Focused()) << c.name;
  }
}

TEST_F(Input, AColumnEdgeResizesWithinItsLimitsAndAHeaderClickNamesTheColumn) {
  Report t;
  std::vector<long> sizing;
  // 0 lets the proposed width pass and -1 refuses it, by way of the handler's NewWidth.
  long answer = 0;
  t.list->OnColumnSizing = [&](TObject*, TKytListColumn*, long& NewWidth, bool&) {
    sizing.push_back(NewWidth);
    if (answer) NewWidth = answer;
  };
  const int edge = t.Border() + 100;
  // Two pixels past the edge still takes hold of it.
  t.Down(edge + 2, t.HeaderY());
  EXPECT_TRUE(t.events.empty());  // neither OnMouseDown nor OnColumnClick
  t.Move(t.Border() + 15, t.HeaderY());  // below 18 pixels
  // A width of 15 is turned down before the handler is asked, which is why sizing holds 150 and
  // 170 alone.
  EXPECT_EQ(t.list->Columns()->GetItem(0)->Width(), 100u);
  t.Move(t.Border() + 150, t.HeaderY());
  // The width follows from the pointer's place and not from the distance moved: the press was at
  // 102, so a distance would have given 148.
  EXPECT_EQ(t.list->Columns()->GetItem(0)->Width(), 150u);
  answer = -1;
  t.Move(t.Border() + 170, t.HeaderY());
  EXPECT_EQ(t.list->Columns()->GetItem(0)->Width(), 150u);
  EXPECT_EQ(sizing, (std::vector<long>{150, 170}));
  t.Up(t.Border() + 170, t.HeaderY());
  t.events.clear();
  // The first column is now 150 wide and the second 80, so 190 falls in the middle of column 1. A
  // press on the header reports the column where a press on an item would report "down".
  t.Down(t.Border() + 190, t.HeaderY());
  t.Up(t.Border() + 190, t.HeaderY());
  EXPECT_EQ(t.events, (std::vector<std::string>{"column 1", "up", "click"}));
}

TEST_F(Input, ACheckBoxClickTogglesTheItemOnly) {
  Report t;
  t.list->SetCheckBoxes(true);
  std::vector<long> checks;
  t.list->OnItemCheck = [&](TObject*, long Index) { checks.push_back(Index); };
  // Nine pixels inside the border is on the check box and not on the caption, so the press toggles
  // the mark and leaves the selection empty.
  t.Down(t.Border() + 4 + 5, t.RowY(3));
  t.Up(t.Border() + 4 + 5, t.RowY(3));
  EXPECT_TRUE(t.list->Items()->GetItem(3)->Checked());
  EXPECT_EQ(checks, std::vector<long>{3});
  EXPECT_EQ(t.Selection().find('1'), std::string::npos);
}

TEST_F(Input, ARubberBandSelectsTheItemsItCrossesAndCtrlTogglesThem) {
  struct Case {
    TShiftState shift;
    int dx, dy;  // from the press
    std::string selection;
    bool prepareToDrag = false;  // then a band selects nothing
  };
  // The band runs from row 1 to row 3 and from 150 back to 50, into the first column, so it
  // crosses items 1 to 3. With Ctrl and item 2 already selected, the toggle leaves 1 and 3. A move
  // of 3 pixels is too short to make a band.
  for (Case c : {Case{{}, -3, -3, "00000000"}, Case{{}, -100, 2 * 16, "01110000"}, Case{{ssCtrl}, -100, 2 * 16, "01010000"},
                 Case{{}, -100, 2 * 16, "00000000", true}, Case{{ssCtrl}, -100, 2 * 16, "00100000", true}}) {
    Report t;
    t.list->SetMultiSelect(true);
    t.list->PrepareToDrag = c.prepareToDrag;
    const int row = t.list->RowHeight();
    if (c.shift.Contains(ssCtrl)) t.Select({2});
    // Right of the first column without RowSelect is on no item: the band starts there.
    const int x = t.Border() + 150, y = t.RowY(1);
    t.Down(x, y, c.shift);
    // dy is written in rows of 16 pixels and scaled to the real row height: 32 becomes two rows.
    // The division drops the rest, so -3 becomes 0 and that case moves sideways only.
    t.Move(x + c.dx, y + c.dy / 16 * row);
    t.Up(x + c.dx, y + c.dy / 16 * row, c.shift);
    EXPECT_EQ(t.Selection().substr(0, 8), c.selection) << c.dx << " " << c.prepareToDrag;
  }
}

TEST_F(Input, ARubberBandInListAndIconViewsSelectsTheCellsItCrosses) {
  // Made before the loop so that the images outlive each view that uses them.
  auto thumbs = SolidImages(32, 32, {clRed});
  for (TViewStyle style : {vsList, vsIcon, vsSmallIcon}) {
    Report t;
    t.list->SetMultiSelect(true);
    t.list->SetThumbImages(thumbs.get());  // vsSmallIcon needs them
    t.list->SetViewStyle(style);
    ASSERT_EQ(t.list->ViewStyle(), style);
    // Brings the layout up to date for the new style, as the cell rectangles are read next.
    t.list->ReSize(true);
    // From a free place right of and below the first two cells, up and left to inside the first.
    const TRect first = t.list->GetItemRect(0), second = t.list->GetItemRect(1);
    const TPoint from = style == vsList ? TPoint(first.Right + 60, first.Top + 10 * t.list->RowHeight())
                                        : TPoint(second.Right - 5, 290);
    // A press on an item would select or drag it; a band needs a start where no item is.
    ASSERT_EQ(t.list->GetItemIndexAt(from.X, from.Y), -1) << style;
    t.Down(from.X, from.Y);
    t.Move(first.Left + 2, first.Top + 2);
    t.Up(first.Left + 2, first.Top + 2);
    EXPECT_TRUE(t.list->Items()->GetItem(0)->Selected()) << style;
    EXPECT_TRUE(t.list->Items()->GetItem(1)->Selected()) << style;
  }
}

TEST_F(Input, ABandDraggedAboveScrollsOneRowPerTickFasterTheFurtherOut) {
  Report t;
  t.list->SetMultiSelect(true);
  t.AddItems(80);
  const int row = t.list->RowHeight();
  // Starts ten rows down so that there is room to scroll up. The bar's value is in pixels, hence
  // the multiples of the row height.
  t.list->VScrollBar()->SetValue(10 * row);
  const int x = t.Border() + 150;
  t.Down(x, t.RowY(3));
  t.Move(x, -10);
  EXPECT_EQ(t.list->ScrollTimer()->Interval(), 62u);
  const int afterMove = t.list->VScrollBar()->Value();
  // The move itself scrolls from row 10 to row 9, before the timer has ticked.
  EXPECT_EQ(afterMove, 9 * row);  // one step at once
  // A tick of the timer; the pointer of the offscreen window system is still over the view, so
  // the clock is not run (a move it reports there would stop the timer, as it should).
  ASSERT_TRUE(t.list->ScrollTimer()->Enabled());
  t.list->ScrollTimer()->OnTimer(t.list->ScrollTimer());
  EXPECT_EQ(t.list->VScrollBar()->Value(), 8 * row);
  t.Move(x, -1);
  // One pixel outside gives 192 ms between steps and ten pixels give 62, so the view scrolls
  // faster the further out the pointer is.
  EXPECT_EQ(t.list->ScrollTimer()->Interval(), 192u);
  t.Up(x, -1);
  // The release must stop the timer, or the view would go on scrolling with no button held.
  EXPECT_FALSE(t.list->ScrollTimer()->Enabled());
}

TEST_F(Input, ABandDraggedBesideAListScrollsOneColumnPerTick) {
  Report t;
  t.list->SetMultiSelect(true);
  // 220 items in all, enough columns for the bar to move both ways from 3.
  t.AddItems(200);
  t.list->SetViewStyle(vsList);
  t.list->ReSize(true);
  ASSERT_GE(t.list->HScrollBar()->Max(), 6);
  t.list->HScrollBar()->SetValue(3);
  // A free place: the gap after the first column shown.
  const int x = t.Border() + t.list->ListColWidth() + 5, y = t.Border() + 2 * t.list->RowHeight() + 2;
  ASSERT_EQ(t.list->GetItemIndexAt(x, y), -1);
  t.Down(x, y);
  t.Move(-10, y);
  EXPECT_EQ(t.list->ScrollTimer()->Interval(), 62u);
  // In the list view the bar counts whole columns, so one step takes it from 3 to 2.
  EXPECT_EQ(t.list->HScrollBar()->Value(), 2);  // one column at once
  ASSERT_TRUE(t.list->ScrollTimer()->Enabled());
  t.list->ScrollTimer()->OnTimer(t.list->ScrollTimer());
  EXPECT_EQ(t.list->HScrollBar()->Value(), 1);
  // Past the right edge the direction turns round: the move takes the value from 1 to 2 and the
  // tick to 3. One pixel outside gives the same 192 ms as above the view.
  t.Move(t.list->Width() + 1, y);
  EXPECT_EQ(t.list->ScrollTimer()->Interval(), 192u);
  EXPECT_EQ(t.list->HScrollBar()->Value(), 2);
  t.list->ScrollTimer()->OnTimer(t.list->ScrollTimer());
  EXPECT_EQ(t.list->HScrollBar()->Value(), 3);
  t.Up(t.list->Width() + 1, y);
  EXPECT_FALSE(t.list->ScrollTimer()->Enabled());
}

TEST_F(Input, TheWheelScrollsTwoRowsOrTwoColumns) {
  Report t;
  t.AddItems(80);
  const int row = t.list->RowHeight();
  t.list->VScrollBar()->SetValue(5 * row);
  // 240 is twice WHEEL_DELTA, and a positive delta scrolls back: from five rows to three here, and
  // from column 3 to column 1 below.
  InjectWheel(t.list, 50, 100, 240);
  EXPECT_EQ(t.list->VScrollBar()->Value(), 3 * row);
  t.list->SetViewStyle(vsList);
  t.list->ReSize(true);
  ASSERT_GE(t.list->HScrollBar()->Max(), 3);
  t.list->HScrollBar()->SetValue(3);
  InjectWheel(t.list, 50, 100, 240);
  EXPECT_EQ(t.list->HScrollBar()->Value(), 1);
}

TEST_F(Input, AutomaticDragStartsOnceThePressHasMoved) {
  struct Case {
    int dx, dy;
    bool starts;
  };
  // The limit holds for each direction on its own: 2 pixels are still a click, 3 start the drag.
  for (Case c : {Case{2, 0, false}, Case{3, 0, true}, Case{0, 2, false}, Case{0, 3, true}}) {
    Report t;
    t.list->SetDragMode(dmAutomatic);
    int started = 0;
    t.list->OnStartDrag = [&](TObject*, TDragObject*&) { ++started; };
    const int x = t.Border() + 10, y = t.RowY(2);
    t.Down(x, y);
    t.Move(x + c.dx, y + c.dy);
    EXPECT_EQ(started, c.starts ? 1 : 0) << c.dx << " " << c.dy;
    // Ends a started drag without a drop, so that the release below and the next case do not meet
    // a drag still under way.
    if (t.list->Dragging()) t.list->EndDrag(false);
    t.Up(x + c.dx, y + c.dy);
  }
}

TEST_F(Input, ADoubleClickOnAColumnEdgeFitsThatColumn) {
  Report t;
  t.list->Items()->GetItem(4)->SubItems()->SetStrings(0, u"a size far wider than eighty");
  int doubleClicks = 0;
  t.list->OnDblClick = [&](TObject*) { ++doubleClicks; };
  // The first two columns end at 100 + 80 = 180, so 182 takes hold of the second one's edge. It
  // becomes as wide as its longest text plus 8.
  t.list->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, PointToLParam(100 + 80 + 2, t.HeaderY()));
  EXPECT_EQ(t.list->Columns()->GetItem(1)->Width(), static_cast<TWidth>(t.TextWidth(u"a size far wider than eighty") + 8));
  const TWidth fitted = t.list->Columns()->GetItem(0)->Width();
  // Neither the middle of a header nor a point at the edge's x but down in the rows may fit a
  // column. Both still count as double clicks, which makes three in all.
  t.list->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, PointToLParam(50, t.HeaderY()));
  t.list->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, PointToLParam(100, t.RowY(2)));
  EXPECT_EQ(t.list->Columns()->GetItem(0)->Width(), fitted);
  EXPECT_EQ(doubleClicks, 3);
}

TEST_F(Input, TheContextMenuOpensForAPointInsideUnlessHandled) {
  Report t;
  auto* menu = new TPopupMenu(t.f.form);
  menu->Items()->Add(new TMenuItem(menu));
  t.list->SetPopupMenu(menu);
  int opened = 0, popups = 0;
  bool handle = false;
  SetMenuOpenedHandler([&](HMENU) { ++opened; });
  t.list->OnContextPopup = [&](TObject*, TPoint, bool& Handled) {
    ++popups;
    Handled = handle;
  };
  // WM_CONTEXTMENU carries screen coordinates, so the point has to be converted first.
  const TPoint screen = t.list->ClientToScreen({50, t.RowY(1)});
  // (-1, -1) is how Windows marks a menu asked for by key. It is no point inside the view, so not
  // even OnContextPopup fires.
  t.list->Perform(WM_CONTEXTMENU, 0, PointToLParam(-1, -1));  // from the keyboard
  EXPECT_EQ(popups, 0);
  handle = true;
  t.list->Perform(WM_CONTEXTMENU, 0, PointToLParam(screen.X, screen.Y));
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(opened, 0);
  handle = false;
  t.list->Perform(WM_CONTEXTMENU, 0, PointToLParam(screen.X, screen.Y));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(menu->PopupComponent(), t.list);
  // The handler captures this test's local variables by reference, so it must be removed before
  // they go out of scope.
  SetMenuOpenedHandler(nullptr);
}

// Keys.

struct Keys : Report {
  // Injected keys go to the focused control, so each key test needs the focus on the list from the
  // start.
  Keys() { list->SetFocus(); }
};

TEST_F(Input, NavigationKeys) {
  struct Case {
    const char* name;
    TViewStyle style;
    bool multi;
    int from;
    WORD held;  // VK_SHIFT or VK_CONTROL held over the key, or 0
    WORD key;
    int itemIndex;
    std::string selection;
  };
  // Left in a report and Page Down in a list with no further column leave the index at 2.
  // Shift+Down extends the range, while Ctrl+Down moves the index alone. Just the first five items
  // are compared, so the cases that end on item 19 show "00000".
  const Case cases[] = {
      {"down", vsReport, false, 2, 0, VK_DOWN, 3, "00010"},
      {"left in report", vsReport, false, 2, 0, VK_LEFT, 2, "00100"},
      {"page down in list", vsList, false, 2, 0, VK_NEXT, 2, "00100"},
      {"shift down", vsReport, true, 2, VK_SHIFT, VK_DOWN, 3, "00110"},
      {"ctrl down", vsReport, true, 2, VK_CONTROL, VK_DOWN, 3, "00000"},
      {"down on the last", vsReport, false, 19, 0, VK_DOWN, 19, "00000"},
      {"home from none", vsReport, false, -1, 0, VK_HOME, 0, "10000"},
      {"end", vsReport, false, 2, 0, VK_END, 19, "00000"},
  };
  for (const Case& c : cases) {
    Keys t;
    t.list->SetViewStyle(c.style);
    t.list->SetMultiSelect(c.multi);
    t.list->SetItemIndex(c.from);
    if (c.held) InjectKeyDown(c.held);
    // The held key is given twice, as a key-down of its own and in the shift state, so that the
    // view sees it whichever of the two it looks at.
    InjectKey(c.key, c.held == VK_SHIFT ? TShiftState{ssShift} : c.held ? TShiftState{ssCtrl} : TShiftState{});
    if (c.held) InjectKeyUp(c.held);
    EXPECT_EQ(t.list->ItemIndex(), c.itemIndex) << c.name;
    EXPECT_EQ(t.Selection().substr(0, 5), c.selection) << c.name;
  }
}

TEST_F(Input, F2OpensTheEditorOnlyWithNeitherCtrlNorShiftHeld) {
  for (WORD held : {WORD{0}, WORD{VK_CONTROL}, WORD{VK_SHIFT}}) {
    Keys t;
    int starts = 0;
    t.list->OnEditStart = [&](TObject*, TKytListItem*, bool&) { ++starts; };
    t.list->SetItemIndex(2);
    if (held) InjectKeyDown(held);
    InjectKey(VK_F2, held == VK_CONTROL ? TShiftState{ssCtrl} : held ? TShiftState{ssShift} : TShiftState{});
    if (held) InjectKeyUp(held);
    EXPECT_EQ(t.list->IsEditing(), held == 0) << held;
    // With Ctrl or Shift held the key is turned down before OnEditStart, so the handler is not
    // even asked.
    EXPECT_EQ(starts, held == 0 ? 1 : 0) << held;
  }
}

TEST_F(Input, SpaceTogglesTheCheckMarkAndCtrlSpaceTheSelection) {
  Keys t;
  std::vector<long> checks;
  t.list->OnItemCheck = [&](TObject*, long Index) { checks.push_back(Index); };
  t.list->SetMultiSelect(true);
  t.list->SetItemIndex(1);
  InjectKey(VK_SPACE);
  EXPECT_TRUE(t.list->Items()->GetItem(1)->Checked());
  InjectKeyDown(VK_CONTROL);
  // Ctrl+Space toggles the check mark as plain Space does, and the selection on top. The mark is
  // therefore off again, the item is selected, and OnItemCheck has fired twice for item 1.
  InjectKey(VK_SPACE, {ssCtrl});
  InjectKeyUp(VK_CONTROL);
  EXPECT_FALSE(t.list->Items()->GetItem(1)->Checked());
  EXPECT_TRUE(t.list->Items()->GetItem(1)->Selected());
  EXPECT_EQ(checks, (std::vector<long>{1, 1}));
}

TEST_F(Input, TabMovesTheFocusAndOtherKeysReachOnShortCut) {
  Keys t;
  auto* edit = new TEdit(t.f.form);
  edit->SetParent(t.f.form);
  edit->SetBounds(10, 315, 100, 20);
  t.list->SetFocus();
  InjectKey(VK_TAB);
  EXPECT_TRUE(edit->Focused());
  t.list->SetFocus();
  std::vector<WORD> shortCuts;
  int result = 0;
  t.list->OnShortCut = [&](TObject*, TWMKey& Key) {
    shortCuts.push_back(Key.CharCode());
    // A result of 0 gives the key back and it goes on to the form's OnShortCut; any other value
    // ends it here. So A reaches the form and B, with 7, does not.
    Key.Result = result;
  };
  int formShortCuts = 0;
  t.f.form->OnShortCut = [&](TWMKey&, bool&) { ++formShortCuts; };
  InjectKey('A', {}, u"a");
  result = 7;
  InjectKey('B', {}, u"b");
  EXPECT_EQ(shortCuts, (std::vector<WORD>{'A', 'B'}));
  EXPECT_EQ(formShortCuts, 1);  // only the key given back
}

TEST_F(Input, KeysTrackTheModifiersAndOnKeyPressComesAtTheRelease) {
  Keys t;
  std::vector<std::string> keys;
  t.list->OnKeyDown = [&](TObject*, WORD& Key, TShiftState) { keys.push_back("down " + std::to_string(Key)); };
  t.list->OnKeyPress = [&](TObject*, char16_t& Key) { keys.push_back("press " + std::to_string(int(Key))); };
  t.list->OnKeyUp = [&](TObject*, WORD& Key, TShiftState) { keys.push_back("up " + std::to_string(Key)); };
  InjectKeyDown('A', {}, u"a");
  EXPECT_EQ(keys, std::vector<std::string>{"down 65"});  // the typed character fires nothing
  InjectKeyUp('A');
  // OnKeyPress comes between the release and OnKeyUp and carries 65, the code of the key, not 97
  // for the typed small a.
  EXPECT_EQ(keys, (std::vector<std::string>{"down 65", "press 65", "up 65"}));
}

TEST_F(Input, GetNextItemStepsByTheViewStylesGrid) {
  struct Case {
    TViewStyle style;
    TSearchDirection direction;
    int expected;  // from item 4; -1 none; "rows" in vsList counts per column
  };
  for (TViewStyle style : {vsIcon, vsList, vsReport}) {
    Report t;
    t.list->SetViewStyle(style);
    // Narrows the icon view to about three cells a line. Item 4 then has a line above and one
    // below, with three cells a line items 1 and 7; the expected value for above is not cut off at
    // 0, so it needs that line.
    if (style == vsIcon) t.list->SetBounds(10, 10, 3 * t.list->CellWidth() + 4 + 17, 300);
    t.list->ReSize(true);
    const int line = t.list->ItemsPerLine();
    TKytListItem* start = t.list->Items()->GetItem(4);
    auto next = [&](TSearchDirection d, TItemStates s) {
      TKytListItem* item = t.list->GetNextItem(start, d, s);
      return item ? item->GetIndex() : -1;
    };
    // In the list view a step sideways crosses a whole column of items, while in the other styles
    // it goes to the neighbouring index. Above and below are the reverse: a whole line in the icon
    // view, one item elsewhere.
    const int left = style == vsList ? 4 - line : 3, right = style == vsList ? 4 + line : 5;
    const int above = style == vsIcon ? 4 - line : 3, below = style == vsIcon ? 4 + line : 5;
    // A neighbour before the first item or past the last of the 20 is no item, which the helper
    // reports as -1.
    EXPECT_EQ(next(sdLeft, {isNone}), left < 0 ? -1 : left) << style;
    EXPECT_EQ(next(sdRight, {isNone}), right >= 20 ? -1 : right) << style;
    EXPECT_EQ(next(sdAbove, {isNone}), above) << style;
    EXPECT_EQ(next(sdBelow, {isNone}), below) << style;
    EXPECT_EQ(next(sdAll, {}), -1) << style;
    t.Select({2});
    EXPECT_EQ(next(sdAll, {isSelected}), 2) << style;  // forward finds nothing, backward finds 2
    t.Select({8});
    // Item 8 lies ahead of item 4, so the forward search finds it before any backward search
    // begins.
    EXPECT_EQ(next(sdAll, {isSelected}), 8) << style;
  }
}

TEST_F(Input, SetSelectedWithNoItemLeavesTheFocusedItemInSingleSelection) {
  Report t;
  t.list->SetItemIndex(3);
  t.list->Items()->GetItem(5)->SetSelected(true);
  // With no item given, the selection falls back to the focused item 3, and item 5 loses its mark.
  t.list->SetSelected(nullptr);
  EXPECT_EQ(t.Selection().substr(0, 6), "000100");
}

}  // namespace
