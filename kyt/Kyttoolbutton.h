#pragma once
// The Kyt tool button: a button of a tool palette. It is the Kyt button in its push or toggle
// form (same layout, skin element "TKytButton", themed and plain looks) with what a palette
// needs: tbsToolButton buttons stay down as the chosen tool of their Group among their siblings,
// a triangle marks the corner, and the drop-down menu opens after the button was held for
// PopupInterval or at once on a press inside the corner zone.

#include <functional>
#include <memory>

#include "kyt/Kytbutton.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"

enum TKytToolButtonStyle { tbsButton, tbsToolButton };
enum TKytToolMenuPos { tmpRight, tmpBottom };

using TKytToolPopupEvent = std::function<void(TObject* Sender, bool& Allow)>;

class TKytToolButton : public TKytButton {
 public:
  explicit TKytToolButton(TComponent* AOwner);
  ~TKytToolButton() override;

  // tbsButton springs back after a click; tbsToolButton stays down once pressed.
  TKytToolButtonStyle ButtonStyle() const { return FToolStyle; }
  void SetBtnStyle(TKytToolButtonStyle Value);
  // Down reads true only in tbsToolButton; setting it elsewhere is ignored. Going down raises
  // the other buttons of the group.
  void SetDown(bool Value);
  // Raises every other tool button of the same parent and Group.
  void ClearDownInGroup();

  TColor CornerColor() const { return FCornerColor; }
  void SetCornerColor(TColor Value);
  bool CornerVisible() const { return FCornerVisible; }
  void SetCornerVisible(bool Value);
  unsigned CornerOffset() const { return FCornerOffset; }
  void SetCornerPos(unsigned Value);
  unsigned CornerSize() const { return FCornerSize; }
  void SetCornerSize(unsigned Value);
  int PopupInterval() const { return FPopupInterval; }
  void SetPopupInterval(int Value) { FPopupInterval = Value; }
  // Not owned: the menu's removal empties it.
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  unsigned Group() const { return FGroup; }
  void SetGroup(unsigned Value) { FGroup = Value; }
  TKytToolMenuPos PopupMenuPosition() const { return FPopupMenuPosition; }
  void SetPopupMenuPosition(TKytToolMenuPos Value) { FPopupMenuPosition = Value; }

  // The pop-up step: the timer stops, the press ends without a click, OnPopup may refuse, and
  // the menu opens beside or below the button.
  void OnPopupTimer(TObject* Sender);
  bool PopupPending() const { return FPopupTimer && FPopupTimer->Enabled(); }

  void Notification(TComponent* AComponent, TOperation Operation) override;

  TKytToolPopupEvent OnPopup;

 protected:
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void PaintOver(TCanvas* Canvas) override;

 private:
  void StartPopupTimer();

  TKytToolButtonStyle FToolStyle = tbsButton;
  TColor FCornerColor = clBlack;
  bool FCornerVisible = true;
  unsigned FCornerOffset = 5;
  unsigned FCornerSize = 5;
  int FPopupInterval = 500;
  TPopupMenu* FPopupMenu = nullptr;
  unsigned FGroup = 0;
  TKytToolMenuPos FPopupMenuPosition = tmpRight;
  std::unique_ptr<TTimer> FPopupTimer;
};
