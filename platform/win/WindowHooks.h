#pragma once
// The class library's part in windows it did not make itself: `created` runs on the creating
// thread once WM_CREATE has been answered, `destroying` once WM_DESTROY has been handled and the
// children are gone, before WM_NCDESTROY. Null hooks are skipped.

#include "platform/win/WinTypes.h"

struct WindowLifetimeHooks {
  void (*created)(HWND hwnd) = nullptr;
  void (*destroying)(HWND hwnd) = nullptr;
};
void SetWindowLifetimeHooks(const WindowLifetimeHooks& hooks);
