/*
 * Runs the life of forms, frames and data modules: creation events, showing, activation, closing
 * and the modal loop. Form properties become window styles in CreateParams, so a setter that
 * affects them rebuilds an existing window. A main menu lives in the window's non-client area,
 * where DefaultHandler hit-tests, paints and tracks it, and the chosen command returns through
 * WndProc. Closing goes through CloseQuery and then OnClose, whose action decides what happens to
 * the form. While a form is modal, modalResult_ carries the state: any value but mrNone asks the
 * loop in ShowModal to end.
 */
#include "platform/vcl/Forms.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <set>

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/LayeredWindows.h"
#include "platform/vcl/MenuPrivate.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ModalScript.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/WindowState.h"
#include "platform/vcl/rtl/SysUtils.h"


TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner), icon_(new TIcon) {
  // A form starts hidden so that the later SetVisible(true) runs the whole show sequence; on a
  // form already visible it returns at once.
  SetVisible(false);
  SetControlStyle(ControlStyle() << csAcceptsControls);
  SetColor(clBtnFace);
}

TCustomForm::~TCustomForm() {
  Destroying();
  // Runs before icon_ is deleted and before the base destructor, so the handler still finds both
  // intact.
  if (OnDestroy) OnDestroy(this);
  delete icon_;
}

void TCustomForm::DoCreate() {
  if (created_) return;
  // Set before the event, because a handler that shows the form comes back here through SetVisible
  // and would otherwise run OnCreate again.
  created_ = true;
  if (OnCreate) OnCreate(this);
}

// The components a form or frame owns hear Loaded() after the root itself, in creation order.
static void LoadOwnedComponents(TComponent* root) {
  // The count is read on each pass, so a component added at the end by another's Loaded() is
  // reached too. An owned frame passes the call on to its own components.
  for (int i = 0; i < root->ComponentCount(); ++i) root->Components(i)->Loaded();
}

void TCustomForm::Loaded() {
  TWinControl::Loaded();
  LoadOwnedComponents(this);
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // Clears the bits this method decides before adding those the properties ask for, so nothing set
  // by the base class remains. WndParent becomes null because a form is a top-level window here.
  Params.Style &= ~(WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
                    WS_BORDER | WS_DLGFRAME);
  Params.ExStyle &= ~(WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE | WS_EX_TOPMOST | WS_EX_LAYERED);
  Params.WndParent = nullptr;
  switch (borderStyle_) {
    case bsNone: Params.Style |= WS_POPUP; break;
    case bsSingle: Params.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable: Params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      Params.Style |= WS_POPUP | WS_CAPTION;
      Params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
    case bsToolWindow:
      Params.Style |= WS_CAPTION;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
    case bsSizeToolWin:
      Params.Style |= WS_CAPTION | WS_THICKFRAME;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
  }
  // The minimize and maximize boxes depend on the system menu and on a bsSingle or bsSizeable
  // border. A bsDialog form with all icons set gets only WS_SYSMENU.
  if (borderStyle_ != bsNone && borderIcons_.Contains(biSystemMenu)) {
    Params.Style |= WS_SYSMENU;
    if (borderStyle_ == bsSingle || borderStyle_ == bsSizeable) {
      if (borderIcons_.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
      if (borderIcons_.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
    }
  }
  if (formStyle_ == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
  if (alphaBlend_) Params.ExStyle |= WS_EX_LAYERED;
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (borderStyle_ == Value) return;
  borderStyle_ = Value;
  // Styles are read in CreateParams, so an existing window has to be made again; without a handle,
  // storing the value is enough.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (borderIcons_ == Value) return;
  borderIcons_ = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (formStyle_ == Value) return;
  formStyle_ = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomForm::SetWindowState(TWindowState Value) {
  if (windowState_ == Value) return;
  windowState_ = Value;
  // A hidden form only stores the state, since ShowWindow with these commands would make it
  // visible.
  if (HandleAllocated() && Visible())
    ShowWindow(Handle(), Value == wsMinimized ? SW_MINIMIZE : Value == wsMaximized ? SW_MAXIMIZE : SW_RESTORE);
}

TForm* TCustomForm::ActiveMDIChild() const {
  if (formStyle_ != fsMDIForm) return nullptr;
  // Searches from the end, so the last MDI child in the control list is returned.
  for (int i = ControlCount() - 1; i >= 0; --i) {
    auto* child = dynamic_cast<TForm*>(Controls(i));
    if (child && child->FormStyle() == fsMDIChild) return child;
  }
  return nullptr;
}

void TCustomForm::SetMenu(TMainMenu* Value) {
  if (menu_ == Value) return;
  // The registration moves from the old menu to the new one, so that Notification hears when the
  // current menu is destroyed and no dangling menu_ remains.
  if (menu_) menu_->RemoveFreeNotification(this);
  menu_ = Value;
  if (menu_) menu_->FreeNotification(this);
  if (HandleAllocated()) RecreateWnd();
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == menu_) {
    // Cleared before the rebuild, so the new window is made without the bar. A form that is itself
    // being destroyed gets no new window.
    menu_ = nullptr;
    if (HandleAllocated() && !(ComponentState() & csDestroying)) RecreateWnd();
  }
}

// Returns 0 without a menu or when every top-level item is hidden. DefaultHandler relies on this:
// a height other than 0 also means menu_ is not null.
int TCustomForm::MenuBarHeight() const {
  if (!menu_) return 0;
  for (int i = 0; i < menu_->Items()->Count(); ++i)
    if (menu_->Items()->Items(i)->Visible()) return GetSystemMetrics(SM_CYMENU);
  return 0;
}

int TCustomForm::MenuBarEntryAt(LPARAM screenPoint) {
  // The SHORT casts keep the sign of screen coordinates, which are negative on a monitor left of
  // or above the primary one. A low word of 0xFF42 is -190; with Left() at -200 that is 10 in the
  // window.
  const QPoint window(static_cast<SHORT>(LOWORD(screenPoint)) - Left(), static_cast<SHORT>(HIWORD(screenPoint)) - Top());
  return menus::BarEntryAt(this, menu_->Handle(), window);
}

void TCustomForm::DefaultHandler(TMessage& Message) {
  if (MenuBarHeight() == 0) {
    TWinControl::DefaultHandler(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_NCHITTEST: {
      TWinControl::DefaultHandler(Message);
      const QPoint window(static_cast<SHORT>(Message.LParamLo()) - Left(), static_cast<SHORT>(Message.LParamHi()) - Top());
      // The default answers first and only points outside the client area are reconsidered. HTMENU
      // then comes back as wParam in the mouse messages handled below.
      if (Message.Result != HTCLIENT && menus::BarRect(this).contains(window)) Message.Result = HTMENU;
      return;
    }
    case WM_NCPAINT: {
      TWinControl::DefaultHandler(Message);
      HDC dc = GetWindowDC(Handle());
      if (Message.WParam > 1) {  // only inside this region of the screen
        // Works on a copy, because the region in wParam belongs to the sender and the offset to
        // window coordinates would change it. SelectClipRgn keeps its own copy, so clip can be
        // deleted at once.
        HRGN clip = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(clip, reinterpret_cast<HRGN>(Message.WParam), nullptr, RGN_COPY);
        OffsetRgn(clip, -Left(), -Top());
        SelectClipRgn(dc, clip);
        DeleteObject(clip);
      }
      menus::PaintBar(this, menu_->Handle(), dc);
      ReleaseDC(Handle(), dc);
      return;
    }
    case WM_NCACTIVATE: {
      // The default paints the whole frame again, over the bar's row.
      TWinControl::DefaultHandler(Message);
      HDC dc = GetWindowDC(Handle());
      menus::PaintBar(this, menu_->Handle(), dc);
      ReleaseDC(Handle(), dc);
      return;
    }
    case WM_NCMOUSEMOVE:
      // An entry of -1 removes the highlight when the mouse is elsewhere in the frame.
      menus::SetBarHot(this, menu_->Handle(), Message.WParam == static_cast<WPARAM>(HTMENU) ? MenuBarEntryAt(Message.LParam) : -1);
      break;
    case WM_NCMOUSELEAVE:
      menus::SetBarHot(this, menu_->Handle(), -1);
      break;
    case WM_NCLBUTTONDOWN:
      if (Message.WParam == static_cast<WPARAM>(HTMENU)) {
        if (const int entry = MenuBarEntryAt(Message.LParam); entry >= 0) {
          // A result of 0 means nothing was chosen. Otherwise WM_COMMAND goes out with lParam 0,
          // which WndProc recognises as a menu choice. A press on the bar beside the entries is
          // also consumed here.
          if (const UINT command = menus::TrackBar(this, menu_->Handle(), entry)) Perform(WM_COMMAND, command, 0);
        }
        return;
      }
      break;
    default:
      break;
  }
  TWinControl::DefaultHandler(Message);
}

void TCustomForm::SetAlphaBlend(bool Value) {
  if (alphaBlend_ == Value) return;
  alphaBlend_ = Value;
  if (HandleAllocated()) RecreateWnd();
  // The rebuilt window has the layered style but not yet its opacity, so the value is applied
  // again.
  ApplyAlphaBlend();
}

void TCustomForm::SetAlphaBlendValue(BYTE Value) {
  alphaBlendValue_ = Value;
  ApplyAlphaBlend();
}

void TCustomForm::ApplyAlphaBlend() {
  if (alphaBlend_ && HandleAllocated()) SetLayeredWindowAttributes(Handle(), 0, alphaBlendValue_, LWA_ALPHA);
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
  activeControl_ = Control;
  // Focus moves now only if the form is active; otherwise the choice is kept and SetVisible
  // applies it when the form shows.
  if (Control != nullptr && active_ && Control->CanFocus()) Control->SetFocus();
}

void TCustomForm::PlaceForShow() {
  int x = Left(), y = Top();
  // Null when there is no owner or it is not a window control; the form is then centred on the
  // screen. With an owner at 100 that is 800 wide, a form 300 wide goes to x = 350.
  TWinControl* owner = dynamic_cast<TWinControl*>(Owner());
  switch (position_) {
    case poScreenCenter:
    case poDesktopCenter:
      x = (GetSystemMetrics(SM_CXSCREEN) - Width()) / 2;
      y = (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2;
      break;
    case poMainFormCenter:
    case poOwnerFormCenter:
      if (owner != nullptr) {
        x = owner->Left() + (owner->Width() - Width()) / 2;
        y = owner->Top() + (owner->Height() - Height()) / 2;
      } else {
        x = (GetSystemMetrics(SM_CXSCREEN) - Width()) / 2;
        y = (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2;
      }
      break;
    default: return;
  }
  SetBounds(x, y, Width(), Height());
}

void TCustomForm::SetVisible(bool Value) {
  if (Value == Visible()) return;
  if (Value) {
    // OnCreate, placing and OnShow come before the window appears, so the handlers' changes are
    // there from the first paint. Placing precedes OnShow, so a position set by that handler
    // stays.
    DoCreate();
    PlaceForShow();
    DoShow();
    TWinControl::SetVisible(true);
    HandleNeeded();
    // Showing the window may already have activated the form through WM_ACTIVATE; checking active_
    // keeps OnActivate from firing twice. The hide branch guards OnDeactivate the same way.
    if (!active_ && !ShowsWithoutActivation(this)) Activate();
    // The control chosen before the form showed (in OnShow, say) takes the focus now.
    if (activeControl_ && activeControl_->CanFocus()) activeControl_->SetFocus();
  } else {
    DoHide();
    TWinControl::SetVisible(false);
    if (active_) Deactivate();
  }
}

void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::Activate() {
  // Set before the event, so SetActiveControl called from OnActivate moves the focus immediately.
  active_ = true;
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  active_ = false;
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::WndProc(TMessage& Message) {
  if (Message.Msg == WM_CLOSE) {
    // The message stops here; the system's default for WM_CLOSE would destroy the window without
    // asking CloseQuery.
    Close();
    return;
  }
  if (Message.Msg == CM_RELEASE) {
    // The object is gone after this, so the method must return without touching a member.
    delete this;
    return;
  }
  if (Message.Msg == WM_ACTIVATE) {
    // Active follows the system's activation: the form that loses it hears OnDeactivate.
    const bool activated = LOWORD(Message.WParam) != WA_INACTIVE;
    // A pop-up that closed posts this to the window it took the activation from; when nothing
    // else took the activation since, that window takes it back.
    if (activated && Showing() && !GetActiveWindow()) SetForegroundWindow(Handle());
    if (activated && !active_) Activate();
    if (!activated && active_) Deactivate();
  }
  // A menu bar choice; menu items have commands of their own, controls send theirs with lParam.
  if (Message.Msg == WM_COMMAND && Message.LParam == 0 && menu_ && menu_->DispatchCommand(LOWORD(Message.WParam))) return;
  TWinControl::WndProc(Message);
}

// The first taker wins: the OnShortCut handler, then the main menu, then the action lists the form
// owns.
bool TCustomForm::IsShortCut(TWMKey& Message) {
  bool handled = false;
  if (OnShortCut) OnShortCut(Message, handled);
  if (handled) return true;
  if (menu_ && menu_->IsShortCut(Message)) return true;
  TShortCut shortCut = ShortCut(Message.CharCode(), KeyboardStateToShiftState());
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* actions = dynamic_cast<TCustomActionList*>(Components(i)); actions && actions->IsShortCut(shortCut))
      return true;
  return false;
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

void TCustomForm::Close() {
  // A modal form only records the cancel. The loop in ShowModal then calls CloseModal, which runs
  // CloseQuery and OnClose, so they are not run here as well.
  if (modal_) {
    modalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    case caNone: break;
  }
  // Closing the main form ends the program.
  if ((action == caHide || action == caFree) && Application->MainForm() == this) Application->Terminate();
}

// Turns a refusal into mrNone, which keeps the modal loop running. Both CloseQuery returning false
// and an OnClose that picks caNone count as refusal; with any other action the result stands.
void TCustomForm::CloseModal() {
  TCloseAction action = caNone;
  if (CloseQuery()) {
    action = caHide;
    DoClose(action);
  }
  if (action == caNone) modalResult_ = mrNone;
  else if (action == caFree) Release();
}

int TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || modal_)
    throw EInvalidOperation(u"Cannot make a visible window modal");
  // A result left from an earlier run would end the loop at once. modal_ is set before Show, so a
  // Close() from OnShow already counts as a cancel.
  modalResult_ = mrNone;
  modal_ = true;
  try {
    Show();
    if (const auto handler = ModalFormHandler(Name())) {
      handler(this);
      if (modalResult_ == mrNone) modalResult_ = mrCancel;
      // The form closes as it would after a click: its close events run. One that refuses to
      // close still ends here, so no test waits for a person.
      const int answer = modalResult_;
      CloseModal();
      if (modalResult_ == mrNone) modalResult_ = answer;
    }
    while (modalResult_ == mrNone) {
      // Sleeps until events arrive, handles them, then looks at the result; if CloseModal resets
      // it to mrNone, the loop waits again.
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      if (modalResult_ != mrNone) CloseModal();
    }
  } catch (...) {
    // Without this a failed run would leave the form modal and visible, and the next ShowModal
    // would throw.
    modal_ = false;
    Hide();
    throw;
  }
  // Copied before Hide, because an OnHide handler may change modalResult_. modal_ stays set until
  // afterwards, so a Close() from that handler does not start an ordinary close.
  int result = modalResult_;
  Hide();
  modal_ = false;
  return result;
}

// Deletion is posted, not done here, so a form can be released from its own event handlers: they
// return before WndProc receives CM_RELEASE.
void TCustomForm::Release() { PostMessageW(Handle(), CM_RELEASE, 0, 0); }

TFrame::TFrame(TComponent* AOwner) : TWinControl(AOwner) {
  SetControlStyle(ControlStyle() << csAcceptsControls);
  SetBounds(0, 0, 320, 240);
}

void TFrame::Loaded() {
  TWinControl::Loaded();
  LoadOwnedComponents(this);
}

TDataModule::~TDataModule() {
  Destroying();
  if (OnDestroy) OnDestroy(this);
}

void TDataModule::DoCreate() {
  if (created_) return;
  // As with forms, set first so that OnCreate runs once even if its handler calls DoCreate again.
  created_ = true;
  if (OnCreate) OnCreate(this);
}
