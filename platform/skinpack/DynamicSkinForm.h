#pragma once
// The form skinner: a component on a form that draws the form's caption, borders and caption
// buttons from the skin's "form" section (default name "form") and gives the form the skin's
// borders (its answer to WM_NCCALCSIZE). It sees the form's messages through a removable message
// hook: WM_NCCALCSIZE, WM_NCHITTEST, WM_NCPAINT, WM_NCACTIVATE, the caption buttons (which send
// WM_SYSCOMMAND) and maximising, which it does itself: the form fills the work area and the
// skinner's WindowState says so. Without a skin the form keeps its own frame.
//
// Shortcuts: each key is offered to OnShortCut twice, first in the application's pass (before
// the focused control sees it) and then, unless Handled was set, in the form's key pass (the
// form's OnShortCut, which the skinner takes over: set handlers here, not on the form). A handler
// that acts on every call must set Handled, or it acts twice: an F1 handler that opens help must
// set Handled, or F1 opens two pages.

#include <functional>

#include "platform/skinpack/SpSkinData.h"
#include "platform/vcl/Forms.h"

class TApplicationEvents;

class TspDynamicSkinForm : public TspSkinComponent {
 public:
  // AOwner must be a form.
  explicit TspDynamicSkinForm(TComponent* AOwner);
  ~TspDynamicSkinForm() override;

  const String& SkinDataName() const { return FSkinDataName; }
  void SetSkinDataName(const String& Value);
  // Borders that resize the form.
  bool Sizeable() const { return FSizeable; }
  void SetSizeable(bool Value);
  // Which caption buttons show: close with biSystemMenu, maximise/restore with biMaximize,
  // minimise with biMinimize.
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  // The caption moves the form (off for the message box).
  bool Draggable() const { return FDraggable; }
  void SetDraggable(bool Value) { FDraggable = Value; }
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value);
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value);
  int MinHeight() const { return FMinHeight; }
  void SetMinHeight(int Value);
  // The client area inside the skin's borders; kept when the skin changes.
  int ClientWidth() const;
  void SetClientWidth(int Value);
  int ClientHeight() const;
  void SetClientHeight(int Value);
  // Stored only: the caption shows no icon.
  bool ShowIcon() const { return FShowIcon; }
  void SetShowIcon(bool Value) { FShowIcon = Value; }

  void ChangeSkinData() override;

  TShortCutEvent OnShortCut;
  TNotifyEvent OnMaximize;
  TNotifyEvent OnRestore;

 private:
  enum Button { kClose, kMax, kMin, kButtons };
  const TspDataSkinFormControl* Data() const;
  TRect SkinInsets(const TspDataSkinFormControl* Data) const;
  TRect ButtonRect(const TspDataSkinFormControl* Data, Button Which) const;
  bool ButtonShown(Button Which) const;
  LRESULT HitTest(const TspDataSkinFormControl* Data, TPoint Window) const;
  void PaintFrame(const TspDataSkinFormControl* Data);
  void Maximize();
  void Restore();
  void ApplyClientSize();
  void FrameChanged();
  bool Hook(TMessage& Message);

  TForm* FForm;
  int FHook = 0;
  TApplicationEvents* FKeys;
  TShortCutEvent FFormShortCut;
  String FSkinDataName = u"form";
  bool FSizeable = true;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  bool FDraggable = true;
  TWindowState FWindowState = wsNormal;
  TRect FRestoreBounds;
  int FMinWidth = 0, FMinHeight = 0;
  int FClientWidth = 0, FClientHeight = 0;  // 0: not set
  bool FShowIcon = true;
  bool FActive = true;
  int FHot = -1;
};
