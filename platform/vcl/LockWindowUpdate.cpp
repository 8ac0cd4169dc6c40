/*
 * Freezes one window's widget by turning its updates off, and keeps the handle in a function-local
 * static so that the call with null knows which window to thaw and repaint.
 */
#include "platform/vcl/LockWindowUpdate.h"

#include "platform/vcl/WindowFunctions.h"
#include "platform/vcl/WindowState.h"
#include "platform/win/WindowHandles.h"

namespace {

HWND& LockedWindow() {
  static HWND locked = nullptr;
  return locked;
}

}  // namespace

BOOL LockWindowUpdate(HWND window) {
  HWND& locked = LockedWindow();
  if (!window) {
    if (!locked) return FALSE;
    if (TWinControl* control = FindControl(locked)) {
      control->Window()->widget->setUpdatesEnabled(true);
      control->Window()->frameInvalid = true;
      InvalidateRect(locked, nullptr, TRUE);
    }
    // Cleared even when no control was found for the handle, so a later lock can succeed.
    locked = nullptr;
    return TRUE;
  }
  TWinControl* control = FindControl(window);
  if (locked || !control) return FALSE;
  control->HandleNeeded();
  control->Window()->widget->setUpdatesEnabled(false);
  locked = window;
  return TRUE;
}
