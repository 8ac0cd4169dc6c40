#pragma once
// The skinned edit ("edit" section "edit") and combo box ("combobox" section "combobox"). The
// edit is a frame from the skin around a borderless edit box; the combo box shows its chosen
// entry and drops down a list of its entries.

#include <functional>
#include <memory>

#include "platform/skinpack/SkinCtrls.h"
#include "platform/vcl/Menus.h"

class TEdit;
class TStringList;
class TCustomImageList;

class TspSkinEdit : public TspSkinCustomControl {
 public:
  explicit TspSkinEdit(TComponent* AOwner);
  bool ReadOnly() const;
  void SetReadOnly(bool Value);
  // Masked: the text shows as round dots.
  bool Masked() const { return FMasked; }
  void SetMasked(bool Value);
  // The edit box inside the frame.
  TEdit* EditBox() const { return FEdit; }
  TNotifyEvent OnChange;

 protected:
  void Paint() override;
  void Resize() override;
  void WndProc(TMessage& Message) override;
  void ChangeSkinData() override;

 private:
  void PlaceEdit();
  TEdit* FEdit;
  bool FMasked = false;
  bool FSyncing = false;
};

enum TspComboBoxStyle { spcbEditStyle, spcbFixedStyle };

using TspDrawItemEvent = std::function<void(TCanvas* Canvas, int Index, const TRect& Rect, TOwnerDrawState State)>;
// Draws entry Index at (0, 0) in an area of ItemSize, for the closed box and the list alike.
using TspComboBoxDrawItemEvent = std::function<void(TCanvas* Canvas, int Index, TSize ItemSize, TOwnerDrawState State)>;

class TspSkinComboBox : public TspSkinCustomControl {
 public:
  explicit TspSkinComboBox(TComponent* AOwner);
  ~TspSkinComboBox() override;

  // Entries, with objects.
  TStringList* Items() const { return FItems.get(); }
  int ItemIndex() const { return FItemIndex; }
  // Set from code too, a change fires OnChange and then OnClick; out of range gives -1.
  void SetItemIndex(int Value);
  bool DroppedDown() const;
  void SetDroppedDown(bool Value);
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int Value) { FDropDownCount = Value; }
  // Only the fixed style (choose from the list) is drawn; the edit style is kept for callers.
  TspComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TspComboBoxStyle Value) { FStyle = Value; }
  // While skinned, the height is that of the skin's rectangle.
  bool UseSkinSize() const { return FUseSkinSize; }
  void SetUseSkinSize(bool Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  int ItemHeight() const;

  TNotifyEvent OnChange;
  TspDrawItemEvent OnDrawItem;         // the closed box's entry
  TspDrawItemEvent OnListBoxDrawItem;  // an entry of the dropped-down list
  TspComboBoxDrawItemEvent OnComboBoxDrawItem;

  // Draws entry Index into Rect of Canvas as the list or the closed box shows it.
  void DrawEntry(TCanvas* Canvas, int Index, const TRect& Rect, TOwnerDrawState State, bool InList);

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void ChangeSkinData() override;

 private:
  class TDropList;
  friend class TDropList;
  const TspDataSkinComboBox* ComboData() const { return SkinDataAs<TspDataSkinComboBox>(); }
  void Chosen(int Index);
  std::unique_ptr<TStringList> FItems;
  int FItemIndex = -1;
  int FDropDownCount = 8;
  TspComboBoxStyle FStyle = spcbFixedStyle;
  bool FUseSkinSize = true;
  TCustomImageList* FImages = nullptr;
  TDropList* FList = nullptr;
};
