#pragma once
// The check list box's items: a string list whose every string carries a check mark, a selection
// flag and one user object, telling its owner about each change through three callbacks.

#include <functional>
#include <memory>

#include "platform/vcl/rtl/StringList.h"

// One item's record, made and freed by the list.
class TStringExt : public TObject {
 public:
  bool Checked = true;
  bool Selected = false;
  TObject* Object = nullptr;  // not owned
};

class TCheckListItems : public TStrings {
 public:
  TCheckListItems();
  // Frees every record; the owner clears the list first to hear of the selected items.
  ~TCheckListItems() override;

  // Add and AddObject return the index where S landed: its sorted place in a sorted list, or
  // the index of the string a sorted list already holds (nothing is added then).
  int Add(const String& S) override;
  int AddObject(const String& S, TObject* AObject) override;
  void Insert(int Index, const String& S) override;
  void InsertObject(int Index, const String& S, TObject* AObject) override;
  void Delete(int Index) override;
  void Clear() override;
  // Strings only: every item comes back checked, unselected and without an object.
  void Assign(TPersistent* Source) override;

  bool GetChecked(int Index);
  bool GetSelected(int Index);
  void SetSelected(int Index, bool Value);
  void ToggleChecked(int Index);
  void ToggleSelected(int Index);
  bool Sorted() const { return FList->Sorted(); }
  void SetSorted(bool Value) { FList->SetSorted(Value); }
  TDuplicates Duplicates() const { return FList->Duplicates(); }
  void SetDuplicates(TDuplicates Value) { FList->SetDuplicates(Value); }

  // The index the latest change touched; the owner sets -1 once it has handled it.
  int LastChanged = 0;
  // After a change of the structure: -1 an item was added at the end, -2 the list was cleared or
  // assigned, else the index inserted at or deleted.
  std::function<void(int Index)> OnItemsChange;
  std::function<void(int Index, bool Selected)> OnSelectChange;
  std::function<void(int Index)> OnCheckChange;

 protected:
  String Get(int Index) override { return FList->Strings(Index); }
  int GetCount() override { return FList->Count(); }
  TObject* GetObject(int Index) override { return Record(Index)->Object; }
  // A sorted list refuses before anything changes; else the string is replaced by a new item
  // keeping the old one's object.
  void Put(int Index, const String& S) override;

 private:
  TStringExt* Record(int Index) { return static_cast<TStringExt*>(FList->Objects(Index)); }
  bool InRange(int Index) { return Index >= 0 && Index < GetCount(); }
  // Adds S with a new record at the end or its sorted place; the index, and whether it was added.
  int AddRecord(const String& S, TObject* AObject, bool& Added);
  void InsertRecord(int Index, const String& S, TObject* AObject);
  void Report(int Index);

  std::unique_ptr<TStringList> FList;
};
