// Who has the mouse, the focus and the capture, and the state of the keys.

#include <QApplication>
#include <array>

#include "platform/vcl/Application.h"
#include "platform/vcl/ChildWindows.h"
#include "platform/vcl/WindowState.h"

namespace {
// These three pointers are borrowed, not owned. ForgetControl has to run before a control is
// destroyed, or later messages would go to a dead object.
TControl* gMouseControl = nullptr;
TWinControl* gFocused = nullptr;
TControl* gCapture = nullptr;
// One flag per virtual key, indexed by the low byte of its code: SetKeyDown writes it and
// GetKeyState reads it.
std::array<bool, 256> gKeys{};
Qt::MouseButtons gButtons;
Qt::KeyboardModifiers gModifiers;

// Lists the control and its parents with the outermost first, so that two chains can be compared
// from the top. Null gives an empty chain.
std::vector<TWinControl*> Chain(TWinControl* control) {
  std::vector<TWinControl*> chain;
  for (TWinControl* c = control; c; c = c->Parent()) chain.insert(chain.begin(), c);
  return chain;
}
}  // namespace

// The new control is stored before any message goes out. If the hint call or a CM_MOUSELEAVE
// handler moves the mouse control again, the later test sees it and skips a CM_MOUSEENTER that is
// out of date. Null means the mouse has left the old control for none.
void TrackMouseControl(TControl* control) {
  if (control == gMouseControl) return;
  TControl* old = gMouseControl;
  gMouseControl = control;
  Application->HintMouseMessage(control);
  if (old) old->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(old));
  if (control && gMouseControl == control) {
    control->ShowCursor();
    control->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(control));
  }
}

// Clears the pointers without sending the control a message, since it may be on its way out.
void ForgetControl(TControl* control) {
  if (gMouseControl == control) {
    gMouseControl = nullptr;
    Application->CancelHint();
  }
  if (gCapture == control) gCapture = nullptr;
  if (gFocused == control) gFocused = nullptr;
}

// CM_EXIT goes up from the old control to just below the common parent, CM_ENTER down from
// there to the new control.
void FocusMoved(TWinControl* from, TWinControl* to) {
  // Stored first, so a CM_EXIT handler that asks FocusedControl already gets the new control.
  gFocused = to;
  // With form > panelA > edit1 losing the focus to form > panelB > edit2, common is 1: edit1 and
  // panelA get CM_EXIT, then panelB and edit2 get CM_ENTER. A null `from` leaves common at 0, so
  // the form is entered too.
  const auto oldChain = Chain(from), newChain = Chain(to);
  size_t common = 0;
  while (common < oldChain.size() && common < newChain.size() && oldChain[common] == newChain[common]) ++common;
  for (size_t i = oldChain.size(); i > common; --i) oldChain[i - 1]->Perform(CM_EXIT, 0, 0);
  for (size_t i = common; i < newChain.size(); ++i) newChain[i]->Perform(CM_ENTER, 0, 0);
}

TWinControl* FocusedControl() { return gFocused; }
TControl* CaptureControl() { return gCapture; }

// Null releases the capture. Setting the same control again sends nothing.
void SetCaptureControl(TControl* control) {
  TControl* old = gCapture;
  gCapture = control;
  if (old && old != control) old->Perform(WM_CAPTURECHANGED, 0, 0);
}

void SetKeyDown(WORD key, bool down) { gKeys[key & 0xFF] = down; }

void SetMouseState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  gButtons = buttons;
  gModifiers = modifiers;
}

// A key that is down gives 0x8000, which is negative as a SHORT, so callers may test for < 0. The
// low toggle bit is not reported.
SHORT GetKeyState(int key) {
  const Qt::KeyboardModifiers modifiers = QApplication::keyboardModifiers() | gModifiers;
  if (key == VK_SHIFT) return (modifiers & Qt::ShiftModifier) || gKeys[VK_SHIFT] ? static_cast<SHORT>(0x8000) : 0;
  if (key == VK_CONTROL) return (modifiers & Qt::ControlModifier) || gKeys[VK_CONTROL] ? static_cast<SHORT>(0x8000) : 0;
  if (key == VK_MENU) return (modifiers & Qt::AltModifier) || gKeys[VK_MENU] ? static_cast<SHORT>(0x8000) : 0;
  // Injected input does not reach Qt's own button state; delivered messages keep ours.
  const Qt::MouseButtons buttons = gButtons | QApplication::mouseButtons();
  if (key == VK_LBUTTON) return (buttons & Qt::LeftButton) ? static_cast<SHORT>(0x8000) : 0;
  if (key == VK_RBUTTON) return (buttons & Qt::RightButton) ? static_cast<SHORT>(0x8000) : 0;
  if (key == VK_MBUTTON) return (buttons & Qt::MiddleButton) ? static_cast<SHORT>(0x8000) : 0;
  return gKeys[key & 0xFF] ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetAsyncKeyState(int key) { return GetKeyState(key); }

WORD VirtualKeyFromQt(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<WORD>('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<WORD>('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<WORD>(VK_F1 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    // Qt reports Shift+Tab as a key of its own; here it is Tab again, and Shift is read from
    // GetKeyState.
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    // The context menu key, not Alt: Alt is VK_MENU above.
    case Qt::Key_Menu: return VK_APPS;
    // Zero tells the caller that the key has no virtual key here.
    default: return 0;
  }
}
