// Windows that code outside the layer makes with CreateWindowExW inside a control's window (an
// embedded object's own window): a wrapper control gives each a widget, a backing store and Qt's
// input, and passes the window's messages on to the procedure it was made with.

#include "platform/vcl/ChildWindows.h"

#include "platform/vcl/Controls.h"
#include "platform/vcl/Screen.h"
#include "platform/win/WindowHandles.h"
#include "platform/win/WindowHooks.h"

namespace {

bool PassedOn(UINT message) {
  switch (message) {
    case WM_MOVE:
    case WM_SIZE:
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_SETCURSOR:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_CAPTURECHANGED:
    case WM_CONTEXTMENU:
      return true;
    default:
      return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
             (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
  }
}

class TChildWindow final : public TWinControl {
 public:
  TChildWindow(TWinControl* parent, HWND window) : TWinControl(parent), window_(window) {}
  HWND Adopted() const { return window_; }

  // The layer's own messages (creation, showing, CM_*) stay with the wrapper; what the window
  // would get from the system goes to its procedure.
  void WndProc(TMessage& Message) override {
    if (!PassedOn(Message.Msg)) return TWinControl::WndProc(Message);
    const auto procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window_, GWLP_WNDPROC));
    const unsigned cursorsBefore = CursorsSet();
    Message.Result = CallWindowProcW(procedure, window_, Message.Msg, Message.WParam, Message.LParam);
    // A window that sets no cursor shows its class's arrow.
    if (Message.Msg == WM_SETCURSOR && CursorsSet() == cursorsBefore) ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
  }

 private:
  HWND window_;
};

void Created(HWND window) {
  TWinControl* parent = FindControl(GetParent(window));
  if (!parent || IsControlWindow(window)) return;
  auto* wrapper = new TChildWindow(parent, window);  // the parent owns it
  wrapper->SetVisible((GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0);
  wrapper->SetParent(parent);
  wrapper->HandleNeeded();
}

void Destroying(HWND window) { delete dynamic_cast<TChildWindow*>(FindControl(window)); }

}  // namespace

void HookChildWindows() {
  static const bool hooked = [] {
    SetWindowLifetimeHooks({Created, Destroying});
    return true;
  }();
  (void)hooked;
}

HWND AdoptedWindow(TWinControl* control) {
  auto* wrapper = dynamic_cast<TChildWindow*>(control);
  return wrapper ? wrapper->Adopted() : nullptr;
}
