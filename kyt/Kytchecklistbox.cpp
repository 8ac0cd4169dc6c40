/*
 * Wraps a string list whose object slots hold a TStringExt record for each item, with the caller's
 * object moved inside that record. Every path that adds a string must therefore supply a record,
 * and every path that drops one must free it, since the inner list does neither. Structural
 * changes set LastChanged first and then call OnItemsChange, so the owner can read both.
 */
#include "kyt/Kytchecklistbox.h"

#include "platform/vcl/rtl/SysUtils.h"

TCheckListItems::TCheckListItems() : FList(std::make_unique<TStringList>()) {}

TCheckListItems::~TCheckListItems() {
  for (int i = 0; i < FList->Count(); ++i) delete Record(i);
}

// The local pointer owns the record until the list has taken it. An ignored duplicate leaves the
// count as it was, say 3 before and after, so the record is freed on return; an exception frees it
// too.
int TCheckListItems::AddRecord(const String& S, TObject* AObject, bool& Added) {
  auto record = std::make_unique<TStringExt>();
  record->Object = AObject;
  const int before = FList->Count();
  const int index = FList->AddObject(S, record.get());  // raises for a refused duplicate
  Added = FList->Count() > before;
  if (Added) record.release();
  return index;
}

// With four items, index 3 is reported as -1, while a string sorted into place 1 is reported as 1.
void TCheckListItems::Report(int Index) {
  if (OnItemsChange) OnItemsChange(Index == GetCount() - 1 ? -1 : Index);
}

int TCheckListItems::Add(const String& S) {
  const bool wasEmpty = GetCount() == 0;
  bool added = false;
  const int index = AddRecord(S, nullptr, added);
  if (!added) return index;
  LastChanged = index;
  // The first string added to an empty list becomes selected, and the owner hears of that before
  // it hears of the new item. AddObject selects nothing.
  if (wasEmpty) {
    Record(0)->Selected = true;
    if (OnSelectChange) OnSelectChange(0, true);
  }
  Report(index);
  return index;
}

int TCheckListItems::AddObject(const String& S, TObject* AObject) {
  bool added = false;
  const int index = AddRecord(S, AObject, added);
  if (!added) return index;
  LastChanged = index;
  Report(index);
  return index;
}

void TCheckListItems::InsertRecord(int Index, const String& S, TObject* AObject) {
  auto record = std::make_unique<TStringExt>();
  record->Object = AObject;
  FList->InsertObject(Index, S, record.get());  // a sorted list raises
  record.release();
  LastChanged = Index;
  // Needs no test for the end: the index named an existing item, so the new one always has another
  // after it.
  if (OnItemsChange) OnItemsChange(Index);
}

void TCheckListItems::Insert(int Index, const String& S) {
  if (!InRange(Index)) {
    Add(S);
    return;
  }
  InsertRecord(Index, S, nullptr);
}

// An index outside the list appends. Put relies on this for the last item: once the old one is
// deleted, its index equals the count.
void TCheckListItems::InsertObject(int Index, const String& S, TObject* AObject) {
  if (!InRange(Index)) {
    AddObject(S, AObject);
    return;
  }
  InsertRecord(Index, S, AObject);
}

void TCheckListItems::Delete(int Index) {
  if (!InRange(Index)) return;
  // Told before the removal, while Index still names the selected item; OnItemsChange follows when
  // Index already names the next one.
  if (Record(Index)->Selected && OnSelectChange) OnSelectChange(Index, false);
  delete Record(Index);
  FList->Delete(Index);
  LastChanged = Index;
  if (OnItemsChange) OnItemsChange(Index);
}

void TCheckListItems::Clear() {
  for (int i = 0; i < GetCount(); ++i) {
    if (Record(i)->Selected && OnSelectChange) OnSelectChange(i, false);
    delete Record(i);
    FList->SetObjects(i, nullptr);
  }
  FList->Clear();
  LastChanged = 0;
  if (OnItemsChange) OnItemsChange(-2);
}

void TCheckListItems::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TStrings*>(Source);
  if (!source) {
    TPersistent::Assign(Source);  // raises before anything is freed
    return;
  }
  // Assigning the list to itself would free the records and lose every mark, so it stops here.
  if (source == this) return;
  for (int i = 0; i < GetCount(); ++i) {
    delete Record(i);
    FList->SetObjects(i, nullptr);
  }
  FList->Assign(source);
  // The copy may have brought the source's own objects into the slots, which Record would wrongly
  // cast, so each slot gets a fresh record. An empty source leaves LastChanged at -1.
  for (int i = 0; i < FList->Count(); ++i) FList->SetObjects(i, new TStringExt);
  LastChanged = GetCount() - 1;
  if (OnItemsChange) OnItemsChange(-2);
}

// Checked up front because the inherited Put deletes the old item before inserting the new one,
// and a sorted list would refuse the insertion with the item already gone.
void TCheckListItems::Put(int Index, const String& S) {
  if (FList->Sorted()) Error(u"Operation not allowed on sorted list", 0);
  TStrings::Put(Index, S);
}

bool TCheckListItems::GetChecked(int Index) { return InRange(Index) && Record(Index)->Checked; }

bool TCheckListItems::GetSelected(int Index) { return InRange(Index) && Record(Index)->Selected; }

// Fires only on a real change, so setting the same value twice tells the owner once.
void TCheckListItems::SetSelected(int Index, bool Value) {
  if (!InRange(Index) || Record(Index)->Selected == Value) return;
  Record(Index)->Selected = Value;
  if (OnSelectChange) OnSelectChange(Index, Value);
}

void TCheckListItems::ToggleChecked(int Index) {
  if (!InRange(Index)) return;
  Record(Index)->Checked = !Record(Index)->Checked;
  if (OnCheckChange) OnCheckChange(Index);
}

void TCheckListItems::ToggleSelected(int Index) {
  if (!InRange(Index)) return;
  SetSelected(Index, !Record(Index)->Selected);
}
