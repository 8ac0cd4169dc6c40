// The list view's in-place editor on a test clock, its sorting, and the tooltips over clipped
// texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kyt/tests/ListViewTesting.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CommCtrl.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinStrings.h"

using namespace kyttest;

namespace {

struct ListViewEdit : ::testing::Test {
  void SetUp() override { InitVclTesting(); }
};

// Reads the captions in their present order, as UTF-8, so that a failed comparison prints readable
// text.
std::vector<std::string> Captions(TKytListView* List) {
  std::vector<std::string> captions;
  for (int i = 0; i < List->Items()->Count(); ++i) captions.push_back(StringToUtf8(List->Items()->GetItem(i)->Caption()));
  return captions;
}

void Fill(TKytListView* List, const std::vector<const char16_t*>& Captions) {
  for (const char16_t* caption : Captions) List->Items()->Add()->SetCaption(caption);
}

}  // namespace

// --- Sorting -------------------------------------------------------------------------------------

TEST_F(ListViewEdit, CaptionsSortByCharacterCodeAndEveryScanStaysInItsRange) {
  struct Case {
    std::vector<const char16_t*> in;
    std::vector<std::string> out;
  };
  // Character codes put capitals first: B is 66, a is 97 and b is 98, so b, B, a becomes B, a, b.
  // The reversed run and the single item try the ends of the range that the scans must not leave.
  for (const Case& c : {Case{{u"b", u"B", u"a"}, {"B", "a", "b"}}, Case{{u"a", u"c", u"b"}, {"a", "b", "c"}},
                        Case{{u"d", u"c", u"b", u"a", u"e"}, {"a", "b", "c", "d", "e"}}, Case{{u"x"}, {"x"}}}) {
    ListFixture t;
    Fill(t.list, c.in);
    t.Run(20);  // the sort the captions scheduled, with sNone
    // Sorts at once: the captions are compared with no further run of the clock.
    t.list->SetSortType(sText);
    EXPECT_EQ(Captions(t.list), c.out);
  }
  ListFixture t;  // many equal captions nest no deeper than the smaller parts
  t.list->Items()->BeginUpdate();
  // Odd numbers become "same" and even ones "a", 1500 of each, so after sorting the border lies
  // between index 1499 and index 1500.
  for (int i = 0; i < 3000; ++i) t.list->Items()->Add()->SetCaption(i % 2 ? u"same" : u"a");
  t.list->Items()->EndUpdate();
  t.Run(20);
  t.list->SetSortType(sText);
  EXPECT_EQ(StringToUtf8(t.list->Items()->GetItem(1499)->Caption()), "a");
  EXPECT_EQ(StringToUtf8(t.list->Items()->GetItem(1500)->Caption()), "same");
}

TEST_F(ListViewEdit, AnAlwaysNegativeCompareReversesTwoItems) {
  ListFixture t;
  Fill(t.list, {u"first", u"second"});
  // An answer of -1 for every pair is no consistent order. The sort must still come to an end, and
  // with two items it swaps them.
  t.list->OnCompare = [](TObject*, TKytListItem*, TKytListItem*, int, int& Compare) { Compare = -1; };
  t.Run(20);
  t.list->SetSortType(sData);
  EXPECT_EQ(Captions(t.list), (std::vector<std::string>{"second", "first"}));
}

TEST_F(ListViewEdit, ARenameMovesTheSameItemTenMillisecondsLater) {
  ListFixture t;
  t.f.form->Show();
  Fill(t.list, {u"a", u"b", u"c", u"d"});
  t.list->SetSortType(sText);
  int deleted = 0;
  t.list->Items()->OnDeleteItem = [&](TKytListItem*) { ++deleted; };
  TKytListItem* item = t.list->Items()->GetItem(1);
  t.list->SetFocusedItem(1);
  // Lets the sort that is already scheduled run out first, so that the timer seen below belongs to
  // the rename alone.
  t.Run(20);
  t.events.clear();
  item->SetCaption(u"z");
  // The new caption is in place but the order is not yet changed: the rename just schedules the
  // sort.
  EXPECT_EQ(Captions(t.list), (std::vector<std::string>{"a", "z", "c", "d"}));
  t.Run(10);
  EXPECT_EQ(Captions(t.list), (std::vector<std::string>{"a", "c", "d", "z"}));
  // The same object has moved from index 1 to index 3. Since it is neither deleted nor made again,
  // pointers to it stay valid, the focus and selection go with it, and no delete hook or selection
  // event fires.
  EXPECT_EQ(t.list->Items()->GetItem(3), item);
  EXPECT_EQ(t.list->ItemIndex(), 3);
  EXPECT_TRUE(item->Selected() && item->Focused());
  EXPECT_EQ(t.Selection(), "0001");
  EXPECT_TRUE(t.events.empty());
  EXPECT_EQ(deleted, 0);
}

// --- Editing -------------------------------------------------------------------------------------

TEST_F(ListViewEdit, AClickOnTheFocusedCaptionEditsHalfASecondLaterAndADoubleClickCancels) {
  ListFixture t;
  t.f.form->Show();
  t.AddColumns();
  t.AddItems(3);
  std::vector<std::string> log;
  t.list->OnEdited = [&](TObject*, TKytListItem*, String& S) {
    log.push_back("edited " + StringToUtf8(S));
    // The string is passed by reference, so what the handler leaves in it becomes the caption:
    // "renamed" is stored as "renamed!".
    S += u"!";
  };
  t.list->OnEditEnd = [&](TObject*, TKytListItem*, String& S) { log.push_back("end " + StringToUtf8(S)); };
  const TRect r = t.list->GetItemRect(1);
  const int x = r.Left + 10, y = (r.Top + r.Bottom) / 2;
  InjectClick(t.list, x, y);  // focuses and selects
  // Longer than the editing delay, to show that a click which has just focused the item does not
  // start the editor.
  t.Run(600);
  ASSERT_EQ(t.list->ItemIndex(), 1);
  EXPECT_FALSE(t.list->IsEditing());
  InjectClick(t.list, x, y);
  // 490 ms and then 20 more put the check on both sides of the half second.
  t.Run(490);
  EXPECT_FALSE(t.list->IsEditing());
  t.Run(20);
  ASSERT_TRUE(t.list->IsEditing());
  TEdit* edit = t.list->InPlaceEdit();
  EXPECT_EQ(edit->Text(), u"item 1");
  EXPECT_FALSE(edit->Ctl3D());
  edit->SetText(u"other");
  InjectKey(VK_ESCAPE, {}, u"\x1b");
  EXPECT_FALSE(t.list->IsEditing());
  EXPECT_EQ(t.list->Items()->GetItem(1)->Caption(), u"item 1");
  EXPECT_EQ(log, (std::vector<std::string>{"end item 1"}));

  InjectClick(t.list, x, y);
  // The click above has started the delay. The double click has to cancel it, or the editor would
  // open during the 600 ms that follow.
  InjectMouse(t.list, TestMouse::DoubleClick, x, y);
  InjectMouse(t.list, TestMouse::Up, x, y);
  t.Run(600);
  EXPECT_FALSE(t.list->IsEditing());

  InjectKey(VK_F2);  // at once; an unchanged text ends without OnEdited
  ASSERT_TRUE(t.list->IsEditing());
  InjectKey(VK_RETURN, {}, u"\r");
  EXPECT_EQ(log.back(), "end item 1");
  EXPECT_EQ(log.size(), 2u);
  InjectKey(VK_F2);
  // This is the pointer taken at the first edit; the view uses the same edit control again.
  edit->SetText(u"renamed");
  InjectKey(VK_RETURN, {}, u"\r");
  EXPECT_EQ(t.list->Items()->GetItem(1)->Caption(), u"renamed!");  // as OnEdited changed it
  EXPECT_EQ(log[2], "edited renamed");
  // OnEditEnd is given the caption from before the edit, even though the item is now called
  // "renamed!".
  EXPECT_EQ(log[3], "end item 1");
}

TEST_F(ListViewEdit, TheEditorSitsOverTheEditedTextInEachViewStyle) {
  ListFixture t;
  t.f.form->Show();
  t.AddColumns();
  t.AddItems(6);
  struct Case {
    TViewStyle style;
    long column;
  };
  // Item 4 is edited each time. Column 2 in the report is the second subitem, so its text is "day
  // 4" and not the caption.
  for (Case c : {Case{vsReport, 0}, Case{vsReport, 2}, Case{vsList, 0}, Case{vsIcon, 0}}) {
    t.list->SetViewStyle(c.style);
    t.list->SetColumnEdit(c.column);
    t.list->SetFocusedItem(4);
    t.Run(20);
    t.list->EditCaption(t.list->Items()->GetItem(4));
    ASSERT_TRUE(t.list->IsEditing()) << c.style;
    const int rh = t.list->RowHeight(), hb = t.list->GetHeaderHeight();
    // The icon view edits in a memo. It sits 3 pixels inside the cell on either side, which is why
    // its width is the cell's less 6.
    if (c.style == vsIcon) {
      TMemo* memo = t.list->InPlaceMemo();
      EXPECT_TRUE(memo->Visible());
      const int perLine = t.list->ItemsPerLine();
      EXPECT_EQ(memo->Left(), 4 % perLine * t.list->CellWidth() + 2 + 3);
      EXPECT_EQ(memo->Top(), 4 / perLine * rh + 8 + 2 - 1);
      EXPECT_EQ(memo->Width(), t.list->CellWidth() - 6);
      EXPECT_EQ(memo->Text(), u"item 4");
    } else {
      TEdit* edit = t.list->InPlaceEdit();
      EXPECT_EQ(edit->Height(), rh) << c.style;
      if (c.style == vsReport) {
        EXPECT_EQ(edit->Top(), 4 * rh + hb + 2);
        // For column 2 the border of 2 and the columns of 100 and 80 come before it; one pixel
        // less gives 181. For the caption column it is 2 - 1 = 1.
        EXPECT_EQ(edit->Left(), c.column ? 2 + 100 + 80 - 1 : 2 + 0 - 1);
        EXPECT_EQ(edit->Text(), c.column ? u"day 4" : u"item 4");
        if (c.column) {
          EXPECT_EQ(edit->Width(), 90);
        }
      } else {
        // The list view fills a column from top to bottom, so the row is the remainder by
        // ItemsPerLine. A left edge of 1 means that item 4 is still in the first column.
        EXPECT_EQ(edit->Top(), 4 % t.list->ItemsPerLine() * rh + 2);
        EXPECT_EQ(edit->Left(), 2 - 1);
      }
    }
    // Escape closes the editor without storing anything, so the next style starts with none open
    // and the subitem checked after the loop is unchanged.
    InjectKey(VK_ESCAPE, {}, u"\x1b");
    EXPECT_FALSE(t.list->IsEditing());
  }
  EXPECT_EQ(t.list->Items()->GetItem(4)->SubItems()->Strings(1), u"day 4");
}

TEST_F(ListViewEdit, ARefusedKeystrokeIsUndoneWithTheCaretKept) {
  ListFixture t;
  t.f.form->Show();
  t.AddColumns();
  t.AddItems(2);
  bool refuse = false;
  t.list->OnEditing = [&](TObject*, TKytListItem*, String&, bool& Allow) { Allow = !refuse; };
  t.list->SetFocusedItem(0);
  t.list->EditCaption(t.list->Items()->GetItem(0));
  TEdit* edit = t.list->InPlaceEdit();
  ASSERT_TRUE(t.list->IsEditing());
  edit->SetSelStart(2);
  InjectKey('X', {}, u"X");
  EXPECT_EQ(edit->Text(), u"itXem 0");
  refuse = true;
  InjectKey('Y', {}, u"Y");
  EXPECT_EQ(edit->Text(), u"itXem 0");
  // The refused Y had made the text "itXYem 0" with the caret at 4, four characters from the end.
  // Counted from the end of the restored seven characters, that is 3.
  EXPECT_EQ(edit->SelStart(), 3);  // as far from the end as after the refused key
  refuse = false;
  edit->SetText(String(255, u'a'));
  edit->SetSelStart(255);
  // The handler allows this key, so it is the length of 255 that keeps the text as it was.
  InjectKey('b', {}, u"b");
  EXPECT_EQ(edit->Text(), String(255, u'a'));
  InjectKey(VK_ESCAPE, {}, u"\x1b");
}

// --- Tooltips ------------------------------------------------------------------------------------

TEST_F(ListViewEdit, OnlyClippedReportCellsGetATipAtTheirTextUnlessForced) {
  ListFixture t;
  t.f.form->Show();
  t.AddColumns();
  t.AddItems(3);
  t.list->SetRowSelect(true);  // without it only the caption column is an item to hover
  t.list->Items()->GetItem(1)->SubItems()->SetStrings(0, u"a size text far wider than its column");
  t.Run(20);
  const int hb = t.list->GetHeaderHeight(), rh = t.list->RowHeight();
  // Moves the pointer to the middle of a row. An X of 2 + 120 lies in the second column, which
  // runs from 100 to 180 inside the border.
  auto hover = [&](int X, int Row) { t.list->Perform(WM_MOUSEMOVE, 0, PointToLParam(X, 2 + hb + Row * rh + rh / 2)); };
  hover(2 + 120, 0);
  EXPECT_EQ(t.list->ToolTipWindow(), nullptr);
  hover(2 + 120, 1);
  ASSERT_NE(t.list->ToolTipWindow(), nullptr);
  EXPECT_EQ(t.list->ToolTipText(), u"a size text far wider than its column");
  TBitmap measure;
  measure.Canvas()->Font()->Assign(t.list->Font());
  const int top = (rh - measure.Canvas()->TextHeight(u"W")) / 2 + 2 + rh + hb;
  // The tip starts where the cell's text does, 4 pixels into the column, and ends at the column's
  // right edge and the row's bottom.
  EXPECT_EQ(t.list->ToolTipRect(), TRect(2 + 100 + 4, top, 2 + 180, 2 + 2 * rh + hb));
  HWND tip = t.list->ToolTipWindow();
  NMHDR show{tip, 0, TTN_SHOW};
  // A result of 1 to TTN_SHOW tells the tooltip that its owner has placed it, so it does not move
  // to its default place.
  EXPECT_EQ(t.list->Perform(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&show)), 1);
  const TPoint at = t.list->ClientToScreen({2 + 100 + 4, top});
  RECT expected{at.X, at.Y, at.X + 100, at.Y + 100};
  // Turns the rectangle wanted for the text into that of the whole tip window, margins included.
  // The size of 100 is arbitrary, as just the left and top edges are compared.
  SendMessageW(tip, TTM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&expected));
  RECT placed{};
  GetWindowRect(tip, &placed);
  EXPECT_EQ(placed.left, expected.left);
  EXPECT_EQ(placed.top, expected.top);

  t.list->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(t.list->ToolTipWindow(), nullptr);
  t.list->ForceInfoTip = true;
  hover(2 + 120, 2);
  EXPECT_NE(t.list->ToolTipWindow(), nullptr);
  // Emptying the string suppresses the tip even while ForceInfoTip is on. The pointer then goes to
  // another row, so that the view has to decide anew.
  t.list->OnInfoTip = [](TObject*, TKytListItem*, String& S) { S.clear(); };
  hover(2 + 120, 0);
  EXPECT_EQ(t.list->ToolTipWindow(), nullptr);
}

TEST_F(ListViewEdit, IconTipsWrapTheCaptionIntoLines) {
  ListFixture t;
  t.f.form->Show();
  t.list->SetViewStyle(vsIcon);
  Fill(t.list, {u"short", u"a caption with several words in it"});
  t.Run(20);
  const TRect r = t.list->GetItemRect(1);
  t.list->Perform(WM_MOUSEMOVE, 0, PointToLParam(r.Left + t.list->CellWidth() / 2, r.Top + 10));
  ASSERT_NE(t.list->ToolTipWindow(), nullptr);
  const String text = t.list->ToolTipText();
  EXPECT_NE(text.find(u"\r\n"), String::npos);
  String joined = text;
  // Taking the breaks out again must give the exact caption, which proves that wrapping inserts
  // line ends and neither drops nor replaces a blank.
  for (size_t at; (at = joined.find(u"\r\n")) != String::npos;) joined.erase(at, 2);
  EXPECT_EQ(joined, u"a caption with several words in it");
  t.list->Perform(CM_EXIT, 0, 0);
  EXPECT_EQ(t.list->ToolTipWindow(), nullptr);
}
