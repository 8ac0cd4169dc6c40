#pragma once
// The Kyt memo: a self-drawn frame (skin element "TKytMemo" whose link 0 holds the sixteen frame
// pictures, idle and active, or plain colours by BorderStyle) around a borderless TMemo that keeps
// the text and the editing options. The inner memo's events reach the memo's handlers with the
// memo as Sender. Active is focused (the memo or its inner memo) or hot (the mouse on the frame).

#include <memory>

#include "kyt/KytEditFrame.h"
#include "kyt/KytSkinned.h"
#include "kyt/Kyttypes.h"
#include "platform/vcl/StdCtrls.h"

class TKytMemo : public TKytSkinned<TCustomControl> {
 public:
  explicit TKytMemo(TComponent* AOwner);
  ~TKytMemo() override;

  TColor FaceColor() const { return FFaceColor; }
  void SetFaceColor(TColor Value) { StoreColor(FFaceColor, Value); }
  TColor ActiveFaceColor() const { return FActiveFaceColor; }
  void SetActiveFaceColor(TColor Value) { StoreColor(FActiveFaceColor, Value); }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) { StoreColor(FBorderColor, Value); }
  TColor ActiveBorderColor() const { return FActiveBorderColor; }
  void SetActiveBorderColor(TColor Value) { StoreColor(FActiveBorderColor, Value); }
  TKytBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TKytBorderStyle Value);

  bool HideSelection() const { return FMemo->HideSelection(); }
  void SetHideSelection(bool Value) { FMemo->SetHideSelection(Value); }
  bool ReadOnly() const { return FMemo->ReadOnly(); }
  void SetReadOnly(bool Value) { FMemo->SetReadOnly(Value); }
  bool WantReturns() const { return FMemo->WantReturns(); }
  void SetWantReturns(bool Value) { FMemo->SetWantReturns(Value); }
  bool WantTabs() const { return FMemo->WantTabs(); }
  void SetWantTabs(bool Value) { FMemo->SetWantTabs(Value); }
  bool WordWrap() const { return FMemo->WordWrap(); }
  void SetWordWrap(bool Value) { FMemo->SetWordWrap(Value); }
  TScrollStyle ScrollBars() const { return FMemo->ScrollBars(); }
  void SetScrollBars(TScrollStyle Value) { FMemo->SetScrollBars(Value); }
  TStrings* Lines() const { return FMemo->Lines(); }
  void SetLines(TStrings* Value) { FMemo->SetLines(Value); }
  String GetText() const { return FMemo ? FMemo->Text() : String(); }
  void SetText(const String& Value) { FMemo->SetText(Value); }

  TMemo* InnerMemo() const { return FMemo; }
  bool Active() const { return FFocused || FHot; }
  // Where piece I of the frame (0 to 15) lies in the atlas; empty while unskinned.
  TRect AtlasRect(int I) const { return FAtlas ? FAtlasRects[I] : TRect(); }
  TBitmap* Atlas() const { return FAtlas.get(); }

  // The inner memo's events, with the memo as Sender. Docking is not offered by the layer.
  TNotifyEvent OnChange;
  TNotifyEvent OnClick;
  TContextPopupEvent OnContextPopup;
  TNotifyEvent OnDblClick;
  TDragDropEvent OnDragDrop;
  TDragOverEvent OnDragOver;
  TEndDragEvent OnEndDrag;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TStartDragEvent OnStartDrag;

 protected:
  void SkinChanged() override;
  // Link 0 holds the 16 frame pictures (32 with its masks).
  bool FitsSkinElement(const TKytSkinElement& Element) const override { return HasEditFrame(Element); }
  void Dispatch(TMessage& Message) override;
  void Paint() override;

 private:
  void StoreColor(TColor& Field, TColor Value);
  void RouteEvents();
  // The inner memo's colour follows the state.
  void ApllyBorder();
  void LayoutMemo();
  void BuildAtlas();
  void PaintPlain(TCanvas* Canvas);

  bool FFocused = false;
  bool FHot = false;
  TMemo* FMemo;
  std::unique_ptr<TBitmap> FAtlas;
  TRect FAtlasRects[16];
  TColor FFaceColor = clWindow;
  TColor FActiveFaceColor = clWindow;
  TColor FBorderColor = clBtnShadow;
  TColor FActiveBorderColor = clBtnShadow;
  TKytBorderStyle FBorderStyle = sRect3D;
};
