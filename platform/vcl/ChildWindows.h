#pragma once
// Private to the layer: windows made by CreateWindowExW inside a control's window get an internal
// TWinControl that adopts their handle, and the input state that their procedures read.

#include <Qt>

#include "platform/win/WinTypes.h"

class TWinControl;

// Installs platform/win's window hooks once.
void HookChildWindows();
// The handle a wrapper adopts; null for every other control.
HWND AdoptedWindow(TWinControl* control);
// Whether the window is one of the layer's controls' own windows.
bool IsControlWindow(HWND window);
// How many times SetCursor has been called: a procedure that left it alone set no cursor.
unsigned CursorsSet();
// The buttons and modifier keys held while the mouse message being delivered is handled
// (GetKeyState reads them).
void SetMouseState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
