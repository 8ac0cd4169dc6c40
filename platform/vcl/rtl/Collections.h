#pragma once
// TCollection, an owned list of TCollectionItem objects of one item class, and the item base,
// which knows its collection and tells it about changes.

#include <functional>
#include <vector>

#include "platform/vcl/rtl/Persistent.h"

class TCollection;

class TCollectionItem : public TPersistent {
 public:
  // Joins Collection (when given) as its last item.
  explicit TCollectionItem(TCollection* Collection);
  ~TCollectionItem() override;

  TCollection* Collection() const { return collection_; }
  virtual void SetCollection(TCollection* Value);
  int ID() const { return id_; }
  int Index() const;
  // Moves the item to Value within its collection.
  virtual void SetIndex(int Value);
  String DisplayName() { return GetDisplayName(); }
  void SetDisplayName(const String& Value) { DoSetDisplayName(Value); }

 protected:
  // Asks the collection to update this item, or all of them when AllItems.
  void Changed(bool AllItems);
  virtual String GetDisplayName();
  virtual void DoSetDisplayName(const String&) { Changed(false); }
  TPersistent* GetOwner() override;

 private:
  friend class TCollection;
  TCollection* collection_ = nullptr;
  int id_ = 0;
};

enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

// Makes a new item of the collection's item class inside the given collection.
using TCollectionItemClass = std::function<TCollectionItem*(TCollection*)>;

template <class Item>
TCollectionItemClass CollectionItemClass() {
  return [](TCollection* collection) { return new Item(collection); };
}

class TCollection : public TPersistent {
 public:
  explicit TCollection(TCollectionItemClass ItemClass);
  ~TCollection() override;

  TCollectionItem* Add();
  TCollectionItem* Insert(int Index);
  void Delete(int Index);
  void Clear();
  void Assign(TPersistent* Source) override;
  virtual void BeginUpdate();
  virtual void EndUpdate();
  TCollectionItem* FindItemID(int ID);
  // Swaps the places of two items; notifies nothing.
  void Exchange(int Index1, int Index2);

  int Count() const { return static_cast<int>(items_.size()); }
  TCollectionItem* Items(int Index) const;
  // Copies Value into the item at Index.
  void SetItems(int Index, TCollectionItem* Value) { Items(Index)->Assign(Value); }
  TPersistent* Owner() { return GetOwner(); }
  const TCollectionItemClass& ItemClass() const { return itemClass_; }

 protected:
  // Called after a change while no update is running; Item is nullptr when all items changed.
  virtual void Update(TCollectionItem*) {}
  virtual void Notify(TCollectionItem*, TCollectionNotification) {}
  void Changed();
  int UpdateCount() const { return updateCount_; }

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* Item);
  void RemoveItem(TCollectionItem* Item);

  TCollectionItemClass itemClass_;
  std::vector<TCollectionItem*> items_;
  int nextId_ = 0;
  int updateCount_ = 0;
};
