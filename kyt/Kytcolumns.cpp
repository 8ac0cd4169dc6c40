// Columns and items of the Kyt list view.

#include "kyt/Kytcolumns.h"

#include <algorithm>

#include "platform/vcl/rtl/Filer.h"
#include "platform/vcl/rtl/Streams.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinUser.h"

// Columns.

TKytListColumn::TKytListColumn(TCollection* Collection) : TCollectionItem(Collection) {}

// Repaints only while the owner still has a window, so columns freed during teardown do not touch
// one that is gone.
TKytListColumn::~TKytListColumn() {
  if (TKytListColumns* columns = Columns(); columns && columns->Owner() && columns->Owner()->HandleAllocated())
    columns->RefreshOwner();
}

TKytListColumns* TKytListColumn::Columns() const { return static_cast<TKytListColumns*>(Collection()); }

void TKytListColumn::RefreshOwner() {
  if (TKytListColumns* columns = Columns()) columns->RefreshOwner();
}

void TKytListColumn::SetAlignment(TAlignment Value) {
  if (Index() == 0) return;  // the first column stays left aligned
  FAlignment = Value;
  // Passing false names this one item to the collection's Update, which repaints for a single item
  // and ignores a null one.
  Changed(false);
  RefreshOwner();
}

void TKytListColumn::SetAutoSize(bool Value) {
  FAutoSize = Value;
  RefreshOwner();
}

void TKytListColumn::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  RefreshOwner();
}

void TKytListColumn::SetImageIndex(TImageIndex Value) {
  FImageIndex = Value;
  RefreshOwner();
  if (TKytListColumns* columns = Columns(); columns && columns->Owner()) columns->Owner()->Perform(WM_APP, 0, lcMoved);
}

// The present width is not adjusted here; the limit takes effect when SetWidth next gets a
// different value. SetMinWidth works the same way.
void TKytListColumn::SetMaxWidth(TWidth Value) {
  FMaxWidth = Value;
  Changed(false);
}

void TKytListColumn::SetMinWidth(TWidth Value) {
  FMinWidth = Value;
  Changed(false);
}

void TKytListColumn::SetWidth(TWidth Value) {
  if (Value == FWidth) return;
  // With limits 20 and 100, a width of 5 becomes 20 and 150 becomes 100; a maximum of 0 means no
  // upper limit. The lower limit is tested first and so wins if the two conflict.
  if (Value < FMinWidth)
    Value = FMinWidth;
  else if (FMaxWidth != 0 && Value > FMaxWidth)
    Value = FMaxWidth;
  // Keeps the width within a signed 32-bit integer, the form DefineProperties writes.
  FWidth = std::min<TWidth>(Value, 2147483647u);
  RefreshOwner();
}

void TKytListColumn::SetIndex(int Value) {
  // The move is made first, so the owner finds the new order when lcMoved arrives.
  TCollectionItem::SetIndex(Value);
  RefreshOwner();
  if (TKytListColumns* columns = Columns(); columns && columns->Owner()) columns->Owner()->Perform(WM_APP, 0, lcMoved);
}

void TKytListColumn::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TKytListColumn*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  // Goes through the setters, so their rules hold: alignment is ignored for the first column, and
  // both limits are in place before the width they have to bound.
  SetAlignment(source->Alignment());
  SetAutoSize(source->AutoSize());
  SetCaption(source->Caption());
  SetImageIndex(source->ImageIndex());
  SetMaxWidth(source->MaxWidth());
  SetMinWidth(source->MinWidth());
  SetWidth(source->Width());
}

String TKytListColumn::GetDisplayName() { return FCaption.empty() ? TCollectionItem::GetDisplayName() : FCaption; }

void TKytListColumn::DefineProperties(TFiler* Filer) {
  TCollectionItem::DefineProperties(Filer);
  // The width goes out as four raw bytes, and only while it is 0. Reading accepts any value, takes
  // negatives as 0 and passes the result through SetWidth, so limits already read apply.
  Filer->DefineBinaryProperty(
      u"WidthType",
      [this](TStream* Stream) {
        std::int32_t width = 0;
        Stream->ReadBuffer(&width, sizeof width);
        SetWidth(static_cast<TWidth>(std::max(width, 0)));
      },
      [this](TStream* Stream) {
        const std::int32_t width = static_cast<std::int32_t>(FWidth);
        Stream->WriteBuffer(&width, sizeof width);
      },
      FWidth == 0);
}

TKytListColumns::TKytListColumns(TWinControl* AOwner)
    : TCollection(CollectionItemClass<TKytListColumn>()), FOwner(AOwner) {}

void TKytListColumns::SetItem(int Index, TKytListColumn* Value) {
  // Copies the values into the existing column; Value stays the caller's and pointers to the old
  // column remain valid.
  GetItem(Index)->Assign(Value);
  if (FOwner) FOwner->Perform(WM_APP, 0, lcReplaced);
}

TKytListColumn* TKytListColumns::Add() {
  auto* column = static_cast<TKytListColumn*>(TCollection::Add());
  // Sent once the column is in the collection, so the owner can already reach it while handling
  // the message.
  if (FOwner) FOwner->Perform(WM_APP, 0, lcAdded);
  return column;
}

void TKytListColumns::RefreshOwner() {
  if (FOwner) FOwner->Invalidate();
}

void TKytListColumns::Update(TCollectionItem* Item) {
  if (Item) RefreshOwner();
}

TPersistent* TKytListColumns::GetOwner() { return FOwner; }

// Items.

TKytListItem::TKytListItem(TCollection* Collection) : TCollectionItem(Collection), FSubItems(new TStringList) {
  // Any edit of the sub-item list, made through whatever reference, ends in Update and so respects
  // a running BeginUpdate.
  FSubItems->OnChange = [this](TObject*) { Update(); };
}

TKytListItem::~TKytListItem() { delete FSubItems; }

TKytListItems* TKytListItem::Items() const { return static_cast<TKytListItems*>(Collection()); }

void TKytListItem::Update() {
  if (TKytListItems* items = Items(); items && items->FUpdateCount == 0) items->RefreshOwner();
}

void TKytListItem::Changed() {
  TKytListItems* items = Items();
  // A handler takes the place of the repaint instead of adding to it. Only the caption and data
  // setters come this way; the state setters call Update directly.
  if (items && items->OnChanged)
    items->OnChanged();
  else
    Update();
}

void TKytListItem::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  Changed();
}

void TKytListItem::SetData(void* Value) {
  if (Value == FData) return;
  FData = Value;
  Changed();
}

void TKytListItem::SetChecked(bool Value) {
  if (Value == FChecked) return;
  FChecked = Value;
  Update();
}

void TKytListItem::SetFocused(bool Value) {
  if (Value == FFocused) return;
  FFocused = Value;
  Update();
}

void TKytListItem::SetSelected(bool Value) {
  if (Value == FSelected) return;
  FSelected = Value;
  Update();
}

void TKytListItem::SetImage(int Index, TImageIndex Value) {
  // Index 0 is the image and 2 the state image; any other index is silently ignored.
  TImageIndex* field = Index == 0 ? &FImageIndex : Index == 2 ? &FStateIndex : nullptr;
  if (!field || *field == Value) return;
  *field = Value;
  Update();
}

void TKytListItem::SetSubItems(TStrings* Value) {
  if (!Value) return;
  FSubItems->Assign(Value);
  Update();
}

void TKytListItem::SetIndex(int Value) {
  TCollectionItem::SetIndex(Value);
  Update();
}

// Asks the list because in owner-data mode the position is that of the slot, while the collection
// holds items in the order they were created.
int TKytListItem::GetIndex() const { return Items() ? Items()->IndexOf(this) : -1; }

void TKytListItem::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TKytListItem*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  // Writes the fields directly, so OnChanged is not raised and a single Update covers the whole
  // copy.
  FCaption = source->FCaption;
  FSubItems->BeginUpdate();  // one refresh below, not one per line
  FSubItems->Assign(source->FSubItems);
  FSubItems->EndUpdate();
  FImageIndex = source->FImageIndex;
  FStateIndex = source->FStateIndex;
  FChecked = source->FChecked;
  FFocused = source->FFocused;
  FSelected = source->FSelected;
  FData = source->FData;
  Update();
}

void TKytListItem::Delete() {
  TKytListItems* items = Items();
  // In owner-data mode the item stays alive, since the slots hold plain pointers to it. Otherwise
  // the handler sees the item intact and the pointer is dead once this returns.
  if (items && items->FOwnerMode) return;
  if (items && items->OnDeleteItem) items->OnDeleteItem(this);
  delete this;
}

void TKytListItem::MakeVisible() {
  if (TKytListItems* items = Items(); items && items->OnMakeVisible) items->OnMakeVisible(GetIndex());
}

bool TKytListItem::EditCaption() {
  // Perform returns only after the owner has handled the message, so a bare pointer can travel in
  // it. The result is true whatever the owner answers.
  if (TKytListItems* items = Items()) items->Notice(liEditCaption, reinterpret_cast<LPARAM>(this));
  return true;
}

bool TKytListItem::GetVisible() {
  TKytItemVisibleRecord record;
  record.Index = GetIndex();
  // The owner fills the record on this stack frame before Notice returns; without a list the
  // record's default result is given. GetRect works the same way.
  if (TKytListItems* items = Items()) items->Notice(liGetVisible, reinterpret_cast<LPARAM>(&record));
  return record.Result;
}

TRect TKytListItem::GetRect() {
  TKytItemRectRecord record;
  record.Index = GetIndex();
  if (TKytListItems* items = Items()) items->Notice(liGetRect, reinterpret_cast<LPARAM>(&record));
  return record.Rect;
}

String TKytListItem::GetDisplayName() { return FCaption.empty() ? TCollectionItem::GetDisplayName() : FCaption; }

TKytListItems::TKytListItems(TWinControl* AOwner) : TCollection(CollectionItemClass<TKytListItem>()), FOwner(AOwner) {}

// FSlots owns nothing. The items belong to the collection, whose own destructor frees them.
TKytListItems::~TKytListItems() { FSlots.clear(); }

TPersistent* TKytListItems::GetOwner() { return FOwner; }

LRESULT TKytListItems::Notice(WPARAM Code, LPARAM Value) { return FOwner ? FOwner->Perform(MSG_LISTITEM, Code, Value) : 0; }

void TKytListItems::RefreshOwner() {
  if (FOwner) FOwner->Invalidate();
}

void TKytListItems::UpdateItems() {
  if (FUpdateCount == 0) RefreshOwner();
}

void TKytListItems::Update(TCollectionItem* Item) {
  if (Item && FUpdateCount == 0) RefreshOwner();
}

void TKytListItems::BeginUpdate() { ++FUpdateCount; }

void TKytListItems::EndUpdate() {
  // A surplus call is ignored, so the count cannot go negative. In nested batches only the
  // outermost EndUpdate brings a repaint.
  if (FUpdateCount <= 0) return;
  --FUpdateCount;
  UpdateItems();
}

// Closes a batch without repainting, for callers who do that themselves or need none.
void TKytListItems::EndUpdate_NoRefresh() {
  if (FUpdateCount > 0) --FUpdateCount;
}

TKytListItem* TKytListItems::NewItem() { return static_cast<TKytListItem*>(TCollection::Add()); }

void TKytListItems::CheckSlot(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(FSlots.size()))
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
}

TKytListItem* TKytListItems::Add() {
  TKytListItem* item = nullptr;
  // Owner-data mode adds only an empty slot and returns null; the item is made when GetItem first
  // asks for it.
  if (FOwnerMode)
    FSlots.push_back(nullptr);
  else
    item = NewItem();
  UpdateItems();
  return item;
}

TKytListItem* TKytListItems::AddItem(TKytListItem* Item) {
  if (FOwnerMode) return nullptr;
  TKytListItem* item = NewItem();
  item->Assign(Item);
  UpdateItems();
  return item;
}

TKytListItem* TKytListItems::AddObject(void* Data) {
  if (FOwnerMode) return nullptr;
  TKytListItem* item = NewItem();
  item->SetData(Data);
  UpdateItems();
  return item;
}

TKytListItem* TKytListItems::Insert(int Index) {
  if (FOwnerMode) {
    // Here an index at or past the end is refused, while the other mode appends. With three
    // entries, Insert(3) does nothing in owner-data mode and adds a fourth item otherwise, without
    // liInserted.
    if (Index < 0 || Index >= GetCount()) return nullptr;
    FSlots.insert(FSlots.begin() + Index, nullptr);
    Notice(liInserted, Index);
    UpdateItems();
    return nullptr;
  }
  TKytListItem* item = nullptr;
  if (Index < 0 || Index >= GetCount()) {
    item = NewItem();
  } else {
    item = NewItem();
    // Calls the base version directly, passing over the item's own SetIndex and its refresh;
    // UpdateItems below does that once.
    item->TCollectionItem::SetIndex(Index);
    Notice(liInserted, Index);
  }
  UpdateItems();
  return item;
}

TKytListItem* TKytListItems::InsertItem(TKytListItem* Item, int Index) {
  if (FOwnerMode) return nullptr;
  // Cannot be null, because the only paths of Insert that return null belong to owner-data mode.
  TKytListItem* item = Insert(Index);
  item->Assign(Item);
  return item;
}

TKytListItem* TKytListItems::InsertObject(void* Data, int Index) {
  if (FOwnerMode) return nullptr;
  TKytListItem* item = Insert(Index);
  item->SetData(Data);
  return item;
}

void TKytListItems::Clear() {
  ++FUpdateCount;  // freeing items refreshes nothing
  TCollection::Clear();
  --FUpdateCount;
  // The slots point at items just freed, so they go before the owner is told and can ask for
  // anything.
  FSlots.clear();
  Notice(liCleared, 0);
  UpdateItems();
}

void TKytListItems::Delete(int Index) {
  if (FOwnerMode) {
    CheckSlot(Index);
    if (TKytListItem* item = FSlots[Index]) item->Delete();  // stays in the collection until Clear
    FSlots.erase(FSlots.begin() + Index);
  } else {
    static_cast<TKytListItem*>(Items(Index))->Delete();
  }
  // Sent after the removal, so Index already names the following entry, or the end of the list.
  Notice(liDeleted, Index);
  UpdateItems();
}

int TKytListItems::IndexOf(const TKytListItem* Item) const {
  if (!Item) return -1;
  // Without slots, membership is decided by the item's collection pointer. With them it takes a
  // search along the list, and an item whose slot was removed gives -1 though it still exists.
  if (!FOwnerMode) return Item->Collection() == this ? Item->Index() : -1;
  const auto found = std::find(FSlots.begin(), FSlots.end(), Item);
  return found == FSlots.end() ? -1 : static_cast<int>(found - FSlots.begin());
}

// In owner-data mode this is the number of slots, not of items created so far.
int TKytListItems::GetCount() const { return FOwnerMode ? static_cast<int>(FSlots.size()) : TCollection::Count(); }

void TKytListItems::SetCount(int Value) {
  // Applies to owner-data mode alone. Every item made so far is freed and all slots start empty,
  // even if the count stays the same; a negative count gives an empty list. Nothing is repainted
  // here.
  if (!FOwnerMode) return;
  ++FUpdateCount;
  TCollection::Clear();
  --FUpdateCount;
  std::vector<TKytListItem*>(static_cast<size_t>(std::max(Value, 0))).swap(FSlots);  // gives back a longer list's memory
}

// In owner-data mode items are made on first access: asking for entry 5 of 1000 creates one item,
// has GetData fill it and keeps it for later calls.
TKytListItem* TKytListItems::GetItem(int Index) {
  if (!FOwnerMode) return static_cast<TKytListItem*>(Items(Index));
  CheckSlot(Index);
  if (TKytListItem* item = FSlots[Index]) return item;
  TKytListItem* item = NewItem();
  // Stored before GetData runs, so a handler that asks for the same index gets this item instead
  // of starting another creation, and GetIndex works on it.
  FSlots[Index] = item;
  if (GetData) {
    ++FUpdateCount;  // what the handler sets refreshes nothing
    GetData(this, item, Index);
    // Tested because the handler may have lowered the count itself with EndUpdate.
    if (FUpdateCount > 0) --FUpdateCount;
  }
  return item;
}

// Never creates an item, so in owner-data mode the answer may be null for an entry not fetched
// yet.
TKytListItem* TKytListItems::Existing(int Index) const {
  if (!FOwnerMode) return static_cast<TKytListItem*>(Items(Index));
  CheckSlot(Index);
  return FSlots[Index];
}

void TKytListItems::SetItem(int Index, TKytListItem* Item) {
  if (FOwnerMode) {
    CheckSlot(Index);
    // GetData is not asked here, since Assign fills in the contents straight away.
    if (!FSlots[Index]) FSlots[Index] = NewItem();
    FSlots[Index]->Assign(Item);
  } else {
    Items(Index)->Assign(Item);
  }
  UpdateItems();
}

bool TKytListItems::GetIsItemExist(int Index) const {
  if (!FOwnerMode) return true;
  CheckSlot(Index);
  return FSlots[Index] != nullptr;
}

// Owner-data mode takes one empty slot per source item: the application fills them again.
void TKytListItems::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TKytListItems*>(Source);
  if (!source) {
    TCollection::Assign(Source);
    return;
  }
  // Copying a list onto itself would clear the source before it is read.
  if (source == this) return;
  if (FOwnerMode) {
    SetCount(source->GetCount());
    UpdateItems();
    return;
  }
  ++FUpdateCount;
  TCollection::Clear();
  // If the source is in owner-data mode, GetItem creates and fills each of its missing items, so
  // the copy is complete.
  for (int i = 0; i < source->GetCount(); ++i) NewItem()->Assign(source->GetItem(i));
  --FUpdateCount;
  UpdateItems();
}
