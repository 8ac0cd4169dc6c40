#pragma once
// Forms: top-level windows built in code, shown modeless or modal, closed through OnCloseQuery
// and OnClose; frames, which group controls inside another window; and data modules.

#include <functional>

#include "platform/vcl/Controls.h"
#include "platform/vcl/rtl/ModalResult.h"

class TMainMenu;
class TIcon;
class TForm;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
constexpr auto biSystemMenu = TBorderIcon::biSystemMenu, biMinimize = TBorderIcon::biMinimize,
               biMaximize = TBorderIcon::biMaximize, biHelp = TBorderIcon::biHelp;
// No MDI client window is built: an fsMDIChild form placed in an fsMDIForm (its Parent) is one
// of that form's MDI children.
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TPosition {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
  poMainFormCenter, poOwnerFormCenter
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TShortCutEvent = std::function<void(TWMKey& Msg, bool& Handled)>;

class TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;

  // Shows the form and waits until ModalResult becomes non-zero and the form may close;
  // returns that result. Closing from the frame gives mrCancel.
  virtual int ShowModal();
  void Show();
  void Hide();
  // Showing raises OnCreate (once), places the form by Position, raises OnShow, shows the window
  // and activates it (OnActivate); hiding raises OnHide.
  void SetVisible(bool Value) override;
  // Modal: ModalResult becomes mrCancel. Otherwise OnCloseQuery, then OnClose decides: hide
  // (the default), free, minimize or stay.
  void Close();
  // Frees the form once the events now queued have been handled.
  void Release();
  bool CloseQuery();

  int ModalResult() const { return modalResult_; }
  void SetModalResult(int Value) { modalResult_ = Value; }
  bool Modal() const { return modal_; }

  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons Value);
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle Value);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition Value) { position_ = Value; }
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState Value);
  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* Value);
  TIcon* Icon() const { return icon_; }
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool Value) { keyPreview_ = Value; }
  bool AlphaBlend() const { return alphaBlend_; }
  void SetAlphaBlend(bool Value);
  BYTE AlphaBlendValue() const { return alphaBlendValue_; }
  void SetAlphaBlendValue(BYTE Value);
  bool Active() const { return active_; }
  // An fsMDIForm's topmost MDI child, else null.
  TForm* ActiveMDIChild() const;
  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* Control);

  // Raises OnCreate once; Application->CreateForm and the first showing call it.
  void DoCreate();
  // Forms are built in code: the constructor calls Loaded() once it has made its components, as
  // reading the form would, and each owned component's Loaded() runs before the rest of the
  // constructor (translations are applied there).
  void Loaded() override;

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseQueryEvent OnCloseQuery;
  TCloseEvent OnClose;
  TNotifyEvent OnHide;
  TNotifyEvent OnDestroy;
  TShortCutEvent OnShortCut;

  // OnShortCut, then the main menu's items, then the actions of the form's action lists.
  bool IsShortCut(TWMKey& Message) override;
  bool PreviewKeys() const override { return keyPreview_; }
  void WndProc(TMessage& Message) override;
  // The menu bar in the frame: hit test (HTMENU), painting, hot entry, clicks that open it.
  void DefaultHandler(TMessage& Message) override;
  int MenuBarHeight() const override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& Action);
  virtual void Activate();
  virtual void Deactivate();
  void ApplyAlphaBlend();
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  int MenuBarEntryAt(LPARAM screenPoint);
  void CloseModal();
  void PlaceForShow();

  int modalResult_ = mrNone;
  bool modal_ = false;
  bool created_ = false;
  bool active_ = false;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TBorderIcons borderIcons_{biSystemMenu, biMinimize, biMaximize};
  TFormStyle formStyle_ = fsNormal;
  TPosition position_ = poDesigned;
  TWindowState windowState_ = wsNormal;
  TMainMenu* menu_ = nullptr;
  TIcon* icon_;
  bool keyPreview_ = false;
  bool alphaBlend_ = false;
  BYTE alphaBlendValue_ = 255;
  TWinControl* activeControl_ = nullptr;
};

class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};

// A group of controls placed on a form or a panel like one control.
class TFrame : public TWinControl {
 public:
  explicit TFrame(TComponent* AOwner);
  // As a form's: called by the frame's constructor once its components are made.
  void Loaded() override;
};

// A form without a window: holds non-visual components (skins, translations, images).
class TDataModule : public TComponent {
 public:
  explicit TDataModule(TComponent* AOwner) : TComponent(AOwner) {}
  ~TDataModule() override;
  void DoCreate();

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;

 private:
  bool created_ = false;
};
