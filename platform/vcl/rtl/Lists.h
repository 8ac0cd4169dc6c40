#pragma once
// TList, the untyped pointer list, and TStack, a last-in-first-out list on top of one.

#include <vector>

#include "platform/vcl/rtl/SysObject.h"

enum TListNotification { lnAdded, lnExtracted, lnDeleted };
using TListSortCompare = int (*)(void* Item1, void* Item2);

class TList : public TObject {
 public:
  ~TList() override;

  int Add(void* Item);
  void Insert(int Index, void* Item);
  void Delete(int Index);
  int Remove(void* Item);  // index the item had, or -1
  void* Extract(void* Item);
  virtual void Clear();
  void Exchange(int Index1, int Index2);
  void Move(int CurIndex, int NewIndex);
  void Pack();  // drops nil entries
  void Sort(TListSortCompare Compare);
  int IndexOf(void* Item) const;
  void* First() const { return Get(0); }
  void* Last() const { return Get(Count() - 1); }

  int Count() const { return static_cast<int>(items_.size()); }
  void SetCount(int NewCount);
  int Capacity() const { return static_cast<int>(items_.capacity()); }
  void SetCapacity(int NewCapacity);
  void* Get(int Index) const;
  void Put(int Index, void* Item);
  void* operator[](int Index) const { return Get(Index); }

 protected:
  virtual void Notify(void*, TListNotification) {}

 private:
  void CheckIndex(int Index) const;
  std::vector<void*> items_;
};

class TStack : public TObject {
 public:
  int Count() const { return list_.Count(); }
  bool AtLeast(int ACount) const { return list_.Count() >= ACount; }
  void* Push(void* AItem);
  void* Pop();
  void* Peek() const;
  // The list under the stack, top last; its users remove given entries and empty it.
  TList& List() { return list_; }

 private:
  TList list_;
};
