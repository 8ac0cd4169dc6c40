#pragma once
// The list view: items with a caption, sub-items (with objects), image and data, in columns
// (the report style) or as one column (the other styles); owner data (OnData fills the rows
// that are painted or asked for), sorting through OnCompare, custom drawing of items and
// sub-items on the view's Canvas, editing captions in place. Mouse and keys reach the view's
// window procedure first: a message a replaced WindowProc swallows neither selects nor starts
// a drag.

#include <memory>
#include <vector>

#include "platform/vcl/Canvas.h"
#include "platform/vcl/ItemViews.h"

class QPainter;
class QRect;
class TCustomImageList;
class TChangeLink;
class TCustomListView;
class TListItems;
class TStrings;
class TStringList;
struct ListViewHost;

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum TDisplayCode { drBounds, drIcon, drLabel, drSelectBounds };
enum TItemChange { ctText, ctImage, ctState };
enum class TItemState { isNone, isCut, isDropHilited, isFocused, isSelected, isActivating };
using TItemStates = TSet<TItemState>;
constexpr auto isNone = TItemState::isNone, isCut = TItemState::isCut,
               isDropHilited = TItemState::isDropHilited, isFocused = TItemState::isFocused,
               isSelected = TItemState::isSelected, isActivating = TItemState::isActivating;
enum TSearchDirection { sdLeft, sdRight, sdAbove, sdBelow, sdAll };

class TListItem : public TPersistent {
 public:
  explicit TListItem(TListItems* AOwner);
  ~TListItem() override;

  TListItems* Owner() const { return owner_; }
  TCustomListView* ListView() const;
  int Index() const { return index_; }
  const String& Caption() const { return caption_; }
  void SetCaption(const String& Value);
  // Texts of the columns after the first; each may carry an object.
  TStrings* SubItems() const;
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int Value);
  void* Data() const { return data_; }
  void SetData(void* Value);
  bool Selected() const;
  void SetSelected(bool Value);
  bool Focused() const;
  void SetFocused(bool Value);
  TRect DisplayRect(TDisplayCode Code) const;
  void MakeVisible(bool PartialOK);
  bool EditCaption();
  void CancelEdit();
  void Delete();
  void Update();
  // Caption, sub-items with their objects, image and data.
  void Assign(TPersistent* Source) override;

 private:
  friend class TListItems;
  friend class TCustomListView;
  TListItems* owner_;
  int index_ = -1;
  String caption_;
  TStringList* subItems_;
  int imageIndex_ = -1;
  void* data_ = nullptr;
};

class TListItems : public TPersistent {
 public:
  explicit TListItems(TCustomListView* AOwner);
  ~TListItems() override;

  TCustomListView* Owner() const { return owner_; }
  int Count() const;
  // Owner data: the number of rows.
  void SetCount(int Value);
  // The item at Index; with owner data a row filled by OnData, valid until the next call.
  TListItem* Item(int Index);
  TListItem* operator[](int Index) { return Item(Index); }
  TListItem* Add();
  TListItem* Insert(int Index);
  int IndexOf(TListItem* Value) const;
  void Delete(int Index);
  void Clear();
  void BeginUpdate();
  void EndUpdate();

 private:
  friend class TListItem;
  friend class TCustomListView;
  TCustomListView* owner_;
  std::vector<TListItem*> items_;
  std::unique_ptr<TListItem> row_;  // the owner-data row
  int count_ = 0;                   // owner data
  int updateCount_ = 0;
  bool filling_ = false;  // OnData is filling the owner-data row
};

class TListColumn : public TPersistent {
 public:
  TListColumn(TCustomListView* AOwner, int AIndex) : owner_(AOwner), index_(AIndex) {}
  int Index() const { return index_; }
  const String& Caption() const { return caption_; }
  void SetCaption(const String& Value);
  int Width() const { return width_; }
  void SetWidth(int Value);
  // Where the column's header and its sub-item texts stand; the first column's texts stay at the
  // left, after the item's picture.
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);

 private:
  friend class TCustomListView;
  TCustomListView* owner_;
  int index_;
  String caption_;
  int width_ = 50;
  TAlignment alignment_ = taLeftJustify;
};

class TListColumns : public TPersistent {
 public:
  explicit TListColumns(TCustomListView* AOwner) : owner_(AOwner) {}
  ~TListColumns() override;
  TListColumn* Add();
  int Count() const { return static_cast<int>(columns_.size()); }
  TListColumn* Items(int Index) const { return columns_.at(Index); }
  void Clear();

 private:
  TCustomListView* owner_;
  std::vector<TListColumn*> columns_;
};

using TLVOwnerDataEvent = std::function<void(TObject* Sender, TListItem* Item)>;
using TLVCompareEvent = std::function<void(TObject* Sender, TListItem* Item1, TListItem* Item2,
                                           int Data, int& Compare)>;
using TLVCustomDrawItemEvent = std::function<void(TCustomListView* Sender, TListItem* Item,
                                                  TCustomDrawState State, bool& DefaultDraw)>;
using TLVCustomDrawSubItemEvent =
    std::function<void(TCustomListView* Sender, TListItem* Item, int SubItem,
                       TCustomDrawState State, bool& DefaultDraw)>;
using TLVEditingEvent = std::function<void(TObject* Sender, TListItem* Item, bool& AllowEdit)>;
using TLVEditedEvent = std::function<void(TObject* Sender, TListItem* Item, String& S)>;
using TLVSelectItemEvent = std::function<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVChangeEvent = std::function<void(TObject* Sender, TListItem* Item, TItemChange Change)>;
using TLVColumnClickEvent = std::function<void(TObject* Sender, TListColumn* Column)>;
using TLVDeletedEvent = std::function<void(TObject* Sender, TListItem* Item)>;

class TCustomListView : public TWinControl {
 public:
  explicit TCustomListView(TComponent* AOwner);
  ~TCustomListView() override;

  TListItems* Items() const { return items_.get(); }
  TListColumns* Columns() const { return columns_.get(); }
  TViewStyle ViewStyle() const { return viewStyle_; }
  void SetViewStyle(TViewStyle Value);
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool Value);
  bool RowSelect() const { return rowSelect_; }
  void SetRowSelect(bool Value);
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool Value);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool Value) { readOnly_ = Value; }
  bool ShowColumnHeaders() const { return showColumnHeaders_; }
  void SetShowColumnHeaders(bool Value);
  bool ColumnClick() const { return columnClick_; }
  void SetColumnClick(bool Value);
  bool OwnerData() const { return ownerData_; }
  void SetOwnerData(bool Value);
  TSortType SortType() const { return sortType_; }
  void SetSortType(TSortType Value);
  TCustomImageList* SmallImages() const { return smallImages_; }
  void SetSmallImages(TCustomImageList* Value);
  TCustomImageList* LargeImages() const { return largeImages_; }
  void SetLargeImages(TCustomImageList* Value);
  TCanvas* Canvas() const { return canvas_.get(); }

  // The first selected item, or null; setting selects only that item.
  TListItem* Selected();
  void SetSelected(TListItem* Value);
  int ItemIndex();
  void SetItemIndex(int Value);
  TListItem* ItemFocused();
  void SetItemFocused(TListItem* Value);
  int SelCount();
  TListItem* TopItem();
  int VisibleRowCount();
  TListItem* GetItemAt(int X, int Y);
  THitTests GetHitTestInfoAt(int X, int Y);
  // The next item after StartItem (from the first when null) with all of States.
  TListItem* GetNextItem(TListItem* StartItem, TSearchDirection Direction, TItemStates States);
  bool IsEditing() const;
  bool AlphaSort();
  void ClearSelection();
  void SelectAll();
  void Scroll(int DX, int DY);
  // The view's scroll range and position in pixels (what outside scroll bars follow).
  void GetScrollInfo(bool Vertical, int& Min, int& Max, int& Page, int& Pos);
  void SetScrollPos(bool Vertical, int Pos);
  // Whether the view's own scroll bar that way shows when needed (the default) or never, as when
  // an outside bar takes its place.
  void SetOwnScrollBar(bool Vertical, bool Shown);
  TNotifyEvent OnScroll;

  TLVOwnerDataEvent OnData;
  TLVCompareEvent OnCompare;
  TLVCustomDrawItemEvent OnCustomDrawItem;
  TLVCustomDrawSubItemEvent OnCustomDrawSubItem;
  TLVEditingEvent OnEditing;
  TLVEditedEvent OnEdited;
  TLVSelectItemEvent OnSelectItem;
  TLVChangeEvent OnChange;
  TLVColumnClickEvent OnColumnClick;
  TLVDeletedEvent OnDeletion;

  void WndProc(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;

 protected:
  // The view scrolled or its scroll range changed; fires OnScroll.
  virtual void Scrolled();
  void CreateWnd() override;
  void DestroyWnd() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TListItem;
  friend class TListItems;
  friend class TListColumn;
  friend class TListColumns;
  friend class ListModel;
  friend class ListDelegate;
  int RowCount() const;
  int RowHeight() const;
  void ApplyLook();
  void ApplyColumns();
  void ItemsChanged();
  void SetUpdating(bool On);
  void ItemsClearing();
  void ItemsCleared();
  void RowChanged(int Row);
  void RowInserting(int Row);
  void RowInserted();
  void RowRemoving(int Row);
  void RowRemoved();
  int ItemIndexFocused() const;
  bool RowSelected(int Row) const;
  void SelectRow(int Row, bool Selected);
  TRect ItemRect(int Row, TDisplayCode Code);
  void PaintRow(QPainter* Painter, const QRect& Row, int Index);
  bool EditRow(int Row);
  void EndEditing(bool Cancel);
  void Edited(int Row, const String& Text);
  void ScrollToRow(int Row);
  void SortItems();
  std::vector<int> SelectedRows() const;

  std::unique_ptr<TListItems> items_;
  std::unique_ptr<TListColumns> columns_;
  std::unique_ptr<TCanvas> canvas_;
  std::unique_ptr<ListViewHost> host_;
  std::unique_ptr<TChangeLink> imageLink_;
  bool ownScrollBars_[2] = {true, true};  // horizontal, vertical
  TViewStyle viewStyle_ = vsIcon;
  bool multiSelect_ = false;
  bool rowSelect_ = false;
  bool hideSelection_ = true;
  bool readOnly_ = false;
  bool showColumnHeaders_ = true;
  bool columnClick_ = true;
  bool ownerData_ = false;
  TSortType sortType_ = stNone;
  TCustomImageList* smallImages_ = nullptr;
  TCustomImageList* largeImages_ = nullptr;
};

class TListView : public TCustomListView {
 public:
  using TCustomListView::TCustomListView;
};
