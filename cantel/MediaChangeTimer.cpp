/*
 * Calls _OnTimer of a target at an interval, on the thread that made the first TimerOn call. A
 * helper thread only measures time and posts a message to a hidden window of that thread, whose
 * window procedure finds the shared TimerLink and makes the call. The owner thread must therefore
 * dispatch messages. Stop revokes the target first, then joins the helper and removes the window.
 */
#include "cantel/MediaChangeTimer.h"

#include <map>
#include <mutex>

#include "interfaces/ZorbCantel3Lib.h"

namespace cantel {

namespace {

constexpr UINT kTimerCall = WM_APP + 0x31;

}  // namespace

// What the timer thread and the window of the starting thread share.
struct TimerLink {
  // Recursive, so _OnTimer may itself call Stop on the same thread.
  std::recursive_mutex callMutex;  // held while `_OnTimer` runs; Stop takes it to revoke
  ICantel3* target = nullptr;
  std::atomic<bool> running{true};
  std::atomic<DWORD> interval{0};
  std::atomic<bool> pending{false};  // a call is queued and not yet delivered
  HWND window = nullptr;
  DWORD ownerThread = 0;
};

namespace {

std::mutex& WindowsMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<HWND, std::shared_ptr<TimerLink>>& Windows() {
  static std::map<HWND, std::shared_ptr<TimerLink>> windows;
  return windows;
}

std::shared_ptr<TimerLink> LinkOf(HWND window) {
  std::lock_guard guard(WindowsMutex());
  const auto found = Windows().find(window);
  return found == Windows().end() ? nullptr : found->second;
}

LRESULT TimerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kTimerCall) return DefWindowProcW(window, message, wParam, lParam);
  const std::shared_ptr<TimerLink> link = LinkOf(window);
  // A message still queued when Stop removed the window from the map ends here.
  if (link == nullptr) return 0;
  std::lock_guard guard(link->callMutex);
  // Cleared before the call, so a tick during a long _OnTimer can queue the next one.
  link->pending = false;
  if (link->target != nullptr) link->target->_OnTimer();
  return 0;
}

}  // namespace

MediaChangeTimer::~MediaChangeTimer() { Stop(); }

void MediaChangeTimer::TimerOn(DWORD interval, ICantel3* target) {
  // A second call only changes the interval; its target is ignored.
  if (link_ != nullptr) {
    link_->interval = interval;
    return;
  }
  auto link = std::make_shared<TimerLink>();
  link->interval = interval;
  link->target = target;
  link->ownerThread = GetCurrentThreadId();
  link->window = CreateWindowExW(0, u"CantelTimerWindow", u"", 0, nullptr, &TimerWindowProc, nullptr);
  if (link->window == nullptr) return;
  {
    std::lock_guard guard(WindowsMutex());
    Windows()[link->window] = link;
  }
  // A heap copy carries a reference into the thread, which deletes it; when no thread starts, it
  // is deleted here.
  auto* threadLink = new std::shared_ptr<TimerLink>(link);
  thread_ = CreateThread(nullptr, 0, &MediaChangeTimer::TimerThread, threadLink, 0, nullptr);
  if (thread_ == nullptr) {
    delete threadLink;
    std::lock_guard guard(WindowsMutex());
    Windows().erase(link->window);
    DestroyWindow(link->window);
    return;
  }
  link_ = std::move(link);
}

void MediaChangeTimer::Stop() {
  if (link_ == nullptr) return;
  {
    std::lock_guard guard(link_->callMutex);
    // Past this lock no new call can reach the target, and one running on another thread has
    // returned.
    link_->target = nullptr;
  }
  link_->running = false;
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
  thread_ = nullptr;
  {
    std::lock_guard guard(WindowsMutex());
    Windows().erase(link_->window);
  }
  // A window can be destroyed only by its own thread; elsewhere WM_CLOSE is posted and
  // DefWindowProcW destroys it when that thread handles it.
  if (GetCurrentThreadId() == link_->ownerThread)
    DestroyWindow(link_->window);
  else
    PostMessageW(link_->window, WM_CLOSE, 0, 0);
  link_.reset();
}

DWORD MediaChangeTimer::TimerThread(LPVOID parameter) {
  const std::shared_ptr<TimerLink> link = *static_cast<std::shared_ptr<TimerLink>*>(parameter);
  delete static_cast<std::shared_ptr<TimerLink>*>(parameter);
  ULONGLONG lastCall = GetTickCount64();
  while (link->running) {
    while (link->running && GetTickCount64() - lastCall < link->interval) Sleep(10);
    if (!link->running) break;
    // Counted from now, so late ticks are not made up.
    lastCall = GetTickCount64();
    // A call still waiting in the owner's queue is not repeated.
    if (!link->pending.exchange(true) && !PostMessageW(link->window, kTimerCall, 0, 0))
      link->pending = false;
  }
  return 0;
}

}  // namespace cantel
