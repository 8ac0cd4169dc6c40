#pragma once
// TTimer: OnTimer every Interval milliseconds while Enabled; an Interval set inside OnTimer
// counts from that moment.

#include <memory>

#include "platform/vcl/GraphicsObjects.h"
#include "platform/vcl/rtl/Component.h"

struct TimerState;

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  UINT Interval() const { return FInterval; }
  void SetInterval(UINT Value);
  TNotifyEvent OnTimer;

 protected:
  virtual void Timer();

 private:
  friend struct TimerState;
  void UpdateTimer();
  bool FEnabled = true;
  UINT FInterval = 1000;
  std::unique_ptr<TimerState> FState;
};
