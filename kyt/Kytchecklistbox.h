#pragma once
// The check list box: its items, a string list whose every string carries a check mark, a
// selection flag and one user object, telling the box about each change through three callbacks;
// and the box showing them in one column or in columns scrolled a column at a time, with single,
// simple and extended selection by mouse and keys, drawn skinned, themed or plain.

#include <array>
#include <functional>
#include <memory>

#include "kyt/KytSkinned.h"
#include "kyt/Kyttypes.h"
#include "platform/vcl/rtl/StringList.h"

class TKytHScrollBar;
class TKytScrollBar;
class TKytVScrollBar;
class TTimer;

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

using TKytCheckListChangeEvent = std::function<void(TObject* Sender, int Index)>;
using TKytCheckListSelectEvent = std::function<void(TObject* Sender, int Index, bool Selected)>;
using TKytCheckListDrawItemEvent =
    std::function<void(TCanvas* ControlCanvas, int Index, const TRect& Rect, bool Selected)>;
using TKytCheckListShortCutEvent = std::function<void(TObject* Sender, TWMKey& Key)>;

class TKytCheckListBox : public TKytSkinned<TCustomControl> {
 public:
  explicit TKytCheckListBox(TComponent* AOwner);
  // Clears the items first, so OnSelect hears of every selected item.
  ~TKytCheckListBox() override;

  TCheckListItems* Items() const { return FItems.get(); }
  // Strings only (see TCheckListItems::Assign).
  void SetItems(TStrings* Value);
  TFont* HotFont() const { return FHotFont.get(); }
  void SetHotFont(TFont* Value);
  TKytBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TKytBorderStyle Value);
  // 0 one column with a vertical bar; more, that many columns shown with a horizontal bar.
  int Columns() const { return FColumns; }
  void SetColumns(int Value);
  int ItemIndex() const { return FItemIndex; }
  // Selects only Index (-1 for one outside the list) and scrolls it into view.
  void SetItemIndex(int Index);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value);
  bool Check() const { return FCheck; }
  void SetCheck(bool Value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool ExtendedSelect() const { return FExtendedSelect; }
  void SetExtendedSelect(bool Value);
  bool Gradient() const { return FGradient; }
  void SetGradient(bool Value);
  bool Sorted() const { return FItems->Sorted(); }
  void SetSorted(bool Value);
  TColor ActBorderColor() const { return FActBorderColor; }
  void SetActBorderColor(TColor Value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  TColor ScrollFaceColor() const { return FScrollFaceColor; }
  void SetScrollFaceColor(TColor Value);
  TColor ScrollFaceColorEnd() const { return FScrollFaceColorEnd; }
  void SetScrollFaceColorEnd(TColor Value);
  TColor ActScrollFaceColor() const { return FActScrollFaceColor; }
  void SetActScrollFaceColor(TColor Value);
  TColor ActScrollFaceColorEnd() const { return FActScrollFaceColorEnd; }
  void SetActScrollFaceColorEnd(TColor Value);
  TColor DownScrollFaceColor() const { return FDownScrollFaceColor; }
  void SetDownScrollFaceColor(TColor Value);
  TColor DownScrollFaceColorEnd() const { return FDownScrollFaceColorEnd; }
  void SetDownScrollFaceColorEnd(TColor Value);
  TColor FaceColor() const { return FFaceColor; }
  void SetFaceColor(TColor Value);
  TColor ActFaceColor() const { return FActFaceColor; }
  void SetActFaceColor(TColor Value);
  // The bars follow the box's container and postfix.
  void SetSkinContainer(TKytSkinContainer* Value);
  void SetSkinPostfix(const String& Value);

  // Lays the items out in rows and columns and sets the bars.
  void ReSize();
  // One item into the back buffer: check box, colours, text or OnDrawItem, focus rectangle.
  void ItemPaint(TCanvas* Canvas, const TRect& Rect, int Index, bool Focused, bool Hot, bool Checked, bool Selected);
  // The plain tick, three pixels thick, in a box whose top-left corner is (X + 1, Y + 1).
  static void DrawChecked(TCanvas* Canvas, TColor Color, int X, int Y);
  // The frame pieces over the parent's background and the masked check boxes, from the element.
  void GenerateSkinPictures();
  void ClearShiftFlags();

  // State a caller or test reads.
  int FocusIndex() const { return FFocusIndex; }
  int HotIndex() const { return FHotIndex; }
  // Whole items in a column (at least 1).
  int Rows() const { return FRows; }
  // From the control's edge to the items, and where the back buffer goes.
  int BorderWidth() const;
  int PaintOffset() const;
  // A built skin piece: 0-7 the frame (corners top-left, top-right, bottom-left, bottom-right;
  // edges top, bottom, left, right), 8-15 the active frame, 16-19 the masked check boxes
  // unchecked and checked over FaceColor, then over ActFaceColor. Null while not built.
  TBitmap* SkinPiece(int Slot) const { return FSkinPieces[Slot].get(); }
  bool Themed() const { return BindingThemed(); }
  TKytVScrollBar* VScrollBar() const { return FVScrollBar; }
  TKytHScrollBar* HScrollBar() const { return FHScrollBar; }
  TTimer* ScrollTimer() const { return FScrollTimer; }

  // Also for changes made in code.
  TKytCheckListChangeEvent OnChange;
  TKytCheckListSelectEvent OnSelect;
  TKytCheckListDrawItemEvent OnDrawItem;
  TKytCheckListShortCutEvent OnShortCut;

 protected:
  void SkinChanged() override;
  // Link 0 a frame of 16 pictures (32 masked), link 1 a check box with pictures 0 and 5 (and their
  // masks 10 and 15).
  bool FitsSkinElement(const TKytSkinElement& Element) const override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseWheelHandler(TMessage& Message) override;

 private:
  // Model and layout (KytCheckListLayout.cpp).
  void ItemsChanged(int Index);
  void ScrollIntoView(int Index);
  void ScrollChange();
  bool ColumnLayout() const { return FColumns > 0; }
  int Count() const { return FItems->Count(); }
  int VBarWidth() const;
  int HBarHeight() const;
  // Whether Index shows in the rows and columns in view.
  bool InView(int Index) const;
  void StoreBarColor(TColor& Field, TColor Value, void (TKytScrollBar::*Setter)(TColor));
  void DeselectAllBut(int Keep);
  // Sets Value on the items from First to Last, walking in that direction; indexes outside the
  // list are skipped.
  void SelectRange(int First, int Last, bool Value);

  // Input (KytCheckListInput.cpp).
  int HitItem(int X, int Y) const;
  bool InCheckZone(int X) const;
  // The free place right of and below the last column's items, while the last columns show.
  bool InEmptyLastColumn(int X, int Y) const;
  void ScrollZone(int Distance);
  void DragTo(int Index);
  void TimerExec();
  void WMKeyDown(TMessage& Message);
  void WMKeyUp(TMessage& Message);
  void CNKeyDown(TMessage& Message);
  void NavigateSimple(WORD Key);
  void NavigateRanges(WORD Key);

  // Drawing (KytCheckListPaint.cpp).
  bool ThemedChecks() const;
  void DrawCheckBox(TCanvas* Canvas, const TRect& Rect, bool Checked, bool Selected, TColor MarkColor);
  void PaintFrame(TBitmap* Buffer);

  std::unique_ptr<TCheckListItems> FItems;
  std::unique_ptr<TFont> FHotFont;
  TTimer* FScrollTimer;
  TKytVScrollBar* FVScrollBar;
  TKytHScrollBar* FHScrollBar;

  int FLastMouseX = -1;
  int FLastMouseY = -1;
  int FRows = 1;
  int FCheckSize = 11;
  int FMouseAnchor = 0;
  int FHotIndex = -1;
  int FKeyAnchor = 0;
  bool FShiftRange = false;
  bool FFocused = false;
  bool FMouseInside = false;
  bool FButtonDown = false;
  bool FCtrlFlag = false;
  bool FShiftFlag = false;
  bool FDragStarted = false;
  bool FDragValue = false;
  int FFocusIndex = 0;
  // The item count at the latest change: a grown list was inserted into.
  int FKnownCount = 0;
  std::array<std::unique_ptr<TBitmap>, 20> FSkinPieces;

  TKytBorderStyle FBorderStyle = sRect3D;
  int FColumns = 0;
  int FItemIndex = 0;
  int FItemHeight = 13;
  bool FCheck = true;
  bool FMultiSelect = false;
  bool FExtendedSelect = false;
  bool FGradient = false;
  TColor FActBorderColor = cl3DDkShadow;
  TColor FBorderColor = clBtnShadow;
  TColor FScrollFaceColor = clBtnFace;
  TColor FScrollFaceColorEnd = clBtnShadow;
  TColor FActScrollFaceColor = clBtnFace;
  TColor FActScrollFaceColorEnd = clBtnShadow;
  TColor FDownScrollFaceColor = clBtnFace;
  TColor FDownScrollFaceColorEnd = clBtnShadow;
  TColor FFaceColor = clWindow;
  TColor FActFaceColor = clWindow;
};
