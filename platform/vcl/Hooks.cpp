/*
 * Keeps the calling thread's hook procedures and delivers messages through them. SendSystemMessage
 * runs the newest WH_CALLWNDPROC hook, then the window's own Perform, then the newest
 * WH_CALLWNDPROCRET hook. An older hook of the same kind runs only if the newer one calls
 * CallNextHookEx.
 */
#include "platform/vcl/Hooks.h"
#include "platform/vcl/VclTesting.h"

#include <algorithm>
#include <memory>
#include <vector>

struct HHOOK__ {
  int kind;
  HOOKPROC procedure;
};

namespace {

// Newest first, as Windows calls them; CallNextHookEx walks on from the given hook.
thread_local std::vector<std::unique_ptr<HHOOK__>> gHooks;

// Calls just the first hook of this kind at or after start. With a newest-first list of R (RET), A
// and B (both CALLWNDPROC), start 0 runs A; A's CallNextHookEx starts at 2 and runs B.
LRESULT CallFrom(size_t start, int kind, int code, WPARAM wParam, LPARAM lParam) {
  for (size_t i = start; i < gHooks.size(); ++i) {
    if (gHooks[i]->kind == kind) return gHooks[i]->procedure(code, wParam, lParam);
  }
  return 0;
}

}  // namespace

HHOOK SetWindowsHookExW(int idHook, HOOKPROC lpfn, HINSTANCE, DWORD) {
  if (!lpfn || (idHook != WH_CALLWNDPROC && idHook != WH_CALLWNDPROCRET)) return nullptr;
  // The handle is the address of the heap object, so it stays valid when later insertions shift
  // the vector.
  gHooks.insert(gHooks.begin(), std::make_unique<HHOOK__>(HHOOK__{idHook, lpfn}));
  return gHooks.front().get();
}

HHOOK SetWindowsHookEx(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId) {
  return SetWindowsHookExW(idHook, lpfn, hmod, dwThreadId);
}

BOOL UnhookWindowsHookEx(HHOOK hhk) {
  auto it = std::find_if(gHooks.begin(), gHooks.end(), [&](auto& hook) { return hook.get() == hhk; });
  if (it == gHooks.end()) return FALSE;
  gHooks.erase(it);
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam) {
  auto it = std::find_if(gHooks.begin(), gHooks.end(), [&](auto& hook) { return hook.get() == hhk; });
  // A hook that unhooked itself while running is no longer found here, so the chain ends with 0.
  if (it == gHooks.end()) return 0;
  return CallFrom(static_cast<size_t>(it - gHooks.begin()) + 1, (*it)->kind, nCode, wParam, lParam);
}

int InstalledHookCount(int idHook) {
  return static_cast<int>(std::count_if(gHooks.begin(), gHooks.end(), [&](auto& hook) { return hook->kind == idHook; }));
}

LRESULT SendSystemMessage(TWinControl* window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Hooks see a null hwnd for a window that has no handle yet.
  HWND handle = window->HandleAllocated() ? window->Handle() : nullptr;
  CWPSTRUCT before{lParam, wParam, message, handle};
  CallFrom(0, WH_CALLWNDPROC, HC_ACTION, 0, reinterpret_cast<LPARAM>(&before));
  // Perform gets the original arguments: what a hook writes into its CWPSTRUCT does not reach the
  // window.
  const LRESULT result = window->Perform(message, wParam, lParam);
  CWPRETSTRUCT after{result, lParam, wParam, message, handle};
  CallFrom(0, WH_CALLWNDPROCRET, HC_ACTION, 0, reinterpret_cast<LPARAM>(&after));
  return result;
}

void SendWindowMove(TWinControl* window) {
  SendSystemMessage(window, WM_MOVE, 0, PointToLParam(window->Left(), window->Top()));
}

void SendWindowSize(TWinControl* window) {
  const DWORD style = window->WindowStyle();
  // The minimized bit wins when both are set.
  const WPARAM kind = (style & WS_MINIMIZE) ? SIZE_MINIMIZED : (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
  const TRect client = kind == SIZE_MINIMIZED ? TRect() : window->ClientRect();
  // Width goes into the low word, height into the high one: 640 by 480 gives 0x01E00280.
  SendSystemMessage(window, WM_SIZE, kind, MAKELPARAM(static_cast<WORD>(client.Width()), static_cast<WORD>(client.Height())));
}
