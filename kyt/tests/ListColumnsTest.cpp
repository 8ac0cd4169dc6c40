// The list model against a recording owner: column widths and notices, item notices and hooks,
// owner-data slots read on demand.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kyt/Kytcolumns.h"
#include "platform/vcl/rtl/Filer.h"
#include "platform/vcl/rtl/Streams.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/WinUser.h"

namespace {

// Hears the model's notices and counts its refreshes.
class Owner : public TWinControl {
 public:
  using TWinControl::TWinControl;
  // The two senders fill the notice differently. A column notice has 0 in w and its lc code in l;
  // an item notice has its li code in w and the item's index in l.
  struct Notice {
    UINT msg;
    WPARAM w;
    LPARAM l;
    bool operator==(const Notice&) const = default;
  };
  std::vector<Notice> notices;
  std::vector<std::string> events;
  int refreshes = 0;

  // Counts instead of calling the base class, so a refresh is a plain number that a test can
  // compare before and after a change.
  void Invalidate() override { ++refreshes; }
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_APP || Message.Msg == MSG_LISTITEM) {
      notices.push_back({Message.Msg, Message.WParam, Message.LParam});
      // Logged a second time as text in events, the list the delete hook writes to as well, so
      // that the order of hook and notice can be checked.
      events.push_back("notice " + std::to_string(Message.WParam));
      return;
    }
    TWinControl::Dispatch(Message);
  }
};

struct Model : ::testing::Test {
  void SetUp() override { InitVclTesting(); }
  // Both models take the owner's address. Declared first, it is built before them and destroyed
  // after them, so they have somewhere to send notices during their whole life.
  Owner owner{nullptr};
  TKytListColumns columns{&owner};
  TKytListItems items{&owner};
};

TEST_F(Model, ColumnWidthClamps) {
  struct Case {
    TWidth min, max, set, stored;
  };
  // A limit of 0 means no limit. With {40, 0} a width of 30 is raised to 40 while 100000 is stored
  // as it is; with {0, 300} a width of 500 is cut to 300.
  for (Case c : {Case{40, 0, 30, 40}, Case{0, 300, 500, 300}, Case{40, 0, 100000, 100000}, Case{0, 0, 0, 0}}) {
    TKytListColumn* column = columns.Add();
    column->SetMinWidth(c.min);
    column->SetMaxWidth(c.max);
    column->SetWidth(c.set);
    EXPECT_EQ(column->Width(), c.stored) << c.min << " " << c.max << " " << c.set;
  }
  // The first case left this column at 40, which is below the new minimum of 60.
  TKytListColumn* column = columns.GetItem(0);
  column->SetMinWidth(60);  // the limits do not re-clamp the width already set
  EXPECT_EQ(column->Width(), 40u);
}

TEST_F(Model, TheFirstColumnStaysLeftAlignedAndColumnsAnnounceMovesAndAdditions) {
  TKytListColumn* first = columns.Add();
  TKytListColumn* second = columns.Add();
  first->SetAlignment(taRightJustify);
  second->SetAlignment(taCenter);
  EXPECT_EQ(first->Alignment(), taLeftJustify);
  EXPECT_EQ(second->Alignment(), taCenter);
  owner.notices.clear();
  // Each step sends its own notice: the move, the image index, the image index again inside the
  // assignment, then the replacement itself and the added column. Moving second to the front makes
  // first column 1, the one that SetItem overwrites.
  second->SetIndex(0);
  second->SetImageIndex(2);
  TKytListColumn source(nullptr);
  source.SetCaption(u"Size");
  columns.SetItem(1, &source);
  columns.Add();
  // The assignment goes through the setters, the image index's among them.
  EXPECT_EQ(owner.notices, (std::vector<Owner::Notice>{{WM_APP, 0, lcMoved},
                                                       {WM_APP, 0, lcMoved},
                                                       {WM_APP, 0, lcMoved},
                                                       {WM_APP, 0, lcReplaced},
                                                       {WM_APP, 0, lcAdded}}));
  EXPECT_EQ(columns.GetItem(1)->Caption(), u"Size");
  EXPECT_EQ(columns.GetItem(1)->DisplayName(), u"Size");
  TKytListItem item(nullptr);
  EXPECT_THROW(first->Assign(&item), Exception);  // not a column
}

// WidthType holds data just when the width is 0. Collect has to run again after SetWidth(0) for
// the filer to show the change.
TEST_F(Model, AZeroWidthIsStoredAsWidthTypeAndReadThroughTheClamp) {
  TKytListColumn* column = columns.Add();
  TFiler filer;
  filer.Collect(column);
  ASSERT_NE(filer.Find(u"WidthType"), nullptr);
  EXPECT_FALSE(filer.Find(u"WidthType")->HasData);
  column->SetWidth(0);
  filer.Collect(column);
  EXPECT_TRUE(filer.Find(u"WidthType")->HasData);
  TMemoryStream stream;
  const std::int32_t width = 20;
  stream.WriteBuffer(&width, sizeof width);
  // Rewound because ReadData starts at the current position, which is behind the number just
  // written. The 20 read is below the minimum of 30, so Width gives 30.
  stream.SetPosition(0);
  column->SetMinWidth(30);
  filer.Find(u"WidthType")->ReadData(&stream);
  EXPECT_EQ(column->Width(), 30u);
}

TEST_F(Model, InsertInsideSendsItsIndexAndPastTheEndAppendsSilently) {
  for (int i = 0; i < 3; ++i) items.Add()->SetCaption(u"item" + IntToStr(i));
  owner.notices.clear();
  // With three items, 5 is past the end: the new item gets index 3 and no notice goes out.
  // Insert(1) lies inside and reports its index.
  TKytListItem* appended = items.Insert(5);
  EXPECT_EQ(appended->GetIndex(), 3);
  EXPECT_TRUE(owner.notices.empty());
  TKytListItem* inserted = items.Insert(1);
  EXPECT_EQ(inserted->GetIndex(), 1);
  EXPECT_EQ(owner.notices, (std::vector<Owner::Notice>{{MSG_LISTITEM, liInserted, 1}}));
}

TEST_F(Model, ClearFiresNoDeleteHookButDeleteFiresItBeforeItsNotice) {
  // The hook still sees the item at its old index, since it runs before the notice. The three Adds
  // below are not cleared from events, so the expected list also shows that appending sends no
  // notice.
  items.OnDeleteItem = [&](TKytListItem* Item) { owner.events.push_back("delete " + std::to_string(Item->GetIndex())); };
  for (int i = 0; i < 3; ++i) items.Add();
  items.Delete(1);
  EXPECT_EQ(owner.events, (std::vector<std::string>{"delete 1", "notice 2"}));
  EXPECT_EQ(owner.notices.back().l, 1);
  owner.events.clear();
  // Two items are left, but one notice stands for both and the hook stays silent.
  items.Clear();
  EXPECT_EQ(owner.events, (std::vector<std::string>{"notice 1"}));
  EXPECT_EQ(items.Count(), 0);
}

TEST_F(Model, OwnerDataReadsEachSlotOnceWithTheCollectionAsSenderAndNoRefresh) {
  items.SetOwnerMode(true);
  items.SetCount(1000);
  EXPECT_EQ(items.Count(), 1000);
  // The cast reaches the base class's count of real item objects, which stays 0 while the model
  // answers 1000. An object is made when its slot is first read.
  EXPECT_EQ(static_cast<TCollection&>(items).Count(), 0);  // no item objects yet
  std::vector<int> reads;
  // Starts at -1 so that a handler that never ran could not pass for one that caused no refresh.
  int refreshesInHandler = -1;
  items.GetData = [&](TObject* Sender, TKytListItem* Item, int Index) {
    EXPECT_EQ(Sender, &items);
    const int before = owner.refreshes;
    Item->SetCaption(u"row " + IntToStr(Index));
    Item->SetSelected(true);
    refreshesInHandler = owner.refreshes - before;
    reads.push_back(Index);
  };
  EXPECT_EQ(items.GetItem(7)->Caption(), u"row 7");
  // The slot has been read, so this second access must not call GetData again; reads stays at a
  // single 7.
  items.GetItem(7);
  EXPECT_EQ(reads, std::vector<int>{7});
  EXPECT_EQ(refreshesInHandler, 0);
  EXPECT_FALSE(items.GetIsItemExist(6));
  EXPECT_EQ(items.IndexOf(items.GetItem(7)), 7);
  EXPECT_EQ(items.Add(), nullptr);  // a slot, no item
  EXPECT_EQ(items.AddObject(nullptr), nullptr);
  // The two calls above add one slot between them, taking the count from 1000 to 1001. The last
  // valid index is then 1000, and 1001 throws.
  EXPECT_EQ(items.Count(), 1001);
  EXPECT_THROW(items.GetItem(1001), EListError);
}

TEST_F(Model, OwnerDataDeleteKeepsTheReadItemUntilClear) {
  items.SetOwnerMode(true);
  items.SetCount(10);
  TKytListItem* read = items.GetItem(4);
  items.Delete(4);
  EXPECT_EQ(items.Count(), 9);
  // The slot is gone, so the item has no index any more, but its object stays in the base
  // collection and a pointer to it remains usable for now.
  EXPECT_EQ(items.IndexOf(read), -1);
  EXPECT_EQ(static_cast<TCollection&>(items).Count(), 1);
  EXPECT_EQ(owner.notices.back(), (Owner::Notice{MSG_LISTITEM, liDeleted, 4}));
  // Setting the count empties the base collection, so read must not be used after this line.
  items.SetCount(3);
  EXPECT_EQ(static_cast<TCollection&>(items).Count(), 0);
}

TEST_F(Model, IndexOfAForeignItemIsMinusOneAndItemsCopyOnlyItems) {
  items.Add()->SetCaption(u"a");
  TKytListItems other(&owner);
  TKytListItem* foreign = other.Add();
  foreign->SetCaption(u"b");
  foreign->SubItems()->Add(u"1 KB");
  // The foreign item has index 0 in its own collection, and items has an item 0 as well. Looking
  // at the index alone would wrongly answer 0.
  EXPECT_EQ(items.IndexOf(foreign), -1);
  items.AddItem(foreign);
  EXPECT_EQ(items.GetItem(1)->SubItems()->Strings(0), u"1 KB");
  TKytListColumn column(nullptr);
  EXPECT_THROW(items.GetItem(0)->Assign(&column), Exception);
}

TEST_F(Model, ItemChangesReachTheChangedHookOrRefreshOutsideAnUpdate) {
  TKytListItem* item = items.Add();
  int changed = 0;
  // While the hook is set, a change calls it and leaves the owner unrefreshed: two setters, two
  // calls, no refresh.
  items.OnChanged = [&] { ++changed; };
  const int before = owner.refreshes;
  item->SetCaption(u"renamed");
  item->SetData(&changed);
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(owner.refreshes, before);
  // Inside the update neither change refreshes the owner. EndUpdate makes up for both with one
  // refresh, even though the hook is still set.
  items.BeginUpdate();
  item->SetChecked(true);
  item->SubItems()->Add(u"x");
  EXPECT_EQ(owner.refreshes, before);
  items.EndUpdate();
  EXPECT_EQ(owner.refreshes, before + 1);
  item->SetImage(1, 5);  // neither image nor state
  EXPECT_EQ(item->ImageIndex(), -1);
  EXPECT_EQ(item->StateIndex(), -1);
}

}  // namespace
