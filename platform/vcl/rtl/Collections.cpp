/*
 * Keeps an ordered list that owns its items and reports changes through Update. Items join and
 * leave through SetCollection, which has the list insert or remove them, so the list and the
 * item's back pointer change together. Deleting an item therefore also takes it out of its list.
 * BeginUpdate and EndUpdate nest, and Update is held back until their count is zero again.
 */
#include "platform/vcl/rtl/Collections.h"

#include <algorithm>
#include <utility>

#include "platform/vcl/rtl/SysUtils.h"

TCollectionItem::TCollectionItem(TCollection* Collection) { SetCollection(Collection); }

TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

void TCollectionItem::SetCollection(TCollection* Value) {
  if (collection_ == Value) return;
  if (collection_ != nullptr) collection_->RemoveItem(this);
  if (Value != nullptr) Value->InsertItem(this);
}

int TCollectionItem::Index() const {
  if (collection_ == nullptr) return -1;
  auto& items = collection_->items_;
  return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int Value) {
  int current = Index();
  if (current < 0 || current == Value) return;
  auto& items = collection_->items_;
  if (Value < 0 || Value >= static_cast<int>(items.size()))
    throw EListError(u"List index out of bounds (" + IntToStr(Value) + u")");
  // Value is the final position: in A, B, C, D, moving A to 2 gives B, C, A, D.
  items.erase(items.begin() + current);
  items.insert(items.begin() + Value, this);
  Changed(true);
}

void TCollectionItem::Changed(bool AllItems) {
  if (collection_ != nullptr && collection_->updateCount_ == 0)
    collection_->Update(AllItems ? nullptr : this);
}

String TCollectionItem::GetDisplayName() { return ClassName(); }

TPersistent* TCollectionItem::GetOwner() { return collection_; }

TCollection::TCollection(TCollectionItemClass ItemClass) : itemClass_(std::move(ItemClass)) {}

TCollection::~TCollection() {
  // Keeps the count above zero through Clear's own begin and end, so Update isn't called on a
  // half-destroyed object.
  updateCount_ = 1;
  Clear();
}

TCollectionItem* TCollection::Add() { return itemClass_(this); }

TCollectionItem* TCollection::Insert(int Index) {
  TCollectionItem* item = Add();
  // The new item already counts when the index is checked, so the old count is a valid Index and
  // means the end.
  item->SetIndex(Index);
  return item;
}

void TCollection::Delete(int Index) {
  TCollectionItem* item = Items(Index);
  Notify(item, cnDeleting);
  delete item;
}

void TCollection::Clear() {
  if (items_.empty()) return;
  // Each delete below shortens items_ through the item's destructor; the loop relies on that.
  // Update then runs once instead of once per item.
  BeginUpdate();
  while (!items_.empty()) delete items_.back();
  EndUpdate();
}

void TCollection::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TCollection*>(Source);
  if (source == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    Clear();
    for (int i = 0; i < source->Count(); ++i) Add()->Assign(source->Items(i));
  } catch (...) {
    // The count must come down on failure too, or Update would stay blocked.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCollection::BeginUpdate() { ++updateCount_; }

void TCollection::EndUpdate() {
  --updateCount_;
  Changed();
}

TCollectionItem* TCollection::FindItemID(int ID) {
  for (TCollectionItem* item : items_)
    if (item->id_ == ID) return item;
  return nullptr;
}

TCollectionItem* TCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return items_[Index];
}

void TCollection::Exchange(int Index1, int Index2) {
  // Called only for the bounds check, which throws before anything is swapped.
  Items(Index1);
  Items(Index2);
  std::swap(items_[Index1], items_[Index2]);
}

void TCollection::Changed() {
  if (updateCount_ == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* Item) {
  items_.push_back(Item);
  Item->collection_ = this;
  // Ids count up and aren't given out again after a removal, so an id still finds its item after a
  // reorder.
  Item->id_ = nextId_++;
  Notify(Item, cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  // Sent while the item is still in the list, so its Index is still valid for the receiver.
  Notify(Item, cnExtracting);
  // From the back: clearing removes the last item each time.
  items_.erase(std::find(items_.rbegin(), items_.rend(), Item).base() - 1);
  Item->collection_ = nullptr;
  Changed();
}
