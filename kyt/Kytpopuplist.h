#pragma once
// The Kyt pop-up list: a component that shows strings in a borderless stay-on-top window of its
// own at a screen point, with a footer line, a vertical Kyt scroll bar when the list is longer
// than the window and a resize grip. In the history style (psUndoRedo) hovering an item
// highlights it and every item above it, the footer counts them, the window fades in, takes the
// activation and closes when it loses it. In the manual style (psListManual) only the hovered
// item is highlighted, the window never takes the activation (the owner's edit keeps the focus
// and forwards keys through SendKeyPress) and only its owner closes it.

#include <functional>

#include "kyt/KytListForm.h"
#include "kyt/KytSkinned.h"
#include "kyt/Kyttypes.h"
#include "kyt/Kytvscrollbar.h"
#include "platform/vcl/rtl/StringList.h"

enum TKytPopupListStyle { psUndoRedo, psListManual };

using TKytPopUpListClickEvent = std::function<void(TObject* Sender, int Index)>;
using TKytPopUpListDrawItemEvent = std::function<void(TCanvas* ControlCanvas, int Index, TRect& Rect, bool Selected)>;

class TKytPopUpList : public TKytSkinned<TComponent> {
 public:
  explicit TKytPopUpList(TComponent* AOwner);
  ~TKytPopUpList() override;

  TCursor GetCursor() const { return FCursor; }
  void SetCursor(TCursor Value) { FCursor = Value; }
  TFont* GetFont() const { return FFont; }
  void SetFont(TFont* Value);
  bool Gradient() const { return FGradient; }
  void SetGradient(bool Value);
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int Value);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value);
  TKytBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TKytBorderStyle Value);
  TKytPopupListStyle PopupListStyle() const { return FPopupListStyle; }
  void SetPopupListStyle(TKytPopupListStyle Value) { FPopupListStyle = Value; }
  TStrings* GetItems() const { return FItems; }
  void SetItems(TStrings* Value);
  const String& TextItem() const { return FTextItem; }
  void SetTextItem(const String& Value);
  const String& TextOf() const { return FTextOf; }
  void SetTextOf(const String& Value);

  // Each colour goes on to the scroll bar (FaceColor as its BackColor); the list repaints later.
  TColor ActBorderColor() const { return FActBorderColor; }
  void SetActBorderColor(TColor Value) { PassColor(FActBorderColor, Value, &TKytScrollBar::SetActBorderColor); }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) { PassColor(FBorderColor, Value, &TKytScrollBar::SetBorderColor); }
  TColor FaceColor() const { return FFaceColor; }
  void SetFaceColor(TColor Value) { PassColor(FFaceColor, Value, &TKytScrollBar::SetBackColor); }
  TColor ScrollFaceColor() const { return FScrollFaceColor; }
  void SetScrollFaceColor(TColor Value) { PassColor(FScrollFaceColor, Value, &TKytScrollBar::SetFaceColor); }
  TColor ScrollFaceColorEnd() const { return FScrollFaceColorEnd; }
  void SetScrollFaceColorEnd(TColor Value) { PassColor(FScrollFaceColorEnd, Value, &TKytScrollBar::SetFaceColorEnd); }
  TColor ActScrollFaceColor() const { return FActScrollFaceColor; }
  void SetActScrollFaceColor(TColor Value) { PassColor(FActScrollFaceColor, Value, &TKytScrollBar::SetActFaceColor); }
  TColor ActScrollFaceColorEnd() const { return FActScrollFaceColorEnd; }
  void SetActScrollFaceColorEnd(TColor Value) { PassColor(FActScrollFaceColorEnd, Value, &TKytScrollBar::SetActFaceColorEnd); }
  TColor DownScrollFaceColor() const { return FDownScrollFaceColor; }
  void SetDownScrollFaceColor(TColor Value) { PassColor(FDownScrollFaceColor, Value, &TKytScrollBar::SetDownFaceColor); }
  TColor DownScrollFaceColorEnd() const { return FDownScrollFaceColorEnd; }
  void SetDownScrollFaceColorEnd(TColor Value) { PassColor(FDownScrollFaceColorEnd, Value, &TKytScrollBar::SetDownFaceColorEnd); }

  // The scroll bar follows the list's container and postfix.
  void SetSkinContainer(TKytSkinContainer* Value);
  void SetSkinPostfix(const String& Value);

  // Shows the list with its top-left corner at the screen point (X, Y); Width above 0 sets the
  // window's width (at least 26), 0 lets the widest item or footer text decide.
  void PopUp(int X, int Y, int Width);
  void Hide();
  bool Popuped() const;
  bool Focused() const;
  // A virtual key the owner forwards while its own edit keeps the focus.
  void SendKeyPress(WORD Key);
  int ActiveItem() const { return FActiveItem; }
  void SetActiveItem(int Value);

  TKytListForm* PopupForm() const { return FPopupForm; }
  TKytVScrollBar* ScrollBar() const { return FScrollBar; }

  TKytPopUpListClickEvent OnClick;
  TNotifyEvent OnPopUp;
  TNotifyEvent OnSelect;
  TKytPopUpListDrawItemEvent OnDrawItem;

 protected:
  void SkinChanged() override;

 private:
  void PassColor(TColor& Field, TColor Value, void (TKytScrollBar::*Setter)(TColor)) {
    Field = Value;
    (FScrollBar->*Setter)(Value);
  }
  // Layout: the footer's height, the frame's inset, the footer text at its widest.
  int FooterHeight() const;
  int Inset() const { return FBorderStyle == sRect3D ? 3 : 1; }
  int WidestFooterWidth();
  void ReSize();
  void RepaintVisible();
  // The list's keys (Page Up to Down); false for any other.
  bool MoveByKey(WORD Key);
  void Choose();

  void FormWindowProcHook(TMessage& Message);
  void FormKeyPressHook(TObject* Sender, char16_t& Key);
  void FormShortCut(TWMKey& Message, bool& Handled);
  void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FormMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormMouseClick(TObject* Sender);

  // Painting (KytPopUpListPaint.cpp).
  void PopupFormPaint();
  void ItemPaint(TCanvas* Canvas, TRect Rect, int Index, bool Selected, bool Focused);
  void PaintFrame(TCanvas* Canvas);
  TColor SkinColor(int Index, TColor Plain) const;

  TCursor FCursor = crDefault;
  TFont* FFont;
  bool FGradient = false;
  int FDropDownCount = 8;
  int FItemHeight = 15;
  TKytBorderStyle FBorderStyle = sRect3D;
  TKytPopupListStyle FPopupListStyle = psUndoRedo;
  String FTextItem, FTextOf;
  TColor FActBorderColor = clInactiveBorder;
  TColor FBorderColor = clInactiveBorder;
  TColor FFaceColor = clWindow;
  TColor FScrollFaceColor = clBtnFace;
  TColor FScrollFaceColorEnd = clBtnShadow;
  TColor FActScrollFaceColor = clBtnFace;
  TColor FActScrollFaceColorEnd = clBtnShadow;
  TColor FDownScrollFaceColor = clBtnFace;
  TColor FDownScrollFaceColorEnd = clBtnShadow;

  bool FResizing = false;
  bool FClickSelects = true;
  int FActiveItem = 0;
  HWND FPrevActiveWindow = nullptr;
  TKytListForm* FPopupForm;
  TKytVScrollBar* FScrollBar;
  TStringList* FItems;
  TWndMethod FOldFormWindowProc;
};
