/*
 * Creates, finds, changes and destroys windows as records in a process-wide table guarded by the
 * wait lock. Messages, hooks and callbacks run with that lock released, because a window procedure
 * may call back into these functions, which take it themselves. Caption changes travel as messages
 * through the window's procedure and, unless it answers for them, end in DefWindowProcW, which
 * reads or writes the record.
 */
#include "platform/win/WindowHandles.h"
#include "platform/win/WindowHooks.h"

#include <algorithm>
#include <utility>

#include "platform/win/Messages.h"
#include "platform/win/Threads.h"
#include "platform/win/WinCase.h"
#include "platform/win/WinErrors.h"
#include "platform/win/internal/MessageQueues.h"
#include "platform/win/internal/Waits.h"

namespace {

// The lock is released on return, so a caller that needs it takes it after this call, not before.
// The shared pointer keeps the record alive even if the window is removed meanwhile.
std::shared_ptr<WindowRecord> LockedWindowOf(HWND hwnd) {
  std::lock_guard guard(WaitMutex());
  const auto window = WindowOf(hwnd);
  if (!window) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return window;
}

// Copies `text` with a terminator into `buffer` of `size` units; answers the units copied.
int CopyText(const String& text, LPWSTR buffer, std::size_t size) {
  if (!buffer || size == 0) return 0;
  // One unit is kept for the terminator: 5 units of text in a buffer of 4 copy 3 and answer 3.
  const std::size_t count = std::min(text.size(), size - 1);
  std::copy_n(text.begin(), count, buffer);
  buffer[count] = 0;
  return static_cast<int>(count);
}

bool Matches(LPCWSTR wanted, const String& actual) {
  return !wanted || EqualsNoCase(wanted, actual);
}

WindowLifetimeHooks& Hooks() {
  static WindowLifetimeHooks hooks;
  return hooks;
}

}  // namespace

void SetWindowLifetimeHooks(const WindowLifetimeHooks& hooks) { Hooks() = hooks; }

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, HWND parent,
                     WNDPROC windowProc, LPVOID param) {
  // The record is filled in before it enters the table, so no other thread can find it half built.
  auto window = std::make_shared<WindowRecord>();
  window->className = className ? className : u"";
  window->text = windowName ? windowName : u"";
  window->parent = parent;
  window->thread = CurrentThreadId();
  window->proc = windowProc;
  window->style = style;
  window->exStyle = exStyle;
  HWND hwnd;
  {
    std::lock_guard guard(WaitMutex());
    // The check and AddWindow share one hold of the lock, so the parent cannot leave the table in
    // between.
    if (parent && !WindowOf(parent)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    // The end of the queue is also what removes a thread's remaining windows from the table.
    CurrentQueue();  // the window's thread now has a queue
    hwnd = AddWindow(std::move(window));
  }
  // This lives on the stack, so a procedure must copy what it wants to keep before it returns.
  CREATESTRUCTW create{param, parent, static_cast<LONG>(style), windowName, className, exStyle};
  const auto createParam = reinterpret_cast<LPARAM>(&create);
  // WM_NCCREATE has to answer nonzero, while WM_CREATE may answer anything but -1. A refused
  // WM_NCCREATE skips WM_CREATE.
  if (!SendMessageW(hwnd, WM_NCCREATE, 0, createParam) ||
      SendMessageW(hwnd, WM_CREATE, 0, createParam) == -1) {
    // The `destroying` hook runs here although `created` has not, so it must cope with a window it
    // was never told about.
    DestroyWindow(hwnd);
    // Set after DestroyWindow, which can leave an error of its own.
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  if (Hooks().created) Hooks().created(hwnd);
  SetLastError(ERROR_SUCCESS);
  return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
  const auto window = LockedWindowOf(hwnd);
  if (!window) return FALSE;
  if (window->thread != CurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  SendMessageW(hwnd, WM_DESTROY, 0, 0);
  // The children are collected under the lock but destroyed without it, since each nested
  // DestroyWindow takes the lock and sends messages.
  std::vector<HWND> children;
  {
    std::lock_guard guard(WaitMutex());
    for (const auto& other : AllWindows()) {
      if (other->parent == hwnd) children.push_back(other->hwnd);
    }
  }
  for (HWND child : children) DestroyWindow(child);
  if (Hooks().destroying) Hooks().destroying(hwnd);
  SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
  std::lock_guard guard(WaitMutex());
  // The queue is cleaned in the same hold of the lock that removes the window, so other threads do
  // not see one done without the other.
  if (const auto queue = QueueOfThread(window->thread)) {
    std::erase_if(queue->posted, [&](const MSG& msg) { return msg.hwnd == hwnd; });
    std::erase_if(queue->timers, [&](const TimerRecord& timer) { return timer.hwnd == hwnd; });
  }
  // This has to follow WM_NCDESTROY: once the record is gone, CallWindow answers 0 without
  // reaching the procedure.
  RemoveWindow(hwnd);
  NotifyWaiters();
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  std::lock_guard guard(WaitMutex());
  return WindowOf(hwnd) != nullptr;
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

int GetWindowTextW(HWND hwnd, LPWSTR text, int maxCount) {
  // Terminated up front, so the caller has an empty string even if the window is gone or its
  // procedure writes nothing.
  if (maxCount > 0 && text) text[0] = 0;
  if (maxCount <= 0) return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                       reinterpret_cast<LPARAM>(text)));
}

// DefWindowProcW's answer leaves out the terminator, so a buffer for GetWindowTextW needs one unit
// more.
int GetWindowTextLengthW(HWND hwnd) {
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

int GetClassNameW(HWND hwnd, LPWSTR className, int maxCount) {
  const auto window = LockedWindowOf(hwnd);
  if (!window || maxCount <= 0) return 0;
  return CopyText(window->className, className, static_cast<std::size_t>(maxCount));
}

HWND GetParent(HWND hwnd) {
  const auto window = LockedWindowOf(hwnd);
  return window ? window->parent : nullptr;
}

HWND SetParent(HWND hwnd, HWND newParent) {
  std::lock_guard guard(WaitMutex());
  const auto window = WindowOf(hwnd);
  // A null `newParent` is allowed and makes the window top-level. A null answer may mean failure
  // or that there was no parent before.
  if (!window || (newParent && !WindowOf(newParent))) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return std::exchange(window->parent, newParent);
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  const auto window = LockedWindowOf(hwnd);
  if (!window) return 0;
  if (processId) *processId = GetCurrentProcessId();
  return window->thread;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  std::lock_guard guard(WaitMutex());
  for (const auto& window : AllWindows()) {
    // Compares the caption kept in the record; a procedure that answers WM_GETTEXT itself is not
    // asked.
    if (!window->parent && Matches(className, window->className) &&
        Matches(windowName, window->text)) {
      return window->hwnd;
    }
  }
  return nullptr;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC callback, LPARAM lParam) {
  // Handles are copied first so that the callback runs without the lock and may create or destroy
  // windows. The IsWindow test then skips those an earlier callback destroyed.
  std::vector<HWND> found;
  {
    std::lock_guard guard(WaitMutex());
    for (const auto& window : AllWindows()) {
      if (window->thread == threadId && !window->parent) found.push_back(window->hwnd);
    }
  }
  for (HWND hwnd : found) {
    if (IsWindow(hwnd) && !callback(hwnd, lParam)) return FALSE;
  }
  return !found.empty();
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  const auto window = LockedWindowOf(hwnd);
  if (!window) return 0;
  std::lock_guard guard(WaitMutex());
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(window->proc);
    case GWLP_USERDATA:
      return window->userData;
    case GWLP_ID:
      return window->id;
    case GWL_STYLE:
      // A DWORD widens without a sign, so a style with its top bit set comes back positive.
      return static_cast<LONG_PTR>(window->style);
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(window->exStyle);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(window->parent);
    default:
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR newLong) {
  const auto window = LockedWindowOf(hwnd);
  if (!window) return 0;
  std::lock_guard guard(WaitMutex());
  // Cleared first because 0 can be a genuine previous value: 0 with ERROR_SUCCESS means the call
  // worked.
  SetLastError(ERROR_SUCCESS);
  switch (index) {
    case GWLP_WNDPROC:
      // The new procedure can hand the answered one to CallWindowProcW for messages it does not
      // treat itself.
      return reinterpret_cast<LONG_PTR>(
          std::exchange(window->proc, reinterpret_cast<WNDPROC>(newLong)));
    case GWLP_USERDATA:
      return std::exchange(window->userData, newLong);
    case GWLP_ID:
      return std::exchange(window->id, newLong);
    case GWL_STYLE:
      return static_cast<LONG_PTR>(std::exchange(window->style, static_cast<DWORD>(newLong)));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(std::exchange(window->exStyle, static_cast<DWORD>(newLong)));
    default:
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

LRESULT CallWindowProcW(WNDPROC previous, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return previous ? previous(hwnd, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      // The default 0 would make CreateWindowExW undo the window.
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SETTEXT: {
      std::lock_guard guard(WaitMutex());
      const auto window = WindowOf(hwnd);
      if (!window) return FALSE;
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      // Null text clears the caption.
      window->text = text ? text : u"";
      return TRUE;
    }
    case WM_GETTEXT: {
      std::lock_guard guard(WaitMutex());
      const auto window = WindowOf(hwnd);
      // wParam is the buffer's size in units, terminator included.
      return window ? CopyText(window->text, reinterpret_cast<LPWSTR>(lParam), wParam) : 0;
    }
    case WM_GETTEXTLENGTH: {
      std::lock_guard guard(WaitMutex());
      const auto window = WindowOf(hwnd);
      return window ? static_cast<LRESULT>(window->text.size()) : 0;
    }
    default:
      return 0;
  }
}
