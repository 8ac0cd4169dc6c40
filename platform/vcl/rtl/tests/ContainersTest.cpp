/*
 * Exercises the pointer list, the stack built over such a list, and collections whose items
 * announce their changes. The list and stack tests store small integers dressed as pointers. The
 * collection tests use an item with a caption and a collection that logs each Update call, so they
 * can check both the order of the items and how often, and for which item, a change was announced.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/rtl/Collections.h"
#include "platform/vcl/rtl/Lists.h"
#include "platform/vcl/rtl/SysUtils.h"

namespace {

// The result is only compared and must never be dereferenced.
void* Slot(std::intptr_t value) { return reinterpret_cast<void*>(value); }

TEST(List, InsertMoveSortAndBounds) {
  TList list;
  for (int v : {3, 1, 2}) list.Add(Slot(v));
  list.Insert(0, Slot(9));
  // The list goes from 9, 3, 1, 2 to 3, 1, 2, 9.
  list.Move(0, 3);
  EXPECT_EQ(list[3], Slot(9));
  list.Sort([](void* a, void* b) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(a) - reinterpret_cast<std::intptr_t>(b));
  });
  EXPECT_EQ(list.First(), Slot(1));
  EXPECT_EQ(list.Last(), Slot(9));
  // Remove returns the index the entry had: 2 was second in 1, 2, 3, 9.
  EXPECT_EQ(list.Remove(Slot(2)), 1);
  EXPECT_EQ(list.IndexOf(Slot(2)), -1);
  EXPECT_THROW(list.Get(3), EListError);
  EXPECT_THROW(list.Insert(5, nullptr), EListError);
  list.Add(nullptr);
  // Pack drops the null just added, bringing the count from 4 back to 3.
  list.Pack();
  EXPECT_EQ(list.Count(), 3);
}

TEST(Stack, PushPopAndUnderlyingList) {
  TStack stack;
  for (int v : {1, 2, 3, 4}) stack.Push(Slot(v));
  EXPECT_TRUE(stack.AtLeast(4));
  EXPECT_EQ(stack.Peek(), Slot(4));
  // Deleting from the middle leaves 1, 3, 4, so the pops below skip 2 but keep their order.
  stack.List().Delete(stack.List().IndexOf(Slot(2)));  // remove one given entry
  EXPECT_EQ(stack.Pop(), Slot(4));
  EXPECT_EQ(stack.Pop(), Slot(3));
  EXPECT_EQ(stack.Pop(), Slot(1));
  EXPECT_EQ(stack.Count(), 0);
  EXPECT_THROW(stack.Pop(), EListError);
}

class Column : public TCollectionItem {
 public:
  using TCollectionItem::TCollectionItem;
  String caption;
  void Assign(TPersistent* Source) override {
    if (auto* other = dynamic_cast<Column*>(Source)) {
      caption = other->caption;
      // False reports a change to this item alone, so Update receives the item and not null.
      Changed(false);
      return;
    }
    TCollectionItem::Assign(Source);
  }
  void Touch() { Changed(false); }
};

class Columns : public TCollection {
 public:
  Columns() : TCollection(CollectionItemClass<Column>()) {}
  std::vector<TCollectionItem*> updates;
  Column* At(int i) { return static_cast<Column*>(Items(i)); }

 protected:
  // A null Item stands for a change to the collection as a whole.
  void Update(TCollectionItem* Item) override { updates.push_back(Item); }
};

TEST(Collection, IndexSetterMovesAndChangesNotify) {
  Columns columns;
  auto* a = static_cast<Column*>(columns.Add());
  auto* b = static_cast<Column*>(columns.Add());
  auto* c = static_cast<Column*>(columns.Add());
  EXPECT_EQ(columns.updates.size(), 3u);  // one per added item, for all items
  // The order becomes c, a, b. Indexes follow the position, while IDs stay as given on adding: 0
  // for a, 1 for b, 2 for c.
  c->SetIndex(0);
  EXPECT_EQ(columns.At(0), c);
  EXPECT_EQ(a->Index(), 1);
  EXPECT_EQ(b->ID(), 1);
  EXPECT_EQ(columns.FindItemID(2), c);
  columns.updates.clear();
  b->Touch();
  EXPECT_EQ(columns.updates, (std::vector<TCollectionItem*>{b}));
  // The two touches inside the bracket are merged into one Update with null at EndUpdate, which
  // makes two entries with the earlier one for b.
  columns.BeginUpdate();
  a->Touch();
  b->Touch();
  columns.EndUpdate();
  EXPECT_EQ(columns.updates.back(), nullptr);
  EXPECT_EQ(columns.updates.size(), 2u);
  EXPECT_EQ(a->DisplayName(), u"Column");
  // The order is now c, new, a, b; deleting b leaves three items, so index 3 is out of range.
  EXPECT_EQ(columns.Insert(1)->Index(), 1);
  delete b;
  EXPECT_EQ(columns.Count(), 3);
  EXPECT_THROW(columns.Items(3), EListError);
  columns.updates.clear();
  // Swaps c and a around the new item without calling Update.
  columns.Exchange(0, 2);
  EXPECT_EQ(columns.At(0), a);
  EXPECT_EQ(c->Index(), 2);
  EXPECT_TRUE(columns.updates.empty());
  EXPECT_THROW(columns.Exchange(0, 3), EListError);
  EXPECT_EQ(columns.At(0), a);
}

TEST(Collection, AssignCopiesItemsThroughTheirAssign) {
  Columns source, copy;
  static_cast<Column*>(source.Add())->caption = u"Name";
  static_cast<Column*>(source.Add())->caption = u"Size";
  // This item must be replaced by Assign, not added to: the count below is 2, not 3.
  copy.Add();
  copy.Assign(&source);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.At(1)->caption, u"Size");
  EXPECT_THROW(copy.Assign(nullptr), EConvertError);
}

TEST(Collection, FreeingAnyItemKeepsTheOthersInOrder) {
  struct Case {
    int freed;
    std::vector<String> left;
  };
  // Covers the first, an inner and the last position.
  for (const Case& c : {Case{0, {u"b", u"c", u"d"}}, Case{2, {u"a", u"b", u"d"}}, Case{3, {u"a", u"b", u"c"}}}) {
    Columns columns;
    for (const char16_t* caption : {u"a", u"b", u"c", u"d"}) static_cast<Column*>(columns.Add())->caption = caption;
    // Deleting an item takes it out of its collection, so the loop below meets no freed pointer.
    delete columns.Items(c.freed);
    std::vector<String> left;
    for (int i = 0; i < columns.Count(); ++i) left.push_back(columns.At(i)->caption);
    EXPECT_EQ(left, c.left) << c.freed;
  }
}

}  // namespace
