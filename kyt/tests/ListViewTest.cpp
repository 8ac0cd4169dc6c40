// The list view's properties, skin binding, messages and layout, on a 400 × 300 view.

#include <gtest/gtest.h>

#include <memory>

#include "kyt/Kythscrollbar.h"
#include "kyt/Kytshareimage.h"
#include "kyt/Kytvscrollbar.h"
#include "kyt/testing/TestSkins.h"
#include "kyt/tests/ListViewTesting.h"
#include "kyt/tests/PanelsTestSupport.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"

using namespace kyttest;

namespace {

// InitVclTesting runs before each test body, so the simulated platform is ready when the body's
// ListFixture builds its form and window.
struct ListView : ::testing::Test {
  void SetUp() override { InitVclTesting(); }
};

TEST_F(ListView, PropertiesCheckTheirValues) {
  ListFixture t;
  t.list->SetViewStyle(vsSmallIcon);  // no thumbnails
  EXPECT_EQ(t.list->ViewStyle(), vsList);
  struct Case {
    long min, max;
    bool setMin;
    long value, stored;
  };
  // A minimum of 10 is raised to 50 and one of 500 is lowered to the maximum, 350. A maximum of
  // 400 is cut to 350 and one of 100 is raised to the minimum, 200. The two setters limit each
  // other, so neither value can pass the other.
  for (Case c : {Case{200, 350, true, 10, 50}, Case{200, 350, true, 500, 350}, Case{200, 350, false, 400, 350},
                 Case{200, 350, false, 100, 200}}) {
    // The maximum goes up first because the minimum is limited by it: whatever widths the case
    // before left behind, 200 is then accepted as the new minimum.
    t.list->SetMaxListColWidth(350);
    t.list->SetMinListColWidth(c.min);
    t.list->SetMaxListColWidth(c.max);
    if (c.setMin) {
      t.list->SetMinListColWidth(c.value);
      EXPECT_EQ(t.list->MinListColWidth(), c.stored) << c.value;
    } else {
      t.list->SetMaxListColWidth(c.value);
      EXPECT_EQ(t.list->MaxListColWidth(), c.stored) << c.value;
    }
  }
  t.AddColumns();
  t.list->SetColumnEdit(2);
  EXPECT_EQ(t.list->ColumnEdit(), 2);
  // AddColumns makes columns 0 to 2, so 5 names no column and the property falls back to 0 rather
  // than keeping 2.
  t.list->SetColumnEdit(5);
  EXPECT_EQ(t.list->ColumnEdit(), 0);
  t.list->SetBackColor(static_cast<TColor>(RGB(48, 32, 16)));
  // While the view is not entered, the highlight is the back colour less 30 in each channel,
  // stopping at 0: 48 gives 18, 32 gives 2 and 16 gives 0. CM_ENTER below switches it to the
  // system's highlight colour.
  EXPECT_EQ(t.list->GetHighlightColor(), static_cast<TColor>(RGB(18, 2, 0)));
  EXPECT_EQ(t.list->VScrollBar()->BackColor(), static_cast<TColor>(RGB(48, 32, 16)));
  t.list->Perform(CM_ENTER, 0, 0);
  EXPECT_EQ(t.list->GetHighlightColor(), clHighlight);
  EXPECT_EQ(t.list->ControlStyle(), (TControlStyle{csCaptureMouse, csDoubleClicks}));
}

TEST_F(ListView, OwnerDataSetAgainKeepsTheItemsAndViewStyleRereadsThem) {
  ListFixture t;
  t.AddColumns();
  std::vector<int> reads;
  t.list->SetOwnerData(true);
  t.list->SetOnOwnerData([&](TObject*, TKytListItem* Item, int Index) {
    reads.push_back(Index);
    Item->SetCaption(u"row");
  });
  t.list->Items()->SetCount(50);
  t.list->Items()->GetItem(3);
  // Setting the value it already has must not count as a change: the 50 rows stay, and so does row
  // 3, which has been read.
  t.list->SetOwnerData(true);
  EXPECT_EQ(t.list->Items()->Count(), 50);
  EXPECT_TRUE(t.list->Items()->GetIsItemExist(3));
  t.list->SetViewStyle(vsReport);  // drops what was read, then reads item 0
  EXPECT_FALSE(t.list->Items()->GetIsItemExist(3));
  // A single 3 in the log shows that GetIsItemExist and the repeated SetOwnerData ask the handler
  // for nothing. Row 3 is read once, by GetItem.
  EXPECT_EQ(reads, (std::vector<int>{3, 0}));
  t.list->SetOwnerData(false);
  // The count belonged to the owner's data, so leaving that mode empties the collection instead of
  // leaving 50 blank items.
  EXPECT_EQ(t.list->Items()->Count(), 0);
}

TEST_F(ListView, SwitchingMultiSelectOffLeavesOnlyTheFocusedItemSelected) {
  ListFixture t;
  t.AddItems(4);
  t.list->SetMultiSelect(true);
  // The focus decides which item survives. With item 1 focused, "1111" becomes "0100" when
  // multiple selection ends; the other three lose their selection and the count follows.
  t.list->SetItemIndex(1);
  t.list->SelectAll(true);
  EXPECT_EQ(t.Selection(), "1111");
  t.list->SetMultiSelect(false);
  EXPECT_EQ(t.Selection(), "0100");
  EXPECT_EQ(t.list->GetSelCount(), 1);
}

TEST_F(ListView, ASkinGivesFontsAndBlendColourAndATooShortElementCountsAsNone) {
  ListFixture t;
  auto images = SolidImages(16, 16, {clRed});
  t.list->SetSmallImages(images.get());
  t.list->SetSkinContainer(t.f.container);
  t.f.Skin();
  TKytSkinElement* element = t.list->Element();
  ASSERT_NE(element, nullptr);
  // Fonts 0, 1 and 2 of the element serve the items, the hot item and the header, and its colour 2
  // becomes the image list's blend colour. An element that orders them differently changes the
  // look without any error.
  EXPECT_EQ(t.list->Font()->Height(), element->GetFont(0)->Height());
  EXPECT_EQ(t.list->HotFont()->Height(), element->GetFont(1)->Height());
  EXPECT_EQ(t.list->HeaderFont()->Height(), element->GetFont(2)->Height());
  EXPECT_EQ(images->BlendColor(), element->GetColor(2));
  const int fontHeight = t.list->Font()->Height();

  // Too few pictures, or no check-box link: no element, the look stays, the blend colour is the
  // system's; the view still hears the next skin.
  kytskin::ElementSpec linked = PictureElement("TKytListView", std::vector<std::uint32_t>(28, 0x112233));
  linked.AddLink("KytCheck");
  kytskin::ElementSpec check = PictureElement("KytCheck", std::vector<std::uint32_t>(6, 0x445566));
  // Each skin fails in one respect only: the first has the link but 28 pictures, the second has 29
  // pictures but no link. The accepted skin further down has both 29 pictures and the link, which
  // places the limit exactly between 28 and 29.
  for (const auto& elements : {std::vector<kytskin::ElementSpec>{linked, check},
                               std::vector<kytskin::ElementSpec>{PictureElement(
                                   "TKytListView", std::vector<std::uint32_t>(29, 0x112233))}}) {
    t.f.Skin(elements);
    EXPECT_EQ(t.list->Element(), nullptr);
    // Fonts and blend colour part ways here: the fonts of the last good skin are kept, while the
    // blend colour goes back to clHighlight.
    EXPECT_EQ(t.list->Font()->Height(), fontHeight);
    EXPECT_EQ(images->BlendColor(), clHighlight);
  }
  linked = PictureElement("TKytListView", std::vector<std::uint32_t>(29, 0x112233));
  linked.AddLink("KytCheck");
  t.f.Skin({linked, check});
  EXPECT_NE(t.list->Element(), nullptr);
  t.f.Skin();
  EXPECT_NE(t.list->Element(), nullptr);
}

TEST_F(ListView, FreedComponentsAreForgotten) {
  ListFixture t;
  auto* images = new TImageList(t.f.form);
  auto* masks = new TImageList(t.f.form);
  auto* share = new TKytShareImage(t.f.form);
  auto* menu = new TPopupMenu(t.f.form);
  t.list->SetSmallImages(images);
  // One image list serves two properties, and so does one mask list, so a single deletion has to
  // clear both references.
  t.list->SetLargeImages(images);
  t.list->SetMaskSmallImages(masks);
  t.list->SetMaskLargeImages(masks);
  t.list->SetShareImage(share);
  t.list->SetPopupMenu(menu);
  t.list->SetSkinContainer(t.f.container);
  delete images;
  delete masks;
  delete share;
  delete menu;
  delete t.f.container;
  // The fixture still holds this pointer, which would dangle after the delete above.
  t.f.container = nullptr;
  EXPECT_EQ(t.list->SmallImages(), nullptr);
  EXPECT_EQ(t.list->LargeImages(), nullptr);
  EXPECT_EQ(t.list->MaskSmallImages(), nullptr);
  EXPECT_EQ(t.list->MaskLargeImages(), nullptr);
  EXPECT_EQ(t.list->ShareImage(), nullptr);
  EXPECT_EQ(t.list->PopupMenu(), nullptr);
  EXPECT_EQ(t.list->SkinContainer(), nullptr);
}

TEST_F(ListView, AssigningItemsCopiesThemIntoTheViewsOwnCollection) {
  ListFixture t;
  TKytListItems source(nullptr);
  source.Add()->SetCaption(u"a");
  source.Add()->SetCaption(u"b");
  t.list->SetItems(&source);
  ASSERT_EQ(t.list->Items()->Count(), 2);
  EXPECT_EQ(t.list->Items()->GetItem(1)->Caption(), u"b");
  source.Clear();  // the copy is the view's own
  EXPECT_EQ(t.list->Items()->Count(), 2);
  // After Clear the source holds just this one item, so the view's count must drop from 2 to 1.
  source.Add();
  t.list->SetOwnerData(true);
  t.list->SetItems(&source);
  EXPECT_EQ(t.list->Items()->Count(), 1);
  // With owner data on, the assignment takes over the count alone; the item itself does not exist
  // until somebody asks for it.
  EXPECT_FALSE(t.list->Items()->GetIsItemExist(0));
}

TEST_F(ListView, ItemIndexFollowsInsertionsAndDeletions) {
  struct Case {
    int count, focused;
    bool insert;
    int at, expected;
  };
  // An insertion at or before the focused item pushes it down (3 becomes 4), and one after it
  // leaves it alone. Deleting an earlier item pulls it up (3 becomes 2). If the focused item
  // itself goes, its successor takes over the same index (2 stays 2), the last one hands over to
  // its predecessor (5 becomes 4), and an emptied list gives -1.
  for (Case c : {Case{6, 3, true, 3, 4}, Case{6, 3, true, 4, 3}, Case{6, 3, false, 1, 2}, Case{6, 5, false, 5, 4},
                 Case{1, 0, false, 0, -1}, Case{6, 2, false, 2, 2}}) {
    ListFixture t;
    t.AddItems(c.count);
    t.list->SetItemIndex(c.focused);
    t.events.clear();
    if (c.insert)
      t.list->Items()->Insert(c.at);
    else
      t.list->Items()->Delete(c.at);
    EXPECT_EQ(t.list->ItemIndex(), c.expected) << c.count << " " << c.focused << " " << c.at;
    if (!c.insert && c.expected >= 0 && c.at == c.focused) {  // refocused and, in single selection, selected
      EXPECT_TRUE(t.list->Items()->GetItem(c.expected)->Selected());
      EXPECT_TRUE(t.list->Items()->GetItem(c.expected)->Focused());
    }
  }
}

TEST_F(ListView, DeletingASelectedItemReportsItAndRelaysOutOnce100MillisecondsLater) {
  ListFixture t;
  t.AddColumns();
  t.AddItems(40);
  t.list->SetMultiSelect(true);
  t.list->Items()->GetItem(3)->SetSelected(true);
  t.list->Items()->GetItem(5)->SetSelected(true);
  // Drops whatever the two selections logged, leaving the log to the deletions.
  t.events.clear();
  // The higher index goes first so that item 3 keeps its place for the second call.
  t.list->Items()->Delete(5);
  t.list->Items()->Delete(3);
  // The handler reads the index from the item, so "select 5 0" shows that the event comes while
  // the deleted item still answers its old index.
  EXPECT_EQ(t.events, (std::vector<std::string>{"select 5 0", "select 3 0"}));
  // Both deletions share this one timer. It stops itself when it fires, so the layout is not
  // repeated every 100 ms.
  EXPECT_TRUE(t.list->InvalidateTimer()->Enabled());
  t.Run(100);
  EXPECT_FALSE(t.list->InvalidateTimer()->Enabled());
}

TEST_F(ListView, EnteringFocusesTheFirstItemWithoutSelectingIt) {
  ListFixture t;
  t.AddItems(3);
  int entered = 0;
  t.list->OnMouseEnter = [&](TObject*) { ++entered; };
  t.list->Perform(CM_MOUSEENTER, 0, 0);
  // ItemIndex and an item's own Focused flag are separate states: the mouse entering sets the
  // index to 0 but neither the flag nor the selection.
  EXPECT_EQ(t.list->ItemIndex(), 0);
  EXPECT_EQ(t.Selection(), "000");
  EXPECT_FALSE(t.list->Items()->GetItem(0)->Focused());
  EXPECT_EQ(entered, 1);
}

TEST_F(ListView, ItemNoticesAnswerRectanglesAndVisibilityAndIgnoreUnknownCodes) {
  ListFixture t;
  t.AddColumns();
  t.AddItems(100);
  TKytListItem* item = t.list->Items()->GetItem(2);
  EXPECT_EQ(item->GetRect(), t.list->GetItemRect(2));
  EXPECT_TRUE(item->GetVisible());
  EXPECT_FALSE(t.list->Items()->GetItem(99)->GetVisible());
  t.list->SetItemIndex(4);
  // The view does not know code 6, so the notice must leave the focused index at 4.
  t.list->Perform(MSG_LISTITEM, 6, 1);
  EXPECT_EQ(t.list->ItemIndex(), 4);
  // A result of 1 tells Windows that the background is dealt with, so it does not erase the window
  // before a paint.
  EXPECT_EQ(t.list->Perform(WM_ERASEBKGND, 0, 0), 1);
}

TEST_F(ListView, OnlyItsOwnSharedPictureRepaintsIt) {
  ListFixture t;
  auto* own = new TKytShareImage(t.f.form);
  auto* other = new TKytShareImage(t.f.form);
  t.list->SetShareImage(own);
  t.f.form->Show();
  Application->ProcessMessages();
  // Showing the form leaves paints pending. They are carried out before the count is taken, or
  // they would be charged to the messages below.
  t.list->Update();
  const int before = t.list->paints;
  // The message names the sending picture by its address in wParam, and the view compares that
  // with its own ShareImage.
  t.list->Perform(MSG_SHAREIMAGE, reinterpret_cast<WPARAM>(other), 0);
  t.list->Update();
  EXPECT_EQ(t.list->paints, before);
  t.list->Perform(MSG_SHAREIMAGE, reinterpret_cast<WPARAM>(own), 0);
  t.list->Update();
  EXPECT_EQ(t.list->paints, before + 1);
}

TEST_F(ListView, ManyAddsOutsideABracketPaintOnce) {
  ListFixture t;
  t.AddColumns();
  t.f.form->Show();
  Application->ProcessMessages();
  t.list->Update();
  const int before = t.list->paints;
  // Each Add merely invalidates, and Windows gathers invalid areas until the next paint, so 1000
  // additions cost one Paint at the Update. Painting directly from Add would break this.
  for (int i = 0; i < 1000; ++i) t.list->Items()->Add()->SetCaption(u"x");
  t.list->Update();
  EXPECT_EQ(t.list->paints, before + 1);
}

// Layout.

TEST_F(ListView, TheWindowIsNeverSmallerThanOneRowAndBar) {
  // Without thumbnails vsSmallIcon would turn into vsList, and the check on ViewStyle below would
  // stop the test. The images are declared outside the loop so that they outlive each fixture.
  auto thumbs = SolidImages(48, 48, {clRed});
  for (TViewStyle style : {vsReport, vsList, vsIcon, vsSmallIcon}) {
    ListFixture t;
    t.AddColumns();
    t.list->SetThumbImages(thumbs.get());
    t.list->SetViewStyle(style);
    ASSERT_EQ(t.list->ViewStyle(), style);
    t.list->SetBounds(10, 10, 20, 10);
    t.list->ReSize(true);
    EXPECT_EQ(t.list->Width(), 40) << style;
    // Only the report has a header band.
    EXPECT_EQ(t.list->GetHeaderHeight() > 0, style == vsReport) << style;
    // The requested 20 × 10 grows to a width of 40 and to a height that fits the horizontal bar,
    // one row, the header band if there is one, and one pixel more.
    EXPECT_EQ(t.list->Height(), t.list->HScrollBar()->Height() + t.list->RowHeight() + t.list->GetHeaderHeight() + 1)
        << style;
  }
}

TEST_F(ListView, IconRowsAndTheScrollRangeOfALongLastCaption) {
  ListFixture t;
  t.list->SetViewStyle(vsIcon);
  const int cell = t.list->CellWidth(), row = t.list->RowHeight();
  // The width below leaves 17 pixels beyond three cells and the 4 extra. A cell wider than that
  // cannot fit in as a fourth, so three per line is certain.
  ASSERT_GT(cell, 17);
  t.list->SetBounds(10, 10, 3 * cell + 4 + 17, 2 * row + 4);
  t.AddItems(7);
  t.list->ReSize(true);
  EXPECT_EQ(t.list->ItemsPerLine(), 3);
  ASSERT_TRUE(t.list->VScrollBar()->Visible());
  EXPECT_EQ(t.list->VScrollBar()->Max(), row);  // 3 rows in a room of 2
  String caption = u"W";
  while (t.TextWidth(caption) < (cell - 8) * 3 / 2) caption += u"W";
  // Item 6 stands alone in the third row. Its caption is at least one and a half times as wide as
  // the room of cell - 8, and the scroll range must grow by the height of one more text line.
  t.list->Items()->GetItem(6)->SetCaption(caption);
  t.list->ReSize(true);
  EXPECT_EQ(t.list->VScrollBar()->Max(), row + TextSize(t.list->Font(), u"Wq").cy);
}

TEST_F(ListView, ListColumnsScrollByWholeColumns) {
  ListFixture t;
  t.list->SetViewStyle(vsList);
  t.list->ReSize(true);
  const int rows = t.list->ItemsPerLine();
  // In the list style ItemsPerLine is the number of rows in a column. That many items fill one
  // column exactly; one more opens a second, and the bar's Max of 1 counts columns, not pixels.
  t.AddItems(rows);
  EXPECT_FALSE(t.list->HScrollBar()->Visible());
  t.AddItems(1);
  EXPECT_TRUE(t.list->HScrollBar()->Visible());
  EXPECT_EQ(t.list->HScrollBar()->Max(), 1);
  EXPECT_FALSE(t.list->VScrollBar()->Visible());
}

TEST_F(ListView, HiddenScrollBarsStillTakeTheirValues) {
  ListFixture t;
  t.AddColumns();
  t.list->ScrollsVisible = false;
  t.AddItems(100);
  t.list->ReSize(true);
  EXPECT_FALSE(t.list->VScrollBar()->Visible());
  // Max is still worked out for a hidden bar, but MakeVisible does not move its Value.
  EXPECT_GT(t.list->VScrollBar()->Max(), 0);
  t.list->MakeVisible(90);  // the bar is not shown
  EXPECT_EQ(t.list->VScrollBar()->Value(), 0);
}

TEST_F(ListView, ReportHitTestingFindsTheItemPart) {
  ListFixture t;
  t.AddColumns();
  t.AddItems(5);
  auto images = SolidImages(16, 16, {clRed});
  t.list->SetSmallImages(images.get());
  t.list->SetCheckBoxes(true);
  t.list->Items()->GetItem(1)->SetImageIndex(0);
  const int b = t.list->GetBorderWidth(-1), row = t.list->RowHeight(), header = t.list->GetHeaderHeight();
  const int y = b + header + row + row / 2;  // item 1
  // Counted from the border: 11 for the check box, a gap of 4, the 16-pixel picture, a gap of 4,
  // then 2 pixels into the caption, 37 in all.
  const int captionX = b + 11 + 4 + 16 + 4 + 2;
  const int pastCaption = b + 11 + 4 + 16 + 4 + t.TextWidth(u"item 1") + 8 + 4;
  struct Case {
    bool rowSelect, multiSelect;
    int x, index, part;
  };
  // Parts count from the left: check box 0, picture 1, caption 2, rest of the row 3. At b + 150,
  // in the second column, only row selection gives a hit. With multiple selection as well, the
  // blank space after the caption in the first column is no hit. The columns are 100 + 80 + 90 =
  // 270 wide, so b + 271 lies beyond them even though the row continues.
  for (Case c : {Case{false, false, b + 2, 1, 0}, Case{false, false, b + 20, 1, 1}, Case{false, false, captionX, 1, 2},
                 Case{false, false, b + 150, -1, -1}, Case{true, false, b + 150, 1, 3},
                 Case{true, true, b + 150, 1, 3}, Case{true, true, pastCaption, -1, -1},
                 Case{true, false, pastCaption, 1, 3}, Case{false, false, b + 271, -1, -1}}) {
    t.list->SetRowSelect(c.rowSelect);
    t.list->SetMultiSelect(c.multiSelect);
    EXPECT_EQ(t.list->GetItemIndexAt(c.x, y), c.index) << c.rowSelect << c.multiSelect << " " << c.x;
    EXPECT_EQ(t.list->HitPart(), c.part) << c.rowSelect << c.multiSelect << " " << c.x;
  }
  t.list->SetRowSelect(false);
  t.list->GetItemIndexAt(b + 150, y);  // right of the first column: the cell stays known
  EXPECT_EQ(t.list->HitRow(), 1);
  EXPECT_EQ(t.list->HitColumn(), 1);
  EXPECT_EQ(t.list->GetItemIndexAt(b + 2, b + 2), -1);  // the header
}

TEST_F(ListView, RectanglesOutsideTheListAreMinusOneAndMakeVisibleLandsAThirdInside) {
  for (TViewStyle style : {vsIcon, vsList, vsReport}) {
    ListFixture t;
    t.list->SetViewStyle(style);
    t.AddItems(3);
    EXPECT_EQ(t.list->GetItemRect(-1), TRect(-1, -1, -1, -1));
    EXPECT_EQ(t.list->GetItemRect(3), TRect(-1, -1, -1, -1));
  }
  ListFixture t;
  t.AddColumns();
  t.AddItems(200);
  const int row = t.list->RowHeight();
  t.list->MakeVisible(100);
  // The item's bottom edge ends a third of the view's height above the lower edge. With a header
  // and rows of 20 and no horizontal bar, item 100 ends at 20 + 101 × 20 = 2040; the value is
  // 1840, which puts that edge at 200 of 300.
  EXPECT_EQ(t.list->VScrollBar()->Value(),
            t.list->GetHeaderHeight() + t.list->IsHScrollVisible() + 300 / 3 + 101 * row - 300);
  EXPECT_TRUE(t.list->IsItemVisible(100));
  t.list->MakeVisible(-1);
  EXPECT_EQ(t.list->VScrollBar()->Value(), 0);
}

TEST_F(ListView, AnEmptyViewWithNoRoomLaysOutWithoutScrollBars) {
  ListFixture t;
  for (TViewStyle style : {vsIcon, vsList, vsReport}) {
    auto* view = new TKytListView(t.f.form);  // no window: nothing enlarges it
    view->SetBounds(0, 0, 0, 0);
    view->SetViewStyle(style);
    view->SetShowColumnHeaders(false);
    // A column of width 0 keeps the content empty without leaving the report style with no columns
    // at all.
    view->Columns()->Add()->SetWidth(0);
    view->ReSize(true);
    EXPECT_FALSE(view->VScrollBar()->Visible()) << style;
    EXPECT_FALSE(view->HScrollBar()->Visible()) << style;
    EXPECT_EQ(view->VScrollBar()->Max(), 0);
    EXPECT_EQ(view->HScrollBar()->Max(), 0);
    delete view;
  }
}

TEST_F(ListView, FitColumnTakesTheWidestVisibleText) {
  ListFixture t;
  t.AddColumns();
  t.AddItems(3);
  // Sub-item 0 is shown in column 1, because column 0 shows the caption. The 8 added to the text
  // width below is the cell's padding.
  t.list->Items()->GetItem(1)->SubItems()->SetStrings(0, u"a much longer size text");
  t.list->FitColumn(t.list->Columns()->GetItem(1));
  EXPECT_EQ(t.list->Columns()->GetItem(1)->Width(), static_cast<TWidth>(t.TextWidth(u"a much longer size text") + 8));
  t.list->Items()->Clear();
  // With no items left there is no text to measure, so the column shrinks to its floor, whatever
  // its heading.
  t.list->FitColumn(t.list->Columns()->GetItem(0));
  EXPECT_EQ(t.list->Columns()->GetItem(0)->Width(), 19u);  // the minimum, plus one
}

}  // namespace
