#include "platform/vcl/Timer.h"

#include <QTimer>

struct TimerState {
  QTimer timer;
};

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), FState(std::make_unique<TimerState>()) {
  QObject::connect(&FState->timer, &QTimer::timeout, [this] { Timer(); });
  UpdateTimer();
}

TTimer::~TTimer() = default;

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

void TTimer::UpdateTimer() {
  FState->timer.stop();
  if (FEnabled && FInterval != 0) FState->timer.start(static_cast<int>(FInterval));
}

void TTimer::Timer() {
  if (OnTimer) OnTimer(this);
}
