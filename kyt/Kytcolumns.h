#pragma once
// The model of the Kyt list view and the file browsers: columns and items in collections. They
// never paint; they tell their owner control about changes by refreshing it (Invalidate), by
// messages (WM_APP from columns, MSG_LISTITEM from items) and through three hooks on the item
// collection. In owner-data mode the item collection keeps one slot per virtual item and
// creates an item on its first read, filled by GetData.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/rtl/Collections.h"
#include "platform/vcl/rtl/StringList.h"

using TImageIndex = int;
using TWidth = unsigned;  // 0 .. 2147483647

class TKytListItem;

// Item notifications, sent to the owner with Perform: wParam one of the codes below.
constexpr UINT MSG_LISTITEM = 0x8064;
enum TKytListItemNotice : WPARAM {
  liInserted = 0,   // lParam the index
  liCleared = 1,    // lParam 0
  liDeleted = 2,    // lParam the index
  liEditCaption = 3,  // lParam the TKytListItem
  liGetRect = 4,    // lParam a TKytItemRectRecord*
  liGetVisible = 5  // lParam a TKytItemVisibleRecord*
};
struct TKytItemRectRecord {
  std::int32_t Reserved = 0;
  std::int32_t Index = 0;
  TRect Rect;  // filled by the owner
};
struct TKytItemVisibleRecord {
  bool Result = false;  // written by the owner
  std::int32_t Index = 0;
};
// Column notices: WM_APP, wParam 0, lParam one of these.
enum TKytColumnNotice : LPARAM { lcMoved = 1, lcReplaced = 2, lcAdded = 3 };

using TDeleteItemEvent = std::function<void(TKytListItem* Item)>;
using TChangedEvent = std::function<void()>;
using TKytLVMakeVisibleEvent = std::function<void(int Index)>;
using TKytLVOwnerDataEvent = std::function<void(TObject* Sender, TKytListItem* Item, int Index)>;

class TKytListColumns;

class TKytListColumn : public TCollectionItem {
 public:
  explicit TKytListColumn(TCollection* Collection);
  ~TKytListColumn() override;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TImageIndex ImageIndex() const { return FImageIndex; }
  void SetImageIndex(TImageIndex Value);
  TWidth MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(TWidth Value);
  TWidth MinWidth() const { return FMinWidth; }
  void SetMinWidth(TWidth Value);
  TWidth Width() const { return FWidth; }
  void SetWidth(TWidth Value);
  int Tag = 0;

  void SetIndex(int Value) override;
  void Assign(TPersistent* Source) override;

 protected:
  String GetDisplayName() override;
  // "WidthType" (one int32, the width) is stored only for a width of 0.
  void DefineProperties(TFiler* Filer) override;

 private:
  TKytListColumns* Columns() const;
  void RefreshOwner();

  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = false;
  String FCaption;
  TImageIndex FImageIndex = -1;
  TWidth FMaxWidth = 0;
  TWidth FMinWidth = 0;
  TWidth FWidth = 50;
};

class TKytListColumns : public TCollection {
 public:
  explicit TKytListColumns(TWinControl* AOwner);
  // The columns go while this is still their collection: each asks it on the way out.
  ~TKytListColumns() override { Clear(); }

  TKytListColumn* GetItem(int Index) const { return static_cast<TKytListColumn*>(Items(Index)); }
  // Assigns Value into the column at Index.
  void SetItem(int Index, TKytListColumn* Value);
  TKytListColumn* Add();
  TWinControl* Owner() const { return FOwner; }
  void RefreshOwner();

 protected:
  void Update(TCollectionItem* Item) override;
  TPersistent* GetOwner() override;

 private:
  TWinControl* FOwner;
};

class TKytListItems;

class TKytListItem : public TCollectionItem {
 public:
  explicit TKytListItem(TCollection* Collection);
  ~TKytListItem() override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool Focused() const { return FFocused; }
  void SetFocused(bool Value);
  bool Selected() const { return FSelected; }
  void SetSelected(bool Value);
  TImageIndex ImageIndex() const { return FImageIndex; }
  void SetImageIndex(TImageIndex Value) { SetImage(0, Value); }
  TImageIndex StateIndex() const { return FStateIndex; }
  void SetStateIndex(TImageIndex Value) { SetImage(2, Value); }
  // Index 0: ImageIndex, 2: StateIndex; others change nothing.
  void SetImage(int Index, TImageIndex Value);
  TStringList* SubItems() const { return FSubItems; }
  void SetSubItems(TStrings* Value);
  void* Data() const { return FData; }
  void SetData(void* Value);

  void SetIndex(int Value) override;
  int GetIndex() const;
  void Assign(TPersistent* Source) override;
  void Update();
  // Frees the item after OnDeleteItem (nothing in owner-data mode).
  void Delete();
  void MakeVisible();
  bool EditCaption();
  bool GetVisible();
  TRect GetRect();

 protected:
  String GetDisplayName() override;

 private:
  TKytListItems* Items() const;
  void Changed();  // OnChanged of the collection, else a refresh

  String FCaption;
  bool FChecked = false;
  bool FFocused = false;
  bool FSelected = false;
  TImageIndex FImageIndex = -1;
  TImageIndex FStateIndex = -1;
  TStringList* FSubItems;
  void* FData = nullptr;
};

class TKytListItems : public TCollection {
 public:
  explicit TKytListItems(TWinControl* AOwner);
  ~TKytListItems() override;

  TKytListItem* Add();
  TKytListItem* AddItem(TKytListItem* Item);
  TKytListItem* AddObject(void* Data);
  TKytListItem* Insert(int Index);
  TKytListItem* InsertItem(TKytListItem* Item, int Index);
  TKytListItem* InsertObject(void* Data, int Index);
  void Clear();
  void Delete(int Index);
  int IndexOf(const TKytListItem* Item) const;
  int GetCount() const;
  int Count() const { return GetCount(); }
  // Owner-data mode only: n empty slots, every item freed, no notice.
  void SetCount(int Value);
  TKytListItem* GetItem(int Index);
  void SetItem(int Index, TKytListItem* Item);
  bool GetIsItemExist(int Index) const;
  // The item in slot Index without reading it: null for a slot never read.
  TKytListItem* Existing(int Index) const;
  void Assign(TPersistent* Source) override;

  void BeginUpdate() override;
  void EndUpdate() override;
  void EndUpdate_NoRefresh();
  void UpdateItems();
  int ItemsUpdateCount() const { return FUpdateCount; }

  bool OwnerMode() const { return FOwnerMode; }
  void SetOwnerMode(bool Value) { FOwnerMode = Value; }
  TWinControl* Owner() const { return FOwner; }

  TKytLVOwnerDataEvent GetData;
  TDeleteItemEvent OnDeleteItem;
  TKytLVMakeVisibleEvent OnMakeVisible;
  TChangedEvent OnChanged;

 protected:
  void Update(TCollectionItem* Item) override;
  TPersistent* GetOwner() override;

 private:
  friend class TKytListItem;
  TKytListItem* NewItem();
  LRESULT Notice(WPARAM Code, LPARAM Value);
  void RefreshOwner();
  void CheckSlot(int Index) const;

  TWinControl* FOwner;
  int FUpdateCount = 0;
  bool FOwnerMode = false;
  std::vector<TKytListItem*> FSlots;
};
