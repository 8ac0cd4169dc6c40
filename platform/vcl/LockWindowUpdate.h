#pragma once
// LockWindowUpdate of user32.

#include "platform/win/WinTypes.h"

// Stops the window and its children from painting on screen until LockWindowUpdate(null), which
// repaints it. One window at a time: locking a second one fails, as does unlocking none.
BOOL LockWindowUpdate(HWND window);
