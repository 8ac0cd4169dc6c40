// The check list box on an offscreen form: the layout of rows, columns and bars, the mouse with
// its check-box zone, selection models, drag and auto-scroll, the wheel, focus, the cursor across
// item changes, and the key table with its key anchor and Shift range.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kyt/Kytchecklistbox.h"
#include "kyt/Kythscrollbar.h"
#include "kyt/Kytvscrollbar.h"
#include "kyt/tests/KytControlTesting.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/vcl/rtl/SysUtils.h"

using namespace kyttest;

namespace {

// The system's scroll bar width also serves as the height of the horizontal bar: boxes with
// columns are made kBar taller, so that the rows which fit in 56 pixels still fit once that bar
// shows.
const int kBar = GetSystemMetrics(SM_CXVSCROLL);

// A box on a shown form whose events go to one log.
struct Box {
  std::vector<std::string> log;  // outlives the form: the box reports its selection as it goes
  ControlForm f;
  TKytCheckListBox* box;

  // The handlers are set before the items are added, so adding them writes to the log, and the
  // clear at the end drops those entries. With Count above zero, item 0 starts out selected,
  // because the first Add to an empty list selects it. This is why a first click elsewhere logs
  // "select 0 off".
  explicit Box(int Count = 0, int Height = 56, int Width = 150, int Columns = 0) {
    box = f.Add<TKytCheckListBox>(10, 10, Width, Height);
    box->SetColumns(Columns);
    f.form->Show();
    Application->ProcessMessages();
    box->OnSelect = [this](TObject*, int Index, bool Selected) {
      log.push_back("select " + std::to_string(Index) + (Selected ? " on" : " off"));
    };
    box->OnChange = [this](TObject*, int Index) { log.push_back("check " + std::to_string(Index)); };
    box->OnClick = [this](TObject*) { log.push_back("click"); };
    box->OnKeyPress = [this](TObject*, char16_t& Key) { log.push_back("key " + std::to_string(Key)); };
    for (int i = 0; i < Count; ++i) box->Items()->Add(u"item " + IntToStr(i));
    log.clear();
  }
  // Empties the log as it returns it, so each expectation sees just the events since the last
  // call.
  std::vector<std::string> Take() { return std::exchange(log, {}); }
  int B() const { return box->BorderWidth(); }
  // The middle of a row on the control, counted from the first row shown and not from item 0. With
  // a border of 2 and items 13 high, row 3 gives 2 + 1 + 39 + 6 = 48. After scrolling, the same
  // row therefore hits another item.
  int RowY(int Row) const { return B() + 1 + Row * box->ItemHeight() + box->ItemHeight() / 2; }
  // A point inside the check-box zone. Clicks at B() + 2 and B() + 13 fall outside it, while the
  // default X of 60 in Click lands on the text.
  int CheckX() const { return B() + 7; }
  void Down(int X, int Y) { InjectMouse(box, TestMouse::Down, X, Y); }
  void Up(int X, int Y) { InjectMouse(box, TestMouse::Up, X, Y); }
  void Click(int Row, int X = 60) {
    Down(X, RowY(Row));
    Up(X, RowY(Row));
  }
  // Moves with the left button reported as held, which makes the move a drag. A test calls Down
  // first and ends with Up.
  void Move(int X, int Y) { InjectMouse(box, TestMouse::Move, X, Y, {ssLeft}); }
  // One character per item, '1' for a selected one.
  std::string Selection() const {
    std::string s;
    for (int i = 0; i < box->Items()->Count(); ++i) s += box->Items()->GetSelected(i) ? '1' : '0';
    return s;
  }
  void Extended() {
    box->SetMultiSelect(true);
    box->SetExtendedSelect(true);
  }
};

struct CheckListBox : ::testing::Test {
  void SetUp() override { InitVclTesting(); }
};

}  // namespace

// --- Layout -------------------------------------------------------------------------------------

TEST_F(CheckListBox, TheBarsFollowTheRowsColumnsAndItems) {
  // Without columns, max is the items less the rows: 10 - 4 = 6, and the thumb is the visible
  // share in percent, 4 of 10 giving 40. With columns, the same sums count columns: 10 items in
  // rows of 4 need 3 columns, 2 are shown, so max is 1 and the thumb 2 * 100 / 3 = 66. A hidden
  // bar is expected at 0, 5 and 10.
  struct Case {
    int count, columns, itemHeight, height;
    bool vertical, horizontal;
    int max, largeChange, thumb, rows;
  } cases[] = {
      {10, 0, 13, 56, true, false, 6, 4, 40, 4},
      {4, 0, 13, 56, false, false, 0, 5, 10, 4},
      {0, 0, 13, 56, false, false, 0, 5, 10, 4},
      // Four rows of 20 with the horizontal bar shown or not.
      {10, 2, 20, 84 + kBar, false, true, 1, 2, 66, 4},
      {8, 2, 20, 84 + kBar, false, false, 0, 5, 10, 4},
      // The bar takes a row as it shows: the rows are counted again.
      {11, 2, 13, 56 + kBar, false, true, 1, 2, 66, 4},
      {10, 2, 13, 56 + kBar, false, false, 0, 5, 10, 5},
  };
  // The cases with items 20 high expect four rows with or without the horizontal bar. That holds
  // only while the bar is lower than one row: 80 + kBar has to stay below 100.
  ASSERT_LT(kBar, 20);
  for (const Case& c : cases) {
    Box b(c.count, c.height, 150, c.columns);
    // The item height is set after the items are in, so the expected values also depend on the box
    // laying itself out again here.
    b.box->SetItemHeight(c.itemHeight);
    // The bar that matches the layout is checked for its range: the horizontal one when there are
    // columns, otherwise the vertical one.
    TKytScrollBar* bar = c.columns ? static_cast<TKytScrollBar*>(b.box->HScrollBar()) : b.box->VScrollBar();
    EXPECT_EQ(b.box->VScrollBar()->Visible(), c.vertical) << c.count << " " << c.columns;
    EXPECT_EQ(b.box->HScrollBar()->Visible(), c.horizontal) << c.count << " " << c.columns;
    EXPECT_EQ(bar->Max(), c.max) << c.count << " " << c.columns;
    EXPECT_EQ(bar->Value(), 0) << c.count << " " << c.columns;
    EXPECT_EQ(bar->LargeChange(), c.largeChange) << c.count << " " << c.columns;
    EXPECT_EQ(bar->ThumbSize(), c.thumb) << c.count << " " << c.columns;
    EXPECT_EQ(b.box->Rows(), c.rows) << c.count << " " << c.columns;
  }
  // The vertical bar inside the right border, one pixel taller upwards along the 3D frame.
  Box b(10);
  EXPECT_EQ(b.box->VScrollBar()->BoundsRect(), Rect(150 - kBar - 2, 1, 150 - 2, 56 - 2));
}

TEST_F(CheckListBox, TooSmallHeightsItemHeightsAndColumnCountsStillLayOut) {
  // 16 high with the 3D frame: no whole row fits, one row is laid out.
  Box b(5, 16, 100, 2);
  // 16 less two borders of 2 leaves 12 pixels, less than one item of 13. With one row, the 5 items
  // take 5 columns, of which 2 are shown, so the bar's maximum is 3.
  EXPECT_EQ(b.box->Rows(), 1);
  EXPECT_TRUE(b.box->HScrollBar()->Visible());
  EXPECT_EQ(b.box->HScrollBar()->Max(), 3);
  b.box->SetItemIndex(4);
  EXPECT_EQ(b.box->HScrollBar()->Value(), 3);
  b.Click(0, 60);  // the second column shown: item 4
  EXPECT_EQ(b.box->ItemIndex(), 4);
  b.box->SetHeight(5);
  // Sizes below the minimum are raised to it and not refused: the height stops at 16 and the width
  // at 26. An item height of 0 becomes 1, and a negative column count becomes 0.
  EXPECT_EQ(b.box->Height(), 16);
  b.box->SetWidth(3);
  EXPECT_EQ(b.box->Width(), 26);
  b.box->SetItemHeight(0);
  EXPECT_EQ(b.box->ItemHeight(), 1);
  b.box->SetColumns(-2);
  EXPECT_EQ(b.box->Columns(), 0);
  b.box->SetItemIndex(3);
  EXPECT_EQ(b.box->ItemIndex(), 3);
}

// --- Mouse --------------------------------------------------------------------------------------

TEST_F(CheckListBox, TheCheckBoxZoneTicksAndSelectsElsewhereAClickOnlySelects) {
  // Items start ticked, so the click in the zone unticks item 2. The order in the log is part of
  // the rule: the check change comes first, then the old selection goes off, the new one comes on,
  // and the click is raised last on the release.
  Box b(5);
  b.Click(2, b.CheckX());
  EXPECT_EQ(b.Take(), (std::vector<std::string>{"check 2", "select 0 off", "select 2 on", "click"}));
  EXPECT_FALSE(b.box->Items()->GetChecked(2));
  b.Click(3);
  EXPECT_EQ(b.Take(), (std::vector<std::string>{"select 2 off", "select 3 on", "click"}));
  EXPECT_TRUE(b.box->Items()->GetChecked(3));
  EXPECT_EQ(b.box->ItemIndex(), 3);
  EXPECT_EQ(b.box->FocusIndex(), 3);
  EXPECT_TRUE(b.box->Focused());
  // Just left and right of the zone.
  b.Click(1, b.B() + 2);
  b.Click(1, b.B() + 13);
  EXPECT_TRUE(b.box->Items()->GetChecked(1));
}

// Item 0 is selected from the start, so the clicks on 1 and 3 add to it and the click on 0 takes
// it out, giving 01010. The second click on 3 deselects it, yet ItemIndex still moves there: in
// this model the cursor and the selection are separate.
TEST_F(CheckListBox, TheSimpleMultiSelectionTogglesOnlyTheClickedItem) {
  Box b(5);
  b.box->SetMultiSelect(true);
  b.Click(1);
  b.Click(3);
  b.Click(0);
  EXPECT_EQ(b.Selection(), "01010");
  b.Click(3);
  EXPECT_EQ(b.Selection(), "01000");
  EXPECT_EQ(b.box->ItemIndex(), 3);
}

TEST_F(CheckListBox, APressOnTheEmptyAreaDeselectsAllAndKeepsTheCursor) {
  Box b(3, 80);
  b.box->SetItemIndex(1);
  b.Take();
  // At a height of 80, five rows fit and three are filled, so row 4 lies below the last item.
  b.Click(4);
  EXPECT_EQ(b.Take(), (std::vector<std::string>{"select 1 off", "click"}));
  EXPECT_EQ(b.box->ItemIndex(), 1);
  EXPECT_EQ(b.Selection(), "000");
  // On the border nothing happens but the release.
  b.box->SetItemIndex(2);
  b.Take();
  // With a border of 2, y = 1 is still on the frame. Although X lies in the check-box zone,
  // nothing is ticked or deselected.
  b.Down(b.CheckX(), 1);
  b.Up(b.CheckX(), 1);
  EXPECT_EQ(b.Take(), (std::vector<std::string>{"click"}));
  EXPECT_EQ(b.Selection(), "001");
}

// Item 10 among 20 with four rows shown puts item 7 on top, so row 1 is item 8. One pixel above
// the list the timer runs at 192 ms, ten pixels above it at 62 ms. A move out there also steps at
// once, without waiting for a tick, which accounts for the steps to 7 and 5; the tick between them
// gives 6.
TEST_F(CheckListBox, AHeldDragAboveTheListStepsUpFasterTheFurtherOut) {
  Box b(20);
  b.box->SetItemIndex(10);
  EXPECT_EQ(b.box->VScrollBar()->Value(), 7);
  b.Down(60, b.RowY(1));
  EXPECT_EQ(b.box->ItemIndex(), 8);
  b.Move(60, b.B() - 1);
  TTimer* timer = b.box->ScrollTimer();
  EXPECT_EQ(timer->Interval(), 192u);
  EXPECT_TRUE(timer->Enabled());
  EXPECT_EQ(b.box->ItemIndex(), 7);  // one step at once
  // The handler is called directly, so the test waits for no real time.
  timer->OnTimer(timer);
  EXPECT_EQ(b.box->ItemIndex(), 6);
  EXPECT_EQ(b.box->VScrollBar()->Value(), 6);
  EXPECT_EQ(b.Selection(), "00000010000000000000");
  b.Move(60, b.B() - 10);
  EXPECT_EQ(timer->Interval(), 62u);
  EXPECT_EQ(b.box->ItemIndex(), 5);
  b.Up(60, b.B() - 10);
  EXPECT_FALSE(timer->Enabled());
  timer->OnTimer(timer);  // a late tick after the release does nothing
  EXPECT_EQ(b.box->ItemIndex(), 5);
}

// All eight items fit into 120 pixels, so no scrolling interferes and rows equal item indexes.
TEST_F(CheckListBox, DraggingOverItemsMovesTheSelectionOrPaintsTheDragValue) {
  Box b(8, 120);
  b.Down(60, b.RowY(1));
  b.Move(60, b.RowY(3));
  EXPECT_EQ(b.Selection(), "00010000");
  EXPECT_EQ(b.box->FocusIndex(), 3);
  b.Up(60, b.RowY(3));
  // Extended: the range from the key anchor follows the mouse.
  b.Extended();
  b.Down(60, b.RowY(2));
  b.Move(60, b.RowY(5));
  EXPECT_EQ(b.Selection(), "00111100");
  // Dragging back past the anchor at 2 turns the range round: 3 to 5 are deselected and 1 to 2
  // remain.
  b.Move(60, b.RowY(1));
  EXPECT_EQ(b.Selection(), "01100000");
  b.Up(60, b.RowY(1));
}

// The list scrolls no further than needed. Item 9 comes in as the last of four rows, so the top is
// 9 - 3 = 6; item 2 lies above that and becomes the top row itself.
TEST_F(CheckListBox, SetItemIndexSelectsOnlyThatItemAndScrollsItIntoView) {
  Box b(20);
  b.box->SetMultiSelect(true);
  b.box->Items()->SetSelected(4, true);
  b.box->SetItemIndex(9);
  EXPECT_EQ(b.Selection(), "00000000010000000000");
  EXPECT_EQ(b.box->VScrollBar()->Value(), 6);
  b.box->SetItemIndex(2);
  EXPECT_EQ(b.box->VScrollBar()->Value(), 2);
  b.Take();
  // A negative index counts as no item: it is stored as -1, and the old selection is reported off.
  b.box->SetItemIndex(-5);
  EXPECT_EQ(b.Take(), (std::vector<std::string>{"select 2 off"}));
  EXPECT_EQ(b.box->ItemIndex(), -1);
  EXPECT_EQ(b.box->FocusIndex(), -1);
}

TEST_F(CheckListBox, TheCursorFollowsInsertionsAndDeletions) {
  Box b(10, 200);
  b.box->SetItemIndex(5);
  TCheckListItems* items = b.box->Items();
  items->Delete(2);  // above: up
  EXPECT_EQ(b.box->FocusIndex(), 4);
  items->Insert(1, u"x");  // above: down
  EXPECT_EQ(b.box->FocusIndex(), 5);
  items->Insert(5, u"y");  // at the cursor: down
  EXPECT_EQ(b.box->FocusIndex(), 6);
  items->Add(u"z");
  items->Delete(8);  // below
  EXPECT_EQ(b.box->FocusIndex(), 6);
  items->Delete(6);  // the cursor's item
  // Deleting the item under the cursor sends the cursor to 0 and not to a neighbour. Clearing the
  // list leaves it at 0 too, and not at -1 as SetItemIndex does with a negative index.
  EXPECT_EQ(b.box->FocusIndex(), 0);
  b.box->SetItemIndex(3);
  items->Clear();
  EXPECT_EQ(b.box->FocusIndex(), 0);
  // The box sets this back once it has dealt with a change. A list without a box keeps the last
  // index, as the items' own tests show.
  EXPECT_EQ(items->LastChanged, -1);  // handled
}

// A notch is 120, so -360 scrolls three rows down, from 4 to 7. The last call turns four notches
// from column 1 and stops at 0.
TEST_F(CheckListBox, AForwardWheelNotchScrollsARowUpOrAColumnLeft) {
  Box rows(20);
  rows.box->VScrollBar()->SetValue(5);
  InjectWheel(rows.box, 60, 20, 120);
  EXPECT_EQ(rows.box->VScrollBar()->Value(), 4);
  InjectWheel(rows.box, 60, 20, -360);
  EXPECT_EQ(rows.box->VScrollBar()->Value(), 7);
  Box columns(20, 56 + kBar, 150, 2);
  columns.box->HScrollBar()->SetValue(2);
  InjectWheel(columns.box, 60, 20, 120);
  EXPECT_EQ(columns.box->HScrollBar()->Value(), 1);
  InjectWheel(columns.box, 60, 20, 480);
  EXPECT_EQ(columns.box->HScrollBar()->Value(), 0);
}

// The messages to the disabled box go through Perform, which hands them straight to the control.
// This tests the box's own check, as the system sends no mouse input to a disabled window.
TEST_F(CheckListBox, EveryReleaseClicksWhileEnabledAndFocusExitRaisesOnExit) {
  Box b(3, 80);
  TKytCheckListBox* other = b.f.Add<TKytCheckListBox>(200, 10, 60, 60);
  InjectMouse(b.box, TestMouse::Down, 60, b.RowY(0), {}, true);
  InjectMouse(b.box, TestMouse::Up, 60, b.RowY(0), {}, true);
  EXPECT_EQ(b.Take(), (std::vector<std::string>{"click"}));
  b.box->OnEnter = [&](TObject*) { b.log.push_back("enter"); };
  b.box->OnExit = [&](TObject*) { b.log.push_back("exit"); };
  b.box->SetFocus();
  other->SetFocus();
  EXPECT_EQ(b.Take(), (std::vector<std::string>{"enter", "exit"}));
  b.box->SetEnabled(false);
  b.box->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(60, b.RowY(1)));
  b.box->Perform(WM_LBUTTONUP, 0, PointToLParam(60, b.RowY(1)));
  EXPECT_TRUE(b.Take().empty());
}

// --- Keys ---------------------------------------------------------------------------------------

TEST_F(CheckListBox, DownMovesTheSingleSelectionAndScrollsIt) {
  Box b(10);
  b.box->SetItemIndex(3);
  b.box->SetFocus();
  b.Take();
  InjectKey(VK_DOWN);
  EXPECT_EQ(b.Take(), (std::vector<std::string>{"select 3 off", "select 4 on", "key 40"}));
  EXPECT_EQ(b.box->ItemIndex(), 4);
  EXPECT_EQ(b.box->FocusIndex(), 4);
  EXPECT_EQ(b.box->VScrollBar()->Value(), 1);
  // Home, End, PageDown and PageUp by whole pages of four rows.
  struct Step { WORD key; int index; } steps[] = {
      {VK_NEXT, 8}, {VK_NEXT, 9}, {VK_PRIOR, 5}, {VK_HOME, 0}, {VK_UP, 0}, {VK_END, 9}, {VK_LEFT, 5}, {VK_RIGHT, 9}};
  for (const Step& s : steps) {
    InjectKey(s.key);
    EXPECT_EQ(b.box->ItemIndex(), s.index) << s.key;
    EXPECT_EQ(b.Selection(), std::string(s.index, '0') + "1" + std::string(9 - s.index, '0')) << s.key;
  }
}

TEST_F(CheckListBox, EndOnTheLastItemIsIgnoredButInTheSimpleMultiSelection) {
  // Model 0 is the single selection, 1 the simple multiple one and 2 the extended one. An ignored
  // End raises no key event either, so the log stays empty; in model 1 the key is still reported,
  // though the cursor stays.
  for (int model = 0; model < 3; ++model) {
    Box b(4);
    b.box->SetMultiSelect(model > 0);
    b.box->SetExtendedSelect(model == 2);
    b.box->SetItemIndex(3);
    b.box->SetFocus();
    b.Take();
    InjectKey(VK_END);
    EXPECT_EQ(b.Take(), model == 1 ? std::vector<std::string>{"key 35"} : std::vector<std::string>{}) << model;
    EXPECT_EQ(b.box->ItemIndex(), 3);
  }
}

// Arrows leave the selection at item 2 while the cursor goes 3, 4, 3. Space then flips both flags
// of the cursor's item. They start out opposite, ticked but not selected, so they stay opposite
// after each press.
TEST_F(CheckListBox, TheSimpleMultiSelectionMovesOnlyTheCursorAndSpaceTicksAndSelects) {
  Box b(5);
  b.box->SetMultiSelect(true);
  b.box->SetItemIndex(2);
  b.box->SetFocus();
  b.Take();
  InjectKey(VK_DOWN);
  InjectKey(VK_DOWN);
  InjectKey(VK_UP);
  EXPECT_EQ(b.Selection(), "00100");
  EXPECT_EQ(b.box->FocusIndex(), 3);
  InjectKey(VK_SPACE);
  EXPECT_EQ(b.Selection(), "00110");
  EXPECT_FALSE(b.box->Items()->GetChecked(3));
  InjectKey(VK_SPACE);
  EXPECT_EQ(b.Selection(), "00100");
  EXPECT_TRUE(b.box->Items()->GetChecked(3));
  EXPECT_EQ(b.Take(), (std::vector<std::string>{"key 40", "key 40", "key 38", "check 3", "select 3 on", "key 32",
                                                "check 3", "select 3 off", "key 32"}));
}

TEST_F(CheckListBox, ExtendedSelectionCombinesShiftRangesAndCtrlClicks) {
  Box b(12, 200);
  b.Extended();
  b.Click(2);
  // Click passes no shift state of its own. The modifier key has to be held down around it, and
  // released again before the next plain click.
  InjectKeyDown(VK_SHIFT, {ssShift});
  b.Click(5);
  EXPECT_EQ(b.Selection(), "001111000000");
  InjectKey(VK_UP, {ssShift});
  EXPECT_EQ(b.Selection(), "001110000000");
  InjectKeyUp(VK_SHIFT);
  InjectKeyDown(VK_CONTROL, {ssCtrl});
  // The Ctrl click adds item 8 and moves the anchor there. The click with Ctrl and Shift then adds
  // 8 to 10 and keeps 2 to 4, where Shift alone would start the selection afresh from the anchor.
  b.Click(8);
  EXPECT_EQ(b.Selection(), "001110001000");
  InjectKeyDown(VK_SHIFT, {ssCtrl, ssShift});
  b.Click(10);
  EXPECT_EQ(b.Selection(), "001110001110");
  InjectKeyUp(VK_SHIFT, {ssCtrl});
  InjectKeyUp(VK_CONTROL);
  // Without modifiers a click is a single selection again.
  b.Click(0);
  EXPECT_EQ(b.Selection(), "100000000000");
}

// The anchor stays at item 10 throughout, and a page is four rows: 10 to 6, then to 2. End crosses
// the anchor, so what remains is 10 to 11.
TEST_F(CheckListBox, ShiftPageUpGrowsTheRangeAPageAtATime) {
  Box b(12);
  b.Extended();
  b.box->SetItemIndex(10);
  b.box->SetFocus();
  InjectKeyDown(VK_SHIFT, {ssShift});
  InjectKey(VK_PRIOR, {ssShift});
  EXPECT_EQ(b.Selection(), "000000111110");
  EXPECT_EQ(b.box->ItemIndex(), 6);
  InjectKey(VK_PRIOR, {ssShift});
  EXPECT_EQ(b.Selection(), "001111111110");
  // Back down inside the range deselects what it leaves.
  InjectKey(VK_NEXT, {ssShift});
  EXPECT_EQ(b.Selection(), "000000111110");
  InjectKey(VK_HOME, {ssShift});
  EXPECT_EQ(b.Selection(), "111111111110");
  InjectKey(VK_END, {ssShift});
  EXPECT_EQ(b.Selection(), "000000000011");
  InjectKeyUp(VK_SHIFT);
}

// With no cursor, Space just sets one. No "check" entry appears, and all items keep the tick they
// were added with.
TEST_F(CheckListBox, SpaceWithoutACursorSelectsTheFirstItemAndTicksNothing) {
  Box b(3);
  b.box->SetItemIndex(-1);
  b.box->SetFocus();
  b.Take();
  InjectKey(VK_SPACE);
  EXPECT_EQ(b.Take(), (std::vector<std::string>{"select 0 on", "key 32"}));
  EXPECT_EQ(b.box->ItemIndex(), 0);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(b.box->Items()->GetChecked(i));
}

TEST_F(CheckListBox, TabMovesTheFocusAndOtherKeysGoToOnShortCut) {
  Box b(3);
  TKytCheckListBox* other = b.f.Add<TKytCheckListBox>(200, 10, 60, 60);
  std::vector<WORD> shortCuts;
  int formShortCuts = 0;
  b.f.form->OnShortCut = [&](TWMKey&, bool&) { ++formShortCuts; };
  // The handler's Result decides whether the form hears of the key: left alone for F2, the form's
  // count stays 0; set to a nonzero value for F3, the form is asked as well. Neither key, nor Tab,
  // reaches OnKeyPress.
  b.box->OnShortCut = [&](TObject*, TWMKey& Key) {
    shortCuts.push_back(Key.CharCode());
    if (Key.CharCode() == VK_F3) Key.Result = 7;
  };
  b.box->SetFocus();
  InjectKey(VK_F2);
  EXPECT_EQ(formShortCuts, 0);
  InjectKey(VK_F3);
  EXPECT_EQ(formShortCuts, 1);
  EXPECT_EQ(shortCuts, (std::vector<WORD>{VK_F2, VK_F3}));
  InjectKey(VK_TAB);
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(b.Take(), std::vector<std::string>{});
}

TEST_F(CheckListBox, WithoutMultiSelectShiftAndCtrlChangeNothing) {
  Box b(6);
  b.box->SetItemIndex(1);
  b.box->SetFocus();
  InjectKeyDown(VK_SHIFT, {ssShift});
  InjectKey(VK_DOWN, {ssShift});
  EXPECT_EQ(b.Selection(), "001000");
  b.Click(3);
  EXPECT_EQ(b.Selection(), "000100");
  InjectKeyUp(VK_SHIFT);
  InjectKeyDown(VK_CONTROL, {ssCtrl});
  InjectKey(VK_DOWN, {ssCtrl});
  EXPECT_EQ(b.Selection(), "000010");
  b.Click(1);  // the rows moved down by one
  EXPECT_EQ(b.Selection(), "001000");
  InjectKeyUp(VK_CONTROL);
}
