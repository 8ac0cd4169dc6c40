#include "platform/vcl/Timer.h"

#include <map>

#include "platform/vcl/MessageLoop.h"
#include "platform/win/Timers.h"

namespace {

// The timers of platform/win's queue by id; their WM_TIMER arrives on the thread that set them.
std::map<UINT_PTR, TTimer*>& RunningTimers() {
  static std::map<UINT_PTR, TTimer*> timers;
  return timers;
}

}  // namespace

struct TimerState {
  UINT_PTR id = 0;

  static void Fired(HWND, UINT, UINT_PTR id, DWORD) {
    const auto found = RunningTimers().find(id);
    if (found != RunningTimers().end()) found->second->Timer();
  }
};

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), FState(std::make_unique<TimerState>()) {
  HookGuiQueue();
  UpdateTimer();
}

TTimer::~TTimer() {
  FEnabled = false;
  UpdateTimer();
}

void TTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(UINT Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  UpdateTimer();
}

// Setting the timer again restarts its interval from now, as an Interval set inside OnTimer needs.
void TTimer::UpdateTimer() {
  if (FEnabled && FInterval != 0) {
    FState->id = SetTimer(nullptr, FState->id, FInterval, TimerState::Fired);
    RunningTimers()[FState->id] = this;
  } else if (FState->id) {
    KillTimer(nullptr, FState->id);
    RunningTimers().erase(FState->id);
    FState->id = 0;
  }
}

void TTimer::Timer() {
  if (OnTimer) OnTimer(this);
}
