#pragma once
// The status bar: text panels laid out left to right by their widths, the last one filling the
// bar, or one simple panel across it; a size grip in the bottom-right corner that resizes the
// owner form at most once per 50 ms tick; hints of a hint action shown in it. Drawn skinned from
// the six pictures of its element, opaque, or plain with sunken or flat frames.

#include <array>
#include <functional>
#include <memory>

#include "kyt/KytSkinned.h"
#include "kyt/Kyttypes.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/rtl/Collections.h"

class TKytStatusBar;

enum TStatusPanelStyle { psText, psOwnerDraw };

class TKytStatusPanel : public TCollectionItem {
 public:
  explicit TKytStatusPanel(TCollection* Collection);

  int Width() const { return FWidth; }
  void SetWidth(int Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TStatusPanelStyle Style() const { return FStyle; }
  void SetStyle(TStatusPanelStyle Value);
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  // DrawText's alignment flag of Alignment.
  UINT Format() const { return FFormat; }

  // From another panel; anything else is the base's assignment error.
  void Assign(TPersistent* Source) override;

 protected:
  String GetDisplayName() override;

 private:
  int FWidth = 50;
  UINT FFormat = 0;
  String FText;
  TAlignment FAlignment = taLeftJustify;
  TStatusPanelStyle FStyle = psText;
};

class TKytStatusPanels : public TCollection {
 public:
  explicit TKytStatusPanels(TKytStatusBar* StatusBar);

  TKytStatusPanel* Items(int Index) const { return static_cast<TKytStatusPanel*>(TCollection::Items(Index)); }
  TKytStatusPanel* Add() { return static_cast<TKytStatusPanel*>(TCollection::Add()); }
  // Item, or a new panel of the bar when null, moved into this collection at Index (the end
  // when negative).
  TKytStatusPanel* AddItem(TKytStatusPanel* Item, int Index);
  TKytStatusPanel* Insert(int Index) { return AddItem(nullptr, Index); }

 protected:
  // All panels: the bar lays them out again; one panel: the bar redraws it.
  void Update(TCollectionItem* Item) override;
  TPersistent* GetOwner() override;

 private:
  TKytStatusBar* FStatusBar;
};

using TKytDrawPanelEvent = std::function<void(TKytStatusBar* StatusBar, TKytStatusPanel* Panel, const TRect& Rect)>;
using TKytDrawTextEvent =
    std::function<void(TKytStatusBar* StatusBar, TKytStatusPanel* Panel, const TRect& Rect, bool& DefaultDraw)>;

class TKytStatusBar : public TKytSkinned<TCustomControl> {
 public:
  // Panels past this many are kept but never drawn.
  static constexpr int kMaxPanels = 128;

  explicit TKytStatusBar(TComponent* AOwner);
  ~TKytStatusBar() override;

  TKytStatusPanels* Panels() const { return FPanels.get(); }
  void SetPanels(TKytStatusPanels* Value) { FPanels->Assign(Value); }
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool Value);
  const String& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const String& Value);
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool Value) { FSizeGrip = Value; }
  bool AutoHint() const { return FAutoHint; }
  void SetAutoHint(bool Value) { FAutoHint = Value; }
  bool Sizeable() const { return FSizeable; }
  void SetSizeable(bool Value);
  TKytBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TKytBorderStyle Value);

  virtual TKytStatusPanel* CreatePanel();
  virtual std::unique_ptr<TKytStatusPanels> CreatePanels();
  // Raises OnHint; false without one.
  virtual bool DoHint();
  // A hint action's hint goes into the bar when AutoHint is on and no OnHint is assigned.
  bool ExecuteAction(TBasicAction* Action) override;
  // Mirrors the panels: the last one's room goes to the first.
  void FlipChildren(bool AllLevels) override;

  // Lays the panels out again when UpdateRects, then draws every panel and the corner.
  void UpdatePanels(bool UpdateRects);
  // Draws one panel at its stored edges.
  void UpdatePanel(int Index);

  TNotifyEvent OnHint;
  TKytDrawPanelEvent OnDrawPanel;
  TKytDrawTextEvent OnDrawText;

 protected:
  // A short element draws plain; a postfix naming no element at all is cleared.
  bool FitsSkinElement(const TKytSkinElement& Element) const override;
  void SkinChanged() override;
  void CreateWnd() override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // The simple panel when Panel is null.
  virtual void DrawPanel(TKytStatusPanel* Panel, int Left, int Right);

 private:
  void PaintNow();
  void DrawRectangle(TCanvas* Canvas, const TRect& Rect);
  void DrawRightBottomCorner();
  void DrawText(TKytStatusPanel* Panel, TRect Rect, const String& Text, UINT Format);
  bool InGripSquare(int X, int Y) const;
  TPoint FormPoint(int X, int Y);
  void TimerExecute();

  bool FSimplePanel = false;
  bool FSizeGrip = true;
  bool FAutoHint = false;
  bool FSizeable = true;
  bool FResizePending = false;
  int FPendingWidth = 0;
  int FPendingHeight = 0;
  std::array<int, kMaxPanels> FRights{};
  TPoint FPressPoint{-1, -1};
  TSize FPressSize{-1, -1};
  String FSimpleText;
  std::unique_ptr<TKytStatusPanels> FPanels;
  TKytBorderStyle FBorderStyle = sRect3D;
  TTimer* FTimer;
};
