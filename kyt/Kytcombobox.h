#pragma once
// The Kyt combo box: an editable combo (a borderless inner TEdit takes the text) or a pick-only
// list, with its own drop-down list window (a borderless stay-on-top form with a vertical Kyt
// scroll bar) that closes on a choice, Escape, Alt with an arrow or any loss of activation.
// Items whose text is exactly "-" are separators that can never be chosen. It draws itself
// skinned (element "TKytComboBox", link 0 the edit frame, pictures the drop button), themed
// ("COMBOBOX") or plain.

#include <functional>
#include <memory>

#include "kyt/KytEditFrame.h"
#include "kyt/KytListForm.h"
#include "kyt/KytSkinned.h"
#include "kyt/Kytvscrollbar.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/rtl/StringList.h"

enum TKytCBStyle { sDrobDown, sDrobDownList };

using TKytCBDrawItemEvent = std::function<void(TCanvas* ControlCanvas, int Index, const TRect& Rect, bool Selected)>;
using TKytCBShortCutEvent = std::function<void(TObject* Sender, TWMKey& Key)>;

class TKytComboBox : public TKytSkinned<TCustomControl> {
 public:
  explicit TKytComboBox(TComponent* AOwner);
  ~TKytComboBox() override;

  TKytBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TKytBorderStyle Value);
  TKytCBStyle Style() const { return FStyle; }
  void SetStyle(TKytCBStyle Value);
  bool Gradient() const { return FGradient; }
  void SetGradient(bool Value);
  TColor ActBorderColor() const { return FActBorderColor; }
  void SetActBorderColor(TColor Value) { StoreColor(FActBorderColor, Value); }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) { StoreColor(FBorderColor, Value); }
  TColor BtnFaceColor() const { return FBtnFaceColor; }
  void SetBtnFaceColor(TColor Value) { StoreColor(FBtnFaceColor, Value); }
  TColor BtnFaceColorEnd() const { return FBtnFaceColorEnd; }
  void SetBtnFaceColorEnd(TColor Value) { StoreColor(FBtnFaceColorEnd, Value); }
  TColor ActBtnFaceColor() const { return FActBtnFaceColor; }
  void SetActBtnFaceColor(TColor Value) { StoreColor(FActBtnFaceColor, Value); }
  TColor ActBtnFaceColorEnd() const { return FActBtnFaceColorEnd; }
  void SetActBtnFaceColorEnd(TColor Value) { StoreColor(FActBtnFaceColorEnd, Value); }
  TColor DownBtnFaceColor() const { return FDownBtnFaceColor; }
  void SetDownBtnFaceColor(TColor Value);
  TColor DownBtnFaceColorEnd() const { return FDownBtnFaceColorEnd; }
  void SetDownBtnFaceColorEnd(TColor Value);
  TColor FaceColor() const { return FFaceColor; }
  void SetFaceColor(TColor Value);
  TColor ActFaceColor() const { return FActFaceColor; }
  void SetActFaceColor(TColor Value) { StoreColor(FActFaceColor, Value); }
  void SetEnabled(bool Value) override;
  bool AutoFill() const { return FAutoFill; }
  void SetAutoFill(bool Value) { FAutoFill = Value; }
  bool UpperCaseSensitive() const { return FUpperCaseSensitive; }
  void SetUpperCaseSensitive(bool Value) { FUpperCaseSensitive = Value; }
  TStrings* GetItems() const { return FItems.get(); }
  // Copies the strings and their objects.
  void SetItems(TStrings* Value);
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int Value) { FDropDownCount = Value <= 0 ? 1 : Value; }
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value);
  // 0: as wide as the control; positive: that width; negative: as wide as the widest item.
  int DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(int Value) { FDropDownWidth = Value; }
  void SetSkinPostfix(const String& Value);
  void SetSkinContainer(TKytSkinContainer* Value);

  // Opens the list window.
  void DropDown();
  // Empties the items and the text without an event or a repaint.
  void Clear();
  // The first item from Start (clamped) in the direction that is not a separator; Start itself
  // only when IncludeStart. The clamped start when there is none.
  int GetNextIndex(int Start, bool Forward, bool IncludeStart);

  bool DroppedDown() const { return FDroppedDown; }
  // 0 while the pick-only face is drawn through OnDrawItem, else -1: owner drawing indents list
  // rows but not the face.
  int FaceDrawingMark() const { return FFaceDrawingMark; }
  int ActiveItem() const { return FActiveItem; }
  TEdit* InnerEdit() const { return FEdit; }
  TKytListForm* ListForm() const { return FList; }
  TKytVScrollBar* ListScrollBar() const { return FScrollBar; }

  TNotifyEvent OnChange;
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TKytCBDrawItemEvent OnDrawItem;
  TKytCBShortCutEvent OnShortCut;

 protected:
  void SkinChanged() override;
  bool FitsSkinElement(const TKytSkinElement& Element) const override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseWheelHandler(TMessage& Message) override;

 private:
  void StoreColor(TColor& Field, TColor Value);
  bool ValidIndex(int Index) const { return Index >= 0 && Index < FItems->Count(); }
  // The navigation table's result for a key from Current; -1 when the key is not in it.
  int NavigationIndex(WORD Key, int Current);
  // The text into the inner edit, raising OnChange through it when it differs.
  void PutEditText(const String& Value);
  // The items the list showed last: DropDownCount of them from its top row.
  int VisibleRowEnd();
  void WMChar(TMessage& Message);

  // The inner edit's handlers.
  void edEnter(TObject* Sender);
  void edExit(TObject* Sender);
  void edKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edKeyPress(TObject* Sender, char16_t& Key);
  void edKeyUp(TObject* Sender, WORD& Key, TShiftState Shift);
  void edChange(TObject* Sender);
  int GetSimilarText(const String& Text);

  // The list window (KytComboBoxList.cpp).
  int CalculateDropDownWidth();
  void SetActiveItem(int Index);
  void FormWindowProcHook(TMessage& Message);
  void FormKeyPressHook(TObject* Sender, char16_t& Key);
  void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FormMouseClick(TObject* Sender);
  void FormShortCut(TWMKey& Message, bool& Handled);
  void ScrollChange(TObject* Sender);
  void CloseUp();

  // Layout and drawing (KytComboBoxPaint.cpp).
  bool Active() const;
  void ReSize();
  void ItemPaintEdit();
  void LayoutSkinnedEdit();
  void CreateMaskPictures();
  void GenerateMaskedPictures();
  void PaintSkinned(TCanvas* Canvas);
  void PaintThemed(TCanvas* Canvas);
  void PaintPlain(TCanvas* Canvas);
  void DrawButton(TCanvas* Canvas, int Kind, const TRect& R);
  void PopupFormPaint();
  void ItemPaint(TCanvas* Canvas, int Index, bool Selected, const TRect& R);

  TEdit* FEdit;
  TKytListForm* FList;
  TWndMethod FSavedListProc;
  TKytVScrollBar* FScrollBar;
  std::unique_ptr<TStringList> FItems;
  // The sheet of a bound element: both frames, and the button in its four states.
  TKytFramePictures FFrames;
  std::unique_ptr<TImageList> FButtons;

  bool FFocused = false;
  bool FHot = false;
  bool FPressed = false;
  bool FTyped = false;
  bool FDroppedDown = false;
  int FActiveItem = -1;
  TPoint FLastListPoint{-1, -1};
  HWND FPreviousActiveWindow = nullptr;
  String FText;
  int FFaceDrawingMark = -1;

  TKytBorderStyle FBorderStyle = sRect3D;
  TKytCBStyle FStyle = sDrobDown;
  bool FGradient = false;
  TColor FActBorderColor = cl3DDkShadow;
  TColor FBorderColor = clBtnShadow;
  TColor FBtnFaceColor = clBtnFace;
  TColor FBtnFaceColorEnd = clBtnShadow;
  TColor FActBtnFaceColor = clBtnFace;
  TColor FActBtnFaceColorEnd = clBtnShadow;
  TColor FDownBtnFaceColor = clBtnShadow;
  TColor FDownBtnFaceColorEnd = clBtnFace;
  TColor FFaceColor = clWindow;
  TColor FActFaceColor = clWindow;
  bool FAutoFill = false;
  bool FUpperCaseSensitive = false;
  int FItemIndex = -1;
  int FDropDownCount = 8;
  int FItemHeight = 15;
  int FDropDownWidth = 0;
};
