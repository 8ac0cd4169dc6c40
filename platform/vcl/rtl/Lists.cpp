/*
 * Keeps an ordered array of untyped pointers and reports non-null items that come or go through
 * Notify, after the array has changed. Clear, Remove and a shrinking SetCount work through Delete
 * and so report as well, while Exchange, Move, Sort and Pack report nothing. TStack uses the end
 * of such a list as its top.
 */
#include "platform/vcl/rtl/Lists.h"

#include <algorithm>

#include "platform/vcl/rtl/SysUtils.h"

// A derived class's override of Notify is no longer reached from here.
TList::~TList() { Clear(); }

void TList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
}

int TList::Add(void* Item) {
  items_.push_back(Item);
  if (Item != nullptr) Notify(Item, lnAdded);
  return Count() - 1;
}

void TList::Insert(int Index, void* Item) {
  // Index may equal Count, which appends.
  if (Index < 0 || Index > Count())
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  items_.insert(items_.begin() + Index, Item);
  if (Item != nullptr) Notify(Item, lnAdded);
}

void TList::Delete(int Index) {
  CheckIndex(Index);
  void* item = items_[Index];
  items_.erase(items_.begin() + Index);
  if (item != nullptr) Notify(item, lnDeleted);
}

int TList::Remove(void* Item) {
  int index = IndexOf(Item);
  if (index >= 0) Delete(index);
  return index;
}

void* TList::Extract(void* Item) {
  int index = IndexOf(Item);
  if (index < 0) return nullptr;
  items_.erase(items_.begin() + index);
  Notify(Item, lnExtracted);
  return Item;
}

void TList::Clear() {
  while (!items_.empty()) Delete(Count() - 1);
  items_.shrink_to_fit();
}

void TList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(items_[Index1], items_[Index2]);
}

void TList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  // Both indexes are checked before the array is touched. NewIndex is the final position: Move(0,
  // 2) on A, B, C, D gives B, C, A, D.
  CheckIndex(NewIndex);
  void* item = Get(CurIndex);
  items_.erase(items_.begin() + CurIndex);
  items_.insert(items_.begin() + NewIndex, item);
}

void TList::Pack() {
  // Going backwards, an erase shifts only items already looked at.
  for (int i = Count() - 1; i >= 0; --i)
    if (items_[i] == nullptr) items_.erase(items_.begin() + i);
}

void TList::Sort(TListSortCompare Compare) {
  // Items that compare equal keep their order.
  std::stable_sort(items_.begin(), items_.end(),
                   [Compare](void* a, void* b) { return Compare(a, b) < 0; });
}

int TList::IndexOf(void* Item) const {
  auto found = std::find(items_.begin(), items_.end(), Item);
  return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

void TList::SetCount(int NewCount) {
  if (NewCount < 0) throw EListError(u"List count out of bounds (" + IntToStr(NewCount) + u")");
  while (Count() > NewCount) Delete(Count() - 1);
  // Growing adds null items, which are not reported.
  items_.resize(NewCount, nullptr);
}

void TList::SetCapacity(int NewCapacity) {
  if (NewCapacity < Count())
    throw EListError(u"List capacity out of bounds (" + IntToStr(NewCapacity) + u")");
  items_.reserve(NewCapacity);
}

void* TList::Get(int Index) const {
  CheckIndex(Index);
  return items_[Index];
}

void TList::Put(int Index, void* Item) {
  CheckIndex(Index);
  void* old = items_[Index];
  items_[Index] = Item;
  // Putting the same pointer again still reports it as deleted, then added.
  if (old != nullptr) Notify(old, lnDeleted);
  if (Item != nullptr) Notify(Item, lnAdded);
}

void* TStack::Push(void* AItem) {
  list_.Add(AItem);
  return AItem;
}

void* TStack::Pop() {
  void* item = Peek();
  // A non-null item is reported as lnDeleted before the caller receives it.
  list_.Delete(list_.Count() - 1);
  return item;
}

void* TStack::Peek() const { return list_.Last(); }
